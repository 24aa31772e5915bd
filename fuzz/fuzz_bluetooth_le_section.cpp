// Feeds arbitrary text to the LE section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1 to 5: edits of a saved section (the defaults, then each channel type and PHY with USER
//      bits, drift and dirty sets): (element byte, text up to a zero byte) pairs; an element
//      byte with its high bit set removes that element instead.
// A section that loads must save, and its saved form must load and save to the same text and,
// when short enough, generate the same IQ; a section that is refused must leave the
// configuration as it was.
#include "cfg_bluetooth_le.h"
#include "fuzz_quiet.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

using cfg_t = dsq::cfg_bluetooth_le_t;
// Longer waveforms are not generated, to keep each run short.
constexpr dsq::uint64 k_max_generated_samples = 200000;

// The state-file reader's options: entities expanded, CDATA and whitespace-only texts kept.
constexpr unsigned k_parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_ws_pcdata_single;
const char* const k_section_name = "ProtocolConfiguration";

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "LE section property broken: %s\n", what);
        std::abort();
    }
}

struct string_writer_t : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string saved_section(cfg_t& cfg)
{
    pugi::xml_document doc;
    check(cfg.save_state(doc.append_child(k_section_name)), "a configuration saves its section");
    string_writer_t out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.text;
}

struct setup_t {
    dsq::int32 channel_type;
    dsq::int32 phy;
};
const setup_t k_setups[] = {{0, 0}, {1, 1}, {2, 2}, {0, 2}};
constexpr std::size_t k_templates = 1 + sizeof k_setups / sizeof k_setups[0];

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

// A saved section, and the paths (parent, element) of its leaves.
struct template_t {
    std::string xml;
    std::vector<std::pair<std::string, std::string>> paths;

    explicit template_t(std::size_t which)
    {
        cfg_t cfg;
        if (which > 0)
            le_setup(cfg, k_setups[which - 1]);
        xml = saved_section(cfg);
        pugi::xml_document doc;
        doc.load_string(xml.c_str(), k_parse_options);
        collect(doc.child(k_section_name), "");
    }

    void collect(pugi::xml_node node, const std::string& path)
    {
        for (pugi::xml_node child : node.children()) {
            if (child.type() != pugi::node_element)
                continue;
            const std::string child_path = path.empty() ? child.name() : path + "/" + child.name();
            if (child.first_child().type() == pugi::node_element)
                collect(child, child_path);
            else
                paths.emplace_back(path, child.name());
        }
    }
};

const template_t& section_template(std::size_t which)
{
    static const std::vector<template_t> templates = [] {
        std::vector<template_t> all;
        for (std::size_t i = 0; i < k_templates; ++i)
            all.emplace_back(i);
        return all;
    }();
    return templates[which];
}

void check_same_iq(cfg_t& loaded, cfg_t& recalled)
{
    if (loaded.get_total_sample_points() > k_max_generated_samples)
        return;
    dsq::lib_iq_data_arr_t a;
    dsq::lib_iq_data_arr_t b;
    const bool ok_a = loaded.generate_iq_data(a);
    const bool ok_b = recalled.generate_iq_data(b);
    check(ok_a == ok_b && a == b, "a recalled section generates the same IQ");
}

// Loads the section into a fresh configuration and checks what a recall promises.
void load_and_check(pugi::xml_node section)
{
    cfg_t cfg;
    const std::string before = saved_section(cfg);
    if (!cfg.load_state(section)) {
        check(saved_section(cfg) == before, "a refused section changes nothing");
        return;
    }
    const std::string saved = saved_section(cfg);
    pugi::xml_document again;
    check(bool(again.load_string(saved.c_str(), k_parse_options)), "a saved section parses");
    const pugi::xml_node saved_element = again.child(k_section_name);
    check(saved_element.child("WaveformSetupNode").child("BasicSetupNode").child("WaveformName").text().get() ==
              std::string(section.child("WaveformSetupNode").child("BasicSetupNode").child("WaveformName").text().get()),
          "waveform name kept");
    cfg_t recalled;
    check(recalled.load_state(saved_element), "a saved section loads");
    check(saved_section(recalled) == saved, "a saved section reads back to the same values");
    check_same_iq(cfg, recalled);
}

void fuzz_document(const std::string& text)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), k_parse_options, pugi::encoding_auto))
        return;
    pugi::xml_node section = doc.child(k_section_name);
    if (!section)
        section = doc.find_node([](pugi::xml_node n) { return std::strcmp(n.name(), k_section_name) == 0; });
    if (section)
        load_and_check(section);
}

void fuzz_edited_section(const std::uint8_t* data, std::size_t size, std::size_t which)
{
    const template_t& t = section_template(which);
    pugi::xml_document doc;
    doc.load_string(t.xml.c_str(), k_parse_options);
    pugi::xml_node section = doc.child(k_section_name);
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t pick = data[at++];
        const auto& path = t.paths[pick % t.paths.size()];
        const std::uint8_t* end = static_cast<const std::uint8_t*>(std::memchr(data + at, 0, size - at));
        const std::size_t length = end ? std::size_t(end - (data + at)) : size - at;
        const std::string text(reinterpret_cast<const char*>(data + at), length);
        at += length + 1;
        pugi::xml_node parent = path.first.empty() ? section : section.first_element_by_path(path.first.c_str());
        if (pick & 0x80)
            parent.remove_child(path.second.c_str());
        else if (pugi::xml_node element = parent.child(path.second.c_str()))
            element.text().set(text.c_str());
    }
    load_and_check(section);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    section_template(0);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::size_t pick = data[0] % (k_templates + 1);
    if (pick == 0)
        fuzz_document(std::string(reinterpret_cast<const char*>(data + 1), size - 1));
    else
        fuzz_edited_section(data + 1, size - 1, pick - 1);
    return 0;
}
