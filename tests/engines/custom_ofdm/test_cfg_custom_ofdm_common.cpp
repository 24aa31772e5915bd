// Text splitting, number reading, number-list texts and bit texts of the OFDM list helpers.
#include "cfg_custom_ofdm_common.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace {

using dsq::custom_ofdm_mod::cfg_custom_ofdm_common_t;
using common = cfg_custom_ofdm_common_t;

// The exact line _get_float_list prints to stdout when a token has the wrong number of colon
// fields. In the cases below, two fields ("1:0.5") or four fields ("1:2:3:4") print it, while a
// single unreadable field ("x") or a bad series fails silently. The tests compare captured output
// against this text plus a newline.
const std::string k_data_format_line =
    "cfg_custom_ofdm_common_t::_get_float_list Report : Unknown Data List String Format!";
// The matching line from _get_freq_list. It is printed for "1:2" and "1MHz:2", but not for a token
// like "bad" that merely fails to read.
const std::string k_freq_format_line =
    "cfg_custom_ofdm_common_t::_get_freq_list Report : Unknown Frequency List String Format!";

// Compares the object bytes rather than using ==. This makes -0.0 differ from 0.0, so the
// round-trip tests below demand that every value comes back bit for bit, including the sign of
// zero.
bool same_bits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// Doubles from random bit patterns (every exponent, subnormals, both zeros), NaN left out.
std::vector<double> random_doubles(std::size_t count, unsigned seed)
{
    // A fixed seed makes the sequence the same on every run, so a value reported by a failing
    // assertion can be reproduced.
    std::mt19937_64 engine(seed);
    // Hand-picked edge values come first: both zeros, the smallest subnormal, a negative value at
    // the bottom of the normal range, the largest finite double, and decimals with no exact binary
    // form that need all 17 significant digits to read back.
    std::vector<double> values = {0.0, -0.0, 5e-324, -2.2250738585072014e-308, 1.7976931348623157e308,
                                  0.1, 1.0 / 3.0, 999999.99999999988, 1e6 + 1e-9, 123456789.123456789};
    // Random values are only added after the fixed list, so count must be at least ten for this
    // vector to have count entries; below that the fixed values are all returned.
    while (values.size() < count) {
        // Random 64-bit patterns are reinterpreted as doubles, so every exponent, subnormals and
        // infinities can appear. Only NaN patterns are skipped.
        const std::uint64_t bits = engine();
        double value = 0.0;
        std::memcpy(&value, &bits, sizeof value);
        if (!std::isnan(value))
            values.push_back(value);
    }
    return values;
}

// _split_string keeps every piece, including empty ones before, between and after delimiters.
// _join_string with the same delimiter rebuilds the original text. Both calls replace what their
// output held, shown by the "stale" starting values.
TEST(CfgCustomOfdmCommonText, SplitKeepsEveryPieceAndJoinRestoresIt)
{
    struct case_t {
        std::string text;
        char delimiter;
        std::vector<std::string> pieces;
    };
    // An empty text splits into one empty piece, not zero pieces, and "," gives two. Spaces stay
    // inside the pieces (" 1 " and " 2"), because splitting does no trimming.
    const case_t cases[] = {
        {"", ',', {""}},
        {"abc", ',', {"abc"}},
        {"a,b", ',', {"a", "b"}},
        {"a,,b,", ',', {"a", "", "b", ""}},
        {",", ',', {"", ""}},
        {" 1 : 2", ':', {" 1 ", " 2"}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        // Starting from {"stale"} shows that _split_string replaces the vector's contents rather
        // than appending to them.
        std::vector<std::string> pieces = {"stale"};
        common::_split_string(c.text, pieces, c.delimiter);
        EXPECT_EQ(pieces, c.pieces);
        std::string joined = "stale";
        common::_join_string(pieces, joined, c.delimiter);
        EXPECT_EQ(joined, c.text);
    }
    std::string joined = "stale";
    // A delimiter of 0 joins with no separator: {"1","2","3"} becomes "123".
    common::_join_string({"1", "2", "3"}, joined, 0);
    EXPECT_EQ(joined, "123");
    // Joining an empty vector yields "", but splitting "" yields {""}. The round trip is therefore
    // only guaranteed from text to pieces and back to text.
    common::_join_string({}, joined, ',');
    EXPECT_EQ(joined, "");
}

// Leading spaces and tabs are skipped and trailing spaces are allowed, but any other trailing
// character fails the read, including a tab. On such a failure the digits already read stay in
// value ("12\t" leaves 12, "1.5" leaves 1). Out-of-range or digitless texts fail and set value to
// 0.
TEST(CfgCustomOfdmCommonText, StringToIntAcceptsOnlyTrailingSpaces)
{
    struct case_t {
        std::string text;
        bool ok;
        std::int32_t value;
    };
    // Exactly the int32 limits are accepted. One past either limit, for example "2147483648",
    // fails with value 0 rather than wrapping.
    const case_t cases[] = {
        {"12", true, 12},
        {" 12", true, 12},
        {"\t12", true, 12},
        {"12 ", true, 12},
        {"+7", true, 7},
        {"-7  ", true, -7},
        {"2147483647", true, 2147483647},
        {"-2147483648", true, std::numeric_limits<std::int32_t>::min()},
        {"12\t", false, 12}, // the value is read, the tail makes it fail
        {"12abc", false, 12},
        {"1.5", false, 1},
        {"2147483648", false, 0},
        {"-2147483649", false, 0},
        {"99999999999999999999999", false, 0},
        {"", false, 0},
        {"   ", false, 0},
        {"-", false, 0},
        {"abc", false, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        // The sentinel 99 proves that every case, success or failure, writes value.
        std::int32_t value = 99;
        EXPECT_EQ(common::_string_to_int(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
}

// The double reader skips leading and trailing spaces and accepts ".5", hex floats ("0x1p3" gives
// 8), infinities and subnormals. Underflow ("1e-400") succeeds with 0, while overflow ("1e309")
// fails with 0. A trailing non-space character fails but keeps the number already read, as in
// "1.5\t" giving 1.5 and "1,5" giving 1.
TEST(CfgCustomOfdmCommonText, StringToDoubleRefusesOverflowAndTrailingCharacters)
{
    struct case_t {
        std::string text;
        bool ok;
        double value;
    };
    const double inf = std::numeric_limits<double>::infinity();
    const case_t cases[] = {
        {"1.5", true, 1.5},
        {" -2e3  ", true, -2000.0},
        {".5", true, 0.5},
        {"1e308", true, 1e308},
        {"4.9406564584124654e-324", true, 5e-324}, // subnormal values read back
        {"1e-400", true, 0.0},
        {"inf", true, inf},
        {"-Infinity", true, -inf},
        {"0x1p3", true, 8.0},
        {"1e309", false, 0.0},
        {"-1e309", false, 0.0},
        {"1.5\t", false, 1.5},
        {"1,5", false, 1.0},
        {"", false, 0.0},
        {"e5", false, 0.0},
        {"x", false, 0.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        double value = 99.0;
        EXPECT_EQ(common::_string_to_double(c.text, value), c.ok);
        EXPECT_EQ(value, c.value);
    }
    // "nan" is checked on its own because NaN never compares equal to itself, so the table's
    // EXPECT_EQ could not verify it.
    double value = 0.0;
    EXPECT_TRUE(common::_string_to_double("nan", value));
    EXPECT_TRUE(std::isnan(value));
}

// A frequency is a number followed by an optional unit word, matched case-insensitively (Hz, kHz,
// MHz, GHz, THz). With no unit the number is taken as Hz. Anything after a matched unit is
// ignored, but an unknown word ("12 abc") fails the read. "1e300THz" fails because 1e300 times
// 1e12 exceeds the double range.
TEST(CfgCustomOfdmCommonText, StringToFreqUsesTheFirstMatchingUnit)
{
    struct case_t {
        std::string text;
        bool ok;
        double hertz;
    };
    const case_t cases[] = {
        {"1.5MHz", true, 1.5e6},     {"1.5 mhz", true, 1.5e6}, {"100Hz", true, 100.0},
        {"2e6", true, 2e6},          {"2.5GHZ", true, 2.5e9},  {"2.5 ghz", true, 2.5e9},
        {"-3kHz", true, -3000.0},    {"1THz", true, 1e12},     {"7 hz", true, 7.0},
        {"1.5MHz junk", true, 1.5e6}, // whatever follows the unit word is ignored
        {"MHz", false, 0.0},         {"x MHz", false, 0.0},    {"1e300THz", false, 0.0},
        {"", false, 0.0},            {"12 abc", false, 12.0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        double hertz = 99.0;
        EXPECT_EQ(common::_string_to_freq(c.text, hertz), c.ok);
        // Only successful reads are checked. What a failed read leaves in hertz is not part of
        // this test.
        if (c.ok) {
            EXPECT_EQ(hertz, c.hertz);
        }
    }
}

// Only spaces count as blank. A lone tab makes the text non-blank.
TEST(CfgCustomOfdmCommonText, BlankMeansOnlySpaces)
{
    EXPECT_FALSE(common::_is_not_blank(""));
    EXPECT_FALSE(common::_is_not_blank("   "));
    EXPECT_TRUE(common::_is_not_blank("  a "));
    EXPECT_TRUE(common::_is_not_blank("\t"));
}

// A float token is either one number or start:step:count. For example "1:0.5:3" gives three values
// 1, 1.5 and 2, and " -1 : 2 :2" gives -1 and 1. A count of zero, a fractional count ("2.5"), or a
// count past the list cap fails silently, the last before any memory is reserved. Only a wrong
// field count prints the format line.
TEST(CfgCustomOfdmCommonLists, FloatTokensAndTheirFormatMessage)
{
    struct case_t {
        std::string token;
        bool ok;
        std::vector<double> values;
        bool message;
    };
    const case_t cases[] = {
        {"1:0.5:3", true, {1.0, 1.5, 2.0}, false},
        {"2.5", true, {2.5}, false},
        {" -1 : 2 :2", true, {-1.0, 1.0}, false},
        {"1:0.5:0", false, {}, false},
        {"1:0.5:2.5", false, {}, false},
        {"x", false, {}, false},
        {"1:0.5", false, {}, true},
        {"1:2:3:4", false, {}, true},
        {"0:1:4000001", false, {}, false}, // longer than a list may be: refused before allocating
        {"0:1:2000000000", false, {}, false},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.token);
        // Starting from {99} shows that _get_float_list clears its output, and that a failed token
        // leaves it empty.
        std::vector<double> values = {99.0};
        bool ok = false;
        // capture_stdout runs the lambda and returns what it printed, so each case can check for
        // the format line.
        const std::string out = brimvale_test::capture_stdout([&] { ok = common::_get_float_list(c.token, values); });
        EXPECT_EQ(ok, c.ok);
        EXPECT_EQ(values, c.values);
        EXPECT_EQ(out, c.message ? k_data_format_line + "\n" : "");
    }
}

TEST(CfgCustomOfdmCommonLists, WholeTextsSkipBadTokensAndStayWithinTheCap)
{
    std::vector<double> values;
    // Bad tokens are skipped and reading goes on. Here "x" is dropped silently, "1:0.5" is dropped
    // with the format line, and "3:1:2" gives 3 and 4, so the result is {1, 3, 4, 1}. Duplicates
    // are kept in float lists.
    const std::string out = brimvale_test::capture_stdout([&] { common::get_float_list("1,x,1:0.5,3:1:2,1", values); });
    EXPECT_EQ(values, (std::vector<double>{1.0, 3.0, 4.0, 1.0}));
    EXPECT_EQ(out, k_data_format_line + "\n");

    // An empty text leaves the list empty. The vector filled by the previous call is cleared.
    common::get_float_list("", values);
    EXPECT_TRUE(values.empty());

    // The first series holds 3,000,000 values. Adding the second would bring the total to
    // 6,000,000, past the cap, so that whole token is dropped and reading continues with 5, giving
    // 3,000,001 values.
    common::get_float_list("0:1:3000000,7:1:3000000,5", values);
    ASSERT_EQ(values.size(), 3000001u); // the second series would pass the cap and is dropped
    EXPECT_EQ(values.back(), 5.0);

    // Units may appear on both the start and the step of a series: "1MHz:500kHz:3" gives 1e6,
    // 1.5e6 and 2e6. "bad" is skipped silently, while "1:2" has a wrong field count and prints the
    // frequency format line once.
    const std::string freq_out =
        brimvale_test::capture_stdout([&] { common::get_freq_list("1MHz:500kHz:3,2 GHz,bad,1:2", values); });
    EXPECT_EQ(values, (std::vector<double>{1e6, 1.5e6, 2e6, 2e9}));
    EXPECT_EQ(freq_out, k_freq_format_line + "\n");
    // A failed single token clears the output list, as the float reader does.
    std::vector<double> single = {1.0};
    EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_FALSE(common::_get_freq_list("1MHz:2", single)); }),
              k_freq_format_line + "\n");
    EXPECT_TRUE(single.empty());
}

// A complex list is a comma-separated run of numbers taken in (real, imaginary) pairs. An odd
// count, an unreadable number, an empty field or an empty text fails the whole list and leaves it
// empty, instead of skipping the bad part as the float list does.
TEST(CfgCustomOfdmCommonLists, ComplexListsNeedPairsOfNumbers)
{
    struct case_t {
        std::string text;
        bool ok;
        dsq::lib_iq_data_arr_t values;
    };
    const case_t cases[] = {
        {"0.5,-0.5", true, {{0.5, -0.5}}},
        {"1,2,3,4", true, {{1, 2}, {3, 4}}},
        {"1,2,3", false, {}},
        {"1,2,3,x", false, {}},
        {"", false, {}},
        {"1,,2,3", false, {}},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        // The preloaded {9, 9} shows that the list is cleared on failure as well as on success.
        dsq::lib_iq_data_arr_t values = {{9, 9}};
        EXPECT_EQ(common::get_complex_list(c.text, values), c.ok);
        EXPECT_EQ(values, c.values);
    }
}

TEST(CfgCustomOfdmCommonLists, DisplayForms)
{
    std::string text;
    // With 6 significant digits, 1e-5 prints as "1e-05" and 123456789 as "1.23457e+08". Whole
    // numbers drop their trailing zeros ("100").
    common::float_list_to_string({1e-5, 123456789.0, 0.5, 100.0}, text, 6);
    EXPECT_EQ(text, "1e-05,1.23457e+08,0.5,100");
    common::float_list_to_string({}, text, 6);
    EXPECT_EQ(text, "");

    // The default precision of complex_list_to_string keeps two significant digits here: 0.7071 is
    // written as 0.71.
    common::complex_list_to_string({{0.7071, -0.7071}}, text);
    EXPECT_EQ(text, "0.71,-0.71");

    // Each value gets the unit that suits its size and three significant digits. For example,
    // 1234567 becomes "1.23MHz", and 999999 stays in kHz but rounds 999.999 up to "1e+03kHz".
    // Values below 1 Hz stay in Hz ("0.25Hz"). Negative values choose their unit by magnitude
    // ("-2.25GHz").
    common::freq_list_to_string({1.5e6, -2e3, 0.0, -2.25e9, 1234567.0, 0.25, 999999.0}, text);
    EXPECT_EQ(text, "1.5MHz,-2kHz,0Hz,-2.25GHz,1.23MHz,0.25Hz,1e+03kHz");
    std::vector<double> back;
    common::get_freq_list("1.5MHz,-2kHz,0Hz", back);
    EXPECT_EQ(back, (std::vector<double>{1.5e6, -2e3, 0.0}));
}

// The three-digit display loses at most rounding in the third digit, so reading it back must land
// within 0.5% of the original. For example, 12.3456 has to come back within about 0.062 of itself.
TEST(CfgCustomOfdmCommonLists, DisplayFrequenciesReadBackToThreeDigits)
{
    const std::vector<double> values = {1.0, 12.3456, 999.9, 45678.9, 8.76543e8, -3.14159e11, 2.5e13};
    std::string text;
    common::freq_list_to_string(values, text);
    std::vector<double> back;
    common::get_freq_list(text, back);
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        EXPECT_NEAR(back[i], values[i], std::fabs(values[i]) * 5e-3) << text;
}

TEST(CfgCustomOfdmCommonLists, FullPrecisionTextsKeepEveryValue)
{
    // 2000 values from the fixed seed; the first ten are the hand-picked edge values.
    const std::vector<double> values = random_doubles(2000, 20240601u);

    std::string text;
    std::vector<double> back;
    // k_full_precision asks for enough digits that parsing gives back the identical double, which
    // same_bits checks byte for byte.
    common::float_list_to_string(values, text, common::k_full_precision);
    common::get_float_list(text, back);
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(same_bits(back[i], values[i])) << values[i];

    // The frequency form must also come back bit for bit at full precision, even though each value
    // is written with a unit word and read back through it.
    common::freq_list_to_string(values, text, common::k_full_precision);
    common::get_freq_list(text, back);
    ASSERT_EQ(back.size(), values.size());
    for (std::size_t i = 0; i < values.size(); ++i)
        ASSERT_TRUE(same_bits(back[i], values[i])) << values[i];

    dsq::lib_iq_data_arr_t pairs;
    // Consecutive values are paired, so the 2000 values make 1000 complex entries. An odd last
    // value would be left out.
    for (std::size_t i = 0; i + 1 < values.size(); i += 2)
        pairs.emplace_back(values[i], values[i + 1]);
    dsq::lib_iq_data_arr_t pairs_back;
    common::complex_list_to_string(pairs, text, common::k_full_precision);
    ASSERT_TRUE(common::get_complex_list(text, pairs_back));
    ASSERT_EQ(pairs_back.size(), pairs.size());
    for (std::size_t i = 0; i < pairs.size(); ++i)
        ASSERT_TRUE(same_bits(pairs_back[i].real(), pairs[i].real()) &&
                    same_bits(pairs_back[i].imag(), pairs[i].imag()));
}

// bit_array_to_string writes only entries equal to 0 or 1, so 2 and 255 vanish and six entries
// give "0110". string_to_bit_array likewise keeps only '0' and '1' characters and drops letters,
// spaces and newlines. An empty text clears the array.
TEST(CfgCustomOfdmCommonBits, BitTextsKeepOnlyZerosAndOnes)
{
    std::string text = "stale";
    common::bit_array_to_string({0, 1, 2, 1, 255, 0}, text);
    EXPECT_EQ(text, "0110");
    std::vector<std::uint8_t> bits = {7};
    common::string_to_bit_array("01x 1\n0", bits);
    EXPECT_EQ(bits, (std::vector<std::uint8_t>{0, 1, 1, 0}));
    common::string_to_bit_array("", bits);
    EXPECT_TRUE(bits.empty());
}

} // namespace
