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

    // At most this many distinct cells can be taken: the room the writers below need.
    std::uint64_t get_upper_element_count() const { return upper_count_; }
    bool has_bitmap() const { return use_bitmap_; }

    // Writes (symbol, f) at out for every subcarrier f in order whose cell was not taken yet,
    // takes it, and returns the end of what it wrote. Inline: this is the whole cost of
    // building a list's elements.
    custom_ofdm_resource_element_t* append_row(int32 symbol, const std::vector<int32>& subcarriers,
                                               custom_ofdm_resource_element_t* out)
    {
        if (!use_bitmap_) {
            const std::uint64_t row = static_cast<std::uint64_t>(symbol - symbol_lowest_) << 32;
            for (int32 subcarrier : subcarriers)
                if (hashed_.insert(row | static_cast<std::uint64_t>(subcarrier - subcarrier_lowest_)).second)
                    *out++ = custom_ofdm_resource_element_t{symbol, subcarrier};
            return out;
        }
        const std::int64_t base = _row_base(symbol);
        std::uint64_t* const words = bitmap_.data();
        for (int32 subcarrier : subcarriers) {
            const std::uint64_t bit = static_cast<std::uint64_t>(base + subcarrier);
            const std::uint64_t mask = std::uint64_t{1} << (bit & 63);
            std::uint64_t& word = words[bit >> 6];
            if (word & mask)
                continue;
            word |= mask;
            *out++ = custom_ofdm_resource_element_t{symbol, subcarrier};
        }
        return out;
    }
    // Takes the cells of (symbol, f) for every subcarrier f; only with a bitmap.
    void mark_row(int32 symbol, const std::vector<int32>& subcarriers)
    {
        const std::int64_t base = _row_base(symbol);
        std::uint64_t* const words = bitmap_.data();
        for (int32 subcarrier : subcarriers) {
            const std::uint64_t bit = static_cast<std::uint64_t>(base + subcarrier);
            words[bit >> 6] |= std::uint64_t{1} << (bit & 63);
        }
    }
    // With a bitmap: elements become the taken cells by ascending symbol, then subcarrier; true.
    // Without one: false, elements untouched.
    bool list_in_resource_order(std::vector<custom_ofdm_resource_element_t>& elements) const;

private:
    std::int64_t _row_base(int32 symbol) const
    {
        return (symbol - symbol_lowest_) * static_cast<std::int64_t>(width_) - subcarrier_lowest_;
    }

    std::int64_t symbol_lowest_ = 0;
    std::int64_t subcarrier_lowest_ = 0;
    std::uint64_t width_ = 0;
    std::uint64_t upper_count_ = 0;
    bool use_bitmap_ = false;
    std::vector<std::uint64_t> bitmap_;
    std::unordered_set<std::uint64_t> hashed_;
};

} // namespace custom_ofdm_mod
} // namespace dsq
