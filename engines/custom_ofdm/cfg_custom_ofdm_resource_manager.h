#pragma once
// The page's accessors of the resource blocks, numbered from 1, with a current block that the
// list operations act on. A bad block number is reported and refused: setters change nothing and
// return false, getters give an empty or default value.
#include "cfg_custom_ofdm_facet.h"

#include <string>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_resource_manager_t : public cfg_custom_ofdm_facet_t {
public:
    using cfg_custom_ofdm_facet_t::cfg_custom_ofdm_facet_t;

    int32 get_block_count() const { return resources().get_block_count(); }
    // 0 means no current block.
    int32 get_current_block_index() const { return current_block_index; }
    // False, unchanged, unless 1 <= i <= count; never notifies.
    bool set_current_block_index(int32 i);
    const std::vector<custom_ofdm_resource_block_t>& get_resource_block_list() const
    {
        return resources().get_resource_block_list();
    }
    // Null for a bad number (reported).
    const custom_ofdm_resource_block_t* get_resource_block(int32 i) const;

    // Appends a default block of the type and makes it current.
    void add_resource_block(int32 block_type);
    // The current block, if any, goes; the current number is lowered by one.
    void remove_resource_block();
    // Appends a copy of the current block, if any; the new last block becomes current.
    void copy_resource_block();
    bool move_resource_block_up();
    bool move_resource_block_down();

    bool set_block_enable(int32 i, bool enable);
    bool get_block_enable(int32 i) const;
    bool set_block_name(int32 i, const std::string& name);
    const std::string& get_block_name(int32 i) const;
    bool set_block_type(int32 i, int32 type);
    int32 get_block_type(int32 i) const;
    bool set_block_payload_type(int32 i, int32 type);
    int32 get_block_payload_type(int32 i) const;
    bool set_block_bit_pattern_type(int32 i, int32 type);
    int32 get_block_bit_pattern_type(int32 i) const;
    // False for a code outside 0..11.
    bool set_block_modulation_type(int32 i, int32 type);
    int32 get_block_modulation_type(int32 i) const;
    bool set_block_boost_level(int32 i, fp64 level);
    fp64 get_block_boost_level(int32 i) const;
    bool set_block_rotation_phase(int32 i, fp64 degrees);
    fp64 get_block_rotation_phase(int32 i) const;
    bool set_block_dft_spread_enable(int32 i, bool enable);
    bool get_block_dft_spread_enable(int32 i) const;
    bool set_block_payload_bit_data(int32 i, const std::vector<std::uint8_t>& bits);
    const std::vector<std::uint8_t>& get_block_payload_bit_data(int32 i) const;
    bool set_block_payload_iq_data(int32 i, const lib_iq_data_arr_t& values);
    const lib_iq_data_arr_t& get_block_payload_iq_data(int32 i) const;
    bool set_block_mapping_order(int32 i, int32 order);
    int32 get_block_mapping_order(int32 i) const;
    // Read with the frame's symbol number (FFT length) as the bound.
    bool set_block_symbol_index_list(int32 i, const std::string& text);
    const std::string& get_block_symbol_index_list_string(int32 i) const;
    bool set_block_subcarrier_index_list(int32 i, const std::string& text);
    const std::string& get_block_subcarrier_index_list_string(int32 i) const;
    const std::vector<custom_ofdm_resource_element_t>& get_block_resource_element_list(int32 i) const;

private:
    custom_ofdm_resource_manager_t& resources() const { return setting().get_resource_manager(); }
    custom_ofdm_resource_block_t* _block(int32 i) const;
    // Plain on-change setter of one block value; false for a bad number.
    template <typename value_t, typename read_t, typename store_t>
    bool _set_block_value(int32 i, const value_t& request, read_t read, store_t store);
    // Setter with its own result; notifies when snapshot(block) changed.
    template <typename snapshot_t, typename store_t>
    bool _store_block(int32 i, snapshot_t snapshot, store_t store);

    int32 current_block_index = 1;
};

} // namespace custom_ofdm_mod
} // namespace dsq
