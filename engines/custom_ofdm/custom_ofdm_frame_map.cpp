/*
 * Builds, resets and refills on read the frame's resource map and IQ grid. The init functions
 * write the reset content for a build, which the caller then marks valid. The const getters fill
 * an invalid map or grid with that same content when it is read.
 */
#include "custom_ofdm_frame_map.h"

#include "signal_lib/lib_stop_request.h"

#include <algorithm>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

// Negative or zero settings count as empty, so a bad numerology gives zero rows or columns instead
// of a huge size_t.
std::size_t to_count(int32 value)
{
    return value > 0 ? static_cast<std::size_t>(value) : 0;
}

template <typename row_t>
bool assign_rows_or_stop(std::vector<row_t>& rows, std::size_t count, const row_t& reset_row)
{
    // Rows of an earlier build of the same size are refilled in place: no new pages to touch.
    rows.resize(count);
    // The stop request is checked before every row, so a stopped build leaves only some rows
    // refilled; the map is then not reset content.
    for (row_t& row : rows) {
        if (stop_requested())
            return false;
        row.assign(reset_row.begin(), reset_row.end());
    }
    return true;
}

} // namespace

void custom_ofdm_frame_map_t::reset_resource_map()
{
    resource_map_valid = false;
    custom_ofdm_resource_map_t().swap(resource_map_);
}

void custom_ofdm_frame_map_t::reset_iq_grid()
{
    iq_grid_valid = false;
    custom_ofdm_iq_grid_t().swap(iq_grid_);
}

std::vector<uint32> custom_ofdm_frame_map_t::make_reset_row() const
{
    const std::size_t columns = to_count(fft_length);
    std::vector<uint32> row(columns, k_free_cell);
    // Clamping to the row width keeps both fills inside the row, and guards wider than N simply
    // cover it all. Example: N=8, L=2, U=3 gives G G F F F G G G.
    const std::size_t lower = std::min(to_count(guard_lower_subcarrier), columns);
    const std::size_t upper = std::min(to_count(guard_upper_subcarrier), columns);
    std::fill(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(lower), k_guard_cell);
    std::fill(row.end() - static_cast<std::ptrdiff_t>(upper), row.end(), k_guard_cell);
    return row;
}

bool custom_ofdm_frame_map_t::init_resource_map()
{
    // Cleared before any row changes, so a build stopped midway never leaves a map flagged valid
    // with partial content.
    resource_map_valid = false;
    return assign_rows_or_stop(resource_map_, to_count(symbol_number), make_reset_row());
}

bool custom_ofdm_frame_map_t::init_iq_grid()
{
    iq_grid_valid = false;
    return assign_rows_or_stop(iq_grid_, to_count(symbol_number), lib_iq_data_arr_t(to_count(fft_length)));
}

const custom_ofdm_resource_map_t& custom_ofdm_frame_map_t::get_resource_map() const
{
    // Goes through the mutable storage, so a read after reset_resource_map freed the map still
    // returns it at full reset size.
    if (!resource_map_valid)
        resource_map_.assign(to_count(symbol_number), make_reset_row());
    return resource_map_;
}

const custom_ofdm_iq_grid_t& custom_ofdm_frame_map_t::get_iq_grid() const
{
    if (!iq_grid_valid)
        iq_grid_.assign(to_count(symbol_number), lib_iq_data_arr_t(to_count(fft_length)));
    return iq_grid_;
}

} // namespace custom_ofdm_mod
} // namespace dsq
