/*
 * Builds view grids from a resource map in two steps. First comes a per-block item table, taken
 * from each block's type or modulation, with the current block promoted to the selection item.
 * Then one pass over the map writes each cell's item and calls finish(). Every loop checks the
 * thread's stop request and returns an empty result when asked to stop.
 */
#include "ofdm_resource_grid_builder.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/custom_ofdm/custom_ofdm_common.h"
#include "signal_lib/lib_stop_request.h"

#include <algorithm>

using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

namespace {

// Cells written between two looks at the stop request.
constexpr std::size_t k_cells_per_look = std::size_t{1} << 16;

} // namespace

std::vector<std::uint8_t> mapping_items_of_blocks(const cfg_custom_ofdm_t& cfg)
{
    const int blocks = cfg.resources.get_block_count();
    // Index 0 stays 0, and block numbers run from 1 to the block count.
    std::vector<std::uint8_t> items(std::size_t(blocks) + 1, 0);
    for (int i = 1; i <= blocks; ++i) {
        if (dsq::stop_requested())
            return {};
        switch (cfg.resources.get_block_type(i)) {
        case dsq::custom_ofdm_mod::k_block_preamble: items[std::size_t(i)] = ofdm_mapping_preamble; break;
        case dsq::custom_ofdm_mod::k_block_pilot: items[std::size_t(i)] = ofdm_mapping_pilot; break;
        default: items[std::size_t(i)] = ofdm_mapping_data; break;
        }
        // The current block's item replaces its kind, which makes it the highest mapping item, so
        // it draws above every other block.
        if (i == cfg.resources.get_current_block_index())
            items[std::size_t(i)] = ofdm_mapping_selection;
    }
    return items;
}

std::vector<std::uint8_t> modulation_items_of_blocks(const cfg_custom_ofdm_t& cfg, std::vector<modulation_type_t>& keys)
{
    const int blocks = cfg.resources.get_block_count();
    std::vector<std::uint8_t> items(std::size_t(blocks) + 1, 0);
    keys.clear();
    for (int i = 1; i <= blocks; ++i) {
        if (dsq::stop_requested()) {
            keys.clear();
            return {};
        }
        modulation_type_t key = modulation_iq_values;
        if (cfg.resources.get_block_payload_type(i) != dsq::custom_ofdm_mod::k_payload_iq_value) {
            const int code = cfg.resources.get_block_modulation_type(i);
            // Codes outside 0 to 11 fall back to BPSK, never to the IQ-values or selection keys.
            key = code >= 0 && code < modulation_iq_values ? modulation_type_t(code) : modulation_bpsk;
        }
        const bool current = i == cfg.resources.get_current_block_index();
        items[std::size_t(i)] = modulation_item_number(current ? modulation_selected : key);
        // The keys of the blocks that the map can hold, the current one under both of its keys.
        if (!cfg.resources.get_block_enable(i) || cfg.resources.get_block_resource_element_list(i).empty())
            continue;
        keys.push_back(key);
        if (current)
            keys.push_back(modulation_selected);
    }
    // The keys are sorted by enum value and deduplicated. Two enabled, occupied 64QAM blocks and a
    // current QPSK block give QPSK, 64QAM, Selected.
    std::sort(keys.begin(), keys.end());
    keys.erase(std::unique(keys.begin(), keys.end()), keys.end());
    return items;
}

ofdm_resource_grid_t build_resource_grid(const dsq::custom_ofdm_mod::custom_ofdm_resource_map_t& map,
                                         int subcarriers, const std::vector<std::uint8_t>& item_of_block,
                                         ofdm_resource_grid_t recycled)
{
    ofdm_resource_grid_t grid = ofdm_resource_grid_t::unfilled(int(map.size()), subcarriers, std::move(recycled));
    // Guard, free and unknown block numbers all read entry 0, which draws nothing.
    std::vector<std::uint8_t> items = item_of_block.empty() ? std::vector<std::uint8_t>(1, 0) : item_of_block;
    // Entry 0 is forced to 0 even when the caller's table holds something else there.
    items[0] = 0;
    const dsq::uint32 blocks = dsq::uint32(items.size());
    const std::size_t row_cells = std::size_t(std::max(subcarriers, 1));
    // This is the number of rows per stop check. 4096 subcarriers give 16 rows, which is 65536
    // cells, and rows wider than 65536 cells check on every row.
    const std::size_t rows_per_look = std::max<std::size_t>(1, k_cells_per_look / row_cells);
    for (std::size_t s = 0; s < map.size(); ++s) {
        if (dsq::stop_requested_at(s, rows_per_look))
            return {};
        const std::vector<dsq::uint32>& cells = map[s];
        std::uint8_t* out = grid.row(int(s));
        // Cells past subcarriers are dropped. This loop and the fill below write every byte of the
        // unfilled row, which finish() needs.
        const std::size_t columns = std::min(cells.size(), std::size_t(subcarriers));
        for (std::size_t k = 0; k < columns; ++k) {
            const dsq::uint32 block = cells[k];
            // Block numbers beyond the table draw nothing.
            out[k] = items[block < blocks ? block : 0];
        }
        std::fill(out + columns, out + subcarriers, std::uint8_t(0));  // a short row: the rest is empty
    }
    grid.finish();
    return grid;
}
