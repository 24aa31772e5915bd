/*
 * Setters for the frame numerology page. Each one either compares the request with its getter and
 * stores through set_on_change, or hands a snapshot of the affected state and a store that may
 * fail to store_and_notify. Values are written either to basic() or to setting(), and the header's
 * getters decide which of the two is read back. The cyclic prefix and suffix lists are passed as
 * snapshots built by the helper in the anonymous namespace.
 */
#include "cfg_custom_ofdm_settings_facet.h"

#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

using cyclic_snapshot_t = std::vector<std::pair<fp64, std::vector<int32>>>;

// Copies each entry's length factor and symbol index array, in list order, into a vector of pairs;
// an empty config gives an empty snapshot. Both cyclic list setters pass it to store_and_notify as
// the state of their list.
cyclic_snapshot_t cyclic_snapshot(const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    cyclic_snapshot_t snapshot;
    for (const custom_ofdm_cyclic_length_t& entry : entries)
        snapshot.emplace_back(entry.get_length_factor(), entry.get_symbol_index_arr());
    return snapshot;
}

} // namespace

void cfg_custom_ofdm_settings_facet_t::set_frame_idle_interval(fp64 seconds)
{
    set_on_change(seconds, [this] { return get_frame_idle_interval(); },
                  [this](fp64 v) { basic().set_frame_idle_interval(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_system_sample_frequency(fp64 hertz)
{
    // An unchanged rate returns here and never reaches store_and_notify, whose snapshot also
    // covers the CFR filter mask.
    if (is_same_value(hertz, get_system_sample_frequency()))
        return;
    // The snapshot pairs the rate with setting()'s CFR filter mask, and the store goes through
    // setting() rather than basic(); the store reports success in every case.
    store_and_notify([this] { return std::make_pair(get_system_sample_frequency(), setting().get_cfr_filter_mask()); },
                     [&] {
                         setting().set_system_sample_frequency(hertz);
                         return true;
                     });
}

void cfg_custom_ofdm_settings_facet_t::set_initial_phase(fp64 degrees)
{
    set_on_change(degrees, [this] { return get_initial_phase(); }, [this](fp64 v) { basic().set_initial_phase(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_half_subcarrier_shift_enable(bool enable)
{
    set_on_change(enable, [this] { return get_half_subcarrier_shift_enable(); },
                  [this](bool v) { basic().half_subcarrier_shift_enable = v; });
}

void cfg_custom_ofdm_settings_facet_t::set_half_subcarrier_shift_value(int32 halves)
{
    set_on_change(halves, [this] { return get_half_subcarrier_shift_value(); },
                  [this](int32 v) { basic().set_half_subcarrier_shift_value(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_fft_length(int32 length)
{
    // The FFT length is stored through setting() but read back from basic(), as are the guard
    // counts and the symbol number below.
    set_on_change(length, [this] { return get_fft_length(); }, [this](int32 v) { setting().set_fft_length(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_cyclic_prefix_default_length(fp64 factor)
{
    set_on_change(factor, [this] { return get_cyclic_prefix_default_length(); },
                  [this](fp64 v) { basic().set_cyclic_prefix_default_length(v); });
}

bool cfg_custom_ofdm_settings_facet_t::set_cyclic_prefix_length_config(
    const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    // No equality check comes first, so even an unchanged list is handed to basic(), whose result
    // (false when a symbol repeats) is returned as is.
    return store_and_notify([this] { return cyclic_snapshot(get_cyclic_prefix_length_config()); },
                            [&] { return basic().set_cyclic_prefix_length_config(entries); });
}

void cfg_custom_ofdm_settings_facet_t::set_cyclic_suffix_default_length(fp64 factor)
{
    set_on_change(factor, [this] { return get_cyclic_suffix_default_length(); },
                  [this](fp64 v) { basic().set_cyclic_suffix_default_length(v); });
}

bool cfg_custom_ofdm_settings_facet_t::set_cyclic_suffix_length_config(
    const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    return store_and_notify([this] { return cyclic_snapshot(get_cyclic_suffix_length_config()); },
                            [&] { return basic().set_cyclic_suffix_length_config(entries); });
}

void cfg_custom_ofdm_settings_facet_t::set_guard_lower_subcarrier(int32 count)
{
    set_on_change(count, [this] { return get_guard_lower_subcarrier(); },
                  [this](int32 v) { setting().set_guard_lower_subcarrier(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_guard_upper_subcarrier(int32 count)
{
    set_on_change(count, [this] { return get_guard_upper_subcarrier(); },
                  [this](int32 v) { setting().set_guard_upper_subcarrier(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_frame_symbol_number(int32 symbols)
{
    set_on_change(symbols, [this] { return get_frame_symbol_number(); },
                  [this](int32 v) { setting().set_frame_symbol_number(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_power_reference_type(int32 type)
{
    set_on_change(type, [this] { return get_power_reference_type(); },
                  [this](int32 v) { setting().set_power_reference_type(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_window_method(int32 method)
{
    // window_method is written straight to the field, so this code applies no range check; the
    // same holds for the half-shift flag and the baseband filter flag and type.
    set_on_change(method, [this] { return get_window_method(); }, [this](int32 v) { basic().window_method = v; });
}

void cfg_custom_ofdm_settings_facet_t::set_window_beta(fp64 beta)
{
    set_on_change(beta, [this] { return get_window_beta(); }, [this](fp64 v) { basic().set_window_beta(v); });
}

void cfg_custom_ofdm_settings_facet_t::set_baseband_filter_enable(bool enable)
{
    set_on_change(enable, [this] { return get_baseband_filter_enable(); },
                  [this](bool v) { basic().baseband_filter_enable = v; });
}

void cfg_custom_ofdm_settings_facet_t::set_baseband_filter_type(int32 type)
{
    set_on_change(type, [this] { return get_baseband_filter_type(); },
                  [this](int32 v) { basic().baseband_filter_type = v; });
}

bool cfg_custom_ofdm_settings_facet_t::set_baseband_filter_length(int32 taps)
{
    // An unchanged length returns true before basic() is asked. For example, requesting the
    // current 64 taps gives true whatever the filter type is.
    if (is_same_value(taps, get_baseband_filter_length()))
        return true;
    return store_and_notify([this] { return get_baseband_filter_length(); },
                            [&] { return basic().set_baseband_filter_length(taps); });
}

void cfg_custom_ofdm_settings_facet_t::set_baseband_filter_cutoff_frequency(fp64 hertz)
{
    set_on_change(hertz, [this] { return get_baseband_filter_cutoff_frequency(); },
                  [this](fp64 v) { basic().set_baseband_filter_cutoff_frequency(v); });
}

bool cfg_custom_ofdm_settings_facet_t::set_baseband_filter_user_data(const lib_iq_data_arr_t& coefficients)
{
    // The whole array is compared first; an equal array returns true without storing and without
    // basic()'s checks.
    if (coefficients == get_baseband_filter_user_data())
        return true;
    return store_and_notify([this] { return get_baseband_filter_user_data(); },
                            [&] { return basic().set_baseband_filter_user_data(coefficients); });
}

} // namespace custom_ofdm_mod
} // namespace dsq
