/*
 * Keeps a rule's symbol indices both as an array and as a normalised text. Every change rewrites
 * one from the other, so the two stay in step. It also clamps the rule's length factor.
 */
#include "custom_ofdm_cyclic_length.h"

#include "cfg_custom_ofdm_common.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace custom_ofdm_mod {

custom_ofdm_cyclic_length_t::custom_ofdm_cyclic_length_t(fp64 factor)
{
    set_length_factor(factor);
}

void custom_ofdm_cyclic_length_t::set_length_factor(fp64 factor)
{
    // Example: 1.5 becomes 1 and -0.2 becomes 0.
    length_factor = std::isnan(factor) ? minimum_factor : std::clamp(factor, minimum_factor, maximum_factor);
}

void custom_ofdm_cyclic_length_t::set_symbol_index_list(int32 symbol_number, const std::string& text)
{
    cfg_custom_ofdm_common_t::get_bounded_index_list(text, symbol_index_arr, symbol_index_list_string, 0,
                                                     symbol_number - 1);
}

void custom_ofdm_cyclic_length_t::set_symbol_index_arr(int32 symbol_number, const std::vector<int32>& indices)
{
    // Example with S = 5: {3, -1, 3, 9, 0} keeps {3, 0}, in first-seen order.
    std::vector<int32> kept;
    for (int32 index : indices)
        if (index >= 0 && index < symbol_number)
            common_lib::append_if_absent(kept, index);
    symbol_index_arr = std::move(kept);
    cfg_custom_ofdm_common_t::index_list_to_string(symbol_index_arr, symbol_index_list_string);
}

void custom_ofdm_cyclic_length_t::rebound_symbol_index_list(int32 symbol_number)
{
    std::vector<std::string> tokens;
    // Each comma token is bounded on its own, and only tokens that still hold an index are joined
    // back. The joined text is then read again as a whole to rebuild both the array and the text.
    cfg_custom_ofdm_common_t::_split_string(symbol_index_list_string, tokens, ',');
    std::vector<std::string> kept;
    for (const std::string& token : tokens) {
        std::vector<int32> indices;
        std::string normalised;
        cfg_custom_ofdm_common_t::get_bounded_index_list(token, indices, normalised, 0, symbol_number - 1);
        if (!indices.empty())
            kept.push_back(normalised);
    }
    std::string joined;
    cfg_custom_ofdm_common_t::_join_string(kept, joined, ',');
    set_symbol_index_list(symbol_number, joined);
}

} // namespace custom_ofdm_mod
} // namespace dsq
