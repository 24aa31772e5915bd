/*
 * Shows LE dirty-transmitter sets in the BR/EDR table by converting each one to a BR/EDR row and
 * back. The dialog keeps its own LE vector. Each cell edit converts the row, applies the cell,
 * converts it back and redraws the whole table.
 */
#include "ui_bluetooth_le_dirty_transmitter_dialog.h"

namespace {

using br_set_t = dsq::br_edr_dirty_transmitter_set_t;
using le_set_t = dsq::bluetooth_le_dirty_transmitter_param_t;

br_set_t as_row(const le_set_t& set)
{
    // Positional aggregate initialisation: the field order must match the declaration order of
    // both records.
    return {set.state, set.frequency_offset, set.modulation_index, set.symbol_timing_error};
}

le_set_t from_row(const br_set_t& row)
{
    return {row.state, row.frequency_offset, row.modulation_index, row.symbol_timing_error};
}

} // namespace

ui_bluetooth_le_dirty_transmitter_dialog_t::ui_bluetooth_le_dirty_transmitter_dialog_t(QWidget* parent)
    : ui_bluetooth_br_dirty_transmitter_dialog_t(parent)
{
    // A virtual call from the base constructor cannot reach this override, so the table is drawn
    // here from the LE vector, which is still empty.
    _update_table();
}

ui_bluetooth_le_dirty_transmitter_dialog_t::~ui_bluetooth_le_dirty_transmitter_dialog_t() = default;

void ui_bluetooth_le_dirty_transmitter_dialog_t::set_dirty_transmitter_params(const std::vector<le_set_t>& sets)
{
    le_dirty_transmitter_params = sets;
    _update_table();
}

std::vector<le_set_t> ui_bluetooth_le_dirty_transmitter_dialog_t::get_dirty_transmitter_params() const
{
    return le_dirty_transmitter_params;
}

void ui_bluetooth_le_dirty_transmitter_dialog_t::_update_table()
{
    std::vector<br_set_t> rows;
    rows.reserve(le_dirty_transmitter_params.size());
    for (const le_set_t& set : le_dirty_transmitter_params)
        rows.push_back(as_row(set));
    show_rows(rows);
}

void ui_bluetooth_le_dirty_transmitter_dialog_t::_on_table_item_modified(uint32_t row, uint32_t column,
                                                                         const QVariant& data)
{
    // An edit to a row beyond the stored sets changes nothing. The table is redrawn anyway, so the
    // cell returns to the stored value.
    if (row < le_dirty_transmitter_params.size()) {
        br_set_t edited = as_row(le_dirty_transmitter_params[row]);
        store_cell(edited, int(column), data);
        le_dirty_transmitter_params[row] = from_row(edited);
    }
    _update_table();
}
