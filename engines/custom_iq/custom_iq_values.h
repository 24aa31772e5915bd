#pragma once
// Every stored parameter of the custom IQ model as plain values: what a state section holds and
// what a recall restores (the derived values are not part of it).
#include "files_io/lfm_sweep_segment.h"
#include "signal_lib/lib_constellation_base.h"
#include "signal_lib/lib_types.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

struct custom_iq_values_t {
    // "Basic"
    std::string waveform_name;
    uint32 frame_number = 0;
    bool mirror_spectrum = false;
    // "DataSource"
    int32 data_source_type = 0;
    uint32 symbol_length = 0;
    std::uint64_t symbol_rate = 0;
    std::string custom_bits;
    // "Modulation"
    int32 modulation_type = 0;
    int32 apsk_qam_modulation = 0;
    bool gray_enable = false;
    int32 mfsk_modulation = 26;
    fp64 fsk_deviation = 0.0;
    bool multitone_mode = false;
    fp64 multitone_sample_rate = 0.0;
    fp64 multitone_freq_spacing = 0.0;
    fp64 multitone_start_freq = 0.0;
    fp64 multitone_stop_freq = 0.0;
    uint32 multitone_number = 0;
    bool multitone_single_side = false;
    bool multitone_notch_enable = false;
    fp64 multitone_notch_start_freq = 0.0;
    fp64 multitone_notch_stop_freq = 0.0;
    lib_constellation_map_t custom_constellation;
    std::string custom_constellation_name;
    bool show_constellation_symbol = false;
    bool lfm_mode = false;
    fp64 lfm_sample_rate = 0.0;
    fp64 lfm_sweep_time = 0.0;
    fp64 lfm_band_width = 0.0;
    fp64 lfm_freq_offset = 0.0;
    int32 lfm_sweep_type = 0;
    uint32 lfm_segments = 0;
    std::vector<lfm_sweep_segment_t> lfm_sweep_data;
    // "Filter"
    int32 filter_type = 0;
    fp64 filter_alpha = 0.0;
    uint32 filter_length = 0;
    uint32 oversampling = 0;
};

} // namespace dsq
