#pragma once
// The cells of one resource block: its resource groups, the symbol and subcarrier texts through
// which the user edits them ("{" id "|" index list "}" items, bare items belonging to group 0),
// the mapping order and the resource elements in the order the block's points are laid on them.
//
// Groups are kept in ascending id order and a group other than 0 that names neither symbols nor
// subcarriers is dropped, so that the two texts alone rebuild the same groups and elements.
#include "custom_ofdm_resource_group.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_resource_group_list_t {
public:
    using group_map_t = std::map<int32, std::vector<int32>>; // id -> indices, ascending ids
    using group_arr_t = std::vector<custom_ofdm_resource_group_t>;
    using element_arr_t = std::vector<custom_ofdm_resource_element_t>;

    // One group 0 with symbol 0 and subcarrier 0: the texts "0" and "0", the element (0, 0).
    custom_ofdm_resource_group_list_t();
    // Copies rewrite texts that no longer describe the groups.
    custom_ofdm_resource_group_list_t(const custom_ofdm_resource_group_list_t& other);
    custom_ofdm_resource_group_list_t& operator=(const custom_ofdm_resource_group_list_t& other);
    custom_ofdm_resource_group_list_t(custom_ofdm_resource_group_list_t&&) noexcept = default;
    custom_ofdm_resource_group_list_t& operator=(custom_ofdm_resource_group_list_t&&) noexcept = default;

    // False, with nothing changed, for a text without any index within [0, S - 1].
    bool set_symbol_index_list_string(int32 symbol_number, const std::string& text);
    // The same with the subcarriers of FFT length N.
    bool set_subcarrier_index_list_string(int32 fft_length, const std::string& text);
    const std::string& get_symbol_index_list_string() const { return symbol_index_list_string; }
    const std::string& get_subcarrier_index_list_string() const { return subcarrier_index_list_string; }

    // Takes the groups as given (indices unchecked); false for an empty list or a negative id.
    bool set_resource_group_list(const group_arr_t& groups);
    const group_arr_t& get_resource_group_list() const { return group_arr; }

    void set_mapping_order(int32 order);
    int32 get_mapping_order() const { return mapping_order; }

    // Applies the stored text again when it holds indices beyond the new bounds.
    bool update_symbol_number(int32 symbol_number);
    bool update_fft_length(int32 fft_length);

    const element_arr_t& get_resource_element_list() const { return element_arr; }

    // The work and memory of a new list that gets the two texts in turn for S symbols and FFT
    // length N, in elements: every cell of every group (a cell two groups share counts twice),
    // and at least the groups' index count; worked out from per-group index counts without
    // building any cell. A reader checks it before it builds lists from outside texts.
    static std::uint64_t get_text_element_bound(int32 symbol_number, const std::string& symbol_text,
                                                int32 fft_length, const std::string& subcarrier_text);
    // Rebuilds the elements from the groups and the mapping order.
    void update_resource_elements();

private:
    static void _split_group_items(const std::string& text, std::vector<std::string>& items);
    static bool _parse_group_item(const std::string& item, int32& id, std::string& list_text);
    static void _items_to_group_map(const std::vector<std::string>& items, group_map_t& map);
    static void _group_map_to_string(const group_map_t& map, std::string& text);
    static std::string _normalize_group_text(const std::string& text, int32 lowest, int32 highest);
    static void _get_bounded_group_map(const std::string& text, int32 lowest, int32 highest, group_map_t& map);
    static void _count_group_indices(const std::string& text, int32 lowest, int32 highest,
                                     std::map<int32, std::uint64_t>& counts);
    static bool _is_text_in_bounds(const std::string& text, int32 lowest, int32 highest);
    static void _update_index_list_strings(const group_arr_t& groups, std::string& symbol_text,
                                           std::string& subcarrier_text);
    static group_arr_t _merge_groups_by_id(const group_arr_t& groups);
    static group_arr_t _spread_common_group(const group_arr_t& merged);
    static void _build_resource_elements(const group_arr_t& groups, int32 order, element_arr_t& elements);
    static void _make_resource_elements(const group_arr_t& groups, int32 order, element_arr_t& elements);
    static bool _is_text_matching_groups(const std::string& text, const group_map_t& map);
    bool _are_texts_outdated() const;
    void _synchronize();

    // The common part of the two text setters: symbols when for_symbols, else subcarriers.
    bool _apply_index_list_string(bool for_symbols, int32 lowest, int32 highest, const std::string& text);

    std::string symbol_index_list_string;
    std::string subcarrier_index_list_string;
    int32 mapping_order = 0;
    group_arr_t group_arr;
    element_arr_t element_arr;
};

} // namespace custom_ofdm_mod
} // namespace dsq
