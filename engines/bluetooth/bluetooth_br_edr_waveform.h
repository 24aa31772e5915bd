#pragma once
// The BR/EDR generator object a configuration owns: the waveform settings (name, IQ mapping,
// oversampling ratio), the derived sample count and duration, the change callback, the IQ
// samples and the ".ARB" header text.
#include "bluetooth_br_edr_parameters.h"

#include <functional>
#include <string>

namespace dsq {

class bluetooth_br_edr_waveform_t : public bluetooth_br_edr_parameters_t {
public:
    enum : int32 { k_iq_normal = 0, k_iq_invert = 1 };
    static constexpr int k_protocol_type = 2;

    bluetooth_br_edr_waveform_t();

    void update_waveform_length() override;
    void notify_update() override;

    void set_waveform_name(const std::string& name) { waveform_name = name; }
    std::string get_waveform_name() const { return waveform_name; }
    uint64 get_total_sample_points();
    fp64 get_waveform_length();
    void set_iq_map(int32 map);
    int32 get_iq_map() const { return iq_map.value; }
    void set_oversampling_ratio(uint32 ratio);
    uint32 get_oversampling_ratio() const { return oversampling_ratio.value; }
    void set_callback(std::function<void(bool)> callback) { change_callback = std::move(callback); }

    // The generated samples (out given empty), Q negated under the inverted mapping. False, out
    // empty, when the generation failed or was asked to stop (lib_stop_request.h).
    bool get_iq_data(lib_iq_data_arr_t& out);
    // The ".ARB" header for the samples of the last generation.
    std::string get_arb_file_header() const;

private:
    std::string waveform_name;
    uint64 total_sample_points = 0;
    fp64 waveform_length = 0.0;
    bounded_value_t<int32> iq_map{k_iq_normal, k_iq_invert, k_iq_normal, k_iq_normal};
    bounded_value_t<uint32> oversampling_ratio{2, 100, 10, 10};
    std::function<void(bool)> change_callback;
};

} // namespace dsq
