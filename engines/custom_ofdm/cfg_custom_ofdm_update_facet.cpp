/*
 * Each of the four whole-configuration operations hands its work to the setting's method of the
 * same name, then calls notify without checking whether anything changed.
 */
#include "cfg_custom_ofdm_update_facet.h"

namespace dsq {
namespace custom_ofdm_mod {

void cfg_custom_ofdm_update_facet_t::preset()
{
    setting().preset();
    notify();
}

void cfg_custom_ofdm_update_facet_t::reset_baseband_setting()
{
    setting().reset_baseband_setting();
    notify();
}

void cfg_custom_ofdm_update_facet_t::setup_64_point_ofdm()
{
    setting().setup_64_point_ofdm();
    notify();
}

void cfg_custom_ofdm_update_facet_t::setup_lte_downlink()
{
    setting().setup_lte_downlink();
    notify();
}

} // namespace custom_ofdm_mod
} // namespace dsq
