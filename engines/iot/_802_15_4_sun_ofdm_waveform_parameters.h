#pragma once
// The SUN OFDM generator object a configuration owns: the waveform settings (name, number of
// frames, oversampling ratio, marker sources), the predicted sample count and duration, the change
// callback through which every setter of the chain reports, the IQ samples and the ".ARB" header.
#include "_802_15_4_sun_ofdm_modulation_parameters.h"
#include "iot_types.h"

#include <functional>
#include <string>

namespace dsq {

class _802_15_4_sun_ofdm_waveform_parameters_t : public _802_15_4_sun_ofdm_modulation_parameters_t {
public:
    static constexpr int k_protocol_type = 6;

    _802_15_4_sun_ofdm_waveform_parameters_t();

    void notify_changed() override;
    uint32 get_oversampling_ratio() const override { return oversampling_ratio.value; }
    uint32 get_number_of_frames() const override { return number_of_frames.value; }
    void update_sample_points() override;

    void set_waveform_name(const std::string& name) { waveform_name = name; }
    std::string get_waveform_name() const { return waveform_name; }
    // Clamped into 1..2000.
    void set_number_of_frames(uint32 frames);
    // Clamped into 2..64; moves the sample rate and the windowing-length maximum.
    void set_oversampling_ratio(uint32 ratio);
    // Exactly the number of samples get_iq_data produces.
    uint64 get_total_sample_points() const { return total_sample_points; }
    fp64 get_waveform_length() const { return waveform_length; }
    // Stored for the page only; every call notifies.
    void set_marker_one_source(int32 source);
    int32 get_marker_one_source() const { return marker_one_source; }
    void set_marker_two_source(int32 source);
    int32 get_marker_two_source() const { return marker_two_source; }
    void set_callback(std::function<void(bool)> callback) { change_callback = std::move(callback); }

    // The samples of all frames (out given empty). False, out empty, when the generation failed.
    bool get_iq_data(lib_iq_data_arr_t& out);
    std::string get_arb_file_header() const;

private:
    std::string waveform_name;
    bounded_value_t<uint32> number_of_frames{1, 2000, 1, 1};
    bounded_value_t<uint32> oversampling_ratio{2, 64, 4, 4};
    uint64 total_sample_points = 0;
    fp64 waveform_length = 0.0;
    int32 marker_one_source = k_marker_waveform_start;
    int32 marker_two_source = k_marker_frame_start;
    std::function<void(bool)> change_callback;
};

} // namespace dsq
