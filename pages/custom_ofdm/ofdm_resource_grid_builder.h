#pragma once
// Turns a configuration's resource map into the grids of the two resource views in one pass per
// view: each block number maps to the item that draws its cells; guard and free cells to none.
// Runs on any thread (it reads the configuration and the map, nothing of the window).
#include "ofdm_modulation_type.h"
#include "ofdm_resource_grid.h"

#include "engines/custom_ofdm/custom_ofdm_frame_map.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {
class cfg_custom_ofdm_t;
}
} // namespace dsq

// The items of the resource mapping view, in drawing order (a later one lies above).
enum ofdm_mapping_item_t : std::uint8_t {
    ofdm_mapping_preamble = 1,
    ofdm_mapping_data = 2,
    ofdm_mapping_pilot = 3,
    ofdm_mapping_selection = 4
};

// The grid item of a modulation key: a higher key lies above a lower one.
inline std::uint8_t modulation_item_number(modulation_type_t key)
{
    return std::uint8_t(key + 1);
}

// Each looks at the thread's stop request between blocks (and rows of about 64k cells): asked to
// stop, it gives an empty result, for a caller that discards it.

// Per block number (index 0 unused), the mapping view's item: its kind, "Selected" for the
// current block.
std::vector<std::uint8_t> mapping_items_of_blocks(const dsq::custom_ofdm_mod::cfg_custom_ofdm_t& cfg);
// Per block number, the modulation view's item: its modulation, IQ values for an IQ payload,
// "Selected" for the current block; `keys` gets every key of the enabled blocks that occupy
// cells (the current block's kind and "Selected" both).
std::vector<std::uint8_t> modulation_items_of_blocks(const dsq::custom_ofdm_mod::cfg_custom_ofdm_t& cfg,
                                                     std::vector<modulation_type_t>& keys);
// The grid of the map (symbols rows, subcarriers columns) with each cell's block drawn by its item.
// The storage of `recycled` is used again when it has the same size.
ofdm_resource_grid_t build_resource_grid(const dsq::custom_ofdm_mod::custom_ofdm_resource_map_t& map,
                                         int subcarriers, const std::vector<std::uint8_t>& item_of_block,
                                         ofdm_resource_grid_t recycled = {});
