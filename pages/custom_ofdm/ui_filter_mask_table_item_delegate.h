#pragma once
// Cell editors of the filter mask table: the frequency in MHz (-40 to 40) and the amplitude in
// dB (-200 to 100).
#include "gui/widgets/ui_table_item_delegate.h"

class ui_filter_mask_table_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
};
