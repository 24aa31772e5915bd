/*
 * Holds one extension rule: a list of symbol indices without repeats, in the given order, and a
 * factor clamped to [0, 1].
 */
#include "lib_ofdm_cyclic_extension_entry.h"

#include <algorithm>
#include <set>

namespace dsq {
namespace common_lib {

lib_ofdm_cyclic_extension_entry_t::lib_ofdm_cyclic_extension_entry_t(fp64 factor)
{
    set_factor(factor);
}

void lib_ofdm_cyclic_extension_entry_t::set_symbol_index_arr(uint32 symbol_count, const std::vector<uint32>& indices)
{
    std::vector<uint32> kept;
    kept.reserve(indices.size());
    // The set remembers kept indices, so a later duplicate is skipped: indices {3, 1, 3, 9} with
    // symbol_count 5 give {3, 1}.
    std::set<uint32> seen;
    for (uint32 index : indices) {
        if (index < symbol_count && seen.insert(index).second)
            kept.push_back(index);
    }
    symbol_index_arr.swap(kept);
}

void lib_ofdm_cyclic_extension_entry_t::set_factor(fp64 factor)
{
    // The negated test sends not a number to the minimum, since NaN fails every comparison.
    if (!(factor >= factor_minimum))
        factor_value = factor_minimum;
    else if (factor > factor_maximum)
        factor_value = factor_maximum;
    else
        factor_value = factor;
}

bool lib_ofdm_cyclic_extension_entry_t::contains_symbol_index(uint32 index) const
{
    return std::find(symbol_index_arr.begin(), symbol_index_arr.end(), index) != symbol_index_arr.end();
}

void lib_ofdm_cyclic_extension_entry_t::_limit_symbol_index_arr(uint32 symbol_count)
{
    // remove_if moves the kept indices forward in order, and erase drops the tail it leaves.
    symbol_index_arr.erase(std::remove_if(symbol_index_arr.begin(), symbol_index_arr.end(),
                                          [symbol_count](uint32 index) { return index >= symbol_count; }),
                           symbol_index_arr.end());
}

} // namespace common_lib
} // namespace dsq
