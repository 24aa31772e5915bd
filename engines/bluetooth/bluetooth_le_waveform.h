#pragma once
// The LE generator object a configuration owns: the waveform settings (name, IQ mapping,
// oversampling ratio), the derived sample count and duration, the change callback through which
// every setter of the chain reports, the IQ samples and the ".ARB" header text.
#include "bluetooth_le_parameters.h"

#include <functional>
#include <string>

namespace dsq {

class bluetooth_le_waveform_t : public bluetooth_le_parameters_t {
public:
    enum : int32 { k_iq_normal = 0, k_iq_invert = 1 };
    static constexpr int k_protocol_type = 1;

    bluetooth_le_waveform_t();

    // Waveform length and sample count from the packet period, the run and the active sets.
    void recalculate() override;
    void notify_changed() override;
    int32 get_oversampling_ratio() const override { return oversampling_ratio.value; }

    void set_waveform_name(const std::string& name) { waveform_name = name; }
    std::string get_waveform_name() const { return waveform_name; }
    // Exactly the number of samples get_iq_data produces.
    uint64 get_total_sample_points() const { return total_sample_points; }
    fp64 get_waveform_length() const { return waveform_length; }
    void set_iq_map(int32 map);
    int32 get_iq_map() const { return iq_map.value; }
    // Clamped into 2..100 (a negative ratio stores 2); a change updates the sample rate.
    void set_oversampling_ratio(int32 ratio);
    void set_callback(std::function<void(bool)> callback) { change_callback = std::move(callback); }

    // The generated samples (out given empty), Q negated under the inverted mapping. False, out
    // empty, when the generation failed or was asked to stop (lib_stop_request.h).
    bool get_iq_data(lib_iq_data_arr_t& out);
    std::string get_arb_file_header() const;

private:
    std::string waveform_name;
    uint64 total_sample_points = 0;
    fp64 waveform_length = 0.0;
    bounded_value_t<int32> iq_map{k_iq_normal, k_iq_invert, k_iq_normal, k_iq_normal};
    bounded_value_t<int32> oversampling_ratio{2, 100, 10, 10};
    std::function<void(bool)> change_callback;
};

} // namespace dsq
