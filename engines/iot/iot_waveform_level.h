#pragma once
// The waveform level of the IEEE 802.15.4 generators, over their PHY level phy_t: the waveform
// name, number of frames, oversampling ratio and marker sources, the page's change callback
// (every setter of the chain reports through notify_changed), the sample counts, the IQ samples
// and the ".ARB" header text of the protocol type.
#include "bluetooth_generation_common.h"
#include "bounded_value.h"
#include "iot_types.h"

#include <cstdint>
#include <functional>
#include <string>
#include <utility>

namespace dsq {

template <typename phy_t>
class iot_waveform_level_t : public phy_t {
public:
    void notify_changed() override
    {
        if (change_callback)
            change_callback(true);
    }
    uint32 get_oversampling_ratio() const override { return oversampling_ratio.value; }
    uint32 get_number_of_frames() const override { return number_of_frames.value; }

    // Never notifies.
    void set_waveform_name(const std::string& name) { waveform_name = name; }
    std::string get_waveform_name() const { return waveform_name; }
    void set_number_of_frames(uint32 frames)
    {
        if (!number_of_frames.set_clamped(frames))
            notify_changed();
    }
    // Clamped into 2..64; a change updates the sample rate.
    void set_oversampling_ratio(uint32 ratio)
    {
        if (oversampling_ratio.set_clamped(ratio))
            return;
        this->update_sample_rate();
        notify_changed();
    }
    // Stored as given and notified on every call (markers are settings only).
    void set_marker_one_source(int32 source)
    {
        marker_one_source = source;
        notify_changed();
    }
    int32 get_marker_one_source() const { return marker_one_source; }
    void set_marker_two_source(int32 source)
    {
        marker_two_source = source;
        notify_changed();
    }
    int32 get_marker_two_source() const { return marker_two_source; }
    void set_callback(std::function<void(bool)> callback) { change_callback = std::move(callback); }

    // Exactly the samples get_iq_data produces.
    std::uint64_t get_total_sample_points() const
    {
        return this->get_frame_sample_points() * get_number_of_frames();
    }
    fp64 get_waveform_length() const
    {
        const fp64 rate = this->get_sample_rate();
        return rate > 0.0 ? fp64(get_total_sample_points()) / rate : 0.0;
    }

    // The waveform (out cleared first); writes "iq_data.size() = " on success. False, out empty,
    // when the generation failed.
    bool get_iq_data(lib_iq_data_arr_t& out)
    {
        if (!this->generate(out))
            return false;
        finish_iq_data(out, false);
        return true;
    }
    std::string get_arb_file_header() const
    {
        return sample_rate_arb_file_header(waveform_name, protocol_type, this->get_sample_rate());
    }

protected:
    iot_waveform_level_t(int protocol_type_, uint32 default_ratio)
        : oversampling_ratio{2, 64, default_ratio, default_ratio}, protocol_type(protocol_type_)
    {
        this->update_sample_rate();
    }

private:
    std::string waveform_name;
    bounded_value_t<uint32> number_of_frames{1, 2000, 1, 1};
    bounded_value_t<uint32> oversampling_ratio;
    int32 marker_one_source = k_marker_waveform_start;
    int32 marker_two_source = k_marker_frame_start;
    std::function<void(bool)> change_callback;
    int protocol_type;
};

} // namespace dsq
