#pragma once
// The value fields of one editor (a setup tree, a block panel) and when their edits commit. Qt
// finishes an edit more often than the user makes one: a spin box at every loss of the focus, a
// line edit on Return and once more when it loses the focus. A page held for a job disables its
// setup and so takes the focus from the field just committed. A field therefore commits only when
// it holds another value than its owner showed last: one edit, one commit, one refresh.
// A field disabled in the middle of an edit (its page held for a job) keeps what was typed and
// commits it once it is enabled again, never under the job.
#include <QtCore/QObject>
#include <QtCore/QPointer>
#include <QtCore/QVariant>
#include <QtWidgets/QWidget>

#include <cstddef>
#include <functional>
#include <vector>

class QAbstractSpinBox;
class QLineEdit;

class ui_field_edits_t : public QObject {
    Q_OBJECT
public:
    explicit ui_field_edits_t(QObject* parent = nullptr);

    // commit runs when the field finishes an edit (editingFinished) holding a value of its own.
    void add(QLineEdit* field, std::function<void()> commit);
    void add(QAbstractSpinBox* field, std::function<void()> commit);
    // The owner has shown its values: what each field holds now is no edit (nor is an edit left
    // pending by a disabled field that the owner has shown its value in again).
    void remember_shown();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct field_t {
        QPointer<QWidget> widget;
        std::function<void()> commit;
        QVariant shown; // invalid until the owner first showed its values: every finish commits
        bool pending = false;
    };
    void _watch(QWidget* widget, std::function<void()> commit);
    void _finish(std::size_t index);
    bool _is_edited(const field_t& field) const;
    // A spin box's value, a line edit's text.
    static QVariant _state_of(const QWidget* widget);

    std::vector<field_t> fields_;
};
