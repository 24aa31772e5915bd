/*
 * Tracks which (symbol, subcarrier) cells the resource groups have already produced, so each cell
 * is emitted once. The constructor finds the bounding box and candidate count of the groups. It
 * then chooses either a dense bitmap, indexed row by row as (symbol − lowest symbol) × width +
 * (subcarrier − lowest subcarrier), or the hash set used for sparse boxes. The header's writers
 * take cells, and list_in_resource_order reads a bitmap back in ascending order.
 */
#include "custom_ofdm_resource_cell_set.h"

#include <algorithm>
#include <limits>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

// A bitmap of at most 128 MB, and of at most about one byte per candidate cell.
constexpr std::uint64_t k_max_bitmap_bits = std::uint64_t{1} << 30;
// A fixed allowance of 65536 bits (8 KiB), so small grids get a bitmap even when they hold few
// cells.
constexpr std::uint64_t k_bitmap_slack_bits = 65536;
// Clamps at the largest uint64 instead of wrapping, so a huge candidate total stays an upper
// bound.
std::uint64_t saturating_add(std::uint64_t a, std::uint64_t b)
{
    return a > std::numeric_limits<std::uint64_t>::max() - b ? std::numeric_limits<std::uint64_t>::max() : a + b;
}

} // namespace

custom_ofdm_resource_cell_set_t::custom_ofdm_resource_cell_set_t(const std::vector<custom_ofdm_resource_group_t>& groups)
{
    std::uint64_t candidates = 0;
    std::int64_t symbol_highest = 0;
    std::int64_t subcarrier_highest = 0;
    bool any = false;
    for (const custom_ofdm_resource_group_t& group : groups) {
        if (group.symbol_index_arr.empty() || group.subcarrier_index_arr.empty())
            continue;
        candidates = saturating_add(candidates, std::uint64_t{group.symbol_index_arr.size()} *
                                                    std::uint64_t{group.subcarrier_index_arr.size()});
        const auto symbols = std::minmax_element(group.symbol_index_arr.begin(), group.symbol_index_arr.end());
        const auto subcarriers =
            std::minmax_element(group.subcarrier_index_arr.begin(), group.subcarrier_index_arr.end());
        symbol_lowest_ = any ? std::min<std::int64_t>(symbol_lowest_, *symbols.first) : *symbols.first;
        symbol_highest = any ? std::max<std::int64_t>(symbol_highest, *symbols.second) : *symbols.second;
        subcarrier_lowest_ = any ? std::min<std::int64_t>(subcarrier_lowest_, *subcarriers.first) : *subcarriers.first;
        subcarrier_highest =
            any ? std::max<std::int64_t>(subcarrier_highest, *subcarriers.second) : *subcarriers.second;
        any = true;
    }
    if (!any)
        return;
    const std::uint64_t rows = static_cast<std::uint64_t>(symbol_highest - symbol_lowest_) + 1;
    width_ = static_cast<std::uint64_t>(subcarrier_highest - subcarrier_lowest_) + 1;
    // Tests rows × width ≤ 2^30 by division, so the product cannot overflow.
    const bool small_box = rows <= k_max_bitmap_bits && width_ <= k_max_bitmap_bits / rows;
    const std::uint64_t area = small_box ? rows * width_ : std::numeric_limits<std::uint64_t>::max();
    // A bitmap is used only when its bytes (area / 8) do not exceed the candidates plus 8 KiB.
    // Example: symbols 0..13 and subcarriers 0..599 give area 8400, or 1050 bytes against 8400
    // candidates, so a 132-word bitmap. Symbols {0, 1000000} with subcarrier {0} give 125000 bytes
    // against 2 + 8192, so the hash set.
    use_bitmap_ = small_box && area / 8 <= saturating_add(candidates, k_bitmap_slack_bits / 8);
    if (use_bitmap_)
        bitmap_.assign(static_cast<std::size_t>((area + 63) / 64), 0);
    // Distinct cells exceed neither the candidate pairs nor the box area.
    upper_count_ = std::min(candidates, area);
}

bool custom_ofdm_resource_cell_set_t::list_in_resource_order(std::vector<custom_ofdm_resource_element_t>& elements) const
{
    if (!use_bitmap_)
        return false;
    std::size_t count = 0;
    for (std::uint64_t word : bitmap_)
        count += static_cast<std::size_t>(__builtin_popcountll(word));
    elements.resize(count);
    custom_ofdm_resource_element_t* out = elements.data();
    std::int64_t symbol = symbol_lowest_;
    std::uint64_t row_start = 0;
    for (std::size_t w = 0; w < bitmap_.size(); ++w)
        for (std::uint64_t bits = bitmap_[w]; bits != 0; bits &= bits - 1) {
            const std::uint64_t bit = std::uint64_t{w} * 64 + static_cast<std::uint64_t>(__builtin_ctzll(bits));
            // A loop, because whole rows between taken cells may be empty.
            while (bit >= row_start + width_) {
                row_start += width_;
                ++symbol;
            }
            *out++ = custom_ofdm_resource_element_t{
                static_cast<int32>(symbol), static_cast<int32>(subcarrier_lowest_ + static_cast<std::int64_t>(bit - row_start))};
        }
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
