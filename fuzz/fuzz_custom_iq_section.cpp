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
#include "fuzz_section_support.h"

#include "files_io/plib_func.h"

#include <pugixml.hpp>

#include <QVector>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

namespace {

using dsq::cfg_custom_iq_t;
using dsq::common_lib::plib_func_t;

using namespace brimvale_fuzz;

const char* const k_label = "custom IQ";

void check(bool ok, const char* what)
{
    brimvale_fuzz::check(ok, k_label, what);
}

// A fresh configuration's section, and the paths (group, element) of its values.
struct template_t {
    std::string xml;
    std::vector<element_path_t> paths;

    template_t()
    {
        cfg_custom_iq_t cfg;
        xml = saved_section(cfg, k_label);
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

void load_section(pugi::xml_node section)
{
    load_and_check<cfg_custom_iq_t>(section, k_label, check_kept_texts);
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
    case 0: fuzz_document(rest, load_section); break;
    case 1:
        fuzz_edited_section(data + 1, size - 1, section_template().xml, section_template().paths, load_section);
        break;
    case 2: fuzz_text_readers(rest); break;
    default: fuzz_codes_and_arrays(data + 1, size - 1); break;
    }
    return 0;
}
