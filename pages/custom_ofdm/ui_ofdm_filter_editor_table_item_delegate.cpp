#include "ui_ofdm_filter_editor_table_item_delegate.h"

#include "gui/widgets/ui_double_spin_box.h"

QWidget* ui_ofdm_filter_editor_table_item_delegate_t::create_column_editor(QWidget* parent,
                                                                           const QModelIndex& index) const
{
    if (index.column() != 1)
        return nullptr;
    auto* spin = new ui_double_spin_box_t(parent);
    spin->setRange(-10, 10);
    spin->setDecimals(6);
    spin->setValue(index.data(Qt::UserRole).toDouble());
    return spin;
}
