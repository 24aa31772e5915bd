#pragma once
// The cells a resource block occupies: a group names symbols and subcarriers and stands for every
// combination of the two; an element is one cell of the frame grid.
#include "signal_lib/lib_types.h"

#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

struct custom_ofdm_resource_group_t {
    // 0 is the common group: its symbols and subcarriers belong to every other group of a list.
    int32 group_id = 0;
    std::vector<int32> subcarrier_index_arr;
    std::vector<int32> symbol_index_arr;
};

struct custom_ofdm_resource_element_t {
    int32 symbol_index = 0;
    int32 subcarrier_index = 0;

    bool operator==(const custom_ofdm_resource_element_t& other) const
    {
        return symbol_index == other.symbol_index && subcarrier_index == other.subcarrier_index;
    }
    bool operator!=(const custom_ofdm_resource_element_t& other) const { return !(*this == other); }
};

} // namespace custom_ofdm_mod
} // namespace dsq
