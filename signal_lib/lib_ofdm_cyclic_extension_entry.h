#pragma once
// One per-symbol rule of a cyclic prefix or suffix: a list of symbol indices and the fraction of
// the symbol's sample count that those symbols get as extension.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

class lib_ofdm_cyclic_extension_entry_t {
public:
    // The factor is clamped to [0, 1]; not a number gives 0.
    explicit lib_ofdm_cyclic_extension_entry_t(fp64 factor = 0.0);

    // Keeps the indices below symbol_count, each once (first occurrence), in the given order.
    void set_symbol_index_arr(uint32 symbol_count, const std::vector<uint32>& indices);
    const std::vector<uint32>& get_symbol_index_arr() const { return symbol_index_arr; }

    // Clamped to [minimum, maximum]; not a number gives the minimum.
    void set_factor(fp64 factor);
    fp64 get_factor() const { return factor_value; }

    bool contains_symbol_index(uint32 index) const;
    bool is_symbol_index_arr_empty() const { return symbol_index_arr.empty(); }

    // Removes every index not below symbol_count, keeping the order.
    void _limit_symbol_index_arr(uint32 symbol_count);

private:
    std::vector<uint32> symbol_index_arr;
    fp64 factor_minimum = 0.0;
    fp64 factor_maximum = 1.0;
    fp64 factor_value = 0.0;
};

} // namespace common_lib
} // namespace dsq
