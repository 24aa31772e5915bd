#pragma once
// The configuration of the custom OFDM protocol (protocol type code 3). It owns the generator
// and offers the page six facets over it; every facet change funnels into one modified flag, and
// only a change of that flag reaches the page's callback (true at the first change after a
// generation, false at the next successful generation).
#include "cfg_custom_ofdm_baseband_facet.h"
#include "cfg_custom_ofdm_file_process.h"
#include "cfg_custom_ofdm_output_facet.h"
#include "cfg_custom_ofdm_resource_manager.h"
#include "cfg_custom_ofdm_settings_facet.h"
#include "cfg_custom_ofdm_update_facet.h"

#include "files_io/cfg_protocol_base.h"

#include <atomic>
#include <cstdint>

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_t : public cfg_protocol_base_t {
public:
    // The 64-point layout; the modified flag is true afterwards.
    cfg_custom_ofdm_t();
    ~cfg_custom_ofdm_t() override = default;

    // Replaces the page callback; calls nothing.
    void set_callback(const change_callback_t& callback) { page_callback = callback; }
    bool is_modified() const { return modified; }
    void _on_modified(bool value);
    // The number of change notifications so far (each edit counts, whether or not it flips the
    // modified flag): a view built from the configuration is current while this has not moved.
    std::uint64_t get_change_count() const { return change_count.load(std::memory_order_acquire); }

    // One frame of the last generation (never generates); false, iq untouched, without one.
    bool generate_iq_data(lib_iq_data_arr_t& iq) override;
    bool save_waveform_file(const std::string& path) override;
    // Generates afresh and sends the repeated waveform; the modified flag stays as it was.
    bool download_waveform_to_instrument() override;
    void preset() override;
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;
    std::uint64_t get_state_element_bound(pugi::xml_node element) const override;

private:
    cfg_change_function_t _change_function();

    bool modified = false;
    std::atomic<std::uint64_t> change_count{0};
    change_callback_t page_callback;
    custom_ofdm_baseband_signal_process_t engine;

public:
    cfg_custom_ofdm_update_facet_t update;
    cfg_custom_ofdm_baseband_facet_t baseband;
    cfg_custom_ofdm_settings_facet_t settings;
    cfg_custom_ofdm_resource_manager_t resources;
    cfg_custom_ofdm_output_facet_t output;
    cfg_custom_ofdm_file_process_t files;
};

} // namespace custom_ofdm_mod
} // namespace dsq
