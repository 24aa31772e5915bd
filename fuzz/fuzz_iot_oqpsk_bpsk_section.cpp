// Feeds arbitrary text to the O-QPSK/BPSK section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 4: edits of a saved section (the defaults; BPSK with user bits in truncated mode; 780 MHz
//      with PN15 and a beacon; header and FCS off with the longest payload): (element byte, text
//      up to a zero byte) pairs; an element byte with its high bit set removes that element.
// A section that loads must save, and its saved form must load and save to the same text and,
// when short enough, generate the same IQ; a section that is refused must leave the
// configuration as it was.
#include "cfg_802_15_4_oqpsk_bpsk.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using cfg_t = dsq::cfg_802_15_4_oqpsk_bpsk_t;
// Longer waveforms are not generated, to keep each run short.
constexpr std::uint64_t k_max_generated_samples = 200000;

using namespace brimvale_fuzz;

const char* const k_label = "O-QPSK/BPSK section";

void bpsk_user_bits(cfg_t& c)
{
    c.set_phy_scheme(dsq::k_phy_bpsk);
    c.set_frequency_band(dsq::k_band_868);
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("1100101");
    c.set_continuous_mode(false);
    c.set_number_of_frames(2);
    c.set_waveform_name("bpsk & <fuzz>");
}

void pn15_beacon(cfg_t& c)
{
    c.set_frequency_band(dsq::k_band_780);
    c.pn_setup->set_pn_type(3);
    c.pn_setup->set_pn_seed(0x1F2E);
    c.set_mpdu_frame_type(dsq::k_mpdu_beacon);
    c.set_frequency_offset(-999.5);
    c.set_symbol_timing_error(12);
    c.set_marker_one_source(1);
}

void longest_payload(cfg_t& c)
{
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    c.set_data_length(127);
    c.set_idle_interval_time(0.0);
}

const std::vector<section_template_t>& section_templates()
{
    static const std::vector<section_template_t> templates = make_section_templates<cfg_t>({bpsk_user_bits, pn15_beacon, longest_payload}, k_label);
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
