// Cyclic prefix and suffix lengths: rounding, re-bounding as the symbol number changes, refused
// entry lists, and the library record built from a configuration.
#include "custom_ofdm_basic_setting.h"
#include "custom_ofdm_cyclic_length_config.h"

#include "signal_lib/lib_ofdm_cyclic_extension.h"

#include <gtest/gtest.h>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::custom_ofdm_mod::custom_ofdm_basic_setting_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_config_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;
using index_list = std::vector<int32>;

custom_ofdm_cyclic_length_t entry(int32 symbols, const std::string& text, fp64 factor)
{
    custom_ofdm_cyclic_length_t e(factor);
    e.set_symbol_index_list(symbols, text);
    return e;
}

// Each case reads the same length two ways, from the config's get_length and from the library
// record it converts into, both at symbol 3, so the two paths are held to one rounding rule.
TEST(CustomOfdmCyclicLength, LengthsRoundHalvesAwayFromZeroAtEachSymbolLength)
{
    struct case_t {
        fp64 factor;
        std::uint64_t n;
        std::uint64_t expected;
    };
    // Worked values: 0.07 × 64 = 4.48 gives 4, 0.07 × 256 = 17.92 gives 18 rather than 16, 0.5/64
    // × 64 = 0.5 gives 1, and 1.5/64 × 64 = 1.5 gives 2.
    const case_t cases[] = {
        {0.07, 64, 4},        // 4.48
        {0.07, 256, 18},      // 17.92 at R x N, not 4 x 4
        {0.5 / 64, 64, 1},    // exactly one half
        {1.5 / 64, 64, 2},    // 1.5
        {0.25, 2097152, 524288},
        {1.0, 64, 64},
        {0.0, 64, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.factor);
        // With no entries set, every symbol takes this default factor.
        custom_ofdm_cyclic_length_config_t config(c.factor);
        EXPECT_EQ(config.get_length(3, c.n), c.expected);
        dsq::common_lib::lib_ofdm_cyclic_extension_t record;
        // Conversion is expected to succeed with only a default; symbol 3 lies inside the 8-symbol
        // frame passed here.
        ASSERT_TRUE(config.to_cyclic_extension(8, record));
        EXPECT_EQ(record.get_symbol_extension_length(3, c.n), c.expected);
    }
}

TEST(CustomOfdmCyclicLength, EntriesOverrideTheDefaultAndConvertToTheSameLengths)
{
    custom_ofdm_cyclic_length_config_t config(0.25);
    ASSERT_TRUE(config.set_entries(64, {entry(64, "0,7", 0.5), entry(64, "10:12", 0.07)}));
    std::map<int32, std::uint64_t> lengths;
    // The map is filled with one length per symbol of the 64-symbol frame, so it has exactly 64
    // keys.
    config.get_length_map(64, 64, lengths);
    ASSERT_EQ(lengths.size(), 64u);
    for (const auto& length : lengths) {
        const std::uint64_t expected = length.first == 0 || length.first == 7 ? 32
                                       : length.first >= 10 && length.first <= 12 ? 4
                                                                                   : 16;
        EXPECT_EQ(length.second, expected) << "symbol " << length.first;
    }
    // The record starts at 0.9, a factor the config never uses, so matching lengths show that
    // conversion replaces the record's own factor.
    dsq::common_lib::lib_ofdm_cyclic_extension_t record(0.9);
    ASSERT_TRUE(config.to_cyclic_extension(64, record));
    // Checking at both 64 and 256 shows the record keeps factors, not lengths fixed at one N.
    for (std::uint64_t n : {64u, 256u})
        for (int32 s = 0; s < 64; ++s)
            EXPECT_EQ(record.get_symbol_extension_length(static_cast<dsq::uint32>(s), n), config.get_length(s, n))
                << "symbol " << s << " at n = " << n;
}

TEST(CustomOfdmCyclicLength, EntriesFollowTheSymbolNumberDownButNotBackUp)
{
    custom_ofdm_cyclic_length_t e = entry(64, "0:2,60:70", 0.5);
    // Against 64 symbols, "60:70" keeps only 60 to 63, and the string is rewritten from the
    // clipped indices.
    EXPECT_EQ(e.get_symbol_index_list_string(), "0:2,60:63");
    EXPECT_EQ(e.get_symbol_index_arr(), (index_list{0, 1, 2, 60, 61, 62, 63}));
    e.rebound_symbol_index_list(2);
    EXPECT_EQ(e.get_symbol_index_list_string(), "0:1");
    EXPECT_EQ(e.get_symbol_index_arr(), (index_list{0, 1}));

    custom_ofdm_basic_setting_t setting;
    ASSERT_TRUE(setting.set_cyclic_prefix_length_config({entry(64, "0:2,60:70", 0.5), entry(64, "40:50", 0.1)}));
    ASSERT_TRUE(setting.set_cyclic_suffix_length_config({entry(64, "5,62", 0.2)}));
    // Shrinking to 8 symbols drops 60 to 63 from the first prefix entry, empties the 40:50 entry
    // so it is removed, and drops 62 from the suffix entry.
    setting.set_frame_symbol_number(8);
    // Growing back to 64 restores neither the dropped indices nor the removed entry.
    setting.set_frame_symbol_number(64);
    ASSERT_EQ(setting.get_cyclic_prefix_length_config().size(), 1u); // 40:50 is gone for good
    EXPECT_EQ(setting.get_cyclic_prefix_length_config()[0].get_symbol_index_list_string(), "0:2");
    ASSERT_EQ(setting.get_cyclic_suffix_length_config().size(), 1u);
    EXPECT_EQ(setting.get_cyclic_suffix_length_config()[0].get_symbol_index_arr(), (index_list{5}));
}

TEST(CustomOfdmCyclicLength, RefusedEntryListsKeepTheOldEntries)
{
    custom_ofdm_cyclic_length_config_t config(0.25);
    ASSERT_TRUE(config.set_entries(64, {entry(64, "1", 0.5)}));

    // Symbol 3 is in all three entries and 9 in the last two; "9,3" is written backward, yet each
    // repeat is reported once, in order.
    const std::vector<custom_ofdm_cyclic_length_t> clashing = {entry(64, "0:3", 0.5), entry(64, "3,9", 0.1),
                                                               entry(64, "9,3", 0.2)};
    index_list repeated;
    EXPECT_TRUE(custom_ofdm_cyclic_length_config_t::find_duplicate_symbols(clashing, repeated));
    EXPECT_EQ(repeated, (index_list{3, 9}));
    // A list with any shared symbol is refused whole, so the earlier entry and default factor stay
    // as they were.
    EXPECT_FALSE(config.set_entries(64, clashing));
    ASSERT_EQ(config.get_entries().size(), 1u);
    EXPECT_EQ(config.get_entries()[0].get_symbol_index_arr(), (index_list{1}));
    EXPECT_DOUBLE_EQ(config.get_default_factor(), 0.25);

    // Out of frame and empty entries are dropped rather than kept.
    custom_ofdm_cyclic_length_t unlisted(0.3);
    // The first entry lies wholly beyond 64 symbols and clips to nothing, and the unlisted one
    // never had symbols, so only "4" is kept; dropping them still counts as success.
    ASSERT_TRUE(config.set_entries(64, {entry(200, "100:120", 0.5), unlisted, entry(64, "4", 0.4)}));
    ASSERT_EQ(config.get_entries().size(), 1u);
    EXPECT_EQ(config.get_entries()[0].get_symbol_index_list_string(), "4");
}

TEST(CustomOfdmCyclicLength, IndexVectorsAndFactorsAreBounded)
{
    custom_ofdm_cyclic_length_t e(1.5);
    EXPECT_DOUBLE_EQ(e.get_length_factor(), 1.0);
    e.set_length_factor(std::numeric_limits<fp64>::quiet_NaN());
    EXPECT_DOUBLE_EQ(e.get_length_factor(), 0.0);
    // Against 10 symbols, -1 and 10 fall out, the repeated 3 is kept once, and 3 to 7 remain in
    // order, which the string form collapses to one range.
    e.set_symbol_index_arr(10, {3, 4, 5, 3, -1, 10, 6, 7});
    EXPECT_EQ(e.get_symbol_index_arr(), (index_list{3, 4, 5, 6, 7}));
    EXPECT_EQ(e.get_symbol_index_list_string(), "3:7");
    EXPECT_DOUBLE_EQ(custom_ofdm_cyclic_length_config_t(-0.5).get_default_factor(), 0.0);
    EXPECT_DOUBLE_EQ(custom_ofdm_cyclic_length_config_t(std::numeric_limits<fp64>::quiet_NaN()).get_default_factor(),
                     0.0);

    custom_ofdm_cyclic_length_config_t config(0.5);
    ASSERT_TRUE(config.set_entries(16, {entry(16, "2", 0.1)}));
    // Changing the default leaves entries alone; reset below both clears entries and clamps the
    // new default, 2.0 becoming 1.0.
    config.set_default_factor(0.75);
    EXPECT_EQ(config.get_entries().size(), 1u);
    config.reset(2.0);
    EXPECT_TRUE(config.get_entries().empty());
    EXPECT_DOUBLE_EQ(config.get_default_factor(), 1.0);
}

} // namespace
