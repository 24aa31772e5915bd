/*
 * Checks the cyclic extension record used for OFDM prefixes and suffixes: a default factor applies
 * to every symbol unless an entry, holding its own factor clamped to [0, 1] and a list of symbol
 * indices, overrides it. Entries are built with make_entry and handed to the record for a symbol
 * count. Each symbol's length is then read back as its factor times the sample count, rounded. The
 * tests also cover refusal of overlapping entries, trimming to a smaller symbol count, and the
 * static per-symbol and total lengths.
 */
#include "lib_ofdm_cyclic_extension.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace dsq::common_lib;
using index_list_t = std::vector<dsq::uint32>;

namespace {

// Filters the index list against symbol_count, which may differ from the count later given to the
// record; EntriesAreLimitedToTheSymbolCount relies on that.
lib_ofdm_cyclic_extension_entry_t make_entry(dsq::uint32 symbol_count, const index_list_t& indices, double factor)
{
    lib_ofdm_cyclic_extension_entry_t entry(factor);
    entry.set_symbol_index_arr(symbol_count, indices);
    return entry;
}

// Reads the extension length of symbols 0 to count - 1 for an n-sample symbol, in index order.
std::vector<dsq::uint64> lengths_of(const lib_ofdm_cyclic_extension_t& record, dsq::uint32 count, dsq::uint64 n)
{
    std::vector<dsq::uint64> lengths;
    for (dsq::uint32 i = 0; i < count; ++i)
        lengths.push_back(record.get_symbol_extension_length(i, n));
    return lengths;
}

TEST(LibOfdmCyclicExtensionEntry, IndexListKeepsOrderDropsRepeatsAndOutOfRange)
{
    lib_ofdm_cyclic_extension_entry_t entry(0.5);
    EXPECT_TRUE(entry.is_symbol_index_arr_empty());
    // With 5 symbols, 7 and 5 are out of range and the second 3 and 1 are repeats, leaving {3, 1,
    // 0} in first-seen order.
    entry.set_symbol_index_arr(5, {3, 1, 7, 3, 0, 1, 5});
    EXPECT_EQ(entry.get_symbol_index_arr(), (index_list_t{3, 1, 0}));
    EXPECT_TRUE(entry.contains_symbol_index(1));
    EXPECT_FALSE(entry.contains_symbol_index(7));
    // Limiting to 2 drops the 3 and keeps the order of what is left.
    entry._limit_symbol_index_arr(2);
    EXPECT_EQ(entry.get_symbol_index_arr(), (index_list_t{1, 0}));
    entry._limit_symbol_index_arr(0);
    EXPECT_TRUE(entry.is_symbol_index_arr_empty());
}

TEST(LibOfdmCyclicExtensionEntry, FactorsAreClampedToTheUnitRange)
{
    const struct {
        double given;
        double stored;
    } cases[] = {{0.25, 0.25}, {1.5, 1.0}, {-0.1, 0.0}, {std::nan(""), 0.0}, {1.0, 1.0}};
    for (const auto& c : cases) {
        EXPECT_EQ(lib_ofdm_cyclic_extension_entry_t(c.given).get_factor(), c.stored) << c.given;
        lib_ofdm_cyclic_extension_entry_t entry(0.5);
        entry.set_factor(c.given);
        EXPECT_EQ(entry.get_factor(), c.stored) << c.given;
        EXPECT_EQ(lib_ofdm_cyclic_extension_t(c.given).get_default_factor(), c.stored) << c.given;
    }
}

TEST(LibOfdmCyclicExtension, DefaultFactorAppliesToEverySymbol)
{
    const lib_ofdm_cyclic_extension_t record(0.25);
    // No entries are set, so each symbol gets 0.25 x 64 = 16.
    EXPECT_EQ(lengths_of(record, 4, 64), (std::vector<dsq::uint64>{16, 16, 16, 16}));
    // Halves round away from zero: 0.5 x 5 = 2.5 gives 3.
    EXPECT_EQ(lib_ofdm_cyclic_extension_t(0.5).get_symbol_extension_length(0, 5), 3u);
}

TEST(LibOfdmCyclicExtension, EntriesOverrideTheDefaultForTheirSymbols)
{
    lib_ofdm_cyclic_extension_t record(0.25);
    ASSERT_TRUE(record.set_extension_entry_arr(6, {make_entry(6, {1, 3}, 0.5), make_entry(6, {2}, 0.0)}));
    // Symbols 1 and 3 get 0.5 x 64 = 32. Symbol 2 gets 0, since a zero entry factor still
    // overrides the default. The rest get 16.
    EXPECT_EQ(lengths_of(record, 6, 64), (std::vector<dsq::uint64>{16, 32, 0, 32, 16, 16}));
    EXPECT_EQ(record.get_symbol_factor(3), 0.5);
    EXPECT_EQ(record.get_symbol_factor(5), 0.25);

    // The map is filled for symbols 0 to 3 only, and the stale key 99 must not survive, so the
    // call replaces the map's contents.
    std::map<dsq::uint32, dsq::uint64> lengths{{99, 1}};
    record.get_extension_length_map(4, 64, lengths);
    EXPECT_EQ(lengths, (std::map<dsq::uint32, dsq::uint64>{{0, 16}, {1, 32}, {2, 0}, {3, 32}}));
}

TEST(LibOfdmCyclicExtension, OverlappingEntriesAreRefusedAndTheRecordKept)
{
    lib_ofdm_cyclic_extension_t record(0.25);
    ASSERT_TRUE(record.set_extension_entry_arr(8, {make_entry(8, {6}, 1.0)}));
    // Index 2 sits in both entries, so the whole list is refused and the earlier entry for symbol
    // 6 stays.
    EXPECT_FALSE(record.set_extension_entry_arr(8, {make_entry(8, {1, 2}, 0.5), make_entry(8, {2, 5}, 0.1)}));
    ASSERT_EQ(record.get_extension_entry_arr().size(), 1u);
    EXPECT_EQ(record.get_extension_entry_arr()[0].get_symbol_index_arr(), (index_list_t{6}));
    std::vector<dsq::uint32> repeated{42};
    // With no repeats it returns false and empties the output, dropping the stale 42.
    EXPECT_FALSE(record._get_repeated_symbol_index_arr(repeated));
    EXPECT_TRUE(repeated.empty());
}

TEST(LibOfdmCyclicExtension, EntriesAreLimitedToTheSymbolCount)
{
    // Entries built for 10 symbols, handed over for 4: [4, 7] goes, [0, 9] keeps [0].
    lib_ofdm_cyclic_extension_t record;
    ASSERT_TRUE(record.set_extension_entry_arr(4, {make_entry(10, {4, 7}, 0.5), make_entry(10, {0, 9}, 0.75)}));
    // An entry left with no index is removed rather than kept empty.
    ASSERT_EQ(record.get_extension_entry_arr().size(), 1u);
    EXPECT_EQ(record.get_extension_entry_arr()[0].get_symbol_index_arr(), (index_list_t{0}));
    EXPECT_EQ(record.get_extension_entry_arr()[0].get_factor(), 0.75);
    // The default factor is not touched by setting entries.
    EXPECT_EQ(record.get_default_factor(), 0.0);
}

TEST(LibOfdmCyclicExtension, CheckAndLimitFollowTheSymbolCount)
{
    lib_ofdm_cyclic_extension_t record(0.1);
    ASSERT_TRUE(record.set_extension_entry_arr(10, {make_entry(10, {8, 2}, 0.5), make_entry(10, {9}, 0.2)}));
    EXPECT_TRUE(record.check_cyclic_extension(10));
    // Index 9 is out of range for 9 symbols, so the check fails even though 8 and 2 still fit.
    EXPECT_FALSE(record.check_cyclic_extension(9));
    EXPECT_FALSE(record.check_cyclic_extension(5));
    // Trimming to 5 keeps index 2 of the first entry and removes the second entry, which is now
    // empty.
    record._limit_extension_entry_arr(5);
    EXPECT_TRUE(record.check_cyclic_extension(5));
    ASSERT_EQ(record.get_extension_entry_arr().size(), 1u);
    EXPECT_EQ(record.get_extension_entry_arr()[0].get_symbol_index_arr(), (index_list_t{2}));
}

TEST(LibOfdmCyclicExtension, DefaultFactorSetterClearsEntriesUpdateKeepsThem)
{
    lib_ofdm_cyclic_extension_t record(0.25);
    ASSERT_TRUE(record.set_extension_entry_arr(4, {make_entry(4, {1}, 0.5)}));
    // The update clamps -3 to 0 and leaves the entries in place, whereas set_default_factor below
    // clears them.
    record.update_default_factor(-3.0);
    EXPECT_EQ(record.get_default_factor(), 0.0);
    EXPECT_EQ(record.get_extension_entry_arr().size(), 1u);
    record.set_default_factor(1.5);
    EXPECT_EQ(record.get_default_factor(), 1.0);
    EXPECT_TRUE(record.get_extension_entry_arr().empty());
}

TEST(LibOfdmCyclicExtension, SymbolAndTotalLengths)
{
    const lib_ofdm_cyclic_extension_t prefix(0.25);
    const lib_ofdm_cyclic_extension_t suffix(0.0);
    // 64 core + 16 prefix + 0 suffix = 80 per symbol; three such symbols give 240.
    EXPECT_EQ(lib_ofdm_cyclic_extension_t::get_symbol_length(0, 64, prefix, suffix), 80u);
    EXPECT_EQ(lib_ofdm_cyclic_extension_t::get_total_length(3, 64, prefix, suffix), 240u);
    // Lengths are 64-bit: a symbol of 2^33 samples with a full prefix and suffix.
    const lib_ofdm_cyclic_extension_t full(1.0);
    EXPECT_EQ(lib_ofdm_cyclic_extension_t::get_total_length(2, dsq::uint64{1} << 33, full, full),
              dsq::uint64{6} << 33);
}

} // namespace
