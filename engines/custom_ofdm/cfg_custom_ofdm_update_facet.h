#pragma once
// The presets of the custom OFDM configuration; each notifies after it.
#include "cfg_custom_ofdm_facet.h"

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_update_facet_t : public cfg_custom_ofdm_facet_t {
public:
    using cfg_custom_ofdm_facet_t::cfg_custom_ofdm_facet_t;

    // Baseband defaults, then the 64-point layout.
    void preset();
    void reset_baseband_setting();
    void setup_64_point_ofdm();
    void setup_lte_downlink();
};

} // namespace custom_ofdm_mod
} // namespace dsq
