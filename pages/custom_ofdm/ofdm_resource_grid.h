#pragma once
// The picture data of an OFDM frame's symbol-by-subcarrier grid: one byte per cell naming the item
// that draws it (0 for none; a higher number lies above a lower one), and a max-reduced pyramid so
// that a view reads about one byte per visible pixel whatever the frame's size. Plain data: it is
// built on a worker and handed to the GUI thread by move.
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

class ofdm_resource_grid_t {
public:
    static constexpr int k_max_items = 255;

    // The occupied cells of one item: counts and the inclusive bounds of their bounding box.
    struct item_extent_t {
        std::size_t cells = 0;
        int symbol_min = 0, symbol_max = -1;
        int subcarrier_min = 0, subcarrier_max = -1;
    };

    ofdm_resource_grid_t() = default;
    // An empty grid (every cell 0) of symbols rows by subcarriers columns; negative sizes count as 0.
    ofdm_resource_grid_t(int symbols, int subcarriers);
    // A grid whose cells are left as the allocation gives them, for a builder that writes every
    // cell before finish().
    static ofdm_resource_grid_t unfilled(int symbols, int subcarriers);
    // The same in the storage of a grid no longer shown (cells and pyramid, when of the same size):
    // a large frame's pages are then not faulted in afresh at every redraw.
    static ofdm_resource_grid_t unfilled(int symbols, int subcarriers, ofdm_resource_grid_t recycled);

    int get_symbols() const { return symbols_; }
    int get_subcarriers() const { return subcarriers_; }

    // The cells of one symbol, for the builder; writes go straight into the finest level.
    std::uint8_t* row(int symbol) { return cells_.get() + std::size_t(symbol) * std::size_t(subcarriers_); }
    const std::uint8_t* row(int symbol) const
    {
        return cells_.get() + std::size_t(symbol) * std::size_t(subcarriers_);
    }
    // Puts the item on the cell unless a higher one lies there already; out of range: nothing.
    void paint_cell(int symbol, int subcarrier, std::uint8_t item);
    std::uint8_t cell(int symbol, int subcarrier) const;

    // Counts, extents and the pyramid, after the cells were written (one pass).
    void finish();

    const item_extent_t& get_extent(int item) const { return extents_[std::size_t(item)]; }
    // The highest item number that occupies a cell; 0 for an empty grid.
    int get_top_item() const { return top_item_; }

    // Level 0 is the grid itself; level n + 1 holds the largest value of each 2 x 2 block of level
    // n (a last odd row or column stands alone).
    int get_level_count() const { return int(levels_.size()) + 1; }
    int level_symbols(int level) const;
    int level_subcarriers(int level) const;
    const std::uint8_t* level_row(int level, int symbol) const;

    // Bytes held for cells and pyramid.
    std::size_t get_memory_bytes() const;

private:
    struct level_t {
        int symbols = 0, subcarriers = 0;
        std::vector<std::uint8_t> cells;
    };
    struct no_fill_t {};
    ofdm_resource_grid_t(int symbols, int subcarriers, no_fill_t);
    void _scan_row(int symbol);
    void _build_levels();

    int symbols_ = 0;
    int subcarriers_ = 0;
    // Not a vector: a vector's cells would all be written once more before the builder's pass.
    std::unique_ptr<std::uint8_t[]> cells_;
    std::vector<level_t> levels_;
    std::array<item_extent_t, 256> extents_{};
    int top_item_ = 0;
};
