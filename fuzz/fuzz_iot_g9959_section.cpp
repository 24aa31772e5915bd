// Feeds arbitrary text to the G.9959 section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 4: edits of a saved section (the defaults; the sequence number with swapped markers;
//      R3 with the longest payload, header off and truncated frames; R2 without checksum, idle 0
//      and a user payload): (element byte, text up to a zero byte) pairs; an element byte with its
//      high bit set removes that element instead.
// A section that loads must save, and its saved form must load and save to the same text and,
// when short enough, generate the same IQ in the predicted count; a section that is refused must
// leave the configuration as it was.
#include "cfg_ITU_T_G_9959.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using cfg_t = dsq::cfg_ITU_T_G_9959_t;
// Longer waveforms are not generated, to keep each run short.
constexpr std::uint64_t k_max_generated_samples = 200000;

using namespace brimvale_fuzz;

const char* const k_label = "G.9959 section";

void sequence_number(cfg_t& c)
{
    c.set_sequence_number_state(true);
    dsq::ITU_T_G_9959_mac_header_t h = c.get_mac_header();
    h.sequence_number = "5A";
    c.set_mac_header(h);
    c.set_marker_one_source(dsq::k_marker_frame_start);
    c.set_marker_two_source(dsq::k_marker_waveform_start);
    c.set_waveform_name("z & <fuzz>");
}

void longest_payload(cfg_t& c)
{
    c.set_rate_type(dsq::k_g9959_r3);
    c.set_mac_header_state(false);
    c.set_data_length(168);
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_ramp_mode(dsq::k_ramp_center);
}

void user_payload(cfg_t& c)
{
    c.set_rate_type(dsq::k_g9959_r2);
    c.set_fcs_state(false);
    c.set_idle_interval_us(0);
    c.set_modulation_type(dsq::k_g9959_gfsk);
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("1101");
}

const std::vector<section_template_t>& section_templates()
{
    static const std::vector<section_template_t> templates =
        make_section_templates<cfg_t>({sequence_number, longest_payload, user_payload}, k_label);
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
