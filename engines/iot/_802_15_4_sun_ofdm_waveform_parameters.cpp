/*
 * Keeps the SUN OFDM waveform's frame count and oversampling ratio within their clamped bounds and
 * derives the sample rate, total sample count and duration from them. Each setter reports through
 * the optional change callback. When set_clamped returns true, the setter returns at once, without
 * recomputing or notifying.
 */
#include "_802_15_4_sun_ofdm_waveform_parameters.h"

#include "bluetooth_generation_common.h"

namespace dsq {

_802_15_4_sun_ofdm_waveform_parameters_t::_802_15_4_sun_ofdm_waveform_parameters_t()
{
    // Now this level's ratio and counts apply (the levels below were built with their own).
    update_sample_rate();
    update_windowing_length_range();
}

void _802_15_4_sun_ofdm_waveform_parameters_t::notify_changed()
{
    if (change_callback)
        change_callback(true);
}

void _802_15_4_sun_ofdm_waveform_parameters_t::update_sample_points()
{
    // The total is the samples of one frame times the frame count; for example, 1000 samples per
    // frame and 3 frames give 3000.
    total_sample_points = get_frame_sample_count() * number_of_frames.value;
    // A rate of zero or less gives a length of 0 instead of dividing. For example, 3000 samples at
    // a rate of 4,000,000 give 0.00075.
    waveform_length = sample_rate > 0.0 ? fp64(total_sample_points) / sample_rate : 0.0;
}

void _802_15_4_sun_ofdm_waveform_parameters_t::set_number_of_frames(uint32 frames)
{
    if (number_of_frames.set_clamped(frames))
        return;
    update_sample_points();
    notify_changed();
}

void _802_15_4_sun_ofdm_waveform_parameters_t::set_oversampling_ratio(uint32 ratio)
{
    if (oversampling_ratio.set_clamped(ratio))
        return;
    // The ratio sets the sample rate and the windowing-length range, so both are refreshed before
    // listeners hear of the change.
    update_sample_rate();
    update_windowing_length_range();
    notify_changed();
}

void _802_15_4_sun_ofdm_waveform_parameters_t::set_marker_one_source(int32 source)
{
    marker_one_source = source;
    notify_changed();
}

void _802_15_4_sun_ofdm_waveform_parameters_t::set_marker_two_source(int32 source)
{
    marker_two_source = source;
    notify_changed();
}

bool _802_15_4_sun_ofdm_waveform_parameters_t::get_iq_data(lib_iq_data_arr_t& out)
{
    // On failure this returns before finish_iq_data, so the samples are left unfinished.
    if (!generate_waveform_data(out))
        return false;
    finish_iq_data(out, false);
    return true;
}

std::string _802_15_4_sun_ofdm_waveform_parameters_t::get_arb_file_header() const
{
    return sample_rate_arb_file_header(waveform_name, k_protocol_type, sample_rate);
}

} // namespace dsq
