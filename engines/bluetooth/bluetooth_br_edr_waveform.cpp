/*
 * Holds the BR/EDR waveform settings. The setters clamp the IQ mapping and the oversampling ratio,
 * then fire the change callback. The getters recompute the sample count and duration from the
 * current ratio. get_iq_data generates at that ratio and then applies the mapping.
 */
#include "bluetooth_br_edr_waveform.h"

#include "bluetooth_generation_common.h"

namespace dsq {

bluetooth_br_edr_waveform_t::bluetooth_br_edr_waveform_t()
{
    update_waveform_length();
}

void bluetooth_br_edr_waveform_t::update_waveform_length()
{
    const uint32 ovs = oversampling_ratio.value;
    total_sample_points = planned_sample_count(ovs);
    // Duration is the sample count over the sample rate: 20000 samples at ratio 10 and symbol_rate
    // 1e6 give 0.002.
    waveform_length = fp64(total_sample_points) / (fp64(ovs) * symbol_rate);
}

void bluetooth_br_edr_waveform_t::notify_update()
{
    if (change_callback)
        change_callback(true);
}

uint64 bluetooth_br_edr_waveform_t::get_total_sample_points()
{
    update_waveform_length();
    return total_sample_points;
}

fp64 bluetooth_br_edr_waveform_t::get_waveform_length()
{
    update_waveform_length();
    return waveform_length;
}

void bluetooth_br_edr_waveform_t::set_iq_map(int32 map)
{
    if (!iq_map.set_clamped(map))
        notify_update();
}

void bluetooth_br_edr_waveform_t::set_oversampling_ratio(uint32 ratio)
{
    if (oversampling_ratio.set_clamped(ratio))
        return;
    update_waveform_length();
    notify_update();
}

bool bluetooth_br_edr_waveform_t::get_iq_data(lib_iq_data_arr_t& out)
{
    if (!generate(out, oversampling_ratio.value))
        return false;
    // Only k_iq_invert negates Q; a stop during that pass empties out and releases its memory.
    if (finish_iq_data(out, iq_map.value == k_iq_invert))
        return true;
    // Asked to stop: nothing half inverted is handed out.
    out.clear();
    out.shrink_to_fit();
    return false;
}

std::string bluetooth_br_edr_waveform_t::get_arb_file_header() const
{
    return sample_rate_arb_file_header(waveform_name, k_protocol_type, sample_rate);
}

} // namespace dsq
