/*
 * Page-level setters for the frame-wide settings. Each setter returns early when the value is
 * unchanged; otherwise it writes through setting() by way of the base facet's set_on_change or
 * store_and_notify. store_and_notify receives a reader for every value the store may touch, plus
 * the store itself, whose bool the list and mask setters pass back. The multicarrier values live
 * in a sub-object of the settings, and the text getters format those lists for display.
 */
#include "cfg_custom_ofdm_baseband_facet.h"

#include "cfg_custom_ofdm_common.h"

#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

namespace {
// Power offsets are shown with 6 digits.
constexpr int k_power_offset_text_precision = 6;
} // namespace

void cfg_custom_ofdm_baseband_facet_t::set_waveform_frame_number(int32 frames)
{
    // The new value comes with a getter and a setter, so set_on_change can compare before it
    // stores.
    set_on_change(frames, [this] { return get_waveform_frame_number(); },
                  [this](int32 v) { setting().set_waveform_frame_number(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_oversampling_ratio(int32 ratio)
{
    // Checked here because the store path below has no comparison of its own, and an equal ratio
    // must neither rewrite the mask nor notify.
    if (is_same_value(ratio, get_oversampling_ratio()))
        return;
    // The reader pairs the ratio with the CFR filter mask, because storing the ratio reshapes the
    // mask too. The store itself reports success unconditionally.
    store_and_notify([this] { return std::make_pair(get_oversampling_ratio(), get_cfr_filter_mask()); },
                     [&] {
                         setting().set_oversampling_ratio(ratio);
                         return true;
                     });
}

void cfg_custom_ofdm_baseband_facet_t::set_mirror_spectrum_enable(bool enable)
{
    set_on_change(enable, [this] { return get_mirror_spectrum_enable(); },
                  [this](bool v) { setting().set_mirror_spectrum_enable(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_cfr_enable(bool enable)
{
    set_on_change(enable, [this] { return get_cfr_enable(); }, [this](bool v) { setting().set_cfr_enable(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_cfr_target(fp64 target_db)
{
    set_on_change(target_db, [this] { return get_cfr_target(); }, [this](fp64 v) { setting().set_cfr_target(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_cfr_iteration_max(int32 passes)
{
    set_on_change(passes, [this] { return get_cfr_iteration_max(); },
                  [this](int32 v) { setting().set_cfr_iteration_max(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_cfr_cancel_percent(fp64 percent)
{
    set_on_change(percent, [this] { return get_cfr_cancel_percent(); },
                  [this](fp64 v) { setting().set_cfr_cancel_percent(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_cfr_block_size(int32 samples)
{
    set_on_change(samples, [this] { return get_cfr_block_size(); },
                  [this](int32 v) { setting().set_cfr_block_size(v); });
}

bool cfg_custom_ofdm_baseband_facet_t::set_cfr_filter_mask(const common_lib::lib_filter_mask_t& mask)
{
    // An equal mask counts as success and stores and notifies nothing.
    if (mask == get_cfr_filter_mask())
        return true;
    return store_and_notify([this] { return get_cfr_filter_mask(); },
                            [&] { return setting().set_cfr_filter_mask(mask); });
}

void cfg_custom_ofdm_baseband_facet_t::set_multicarrier_enable(bool enable)
{
    set_on_change(enable, [this] { return get_multicarrier_enable(); },
                  [this](bool v) { setting().get_multicarrier().set_multicarrier_enable(v); });
}

void cfg_custom_ofdm_baseband_facet_t::set_multicarrier_phase_random(bool enable)
{
    set_on_change(enable, [this] { return get_multicarrier_phase_random(); },
                  [this](bool v) { setting().get_multicarrier().set_phase_random_enable(v); });
}

bool cfg_custom_ofdm_baseband_facet_t::_store_multicarrier_lists(const std::vector<fp64>& values, bool frequencies)
{
    // Either list may reshape the other (the power list follows the frequency count).
    return store_and_notify(
        [this] { return std::make_pair(get_multicarrier_frequency_offsets(), get_multicarrier_power_offsets()); },
        [&] {
            common_lib::lib_multicarrier_t& carriers = setting().get_multicarrier();
            // The flag picks which list receives the values; the multicarrier object's own setter
            // decides whether they are accepted.
            return frequencies ? carriers.set_frequency_offset_arr(values) : carriers.set_power_offset_arr(values);
        });
}

bool cfg_custom_ofdm_baseband_facet_t::set_multicarrier_frequency_offsets(const std::vector<fp64>& hertz)
{
    return _store_multicarrier_lists(hertz, true);
}

bool cfg_custom_ofdm_baseband_facet_t::set_multicarrier_power_offsets(const std::vector<fp64>& db)
{
    return _store_multicarrier_lists(db, false);
}

std::string cfg_custom_ofdm_baseband_facet_t::get_multicarrier_frequency_offset_text() const
{
    std::string text;
    // Frequencies go through the frequency formatter, while power offsets use plain fixed
    // precision.
    cfg_custom_ofdm_common_t::freq_list_to_string(get_multicarrier_frequency_offsets(), text);
    return text;
}

std::string cfg_custom_ofdm_baseband_facet_t::get_multicarrier_power_offset_text() const
{
    std::string text;
    cfg_custom_ofdm_common_t::float_list_to_string(get_multicarrier_power_offsets(), text,
                                                   k_power_offset_text_precision);
    return text;
}

} // namespace custom_ofdm_mod
} // namespace dsq
