#pragma once
// The O-QPSK/BPSK generator a configuration owns: the waveform settings (name, number of frames,
// oversampling ratio, marker sources), the sample counts and duration, the change callback through
// which every setter of the chain reports, the IQ samples and the ".ARB" header text.
#include "_802_15_4_oqpsk_bpsk_modulation_parameters.h"
#include "iot_types.h"

#include <cstdint>
#include <functional>
#include <string>

namespace dsq {

class _802_15_4_oqpsk_bpsk_waveform_parameters_t : public _802_15_4_oqpsk_bpsk_modulation_parameters_t {
public:
    static constexpr int k_protocol_type = 4;

    _802_15_4_oqpsk_bpsk_waveform_parameters_t();

    void notify_changed() override;
    uint32 get_oversampling_ratio() const override { return oversampling_ratio.value; }
    uint32 get_number_of_frames() const override { return number_of_frames.value; }

    // Never notifies.
    void set_waveform_name(const std::string& name) { waveform_name = name; }
    std::string get_waveform_name() const { return waveform_name; }
    void set_number_of_frames(uint32 frames);
    // Clamped into 2..64; a change updates the sample rate.
    void set_oversampling_ratio(uint32 ratio);
    // Stored as given and notified on every call (markers are settings only).
    void set_marker_one_source(int32 source);
    int32 get_marker_one_source() const { return marker_one_source; }
    void set_marker_two_source(int32 source);
    int32 get_marker_two_source() const { return marker_two_source; }
    void set_callback(std::function<void(bool)> callback) { change_callback = std::move(callback); }

    // Exactly the samples get_iq_data produces.
    std::uint64_t get_total_sample_points() const { return get_frame_sample_points() * get_number_of_frames(); }
    fp64 get_waveform_length() const;

    // The waveform (out cleared first); writes "iq_data.size() = " on success. False, out empty,
    // when the generation failed.
    bool get_iq_data(lib_iq_data_arr_t& out);
    std::string get_arb_file_header() const;

private:
    std::string waveform_name;
    bounded_value_t<uint32> number_of_frames{1, 2000, 1, 1};
    bounded_value_t<uint32> oversampling_ratio{2, 64, 4, 4};
    int32 marker_one_source = k_marker_waveform_start;
    int32 marker_two_source = k_marker_frame_start;
    std::function<void(bool)> change_callback;
};

} // namespace dsq
