#pragma once
// Cell editors of the carrier table: the frequency offset as a frequency text (k, m and g as
// multipliers, clamped to plus or minus 100 GHz) and the power offset in dB (-130 to 0).
#include "gui/widgets/ui_table_item_delegate.h"

class ui_carrier_offset_table_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

    static constexpr double k_max_offset_hz = 1e11;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
    QVariant editor_data(QWidget* editor, int column) const override;
};
