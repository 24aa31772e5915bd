/*
 * Holds the cell bytes of a grid and, once finish() has run, the per-item extents, the top item
 * and a pyramid of 2 x 2 maxima. A builder fills rows through row() or paint_cell() and then calls
 * finish() once. finish() resets the extents, builds the levels and scans every base row, during
 * the first level's pass when there is one. A recycled grid of the same size has its cells and
 * level vectors written again instead of allocated.
 */
#include "ofdm_resource_grid.h"

#include "ofdm_byte_max.h"

#include <algorithm>
#include <cstring>

// Negative sizes are clamped to 0, and the bytes stay uninitialised until they are written.
ofdm_resource_grid_t::ofdm_resource_grid_t(int symbols, int subcarriers, no_fill_t)
    : symbols_(std::max(symbols, 0)), subcarriers_(std::max(subcarriers, 0)),
      cells_(new std::uint8_t[std::size_t(symbols_) * std::size_t(subcarriers_)])
{
}

ofdm_resource_grid_t::ofdm_resource_grid_t(int symbols, int subcarriers)
    : ofdm_resource_grid_t(symbols, subcarriers, no_fill_t())
{
    std::fill(cells_.get(), cells_.get() + std::size_t(symbols_) * std::size_t(subcarriers_), std::uint8_t(0));
}

ofdm_resource_grid_t ofdm_resource_grid_t::unfilled(int symbols, int subcarriers)
{
    return ofdm_resource_grid_t(symbols, subcarriers, no_fill_t());
}

ofdm_resource_grid_t ofdm_resource_grid_t::unfilled(int symbols, int subcarriers, ofdm_resource_grid_t recycled)
{
    // Reuse needs existing cells and both clamped sizes to match. Otherwise a fresh unfilled grid
    // is made, and recycled's storage is freed with the parameter.
    if (!recycled.cells_ || recycled.symbols_ != std::max(symbols, 0) ||
        recycled.subcarriers_ != std::max(subcarriers, 0))
        return unfilled(symbols, subcarriers);
    // The levels keep their storage for _build_levels, which writes every level cell.
    return recycled;
}

void ofdm_resource_grid_t::paint_cell(int symbol, int subcarrier, std::uint8_t item)
{
    if (symbol < 0 || symbol >= symbols_ || subcarrier < 0 || subcarrier >= subcarriers_)
        return;
    std::uint8_t& cell = row(symbol)[subcarrier];
    cell = std::max(cell, item);
}

std::uint8_t ofdm_resource_grid_t::cell(int symbol, int subcarrier) const
{
    if (symbol < 0 || symbol >= symbols_ || subcarrier < 0 || subcarrier >= subcarriers_)
        return 0;
    return row(symbol)[subcarrier];
}

void ofdm_resource_grid_t::finish()
{
    // The extents are reset first because _scan_row only adds to them.
    extents_.fill(item_extent_t());
    // The first level's pass scans each pair of rows while they are in the cache.
    _build_levels();
    // Levels are built only while a side is larger than 1, so a 1 x 1 or 0 x 0 grid gets no level
    // pass and its rows are scanned here.
    if (levels_.empty()) {
        for (int s = 0; s < symbols_; ++s)
            _scan_row(s);
    }
    top_item_ = 0;
    for (int item = 1; item <= k_max_items; ++item) {
        if (extents_[std::size_t(item)].cells)
            top_item_ = item;
    }
}

// Rows are read run by run; a frame's blocks make long runs, which are skipped eight bytes at a time.
void ofdm_resource_grid_t::_scan_row(int symbol)
{
    const std::uint8_t* cells = row(symbol);
    int k = 0;
    while (k < subcarriers_) {
        const std::uint8_t value = cells[k];
        const int start = k;
        // pattern repeats value in all eight bytes. For example, a run of 20 equal bytes from k =
        // 0 takes the first byte, then two words for bytes 1 to 16, then three single bytes.
        std::uint64_t pattern = 0x0101010101010101ull * value;
        ++k;
        while (k + 8 <= subcarriers_) {
            std::uint64_t word;
            std::memcpy(&word, cells + k, 8);
            if (word != pattern)
                break;
            k += 8;
        }
        while (k < subcarriers_ && cells[k] == value)
            ++k;
        if (!value)
            continue;
        item_extent_t& extent = extents_[value];
        if (!extent.cells) {
            extent.symbol_min = symbol;
            extent.subcarrier_min = start;
            extent.subcarrier_max = k - 1;
        }
        extent.cells += std::size_t(k - start);
        // Rows are scanned in ascending order, so the latest row is the maximum and the first row
        // seen, set above, is the minimum.
        extent.symbol_max = symbol;
        extent.subcarrier_min = std::min(extent.subcarrier_min, start);
        extent.subcarrier_max = std::max(extent.subcarrier_max, k - 1);
    }
}

void ofdm_resource_grid_t::_build_levels()
{
    // Storage of earlier levels (of a recycled grid) is written again rather than allocated.
    std::vector<level_t> spare = std::move(levels_);
    levels_.clear();
    int rows = symbols_, columns = subcarriers_;
    // Each pass halves both sides, rounding up, until both are 1. A 5 x 3 grid gives 3 x 2, then 2
    // x 1, then 1 x 1, which is three levels.
    while (rows > 1 || columns > 1) {
        level_t next;
        next.symbols = (rows + 1) / 2;
        next.subcarriers = (columns + 1) / 2;
        if (levels_.size() < spare.size())
            next.cells = std::move(spare[levels_.size()].cells);
        next.cells.resize(std::size_t(next.symbols) * std::size_t(next.subcarriers));
        // level is the index of the source level: the one pushed last, or the base grid when it is
        // 0.
        const int level = int(levels_.size());
        // One spare zero follows the columns, so an odd count can be paired: 5 columns reduce to
        // 3, and that reads six bytes.
        std::vector<std::uint8_t> both(std::size_t(columns) + 1, 0);
        for (int r = 0; r < next.symbols; ++r) {
            const std::uint8_t* a = level_row(level, 2 * r);
            const std::uint8_t* b = 2 * r + 1 < rows ? level_row(level, 2 * r + 1) : a;
            if (level == 0) {
                _scan_row(2 * r);
                if (2 * r + 1 < rows)
                    _scan_row(2 * r + 1);
            }
            // Rows first, then neighbouring pairs; an odd last column pairs with the 0 after it.
            byte_max_rows(a, b, both.data(), std::size_t(columns));
            std::uint8_t* out = next.cells.data() + std::size_t(r) * std::size_t(next.subcarriers);
            byte_max_pairs(both.data(), out, std::size_t(next.subcarriers));
        }
        rows = next.symbols;
        columns = next.subcarriers;
        levels_.push_back(std::move(next));
    }
}

int ofdm_resource_grid_t::level_symbols(int level) const
{
    return level == 0 ? symbols_ : levels_[std::size_t(level - 1)].symbols;
}

int ofdm_resource_grid_t::level_subcarriers(int level) const
{
    return level == 0 ? subcarriers_ : levels_[std::size_t(level - 1)].subcarriers;
}

const std::uint8_t* ofdm_resource_grid_t::level_row(int level, int symbol) const
{
    if (level == 0)
        return row(symbol);
    const level_t& l = levels_[std::size_t(level - 1)];
    return l.cells.data() + std::size_t(symbol) * std::size_t(l.subcarriers);
}

std::size_t ofdm_resource_grid_t::get_memory_bytes() const
{
    // Levels are counted by capacity, so storage kept from a larger recycled level counts as well.
    std::size_t bytes = std::size_t(symbols_) * std::size_t(subcarriers_);
    for (const level_t& level : levels_)
        bytes += level.cells.capacity();
    return bytes;
}
