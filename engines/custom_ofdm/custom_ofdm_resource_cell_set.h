#pragma once
// The cells already taken while a group list builds its elements: a bitmap over the box the
// groups span when that box is not much larger than the work, else a hash set. Either way a
// full grid is built in time linear in its size.
#include "custom_ofdm_resource_group.h"

#include <cstdint>
#include <unordered_set>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_resource_cell_set_t {
public:
    explicit custom_ofdm_resource_cell_set_t(const std::vector<custom_ofdm_resource_group_t>& groups);

    // True when the cell was not taken yet.
    bool insert(int32 symbol, int32 subcarrier);
    // At most this many distinct cells can be taken (capped for reserving).
    std::size_t get_upper_element_count() const { return upper_count_; }
    // With a bitmap: elements become the taken cells by ascending symbol, then subcarrier; true.
    // Without one: false, elements untouched.
    bool list_in_resource_order(std::vector<custom_ofdm_resource_element_t>& elements) const;

private:
    std::int64_t symbol_lowest_ = 0;
    std::int64_t subcarrier_lowest_ = 0;
    std::uint64_t width_ = 0;
    std::size_t upper_count_ = 0;
    bool use_bitmap_ = false;
    std::vector<std::uint64_t> bitmap_;
    std::unordered_set<std::uint64_t> hashed_;
};

} // namespace custom_ofdm_mod
} // namespace dsq
