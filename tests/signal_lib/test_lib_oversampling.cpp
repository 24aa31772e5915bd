/*
 * Checks deal_oversampling, which picks a scheme by its type code. Code 0 puts ratio − 1 zeros
 * after each sample, code 1 repeats each sample ratio times, and code 2 spreads a sample's real
 * and imaginary parts over two slots. A refused ratio must clear the output and print exactly one
 * report line. An unknown code must leave both the output and stdout alone, and empty input must
 * give empty output.
 */
#include "lib_oversampling.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_oversampling_t;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

// Nonzero, distinct real and imaginary parts let the type 2 cases show where each part lands.
const std::complex<double> a(1.5, -2.0);
const std::complex<double> b(-0.25, 3.0);
const std::complex<double> zero(0, 0);
} // namespace

TEST(lib_oversampling, three_ways_by_their_type_code)
{
    struct case_t {
        int type;
        dsq::uint32 ratio;
        lib_iq_data_arr_t expected;
    };
    // For type 2 the real part goes to slot 0 of each symbol's block and the imaginary part to
    // slot ratio/2: with ratio 4 that is slots 0 and 2, with ratio 2 slots 0 and 1.
    const case_t cases[] = {
        {0, 3, {a, zero, zero, b, zero, zero}},
        {1, 3, {a, a, a, b, b, b}},
        {2, 4, {{a.real(), 0}, zero, {0, a.imag()}, zero, {b.real(), 0}, zero, {0, b.imag()}, zero}},
        {2, 2, {{a.real(), 0}, {0, a.imag()}, {b.real(), 0}, {0, b.imag()}}},
        {0, 1, {a, b}},
        {1, 1, {a, b}},
    };
    for (const auto& c : cases) {
        // If results were appended, the leftover zero would show up as an extra leading sample and
        // the comparison would fail.
        lib_iq_data_arr_t out = {zero}; // emptied first
        lib_oversampling_t::deal_oversampling({a, b}, c.ratio, out, c.type);
        EXPECT_EQ(out, c.expected) << "type " << c.type << " ratio " << c.ratio;
    }
}

TEST(lib_oversampling, refused_ratios_leave_an_empty_output)
{
    struct case_t {
        int type;
        dsq::uint32 ratio;
        const char* line;
    };
    const case_t cases[] = {
        {0, 0, "lib_oversampling_t::_deal_insert_zero_oversampling Report: Oversample Rate must be positive!"},
        {1, 0, "lib_oversampling_t::_deal_holder_oversampling Report: Oversample Rate must be positive!"},
        {2, 0, "lib_oversampling_t::deal_offset_oversampling Report: Oversampling Ratio must be positive and even! But current value = 0"},
        {2, 3, "lib_oversampling_t::deal_offset_oversampling Report: Oversampling Ratio must be positive and even! But current value = 3"},
    };
    for (const auto& c : cases) {
        lib_iq_data_arr_t out = {a};
        const auto text = capture_stdout([&] { lib_oversampling_t::deal_oversampling({a, b}, c.ratio, out, c.type); });
        EXPECT_TRUE(out.empty()) << c.line;
        EXPECT_EQ(split_lines(text), std::vector<std::string>{c.line});
    }
}

TEST(lib_oversampling, unknown_type_leaves_the_output_untouched)
{
    for (int type : {-1, 3, 42}) {
        lib_iq_data_arr_t out = {a, a};
        const auto text = capture_stdout([&] { lib_oversampling_t::deal_oversampling({a, b}, 4, out, type); });
        EXPECT_EQ(out, (lib_iq_data_arr_t{a, a})) << type;
        EXPECT_TRUE(text.empty());
    }
}

TEST(lib_oversampling, empty_input_gives_empty_output)
{
    for (int type : {0, 1, 2}) {
        lib_iq_data_arr_t out = {a};
        lib_oversampling_t::deal_oversampling({}, 4, out, type);
        EXPECT_TRUE(out.empty()) << type;
    }
}
