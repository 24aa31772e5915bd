// Feeds arbitrary text to the SUN OFDM section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 4: edits of a saved section (the defaults; ratio 8 with the widest windowing and a
//      Gaussian filter; option 4 at MCS 6 with the longest payload, header and FCS off; option 3
//      without interleaving, idle 0 and truncated frames with a user payload): (element byte,
//      text up to a zero byte) pairs; an element byte with its high bit set removes that element
//      instead.
// A section that loads must save, and its saved form must load and save to the same text and,
// for an input of a few bytes and a short waveform, generate the same IQ in the predicted count; a section that is refused must
// leave the configuration as it was.
#include "cfg_802_15_4_sun_ofdm.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

using cfg_t = dsq::cfg_802_15_4_sun_ofdm_t;
// IQ is compared only for small inputs and short waveforms: two generations per input would cut
// the runs to a few per second, and the saved texts are compared for every input anyway.
constexpr std::size_t k_max_generating_input_bytes = 4;
constexpr std::uint64_t k_max_generated_samples = 20000;

using namespace brimvale_fuzz;

const char* const k_label = "SUN OFDM section";

void wide_windowing(cfg_t& c)
{
    c.set_oversampling_ratio(8);
    c.set_windowing_length(256);
    c.set_filter_type(dsq::k_ofdm_filter_gaussian);
    c.set_filter_alpha(0.35);
    c.set_waveform_name("sun & <fuzz>");
}

void longest_payload(cfg_t& c)
{
    c.set_option(dsq::k_ofdm_option_4);
    c.set_mcs_level(dsq::k_ofdm_mcs6);
    c.set_fcs_type(dsq::k_ofdm_fcs_2_octets);
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    c.set_data_length(2047);
    c.set_filter_type(dsq::k_ofdm_filter_root_nyquist);
}

void truncated_user_payload(cfg_t& c)
{
    c.set_option(dsq::k_ofdm_option_3);
    c.set_interleaving(false);
    c.set_idle_interval(0);
    c.set_number_of_frames(2);
    c.set_continuous_mode(false);
    c.set_data_length(20);
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("1101");
}

const std::vector<section_template_t>& section_templates()
{
    static const std::vector<section_template_t> templates =
        make_section_templates<cfg_t>({wide_windowing, longest_payload, truncated_user_payload}, k_label);
    return templates;
}

// Set per input: whether this one is small enough to generate.
bool g_small_input = false;

void load_section(pugi::xml_node section)
{
    static const auto same_iq = check_same_iq<cfg_t>(k_label, k_max_generated_samples);
    load_and_check<cfg_t>(section, k_label, check_waveform_name_kept(k_label), [](cfg_t& loaded, cfg_t& recalled) {
        if (g_small_input)
            same_iq(loaded, recalled);
    });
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
    g_small_input = size <= k_max_generating_input_bytes;
    fuzz_picked_input(section_templates(), data, size, load_section);
    return 0;
}
