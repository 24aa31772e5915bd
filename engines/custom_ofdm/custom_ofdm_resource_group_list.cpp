/*
 * Keeps three views of one resource group list in step: the symbol and subcarrier index texts, the
 * group array, and the flat list of grid cells. The text setters split items, read bounded
 * indices, overwrite one axis of the existing groups by id, and rebuild the elements.
 * set_resource_group_list goes the other way and writes both texts from the groups. Each setter
 * builds its results in locals and swaps them in only after all of them succeed. Elements come
 * from merging groups by id, spreading group 0 into the rest and deduplicating cells through the
 * cell set.
 */
#include "custom_ofdm_resource_group_list.h"

#include "cfg_custom_ofdm_common.h"
#include "custom_ofdm_common.h"
#include "custom_ofdm_resource_cell_set.h"

#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"

#include <algorithm>
#include <new>
#include <set>
#include <unordered_set>
#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

using group_map_t = custom_ofdm_resource_group_list_t::group_map_t;
using group_arr_t = custom_ofdm_resource_group_list_t::group_arr_t;

// An index vector that takes each value once, keeping the first occurrence and the order; the
// repeats are found through a hash set, so that long lists stay linear.
struct unique_indices_t {
    // Indices in order of first occurrence; this is what the texts and the groups receive.
    std::vector<int32> values;
    std::unordered_set<int32> seen;

    bool append(int32 value)
    {
        // On a repeat both members stay unchanged and false is returned.
        if (!seen.insert(value).second)
            return false;
        values.push_back(value);
        return true;
    }
};

using unique_map_t = std::map<int32, unique_indices_t>;

// Moves the lists out and leaves unique's entries empty. The map is cleared first, so one map can
// serve both axes.
void to_group_map(unique_map_t& unique, group_map_t& map)
{
    map.clear();
    for (auto& entry : unique)
        map.emplace(entry.first, std::move(entry.second.values));
}

bool only_spaces(const std::string& text, std::size_t from, std::size_t to)
{
    // Also true on an empty range, so a '{' at the very start of an item is accepted.
    return std::all_of(text.begin() + static_cast<std::ptrdiff_t>(from),
                       text.begin() + static_cast<std::ptrdiff_t>(to), [](char c) { return c == ' '; });
}

// Hands each readable item's id and indices to visit; bounded: only the indices within
// [lowest, highest].
template <typename visit_t>
void for_each_group_item(const std::vector<std::string>& items, bool bounded, int32 lowest, int32 highest,
                         bool (*parse)(const std::string&, int32&, std::string&), visit_t visit)
{
    for (const std::string& item : items) {
        int32 id = 0;
        std::string list_text;
        // Items with an unreadable id or nothing after the '|' are skipped. An item whose indices
        // all fall out of bounds still reaches visit, with an empty list.
        if (!parse(item, id, list_text) || list_text.empty())
            continue;
        std::vector<int32> indices;
        std::string normalised;
        if (bounded)
            cfg_custom_ofdm_common_t::get_bounded_index_list(list_text, indices, normalised, lowest, highest);
        else
            cfg_custom_ofdm_common_t::get_unique_index_list(list_text, indices, normalised);
        visit(id, indices);
    }
}

// Reads the items into a group map.
void read_group_items(const std::vector<std::string>& items, bool bounded, int32 lowest, int32 highest,
                      bool (*parse)(const std::string&, int32&, std::string&), group_map_t& map)
{
    unique_map_t unique;
    for_each_group_item(items, bounded, lowest, highest, parse,
                        [&unique](int32 id, const std::vector<int32>& indices) {
                            // The id gets an entry even when nothing is appended, so the map can
                            // hold empty lists.
                            unique_indices_t& entry = unique[id];
                            for (int32 index : indices)
                                entry.append(index);
                        });
    to_group_map(unique, map);
}

bool is_empty_group(const custom_ofdm_resource_group_t& group)
{
    // Group 0 is never dropped, even with no indices.
    return group.group_id != 0 && group.symbol_index_arr.empty() && group.subcarrier_index_arr.empty();
}

// Stable order by id, without the groups other than 0 that name no cell of their own: the texts
// cannot hold such a group, so a list rebuilt from its texts would not have it.
void order_groups(group_arr_t& groups)
{
    groups.erase(std::remove_if(groups.begin(), groups.end(), is_empty_group), groups.end());
    // Stable, so groups that share an id keep their relative order for the merge.
    std::stable_sort(groups.begin(), groups.end(),
                     [](const custom_ofdm_resource_group_t& a, const custom_ofdm_resource_group_t& b) {
                         return a.group_id < b.group_id;
                     });
}

std::vector<int32>& group_indices(custom_ofdm_resource_group_t& group, bool symbols)
{
    return symbols ? group.symbol_index_arr : group.subcarrier_index_arr;
}

} // namespace

custom_ofdm_resource_group_list_t::custom_ofdm_resource_group_list_t()
{
    // Aggregate order is id, subcarriers, symbols: one common group holding cell (0, 0).
    group_arr.push_back(custom_ofdm_resource_group_t{0, {0}, {0}});
    _synchronize();
}

// element_arr is not copied; _synchronize rebuilds it from the copied groups and mapping order.
custom_ofdm_resource_group_list_t::custom_ofdm_resource_group_list_t(const custom_ofdm_resource_group_list_t& other)
    : symbol_index_list_string(other.symbol_index_list_string),
      subcarrier_index_list_string(other.subcarrier_index_list_string), mapping_order(other.mapping_order),
      group_arr(other.group_arr)
{
    _synchronize();
}

custom_ofdm_resource_group_list_t&
custom_ofdm_resource_group_list_t::operator=(const custom_ofdm_resource_group_list_t& other)
{
    if (this != &other) {
        // The copy is built in full first, so a throw while copying leaves this list as it was.
        custom_ofdm_resource_group_list_t copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool custom_ofdm_resource_group_list_t::set_symbol_index_list_string(int32 symbol_number, const std::string& text)
{
    // Symbols are bounded to 0..symbol_number − 1, for example 0..13 for 14 symbols.
    return _apply_index_list_string(true, 0, symbol_number - 1, text);
}

bool custom_ofdm_resource_group_list_t::set_subcarrier_index_list_string(int32 fft_length, const std::string& text)
{
    int32 lowest = 0;
    int32 highest = 0;
    custom_ofdm_common_t::get_subcarrier_index_range(fft_length, lowest, highest);
    return _apply_index_list_string(false, lowest, highest, text);
}

bool custom_ofdm_resource_group_list_t::_apply_index_list_string(bool for_symbols, int32 lowest, int32 highest,
                                                                 const std::string& text)
{
    try {
        // Empty when no item adds an in-bound index, for example when every index lies past the
        // bounds. The list is then left unchanged and false is returned.
        std::string normalised = _normalize_group_text(text, lowest, highest);
        if (normalised.empty())
            return false;
        group_map_t map;
        // Read from the original text with the same bounds, so it holds the same indices as the
        // normalised text.
        _get_bounded_group_map(text, lowest, highest, map);
        // Each id appears once, so one map entry replaces that id's whole axis.
        group_arr_t merged = _merge_groups_by_id(group_arr);
        for (custom_ofdm_resource_group_t& group : merged) {
            const auto entry = map.find(group.group_id);
            if (entry == map.end()) {
                // Ids the text does not name lose this axis, and the other axis stays. Example:
                // from the default list, the symbol text "{2|1,2}" clears group 0's symbols and
                // adds group 2 with symbols {1, 2} and no subcarriers. Spreading group 0's
                // subcarrier 0 then gives cells (1, 0) and (2, 0).
                group_indices(group, for_symbols).clear();
            } else {
                group_indices(group, for_symbols) = std::move(entry->second);
                // Erased, so the loop below sees only ids new to the list.
                map.erase(entry);
            }
        }
        for (auto& entry : map) { // ids the groups did not have yet
            merged.emplace_back();
            merged.back().group_id = entry.first;
            group_indices(merged.back(), for_symbols) = std::move(entry.second);
        }
        // Drops the non-zero groups now empty on both axes.
        order_groups(merged);
        element_arr_t elements;
        // Built before any member changes, so a bad_alloc here leaves the list untouched.
        _make_resource_elements(merged, mapping_order, elements);
        group_arr.swap(merged);
        element_arr.swap(elements);
        (for_symbols ? symbol_index_list_string : subcarrier_index_list_string).swap(normalised);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report_line("custom_ofdm_resource_group_list_t::_apply_index_list_string Report : Out of Memory!");
        return false;
    }
}

bool custom_ofdm_resource_group_list_t::set_resource_group_list(const group_arr_t& groups)
{
    // Negative ids are refused before any work; _parse_group_item never yields one from text
    // either.
    if (groups.empty())
        return false;
    for (const custom_ofdm_resource_group_t& group : groups)
        if (group.group_id < 0) {
            report("custom_ofdm_resource_group_list_t", "set_resource_group_list",
                   "Illegal Group ID Detected, Writing Group List Terminated!");
            return false;
        }
    try {
        group_arr_t ordered = groups;
        order_groups(ordered);
        std::string symbol_text;
        std::string subcarrier_text;
        // Both texts are derived from the ordered groups, so they agree with group_arr.
        _update_index_list_strings(ordered, symbol_text, subcarrier_text);
        element_arr_t elements;
        _make_resource_elements(ordered, mapping_order, elements);
        group_arr.swap(ordered);
        element_arr.swap(elements);
        symbol_index_list_string.swap(symbol_text);
        subcarrier_index_list_string.swap(subcarrier_text);
        return true;
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        report_line("custom_ofdm_resource_group_list_t::set_resource_group_list Report : Out of Memory!");
        return false;
    }
}

void custom_ofdm_resource_group_list_t::set_mapping_order(int32 order)
{
    // Skips the rebuild when the order is unchanged.
    if (order == mapping_order)
        return;
    mapping_order = order;
    update_resource_elements();
}

bool custom_ofdm_resource_group_list_t::update_symbol_number(int32 symbol_number)
{
    // The unbounded read sees every index, so this passes only when nothing would be dropped.
    // Otherwise the same text is reapplied with the new bounds. That drops the out-of-range
    // indices, and it returns false without changing anything if none remain.
    if (_is_text_in_bounds(symbol_index_list_string, 0, symbol_number - 1))
        return true;
    const std::string text = symbol_index_list_string;
    return set_symbol_index_list_string(symbol_number, text);
}

bool custom_ofdm_resource_group_list_t::update_fft_length(int32 fft_length)
{
    int32 lowest = 0;
    int32 highest = 0;
    custom_ofdm_common_t::get_subcarrier_index_range(fft_length, lowest, highest);
    if (_is_text_in_bounds(subcarrier_index_list_string, lowest, highest))
        return true;
    const std::string text = subcarrier_index_list_string;
    return set_subcarrier_index_list_string(fft_length, text);
}

// Rebuilt in place, so that regenerating a large list reuses its element buffer.
void custom_ofdm_resource_group_list_t::update_resource_elements()
{
    try {
        // Writes element_arr in place, so a throw may leave it half built.
        _make_resource_elements(group_arr, mapping_order, element_arr);
    } catch (const std::bad_alloc&) {
        note_out_of_memory();
        // Swapping with an empty vector empties element_arr and releases its old buffer. The
        // failure is reported, not rethrown.
        element_arr_t().swap(element_arr);
        report_line("custom_ofdm_resource_group_list_t::update_resource_elements Report : Out of Memory!");
    }
}

// Items are separated by commas; a braced item must have nothing but spaces before its '{',
// the first '}' closes it, and the text after the '}' up to the next ',' or '{' is an item of its
// own. An unclosed '{' drops the text up to the next ','.
void custom_ofdm_resource_group_list_t::_split_group_items(const std::string& text, std::vector<std::string>& items)
{
    // Example: "0:3,{1|4,5} 7,{2|6" gives the items "0:3", "1|4,5" and " 7". The unclosed "{2|6"
    // has no later comma and is dropped.
    items.clear();
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t comma = text.find(',', pos);
        const std::size_t open = text.find('{', pos);
        if (comma == std::string::npos && open == std::string::npos) {
            items.push_back(text.substr(pos));
            return;
        }
        // npos compares largest, so a missing '{' lets the comma win, and a missing comma sends
        // control to the brace.
        if (comma < open) {
            items.push_back(text.substr(pos, comma - pos));
            pos = comma + 1;
            continue;
        }
        const std::size_t close = text.find('}', open + 1);
        if (close == std::string::npos) {
            const std::size_t next = text.find(',', open + 1);
            if (next == std::string::npos)
                return;
            pos = next + 1;
            continue;
        }
        // Non-space text before the '{' discards the braced content along with that text.
        if (only_spaces(text, pos, open))
            items.push_back(text.substr(open + 1, close - open - 1));
        pos = close + 1;
        const std::size_t next = text.find_first_of(",{", pos);
        const std::size_t end = next == std::string::npos ? text.size() : next;
        if (end > pos)
            items.push_back(text.substr(pos, end - pos));
        // A ',' is consumed; a '{' is left for the next pass.
        pos = next != std::string::npos && text[next] == ',' ? next + 1 : end;
    }
}

bool custom_ofdm_resource_group_list_t::_parse_group_item(const std::string& item, int32& id, std::string& list_text)
{
    id = 0;
    list_text.clear();
    const std::size_t bar = item.find('|');
    // Without a '|' the item belongs to group 0; "3|1:4" gives id 3 and the list "1:4".
    if (bar == std::string::npos) {
        list_text = item;
        return true;
    }
    int32 read = 0;
    // A non-numeric or negative id refuses the item.
    if (!cfg_custom_ofdm_common_t::_string_to_int(item.substr(0, bar), read) || read < 0)
        return false;
    id = read;
    list_text = item.substr(bar + 1);
    return true;
}

void custom_ofdm_resource_group_list_t::_items_to_group_map(const std::vector<std::string>& items, group_map_t& map)
{
    // Unbounded, so the zero bounds are not used.
    read_group_items(items, false, 0, 0, _parse_group_item, map);
}

// The in-bound indices of the text as given, per id. The tokens are read within the bounds
// rather than read whole and cut, so that a long token (0:100000000) gives its in-bound part just
// as its normalised text does.
void custom_ofdm_resource_group_list_t::_get_bounded_group_map(const std::string& text, int32 lowest,
                                                               int32 highest, group_map_t& map)
{
    std::vector<std::string> items;
    _split_group_items(text, items);
    read_group_items(items, true, lowest, highest, _parse_group_item, map);
}

// In-bound indices per group id, each count at most the span. A text without any is refused by
// its setter, so the new list's group 0 keeps its one index.
void custom_ofdm_resource_group_list_t::_count_group_indices(const std::string& text, int32 lowest, int32 highest,
                                                             std::map<int32, std::uint64_t>& counts)
{
    counts.clear();
    // Computed in 64 bits so that highest − lowest + 1 cannot overflow int32, and 0 for an empty
    // range. Example: 0..13 gives 14.
    const std::uint64_t span = highest >= lowest ? std::uint64_t(std::int64_t{highest} - lowest + 1) : 0;
    std::vector<std::string> items;
    _split_group_items(text, items);
    for_each_group_item(items, true, lowest, highest, _parse_group_item,
                        [&counts, span](int32 id, const std::vector<int32>& indices) {
                            if (indices.empty())
                                return;
                            std::uint64_t& count = counts[id];
                            // Repeats across items of one id can overcount. No id holds more
                            // distinct in-bound indices than the span, so the count is capped
                            // there.
                            count = std::min(span, count + indices.size());
                        });
    if (counts.empty())
        counts[0] = 1;
}

// Every group other than 0 spans its own indices plus those of group 0; with no such group,
// group 0 alone makes the cells. Building visits each group's cells, shared or not, so every
// one counts, and so do the spread index lists themselves and the list that the symbol text
// makes with the new list's subcarrier 0 before the subcarrier text comes.
std::uint64_t custom_ofdm_resource_group_list_t::get_text_element_bound(int32 symbol_number,
                                                                         const std::string& symbol_text,
                                                                         int32 fft_length,
                                                                         const std::string& subcarrier_text)
{
    // No grid means no cells.
    if (symbol_number < 1 || fft_length < 1)
        return 0;
    int32 lowest = 0;
    int32 highest = 0;
    custom_ofdm_common_t::get_subcarrier_index_range(fft_length, lowest, highest);
    std::map<int32, std::uint64_t> symbols;
    std::map<int32, std::uint64_t> subcarriers;
    _count_group_indices(symbol_text, 0, symbol_number - 1, symbols);
    _count_group_indices(subcarrier_text, lowest, highest, subcarriers);
    const auto own = [](const std::map<int32, std::uint64_t>& counts, int32 id) {
        const auto found = counts.find(id);
        return found == counts.end() ? std::uint64_t{0} : found->second;
    };
    std::set<int32> ids;
    for (const auto& entry : symbols)
        if (entry.first != 0)
            ids.insert(entry.first);
    for (const auto& entry : subcarriers)
        if (entry.first != 0)
            ids.insert(entry.first);
    const std::uint64_t common_symbols = own(symbols, 0);
    const std::uint64_t common_subcarriers = own(subcarriers, 0);
    // Only group 0 is present. Example: 14 symbols and 600 subcarriers give max(8400, 14, 600) =
    // 8400.
    if (ids.empty())
        return std::max({common_symbols * common_subcarriers, common_symbols, common_subcarriers});
    std::uint64_t cells = 0;
    std::uint64_t symbol_indices = 0;
    std::uint64_t subcarrier_indices = 0;
    // Example: group 0 holds 14 symbols and no subcarriers, and groups 1 and 2 hold 100 and 50
    // subcarriers. Cells are 14 × 100 + 14 × 50 = 2100, which exceeds the index totals of 28 and
    // 150, so the result is 2100.
    for (const auto& id : ids) {
        const std::uint64_t group_symbols = own(symbols, id) + common_symbols;
        const std::uint64_t group_subcarriers = own(subcarriers, id) + common_subcarriers;
        cells += group_symbols * group_subcarriers;
        symbol_indices += group_symbols;
        subcarrier_indices += group_subcarriers;
    }
    return std::max({cells, symbol_indices, subcarrier_indices});
}

bool custom_ofdm_resource_group_list_t::_is_text_in_bounds(const std::string& text, int32 lowest, int32 highest)
{
    std::vector<std::string> items;
    _split_group_items(text, items);
    group_map_t map;
    _items_to_group_map(items, map);
    // Any index outside [lowest, highest] fails; an empty or unreadable text passes.
    for (const auto& entry : map)
        for (int32 index : entry.second)
            if (index < lowest || index > highest)
                return false;
    return true;
}

void custom_ofdm_resource_group_list_t::_group_map_to_string(const group_map_t& map, std::string& text)
{
    std::vector<std::string> pieces;
    for (const auto& entry : map) {
        std::string list;
        cfg_custom_ofdm_common_t::index_list_to_string(entry.second, list);
        if (list.empty())
            continue;
        // Group 0's list is written bare and every other id braced as {id|list}. An id whose list
        // text comes out empty is left out.
        pieces.push_back(entry.first == 0 ? list : "{" + std::to_string(entry.first) + "|" + list + "}");
    }
    cfg_custom_ofdm_common_t::_join_string(pieces, text, ',');
}

std::string custom_ofdm_resource_group_list_t::_normalize_group_text(const std::string& text, int32 lowest,
                                                                     int32 highest)
{
    std::vector<std::string> items;
    _split_group_items(text, items);
    unique_map_t unique;
    std::vector<std::string> kept_items;
    for (const std::string& item : items) {
        int32 id = 0;
        std::string list_text;
        if (!_parse_group_item(item, id, list_text) || list_text.empty())
            continue;
        std::vector<std::string> tokens;
        cfg_custom_ofdm_common_t::_split_string(list_text, tokens, ',');
        std::vector<std::string> kept_tokens;
        // Shared across all items with this id, so a later item that repeats earlier indices adds
        // nothing.
        unique_indices_t& entry = unique[id];
        for (const std::string& token : tokens) {
            std::vector<int32> indices;
            std::string rewritten;
            // Each token is bounded on its own, so the rewritten token holds only in-bound
            // indices.
            cfg_custom_ofdm_common_t::get_bounded_index_list(token, indices, rewritten, lowest, highest);
            bool added = false;
            for (int32 index : indices)
                added = entry.append(index) || added;
            // A token survives only if it added at least one new index, so repeated and
            // out-of-range tokens vanish from the text.
            if (added)
                kept_tokens.push_back(rewritten);
        }
        if (kept_tokens.empty())
            continue;
        std::string joined;
        cfg_custom_ofdm_common_t::_join_string(kept_tokens, joined, ',');
        // Items with the same id stay separate items in the normalised text.
        kept_items.push_back(id == 0 ? joined : "{" + std::to_string(id) + "|" + joined + "}");
    }
    std::string normalised;
    cfg_custom_ofdm_common_t::_join_string(kept_items, normalised, ',');
    return normalised;
}

void custom_ofdm_resource_group_list_t::_update_index_list_strings(const group_arr_t& groups,
                                                                   std::string& symbol_text,
                                                                   std::string& subcarrier_text)
{
    unique_map_t symbols;
    unique_map_t subcarriers;
    for (const custom_ofdm_resource_group_t& group : groups) {
        // Groups sharing an id pool their indices, deduplicated in first-seen order. An id without
        // indices still gets an entry, and _group_map_to_string filters it.
        unique_indices_t& symbol_entry = symbols[group.group_id];
        for (int32 index : group.symbol_index_arr)
            symbol_entry.append(index);
        unique_indices_t& subcarrier_entry = subcarriers[group.group_id];
        for (int32 index : group.subcarrier_index_arr)
            subcarrier_entry.append(index);
    }
    group_map_t map;
    to_group_map(symbols, map);
    _group_map_to_string(map, symbol_text);
    to_group_map(subcarriers, map);
    _group_map_to_string(map, subcarrier_text);
}

group_arr_t custom_ofdm_resource_group_list_t::_merge_groups_by_id(const group_arr_t& groups)
{
    group_arr_t merged;
    std::map<int32, std::size_t> position;
    for (const custom_ofdm_resource_group_t& group : groups) {
        // emplace keeps an id's first position. Later groups with that id append their indices
        // there, repeats included. Example: [{1: a}, {0}, {1: b}] becomes [{1: a + b}, {0}].
        const auto found = position.emplace(group.group_id, merged.size());
        if (found.second) {
            merged.push_back(group);
            continue;
        }
        custom_ofdm_resource_group_t& first = merged[found.first->second];
        first.subcarrier_index_arr.insert(first.subcarrier_index_arr.end(), group.subcarrier_index_arr.begin(),
                                          group.subcarrier_index_arr.end());
        first.symbol_index_arr.insert(first.symbol_index_arr.end(), group.symbol_index_arr.begin(),
                                      group.symbol_index_arr.end());
    }
    return merged;
}

group_arr_t custom_ofdm_resource_group_list_t::_spread_common_group(const group_arr_t& merged)
{
    custom_ofdm_resource_group_t common;
    // Gathers the indices of every group 0 into one common set.
    for (const custom_ofdm_resource_group_t& group : merged)
        if (group.group_id == 0) {
            common.subcarrier_index_arr.insert(common.subcarrier_index_arr.end(), group.subcarrier_index_arr.begin(),
                                               group.subcarrier_index_arr.end());
            common.symbol_index_arr.insert(common.symbol_index_arr.end(), group.symbol_index_arr.begin(),
                                           group.symbol_index_arr.end());
        }
    group_arr_t spread;
    for (const custom_ofdm_resource_group_t& group : merged) {
        if (group.group_id == 0)
            continue;
        // Every non-zero group gains group 0's symbols and subcarriers; cells repeated this way
        // are removed later by the cell set.
        spread.push_back(group);
        custom_ofdm_resource_group_t& copy = spread.back();
        copy.symbol_index_arr.insert(copy.symbol_index_arr.end(), common.symbol_index_arr.begin(),
                                     common.symbol_index_arr.end());
        copy.subcarrier_index_arr.insert(copy.subcarrier_index_arr.end(), common.subcarrier_index_arr.begin(),
                                         common.subcarrier_index_arr.end());
    }
    // With only group 0 present, its cells come from the common group itself, whose id is 0.
    if (spread.empty())
        spread.push_back(std::move(common));
    return spread;
}

// Written into the element vector in place (its capacity is reused): sized for every candidate
// cell first, cut to the cells taken at the end.
void custom_ofdm_resource_group_list_t::_build_resource_elements(const group_arr_t& groups, int32 order,
                                                                 element_arr_t& elements)
{
    custom_ofdm_resource_cell_set_t cells(groups);
    // Ascending symbols, and subcarriers within a symbol: a cell bitmap holds that order already.
    if (order == k_resource_order && cells.has_bitmap()) {
        for (const custom_ofdm_resource_group_t& group : groups)
            for (int32 symbol : group.symbol_index_arr)
                cells.mark_row(symbol, group.subcarrier_index_arr);
        cells.list_in_resource_order(elements);
        return;
    }
    // The upper count is a uint64 and may exceed what the vector can hold; it is reported as
    // bad_alloc like any other allocation failure.
    if (cells.get_upper_element_count() > elements.max_size())
        throw std::bad_alloc();
    // Enough room: each written element is a distinct cell drawn from the candidate pairs, so no
    // more than this count are written.
    elements.resize(static_cast<std::size_t>(cells.get_upper_element_count()));
    custom_ofdm_resource_element_t* const first = elements.data();
    custom_ofdm_resource_element_t* out = first;
    // Other orders keep first-visit order: groups in turn, then symbols in list order, then
    // subcarriers in list order.
    for (const custom_ofdm_resource_group_t& group : groups)
        for (int32 symbol : group.symbol_index_arr)
            out = cells.append_row(symbol, group.subcarrier_index_arr, out);
    elements.resize(static_cast<std::size_t>(out - first));
    // The hash set keeps no order, so resource order needs an explicit sort by symbol, then
    // subcarrier.
    if (order == k_resource_order)
        std::sort(elements.begin(), elements.end(),
                  [](const custom_ofdm_resource_element_t& a, const custom_ofdm_resource_element_t& b) {
                      return a.symbol_index != b.symbol_index ? a.symbol_index < b.symbol_index
                                                              : a.subcarrier_index < b.subcarrier_index;
                  });
}

void custom_ofdm_resource_group_list_t::_make_resource_elements(const group_arr_t& groups, int32 order,
                                                                element_arr_t& elements)
{
    // The whole pipeline; group_arr itself stays unmerged and unspread.
    _build_resource_elements(_spread_common_group(_merge_groups_by_id(groups)), order, elements);
}

bool custom_ofdm_resource_group_list_t::_is_text_matching_groups(const std::string& text, const group_map_t& map)
{
    std::vector<std::string> items;
    _split_group_items(text, items);
    group_map_t read;
    _items_to_group_map(items, read);
    group_map_t wanted;
    // Ids with empty lists in the groups are left out of the comparison.
    for (const auto& entry : map)
        if (!entry.second.empty())
            wanted.insert(entry);
    // Ids the text names without any index count as absent, as they do in the groups.
    for (auto it = read.begin(); it != read.end();)
        it = it->second.empty() ? read.erase(it) : std::next(it);
    if (read.size() != wanted.size())
        return false;
    // Walks both maps side by side and requires the same id at each step. Index order is ignored,
    // but the counts must match, and the side read from the text holds no repeats.
    for (auto a = read.begin(), b = wanted.begin(); a != read.end(); ++a, ++b) {
        if (a->first != b->first || a->second.size() != b->second.size())
            return false;
        std::sort(a->second.begin(), a->second.end());
        std::vector<int32> sorted = b->second;
        std::sort(sorted.begin(), sorted.end());
        if (a->second != sorted)
            return false;
    }
    return true;
}

bool custom_ofdm_resource_group_list_t::_are_texts_outdated() const
{
    // Merged so that each id maps to all of its indices.
    const group_arr_t merged = _merge_groups_by_id(group_arr);
    group_map_t symbols;
    group_map_t subcarriers;
    for (const custom_ofdm_resource_group_t& group : merged) {
        symbols[group.group_id] = group.symbol_index_arr;
        subcarriers[group.group_id] = group.subcarrier_index_arr;
    }
    return !_is_text_matching_groups(symbol_index_list_string, symbols) ||
           !_is_text_matching_groups(subcarrier_index_list_string, subcarriers);
}

void custom_ofdm_resource_group_list_t::_synchronize()
{
    // Texts that already describe the groups are kept as written, and only stale ones are
    // regenerated. The elements are always rebuilt.
    if (_are_texts_outdated())
        _update_index_list_strings(group_arr, symbol_index_list_string, subcarrier_index_list_string);
    update_resource_elements();
}

} // namespace custom_ofdm_mod
} // namespace dsq
