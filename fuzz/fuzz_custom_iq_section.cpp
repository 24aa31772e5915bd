// Feeds arbitrary text to the custom IQ section reader and to the custom IQ text readers. The
// first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1: edits of a valid saved section: (element byte, text up to a zero byte) pairs, an element
//      byte with its high bit set removes that element instead;
//   2: a text for every reader of plib_func_t;
//   3: codes and number arrays for the lookups and the bracket search of plib_func_t.
// A section that loads must save, and its saved form must load and save to the same text; a
// section that is refused must leave the configuration as it was.
#include "cfg_custom_iq.h"
#include "fuzz_quiet.h"

#include "files_io/plib_func.h"

#include <pugixml.hpp>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::common_lib::plib_func_t;

// The state-file reader's options: entities expanded, CDATA and whitespace-only texts kept.
constexpr unsigned k_parse_options =
    pugi::parse_cdata | pugi::parse_escapes | pugi::parse_wnorm_attribute | pugi::parse_ws_pcdata_single;
const char* const k_section_name = "ProtocolConfiguration";

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "custom IQ property broken: %s\n", what);
        std::abort();
    }
}

struct string_writer_t : pugi::xml_writer {
    std::string text;
    void write(const void* data, std::size_t size) override { text.append(static_cast<const char*>(data), size); }
};

std::string saved_section(cfg_custom_iq_t& cfg)
{
    pugi::xml_document doc;
    check(cfg.save_state(doc.append_child(k_section_name)), "a configuration saves its section");
    string_writer_t out;
    doc.save(out, "\t", pugi::format_indent, pugi::encoding_utf8);
    return out.text;
}

// A fresh configuration's section, and the paths (group, element) of its values.
struct template_t {
    std::string xml;
    std::vector<std::pair<std::string, std::string>> paths;

    template_t()
    {
        cfg_custom_iq_t cfg;
        xml = saved_section(cfg);
        pugi::xml_document doc;
        doc.load_string(xml.c_str(), k_parse_options);
        for (pugi::xml_node group : doc.child(k_section_name).children())
            for (pugi::xml_node element : group.children())
                paths.emplace_back(group.name(), element.name());
    }
};

const template_t& section_template()
{
    static const template_t t;
    return t;
}

std::string text_of(pugi::xml_node section, const char* group, const char* name)
{
    return section.child(group).child(name).text().get();
}

// Free texts come back as they were read (the constellation name without commas); the points as
// the reader gave them.
void check_kept_texts(pugi::xml_node read, pugi::xml_node saved)
{
    check(text_of(saved, "Basic", "WaveformName") == text_of(read, "Basic", "WaveformName"), "waveform name kept");
    check(text_of(saved, "DataSource", "customBits") == text_of(read, "DataSource", "customBits"), "custom bits kept");
    std::string name = text_of(read, "Modulation", "customConstellationName");
    name.erase(std::remove(name.begin(), name.end(), ','), name.end());
    check(text_of(saved, "Modulation", "customConstellationName") == name, "constellation name kept");
    dsq::lib_constellation_map_t points;
    dsq::lib_constellation_map_t saved_points;
    check(plib_func_t::string_to_constellation_map(text_of(read, "Modulation", "customConstellationData"), points) &&
              plib_func_t::string_to_constellation_map(text_of(saved, "Modulation", "customConstellationData"),
                                                       saved_points) &&
              points == saved_points,
          "constellation points kept");
}

// Loads the section into a fresh configuration and checks what a recall promises.
void load_and_check(pugi::xml_node section)
{
    cfg_custom_iq_t cfg;
    const std::string before = saved_section(cfg);
    if (!cfg.load_state(section)) {
        check(saved_section(cfg) == before, "a refused section changes nothing");
        return;
    }
    const std::string saved = saved_section(cfg);
    pugi::xml_document again;
    check(bool(again.load_string(saved.c_str(), k_parse_options)), "a saved section parses");
    const pugi::xml_node saved_element = again.child(k_section_name);
    check_kept_texts(section, saved_element);
    cfg_custom_iq_t recalled;
    check(recalled.load_state(saved_element), "a saved section loads");
    check(saved_section(recalled) == saved, "a saved section reads back to the same values");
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

void fuzz_edited_section(const std::uint8_t* data, std::size_t size)
{
    const template_t& t = section_template();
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
        pugi::xml_node group = section.child(path.first.c_str());
        if (pick & 0x80)
            group.remove_child(path.second.c_str());
        else if (pugi::xml_node element = group.child(path.second.c_str()))
            element.text().set(text.c_str());
    }
    load_and_check(section);
}

void fuzz_text_readers(const std::string& text)
{
    const std::vector<dsq::lfm_sweep_segment_t> sentinel_segments = {{1.0, 2.0, 3.0}};
    std::vector<dsq::lfm_sweep_segment_t> segments = sentinel_segments;
    if (plib_func_t::string_to_lfm_sweep_data(text, segments)) {
        std::vector<dsq::lfm_sweep_segment_t> back;
        check(plib_func_t::string_to_lfm_sweep_data(plib_func_t::lfm_sweep_data_to_string(segments), back) &&
                  back == segments,
              "segment text reads back");
    } else {
        check(segments == sentinel_segments, "a refused segment text keeps the list");
    }

    const dsq::lib_constellation_map_t sentinel_map = {{9, {9.0, 9.0}}};
    dsq::lib_constellation_map_t map = sentinel_map;
    if (plib_func_t::string_to_constellation_map(text, map)) {
        dsq::lib_constellation_map_t back;
        check(plib_func_t::string_to_constellation_map(plib_func_t::constellation_map_to_string(map), back) &&
                  back == map,
              "constellation text reads back");
    } else {
        check(map == sentinel_map, "a refused constellation text keeps the map");
    }

    std::complex<double> point{9.0, 9.0};
    if (plib_func_t::string_to_complex(text, point)) {
        std::complex<double> back;
        check(plib_func_t::string_to_complex(plib_func_t::complex_to_string(point), back) && back == point,
              "point text reads back");
    } else {
        check(point == std::complex<double>(9.0, 9.0), "a refused point text keeps the point");
    }

    const std::vector<std::uint8_t> bits = plib_func_t::string_to_bit_arr(text);
    check(bits.size() == text.size(), "one bit per character");
    for (std::size_t i = 0; i < bits.size(); ++i)
        check(bits[i] == (text[i] == '0' ? 0 : 1), "bit value");

    const std::pair<int (*)(const std::string&), std::string (*)(int)> lookups[] = {
        {plib_func_t::get_prbs_type_by_name, plib_func_t::get_prbs_type_name},
        {plib_func_t::get_modulation_type_by_name, plib_func_t::get_modulation_type_name},
        {plib_func_t::get_filter_type_by_name, plib_func_t::get_filter_type_name}};
    for (const auto& lookup : lookups) {
        const int code = lookup.first(text);
        if (code != 0)
            check(lookup.second(code) == text, "a found code names its text");
    }
}

void fuzz_codes_and_arrays(const std::uint8_t* data, std::size_t size)
{
    std::int32_t code = 0;
    std::memcpy(&code, data, std::min(sizeof code, size));
    for (std::string (*name)(int) : {plib_func_t::get_prbs_type_name, plib_func_t::get_modulation_type_name,
                                     plib_func_t::get_filter_type_name, plib_func_t::get_modulation_mode_name,
                                     plib_func_t::get_lfm_sweep_type_name})
        name(code);
    const auto unsigned_code = static_cast<dsq::uint32>(code);
    check(plib_func_t::transfer_prbs_type(unsigned_code) <= 6, "source code range");
    check(plib_func_t::transfer_modulator_type(code) <= 2, "modulator code range");
    check(plib_func_t::transfer_constellation_type(unsigned_code) <= 31, "constellation code range");
    const int mode = plib_func_t::get_modulation_mode_by_type(unsigned_code);
    check(mode >= 0 && mode <= 3, "family code range");
    if (size < sizeof code + 1 + sizeof(double))
        return;

    // A searched value, then the array: sorted one way or the other (NaN left out) for even flags,
    // as given for odd ones.
    const std::uint8_t flags = data[sizeof code];
    double value = 0.0;
    std::memcpy(&value, data + sizeof code + 1, sizeof value);
    QVector<double> values;
    for (std::size_t at = sizeof code + 1 + sizeof value; at + sizeof(double) <= size; at += sizeof(double)) {
        double element = 0.0;
        std::memcpy(&element, data + at, sizeof element);
        if (!(flags & 1) && std::isnan(element))
            continue;
        values.push_back(element);
    }
    const bool ascending = !(flags & 2);
    if (!(flags & 1))
        std::sort(values.begin(), values.end(),
                  [ascending](double a, double b) { return ascending ? a < b : b < a; });

    const std::pair<double, double> range = plib_func_t::get_min_max(values);
    for (double element : values)
        check(std::isnan(element) || (range.first <= element && element <= range.second), "min and max");

    int low = -1;
    int high = -1;
    const bool inside = plib_func_t::find_bracket_indices(values, value, low, high);
    const int count = values.size();
    check(count == 0 ? low == 0 && high == 0 : low >= 0 && high < count && low <= high, "bracket indices in range");
    if (flags & 1 || count == 0)
        return;
    const bool up = values.back() >= values.front();
    if (inside) {
        check(high - low <= 1, "bracket of neighbours");
        check(up ? values[low] <= value && value <= values[high] : values[high] <= value && value <= values[low],
              "bracket encloses the value");
    } else {
        check(std::isnan(value) || value < range.first || value > range.second, "outside only when outside");
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    brimvale_fuzz::silence_reader_output();
    section_template();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size == 0)
        return 0;
    const std::string rest(reinterpret_cast<const char*>(data + 1), size - 1);
    switch (data[0] % 4) {
    case 0: fuzz_document(rest); break;
    case 1: fuzz_edited_section(data + 1, size - 1); break;
    case 2: fuzz_text_readers(rest); break;
    default: fuzz_codes_and_arrays(data + 1, size - 1); break;
    }
    return 0;
}
