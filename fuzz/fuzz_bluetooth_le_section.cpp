// Feeds arbitrary text to the LE section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 5: edits of a saved section (the defaults, then each channel type and PHY with USER
//      bits, drift and dirty sets): (element byte, text up to a zero byte) pairs; an element
//      byte with its high bit set removes that element instead.
// A section that loads must save, and its saved form must load and save to the same text and,
// for a small input and a short waveform, generate the same IQ; a section that is refused must
// leave the configuration as it was.
#include "cfg_bluetooth_le.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using cfg_t = dsq::cfg_bluetooth_le_t;
// IQ is compared only for small inputs and short waveforms: two generations per input would cut
// the runs to a few per second, and the saved texts are compared for every input anyway.
constexpr std::size_t k_max_generating_input_bytes = 4;
constexpr dsq::uint64 k_max_generated_samples = 20000;

using namespace brimvale_fuzz;

const char* const k_label = "LE section";

struct setup_t {
    dsq::int32 channel_type;
    dsq::int32 phy;
};
const setup_t k_setups[] = {{0, 0}, {1, 1}, {2, 2}, {0, 2}};

void le_setup(cfg_t& c, const setup_t& setup)
{
    c.set_channel_type(setup.channel_type);
    c.set_packet_format(setup.phy);
    c.set_user_defined_bits("1100101");
    c.set_acdc_user_defined_bits("0110");
    dsq::bluetooth_le_ll_data_pdu_t data = c.get_ll_data_pdu();
    data.payload.payload_distribution = 1;
    data.payload.payload_data = dsq::k_le_user;
    c.set_ll_data_pdu(data);
    c.set_frequency_drift_state(true);
    c.set_dirty_transmitter_state(true);
    c.set_iq_map(1);
    c.set_waveform_name("le & <fuzz>");
}

const std::vector<section_template_t>& section_templates()
{
    static const std::vector<section_template_t> templates = make_section_templates<cfg_t>({
        [](cfg_t& c) { le_setup(c, k_setups[0]); },
        [](cfg_t& c) { le_setup(c, k_setups[1]); },
        [](cfg_t& c) { le_setup(c, k_setups[2]); },
        [](cfg_t& c) { le_setup(c, k_setups[3]); },
    }, k_label);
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
