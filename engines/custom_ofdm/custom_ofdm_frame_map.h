#pragma once
// The symbol x subcarrier grid of one frame: which block, guard or nothing holds each cell (the
// resource map), and the complex value each cell carries (the IQ grid). Column c is subcarrier
// c - N/2.
//
// A frame of 2000 symbols at FFT length 16384 makes a map of 130 MB and a grid of 520 MB, and
// every change of the numerology resets them; so a reset only frees the storage, and the reset
// content (free cells with their guards, zero values) is made when someone reads an invalid map.
#include "signal_lib/lib_types.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

using custom_ofdm_resource_map_t = std::vector<std::vector<uint32>>;
using custom_ofdm_iq_grid_t = std::vector<lib_iq_data_arr_t>;

class custom_ofdm_frame_map_t {
public:
    static constexpr uint32 k_guard_cell = 0xFFFFFFFEu;
    static constexpr uint32 k_free_cell = 0xFFFFFFFFu;

    int32 symbol_number = 64;
    int32 fft_length = 64;
    int32 guard_lower_subcarrier = 0;
    int32 guard_upper_subcarrier = 0;

    bool is_resource_map_valid() const { return resource_map_valid; }
    bool is_iq_grid_valid() const { return iq_grid_valid; }

    // Flag false, storage freed.
    void reset_resource_map();
    void reset_iq_grid();

    // Reset content, allocated at full size: the start of a build. The flag stays false. Made row
    // by row, looking at the stop request between rows: false when it came (content undefined).
    bool init_resource_map();
    bool init_iq_grid();
    void set_resource_map_valid() { resource_map_valid = true; }
    void set_iq_grid_valid() { iq_grid_valid = true; }

    // The built map or grid; for an invalid one, its reset content.
    const custom_ofdm_resource_map_t& get_resource_map() const;
    const custom_ofdm_iq_grid_t& get_iq_grid() const;
    custom_ofdm_resource_map_t& resource_map() { return resource_map_; }
    custom_ofdm_iq_grid_t& iq_grid() { return iq_grid_; }

    // A row of the reset resource map: free cells, the first L and the last U guards.
    std::vector<uint32> make_reset_row() const;

private:
    bool resource_map_valid = false;
    bool iq_grid_valid = false;
    // Mutable: an invalid map is filled with its reset content when it is read.
    mutable custom_ofdm_resource_map_t resource_map_;
    mutable custom_ofdm_iq_grid_t iq_grid_;
};

} // namespace custom_ofdm_mod
} // namespace dsq
