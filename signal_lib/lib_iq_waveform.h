#pragma once
// The single-carrier digital modulation engine: one modulation of each family, the current one
// run on request, optionally resampled to a requested IQ sample rate, with the spectrum of the
// result. Also offers an up-conversion of the IQ waveform to a real carrier signal.
#include "lib_modulation_apsk_qam.h"
#include "lib_modulation_custom.h"
#include "lib_modulation_fsk.h"

namespace dsq {
namespace common_lib {

class lib_iq_waveform_t {
public:
    lib_iq_waveform_t();
    // The current modulation points into the object itself.
    lib_iq_waveform_t(const lib_iq_waveform_t&) = delete;
    lib_iq_waveform_t& operator=(const lib_iq_waveform_t&) = delete;

    // Makes the modulation of the modulator type current, handing it the settings of the
    // previous one (not the constellation type or the FSK deviation).
    bool set_modulation_type(int32 type);
    // Switches to the record's modulator type and configures that modulation with it.
    bool set_modulation_config(const lib_modulation_config_t& config);
    // Modulates and resamples when asked. False, with the IQ data and the spectrum empty, when
    // any stage produced no or too few samples, the waveform would exceed
    // the sample limit or memory ran out; nothing is thrown. The modulation's output is moved
    // into the IQ data, not copied: the modulation's own array is left empty.
    bool generate_iq_waveform();

    const lib_iq_data_arr_t& get_iq_data() const { return iq_data_; }
    // RMS of the last generated waveform (0 after a failure), the value
    // plib_t::get_complex_array_rms gives for it; still there after take_iq_data.
    fp64 get_iq_rms() const { return iq_rms_; }
    // Hands the generated waveform to out without copying it; out's old buffer is kept (empty)
    // for the next generation, and the builder holds no waveform and no spectrum afterwards.
    void take_iq_data(lib_iq_data_arr_t& out);
    // Takes a waveform buffer that its owner no longer needs (out is left empty): the next
    // generation writes into it, contents and size as they are, so that a waveform of the same
    // size allocates, faults in and clears nothing.
    void recycle_buffer(lib_iq_data_arr_t& buffer);
    // The peak-normalised spectrum of the IQ data. It is taken on the first request after a
    // generation, not during it: a full-length transform costs several times the generation
    // itself and most generations are never looked at in the frequency domain.
    const lib_iq_data_arr_t& get_spectrum_data();
    const lib_iq_data_arr_t& get_carrier_signal() const { return carrier_signal_; }
    int32 get_modulator_type() const;
    lib_modulation_base_t* get_current_modulation() { return current_; }
    bool _check_modulation_inst() const;

    bool set_rate_is_sample_rate(bool on);
    bool get_rate_is_sample_rate() const { return rate_is_sample_rate_; }
    bool set_iq_sample_rate(uint32 rate);
    uint32 get_iq_sample_rate() const { return iq_rate_; }
    bool set_carrier_freq(fp64 frequency);
    fp64 get_carrier_freq() const { return carrier_freq_; }
    bool set_waveform_sample_rate(uint32 rate);
    uint32 get_waveform_sample_rate() const { return waveform_sample_rate_; }
    // The IQ rate when it is the sample rate, else IQ rate x oversampling ratio (saturated).
    uint32 get_output_sample_rate() const;
    // The modulation settings, then the rate and carrier fields of the record.
    bool set_iq_waveform_config(const lib_modulation_config_t& config);
    // Generates the IQ waveform and up-converts it. False when either step failed.
    bool generate_carrier_waveform();

    void _update_rate_settings();

private:
    void _copy_modulation_config(lib_modulation_base_t* target);
    bool _generate();
    bool _deal_rate_conversion();
    bool _generate_modulated_signal();

    uint32 oversampling_ratio_ = 2;
    uint32 symbol_rate_ = 5000;
    bool rate_is_sample_rate_ = false;
    uint32 iq_rate_ = 2000000;
    fp64 carrier_freq_ = 20000000.0;
    uint32 waveform_sample_rate_ = 400000000;
    lib_modulation_apsk_qam_t apsk_qam_;
    lib_modulation_fsk_t fsk_;
    lib_modulation_custom_t custom_;
    lib_modulation_base_t* current_ = &apsk_qam_;
    lib_iq_data_arr_t iq_data_;
    lib_iq_data_arr_t spectrum_;
    bool spectrum_current_ = true; // spectrum_ belongs to iq_data_
    lib_iq_data_arr_t carrier_signal_;
    lib_iq_data_arr_t recycled_; // from recycle_buffer, for the next generation
    fp64 iq_rms_ = 0.0;
};

} // namespace common_lib
} // namespace dsq
