#pragma once
// Generation and its results for the page: the frame, the repeated waveform and the frame
// resource map.
#include "cfg_custom_ofdm_facet.h"

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_output_facet_t : public cfg_custom_ofdm_facet_t {
public:
    using cfg_custom_ofdm_facet_t::cfg_custom_ofdm_facet_t;

    // The generator's result; a success clears the configuration's modified flag (the change
    // function runs with false on the calling thread). A failure calls nothing.
    bool generate_waveform();
    bool is_waveform_generated() const { return engine->is_generated(); }
    // Why the last generation failed; empty after a success.
    const std::string& get_last_failure() const { return engine->get_last_failure(); }
    // out is cleared, then receives one frame; the generated flag.
    bool get_frame_iq_data(lib_iq_data_arr_t& out) const { return engine->get_frame_data(out); }
    // out is cleared, then receives the frame repeated the frame number of times.
    bool get_waveform_iq_data(lib_iq_data_arr_t& out) const { return engine->get_waveform_data(out); }
    bool update_resource_map() { return setting().get_resource_manager().update_resource_map(); }
    bool is_resource_map_valid() const { return setting().get_resource_manager().is_resource_map_valid(); }
    // Lent, not copied: at the largest frame a copy is 131 MB. Valid until the next change of the
    // configuration.
    const custom_ofdm_resource_map_t& get_resource_map() const
    {
        return setting().get_resource_manager().get_resource_map();
    }
};

} // namespace custom_ofdm_mod
} // namespace dsq
