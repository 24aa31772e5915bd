#pragma once
// The generation record: a snapshot of the custom IQ model's parameters taken when a generation
// starts, so that generation never reads the model while it runs.
#include "files_io/lfm_sweep_segment.h"
#include "signal_lib/lib_constellation_base.h"
#include "signal_lib/lib_types.h"

#include <cstdint>
#include <vector>

namespace dsq {

struct custom_iq_config_t {
    int32 modulation_mode = 0;
    uint32 symbol_rate = 0;                     // symbols per second
    uint32 oversampling = 0;
    int32 pn_type = 0;                          // symbol-data source code
    uint32 symbol_count = 0;                    // symbol length x frames
    std::vector<std::uint8_t> custom_bits;      // data sources USER and CUSTOM only
    int32 constellation_code = 0;
    bool gray = false;
    fp64 fsk_deviation = 0.0;                   // Hz, truncated toward zero
    lib_constellation_map_t custom_constellation;
    int32 filter_type = 0;
    fp64 filter_alpha = 0.0;
    uint32 filter_length = 0;
    bool multitone_mode = false;
    fp64 multitone_sample_rate = 0.0;
    uint32 tone_number = 0;
    bool single_side = false;
    fp64 tone_spacing = 0.0;
    fp64 start_frequency = 0.0;
    fp64 stop_frequency = 0.0;
    bool notch_enable = false;
    fp64 notch_start = 0.0;
    fp64 notch_stop = 0.0;
    fp64 lfm_sample_rate = 0.0;
    std::vector<lfm_sweep_segment_t> lfm_segments;
};

} // namespace dsq
