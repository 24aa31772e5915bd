#pragma once
// Cell editors of the dirty-transmitter tables: the state as an "Off"/"On" list that commits on
// choosing the other entry, the frequency offset (-200000 to 200000 Hz) and the symbol timing
// error (-50 to 50 ppm) in spin boxes, the modulation index (0.05 to 0.95) with 6 decimals.
// "Index" has no editor.
#include "gui/widgets/ui_table_item_delegate.h"

class ui_dirty_transmitter_table_item_delegate_t : public ui_table_item_delegate_t {
    Q_OBJECT
public:
    using ui_table_item_delegate_t::ui_table_item_delegate_t;

    static constexpr int k_max_offset_hz = 200000;
    static constexpr double k_min_index = 0.05;
    static constexpr double k_max_index = 0.95;
    static constexpr int k_max_timing_error_ppm = 50;

protected:
    QWidget* create_column_editor(QWidget* parent, const QModelIndex& index) const override;
};
