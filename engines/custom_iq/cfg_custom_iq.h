#pragma once
// The protocol configuration of the custom IQ waveform (protocol type code 8): owns the model,
// hands out, saves and downloads the samples it generated last, presets it, and stores and
// recalls every parameter as the custom IQ section of a state file. The page installs its
// callbacks on the model itself (get_engine), so they survive a preset.
#include "custom_iq.h"
#include "files_io/cfg_protocol_base.h"

#include <memory>
#include <string>

namespace dsq {

class cfg_custom_iq_t : public cfg_protocol_base_t {
public:
    cfg_custom_iq_t();
    ~cfg_custom_iq_t() override;

    // The model this configuration owns; never null.
    custom_iq_t* get_engine() const { return engine_.get(); }

    // Copies the samples of the last generation (never generates); false when there are none.
    bool generate_iq_data(lib_iq_data_arr_t& iq) override;
    // The ".ARB" file of the last generated samples; false without samples or when writing fails.
    bool save_waveform_file(const std::string& path) override;
    // Sends the last generated samples to the open instrument session.
    bool download_waveform_to_instrument() override;
    // Resets the model in place (the callbacks stay) and regenerates.
    void preset() override;
    // Reads a custom IQ section. False, nothing changed, for another element or protocol or a
    // malformed list text.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

private:
    std::unique_ptr<custom_iq_t> engine_;
};

} // namespace dsq
