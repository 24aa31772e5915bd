#pragma once
// What the protocol section targets share: the state-file reader's parse options, a property
// check that aborts so the fuzzer records the input, a section's saved text, and the driving of
// a whole document or of edits to a saved section.
#include <pugixml.hpp>

#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace brimvale_fuzz {

// The state-file reader's options: entities expanded, CDATA and whitespace-only texts kept.
constexpr unsigned k_parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_ws_pcdata_single;
constexpr const char* k_section_name = "ProtocolConfiguration";

// (parent path below the section, element name) of a value in a saved section.
using element_path_t = std::pair<std::string, std::string>;

inline void check(bool ok, const char* label, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "%s property broken: %s\n", label, what);
        std::abort();
    }
}

struct string_writer_t : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

// The configuration saved into a fresh document, as indented text.
template <class cfg_t>
std::string saved_section(cfg_t& cfg, const char* label)
{
    pugi::xml_document doc;
    check(cfg.save_state(doc.append_child(k_section_name)), label, "a configuration saves its section");
    string_writer_t out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.text;
}

// The paths of every leaf element below node, depth first.
inline void collect_leaf_paths(pugi::xml_node node, const std::string& path, std::vector<element_path_t>& paths)
{
    for (pugi::xml_node child : node.children()) {
        if (child.type() != pugi::node_element)
            continue;
        const std::string child_path = path.empty() ? child.name() : path + "/" + child.name();
        if (child.first_child().type() == pugi::node_element)
            collect_leaf_paths(child, child_path, paths);
        else
            paths.emplace_back(path, child.name());
    }
}

// A saved section, and the paths (parent, element) of its leaves that the edits pick from.
struct section_template_t {
    std::string xml;
    std::vector<element_path_t> paths;
};

// The template of cfg as it stands, however the target set it up.
template <class cfg_t>
section_template_t make_section_template(cfg_t& cfg, const char* label)
{
    section_template_t t{saved_section(cfg, label), {}};
    pugi::xml_document doc;
    doc.load_string(t.xml.c_str(), k_parse_options);
    collect_leaf_paths(doc.child(k_section_name), "", t.paths);
    return t;
}

// Loads the section into a fresh configuration and checks what a recall promises. kept checks
// the read section against the saved one; same compares the loaded and the recalled
// configuration.
template <class cfg_t>
void load_and_check(pugi::xml_node section, const char* label,
                    const std::function<void(pugi::xml_node read, pugi::xml_node saved)>& kept,
                    const std::function<void(cfg_t& loaded, cfg_t& recalled)>& same = {})
{
    // A fresh configuration always saves the same text: saved once, not before every load.
    static const std::string before = [label] {
        cfg_t fresh;
        return saved_section(fresh, label);
    }();
    cfg_t cfg;
    if (!cfg.load_state(section)) {
        check(saved_section(cfg, label) == before, label, "a refused section changes nothing");
        return;
    }
    const std::string saved = saved_section(cfg, label);
    pugi::xml_document again;
    check(bool(again.load_string(saved.c_str(), k_parse_options)), label, "a saved section parses");
    const pugi::xml_node saved_element = again.child(k_section_name);
    kept(section, saved_element);
    cfg_t recalled;
    check(recalled.load_state(saved_element), label, "a saved section loads");
    check(saved_section(recalled, label) == saved, label, "a saved section reads back to the same values");
    if (same)
        same(cfg, recalled);
}

// A kept check for the Bluetooth sections: the free waveform name comes back as it was read.
inline std::function<void(pugi::xml_node, pugi::xml_node)> check_waveform_name_kept(const char* label)
{
    return [label](pugi::xml_node read, pugi::xml_node saved) {
        const auto name = [](pugi::xml_node section) {
            const pugi::xml_node basic = section.child("WaveformSetupNode").child("BasicSetupNode");
            return std::string(basic.child("WaveformName").text().get());
        };
        check(name(saved) == name(read), label, "waveform name kept");
    };
}

// A same check for generator configurations: a loaded and a recalled configuration whose waveform
// has at most max_samples samples generate the same IQ, and a generation gives the count the
// configuration predicts.
template <class cfg_t>
std::function<void(cfg_t&, cfg_t&)> check_same_iq(const char* label, std::uint64_t max_samples)
{
    return [label, max_samples](cfg_t& loaded, cfg_t& recalled) {
        if (loaded.get_total_sample_points() > max_samples)
            return;
        std::vector<std::complex<double>> a;
        std::vector<std::complex<double>> b;
        const bool ok_a = loaded.generate_iq_data(a);
        const bool ok_b = recalled.generate_iq_data(b);
        check(ok_a == ok_b && a == b, label, "a recalled section generates the same IQ");
        check(!ok_a || a.size() == loaded.get_total_sample_points(), label, "the predicted count is produced");
    };
}

// Parses text and hands its first section element, at the root or anywhere below, to load.
inline void fuzz_document(const std::string& text, const std::function<void(pugi::xml_node)>& load)
{
    pugi::xml_document doc;
    if (!doc.load_buffer(text.data(), text.size(), k_parse_options, pugi::encoding_auto))
        return;
    pugi::xml_node section = doc.child(k_section_name);
    if (!section)
        section = doc.find_node([](pugi::xml_node n) { return std::strcmp(n.name(), k_section_name) == 0; });
    if (section)
        load(section);
}

// Applies (element byte, text up to a zero byte) edits to a copy of the saved section xml and
// hands it to load; an element byte with its high bit set removes that element instead.
inline void fuzz_edited_section(const std::uint8_t* data, std::size_t size, const std::string& xml,
                                const std::vector<element_path_t>& paths,
                                const std::function<void(pugi::xml_node)>& load)
{
    pugi::xml_document doc;
    doc.load_string(xml.c_str(), k_parse_options);
    pugi::xml_node section = doc.child(k_section_name);
    for (std::size_t at = 0; at < size;) {
        const std::uint8_t pick = data[at++];
        const element_path_t& path = paths[pick % paths.size()];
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
    load(section);
}

// The rest of an input after its picking byte: edits of edited's section, or without a template
// a whole document.
inline void fuzz_section_input(const section_template_t* edited, const std::uint8_t* data, std::size_t size,
                               const std::function<void(pugi::xml_node)>& load)
{
    if (edited)
        fuzz_edited_section(data, size, edited->xml, edited->paths, load);
    else
        fuzz_document(std::string(reinterpret_cast<const char*>(data), size), load);
}

// The templates of a target: a fresh configuration's section, then one per setup.
template <class cfg_t>
std::vector<section_template_t> make_section_templates(const std::vector<std::function<void(cfg_t&)>>& setups,
                                                       const char* label)
{
    std::vector<section_template_t> all;
    for (std::size_t i = 0; i <= setups.size(); ++i) {
        cfg_t cfg;
        if (i > 0)
            setups[i - 1](cfg);
        all.push_back(make_section_template(cfg, label));
    }
    return all;
}

// One input: its first byte picks a whole document (0) or the edits of template byte - 1.
inline void fuzz_picked_input(const std::vector<section_template_t>& templates, const std::uint8_t* data,
                              std::size_t size, const std::function<void(pugi::xml_node)>& load)
{
    if (size == 0)
        return;
    const std::size_t pick = data[0] % (templates.size() + 1);
    fuzz_section_input(pick == 0 ? nullptr : &templates[pick - 1], data + 1, size - 1, load);
}

} // namespace brimvale_fuzz
