// Feeds arbitrary text to the custom OFDM section reader. The first byte picks what the rest is:
//   0: an XML document whose first "ProtocolConfiguration" element is loaded;
//   1, 2: edits of the saved default (1) or LTE downlink (2) section: (element byte, text up to a
//      zero byte) pairs, an element byte with its high bit set removes that element instead;
//   3: a symbol count byte, an FFT length byte, then a symbol and a subcarrier group-list text
//      (split at the first zero byte): the element bound the reader checks its caps with must
//      never be below the elements the list builds from the same texts.
// A section that loads must save, and its saved form must load and save to the same text; a
// section that is refused must leave the configuration as it was.
#include "cfg_custom_ofdm.h"
#include "custom_ofdm_resource_group_list.h"
#include "fuzz_quiet.h"
#include "fuzz_section_support.h"

#include <pugixml.hpp>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>
#include <string>
#include <vector>

namespace {

using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_group_list_t;

using namespace brimvale_fuzz;

const char* const k_label = "custom OFDM";

void check(bool ok, const char* what)
{
    brimvale_fuzz::check(ok, k_label, what);
}

const section_template_t& section_template(bool lte)
{
    static const section_template_t default_section = [] {
        cfg_custom_ofdm_t cfg;
        return make_section_template(cfg, k_label);
    }();
    static const section_template_t lte_section = [] {
        cfg_custom_ofdm_t cfg;
        cfg.update.setup_lte_downlink();
        return make_section_template(cfg, k_label);
    }();
    return lte ? lte_section : default_section;
}

std::string text_at(pugi::xml_node section, const char* path)
{
    return section.first_element_by_path(path).text().get();
}

// Free texts come back as they were read.
void check_kept_texts(pugi::xml_node read, pugi::xml_node saved)
{
    check(text_at(saved, "BasebandSetting/WaveformName") == text_at(read, "BasebandSetting/WaveformName"),
          "waveform name kept");
    check(text_at(saved, "BasebandSetting/WaveformComment") == text_at(read, "BasebandSetting/WaveformComment"),
          "waveform comment kept");
    std::size_t blocks = 0;
    for (pugi::xml_node block : read.child("ResourceBlockList").children())
        blocks += block.type() == pugi::node_element;
    const auto saved_range = saved.child("ResourceBlockList").children("ResourceBlock");
    const std::size_t saved_blocks = std::size_t(std::distance(saved_range.begin(), saved_range.end()));
    check(blocks == saved_blocks, "one block per entry");
}

void load_section(pugi::xml_node section)
{
    load_and_check<cfg_custom_ofdm_t>(section, k_label, check_kept_texts);
}

void fuzz_element_bound(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return;
    const int symbols = 1 + data[0] % 64;
    const int fft_length = 4 << (data[1] % 5);
    const std::string rest(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t split = rest.find('\0');
    const std::string symbol_text = rest.substr(0, split);
    const std::string subcarrier_text = split == std::string::npos ? std::string() : rest.substr(split + 1);
    const std::uint64_t bound =
        custom_ofdm_resource_group_list_t::get_text_element_bound(symbols, symbol_text, fft_length, subcarrier_text);
    custom_ofdm_resource_group_list_t list;
    list.set_symbol_index_list_string(symbols, symbol_text);
    list.set_subcarrier_index_list_string(fft_length, subcarrier_text);
    check(bound >= list.get_resource_element_list().size(), "element bound covers the built elements");
    check(bound <= std::uint64_t(symbols) * std::uint64_t(fft_length), "element bound within the grid");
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
    const unsigned pick = data[0] % 4;
    if (pick == 3)
        fuzz_element_bound(data + 1, size - 1);
    else
        fuzz_section_input(pick == 0 ? nullptr : &section_template(pick == 2), data + 1, size - 1, load_section);
    return 0;
}
