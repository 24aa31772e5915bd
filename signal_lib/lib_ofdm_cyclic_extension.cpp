/*
 * Turns cyclic prefix or suffix settings into sample counts. Each symbol takes the factor of the
 * first entry listing it, else the clamped default, and its extension is that factor times its
 * sample count, rounded. Entry lists pass through limited_entries and collect_repeated_indices;
 * set_extension_entry_arr replaces the entries only when no index is claimed twice. The static
 * functions add prefix, body and suffix per symbol and sum them over a frame.
 */
#include "lib_ofdm_cyclic_extension.h"

#include "lib_common_container.h"

#include <cmath>
#include <set>

namespace dsq {
namespace common_lib {

namespace {

using entry_arr_t = std::vector<lib_ofdm_cyclic_extension_entry_t>;

// The negated test sends not a number to the minimum, since NaN fails every comparison: with [0,
// 1], 1.5 gives 1.0, -0.2 gives 0.0 and NaN gives 0.0.
fp64 clamp_factor(fp64 factor, fp64 minimum, fp64 maximum)
{
    if (!(factor >= minimum))
        return minimum;
    return factor > maximum ? maximum : factor;
}

// Collects the indices of each entry that an earlier entry lists too.
bool collect_repeated_indices(const entry_arr_t& entries, std::vector<uint32>& repeated)
{
    repeated.clear();
    std::set<uint32> earlier;
    // An entry's own indices join the set only after it is scanned, so an index listed twice in
    // one entry is not reported; entries {1, 2}, {2, 3}, {3} give repeated = [2, 3].
    for (const auto& entry : entries) {
        for (uint32 index : entry.get_symbol_index_arr()) {
            if (earlier.count(index) != 0)
                repeated.push_back(index);
        }
        earlier.insert(entry.get_symbol_index_arr().begin(), entry.get_symbol_index_arr().end());
    }
    return !repeated.empty();
}

// Limits each entry to symbol_count and drops the entries left empty.
entry_arr_t limited_entries(const entry_arr_t& entries, uint32 symbol_count)
{
    entry_arr_t kept;
    kept.reserve(entries.size());
    for (const auto& entry : entries) {
        // The input entries stay untouched and each trimmed copy keeps its place, so entry order
        // is preserved.
        lib_ofdm_cyclic_extension_entry_t copy(entry);
        copy._limit_symbol_index_arr(symbol_count);
        if (!copy.is_symbol_index_arr_empty())
            kept.push_back(std::move(copy));
    }
    return kept;
}

} // namespace

// default_factor_minimum and default_factor_maximum are declared before default_factor, so their
// initialisers have run when this one reads them.
lib_ofdm_cyclic_extension_t::lib_ofdm_cyclic_extension_t(fp64 factor)
    : default_factor(clamp_factor(factor, default_factor_minimum, default_factor_maximum))
{
}

void lib_ofdm_cyclic_extension_t::set_default_factor(fp64 factor)
{
    update_default_factor(factor);
    entry_arr.clear();
}

void lib_ofdm_cyclic_extension_t::update_default_factor(fp64 factor)
{
    default_factor = clamp_factor(factor, default_factor_minimum, default_factor_maximum);
}

bool lib_ofdm_cyclic_extension_t::set_extension_entry_arr(uint32 symbol_count, const entry_arr_t& entries)
{
    entry_arr_t kept = limited_entries(entries, symbol_count);
    std::vector<uint32> repeated;
    // The check runs on the trimmed copies, so an index at or above symbol_count that two entries
    // share causes no refusal.
    if (collect_repeated_indices(kept, repeated))
        return false;
    entry_arr.swap(kept);
    return true;
}

bool lib_ofdm_cyclic_extension_t::check_cyclic_extension(uint32 symbol_count) const
{
    for (const auto& entry : entry_arr) {
        // Empty lists are skipped, so the maximum is only taken of a list that has elements.
        if (!entry.is_symbol_index_arr_empty() &&
            lib_common_container_t::get_max_value(entry.get_symbol_index_arr()) >= symbol_count)
            return false;
    }
    std::vector<uint32> repeated;
    return !_get_repeated_symbol_index_arr(repeated);
}

bool lib_ofdm_cyclic_extension_t::_get_repeated_symbol_index_arr(std::vector<uint32>& repeated) const
{
    return collect_repeated_indices(entry_arr, repeated);
}

void lib_ofdm_cyclic_extension_t::_limit_extension_entry_arr(uint32 symbol_count)
{
    entry_arr = limited_entries(entry_arr, symbol_count);
}

fp64 lib_ofdm_cyclic_extension_t::get_symbol_factor(uint32 symbol_index) const
{
    // Entries are searched in order, each list linearly, so an index listed by two entries takes
    // the earlier one's factor.
    for (const auto& entry : entry_arr) {
        if (entry.contains_symbol_index(symbol_index))
            return entry.get_factor();
    }
    return default_factor;
}

// Factor 0.25 with 10 samples gives 2.5, rounded to 3.
uint64 lib_ofdm_cyclic_extension_t::get_symbol_extension_length(uint32 symbol_index, uint64 sample_count) const
{
    // std::round rounds halves away from zero; factors lie in [0, 1], so the result does too.
    return uint64(std::round(get_symbol_factor(symbol_index) * fp64(sample_count)));
}

void lib_ofdm_cyclic_extension_t::get_extension_length_map(uint32 symbol_count, uint64 sample_count,
                                                           std::map<uint32, uint64>& lengths) const
{
    lengths.clear();
    for (uint32 i = 0; i < symbol_count; ++i)
        lengths.emplace_hint(lengths.end(), i, get_symbol_extension_length(i, sample_count));
}

uint64 lib_ofdm_cyclic_extension_t::get_symbol_length(uint32 symbol_index, uint64 sample_count,
                                                      const lib_ofdm_cyclic_extension_t& prefix,
                                                      const lib_ofdm_cyclic_extension_t& suffix)
{
    // Prefix factor 0.25, suffix factor 0.125 and 64 samples give 16 + 64 + 8 = 88.
    return prefix.get_symbol_extension_length(symbol_index, sample_count) + sample_count +
           suffix.get_symbol_extension_length(symbol_index, sample_count);
}

uint64 lib_ofdm_cyclic_extension_t::get_total_length(uint32 symbol_count, uint64 sample_count,
                                                     const lib_ofdm_cyclic_extension_t& prefix,
                                                     const lib_ofdm_cyclic_extension_t& suffix)
{
    uint64 total = 0;
    for (uint32 i = 0; i < symbol_count; ++i)
        total += get_symbol_length(i, sample_count, prefix, suffix);
    return total;
}

} // namespace common_lib
} // namespace dsq
