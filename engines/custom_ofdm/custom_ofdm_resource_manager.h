#pragma once
// The resource blocks of a frame, numbered from 1 in list order, and the frame map built from
// them. Block types fill the frame in turn (Preamble, Pilot, Data): a cell that an earlier type
// holds cannot be taken by a later one, while within one type a later block overwrites an
// earlier one. Cells outside the frame or on guards are skipped.
#include "custom_ofdm_frame_map.h"
#include "custom_ofdm_resource_block.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_resource_manager_t {
public:
    // No blocks; 64 symbols, FFT length 64, no guards.
    custom_ofdm_resource_manager_t() = default;

    // Each resets the map and the grid, even when the value is unchanged; the blocks re-bound
    // their cells to the new numerology.
    void set_symbol_number(int32 symbol_number);
    // Guards above N are lowered to N.
    void set_fft_length(int32 fft_length);
    void set_guard_lower_subcarrier(int32 count);
    void set_guard_upper_subcarrier(int32 count);
    int32 get_symbol_number() const { return frame_map.symbol_number; }
    int32 get_fft_length() const { return frame_map.fft_length; }
    int32 get_guard_lower_subcarrier() const { return frame_map.guard_lower_subcarrier; }
    int32 get_guard_upper_subcarrier() const { return frame_map.guard_upper_subcarrier; }

    // Map and grid back to their reset content, both flags false.
    void invalidate();

    // False, with a report and the reset map, when memory runs out; false, without a report and
    // with the reset map, when a stop request came (looked at between rows, blocks and cells).
    bool update_resource_map();
    bool is_resource_map_valid() const { return frame_map.is_resource_map_valid(); }
    const custom_ofdm_resource_map_t& get_resource_map() const { return frame_map.get_resource_map(); }
    // Generates every block's points, then lays them out. A valid grid whose blocks still have
    // the sources it was built from is kept as it is (blocks may be edited in place, so they are
    // compared, not trusted). False, with a report and the reset grid, when memory runs out;
    // false, without a report and with the reset grid, when a stop request came.
    bool update_iq_grid();
    bool is_iq_grid_valid() const { return frame_map.is_iq_grid_valid(); }
    const custom_ofdm_iq_grid_t& get_iq_grid() const { return frame_map.get_iq_grid(); }
    // Frees the grid once a frame is made of it (update_iq_grid builds it again).
    void release_iq_grid() { frame_map.reset_iq_grid(); }

    int32 get_block_count() const { return static_cast<int32>(blocks.size()); }
    // b counts from 1 and must be valid.
    custom_ofdm_resource_block_t& get_resource_block(int32 b) { return blocks.at(static_cast<std::size_t>(b - 1)); }
    const custom_ofdm_resource_block_t& get_resource_block(int32 b) const
    {
        return blocks.at(static_cast<std::size_t>(b - 1));
    }
    const std::vector<custom_ofdm_resource_block_t>& get_resource_block_list() const { return blocks; }

    void set_resource_block_list(const std::vector<custom_ofdm_resource_block_t>& list);
    // Takes the blocks themselves, with whatever data they hold (a copy keeps only the user's).
    void take_resource_block_list(std::vector<custom_ofdm_resource_block_t>&& list);
    void clear_resource_blocks();
    // Before block p when 1 <= p <= count (it becomes number p), else at the end.
    void insert_resource_block(const custom_ofdm_resource_block_t& block, int32 position);
    void add_default_resource_block(int32 block_type, int32 position);
    // Appends "Copy of " + name; keeps the map and grid, since no block changes its number.
    bool duplicate_resource_block(int32 b);
    bool move_resource_block_up(int32 b);
    bool move_resource_block_down(int32 b);
    bool remove_resource_block(int32 b);

private:
    using cell_visitor_t = std::function<void(int32 symbol, int32 column)>;

    bool _is_valid_block_number(int32 b) const { return b >= 1 && b <= get_block_count(); }
    void _update_blocks_numerology();
    // Per cell: free, guard, or the type of the block that holds it. The loops of these three end
    // early at a stop request; their callers look at it afterwards.
    void _init_cell_owner_types(std::vector<std::uint8_t>& owners) const;
    // Calls visit for every element of the block that its type may take, in mapping order,
    // marking the cell as held by that type.
    void _visit_accepted_cells(const custom_ofdm_resource_block_t& block, std::vector<std::uint8_t>& owners,
                               const cell_visitor_t& visit) const;
    // False when the block had no points for its cells (reported).
    bool _lay_block_points(int32 number, const custom_ofdm_resource_block_t& block, std::vector<std::uint8_t>& owners);
    // Every block's points generated, between blocks looking at the stop request: false when it came.
    bool _generate_blocks_data();
    // The grid laid from the generated points; complete is false when a block reported.
    void _lay_blocks_points(std::vector<std::uint8_t>& owners, bool& complete);
    // The reset grid, no kept sources, no block points: what a stopped build leaves.
    bool _abandon_iq_grid();

    std::vector<custom_ofdm_resource_block_t> blocks;
    // The blocks' sources when the valid grid was built; empty when the build reported a block.
    std::vector<custom_ofdm_resource_block_t::points_source_t> grid_sources;
    custom_ofdm_frame_map_t frame_map;
};

} // namespace custom_ofdm_mod
} // namespace dsq
