// Feeds arbitrary text to the BR/EDR section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1, 2: edits of a saved section (1 the defaults, 2 an EDR setup with hopping, dirty sets and
//      a multiple-packet user-bit plan): (element byte, text up to a zero byte) pairs; an
//      element byte with its high bit set removes that element instead.
// A section that loads must save, and its saved form must load and save to the same text; a
// section that is refused must leave the configuration as it was.
#include "cfg_bluetooth_br_edr.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using dsq::cfg_bluetooth_br_edr_t;

using namespace brimvale_fuzz;

const char* const k_label = "BR/EDR section";

void edr_setup(cfg_bluetooth_br_edr_t& c)
{
    c.set_bluetooth_mode(1);
    c.set_edr_acl_packet_type(11);
    c.set_user_defined_bits("1100101");
    dsq::br_edr_payload_setting_t plan = c.get_payload_setting();
    plan.payload_distribution = dsq::br_edr_payload_setting_t::k_multiple_packet;
    c.set_payload_setting(plan);
    plan = c.get_payload_setting();
    plan.payload_data_type = 2;
    plan.payload_continuous = false;
    plan.payload_length = 3000;
    c.set_payload_setting(plan);
    c.set_user_payload_length(40);
    c.set_frequency_hopping_state(true);
    c.set_hop_selection(1);
    c.set_user_hop_sequence({1, 77, 30});
    c.set_dirty_transmitter_state(true);
    c.set_iq_map(1);
    c.set_waveform_name("edr & <fuzz>");
}

const section_template_t& section_template(bool edr)
{
    static const section_template_t defaults = [] {
        cfg_bluetooth_br_edr_t cfg;
        return make_section_template(cfg, k_label);
    }();
    static const section_template_t edr_section = [] {
        cfg_bluetooth_br_edr_t cfg;
        edr_setup(cfg);
        return make_section_template(cfg, k_label);
    }();
    return edr ? edr_section : defaults;
}

void load_section(pugi::xml_node section)
{
    load_and_check<cfg_bluetooth_br_edr_t>(section, k_label, check_waveform_name_kept(k_label));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    section_template(false);
    section_template(true);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const unsigned pick = data[0] % 3;
    fuzz_section_input(pick == 0 ? nullptr : &section_template(pick == 2), data + 1, size - 1, load_section);
    return 0;
}
