/*
 * Tests the CCDF calculator through its public calls. calculate_ccdf_data turns IQ samples into a
 * curve whose point k is the fraction of samples with power, relative to the mean power, at or
 * above k steps. get_ccdf_statistics reads six level crossings and a peak-to-RMS ratio off such a
 * curve. generate_gaussian_ccdf_data builds a reference curve. _deal_amplitude_histogram_analysis
 * is called directly to check how levels are sorted into bins. Refused or odd input is judged by
 * the return value, the emptied output and the exact report lines captured from standard output.
 */
#include "lib_ccdf_calculator.h"
#include "signal_test_data.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_ccdf_calculator_t;

namespace {

using signal_test::complex_gaussian_noise;
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

// Every magnitude 1 and the RMS exactly 1.
const lib_iq_data_arr_t k_constant_envelope = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};

} // namespace

// On the default axis every sample sits at 0 dB, so it counts at point 0 and at no later point;
// equality therefore counts as "at or above".
TEST(lib_ccdf_calculator, constant_envelope_curve_and_summary)
{
    std::vector<double> curve;
    ASSERT_TRUE(lib_ccdf_calculator_t::calculate_ccdf_data(k_constant_envelope, curve));
    // 2001 points with a step of 0.01 dB span 0 to 20 dB, the axis the noise test below reads
    // point k from.
    ASSERT_EQ(curve.size(), 2001u);
    EXPECT_EQ(curve[0], 1.0);
    for (std::size_t k = 1; k < curve.size(); ++k)
        ASSERT_EQ(curve[k], 0.0) << k;

    std::vector<double> summary;
    lib_ccdf_calculator_t::get_ccdf_statistics(curve, k_constant_envelope, summary);
    ASSERT_EQ(summary.size(), 7u);
    // Each crossing is searched for from one point after the previous one. The first crossing at
    // point 1 reports 0 dB, the next search starts at point 2 and reports 0.01 dB, and so on up to
    // 0.05 dB.
    for (int i = 0; i < 6; ++i)
        EXPECT_NEAR(summary[std::size_t(i)], 0.01 * i, 1e-12) << i;
    // Peak equals RMS, so the peak-to-RMS ratio is 0 dB.
    EXPECT_EQ(summary[6], 0.0);
}

TEST(lib_ccdf_calculator, complex_gaussian_noise_follows_exp_of_minus_power_ratio)
{
    // |x|^2 / E|x|^2 of complex Gaussian noise is exponential: P(ratio >= y) = exp(-y).
    const auto noise = complex_gaussian_noise(200000, 7);
    std::vector<double> curve;
    ASSERT_TRUE(lib_ccdf_calculator_t::calculate_ccdf_data(noise, curve));
    for (int k = 0; k <= 800; k += 50) {
        // Point k lies k * 0.01 dB above the mean power; k = 800 is 8 dB, a power ratio of about
        // 6.31 and an expected fraction of about 0.0018.
        const double power_ratio = std::pow(10.0, k * 0.01 / 10.0);
        EXPECT_NEAR(curve[std::size_t(k)], std::exp(-power_ratio), 0.004) << "point " << k;
    }
    // The curve never rises, since each later point counts a subset of the samples counted at the
    // point before.
    for (std::size_t k = 1; k < curve.size(); ++k)
        ASSERT_LE(curve[k], curve[k - 1]) << k;

    // The 10 % and 1 % levels sit where exp(-y) = 0.1 and 0.01.
    std::vector<double> summary;
    lib_ccdf_calculator_t::get_ccdf_statistics(curve, noise, summary);
    ASSERT_EQ(summary.size(), 7u);
    // exp(-y) = 0.1 gives y = ln 10 ≈ 2.303, about 3.62 dB; the 1 % level is at ln 100 ≈ 4.605,
    // about 6.63 dB.
    EXPECT_NEAR(summary[0], 10 * std::log10(std::log(10.0)), 0.05);
    EXPECT_NEAR(summary[1], 10 * std::log10(std::log(100.0)), 0.15);
    for (std::size_t i = 1; i < 6; ++i)
        EXPECT_GE(summary[i], summary[i - 1]);
}

TEST(lib_ccdf_calculator, other_axes_scale_the_step)
{
    // 11 points over 10 dB: step 1 dB; the constant envelope fills point 0 only.
    std::vector<double> curve;
    ASSERT_TRUE(lib_ccdf_calculator_t::calculate_ccdf_data(k_constant_envelope, 11, 10.0, curve));
    EXPECT_EQ(curve, (std::vector<double>{1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));

    // Magnitudes a and b = 1 with b/rms = 10^(2.5/20): b lands in bin 2 of the 1 dB axis, a
    // (about -8 dB) below the axis.
    const double ratio = std::pow(10.0, 2.5 / 20.0);          // b / rms
    // rms² = (a² + 1) / 2, so requiring 1 / rms = ratio gives a² = 2 / ratio² − 1, about 0.125,
    // and rms comes out near 0.75.
    const double a = std::sqrt(2.0 / (ratio * ratio) - 1.0);   // with b = 1
    const lib_iq_data_arr_t two = {{a, 0}, {1, 0}};
    ASSERT_TRUE(lib_ccdf_calculator_t::calculate_ccdf_data(two, 11, 10.0, curve));
    // Sample b at 2.5 dB counts at points 0, 1 and 2 but not at 3 dB; sample a lies below 0 dB and
    // counts at no point, so the curve starts at 0.5 rather than 1.
    EXPECT_EQ(curve, (std::vector<double>{0.5, 0.5, 0.5, 0, 0, 0, 0, 0, 0, 0, 0}));
}

TEST(lib_ccdf_calculator, refusals_leave_an_empty_curve)
{
    struct case_t {
        lib_iq_data_arr_t data;
        int points;
        double range;
        const char* line;
    };
    const char* const range_line = "lib_ccdf_calculator_t::calculate_ccdf_data Report : Error Amplitude Ratio Range!";
    // A non-positive or NaN range and fewer than two points all produce the same range report; an
    // empty sample array has its own report.
    const case_t cases[] = {
        {k_constant_envelope, 2001, 0.0, range_line},
        {k_constant_envelope, 2001, -3.0, range_line},
        {k_constant_envelope, 2001, std::nan(""), range_line},
        {k_constant_envelope, 1, 20.0, range_line},
        {k_constant_envelope, 0, 20.0, range_line},
        {{}, 2001, 20.0, "lib_ccdf_calculator_t::calculate_ccdf_data Report : Empty Input Data!"},
    };
    // Each refused call must empty the curve, which starts as {0.5}, and print exactly one report
    // line.
    for (const auto& c : cases) {
        std::vector<double> curve = {0.5};
        bool ok = true;
        const auto out = capture_stdout(
            [&] { ok = lib_ccdf_calculator_t::calculate_ccdf_data(c.data, c.points, c.range, curve); });
        EXPECT_FALSE(ok) << c.points << " " << c.range;
        EXPECT_TRUE(curve.empty());
        EXPECT_EQ(split_lines(out), std::vector<std::string>{c.line});
    }
}

// Ten zero samples have zero mean power. The histogram step prints a report, yet the call still
// succeeds and counts every sample at point 0 only.
TEST(lib_ccdf_calculator, all_zero_data_is_counted_at_zero_db)
{
    std::vector<double> curve;
    bool ok = false;
    const auto out = capture_stdout(
        [&] { ok = lib_ccdf_calculator_t::calculate_ccdf_data(lib_iq_data_arr_t(10), curve); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(split_lines(out), std::vector<std::string>{
        "lib_ccdf_calculator_t::_deal_amplitude_histogram_analysis Report : Unexpected Input Data!"});
    ASSERT_EQ(curve.size(), 2001u);
    EXPECT_EQ(curve[0], 1.0);
    EXPECT_EQ(curve[1], 0.0);
    EXPECT_EQ(curve[2000], 0.0);
}

TEST(lib_ccdf_calculator, histogram_sorts_below_bins_and_overflow)
{
    // RMS of magnitudes 0.5, 1, 2 and 4; levels relative to it.
    const lib_iq_data_arr_t data = {{0.5, 0}, {0, 1}, {2, 0}, {0, -4}};
    // rms = sqrt(21.25 / 4) ≈ 2.305, putting the magnitudes at about −13.3, −7.2, −1.2 and +4.8
    // dB.
    const double rms = std::sqrt((0.25 + 1 + 4 + 16) / 4);
    std::vector<dsq::int32> histogram;
    // Bins of 2 dB from -6 dB to 2 dB relative to RMS.
    lib_ccdf_calculator_t::_deal_amplitude_histogram_analysis(4, -6, 2, data, histogram);
    std::vector<dsq::int32> expected(6, 0);
    for (double m : {0.5, 1.0, 2.0, 4.0}) {
        const double db = 20 * std::log10(m / rms);
        // An in-range level goes to floor((db − start) / step) + 1; −1.2 dB gives floor(4.8 / 2) +
        // 1 = 3, while +4.8 dB passes the 2 dB top and goes to entry 5, so the result is {2, 0, 0,
        // 1, 0, 1}.
        if (db < -6)
            ++expected[0];
        else if (db >= 2)
            ++expected[5];
        else
            ++expected[std::size_t((db + 6) / 2) + 1];
    }
    EXPECT_EQ(histogram, expected);
    EXPECT_EQ(histogram[0], 2); // 0.5 and 1 are -13 and -7 dB
}

TEST(lib_ccdf_calculator, histogram_index_rounded_onto_the_top_edge_goes_to_the_last_bin)
{
    // Magnitude equal to RMS sits just below a top edge of 1e-14 dB, yet (0 + 1000) / (1000 / 4)
    // computes to bin 4 of 4 because 1000 + 1e-14 rounds to 1000.
    std::vector<dsq::int32> histogram;
    const auto out = capture_stdout([&] {
        lib_ccdf_calculator_t::_deal_amplitude_histogram_analysis(4, -1000, 1e-14, k_constant_envelope,
                                                                  histogram);
    });
    // Each of the four samples prints one line holding the computed index and the bin count, both
    // 4. The sample is then counted in the last regular bin, entry 4, rather than in the overflow
    // entry 5.
    EXPECT_EQ(split_lines(out), std::vector<std::string>(4, "4,4"));
    EXPECT_EQ(histogram, (std::vector<dsq::int32>{0, 0, 0, 0, 4, 0}));
}

TEST(lib_ccdf_calculator, samples_that_are_not_numbers_never_reach_a_bin_index)
{
    // A NaN sample makes the RMS NaN: every sample then counts below the lowest level, with no
    // out-of-range index line (converting a NaN level to an index is undefined).
    lib_iq_data_arr_t data(8, {1.0, 0.0});
    data[3] = {std::nan(""), 0.0};
    std::vector<dsq::int32> histogram;
    const auto out = capture_stdout(
        [&] { lib_ccdf_calculator_t::_deal_amplitude_histogram_analysis(4, 0.0, 20.0, data, histogram); });
    EXPECT_EQ(out, "");
    // The NaN sample itself is one of the 8 counted below the lowest level.
    EXPECT_EQ(histogram, (std::vector<dsq::int32>{8, 0, 0, 0, 0, 0}));
}

TEST(lib_ccdf_calculator, gaussian_reference_curve)
{
    std::vector<double> curve;
    // Point k is erfc(sqrt(p) / sqrt(2)) with p = 10^(k * 0.01 / 10); at 20 dB p = 100, so the
    // argument is 10 / sqrt(2).
    ASSERT_TRUE(lib_ccdf_calculator_t::generate_gaussian_ccdf_data(2001, 20.0, curve));
    ASSERT_EQ(curve.size(), 2001u);
    EXPECT_NEAR(curve[0], 0.31731050786291415, 1e-14);
    EXPECT_NEAR(curve[2000], std::erfc(10 / std::sqrt(2.0)), 1e-30);
    EXPECT_NEAR(curve[1000], std::erfc(std::sqrt(10.0) / std::sqrt(2.0)), 1e-15); // 10 dB
    // Unlike a measured curve, which may stay flat, the reference curve strictly decreases.
    for (std::size_t k = 1; k < curve.size(); ++k)
        ASSERT_LT(curve[k], curve[k - 1]) << k;

    std::vector<double> defaults;
    // The overload without arguments uses 2001 points over 20 dB, so its curve matches the
    // explicit call exactly.
    ASSERT_TRUE(lib_ccdf_calculator_t::generate_gaussian_ccdf_data(defaults));
    EXPECT_EQ(defaults, curve);
    EXPECT_EQ(lib_ccdf_calculator_t::get_default_point_number(), 2001);

    const auto out = capture_stdout(
        [&] { EXPECT_FALSE(lib_ccdf_calculator_t::generate_gaussian_ccdf_data(1, 20.0, curve)); });
    EXPECT_TRUE(curve.empty());
    EXPECT_EQ(split_lines(out), std::vector<std::string>{
        "lib_ccdf_calculator_t::generate_gaussian_ccdf_data Report : Error Amplitude Ratio Range!"});
}

TEST(lib_ccdf_calculator, summary_levels_of_given_curves)
{
    struct case_t {
        const char* name;
        std::vector<double> curve;
        double range;
        std::vector<double> levels;
    };
    // Each level is (crossing point − 1) times the step, where a crossing is the first point at or
    // below the threshold, searched from one point after the previous crossing. A crossing at
    // point 0 gives −1 dB. A threshold never reached gives the range, and so does every level for
    // an empty curve or a single point.
    const case_t cases[] = {
        // Step 1 dB. Crossings at points 2 (0.1), 3 (0.01), 5 (0.001); the next threshold is
        // only looked for from point 6 on, although point 5 is below it as well.
        {"falls", {1, 0.5, 0.1, 0.01, 0.002, 1e-5, 0, 0, 0, 0, 0}, 10, {1, 2, 4, 5, 6, 7}},
        {"never below 10 %", std::vector<double>(11, 0.5), 10, {10, 10, 10, 10, 10, 10}},
        {"first point already low", {0.05, 0.05, 0.004, 0, 0, 0, 0, 0, 0, 0, 0}, 10, {-1, 1, 2, 3, 4, 5}},
        {"empty curve", {}, 20, {20, 20, 20, 20, 20, 20}},
        {"one point", {0.0}, 20, {20, 20, 20, 20, 20, 20}},
    };
    for (const auto& c : cases) {
        // The summary starts non-empty and must come back with exactly seven entries.
        std::vector<double> summary = {99};
        lib_ccdf_calculator_t::get_ccdf_statistics(c.range, c.curve, k_constant_envelope, summary);
        ASSERT_EQ(summary.size(), 7u) << c.name;
        EXPECT_EQ(std::vector<double>(summary.begin(), summary.begin() + 6), c.levels) << c.name;
    }
}

TEST(lib_ccdf_calculator, peak_to_rms_ratio_is_rounded_up_to_hundredths)
{
    // Magnitudes a, a, 1 with 1/rms = 10^(3.141/20).
    const double r2 = std::pow(10.0, 3.141 / 10.0);
    // rms² = (2a² + 1) / 3 and 1 / rms² = r2, so a² = (3 / r2 − 1) / 2 puts the peak 3.141 dB
    // above the RMS.
    const double a = std::sqrt((3.0 / r2 - 1.0) / 2.0);
    const lib_iq_data_arr_t data = {{a, 0}, {0, a}, {1, 0}};
    std::vector<double> curve, summary;
    ASSERT_TRUE(lib_ccdf_calculator_t::calculate_ccdf_data(data, curve));
    lib_ccdf_calculator_t::get_ccdf_statistics(curve, data, summary);
    ASSERT_EQ(summary.size(), 7u);
    // 3.141 dB is reported as 3.15, rounded up rather than to the nearest hundredth.
    EXPECT_DOUBLE_EQ(summary[6], 3.15);
}
