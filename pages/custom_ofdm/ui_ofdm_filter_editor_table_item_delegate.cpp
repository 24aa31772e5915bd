/*
 * Gives only the value column an editor, a double spin box from -10 to 10; the index column gets
 * none.
 */
#include "ui_ofdm_filter_editor_table_item_delegate.h"


QWidget* ui_ofdm_filter_editor_table_item_delegate_t::create_column_editor(QWidget* parent,
                                                                           const QModelIndex& index) const
{
    if (index.column() != 1)
        return nullptr;
    return double_spin_editor(parent, index, -10, 10, 6);
}
