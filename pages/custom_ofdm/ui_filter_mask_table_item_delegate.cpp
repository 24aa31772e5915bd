#include "ui_filter_mask_table_item_delegate.h"

#include "gui/widgets/ui_double_spin_box.h"

QWidget* ui_filter_mask_table_item_delegate_t::create_column_editor(QWidget* parent, const QModelIndex& index) const
{
    if (index.column() > 1)
        return nullptr;
    auto* spin = new ui_double_spin_box_t(parent);
    if (index.column() == 0) {
        spin->setRange(-40, 40);
        spin->setDecimals(7);
    } else {
        spin->setRange(-200, 100);
        spin->setDecimals(2);
    }
    spin->setValue(index.data(Qt::UserRole).toDouble());
    return spin;
}
