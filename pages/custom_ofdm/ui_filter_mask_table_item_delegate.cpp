/*
 * Column 0 gets a spin editor over -40 to 40, column 1 gets one over -200 to 100, and later
 * columns get none.
 */
#include "ui_filter_mask_table_item_delegate.h"


QWidget* ui_filter_mask_table_item_delegate_t::create_column_editor(QWidget* parent, const QModelIndex& index) const
{
    if (index.column() > 1)
        return nullptr;
    return index.column() == 0 ? double_spin_editor(parent, index, -40, 40, 7)
                               : double_spin_editor(parent, index, -200, 100, 2);
}
