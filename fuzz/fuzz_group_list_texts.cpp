// Drives the group-list texts of a resource block with arbitrary text and checks what the frame
// and the state-file sections rely on: every element lies within the frame, no cell appears
// twice, a refused text changes nothing, and the two stored texts applied to a new list (as a
// recall does) give the same elements in the same order.
// Input: two bytes choosing the frame (symbols, FFT length) and the mapping order, then the
// symbol text and the subcarrier text separated by the first newline.
#include "custom_ofdm_resource_group_list.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <set>
#include <string>
#include <utility>

namespace {

using dsq::int32;
using list_t = dsq::custom_ofdm_mod::custom_ofdm_resource_group_list_t;

void check(bool ok, const char* what)
{
    if (!ok) {
        std::fprintf(stderr, "group-list property broken: %s\n", what);
        std::abort();
    }
}

void check_elements(const list_t& list, int32 symbols, int32 fft_length)
{
    std::set<std::pair<int32, int32>> seen;
    for (const auto& e : list.get_resource_element_list()) {
        check(e.symbol_index >= 0 && e.symbol_index < symbols, "symbol within the frame");
        check(e.subcarrier_index >= fft_length / -2 && e.subcarrier_index <= fft_length / 2 - 1,
              "subcarrier within the FFT length");
        check(seen.emplace(e.symbol_index, e.subcarrier_index).second, "each cell once");
    }
}

// A text setter either refuses and changes nothing, or stores a text.
void apply(list_t& list, bool symbol_text, int32 bound, const std::string& text)
{
    const list_t before = list;
    const bool taken = symbol_text ? list.set_symbol_index_list_string(bound, text)
                                   : list.set_subcarrier_index_list_string(bound, text);
    if (!taken) {
        check(list.get_resource_element_list() == before.get_resource_element_list(), "refusal keeps the elements");
        check(list.get_symbol_index_list_string() == before.get_symbol_index_list_string() &&
                  list.get_subcarrier_index_list_string() == before.get_subcarrier_index_list_string(),
              "refusal keeps the texts");
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size < 2)
        return 0;
    // Small frames keep the fuzzer's pace: 1 to 64 symbols, FFT length 4 to 512.
    const int32 symbols = 1 + (data[0] & 63);
    const int32 fft_length = 4 << (data[1] % 8);
    const int32 order = (data[0] >> 6) & 1;
    const std::string text(reinterpret_cast<const char*>(data + 2), size - 2);
    const std::size_t cut = text.find('\n');
    const std::string symbol_text = text.substr(0, cut);
    const std::string subcarrier_text = cut == std::string::npos ? std::string() : text.substr(cut + 1);

    list_t list;
    list.set_mapping_order(order);
    apply(list, false, fft_length, subcarrier_text);
    apply(list, true, symbols, symbol_text);
    check_elements(list, symbols, fft_length);

    list_t recalled;
    recalled.set_mapping_order(order);
    apply(recalled, true, symbols, list.get_symbol_index_list_string());
    apply(recalled, false, fft_length, list.get_subcarrier_index_list_string());
    check(recalled.get_resource_element_list() == list.get_resource_element_list(), "texts rebuild the elements");
    return 0;
}
