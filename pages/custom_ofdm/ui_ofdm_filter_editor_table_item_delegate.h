#pragma once
// The coefficient editor of the filter table: a double spin box over -10 to 10.
#include "gui/widgets/ui_table_item_delegate.h"

class ui_ofdm_filter_editor_table_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
};
