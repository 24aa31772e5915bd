/*
 * Implements the LE generator's waveform settings: setters notify only on an effective change,
 * recalculate derives the length and sample count, and get_iq_data generates and then applies the
 * IQ mapping.
 */
#include "bluetooth_le_waveform.h"

#include "bluetooth_generation_common.h"

namespace dsq {

bluetooth_le_waveform_t::bluetooth_le_waveform_t()
{
    update_sample_rate();
}

void bluetooth_le_waveform_t::recalculate()
{
    total_sample_points = planned_sample_count();
    // Microseconds to seconds, e.g. 1250 us gives 0.00125 s.
    waveform_length = fp64(planned_microseconds()) / 1e6;
}

void bluetooth_le_waveform_t::notify_changed()
{
    if (change_callback)
        change_callback(true);
}

void bluetooth_le_waveform_t::set_iq_map(int32 map)
{
    if (!iq_map.set_clamped(map))
        notify_changed();
}

void bluetooth_le_waveform_t::set_oversampling_ratio(int32 ratio)
{
    // set_clamped returns true when nothing changed, so the sample rate stays as it is.
    if (oversampling_ratio.set_clamped(ratio))
        return;
    update_sample_rate();
    notify_changed();
}

bool bluetooth_le_waveform_t::get_iq_data(lib_iq_data_arr_t& out)
{
    if (!generate(out))
        return false;
    if (finish_iq_data(out, iq_map.value == k_iq_invert))
        return true;
    // Asked to stop: nothing half inverted is handed out.
    out.clear();
    out.shrink_to_fit();
    return false;
}

std::string bluetooth_le_waveform_t::get_arb_file_header() const
{
    return sample_rate_arb_file_header(waveform_name, k_protocol_type, sample_rate);
}

} // namespace dsq
