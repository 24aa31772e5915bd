/*
 * Holds the waveform-level settings of the O-QPSK/BPSK generator on top of its modulation
 * parameters and turns them into IQ data. Setters clamp or store a value and report through
 * notify_changed. notify_changed forwards to the change callback when one is set. A new
 * oversampling ratio first refreshes the sample rate, which drives the waveform length and the ARB
 * header.
 */
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"

#include "bluetooth_generation_common.h"

namespace dsq {

_802_15_4_oqpsk_bpsk_waveform_parameters_t::_802_15_4_oqpsk_bpsk_waveform_parameters_t()
{
    // Calls made from a base constructor dispatch to the base versions. Only here does the sample
    // rate use this class's oversampling ratio, which is 4 by default.
    update_sample_rate();
}

void _802_15_4_oqpsk_bpsk_waveform_parameters_t::notify_changed()
{
    if (change_callback)
        change_callback(true);
}

void _802_15_4_oqpsk_bpsk_waveform_parameters_t::set_number_of_frames(uint32 frames)
{
    // The logic is inverted compared with the other setters: listeners are told only when
    // set_clamped returns false.
    if (!number_of_frames.set_clamped(frames))
        notify_changed();
}

void _802_15_4_oqpsk_bpsk_waveform_parameters_t::set_oversampling_ratio(uint32 ratio)
{
    if (oversampling_ratio.set_clamped(ratio))
        return;
    update_sample_rate();
    notify_changed();
}

void _802_15_4_oqpsk_bpsk_waveform_parameters_t::set_marker_one_source(int32 source)
{
    marker_one_source = source;
    notify_changed();
}

void _802_15_4_oqpsk_bpsk_waveform_parameters_t::set_marker_two_source(int32 source)
{
    marker_two_source = source;
    notify_changed();
}

fp64 _802_15_4_oqpsk_bpsk_waveform_parameters_t::get_waveform_length() const
{
    // A zero sample rate yields a length of 0 instead of dividing by zero.
    return sample_rate > 0.0 ? fp64(get_total_sample_points()) / sample_rate : 0.0;
}

bool _802_15_4_oqpsk_bpsk_waveform_parameters_t::get_iq_data(lib_iq_data_arr_t& out)
{
    if (!generate(out))
        return false;
    finish_iq_data(out, false);
    return true;
}

std::string _802_15_4_oqpsk_bpsk_waveform_parameters_t::get_arb_file_header() const
{
    return sample_rate_arb_file_header(waveform_name, k_protocol_type, sample_rate);
}

} // namespace dsq
