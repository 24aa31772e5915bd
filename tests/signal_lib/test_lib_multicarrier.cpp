/*
 * Exercises lib_multicarrier_t, which multiplies an IQ array by a sum of complex carriers. There
 * is one carrier per entry of a frequency-offset list, each scaled by a dB power offset and
 * optionally given a random phase. The tests set the enable flags and the two lists, call
 * deal_multicarrier with a sample rate, and compare the result with the input times the expected
 * carrier sum. They also pin down the range check on offsets, its printed report, and how the
 * power list is fitted to the carrier count.
 */
#include "lib_multicarrier.h"

#include "signal_test_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_multicarrier_t;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;
using signal_test::complex_gaussian_noise;

constexpr double k_pi = 3.14159265358979323846;
// Exact text deal_multicarrier prints for an out-of-range offset; it is compared whole, so any
// change to the message breaks the range test.
const std::string k_range_error = "lib_multicarrier_t::deal_multicarrier Report : Carrier Freq Offset Out of Range!";

TEST(LibMulticarrier, OffOrConstructedOnGiveTheInput)
{
    const lib_iq_data_arr_t input = complex_gaussian_noise(300, 1);
    lib_multicarrier_t multicarrier;
    // A new object holds one carrier at 0 Hz with 0 dB, so even when enabled the carrier sum is
    // exactly 1 and the output still equals the input, as the second call shows.
    EXPECT_EQ(multicarrier.get_carrier_number(), 1);
    EXPECT_EQ(multicarrier.get_frequency_offset_arr(), std::vector<double>{0.0});
    EXPECT_EQ(multicarrier.get_power_offset_arr(), std::vector<double>{0.0});
    // Seeded with a dummy sample so the check proves the output is replaced, not appended to or
    // left alone.
    lib_iq_data_arr_t output{{7.0, 7.0}};
    ASSERT_TRUE(multicarrier.deal_multicarrier(1e6, input, output));
    EXPECT_EQ(output, input);

    multicarrier.set_multicarrier_enable(true);
    ASSERT_TRUE(multicarrier.deal_multicarrier(1e6, input, output));
    EXPECT_EQ(output, input);
}

TEST(LibMulticarrier, TwoCarriersMakeACosine)
{
    lib_multicarrier_t multicarrier;
    multicarrier.set_multicarrier_enable(true);
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({-1e6, 1e6}));
    const lib_iq_data_arr_t input = complex_gaussian_noise(200, 2);
    lib_iq_data_arr_t output;
    // At 10 MHz the offsets are ±0.1 cycles per sample, and e^{j2π·0.1i} + e^{-j2π·0.1i} =
    // 2cos(2π·0.1i), so each output sample is the input times that real cosine.
    ASSERT_TRUE(multicarrier.deal_multicarrier(10e6, input, output));
    ASSERT_EQ(output.size(), input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        const auto expected = input[i] * 2.0 * std::cos(2.0 * k_pi * 0.1 * double(i));
        EXPECT_NEAR(std::abs(output[i] - expected), 0.0, 1e-9) << i;
    }
}

TEST(LibMulticarrier, CarriersAreShiftedAndScaledByTheirOffsets)
{
    lib_multicarrier_t multicarrier;
    multicarrier.set_multicarrier_enable(true);
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({250e3, -125e3, 0.0}));
    // -6 dB scales its carrier by 10^(-6/20) ≈ 0.501 and -20 dB by 0.1; the -20 dB carrier sits at
    // 0 Hz, so it adds the constant 0.1 seen in the expected sum.
    ASSERT_TRUE(multicarrier.set_power_offset_arr({0.0, -6.0, -20.0}));
    const lib_iq_data_arr_t input = complex_gaussian_noise(100, 3);
    lib_iq_data_arr_t output = input;
    // The output may be the input array itself.
    ASSERT_TRUE(multicarrier.deal_multicarrier(1e6, output, output));
    for (std::size_t i = 0; i < input.size(); ++i) {
        // Time of sample i in seconds at the 1 MHz rate, so each carrier's phase is 2π·f·t.
        const double t = double(i) / 1e6;
        const auto carriers = std::polar(1.0, 2 * k_pi * 250e3 * t) +
                              std::pow(10.0, -6.0 / 20) * std::polar(1.0, -2 * k_pi * 125e3 * t) + 0.1;
        EXPECT_NEAR(std::abs(output[i] - input[i] * carriers), 0.0, 1e-9) << i;
    }
}

TEST(LibMulticarrier, RandomPhasesAreWholeRadiansUpToSix)
{
    lib_multicarrier_t multicarrier;
    multicarrier.set_multicarrier_enable(true);
    multicarrier.set_phase_random_enable(true);
    // A constant input with the single 0 Hz carrier makes every output sample input·e^{jφ}, so the
    // angle of output[0] is the random phase φ itself.
    const lib_iq_data_arr_t input(16, {1.0, 0.0});
    lib_iq_data_arr_t output;
    for (int run = 0; run < 20; ++run) {
        ASSERT_TRUE(multicarrier.deal_multicarrier(1e6, input, output));
        double phase = std::arg(output[0]);
        // std::arg returns (-π, π]; a phase of 4 rad comes back as 4 - 2π ≈ -2.28, and adding 2π
        // restores the whole number, while the -1e-9 margin keeps a phase of 0 from becoming 2π.
        if (phase < -1e-9)
            phase += 2 * k_pi;
        EXPECT_NEAR(phase, std::round(phase), 1e-9);
        EXPECT_LE(std::round(phase), 6.0);
        for (const auto& x : output)
            EXPECT_NEAR(std::abs(x - output[0]), 0.0, 1e-12);
    }
}

TEST(LibMulticarrier, OffsetsBeyondHalfTheSampleRateFailAndGiveTheInput)
{
    const lib_iq_data_arr_t input = complex_gaussian_noise(50, 4);
    lib_multicarrier_t multicarrier;
    multicarrier.set_multicarrier_enable(true);
    lib_iq_data_arr_t output;
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({-5e5, 5e5}));
    // An offset of exactly half the sample rate (±500 kHz at 1 MHz) is still accepted; only a
    // larger magnitude fails.
    EXPECT_TRUE(multicarrier.deal_multicarrier(1e6, input, output));

    // Each list has its out-of-range entry in a different position (first, second, third), so the
    // check has to look at every carrier, not just the first.
    const std::vector<std::vector<double>> failing{{5e5 + 1e-3}, {0.0, -600e3}, {0.0, 1e5, 7e5}};
    for (const auto& offsets : failing) {
        ASSERT_TRUE(multicarrier.set_frequency_offset_arr(offsets));
        bool done = true;
        const auto lines =
            split_lines(capture_stdout([&] { done = multicarrier.deal_multicarrier(1e6, input, output); }));
        EXPECT_FALSE(done);
        // On failure the output is still filled with a copy of the input, and exactly one report
        // line is printed.
        EXPECT_EQ(output, input);
        EXPECT_EQ(lines, std::vector<std::string>{k_range_error});
    }
}

TEST(LibMulticarrier, ListSettersKeepTheListsConsistent)
{
    lib_multicarrier_t multicarrier;
    // Empty lists are refused and leave the single default carrier in place.
    EXPECT_FALSE(multicarrier.set_frequency_offset_arr({}));
    EXPECT_FALSE(multicarrier.set_power_offset_arr({}));
    EXPECT_EQ(multicarrier.get_carrier_number(), 1);

    ASSERT_TRUE(multicarrier.set_power_offset_arr({3.0, -6.0}));
    // With one carrier the two-entry power list is cut to one entry, and the positive 3.0 reads
    // back as 0.0.
    EXPECT_EQ(multicarrier.get_power_offset_arr(), std::vector<double>{0.0});
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({1.0, 2.0, 3.0}));
    ASSERT_TRUE(multicarrier.set_power_offset_arr({3.0, -6.0}));
    // With three carriers the list keeps -6.0 and repeats its last entry to fill the third slot,
    // while 3.0 again becomes 0.0.
    EXPECT_EQ(multicarrier.get_power_offset_arr(), (std::vector<double>{0.0, -6.0, -6.0}));

    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({1.0, 2.0, 3.0, 4.0, 5.0}));
    ASSERT_TRUE(multicarrier.set_power_offset_arr({-1.0, -2.0, -3.0, -4.0, -5.0}));
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr({1.0, 2.0}));
    // Shrinking the frequency list truncates the power list to match, keeping its leading entries.
    EXPECT_EQ(multicarrier.get_power_offset_arr(), (std::vector<double>{-1.0, -2.0}));

    std::vector<double> many(33);
    for (std::size_t i = 0; i < many.size(); ++i)
        many[i] = double(i);
    ASSERT_TRUE(multicarrier.set_frequency_offset_arr(many));
    // 33 offsets are cut to 32 carriers, dropping 32.0; the power list is padded to 32 with the
    // last entry it held, -2.0.
    EXPECT_EQ(multicarrier.get_carrier_number(), 32);
    EXPECT_EQ(multicarrier.get_frequency_offset_arr().back(), 31.0);
    EXPECT_EQ(multicarrier.get_power_offset_arr().size(), 32u);
    EXPECT_EQ(multicarrier.get_power_offset_arr().back(), -2.0);
}

TEST(LibMulticarrier, SettingCopiesFlagsAndLists)
{
    lib_multicarrier_t source;
    source.set_multicarrier_enable(true);
    source.set_phase_random_enable(true);
    ASSERT_TRUE(source.set_frequency_offset_arr({1e3, 2e3}));
    ASSERT_TRUE(source.set_power_offset_arr({-1.0, -3.0}));
    lib_multicarrier_t copy;
    // Copies both flags and both lists from another object in one call.
    copy.set_multicarrier_setting(source);
    EXPECT_TRUE(copy.get_multicarrier_setting().get_multicarrier_enable());
    EXPECT_TRUE(copy.get_phase_random_enable());
    EXPECT_EQ(copy.get_frequency_offset_arr(), source.get_frequency_offset_arr());
    EXPECT_EQ(copy.get_power_offset_arr(), source.get_power_offset_arr());
}

} // namespace
