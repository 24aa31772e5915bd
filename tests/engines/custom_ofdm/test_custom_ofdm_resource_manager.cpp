// Frame resource map: reset content and guards, type precedence, overwrites within a type, how
// points are laid on accepted cells, DFT spreading, disabled blocks and the block-list operations.
#include "custom_ofdm_resource_manager.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::uint32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_frame_map_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_manager_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;
using row_t = std::vector<uint32>;

// Map markers for guard cells and free cells. Any other entry is the 1-based number of the block
// that owns the cell, as owner(0, -3) == 1 for the first block shows.
constexpr uint32 G = custom_ofdm_frame_map_t::k_guard_cell;
constexpr uint32 F = custom_ofdm_frame_map_t::k_free_cell;

// A block of the type carrying the given IQ values on every combination of the symbols and
// subcarriers, symbol by symbol in the given order.
custom_ofdm_resource_block_t iq_block(int32 type, std::vector<int32> symbols, std::vector<int32> subcarriers,
                                      const lib_iq_data_arr_t& values)
{
    custom_ofdm_resource_block_t block(type);
    block.set_payload_type(ofdm::k_payload_iq_value);
    ofdm::custom_ofdm_resource_group_t group;
    group.symbol_index_arr = std::move(symbols);
    group.subcarrier_index_arr = std::move(subcarriers);
    // The EXPECTs here fail the calling test if the block refuses its group list or its IQ values.
    EXPECT_TRUE(block.set_resource_group_list({group}));
    EXPECT_TRUE(block.set_payload_iq_data(values));
    return block;
}

// A frame of 2 symbols at FFT length 8 (subcarriers -4..3, column = subcarrier + 4).
struct CustomOfdmSmallFrame : ::testing::Test {
    void SetUp() override
    {
        manager.set_symbol_number(2);
        manager.set_fft_length(8);
    }
    // Column f + 4 maps subcarrier -4 to column 0 and subcarrier 3 to column 7. This holds only
    // for this 8-point frame.
    iq_t cell(int32 s, int32 f) const { return manager.get_iq_grid()[s][f + 4]; }
    uint32 owner(int32 s, int32 f) const { return manager.get_resource_map()[s][f + 4]; }
    custom_ofdm_resource_manager_t manager;
};

TEST(CustomOfdmResourceManager, ResetMapShowsGuardsAndFreeCells)
{
    custom_ofdm_resource_manager_t manager;
    // A new manager is 64 symbols by 64 subcarriers with no blocks and no guards, so every cell
    // reads free.
    EXPECT_EQ(manager.get_symbol_number(), 64);
    EXPECT_EQ(manager.get_fft_length(), 64);
    EXPECT_EQ(manager.get_block_count(), 0);
    EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(64, row_t(64, F)));

    manager.set_symbol_number(3);
    manager.set_fft_length(8);
    manager.set_guard_lower_subcarrier(2);
    manager.set_guard_upper_subcarrier(1);
    // Subcarriers -4 and -3 and subcarrier 3 are guards; -2 to 2 are free.
    const row_t expected = {G, G, F, F, F, F, F, G};
    // The setters reshape the map and mark its guards at once, but the map counts as valid only
    // after update_resource_map.
    EXPECT_FALSE(manager.is_resource_map_valid());
    EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(3, expected));
    // The grid is reshaped to 3 rows of 8 zero points alongside the map.
    EXPECT_EQ(manager.get_iq_grid(), std::vector<lib_iq_data_arr_t>(3, lib_iq_data_arr_t(8)));
    ASSERT_TRUE(manager.update_resource_map());
    EXPECT_TRUE(manager.is_resource_map_valid());
    EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(3, expected));

    // A shorter FFT lowers guards beyond it to the new length.
    manager.set_guard_lower_subcarrier(10);
    manager.set_guard_upper_subcarrier(9);
    // The requested guards 10 and 9 exceed FFT length 4 and are each cut to 4, so every column of
    // every row is a guard.
    manager.set_fft_length(4);
    EXPECT_EQ(manager.get_guard_lower_subcarrier(), 4);
    EXPECT_EQ(manager.get_guard_upper_subcarrier(), 4);
    EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(3, row_t(4, G)));
}

TEST_F(CustomOfdmSmallFrame, GuardCellsRefuseEveryBlock)
{
    manager.set_guard_lower_subcarrier(1);
    // Lower guard 1 turns column 0 (subcarrier -4) into a guard. The preamble's first value would
    // go there, but it is kept for -3 instead.
    manager.insert_resource_block(iq_block(ofdm::k_block_preamble, {0}, {-4, -3}, {{1, 0}, {2, 0}}), 0);
    ASSERT_TRUE(manager.update_resource_map());
    ASSERT_TRUE(manager.update_iq_grid());
    EXPECT_EQ(owner(0, -4), G);
    EXPECT_EQ(owner(0, -3), 1u);
    // The rejected guard cell used no point.
    EXPECT_EQ(cell(0, -4), iq_t());
    EXPECT_EQ(cell(0, -3), iq_t(1, 0));
}

TEST_F(CustomOfdmSmallFrame, EarlierTypesWinWhateverTheListOrder)
{
    struct case_t {
        const char* name;
        std::vector<int32> types; // in list order
    };
    // The Data block covers both symbols, the other block symbol 0 only: symbol 0 is the other's.
    const case_t cases[] = {
        {"data then preamble", {ofdm::k_block_data, ofdm::k_block_preamble}},
        {"preamble then data", {ofdm::k_block_preamble, ofdm::k_block_data}},
        {"data then pilot", {ofdm::k_block_data, ofdm::k_block_pilot}},
        {"pilot then data", {ofdm::k_block_pilot, ofdm::k_block_data}},
    };
    const std::vector<int32> all = {-4, -3, -2, -1, 0, 1, 2, 3};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        manager.clear_resource_blocks();
        // strong and weak hold the 1-based numbers of the non-Data block and the Data block. The
        // numbers follow list position because inserting at 0 appends.
        uint32 strong = 0; // the number of the earlier type's block
        uint32 weak = 0;
        for (std::size_t i = 0; i < c.types.size(); ++i) {
            const bool is_data = c.types[i] == ofdm::k_block_data;
            // Data points are 2 and the other type's points are 1, so the grid shows which block
            // won each symbol. 16 points fill the Data block's 2 × 8 cells.
            const fp64 value = is_data ? 2.0 : 1.0;
            manager.insert_resource_block(iq_block(c.types[i], is_data ? std::vector<int32>{0, 1} : std::vector<int32>{0},
                                                   all, lib_iq_data_arr_t(16, iq_t(value, 0))),
                                          0);
            (is_data ? weak : strong) = static_cast<uint32>(i + 1);
        }
        ASSERT_TRUE(manager.update_resource_map());
        ASSERT_TRUE(manager.update_iq_grid());
        // Symbol 0 goes to the preamble or pilot in either list order. Data keeps symbol 1, which
        // nothing else claims.
        EXPECT_EQ(manager.get_resource_map()[0], row_t(8, strong));
        EXPECT_EQ(manager.get_resource_map()[1], row_t(8, weak));
        EXPECT_EQ(manager.get_iq_grid()[0], lib_iq_data_arr_t(8, iq_t(1, 0)));
        EXPECT_EQ(manager.get_iq_grid()[1], lib_iq_data_arr_t(8, iq_t(2, 0)));
    }
}

TEST_F(CustomOfdmSmallFrame, LaterBlockOfOneTypeOverwritesAndEarlierBlockStillAdvances)
{
    // Both blocks are Data, so list position decides: block 2, the later one, takes subcarrier 0
    // from block 1.
    manager.insert_resource_block(iq_block(ofdm::k_block_data, {0}, {-1, 0, 1}, {{1, 0}, {2, 0}, {3, 0}}), 0);
    manager.insert_resource_block(iq_block(ofdm::k_block_data, {0}, {0}, {{9, 0}}), 0);
    ASSERT_TRUE(manager.update_resource_map());
    ASSERT_TRUE(manager.update_iq_grid());
    EXPECT_EQ(owner(0, -1), 1u);
    EXPECT_EQ(owner(0, 0), 2u);
    EXPECT_EQ(owner(0, 1), 1u);
    EXPECT_EQ(cell(0, -1), iq_t(1, 0));
    EXPECT_EQ(cell(0, 0), iq_t(9, 0));
    EXPECT_EQ(cell(0, 1), iq_t(3, 0)); // point 2 was spent on the overwritten cell
}

TEST_F(CustomOfdmSmallFrame, PointsRepeatOverAcceptedCellsOnly)
{
    // Three points on five cells: the block's value list is set while it has three cells.
    custom_ofdm_resource_block_t repeating =
        iq_block(ofdm::k_block_data, {0}, {-2, -1, 0}, {{1, 0}, {2, 0}, {3, 0}});
    // Replacing the group list after the values leaves three points for five cells, and the test
    // expects the points to repeat.
    ofdm::custom_ofdm_resource_group_t five;
    five.symbol_index_arr = {0};
    five.subcarrier_index_arr = {-2, -1, 0, 1, 2};
    ASSERT_TRUE(repeating.set_resource_group_list({five}));
    manager.insert_resource_block(repeating, 0);
    // Five points on five cells of symbol 1, of which a preamble takes two.
    manager.insert_resource_block(
        iq_block(ofdm::k_block_data, {1}, {-2, -1, 0, 1, 2}, {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}}), 0);
    manager.insert_resource_block(iq_block(ofdm::k_block_preamble, {1}, {-1, 1}, {{7, 0}, {8, 0}}), 0);
    ASSERT_TRUE(manager.update_iq_grid());
    // Columns are f + 4. Symbol 0 gets 1, 2, 3, 1, 2 on subcarriers -2..2. In symbol 1 the
    // preamble takes -1 and 1 with 7 and 8, and the Data points 1, 2, 3 land on -2, 0, 2. Refused
    // cells spend no point, unlike the same-type overwrite above.
    const lib_iq_data_arr_t symbol0 = {{0, 0}, {0, 0}, {1, 0}, {2, 0}, {3, 0}, {1, 0}, {2, 0}, {0, 0}};
    const lib_iq_data_arr_t symbol1 = {{0, 0}, {0, 0}, {1, 0}, {7, 0}, {2, 0}, {8, 0}, {3, 0}, {0, 0}};
    EXPECT_EQ(manager.get_iq_grid()[0], symbol0);
    EXPECT_EQ(manager.get_iq_grid()[1], symbol1);
    EXPECT_TRUE(manager.is_iq_grid_valid());
    EXPECT_FALSE(manager.is_resource_map_valid()); // the grid build leaves the map alone
}

// The unnormalised forward DFT written out.
lib_iq_data_arr_t dft_sum(const lib_iq_data_arr_t& x)
{
    // This is an O(n²) reference: out[k] is the sum over n of x[n]·e^(-2πikn/N), with no 1/N or
    // 1/sqrt(N) factor, so the manager's spread is checked as unscaled.
    lib_iq_data_arr_t out(x.size());
    for (std::size_t k = 0; k < x.size(); ++k)
        for (std::size_t n = 0; n < x.size(); ++n)
            out[k] += x[n] * std::polar(1.0, -2.0 * std::acos(-1.0) * fp64(k * n) / fp64(x.size()));
    return out;
}

TEST_F(CustomOfdmSmallFrame, DftSpreadingTransformsEachSymbolsCellsInWrittenOrder)
{
    // Subcarriers given out of order, and a pilot taking one of them in symbol 1: the spread runs
    // over the accepted cells of each symbol in the order they were written.
    const std::vector<int32> subcarriers = {2, -3, 0, 1};
    // Eight values for two symbols of four cells each. The pilot takes one cell of symbol 1, so
    // that symbol uses only values 4..6.
    lib_iq_data_arr_t values = {{1, 0}, {0, 2}, {-1, 0.5}, {0.25, -1}, {3, 0}, {0, -1}, {2, 2}, {-2, 1}};
    custom_ofdm_resource_block_t spread = iq_block(ofdm::k_block_data, {0, 1}, subcarriers, values);
    spread.dft_spread_enable = true;
    manager.insert_resource_block(spread, 0);
    manager.insert_resource_block(iq_block(ofdm::k_block_pilot, {1}, {0}, {{5, 0}}), 0);
    ASSERT_TRUE(manager.update_iq_grid());

    // Element order as the block lays them (symbol by symbol).
    std::vector<std::vector<int32>> written(2);
    std::vector<lib_iq_data_arr_t> gathered(2);
    std::size_t j = 0;
    // Block 1 is the Data block. Walking its elements in list order and skipping the pilot's cell
    // hands out values the way the checks expect: four for symbol 0, three for symbol 1.
    for (const ofdm::custom_ofdm_resource_element_t& e : manager.get_resource_block(1).get_resource_element_list()) {
        if (e.symbol_index == 1 && e.subcarrier_index == 0)
            continue; // the pilot's cell
        written[e.symbol_index].push_back(e.subcarrier_index);
        gathered[e.symbol_index].push_back(values[j++]);
    }
    ASSERT_EQ(written[0].size(), 4u);
    ASSERT_EQ(written[1].size(), 3u);
    for (int32 s = 0; s < 2; ++s) {
        // Each symbol's values are transformed on their own, and output i goes to the i-th written
        // cell, not to the i-th subcarrier in index order.
        const lib_iq_data_arr_t expected = dft_sum(gathered[s]);
        for (std::size_t i = 0; i < written[s].size(); ++i)
            EXPECT_LT(std::abs(cell(s, written[s][i]) - expected[i]), 1e-12) << s << " " << i;
    }
    // The pilot keeps its plain value, since spreading touches only the Data block's cells.
    EXPECT_EQ(cell(1, 0), iq_t(5, 0));

    // Four equal points: 4 on the cell written first, 0 elsewhere.
    manager.clear_resource_blocks();
    // The DFT of four ones is [4, 0, 0, 0], so the first written subcarrier, -1, receives 4.
    spread = iq_block(ofdm::k_block_data, {0}, {-1, 0, 1, 2}, lib_iq_data_arr_t(4, iq_t(1, 0)));
    spread.dft_spread_enable = true;
    manager.insert_resource_block(spread, 0);
    ASSERT_TRUE(manager.update_iq_grid());
    EXPECT_LT(std::abs(cell(0, -1) - iq_t(4, 0)), 1e-12);
    for (int32 f : {0, 1, 2})
        EXPECT_LT(std::abs(cell(0, f)), 1e-12);
}

TEST_F(CustomOfdmSmallFrame, DisabledBlocksOccupyNothing)
{
    custom_ofdm_resource_block_t preamble = iq_block(ofdm::k_block_preamble, {0}, {0, 1}, {{1, 0}, {1, 0}});
    // Disabled, the preamble claims no cell: subcarrier 0 stays free and the Data block keeps
    // subcarrier 1. The Data block is still numbered 2, so the disabled block still counts in the
    // numbering.
    preamble.enable = false;
    manager.insert_resource_block(preamble, 0);
    manager.insert_resource_block(iq_block(ofdm::k_block_data, {0}, {1}, {{2, 0}}), 0);
    ASSERT_TRUE(manager.update_resource_map());
    ASSERT_TRUE(manager.update_iq_grid());
    EXPECT_EQ(owner(0, 0), F);
    EXPECT_EQ(owner(0, 1), 2u);
    EXPECT_EQ(cell(0, 0), iq_t());
    EXPECT_EQ(cell(0, 1), iq_t(2, 0));
}

TEST_F(CustomOfdmSmallFrame, CellsOutsideTheFrameAreSkipped)
{
    // Elements are re-bounded to the frame before each build; a shrunken frame drops its cells.
    manager.insert_resource_block(iq_block(ofdm::k_block_data, {0, 1}, {-4, 3}, lib_iq_data_arr_t(4, iq_t(1, 0))), 0);
    // With 1 symbol and subcarriers -2..1, symbol 1 and subcarriers -4 and 3 all fall outside, so
    // no cell is taken.
    manager.set_symbol_number(1);
    manager.set_fft_length(4);
    ASSERT_TRUE(manager.update_resource_map());
    EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(1, row_t(4, F)));
}

TEST(CustomOfdmResourceManager, ListOperationsRefuseInvalidNumbers)
{
    custom_ofdm_resource_manager_t manager;
    for (const char* name : {"a", "b", "c"}) {
        custom_ofdm_resource_block_t block(ofdm::k_block_data);
        block.name = name;
        manager.insert_resource_block(block, 0);
    }
    // Numbers are 1-based: 0 and 4 name no block, block 1 cannot move up and block 3 cannot move
    // down.
    const std::pair<const char*, std::function<bool()>> refused[] = {
        {"move block 1 up", [&] { return manager.move_resource_block_up(1); }},
        {"move the last block down", [&] { return manager.move_resource_block_down(3); }},
        {"move block 0 down", [&] { return manager.move_resource_block_down(0); }},
        {"move block 4 up", [&] { return manager.move_resource_block_up(4); }},
        {"remove block 0", [&] { return manager.remove_resource_block(0); }},
        {"remove block 4", [&] { return manager.remove_resource_block(4); }},
        {"duplicate block 0", [&] { return manager.duplicate_resource_block(0); }},
        {"duplicate block 4", [&] { return manager.duplicate_resource_block(4); }},
    };
    // The map is built first, so each refused call can be shown to keep it valid as well as to
    // keep the count at 3.
    ASSERT_TRUE(manager.update_resource_map());
    for (const auto& op : refused) {
        SCOPED_TRACE(op.first);
        EXPECT_FALSE(op.second());
        EXPECT_EQ(manager.get_block_count(), 3);
        EXPECT_TRUE(manager.is_resource_map_valid());
    }
}

std::vector<std::string> block_names(const custom_ofdm_resource_manager_t& manager)
{
    std::vector<std::string> names;
    for (const custom_ofdm_resource_block_t& block : manager.get_resource_block_list())
        names.push_back(block.name);
    return names;
}

TEST(CustomOfdmResourceManager, ListOperationsInvalidateExceptDuplicate)
{
    using names_t = std::vector<std::string>;
    struct case_t {
        const char* name;
        std::function<bool(custom_ofdm_resource_manager_t&)> op;
        names_t after;
    };
    const auto named = [](const char* name) {
        custom_ofdm_resource_block_t block(ofdm::k_block_pilot);
        block.name = name;
        return block;
    };
    // Positions are 1-based, and inserting at count + 1 appends. A default preamble is named
    // "Preamble". Passing the manager's own list or own block yields the names it held before the
    // change.
    const case_t cases[] = {
        {"insert before 2", [&](auto& m) { m.insert_resource_block(named("x"), 2); return true; }, {"a", "x", "b", "c"}},
        {"insert at 4 appends", [&](auto& m) { m.insert_resource_block(named("x"), 4); return true; }, {"a", "b", "c", "x"}},
        {"add default at 1", [](auto& m) { m.add_default_resource_block(ofdm::k_block_preamble, 1); return true; },
         {"Preamble", "a", "b", "c"}},
        {"move 2 up", [](auto& m) { return m.move_resource_block_up(2); }, {"b", "a", "c"}},
        {"move 2 down", [](auto& m) { return m.move_resource_block_down(2); }, {"a", "c", "b"}},
        {"remove 2", [](auto& m) { return m.remove_resource_block(2); }, {"a", "c"}},
        {"clear", [](auto& m) { m.clear_resource_blocks(); return true; }, {}},
        {"set list", [&](auto& m) { m.set_resource_block_list({named("y")}); return true; }, {"y"}},
        {"set its own list", [](auto& m) { m.set_resource_block_list(m.get_resource_block_list()); return true; },
         {"a", "b", "c"}},
        {"insert its own block 3 before 1", [](auto& m) { m.insert_resource_block(m.get_resource_block(3), 1); return true; },
         {"c", "a", "b", "c"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        custom_ofdm_resource_manager_t manager;
        for (const char* name : {"a", "b", "c"})
            manager.insert_resource_block(named(name), -1);
        ASSERT_TRUE(manager.update_resource_map());
        ASSERT_TRUE(manager.update_iq_grid());
        // Each op here, even setting the same list back, must mark both the map and the grid
        // stale.
        EXPECT_TRUE(c.op(manager));
        EXPECT_EQ(block_names(manager), c.after);
        EXPECT_FALSE(manager.is_resource_map_valid());
        EXPECT_FALSE(manager.is_iq_grid_valid());
    }
}

TEST(CustomOfdmResourceManager, DuplicateAppendsACopyAndKeepsTheMap)
{
    custom_ofdm_resource_manager_t manager;
    manager.set_symbol_number(1);
    manager.set_fft_length(4);
    // Each block takes one subcarrier of symbol 0. Inserted at 0 they append, so "block -2" is
    // number 1.
    for (int32 f : {-2, -1, 0}) {
        custom_ofdm_resource_block_t block = iq_block(ofdm::k_block_data, {0}, {f}, {{1, 0}});
        block.name = "block " + std::to_string(f);
        manager.insert_resource_block(block, 0);
    }
    ASSERT_TRUE(manager.update_resource_map());
    const std::vector<row_t> before = manager.get_resource_map();
    // Block 2 is "block -1". Its copy is appended as block 4, named with "Copy of " in front.
    ASSERT_TRUE(manager.duplicate_resource_block(2));
    EXPECT_EQ(block_names(manager), (std::vector<std::string>{"block -2", "block -1", "block 0", "Copy of block -1"}));
    EXPECT_TRUE(manager.is_resource_map_valid());
    EXPECT_EQ(manager.get_resource_map(), before);
    // The copy, a Data block later in the list, takes its original's cell at the next build.
    ASSERT_TRUE(manager.update_resource_map());
    // Columns are f + 2 for FFT length 4. Block 1 sits on -2, the copy (4) takes -1 from block 2
    // as the later Data block, block 3 sits on 0, and subcarrier 1 stays free.
    EXPECT_EQ(manager.get_resource_map()[0], (row_t{1, 4, 3, F}));
}

TEST(CustomOfdmResourceManager, NumerologySettersInvalidateAndReboundBlocks)
{
    custom_ofdm_resource_manager_t manager;
    // Symbols 0 and 10 with subcarriers -20 and 5 give four cells, all inside the 64 × 64 frame.
    manager.insert_resource_block(iq_block(ofdm::k_block_data, {0, 10}, {-20, 5}, lib_iq_data_arr_t(4, iq_t(1, 0))), 0);
    const std::pair<const char*, std::function<void()>> setters[] = {
        {"symbols", [&] { manager.set_symbol_number(64); }},
        {"fft", [&] { manager.set_fft_length(64); }},
        {"lower guard", [&] { manager.set_guard_lower_subcarrier(0); }},
        {"upper guard", [&] { manager.set_guard_upper_subcarrier(0); }},
        {"invalidate", [&] { manager.invalidate(); }},
    };
    for (const auto& setter : setters) {
        SCOPED_TRACE(setter.first);
        ASSERT_TRUE(manager.update_resource_map());
        ASSERT_TRUE(manager.update_iq_grid());
        setter.second(); // the present value
        EXPECT_FALSE(manager.is_resource_map_valid());
        EXPECT_FALSE(manager.is_iq_grid_valid());
        // Invalidation shows the map as all free cells even though the block still covers cells,
        // not as the last build.
        EXPECT_EQ(manager.get_resource_map(), std::vector<row_t>(64, row_t(64, F)));
    }
    manager.set_symbol_number(5);
    manager.set_fft_length(16);
    // With 5 symbols and subcarriers -8..7, symbol 10 and subcarrier -20 fall out, leaving (0, 5).
    // The setters re-bound the block at once, without a build.
    EXPECT_EQ(manager.get_resource_block(1).get_resource_element_list(),
              (std::vector<ofdm::custom_ofdm_resource_element_t>{{0, 5}}));
}

} // namespace
