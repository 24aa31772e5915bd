/*
 * Wires the six facets to the shared engine and to one change function that feeds _on_modified.
 * File, state and output requests pass straight through to the files or output facet; download
 * alone drives the engine directly.
 */
#include "cfg_custom_ofdm.h"

#include "files_io/arb_download.h"
#include "signal_lib/lib_report.h"

namespace dsq {
namespace custom_ofdm_mod {

// The engine is declared before the facets, so it is already constructed when each facet receives
// its pointer.
cfg_custom_ofdm_t::cfg_custom_ofdm_t()
    : update(&engine, _change_function()), baseband(&engine, _change_function()), settings(&engine, _change_function()),
      resources(&engine, _change_function()), output(&engine, _change_function()), files(&engine, _change_function())
{
    update.preset();
}

cfg_change_function_t cfg_custom_ofdm_t::_change_function()
{
    // The lambda captures this, so every facet reports into this configuration.
    return [this](bool value) { _on_modified(value); };
}

void cfg_custom_ofdm_t::_on_modified(bool value)
{
    // Every true notification is counted, even while the flag is already set.
    if (value)
        change_count.fetch_add(1, std::memory_order_acq_rel);
    // A repeated value stops here, so the page callback runs only when the flag flips.
    if (value == modified)
        return;
    modified = value;
    if (page_callback)
        page_callback(value);
}

bool cfg_custom_ofdm_t::generate_iq_data(lib_iq_data_arr_t& iq)
{
    if (!output.is_waveform_generated())
        return false;
    return output.get_frame_iq_data(iq);
}

bool cfg_custom_ofdm_t::save_waveform_file(const std::string& path)
{
    return files.save_waveform_file(path);
}

bool cfg_custom_ofdm_t::download_waveform_to_instrument()
{
    // A failed generation returns false before anything is sent.
    if (!engine.generate_baseband_signal())
        return false;
    const bool sent = download_arb_waveform(files.get_arb_file_header(), engine.get_waveform());
    if (!sent)
        report_line("cfg_custom_ofdm_t::download_wavefrom_to_instrument Report : Download Waveform Failed!");
    return sent;
}

void cfg_custom_ofdm_t::preset()
{
    update.preset();
}

bool cfg_custom_ofdm_t::load_state(pugi::xml_node element)
{
    return files.load_state(element);
}

std::uint64_t cfg_custom_ofdm_t::get_state_element_bound(pugi::xml_node element) const
{
    // A static call that needs no state of this configuration.
    return cfg_custom_ofdm_file_process_t::get_state_element_bound(element);
}

bool cfg_custom_ofdm_t::save_state(pugi::xml_node element)
{
    return files.save_state(element);
}

} // namespace custom_ofdm_mod
} // namespace dsq
