// The resource grid: topmost item per cell, counts and extents, and the max pyramid.
#include "ofdm_resource_grid.h"

#include <gtest/gtest.h>

namespace {

// Item 2 paints row 1 subcarriers 1 to 5 and cell (3, 6); item 4 takes (1, 3), leaving item 2 five
// cells over symbols 1 to 3 and subcarriers 1 to 6.
TEST(ofdm_resource_grid, higher_item_wins_and_extents_count_shown_cells)
{
    ofdm_resource_grid_t grid(5, 7);
    for (int k = 1; k <= 5; ++k)
        grid.paint_cell(1, k, 2);
    grid.paint_cell(3, 6, 2);
    grid.paint_cell(1, 3, 4);  // over item 2
    grid.paint_cell(1, 4, 1);  // under item 2: refused
    grid.paint_cell(9, 0, 3);  // off the grid
    grid.finish();
    // Each case is item, cell count, then symbol and subcarrier min and max; items 1 and 3 end
    // with no cells.
    struct case_t {
        int item;
        std::size_t cells;
        int s_min, s_max, k_min, k_max;
    } cases[] = {{2, 5, 1, 3, 1, 6}, {4, 1, 1, 1, 3, 3}, {1, 0, 0, -1, 0, -1}, {3, 0, 0, -1, 0, -1}};
    for (const case_t& c : cases) {
        const auto& extent = grid.get_extent(c.item);
        EXPECT_EQ(extent.cells, c.cells) << c.item;
        // An item with no cells has its min and max left uncompared, so the 0 and -1 of its case
        // are never checked.
        if (!c.cells)
            continue;
        EXPECT_EQ(extent.symbol_min, c.s_min) << c.item;
        EXPECT_EQ(extent.symbol_max, c.s_max) << c.item;
        EXPECT_EQ(extent.subcarrier_min, c.k_min) << c.item;
        EXPECT_EQ(extent.subcarrier_max, c.k_max) << c.item;
    }
    EXPECT_EQ(grid.cell(1, 3), 4);
    EXPECT_EQ(grid.cell(1, 4), 2);
    // Item 3 never landed, so 4 is the top item.
    EXPECT_EQ(grid.get_top_item(), 4);
}

// Item 5 fills subcarriers 3 to 36 of 37, 34 cells ending on the row's last column; item 6 fills 0
// to 35 less the cell item 7 takes, 35 cells ending one short.
TEST(ofdm_resource_grid, long_runs_and_row_ends_are_counted)
{
    // Runs longer than the eight-byte skip, ending exactly on and just before a row's end.
    ofdm_resource_grid_t grid(2, 37);
    for (int k = 3; k < 37; ++k)
        grid.paint_cell(0, k, 5);
    for (int k = 0; k < 36; ++k)
        grid.paint_cell(1, k, 6);
    grid.paint_cell(1, 20, 7);
    grid.finish();
    EXPECT_EQ(grid.get_extent(5).cells, 34u);
    EXPECT_EQ(grid.get_extent(5).subcarrier_max, 36);
    EXPECT_EQ(grid.get_extent(6).cells, 35u);
    EXPECT_EQ(grid.get_extent(6).subcarrier_min, 0);
    EXPECT_EQ(grid.get_extent(6).subcarrier_max, 35);
    EXPECT_EQ(grid.get_extent(7).cells, 1u);
}

TEST(ofdm_resource_grid, pyramid_keeps_a_lone_cell_at_every_level)
{
    ofdm_resource_grid_t grid(13, 70);
    for (int s = 0; s < 13; ++s)
        for (int k = 0; k < 70; ++k)
            grid.paint_cell(s, k, 1);
    grid.paint_cell(12, 69, 3);  // the last odd row and column
    grid.finish();
    ASSERT_EQ(grid.get_level_count(), 8);  // 70 -> 35 -> 18 -> 9 -> 5 -> 3 -> 2 -> 1
    for (int level = 1; level < grid.get_level_count(); ++level) {
        const int rows = grid.level_symbols(level), columns = grid.level_subcarriers(level);
        // Each level keeps the largest item of the cells it covers, so the lone 3 reaches the last
        // cell of every level.
        EXPECT_EQ(grid.level_row(level, rows - 1)[columns - 1], 3) << level;
        // The first cell reads 1 until a level is one cell, which is also the last cell and so
        // reads 3.
        EXPECT_EQ(grid.level_row(level, 0)[0], rows > 1 || columns > 1 ? 1 : 3) << level;
    }
    EXPECT_EQ(grid.level_symbols(1), 7);
    EXPECT_EQ(grid.level_subcarriers(1), 35);
    // The pyramid adds at most a third.
    ofdm_resource_grid_t wide(64, 1024);
    wide.finish();
    // 64 * 1024 * 4 / 3 + 64 = 87445 bytes for 65536 cells.
    EXPECT_LE(wide.get_memory_bytes(), std::size_t(64 * 1024 * 4 / 3 + 64));
}

TEST(ofdm_resource_grid, a_recycled_grid_of_the_same_size_lends_its_storage_and_nothing_else)
{
    // Written as a builder writes: every cell, then finish().
    const auto fill = [](ofdm_resource_grid_t grid, std::uint8_t item) {
        for (int s = 0; s < grid.get_symbols(); ++s)
            for (int k = 0; k < grid.get_subcarriers(); ++k)
                grid.row(s)[k] = (s + k) % 3 ? item : 0;
        grid.finish();
        return grid;
    };
    ofdm_resource_grid_t old = fill(ofdm_resource_grid_t::unfilled(9, 21), 5);
    const std::uint8_t* cells = old.row(0);
    const std::uint8_t* level_one = old.level_row(1, 0);
    // The same 9 x 21 size with the old grid moved in keeps its row and level-one pointers.
    ofdm_resource_grid_t reused = fill(ofdm_resource_grid_t::unfilled(9, 21, std::move(old)), 2);
    EXPECT_EQ(reused.row(0), cells);
    EXPECT_EQ(reused.level_row(1, 0), level_one);
    const ofdm_resource_grid_t fresh = fill(ofdm_resource_grid_t::unfilled(9, 21), 2);
    EXPECT_EQ(reused.get_top_item(), 2); // nothing of the old items is left
    EXPECT_EQ(reused.get_extent(5).cells, 0u);
    EXPECT_EQ(reused.get_extent(2).cells, fresh.get_extent(2).cells);
    // Every level matches a freshly filled grid cell by cell, so no pyramid value from item 5
    // survives.
    for (int level = 0; level < fresh.get_level_count(); ++level)
        for (int s = 0; s < fresh.level_symbols(level); ++s)
            for (int k = 0; k < fresh.level_subcarriers(level); ++k)
                ASSERT_EQ(reused.level_row(level, s)[k], fresh.level_row(level, s)[k]) << level << " " << s << " " << k;
    // Another size allocates anew.
    ofdm_resource_grid_t other = ofdm_resource_grid_t::unfilled(9, 20, std::move(reused));
    // Only the new size is checked; whether storage is reused here is not.
    EXPECT_EQ(other.get_subcarriers(), 20);
}

TEST(ofdm_resource_grid, empty_grids)
{
    // Each size has a zero or negative side, so cell (0, 0) lies outside yet reads 0, and the top
    // item is 0.
    for (auto size : {std::pair<int, int>{0, 0}, {0, 64}, {4, 0}, {-1, 3}}) {
        ofdm_resource_grid_t grid(size.first, size.second);
        grid.finish();
        EXPECT_EQ(grid.get_top_item(), 0);
        EXPECT_EQ(grid.cell(0, 0), 0);
    }
}

} // namespace
