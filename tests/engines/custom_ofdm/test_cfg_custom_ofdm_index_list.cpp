// Index-list texts: single tokens, whole lists with duplicate removal, bounded reading with
// clipping, compact printing and the round trips between them.
#include "cfg_custom_ofdm_common.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <limits>
#include <numeric>
#include <random>

namespace {

using dsq::custom_ofdm_mod::cfg_custom_ofdm_common_t;
using common = cfg_custom_ofdm_common_t;
using index_list = std::vector<std::int32_t>;

// The int32 limits name the edges at which series arithmetic must not overflow.
constexpr std::int32_t k_min = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t k_max = std::numeric_limits<std::int32_t>::max();
// This format line already ends in a newline, unlike the ones in the common-helper tests.
const std::string k_index_format_line =
    "cfg_custom_ofdm_common_t::_get_integer_list Report : Unknown Index List String Format!\n";

// An index token can take several forms. It may be one integer, or a:b, an inclusive run in either
// direction. It may be a:step:b, where the step must be nonzero and point from a toward b, and the
// stop need not be hit (0:2:7 gives 0, 2, 4, 6). A fourth field repeats the series that many
// times, each copy shifted up by one more. A fifth field of 1 moves every value at or above zero
// up by one, so 0 never appears: "-2:1:1:1:1" gives -2, -1, 1, 2. Repeats inside a token are kept
// once.
TEST(CfgCustomOfdmIndexList, TokenForms)
{
    struct case_t {
        std::string token;
        bool ok;
        index_list values;
        bool message;
    };
    const case_t cases[] = {
        {"5", true, {5}, false},
        {" 5", true, {5}, false},
        {"12 ", true, {12}, false},
        {"12\t", false, {}, false},
        {"12abc", false, {}, false},
        {"", false, {}, false},
        {"3:3", true, {3}, false},
        {"7:4", true, {7, 6, 5, 4}, false},
        {"-1:1", true, {-1, 0, 1}, false},
        {"3:1:3", false, {}, false},
        {"0:2:7", true, {0, 2, 4, 6}, false},
        {"10:-3:1", true, {10, 7, 4, 1}, false},
        {"1:-1:5", false, {}, false},
        {"0:0:5", false, {}, false},
        {"0:12:36:3", true, {0, 12, 24, 36, 1, 13, 25, 37, 2, 14, 26, 38}, false},
        {"0:1:2:3", true, {0, 1, 2, 3, 4}, false},
        {"0:1:2:3:0", true, {0, 1, 2, 3, 4}, false},
        {"0:1:2:3:x", true, {0, 1, 2, 3, 4}, false}, // the flag field is never read as a number
        {"0:1:2:3:1", true, {1, 2, 3, 4, 5}, false},
        {"-2:1:1:1:1", true, {-2, -1, 1, 2}, false},
        {"0:0:2:3", false, {}, false},
        {"2:1:0:3", false, {}, false},
        {"0:1:2:0", false, {}, false},
        {"1:2:3:4:5:6", false, {}, true},
        {"::::::", false, {}, true},
        // 64-bit arithmetic at the edges of the 32-bit range
        {"2147483648", false, {}, false},
        {"-2147483648", true, {k_min}, false},
        {"2147483646:2147483647", true, {2147483646, k_max}, false},
        {"-2147483648:2147483647:2147483647", true, {k_min, -1, 2147483646}, false},
        {"2147483647:-2147483647:-2147483648", true, {k_max, 0, -k_max}, false},
        {"2147483646:1:2147483646:1:1", true, {k_max}, false},
        {"2147483647:1:2147483647:1:1", false, {}, false}, // 2^31 cannot be an index
        {"2147483647:1:2147483647:2", false, {}, false},
        // series longer than a list may be are refused before anything is allocated
        {"0:1:4000000", false, {}, false},
        {"0:1:2000000000", false, {}, false},
        {"-2147483648:2147483647", false, {}, false},
        {"0:1:0:2000000000", false, {}, false},
        {"0:1:2000000000:2000000000", false, {}, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.token);
        // Starting from {99} shows that a refused token leaves the list empty, not partly filled.
        index_list values = {99};
        bool ok = false;
        // Only a wrong field count prints. Six fields ("1:2:3:4:5:6") and seven empty ones
        // ("::::::") print the format line, but refused values, steps or counts do not.
        const std::string out = brimvale_test::capture_stdout([&] { ok = common::_get_integer_list(c.token, values); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(out, c.message ? k_index_format_line : "");
    }
}

TEST(CfgCustomOfdmIndexList, LongestAllowedSeries)
{
    index_list values;
    // 0:1:3999999 holds exactly k_max_list_values indices and is accepted. The "0:1:4000000" case
    // above, one value longer, is refused.
    ASSERT_TRUE(common::_get_integer_list("0:1:3999999", values));
    ASSERT_EQ(values.size(), common::k_max_list_values);
    EXPECT_EQ(values.back(), 3999999);
}

// get_unique_index_list reads comma-separated tokens and appends each index only the first time it
// appears. The normalised text keeps, exactly as typed, only the tokens that added at least one
// new index. In "0:3, 2:5,x,1,," the token " 2:5" keeps its leading space because it adds 4 and 5.
// The token "1" adds nothing, "x" is unreadable, and the empty fields are dropped.
TEST(CfgCustomOfdmIndexList, UniqueListsKeepContributingTokensAsTyped)
{
    struct case_t {
        std::string text;
        index_list indices;
        std::string normalised;
        bool message;
    };
    const case_t cases[] = {
        {"", {}, "", false},
        {"1,1", {1}, "1", false},
        {"5, 3:1:3 ,7", {5, 7}, "5,7", false},
        {"0:3, 2:5,x,1,,", {0, 1, 2, 3, 4, 5}, "0:3, 2:5", false},
        {"0:1:2:3, 4:-1:0", {0, 1, 2, 3, 4}, "0:1:2:3", false},
        {"1:2:3:4:5:6,4", {4}, "4", true},
        {"0:1:2000000000,7", {7}, "7", false},
    };
    // Each case starts from a stale list and a stale text, so both outputs must be fully replaced.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        index_list indices = {99};
        std::string normalised = "stale";
        const std::string out =
            brimvale_test::capture_stdout([&] { common::get_unique_index_list(c.text, indices, normalised); });
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(normalised, c.normalised);
        EXPECT_EQ(out, c.message ? k_index_format_line : "");
    }
}

TEST(CfgCustomOfdmIndexList, WholeListStaysWithinTheCap)
{
    index_list indices;
    std::string normalised;
    // The first token gives 3,000,000 indices. The second would add 2,000,000 more, past the
    // 4,000,000 cap, so it is dropped whole. "-5" is still read, which gives 3,000,001 indices and
    // a normalised text without the dropped token.
    common::get_unique_index_list("0:1:2999999,3000000:1:4999999,-5", indices, normalised);
    ASSERT_EQ(indices.size(), 3000001u);
    EXPECT_EQ(indices.back(), -5);
    EXPECT_EQ(normalised, "0:1:2999999,-5");
}

// get_bounded_index_list keeps only indices inside [lowest, highest] and writes the normalised
// text from what it kept, not as typed. For example, " 4,+5" becomes "4,5", and "20:-3:-7" (20,
// 17, ..., -7) keeps 8, 5 and 2 as "8:-3:2". Clipping comes before the cap, so "0:1:2000000000" is
// accepted here although the unbounded reader refuses it. Values past int32, such as the 2^31 in
// the last case, are dropped instead of failing the token. An empty range (lowest 5, highest 4)
// keeps nothing.
TEST(CfgCustomOfdmIndexList, BoundedListsClipToTheMembersInside)
{
    struct case_t {
        std::string text;
        std::int32_t lowest;
        std::int32_t highest;
        index_list indices;
        std::string normalised;
    };
    const case_t cases[] = {
        {"", 0, 9, {}, ""},
        {"20", 0, 9, {}, ""},
        {"8:12", 0, 9, {8, 9}, "8:9"},
        {"12:-1", 0, 9, {9, 8, 7, 6, 5, 4, 3, 2, 1, 0}, "9:0"},
        {" 4,+5", 0, 9, {4, 5}, "4,5"},
        {"5,-3:2:20,5", 0, 9, {5, 1, 3, 7, 9}, "5,1:2:9"},
        {"-3:2:20", 0, 9, {1, 3, 5, 7, 9}, "1:2:9"},
        {"0:2:9", 0, 9, {0, 2, 4, 6, 8}, "0:2:8"},
        {"20:-3:-7", 0, 9, {8, 5, 2}, "8:-3:2"},
        {"-3:5:4", 0, 9, {2}, "2"},
        {"3:1:3,4", 0, 9, {4}, "4"},
        {"0:1:2000000000", 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0:1:9"},
        {"-2147483648:2147483647", -3, 2, {-3, -2, -1, 0, 1, 2}, "-3:2"},
        {"0:9", 5, 4, {}, ""},
        // shifted copies keep their form only when every value lies inside
        {"0:1:2:3", 0, 9, {0, 1, 2, 3, 4}, "0:1:2:3"},
        {"0:5:9:2", 0, 9, {0, 5, 1, 6}, "0:5:5:2"},
        {"0:1:9:2", 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0:9"},
        {"-3:2:5:2", 0, 9, {1, 3, 5, 0, 2, 4, 6}, "1:2:5,0:2:6"},
        {"-5:1:-3:10", 0, 9, {0, 1, 2, 3, 4, 5, 6}, "0:6"},
        {"-1:1:1:2:1", 0, 9, {1, 2, 3}, "1:3"},
        {"0:1:5:2000000000", 0, 9, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9}, "0:9"},
        {"0:1073741824:1073741824:1073741834", 1073741824, 1073741829,
         {1073741824, 1073741825, 1073741826, 1073741827, 1073741828, 1073741829}, "1073741824:1073741829"},
        {"2147483640:1:2147483647:1000:1", 2147483645, k_max, {2147483645, 2147483646, k_max}, "2147483645:2147483647"},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text + " in [" + std::to_string(c.lowest) + ", " + std::to_string(c.highest) + "]");
        index_list indices = {99};
        std::string normalised = "stale";
        const std::string out = brimvale_test::capture_stdout(
            [&] { common::get_bounded_index_list(c.text, indices, normalised, c.lowest, c.highest); });
        // None of these cases prints. Clipped or out-of-range values are not format errors.
        EXPECT_EQ(out, "");
        EXPECT_EQ(indices, c.indices);
        EXPECT_EQ(normalised, c.normalised);

        // the normalised text stands for exactly the indices kept, with or without the bounds
        index_list again;
        std::string normalised_again;
        // The normalised text must produce the same indices through the unbounded reader, so
        // nothing outside the bounds or already removed as a duplicate can reappear. It must also
        // produce them through the bounded reader.
        common::get_unique_index_list(normalised, again, normalised_again);
        EXPECT_EQ(again, c.indices);
        common::get_bounded_index_list(normalised, again, normalised_again, c.lowest, c.highest);
        EXPECT_EQ(again, c.indices);
    }
}

// Each copy of the first token keeps thousands of values inside the bounds, 134 million in all:
// more than a list may hold. Reading stops there, so a text of many such tokens costs no more
// than one.
TEST(CfgCustomOfdmIndexList, BoundedListsStopAfterATokenOutrunsTheCap)
{
    // Unlike the unbounded reader, which skips an over-cap token and goes on, the bounded reader
    // stops reading the whole text once one token keeps more than the cap. That is why the
    // trailing "5" is absent from the result.
    std::string text = "7";
    for (int i = 0; i < 2000; ++i)
        text += ",0:1:16383:16384";
    text += ",5";
    index_list indices;
    std::string normalised;
    // With bounds 0 to 16383, each 0:1:16383:16384 token keeps its values inside while its copies
    // shift upward.
    common::get_bounded_index_list(text, indices, normalised, 0, 16383);
    EXPECT_EQ(indices, index_list{7});
    EXPECT_EQ(normalised, "7");
}

TEST(CfgCustomOfdmIndexList, BoundedListsReportBadFormats)
{
    index_list indices;
    std::string normalised;
    // A token with the wrong field count prints the format line once and is skipped. The bounded
    // reader then goes on, so "3" is still kept.
    const std::string out = brimvale_test::capture_stdout(
        [&] { common::get_bounded_index_list("1:2:3:4:5:6,3", indices, normalised, 0, 9); });
    EXPECT_EQ(out, k_index_format_line);
    EXPECT_EQ(indices, index_list{3});
    EXPECT_EQ(normalised, "3");
}

// index_list_to_string writes runs of three or more values with a constant nonzero step as
// start:step:stop, and a step of ±1 as start:stop ("9:7"). Two-value runs and repeated values are
// written singly. Runs are taken greedily from the left: after 10, 20, 30 the value 31 starts a
// new piece. A step that would not fit in int32 (2^31 between k_min and 0) forces single values.
TEST(CfgCustomOfdmIndexList, CompactPrinting)
{
    struct case_t {
        index_list indices;
        std::string text;
    };
    const case_t cases[] = {
        {{}, ""},
        {{0, 1, 2, 3, 10, 20, 30, 31}, "0:3,10:10:30,31"},
        {{5, 6}, "5,6"},
        {{9, 8, 7}, "9:7"},
        {{1, 1, 1}, "1,1,1"},
        {{3, 1, -1, -3, 0}, "3:-2:-3,0"},
        {{k_min, -1, 2147483646}, "-2147483648:2147483647:2147483646"},
        {{k_min, 0, k_max - 1}, "-2147483648,0,2147483646"}, // a step of 2^31 would not read back
        {{k_max, 0, -k_max}, "2147483647:-2147483647:-2147483647"},
    };
    for (const case_t& c : cases) {
        std::string text = "stale";
        common::index_list_to_string(c.indices, text);
        EXPECT_EQ(text, c.text);
    }
}

// Unique vectors made of runs (every step, both directions) and single values.
index_list random_unique_indices(std::mt19937& engine)
{
    // Each vector has up to eight pieces. Every third piece starts anywhere in int32, and the
    // others start near zero so that pieces tend to touch and overlap.
    std::uniform_int_distribution<int> pieces(0, 8);
    std::uniform_int_distribution<int> length(1, 6);
    std::uniform_int_distribution<int> step(-40, 40);
    std::uniform_int_distribution<std::int32_t> any(k_min, k_max);
    std::uniform_int_distribution<std::int32_t> near(-200, 200);
    index_list values;
    for (int p = pieces(engine); p > 0; --p) {
        // value is 64-bit, so adding the step cannot overflow. The loop condition ends a run once
        // it steps outside int32.
        std::int64_t value = p % 3 == 0 ? any(engine) : near(engine);
        const int s = step(engine);
        // A step of 0 is possible. The repeats it makes, and any values shared between pieces, are
        // dropped by the find, because the reader would remove duplicates.
        for (int n = length(engine); n > 0 && value >= k_min && value <= k_max; --n, value += s)
            if (std::find(values.begin(), values.end(), value) == values.end())
                values.push_back(static_cast<std::int32_t>(value));
    }
    return values;
}

// Printing a random unique list and reading it back must give the same indices in the same order.
// It must also make the normalised text equal to the printed text, which means every printed token
// adds something new and is written the way the reader accepts.
TEST(CfgCustomOfdmIndexList, PrintedListsReadBackUnchanged)
{
    std::mt19937 engine(4121u);
    for (int round = 0; round < 2000; ++round) {
        const index_list values = random_unique_indices(engine);
        std::string text;
        common::index_list_to_string(values, text);
        index_list back;
        std::string normalised;
        common::get_unique_index_list(text, back, normalised);
        ASSERT_EQ(back, values) << text;
        ASSERT_EQ(normalised, text);
    }
}

TEST(CfgCustomOfdmIndexList, UnsignedCopyRefusesNegativeIndices)
{
    // On success the output holds the same values as unsigned. A single negative index makes
    // to_unsigned_index_list return false with the output cleared, replacing the earlier contents.
    std::vector<std::uint32_t> out = {7};
    EXPECT_TRUE(common::to_unsigned_index_list({0, 5, k_max}, out));
    EXPECT_EQ(out, (std::vector<std::uint32_t>{0, 5, 2147483647u}));
    EXPECT_FALSE(common::to_unsigned_index_list({1, -1}, out));
    EXPECT_TRUE(out.empty());
}

TEST(CfgCustomOfdmIndexList, AppendIfAbsent)
{
    index_list values = {3};
    // append_if_absent returns whether it appended. An existing value leaves the vector unchanged.
    EXPECT_TRUE(dsq::common_lib::append_if_absent(values, 4));
    EXPECT_FALSE(dsq::common_lib::append_if_absent(values, 3));
    EXPECT_EQ(values, (index_list{3, 4}));
}

} // namespace
