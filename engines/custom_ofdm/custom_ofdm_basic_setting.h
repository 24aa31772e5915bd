#pragma once
// The numerology of one OFDM frame: rates, FFT length and guards, symbols, idle interval, phase,
// half-subcarrier shift, cyclic prefix and suffix, transition window and baseband filter, with the
// values derived from them. Setters clamp silently into fixed limits; only the filter length and
// the user coefficients can be refused.
#include "custom_ofdm_bounded.h"
#include "custom_ofdm_cyclic_length_config.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_basic_setting_t {
public:
    enum : int32 { k_window_center_at_boundary = 0, k_window_start_at_boundary = 1 };
    enum : int32 {
        k_filter_rectangle = 0, k_filter_hanning = 1, k_filter_flat_top = 2, k_filter_blackman = 3,
        k_filter_user_defined = 4
    };
    static constexpr int32 k_max_fft_length = 16384;
    static constexpr int32 k_min_fft_length = 4;
    static constexpr int32 k_max_filter_length = 2048;

    custom_ofdm_basic_setting_t();

    void set_system_sample_frequency(fp64 hertz);
    fp64 get_system_sample_frequency() const { return system_sample_frequency.value; }
    void set_oversampling_ratio(int32 ratio);
    int32 get_oversampling_ratio() const { return oversampling_ratio.value; }
    void reset_oversampling_ratio();
    void set_frame_idle_interval(fp64 seconds);
    fp64 get_frame_idle_interval() const { return frame_idle_interval.value; }
    void set_initial_phase(fp64 degrees);
    fp64 get_initial_phase() const { return initial_phase.value; }
    void set_half_subcarrier_shift_value(int32 halves);
    int32 get_half_subcarrier_shift_value() const { return half_subcarrier_shift_value.value; }
    // Re-bounds the cyclic entries to the new count.
    void set_frame_symbol_number(int32 symbols);
    int32 get_frame_symbol_number() const { return frame_symbol_number.value; }
    // Nearest power of two (a tie gives the lower), 4 to 16384; the guards are re-clamped.
    void set_fft_length(int32 request);
    int32 get_fft_length() const { return fft_length.value; }
    void set_guard_lower_subcarrier(int32 count);
    int32 get_guard_lower_subcarrier() const { return guard_lower_subcarrier; }
    void set_guard_upper_subcarrier(int32 count);
    int32 get_guard_upper_subcarrier() const { return guard_upper_subcarrier; }

    void set_cyclic_prefix_default_length(fp64 factor);
    fp64 get_cyclic_prefix_default_length() const { return cyclic_prefix_config.get_default_factor(); }
    bool set_cyclic_prefix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries);
    const std::vector<custom_ofdm_cyclic_length_t>& get_cyclic_prefix_length_config() const;
    void reset_cyclic_prefix(fp64 factor);
    void set_cyclic_suffix_default_length(fp64 factor);
    fp64 get_cyclic_suffix_default_length() const { return cyclic_suffix_config.get_default_factor(); }
    bool set_cyclic_suffix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries);
    const std::vector<custom_ofdm_cyclic_length_t>& get_cyclic_suffix_length_config() const;
    void reset_cyclic_suffix(fp64 factor);
    const custom_ofdm_cyclic_length_config_t& get_cyclic_prefix_config() const { return cyclic_prefix_config; }
    const custom_ofdm_cyclic_length_config_t& get_cyclic_suffix_config() const { return cyclic_suffix_config; }

    void set_window_beta(fp64 beta);
    fp64 get_window_beta() const { return window_beta.value; }
    void reset_window();

    // Refused (false) while the filter type is UserDefined.
    bool set_baseband_filter_length(int32 taps);
    int32 get_baseband_filter_length() const { return baseband_filter_length.value; }
    // Only ever lowered by the rate setters; at most oversampling ratio x sample rate / 2.
    void set_baseband_filter_cutoff_frequency(fp64 hertz);
    fp64 get_baseband_filter_cutoff_frequency() const { return baseband_filter_cutoff_frequency; }
    void reset_baseband_filter_cutoff_frequency();
    // Refused (false) when empty or longer than 2048 coefficients.
    bool set_baseband_filter_user_data(const lib_iq_data_arr_t& coefficients);
    const lib_iq_data_arr_t& get_baseband_filter_user_data() const { return baseband_filter_user_data; }
    void reset_baseband_filter();

    fp64 get_subcarrier_spacing() const;
    fp64 get_occupied_bandwidth() const;
    fp64 get_output_sample_rate() const;
    fp64 get_output_sample_period() const;
    fp64 get_symbol_sample_number() const;
    // Up to 0.2 s x 250 MHz x 128 = 6.4e9 samples: a 64-bit count.
    std::uint64_t get_idle_sample_number() const;
    // Taps at the output rate.
    std::uint64_t get_baseband_filter_effective_length() const;
    // The cut-off as a fraction of half the output rate; a value outside [0, 1] is reported.
    fp64 get_filter_normalize_cutoff_freq() const;

    // Plain settings, read and written directly.
    bool half_subcarrier_shift_enable = false;
    int32 window_method = k_window_center_at_boundary;
    bool baseband_filter_enable = false;
    int32 baseband_filter_type = k_filter_blackman;

private:
    fp64 _get_max_cutoff_frequency() const;
    void _lower_cutoff_to_limit();

    custom_ofdm_bounded_t<fp64> system_sample_frequency{1000.0, 250e6, 2e7};
    custom_ofdm_bounded_t<int32> oversampling_ratio{1, 128, 4};
    custom_ofdm_bounded_t<fp64> frame_idle_interval{0.0, 0.2, 4e-6};
    custom_ofdm_bounded_t<fp64> initial_phase{0.0, 360.0, 0.0};
    custom_ofdm_bounded_t<int32> half_subcarrier_shift_value{1, 16, 1};
    custom_ofdm_bounded_t<int32> frame_symbol_number{1, 2000, 64};
    custom_ofdm_bounded_t<int32> fft_length{k_min_fft_length, k_max_fft_length, 64};
    int32 guard_upper_subcarrier = 0;
    int32 guard_lower_subcarrier = 0;
    custom_ofdm_cyclic_length_config_t cyclic_prefix_config{1.0};
    custom_ofdm_cyclic_length_config_t cyclic_suffix_config{0.0};
    custom_ofdm_bounded_t<fp64> window_beta{0.0, 0.5, 0.005};
    custom_ofdm_bounded_t<int32> baseband_filter_length{1, k_max_filter_length, 32};
    fp64 baseband_filter_cutoff_frequency = 1e7;
    lib_iq_data_arr_t baseband_filter_user_data{std::complex<fp64>(1.0, 0.0)};
};

} // namespace custom_ofdm_mod
} // namespace dsq
