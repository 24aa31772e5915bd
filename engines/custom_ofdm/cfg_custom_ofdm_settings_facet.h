/*
 * Declares the setters and getters the page uses for the frame numerology, all forwarding to the
 * configuration held by the base facet. Most values are read from basic() and the power reference
 * type from setting(), while some are set through setting() and read from basic(). Setters that
 * can refuse a value return bool; the others return nothing.
 */
#pragma once
// The page's accessors of the frame numerology: rates, FFT length and guards, symbols, idle
// interval, phase, half-subcarrier shift, cyclic prefix and suffix, window and baseband filter.
#include "cfg_custom_ofdm_facet.h"

#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

// Inherits the base facet's constructors, so it is built from the same arguments and adds no state
// of its own.
class cfg_custom_ofdm_settings_facet_t : public cfg_custom_ofdm_facet_t {
public:
    using cfg_custom_ofdm_facet_t::cfg_custom_ofdm_facet_t;

    void set_frame_idle_interval(fp64 seconds);
    fp64 get_frame_idle_interval() const { return basic().get_frame_idle_interval(); }
    // The crest-factor-reduction mask follows the rate and counts as a change.
    void set_system_sample_frequency(fp64 hertz);
    fp64 get_system_sample_frequency() const { return basic().get_system_sample_frequency(); }
    void set_initial_phase(fp64 degrees);
    fp64 get_initial_phase() const { return basic().get_initial_phase(); }
    void set_half_subcarrier_shift_enable(bool enable);
    // Reads the public field directly, matching the setter that writes it.
    bool get_half_subcarrier_shift_enable() const { return basic().half_subcarrier_shift_enable; }
    void set_half_subcarrier_shift_value(int32 halves);
    int32 get_half_subcarrier_shift_value() const { return basic().get_half_subcarrier_shift_value(); }
    void set_fft_length(int32 length);
    int32 get_fft_length() const { return basic().get_fft_length(); }

    void set_cyclic_prefix_default_length(fp64 factor);
    fp64 get_cyclic_prefix_default_length() const { return basic().get_cyclic_prefix_default_length(); }
    // False, nothing changed, when a symbol is listed twice.
    bool set_cyclic_prefix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries);
    const std::vector<custom_ofdm_cyclic_length_t>& get_cyclic_prefix_length_config() const
    {
        return basic().get_cyclic_prefix_length_config();
    }
    void set_cyclic_suffix_default_length(fp64 factor);
    fp64 get_cyclic_suffix_default_length() const { return basic().get_cyclic_suffix_default_length(); }
    // Returns basic()'s result directly; with no equality check, an unchanged list is still passed
    // to basic().
    bool set_cyclic_suffix_length_config(const std::vector<custom_ofdm_cyclic_length_t>& entries);
    const std::vector<custom_ofdm_cyclic_length_t>& get_cyclic_suffix_length_config() const
    {
        return basic().get_cyclic_suffix_length_config();
    }

    // The guard counts and the symbol number follow the same split as the FFT length: set through
    // setting(), read from basic().
    void set_guard_lower_subcarrier(int32 count);
    int32 get_guard_lower_subcarrier() const { return basic().get_guard_lower_subcarrier(); }
    void set_guard_upper_subcarrier(int32 count);
    int32 get_guard_upper_subcarrier() const { return basic().get_guard_upper_subcarrier(); }
    void set_frame_symbol_number(int32 symbols);
    int32 get_frame_symbol_number() const { return basic().get_frame_symbol_number(); }
    void set_power_reference_type(int32 type);
    // Unlike its neighbours, this is read from setting() rather than basic(), the same object its
    // setter writes to.
    int32 get_power_reference_type() const { return setting().get_power_reference_type(); }
    void set_window_method(int32 method);
    int32 get_window_method() const { return basic().window_method; }
    void set_window_beta(fp64 beta);
    fp64 get_window_beta() const { return basic().get_window_beta(); }

    void set_baseband_filter_enable(bool enable);
    bool get_baseband_filter_enable() const { return basic().baseband_filter_enable; }
    void set_baseband_filter_type(int32 type);
    int32 get_baseband_filter_type() const { return basic().baseband_filter_type; }
    // False while the filter type is UserDefined.
    bool set_baseband_filter_length(int32 taps);
    int32 get_baseband_filter_length() const { return basic().get_baseband_filter_length(); }
    void set_baseband_filter_cutoff_frequency(fp64 hertz);
    fp64 get_baseband_filter_cutoff_frequency() const { return basic().get_baseband_filter_cutoff_frequency(); }
    // False, nothing changed, when empty or longer than 2048 coefficients.
    bool set_baseband_filter_user_data(const lib_iq_data_arr_t& coefficients);
    // Returned by reference into basic(), so the array seen changes with the next successful
    // store.
    const lib_iq_data_arr_t& get_baseband_filter_user_data() const { return basic().get_baseband_filter_user_data(); }

    // Read-only here: no setter is declared for the spacing or the occupied bandwidth, both of
    // which come from basic().
    fp64 get_subcarrier_spacing() const { return basic().get_subcarrier_spacing(); }
    fp64 get_occupied_bandwidth() const { return basic().get_occupied_bandwidth(); }
};

} // namespace custom_ofdm_mod
} // namespace dsq
