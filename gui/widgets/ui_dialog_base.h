#pragma once
#include <QtCore/QMargins>
#include <QtWidgets/QDialog>

class QLayout;
class ui_push_button_t;

// The base of every dialog: a window whose frame carries only a close button.
class ui_dialog_base_t : public QDialog {
    Q_OBJECT
public:
    explicit ui_dialog_base_t(QWidget* parent = nullptr);
    ui_dialog_base_t(const QString& title, QWidget* parent = nullptr);

    void set_dialog_layout(QLayout* layout);
    // Shows one widget filling the dialog inside the given margins.
    void set_central_widget(QWidget* widget, QMargins margins);
    // A button of the bottom row: 80 pixels wide and never the default, so Return does not close
    // the dialog.
    ui_push_button_t* add_dialog_button(const QString& text);
    // The widgets stacked above a right-aligned row of the buttons, 4 pixels apart and from the edge.
    void set_content_and_buttons(const QList<QWidget*>& content, const QList<QWidget*>& buttons);

    // Cancel and the window's close button: restore_snapshot puts back what the dialog wrote, then
    // the dialog closes. From then until it is shown again takes_edits is false: the editor that
    // holds the focus finishes its edit as the dialog hides, and that edit must not write.
    void reject() override;

protected:
    // What a dialog that writes every edit at once puts back when it is cancelled; none by default.
    virtual void restore_snapshot() {}
    // False while and after the dialog is cancelled: edit handlers that write check it first.
    bool takes_edits() const { return !rejected_; }
    void showEvent(QShowEvent* event) override;

private:
    bool rejected_ = false;
};
