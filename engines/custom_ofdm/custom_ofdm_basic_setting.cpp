/*
 * Holds the frame numerology as bounded settings and keeps the dependent values consistent when a
 * base value changes. A new sample rate or oversampling ratio lowers the filter cut-off to the new
 * ceiling, a new FFT length re-clamps both guard counts, and a new symbol count re-bounds the
 * prefix and suffix entries. The prefix and suffix are each handled by a cyclic-length config,
 * which is always given the stored, already clamped symbol count. The derived getters compute
 * rates, spacing, bandwidth and sample counts from the stored values on each call.
 */
#include "custom_ofdm_basic_setting.h"

#include "signal_lib/lib_report.h"
#include "signal_lib/plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace custom_ofdm_mod {

custom_ofdm_basic_setting_t::custom_ofdm_basic_setting_t()
{
    // The cut-off starts at half the default sample rate, 2e7 / 2 = 1e7 Hz. That is well under the
    // default ceiling of 4 × 2e7 / 2 = 4e7 Hz.
    reset_baseband_filter_cutoff_frequency();
}

void custom_ofdm_basic_setting_t::set_system_sample_frequency(fp64 hertz)
{
    system_sample_frequency.set(hertz);
    // The cut-off is only ever lowered here, never raised back. With ratio 1, setting 1e7 Hz drops
    // the ceiling to 5e6 Hz and a 1e7 Hz cut-off to 5e6 Hz. Going back to 2e7 Hz leaves the
    // cut-off at 5e6 Hz.
    _lower_cutoff_to_limit();
}

void custom_ofdm_basic_setting_t::set_oversampling_ratio(int32 ratio)
{
    oversampling_ratio.set(ratio);
    _lower_cutoff_to_limit();
}

void custom_ofdm_basic_setting_t::reset_oversampling_ratio()
{
    oversampling_ratio.set(4);
}

void custom_ofdm_basic_setting_t::set_frame_idle_interval(fp64 seconds)
{
    frame_idle_interval.set(seconds);
}

void custom_ofdm_basic_setting_t::set_initial_phase(fp64 degrees)
{
    initial_phase.set(degrees);
}

void custom_ofdm_basic_setting_t::set_half_subcarrier_shift_value(int32 halves)
{
    half_subcarrier_shift_value.set(halves);
}

void custom_ofdm_basic_setting_t::set_frame_symbol_number(int32 symbols)
{
    frame_symbol_number.set(symbols);
    // The clamped count is passed on rather than the request, so a request of 5000 re-bounds the
    // entries to 2000 symbols. Entries left with no symbol are dropped from both configs.
    cyclic_prefix_config.set_symbol_number(frame_symbol_number.value);
    cyclic_suffix_config.set_symbol_number(frame_symbol_number.value);
}

void custom_ofdm_basic_setting_t::set_fft_length(int32 request)
{
    // The library's rounding works on unsigned values: requests of 0 or below are the minimum.
    const int32 capped = std::min(request, k_max_fft_length);
    // Example: 100 lies 36 above 64 and 28 below 128, so 128 is stored. A request of 20000 is
    // capped to 16384 first.
    const uint32 rounded = capped <= 0 ? uint32{k_min_fft_length}
                                       : common_lib::plib_t::get_nearest_pow2(static_cast<uint32>(capped),
                                                                              k_min_fft_length);
    fft_length.set(static_cast<int32>(rounded));
    // The guards are re-applied after the new length is stored, so they clamp against its half.
    // Going from 64 to 16 turns a lower guard of 10 into 8.
    set_guard_lower_subcarrier(guard_lower_subcarrier);
    set_guard_upper_subcarrier(guard_upper_subcarrier);
}

void custom_ofdm_basic_setting_t::set_guard_lower_subcarrier(int32 count)
{
    // The bounds follow the subcarrier range -N/2 .. N/2 - 1. With N = 64 this allows at most 32
    // lower and 31 upper guards, and a negative count becomes 0.
    guard_lower_subcarrier = count < 0 ? 0 : std::min(count, fft_length.value / 2);
}

void custom_ofdm_basic_setting_t::set_guard_upper_subcarrier(int32 count)
{
    guard_upper_subcarrier = count < 0 ? 0 : std::min(count, fft_length.value / 2 - 1);
}

void custom_ofdm_basic_setting_t::set_cyclic_prefix_default_length(fp64 factor)
{
    cyclic_prefix_config.set_default_factor(factor);
}

bool custom_ofdm_basic_setting_t::set_cyclic_prefix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    // Entries are checked against the stored symbol count. When this returns false, the previous
    // entries stay.
    return cyclic_prefix_config.set_entries(frame_symbol_number.value, entries);
}

const std::vector<custom_ofdm_cyclic_length_t>& custom_ofdm_basic_setting_t::get_cyclic_prefix_length_config() const
{
    return cyclic_prefix_config.get_entries();
}

void custom_ofdm_basic_setting_t::reset_cyclic_prefix(fp64 factor)
{
    cyclic_prefix_config.reset(factor);
}

void custom_ofdm_basic_setting_t::set_cyclic_suffix_default_length(fp64 factor)
{
    cyclic_suffix_config.set_default_factor(factor);
}

bool custom_ofdm_basic_setting_t::set_cyclic_suffix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    return cyclic_suffix_config.set_entries(frame_symbol_number.value, entries);
}

const std::vector<custom_ofdm_cyclic_length_t>& custom_ofdm_basic_setting_t::get_cyclic_suffix_length_config() const
{
    return cyclic_suffix_config.get_entries();
}

void custom_ofdm_basic_setting_t::reset_cyclic_suffix(fp64 factor)
{
    cyclic_suffix_config.reset(factor);
}

void custom_ofdm_basic_setting_t::set_window_beta(fp64 beta)
{
    window_beta.set(beta);
}

void custom_ofdm_basic_setting_t::reset_window()
{
    window_beta.set(0.005);
    window_method = k_window_center_at_boundary;
}

bool custom_ofdm_basic_setting_t::set_baseband_filter_length(int32 taps)
{
    if (baseband_filter_type == k_filter_user_defined)
        return false;
    // The bounded setting clamps the tap count into 1 .. 2048.
    baseband_filter_length.set(taps);
    return true;
}

void custom_ofdm_basic_setting_t::set_baseband_filter_cutoff_frequency(fp64 hertz)
{
    // NaN and negative values become 0 before the ceiling applies. With 2e7 Hz and ratio 4, a
    // request of 5e7 Hz is stored as 4e7 Hz.
    baseband_filter_cutoff_frequency = std::isnan(hertz) || hertz < 0.0 ? 0.0 : hertz;
    baseband_filter_cutoff_frequency = std::min(baseband_filter_cutoff_frequency, _get_max_cutoff_frequency());
}

void custom_ofdm_basic_setting_t::reset_baseband_filter_cutoff_frequency()
{
    // Half the sample rate never exceeds the ceiling, because the ratio is at least 1.
    baseband_filter_cutoff_frequency = system_sample_frequency.value / 2.0;
}

bool custom_ofdm_basic_setting_t::set_baseband_filter_user_data(const lib_iq_data_arr_t& coefficients)
{
    // A refused vector leaves both the stored coefficients and the length unchanged.
    if (coefficients.empty() || coefficients.size() > static_cast<std::size_t>(k_max_filter_length))
        return false;
    baseband_filter_user_data = coefficients;
    // For any type other than UserDefined, the filter length is set to the coefficient count. That
    // count is at most 2048, so it fits the length's bounds.
    if (baseband_filter_type != k_filter_user_defined)
        baseband_filter_length.set(static_cast<int32>(coefficients.size()));
    return true;
}

void custom_ofdm_basic_setting_t::reset_baseband_filter()
{
    baseband_filter_enable = false;
    baseband_filter_type = k_filter_blackman;
    // The type is set to Blackman first, so this length change is not refused.
    set_baseband_filter_length(32);
    reset_baseband_filter_cutoff_frequency();
}

fp64 custom_ofdm_basic_setting_t::get_subcarrier_spacing() const
{
    // With the defaults, 2e7 / 64 = 312500 Hz. The FFT length is at least 4, so this never divides
    // by zero.
    return system_sample_frequency.value / fft_length.value;
}

fp64 custom_ofdm_basic_setting_t::get_occupied_bandwidth() const
{
    // Example: N = 64 with guards 6 and 5 leaves 53 subcarriers, giving 53 × 312500 = 16562500 Hz.
    const int32 used = fft_length.value - guard_lower_subcarrier - guard_upper_subcarrier;
    return used * system_sample_frequency.value / fft_length.value;
}

fp64 custom_ofdm_basic_setting_t::get_output_sample_rate() const
{
    return oversampling_ratio.value * system_sample_frequency.value;
}

fp64 custom_ofdm_basic_setting_t::get_output_sample_period() const
{
    // The rate is at least 1000 Hz × 1, so the reciprocal is finite.
    return 1.0 / get_output_sample_rate();
}

fp64 custom_ofdm_basic_setting_t::get_symbol_sample_number() const
{
    // With the defaults, 4 × 64 = 256.
    return static_cast<fp64>(oversampling_ratio.value) * fft_length.value;
}

std::uint64_t custom_ofdm_basic_setting_t::get_idle_sample_number() const
{
    // With the defaults, 4 × 2e7 × 4e-6 = 320 samples, rounded to the nearest whole sample.
    return static_cast<std::uint64_t>(std::llround(get_output_sample_rate() * frame_idle_interval.value));
}

std::uint64_t custom_ofdm_basic_setting_t::get_baseband_filter_effective_length() const
{
    const std::uint64_t taps = static_cast<std::uint64_t>(baseband_filter_length.value);
    // User coefficients are counted as they are. Other types scale the tap count by the ratio,
    // giving 32 × 4 = 128 by default.
    if (baseband_filter_type == k_filter_user_defined)
        return taps;
    return taps * static_cast<std::uint64_t>(oversampling_ratio.value);
}

fp64 custom_ofdm_basic_setting_t::get_filter_normalize_cutoff_freq() const
{
    const fp64 normalised = baseband_filter_cutoff_frequency / _get_max_cutoff_frequency();
    // A margin of k_zero_floor is allowed past each end before a report is made, and the value is
    // returned either way. With the defaults, 1e7 / 4e7 = 0.25.
    if (normalised > 1.0 + k_zero_floor || normalised < -k_zero_floor)
        report_line("custom_ofdm_basic_setting_t::get_filter_normalize_cutoff_freq Report : "
                    "Unexpected Filter Normalize Cutoff Frequency!");
    return normalised;
}

fp64 custom_ofdm_basic_setting_t::_get_max_cutoff_frequency() const
{
    // This is half the output rate, 4 × 2e7 / 2 = 4e7 Hz by default.
    return oversampling_ratio.value * system_sample_frequency.value / 2.0;
}

void custom_ofdm_basic_setting_t::_lower_cutoff_to_limit()
{
    baseband_filter_cutoff_frequency = std::min(baseband_filter_cutoff_frequency, _get_max_cutoff_frequency());
}

} // namespace custom_ofdm_mod
} // namespace dsq
