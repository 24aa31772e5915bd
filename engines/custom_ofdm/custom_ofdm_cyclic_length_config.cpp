/*
 * Resolves each symbol's prefix or suffix factor from the entries, falling back to the default
 * factor, and turns it into a sample count. A list of entries is accepted only after each copy is
 * re-bounded to the frame's symbol count and no two remaining entries share a symbol. A later
 * change of symbol count re-bounds the stored entries in place. The same data can also be written
 * into the library's cyclic-extension record.
 */
#include "custom_ofdm_cyclic_length_config.h"

#include "signal_lib/lib_ofdm_cyclic_extension.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>
#include <unordered_set>

namespace dsq {
namespace custom_ofdm_mod {

custom_ofdm_cyclic_length_config_t::custom_ofdm_cyclic_length_config_t(fp64 factor)
{
    set_default_factor(factor);
}

void custom_ofdm_cyclic_length_config_t::set_default_factor(fp64 factor)
{
    default_factor = std::isnan(factor) ? minimum_factor : std::clamp(factor, minimum_factor, maximum_factor);
}

void custom_ofdm_cyclic_length_config_t::reset(fp64 factor)
{
    set_default_factor(factor);
    entries_.clear();
}

fp64 custom_ofdm_cyclic_length_config_t::get_factor(int32 symbol_index) const
{
    // This is a linear search in entry order: the first entry listing the symbol decides,
    // otherwise the default factor applies.
    for (const custom_ofdm_cyclic_length_t& entry : entries_) {
        const std::vector<int32>& indices = entry.get_symbol_index_arr();
        if (std::find(indices.begin(), indices.end(), symbol_index) != indices.end())
            return entry.get_length_factor();
    }
    return default_factor;
}

std::uint64_t custom_ofdm_cyclic_length_config_t::get_length(int32 symbol_index, std::uint64_t symbol_length) const
{
    // Example: 0.25 × 256 = 64 samples, and 1/3 × 256 = 85.33 rounds to 85.
    return static_cast<std::uint64_t>(std::llround(get_factor(symbol_index) * static_cast<fp64>(symbol_length)));
}

void custom_ofdm_cyclic_length_config_t::get_length_map(int32 symbol_number, std::uint64_t symbol_length,
                                                        std::map<int32, std::uint64_t>& lengths) const
{
    // The map is cleared first, so an S of 0 or below leaves it empty. Otherwise it has keys 0 ..
    // S - 1.
    lengths.clear();
    for (int32 s = 0; s < symbol_number; ++s)
        lengths[s] = get_length(s, symbol_length);
}

bool custom_ofdm_cyclic_length_config_t::set_entries(int32 symbol_number,
                                                     const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    std::vector<custom_ofdm_cyclic_length_t> kept;
    // Each entry is taken by value, so the caller's entries are not re-bounded.
    for (custom_ofdm_cyclic_length_t entry : entries) {
        entry.rebound_symbol_index_list(symbol_number);
        if (!entry.get_symbol_index_arr().empty())
            kept.push_back(std::move(entry));
    }
    std::vector<int32> repeated;
    // Duplicates are checked only after re-bounding, so symbols beyond S shared by two entries do
    // not cause a refusal. On refusal, entries_ keeps its old contents.
    if (find_duplicate_symbols(kept, repeated))
        return false;
    entries_ = std::move(kept);
    return true;
}

void custom_ofdm_cyclic_length_config_t::set_symbol_number(int32 symbol_number)
{
    std::vector<custom_ofdm_cyclic_length_t> kept;
    // Entries are moved out of entries_, which is then replaced as a whole, so no moved-from entry
    // is left behind.
    for (custom_ofdm_cyclic_length_t& entry : entries_) {
        entry.rebound_symbol_index_list(symbol_number);
        if (!entry.get_symbol_index_arr().empty())
            kept.push_back(std::move(entry));
    }
    entries_ = std::move(kept);
}

bool custom_ofdm_cyclic_length_config_t::find_duplicate_symbols(
    const std::vector<custom_ofdm_cyclic_length_t>& entries, std::vector<int32>& repeated)
{
    repeated.clear();
    std::unordered_map<int32, std::size_t> owner; // symbol -> first entry listing it
    std::unordered_set<int32> reported;
    for (std::size_t e = 0; e < entries.size(); ++e)
        for (int32 index : entries[e].get_symbol_index_arr()) {
            const auto found = owner.emplace(index, e);
            // A symbol listed twice by the same entry is not counted, and reported makes sure each
            // symbol appears once in repeated. Example: {1, 2}, {2, 3}, {2} gives repeated = {2}.
            if (!found.second && found.first->second != e && reported.insert(index).second)
                repeated.push_back(index);
        }
    return !repeated.empty();
}

bool custom_ofdm_cyclic_length_config_t::to_cyclic_extension(int32 symbol_number,
                                                             common_lib::lib_ofdm_cyclic_extension_t& extension) const
{
    // A negative symbol count is passed on as 0.
    const uint32 count = symbol_number > 0 ? static_cast<uint32>(symbol_number) : 0;
    extension.set_default_factor(default_factor);
    std::vector<common_lib::lib_ofdm_cyclic_extension_entry_t> list;
    list.reserve(entries_.size());
    for (const custom_ofdm_cyclic_length_t& entry : entries_) {
        common_lib::lib_ofdm_cyclic_extension_entry_t converted(entry.get_length_factor());
        std::vector<uint32> indices;
        for (int32 index : entry.get_symbol_index_arr())
            if (index >= 0)
                indices.push_back(static_cast<uint32>(index));
        converted.set_symbol_index_arr(count, indices);
        list.push_back(std::move(converted));
    }
    // The library record decides whether the converted list is accepted.
    return extension.set_extension_entry_arr(count, list);
}

} // namespace custom_ofdm_mod
} // namespace dsq
