/*
 * Runs generation through the engine and, only on success, calls the change function with false.
 */
#include "cfg_custom_ofdm_output_facet.h"

namespace dsq {
namespace custom_ofdm_mod {

bool cfg_custom_ofdm_output_facet_t::generate_waveform()
{
    if (!engine->generate_baseband_signal())
        return false;
    if (change)
        change(false);
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
