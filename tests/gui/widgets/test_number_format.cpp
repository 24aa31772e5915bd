// Number texts: fixed decimals, significant digits, trimming, SI-prefix keys and prefixed values.
#include "gui_test_support.h"
#include "number_format.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Non-finite inputs; every formatter tested here must hand them back as the bare texts inf, -inf
// and nan, with no digits and no prefix.
constexpr double k_inf = std::numeric_limits<double>::infinity();
constexpr double k_nan = std::numeric_limits<double>::quiet_NaN();

// One expectation: the value, with the given count of decimals or significant digits, must give
// exactly this text.
struct digits_case_t {
    double value;
    unsigned digits;
    QString text;
};

// significant picks significant-digit formatting for the scaled number instead of fixed decimals,
// as in 2.4e9 with 3 giving 2.40 G.
struct si_case_t {
    double value;
    unsigned digits;
    bool significant;
    QString text;
};

} // namespace

TEST(number_format, format_fixed_rounds_halves_away_from_zero_in_double)
{
    const digits_case_t cases[] = {
        {2.5, 0, "3"},
        {-2.5, 0, "-3"},
        {0.125, 2, "0.13"},
        {0, 2, "0.00"},
        {1234.5678, 1, "1234.6"},
        // Beyond the range of a 64-bit integer, rounding still keeps the value.
        {-9.3e18, 1, "-9300000000000000000.0"},
        {1e300, 0, QString::number(1e300, 'f', 0)},
        // The scaled value overflows: the value is already coarser than the decimals asked.
        {1.7e308, 2, QString::number(1.7e308, 'f', 2)},
        {1.5, 400, QString::number(1.5, 'f', 400)},
        {k_inf, 2, "inf"},
        {-k_inf, 2, "-inf"},
        {k_nan, 2, "nan"},
    };
    for (const digits_case_t& c : cases)
        EXPECT_EQ(format_fixed(c.value, c.digits), c.text) << c.value << " with " << c.digits;
}

// Digits counts the integer digits too, and those are never cut: 12.3456 with 3 keeps two integer
// digits and one decimal, 12.3, and 1234.5 with 3 still gives 1235. The count follows the rounded
// value, so 9.999 carries to 10 and keeps one decimal, 10.0. A leading 0 counts, so 0.0123 gives
// 0.01, and 1.25 with 1000 gets 999 decimals.
TEST(number_format, format_significant_keeps_the_integer_digits)
{
    const digits_case_t cases[] = {
        {1.23456, 3, "1.23"},
        {12.3456, 3, "12.3"},
        {123.456, 3, "123"},
        {1234.5, 3, "1235"},
        {0.0123, 3, "0.01"},
        {9.999, 3, "10.0"},
        {-1.23456, 3, "-1.23"},
        {7.77, 0, "8"},
        {7.77, 1, "8"},
        {1e300, 20, QString::number(1e300, 'f', 0)},
        {1.25, 1000, QString::number(1.25, 'f', 999)},
        {k_inf, 3, "inf"},
        {k_nan, 3, "nan"},
    };
    for (const digits_case_t& c : cases)
        EXPECT_EQ(format_significant(c.value, c.digits), c.text) << c.value << " with " << c.digits;
}

// Zeros are removed only after a decimal point, and the point goes with them; a suffix after a
// space survives, so 1.50 k becomes 1.5 k. Texts without a point, exponent texts and a trailing
// U+0660, which is not the ASCII 0, stay as they are.
TEST(number_format, trim_trailing_zeros_removes_only_insignificant_zeros)
{
    const std::pair<QString, QString> cases[] = {
        {"1.500", "1.5"},     {"2.000", "2"},       {"-0.000", "-0"},   {"1.50 k", "1.5 k"},
        {"100", "100"},       {"0.5", "0.5"},       {"1.00e+20", "1.00e+20"},
        {"100.0", "100"},     {"10.50 MHz", "10.5 MHz"}, {"", ""},
        {"0.0", "0"},         {"inf", "inf"},       {QString::fromUtf8("1.5\u0660"), QString::fromUtf8("1.5\u0660")},
    };
    for (const auto& c : cases) {
        // A copy, since the trimming rewrites its argument in place.
        QString text = c.first;
        trim_trailing_zeros(text);
        EXPECT_EQ(text, c.second) << qPrintable(c.first);
    }
}

// Like std::lower_bound, but an element within a tiny relative distance counts as equal: 10 +
// 1e-13 still lands on 10, while 10.001 moves on to 100, and 1000 gives the end.
TEST(number_format, fuzzy_lower_bound_counts_nearly_equal_elements_as_equal)
{
    const double values[] = {1, 10, 100};
    EXPECT_EQ(fuzzy_lower_bound(values, values + 3, 10), values + 1);
    EXPECT_EQ(fuzzy_lower_bound(values, values + 3, 10 + 1e-13), values + 1);
    EXPECT_EQ(fuzzy_lower_bound(values, values + 3, 10.001), values + 2);
    EXPECT_EQ(fuzzy_lower_bound(values, values + 3, 1000), values + 3);
    EXPECT_EQ(fuzzy_lower_bound(values, values + 3, 0), values);
}

// Empty lists take the keys 3 to 12, one key per factor of 1000: 1e-12 gives 4 and 1e-9 gives 5.
// Zero, NaN and anything below 1e-12 get 3. The sign is ignored, so -1500 gives 9. A value a hair
// under 1000 counts as reaching it, and everything from 1e12 up, infinity too, stays at 12.
TEST(number_format, get_si_prefix_key_with_the_default_lists)
{
    const std::pair<double, int> cases[] = {
        {0, 3},        {1e-15, 3},   {5e-13, 3},   {1e-12, 4},  {1e-9, 5},   {2e-6, 6},
        {0.5, 7},      {1, 8},       {999, 8},     {1000 - 1e-11, 9},         {-1500, 9},
        {2.4e9, 11},   {1e12, 12},   {5e13, 12},   {1e300, 12}, {k_inf, 12}, {k_nan, 3},
    };
    for (const auto& c : cases) {
        QList<double> thresholds;
        QList<int> keys;
        EXPECT_EQ(get_si_prefix_key(c.first, thresholds, keys), c.second) << c.first;
    }
}

TEST(number_format, get_si_prefix_key_with_a_callers_lists)
{
    // A value reaching threshold i takes key i, and one below the first threshold takes the first
    // key as well: 999 gives 8 and 1000 gives 9. Afterwards the key list must hold one more entry
    // than the thresholds.
    const std::pair<double, int> cases[] = {{0.5, 8}, {999, 8}, {1000, 9}, {2.4e6, 10}, {2.4e9, 11}, {5e12, 11}};
    for (const auto& c : cases) {
        QList<double> thresholds = {1, 1e3, 1e6, 1e9};
        QList<int> keys = {8, 9, 10, 11};
        EXPECT_EQ(get_si_prefix_key(c.first, thresholds, keys), c.second) << c.first;
        EXPECT_EQ(keys.size(), thresholds.size() + 1);
    }
    // A key list shorter than the thresholds keeps its last key instead of reading past its end.
    QList<double> thresholds = {1, 1e3, 1e6};
    QList<int> keys = {8};
    EXPECT_EQ(get_si_prefix_key(5e6, thresholds, keys), 8);
}

TEST(number_format, format_si_value_scales_to_a_prefix)
{
    const si_case_t cases[] = {
        {1500, 2, false, "1.50 k"},
        {12, 2, false, "12.00"},
        {0, 2, false, "0.00"},
        {5e-16, 2, false, "0.50 f"},
        {-0.002, 2, false, "-2.00 m"},
        {2e15, 2, false, "2.00e+15"},
        {999.9996, 3, false, "1.000 k"},
        {999.9994, 3, false, "999.999"},
        {-999999.9999, 2, false, "-1.00 M"},
        {2.4e9, 3, true, "2.40 G"},
        {1e-17, 3, true, "0.00"},
        {-1e300, 2, false, "-1.00e+300"},
        {k_inf, 2, false, "inf"},
        {-k_inf, 2, true, "-inf"},
        {k_nan, 2, false, "nan"},
    };
    for (const si_case_t& c : cases) {
        // Prefilled so the check proves the old text is replaced, not appended to.
        QString out = "previous";
        format_si_value(c.value, out, c.digits, c.significant);
        EXPECT_EQ(out, c.text) << c.value;
    }
}

// Sixteen names on keys 0 to 16, with 8 the key that has no prefix. At every key checked, the
// scale is 1000 to the power of 8 minus the key, and keys outside 0 to 16 give 1.
TEST(number_format, prefix_table_and_scales)
{
    const QMap<int, QString>& names = si_prefix_names();
    EXPECT_EQ(names.size(), 16);
    EXPECT_FALSE(names.contains(8));
    EXPECT_EQ(names.value(0), "y");
    EXPECT_EQ(names.value(6), "u");
    EXPECT_EQ(names.value(16), "Y");
    EXPECT_EQ(si_prefix_scale(0), 1e24);
    EXPECT_EQ(si_prefix_scale(8), 1);
    EXPECT_EQ(si_prefix_scale(9), 1e-3);
    EXPECT_EQ(si_prefix_scale(16), 1e-24);
    EXPECT_EQ(si_prefix_scale(17), 1);
    EXPECT_EQ(si_prefix_scale(-1), 1);
}
