#pragma once
#include "ui_double_spin_box.h"

#include <QtCore/QHash>
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QVariant>
#include <QtWidgets/QStyledItemDelegate>

#include <cstdint>

// The base of the cell delegates of every table dialog. A subclass builds each column's editor,
// already showing its starting value; this class ties each editor to its own cell, so two editors
// open at once never report for each other's row, and lets each editor report at most once: on
// its first editingFinished, and only when the user changed what it showed when it opened. Cells
// show rounded texts and editors clamp their starting value to their range, so an untouched
// editor that reported would lose digits or move the value to a bound. The dialog's working list,
// not the editor, is the source of the cell texts: the delegate never writes to the model.
class ui_table_item_delegate_t : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ui_table_item_delegate_t(QObject* parent = nullptr);
    ~ui_table_item_delegate_t() override;

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    // The editor keeps the value it was built with.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // What an editor shows, compared before and after editing: a spin box's value, a line edit's
    // text, a list's position; invalid for other widgets.
    static QVariant editor_state(const QWidget* editor);

signals:
    void sig_data_modified(uint32_t row, uint32_t column, const QVariant& data);

protected:
    // The editor of the index's column, showing its starting value; null for a column that is
    // not edited. Its editingFinished signal ends the edit (a list's currentIndexChanged).
    virtual QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const = 0;
    // The value an editor reports: a spin box's value, a line edit's text, a list's position. An
    // invalid value reports nothing (a refused entry).
    virtual QVariant editor_data(QWidget* editor, int column) const;
    // A number editor over [low, high] with these decimals, starting at the cell's exact value
    // (its UserRole data, not the rounded text).
    static ui_double_spin_box_t* double_spin_editor(QWidget* parent, const QModelIndex& index, double low,
                                                    double high, int decimals);

private slots:
    void _on_editor_editing_finished();

private:
    struct open_editor_t {
        QPersistentModelIndex index;
        QVariant start;
    };
    mutable QHash<const QObject*, open_editor_t> editors_;
};
