#pragma once
// Cell editors of the custom constellation table: a number field for I, Q, magnitude and phase
// (degrees), a hexadecimal spin box for the symbol. The typed value, limited per column, is
// reported; the table itself is rebuilt from the dialog's points.
#include "ui_table_item_delegate.h"

class ui_custom_table_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

    // The value a number cell stores for the typed text: false when it stores nothing (not a whole
    // finite number, or the text shown already).
    static bool parse_cell_text(int column, const QString& text, const QString& shown, double& value);

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
    QVariant editor_data(QWidget* editor, int column) const override;
};
