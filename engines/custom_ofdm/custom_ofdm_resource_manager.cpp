/*
 * Builds a frame's resource map and IQ grid from an ordered list of resource blocks, and keeps
 * both in step with the numerology and the list. Each numerology setter, and each list edit that
 * can renumber a block, resets the map and the grid through invalidate. Both builds walk the block
 * types in get_block_type_order and, within one type, the enabled blocks in list order. They share
 * one owner byte per cell, which _visit_accepted_cells reads and writes. The grid build first
 * generates each block's points and releases them once they are laid. A stop request ends the
 * loops early and leaves the map or the grid reset.
 */
#include "custom_ofdm_resource_manager.h"

#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_stop_request.h"

#include <algorithm>
#include <map>
#include <new>
#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

// Owner bytes for a cell nobody holds and for a guard cell. A block type's byte must differ from
// both, since a cell is accepted when its byte is free or equals the block's type.
constexpr std::uint8_t k_owner_free = 0xFF;
constexpr std::uint8_t k_owner_guard = 0xFE;

} // namespace

void custom_ofdm_resource_manager_t::set_symbol_number(int32 symbol_number)
{
    // A negative count becomes 0, a frame without symbols, and each block is then told the clamped
    // count.
    frame_map.symbol_number = std::max(symbol_number, 0);
    invalidate();
    for (custom_ofdm_resource_block_t& block : blocks)
        block.update_symbol_number(frame_map.symbol_number);
}

void custom_ofdm_resource_manager_t::set_fft_length(int32 fft_length)
{
    frame_map.fft_length = std::max(fft_length, 0);
    // Guards are cut to the new length before anything else, so a shrink to 16 points turns a
    // guard of 20 into 16 rather than leaving more guard than subcarriers.
    frame_map.guard_lower_subcarrier = std::min(frame_map.guard_lower_subcarrier, frame_map.fft_length);
    frame_map.guard_upper_subcarrier = std::min(frame_map.guard_upper_subcarrier, frame_map.fft_length);
    invalidate();
    for (custom_ofdm_resource_block_t& block : blocks)
        block.update_fft_length(frame_map.fft_length);
}

void custom_ofdm_resource_manager_t::set_guard_lower_subcarrier(int32 count)
{
    frame_map.guard_lower_subcarrier = std::max(count, 0);
    invalidate();
}

void custom_ofdm_resource_manager_t::set_guard_upper_subcarrier(int32 count)
{
    frame_map.guard_upper_subcarrier = std::max(count, 0);
    invalidate();
}

void custom_ofdm_resource_manager_t::invalidate()
{
    frame_map.reset_resource_map();
    frame_map.reset_iq_grid();
}

void custom_ofdm_resource_manager_t::_update_blocks_numerology()
{
    for (custom_ofdm_resource_block_t& block : blocks) {
        block.update_symbol_number(frame_map.symbol_number);
        block.update_fft_length(frame_map.fft_length);
    }
}

void custom_ofdm_resource_manager_t::_init_cell_owner_types(std::vector<std::uint8_t>& owners) const
{
    // One reset row gives each column's guard or free state. It is repeated for every symbol in
    // row-major order, the layout that _visit_accepted_cells indexes as s times the FFT length
    // plus the column. At a stop request the vector ends short, and the callers' loops test the
    // same request before laying any block.
    const std::vector<uint32> reset_row = frame_map.make_reset_row();
    owners.clear();
    owners.reserve(reset_row.size() * static_cast<std::size_t>(frame_map.symbol_number));
    for (int32 s = 0; s < frame_map.symbol_number && !stop_requested(); ++s)
        for (uint32 cell : reset_row)
            owners.push_back(cell == custom_ofdm_frame_map_t::k_guard_cell ? k_owner_guard : k_owner_free);
}

void custom_ofdm_resource_manager_t::_visit_accepted_cells(const custom_ofdm_resource_block_t& block,
                                                          std::vector<std::uint8_t>& owners,
                                                          const cell_visitor_t& visit) const
{
    int32 lowest = 0;
    int32 highest = 0;
    // Subcarrier f lands in column f - lowest: with lowest = -32, subcarrier -32 is column 0 and
    // subcarrier 5 is column 37.
    custom_ofdm_common_t::get_subcarrier_index_range(frame_map.fft_length, lowest, highest);
    const std::uint8_t type = static_cast<std::uint8_t>(block.get_block_type());
    const std::size_t columns = static_cast<std::size_t>(frame_map.fft_length);
    const std::vector<custom_ofdm_resource_element_t>& elements = block.get_resource_element_list();
    for (std::size_t e = 0; e < elements.size(); ++e) {
        if (stop_requested_at(e))
            return;
        const custom_ofdm_resource_element_t& element = elements[e];
        const int32 s = element.symbol_index;
        const int32 f = element.subcarrier_index;
        // Elements outside the frame's symbols or the subcarrier range are dropped without taking
        // a cell, so a block written for a larger numerology still lays what fits.
        if (s < 0 || s >= frame_map.symbol_number || f < lowest || f > highest)
            continue;
        const int32 column = f - lowest;
        std::uint8_t& owner = owners[static_cast<std::size_t>(s) * columns + static_cast<std::size_t>(column)];
        // A guard cell, or a cell an earlier type took, is refused. A cell of the same type is
        // taken again, which is how a later block of one type overwrites an earlier one.
        if (owner != k_owner_free && owner != type)
            continue;
        owner = type;
        visit(s, column);
    }
}

bool custom_ofdm_resource_manager_t::update_resource_map()
{
    try {
        // Reset first so that a stop or a failure below never leaves a half-built map marked
        // valid.
        frame_map.reset_resource_map();
        // Blocks are re-bounded to the current numerology before their element lists are read.
        _update_blocks_numerology();
        std::vector<std::uint8_t> owners;
        if (frame_map.init_resource_map())
            _init_cell_owner_types(owners);
        custom_ofdm_resource_map_t& map = frame_map.resource_map();
        for (int32 type : custom_ofdm_common_t::get_block_type_order())
            for (std::size_t k = 0; k < blocks.size() && !stop_requested(); ++k) {
                if (!blocks[k].enable || blocks[k].get_block_type() != type)
                    continue;
                // The map records the block's number counted from 1, as get_resource_block takes
                // it, so the block at index 2 writes 3.
                const uint32 number = static_cast<uint32>(k + 1);
                _visit_accepted_cells(blocks[k], owners, [&](int32 s, int32 column) {
                    map[static_cast<std::size_t>(s)][static_cast<std::size_t>(column)] = number;
                });
            }
        // A stop seen between blocks or inside a block's cells leaves a partial map, so it is
        // dropped.
        if (stop_requested()) {
            frame_map.reset_resource_map();
            return false;
        }
        frame_map.set_resource_map_valid();
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        frame_map.reset_resource_map();
        report_line("custom_ofdm_resource_manager_t::update_resource_map Report : Out of Memory!");
        return false;
    }
}

bool custom_ofdm_resource_manager_t::update_iq_grid()
{
    try {
        _update_blocks_numerology();
        std::vector<custom_ofdm_resource_block_t::points_source_t> sources;
        sources.reserve(blocks.size());
        for (const custom_ofdm_resource_block_t& block : blocks)
            sources.push_back(block.get_points_source());
        // The build is skipped only when the grid is still valid and every block's points source
        // equals the one it was built from. An empty kept list, left by a build that reported or
        // had no blocks, always forces a rebuild.
        if (frame_map.is_iq_grid_valid() && !grid_sources.empty() && sources == grid_sources)
            return true;
        // Sources are dropped before building, so a build that stops or fails cannot later be
        // taken as matching.
        grid_sources.clear();
        // An earlier grid of the same size is refilled in place: no new pages to touch.
        if (!_generate_blocks_data() || !frame_map.init_iq_grid())
            return _abandon_iq_grid();
        std::vector<std::uint8_t> owners;
        _init_cell_owner_types(owners);
        bool complete = true;
        _lay_blocks_points(owners, complete);
        if (stop_requested())
            return _abandon_iq_grid();
        // The grid holds the points now; kept too, they would add a grid's size to the peak.
        for (custom_ofdm_resource_block_t& block : blocks)
            block.release_block_data();
        frame_map.set_iq_grid_valid();
        // A build that reported something is made again, report and all, at the next update.
        if (complete && !blocks.empty())
            grid_sources = std::move(sources);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        grid_sources.clear();
        frame_map.reset_iq_grid();
        report_line("custom_ofdm_resource_manager_t::update_iq_grid Report : Out of Memory!");
        return false;
    }
}

bool custom_ofdm_resource_manager_t::_generate_blocks_data()
{
    for (custom_ofdm_resource_block_t& block : blocks) {
        if (stop_requested())
            return false;
        block.generate_block_data();
    }
    // Catches a stop that came during the last block's generation.
    return !stop_requested();
}

void custom_ofdm_resource_manager_t::_lay_blocks_points(std::vector<std::uint8_t>& owners, bool& complete)
{
    // Same type and list order as update_resource_map, so each grid cell comes from the block
    // whose number the map holds there. Because the call comes before the &&, it still runs for
    // every later block, while complete stays false once any block reports.
    for (int32 type : custom_ofdm_common_t::get_block_type_order())
        for (std::size_t k = 0; k < blocks.size() && !stop_requested(); ++k)
            if (blocks[k].enable && blocks[k].get_block_type() == type)
                complete = _lay_block_points(static_cast<int32>(k + 1), blocks[k], owners) && complete;
}

bool custom_ofdm_resource_manager_t::_abandon_iq_grid()
{
    // The cleared sources and released points leave nothing a later update could mistake for a
    // finished build; false is returned for the caller to pass on.
    grid_sources.clear();
    frame_map.reset_iq_grid();
    for (custom_ofdm_resource_block_t& block : blocks)
        block.release_block_data();
    return false;
}

// The points go on the accepted cells in order and repeat when they run out; rejected cells do
// not use a point. A block without points leaves its cells at zero.
bool custom_ofdm_resource_manager_t::_lay_block_points(int32 number, const custom_ofdm_resource_block_t& block,
                                                       std::vector<std::uint8_t>& owners)
{
    custom_ofdm_iq_grid_t& grid = frame_map.iq_grid();
    const lib_iq_data_arr_t& points = block.get_block_data();
    std::map<int32, std::vector<int32>> spread_columns; // symbol -> columns in the order written
    // j counts accepted cells, and the j-th takes points[j mod size]: three points over five cells
    // lay p0, p1, p2, p0, p1.
    std::size_t j = 0;
    _visit_accepted_cells(block, owners, [&](int32 s, int32 column) {
        std::complex<fp64>& cell = grid[static_cast<std::size_t>(s)][static_cast<std::size_t>(column)];
        cell = points.empty() ? std::complex<fp64>() : points[j % points.size()];
        ++j;
        if (block.dft_spread_enable)
            spread_columns[s].push_back(column);
    });
    // A block with no points and no accepted cells is not reported and counts as complete.
    if (points.empty() && j > 0) {
        report_line("custom_ofdm_resource_manager_t::update_iq_grid Report : Resource Block ", number,
                    " Has No Data, Its Cells Stay Empty!");
        return false;
    }
    lib_iq_data_arr_t gathered;
    lib_iq_data_arr_t spread;
    // Symbols are handled in ascending order. Each symbol's columns are gathered in the order they
    // were written, transformed by an FFT of that count and written back to the same columns, so
    // 12 cells of the block on one symbol get a 12-point transform.
    for (const auto& entry : spread_columns) {
        if (stop_requested())
            return true; // the caller drops the grid
        lib_iq_data_arr_t& row = grid[static_cast<std::size_t>(entry.first)];
        gathered.clear();
        for (int32 column : entry.second)
            gathered.push_back(row[static_cast<std::size_t>(column)]);
        // The transform fails only for want of memory (it has said so); a block left without its
        // precoding would pass for a good one, so the grid fails as a whole.
        if (!common_lib::lib_fourier_transform_t::deal_fft(gathered, spread, static_cast<uint32>(gathered.size()))) {
            if (stop_requested())
                return true;
            // The thrown bad_alloc reaches update_iq_grid's handler, which resets the grid and
            // reports.
            throw std::bad_alloc();
        }
        // Also bounded by spread.size(), so a shorter output is never read past its end.
        for (std::size_t i = 0; i < entry.second.size() && i < spread.size(); ++i)
            row[static_cast<std::size_t>(entry.second[i])] = spread[i];
    }
    return true;
}

void custom_ofdm_resource_manager_t::set_resource_block_list(const std::vector<custom_ofdm_resource_block_t>& list)
{
    // Copied first: the list may be this manager's own.
    std::vector<custom_ofdm_resource_block_t> copy = list;
    invalidate();
    // The swap leaves the old blocks in copy, freed on return.
    blocks.swap(copy);
}

void custom_ofdm_resource_manager_t::take_resource_block_list(std::vector<custom_ofdm_resource_block_t>&& list)
{
    invalidate();
    blocks = std::move(list);
}

void custom_ofdm_resource_manager_t::clear_resource_blocks()
{
    invalidate();
    blocks.clear();
}

void custom_ofdm_resource_manager_t::insert_resource_block(const custom_ofdm_resource_block_t& block, int32 position)
{
    custom_ofdm_resource_block_t copy = block; // the block may be one of this list's
    invalidate();
    // With 3 blocks, position 2 puts the block at index 1 as number 2 and moves the old 2 and 3 to
    // 3 and 4. Position 0 or 4 appends it as number 4.
    if (position >= 1 && position <= get_block_count())
        blocks.insert(blocks.begin() + (position - 1), std::move(copy));
    else
        blocks.push_back(std::move(copy));
}

void custom_ofdm_resource_manager_t::add_default_resource_block(int32 block_type, int32 position)
{
    insert_resource_block(custom_ofdm_resource_block_t(block_type), position);
}

bool custom_ofdm_resource_manager_t::duplicate_resource_block(int32 b)
{
    if (!_is_valid_block_number(b))
        return false;
    // The copy carries whatever the block holds, with only its name changed.
    custom_ofdm_resource_block_t copy = get_resource_block(b);
    copy.name = "Copy of " + copy.name;
    // No invalidate: the new block goes last and no number changes, though the map lacks it until
    // the next update. The grid is rebuilt at its next update because the list of sources has
    // grown.
    blocks.push_back(std::move(copy));
    return true;
}

bool custom_ofdm_resource_manager_t::move_resource_block_up(int32 b)
{
    // Block 1 cannot move up. Block b swaps with b - 1, so both change numbers and the map must be
    // rebuilt.
    if (b < 2 || b > get_block_count())
        return false;
    invalidate();
    std::swap(blocks[static_cast<std::size_t>(b - 1)], blocks[static_cast<std::size_t>(b - 2)]);
    return true;
}

bool custom_ofdm_resource_manager_t::move_resource_block_down(int32 b)
{
    // The last block cannot move down.
    if (b < 1 || b >= get_block_count())
        return false;
    invalidate();
    std::swap(blocks[static_cast<std::size_t>(b - 1)], blocks[static_cast<std::size_t>(b)]);
    return true;
}

bool custom_ofdm_resource_manager_t::remove_resource_block(int32 b)
{
    if (!_is_valid_block_number(b))
        return false;
    invalidate();
    // Every later block's number drops by one, which is why the map and grid are reset first.
    blocks.erase(blocks.begin() + (b - 1));
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
