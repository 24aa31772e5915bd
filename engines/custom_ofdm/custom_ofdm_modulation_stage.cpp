/*
 * Turns a frame's IQ grid into output samples. configure copies everything from the setting into
 * the modulator and this stage's fields. modulate runs the OFDM modulator into output, and finish
 * applies the optional baseband filter followed by either the half-subcarrier shift or the initial
 * phase. deal_modulation chains the two, while the split lets a caller release the grid in
 * between. done becomes true only when finish succeeds, and any failure in finish empties the
 * output.
 */
#include "custom_ofdm_modulation_stage.h"

#include "custom_ofdm_setting.h"

#include "signal_lib/lib_common_signal_process.h"
#include "signal_lib/lib_filter.h"
#include "signal_lib/lib_fir_filter_design.h"
#include "signal_lib/lib_ofdm_cyclic_extension.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/plib.h"

#include <cmath>

namespace dsq {
namespace custom_ofdm_mod {

namespace {
constexpr int32 k_design_low_pass = 0;
constexpr int32 k_design_window_blackman = 5;
} // namespace

void custom_ofdm_modulation_stage_t::configure(const custom_ofdm_setting_t& setting)
{
    // Cleared so a stage reconfigured after a run reports no finished output until the next finish
    // succeeds.
    done = false;
    const custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    const int32 ratio = basic.get_oversampling_ratio();
    const int32 symbols = basic.get_frame_symbol_number();
    modulator.set_oversampling_ratio(static_cast<uint32>(ratio));
    modulator.set_fft_length(static_cast<uint32>(basic.get_fft_length()));
    modulator.set_symbol_number(static_cast<uint32>(symbols));
    // The modulator counts idle samples before oversampling and multiplies them by R again.
    modulator.set_idle_sample_number(static_cast<uint32>(basic.get_idle_sample_number() / static_cast<std::uint64_t>(ratio)));
    modulator.set_window_length_factor(basic.get_window_beta());
    modulator.set_window_method(static_cast<uint32>(basic.window_method));

    common_lib::lib_ofdm_cyclic_extension_t prefix;
    basic.get_cyclic_prefix_config().to_cyclic_extension(symbols, prefix);
    modulator.set_cyclic_prefix_config(prefix);
    common_lib::lib_ofdm_cyclic_extension_t suffix;
    basic.get_cyclic_suffix_config().to_cyclic_extension(symbols, suffix);
    modulator.set_cyclic_suffix_config(suffix);

    initial_phase = basic.get_initial_phase();
    output_sample_rate = basic.get_output_sample_rate();
    subcarrier_spacing = basic.get_subcarrier_spacing();
    half_subcarrier_shift_enable = basic.half_subcarrier_shift_enable;
    half_subcarrier_shift_value = basic.get_half_subcarrier_shift_value();
    filter_enable = basic.baseband_filter_enable;
    filter_type = basic.baseband_filter_type;
    filter_length = basic.get_baseband_filter_effective_length();
    // The cutoff only matters for a designed filter; with the filter off or user taps it is left
    // at zero.
    normalize_cutoff = filter_enable && filter_type != custom_ofdm_basic_setting_t::k_filter_user_defined
                           ? basic.get_filter_normalize_cutoff_freq()
                           : 0.0;
    // User taps are taken here and survive modulate, which clears the coefficients only for
    // designed types so that _deal_filter makes them again.
    if (filter_type == custom_ofdm_basic_setting_t::k_filter_user_defined)
        filter_coefficients = basic.get_baseband_filter_user_data();
}

bool custom_ofdm_modulation_stage_t::deal_modulation(const custom_ofdm_iq_grid_t& grid)
{
    // Short-circuit: a failed modulation skips finish, so the filter and the shift never run on
    // that output.
    return modulate(grid) && finish();
}

bool custom_ofdm_modulation_stage_t::modulate(const custom_ofdm_iq_grid_t& grid)
{
    done = false;
    if (filter_type != custom_ofdm_basic_setting_t::k_filter_user_defined)
        filter_coefficients.clear();
    // The output's buffer is overwritten in place when the frame keeps its size.
    return modulator.generate_ofdm_signal(grid, output);
}

bool custom_ofdm_modulation_stage_t::finish()
{
    // The filter always runs before the shift or phase, and is skipped when disabled. On any
    // failure, swapping with an empty vector releases the output's memory rather than only
    // clearing it.
    if ((filter_enable && !_deal_filter()) || !_deal_frequency_shift_or_phase()) {
        lib_iq_data_arr_t().swap(output);
        return false;
    }
    done = true;
    return true;
}

bool custom_ofdm_modulation_stage_t::_deal_filter()
{
    // Every window type gets the same Blackman-windowed low-pass; only user taps differ.
    if (filter_type != custom_ofdm_basic_setting_t::k_filter_user_defined) {
        common_lib::lib_fir_filter_design_t design;
        design.set_filter_type(k_design_low_pass);
        design.set_filter_length(static_cast<int32>(filter_length));
        design.set_cutoff_frequency(normalize_cutoff);
        design.set_window_type(k_design_window_blackman);
        design.generate_filter_data();
        filter_coefficients = design.get_filter_data();
    }
    // The same buffer is passed as source and destination, so the frame is filtered in place.
    return common_lib::lib_filter_t::deal_filter(output, filter_coefficients, output, true);
}

bool custom_ofdm_modulation_stage_t::_deal_frequency_shift_or_phase()
{
    if (stop_requested())
        return false;
    // The shift and the initial phase exclude each other: with the shift enabled, the initial
    // phase is never applied.
    if (half_subcarrier_shift_enable) {
        // Example: a shift value of 1 at 30 kHz spacing gives 15 kHz, which at an 80 MHz output
        // rate is 1.875e-4 cycles per sample.
        const fp64 shift_hz = half_subcarrier_shift_value * subcarrier_spacing * 0.5;
        return common_lib::lib_common_signal_process_t::frequency_shift_unless_stopped(
            output, shift_hz / output_sample_rate, 0.0);
    }
    const fp64 p = common_lib::plib_t::degree_to_radian(initial_phase);
    // A zero phase skips a pass over the whole frame.
    if (p == 0.0)
        return true;
    // A single unit rotor turns every sample by the same angle; at 90 degrees, 1+0j becomes 0+1j.
    const std::complex<fp64> turn(std::cos(p), std::sin(p));
    for (std::size_t i = 0; i < output.size(); ++i) {
        // Checked with the sample index inside the loop, so a stop can cut a long frame short;
        // finish then empties the output.
        if (stop_requested_at(i))
            return false;
        output[i] *= turn;
    }
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
