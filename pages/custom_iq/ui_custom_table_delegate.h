#pragma once
// Cell editors of the custom constellation table: a number field for I, Q, magnitude and phase
// (degrees), a hexadecimal spin box for the symbol. The typed value, limited per column, is
// reported; the table itself is rebuilt from the dialog's points.
#include <QtCore/QPersistentModelIndex>
#include <QtCore/QVariant>
#include <QtWidgets/QStyledItemDelegate>

class ui_custom_table_delegate_t : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ui_custom_table_delegate_t(QObject* parent = nullptr);

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    // The value a number cell stores for the typed text: false when it stores nothing (not a whole
    // finite number, or the text shown already).
    static bool parse_cell_text(int column, const QString& text, const QString& shown, double& value);

signals:
    void sig_data_modified(int row, int column, const QVariant& data);

private slots:
    void _on_editor_editing_finished();

private:
    mutable QPersistentModelIndex index_;
};
