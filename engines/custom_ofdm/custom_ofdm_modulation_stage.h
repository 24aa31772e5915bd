#pragma once
// From the IQ grid of a frame (one row of N subcarrier values per symbol) to the frame's samples
// at the output rate: OFDM modulation with cyclic extensions, window and idle part, then the
// baseband filter and either the half-subcarrier shift or the initial phase.
#include "custom_ofdm_frame_map.h"

#include "signal_lib/lib_ofdm_modulator.h"

#include <cstdint>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_setting_t;

class custom_ofdm_modulation_stage_t {
public:
    custom_ofdm_modulation_stage_t() = default;

    // Copies the numerology, extensions, window, shift, phase and filter from the setting.
    void configure(const custom_ofdm_setting_t& setting);
    // Samples of the frame the configured modulator produces, in 64 bits.
    std::uint64_t get_frame_length() const { return modulator.get_frame_length(); }
    // The frame of the grid into the output; false, output empty, when the grid does not fit.
    bool deal_modulation(const custom_ofdm_iq_grid_t& grid);
    // The same in two steps, so that the caller may free the grid in between: the modulation
    // proper, then the baseband filter and the shift or phase.
    bool modulate(const custom_ofdm_iq_grid_t& grid);
    // False, output empty, when the baseband filter failed (it has reported why) or a stop
    // request came (looked at after the filter and the shift, and within the phase turn).
    bool finish();

    bool is_done() const { return done; }
    lib_iq_data_arr_t& get_output() { return output; }
    const lib_iq_data_arr_t& get_output() const { return output; }
    const lib_iq_data_arr_t& get_filter_coefficients() const { return filter_coefficients; }

private:
    bool _deal_filter();
    // False when a stop request came.
    bool _deal_frequency_shift_or_phase();

    fp64 output_sample_rate = 8e7;
    fp64 initial_phase = 0.0;
    fp64 subcarrier_spacing = 0.0;
    bool half_subcarrier_shift_enable = false;
    int32 half_subcarrier_shift_value = 1;
    bool filter_enable = false;
    int32 filter_type = 3;
    std::uint64_t filter_length = 32;
    fp64 normalize_cutoff = 0.25;
    bool done = false;
    lib_iq_data_arr_t filter_coefficients;
    lib_iq_data_arr_t output;
    common_lib::lib_ofdm_modulator_t modulator;
};

} // namespace custom_ofdm_mod
} // namespace dsq
