// Feeds arbitrary text to the SUN FSK section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 4: edits of a saved section (the defaults; 4FSK with RSC, interleaving and a custom SFD;
//      mode switch with a new mode, idle 0 and truncated frames; header and FCS off with a user
//      payload): (element byte, text up to a zero byte) pairs; an element byte with its high bit
//      set removes that element instead.
// A section that loads must save, and its saved form must load and save to the same text and,
// when short enough, generate the same IQ in the predicted count; a section that is refused must
// leave the configuration as it was.
#include "cfg_802_15_4_sun_fsk.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using cfg_t = dsq::cfg_802_15_4_sun_fsk_t;
// Longer waveforms are not generated, to keep each run short.
constexpr std::uint64_t k_max_generated_samples = 200000;

using namespace brimvale_fuzz;

const char* const k_label = "SUN FSK section";

void four_fsk_custom_sfd(cfg_t& c)
{
    c.set_modulation_type(dsq::k_sun_fsk_4fsk);
    c.set_fec_type(dsq::k_sun_fsk_fec_rsc);
    c.set_interleaving_state(true);
    c.set_sfd_customized(true);
    c.set_sfd_sequence(std::vector<bool>(32, true));
    c.set_data_length(60);
    c.set_waveform_name("sun & <fuzz>");
}

void mode_switch(cfg_t& c)
{
    c.set_mode_switch(true);
    c.set_mode_switch_phr(1u | 1u << 16 | 2u << 17 | 5u << 19);
    c.set_idle_interval_us(0);
    c.set_number_of_frames(2);
    c.set_continuous_mode(false);
    c.set_ramp_mode(dsq::k_ramp_one);
}

void user_payload(cfg_t& c)
{
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    c.set_data_length(20);
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("1101");
    c.set_preamble_sequence(std::vector<bool>(24, true));
}

const std::vector<section_template_t>& section_templates()
{
    static const std::vector<section_template_t> templates = make_section_templates<cfg_t>({four_fsk_custom_sfd, mode_switch, user_payload}, k_label);
    return templates;
}

void load_section(pugi::xml_node section)
{
    load_and_check<cfg_t>(section, k_label, check_waveform_name_kept(k_label),
                          check_same_iq<cfg_t>(k_label, k_max_generated_samples));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    section_templates();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    fuzz_picked_input(section_templates(), data, size, load_section);
    return 0;
}
