#include "lib_impairments.h"

#include "signal_test_data.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using namespace dsq::common_lib;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;
using signal_test::complex_gaussian_noise;

constexpr double k_pi = 3.14159265358979323846;

lib_iq_data_arr_t tone(std::size_t count, double cycles_per_sample)
{
    lib_iq_data_arr_t data(count);
    for (std::size_t i = 0; i < count; ++i)
        data[i] = std::polar(1.0, 2.0 * k_pi * cycles_per_sample * double(i));
    return data;
}

// Mean frequency (cycles per sample) of a tone-like array between two indices, from the
// unwrapped phase advance.
double mean_frequency(const lib_iq_data_arr_t& data, std::size_t first, std::size_t last)
{
    double advance = 0.0;
    for (std::size_t i = first + 1; i <= last; ++i)
        advance += std::arg(data[i] * std::conj(data[i - 1]));
    return advance / (2.0 * k_pi * double(last - first));
}

TEST(LibImpairmentsOffset, QuarterSampleRateTurnsEachSampleByAQuarterTurn)
{
    lib_iq_data_arr_t data(9, {1.0, 0.0});
    ASSERT_TRUE(add_frequency_offset(data, 250000, 1e6));
    const std::complex<double> expected[] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (std::size_t i = 0; i < data.size(); ++i) {
        EXPECT_NEAR(data[i].real(), expected[i % 4].real(), 1e-12) << i;
        EXPECT_NEAR(data[i].imag(), expected[i % 4].imag(), 1e-12) << i;
    }
}

TEST(LibImpairmentsOffset, RotatesArbitraryDataAndZeroOffsetLeavesItAlone)
{
    const lib_iq_data_arr_t input = complex_gaussian_noise(500, 1);
    lib_iq_data_arr_t data = input;
    ASSERT_TRUE(add_frequency_offset(data, -12345, 1e6));
    for (std::size_t i = 0; i < data.size(); ++i) {
        const auto expected = input[i] * std::polar(1.0, -2.0 * k_pi * 12345.0 * double(i) / 1e6);
        EXPECT_NEAR(std::abs(data[i] - expected), 0.0, 1e-9) << i;
    }
    data = input;
    ASSERT_TRUE(add_frequency_offset(data, 0, 1e6));
    EXPECT_EQ(data, input);
}

struct drift_profile_case_t {
    int shape;
    int rate;
    std::vector<double> expected;
};

TEST(LibImpairmentsDrift, ProfilesHaveTheirShapeAndPeriod)
{
    const drift_profile_case_t cases[] = {
        {k_drift_shape_linear, 300000, {0, 0.3, 0.6, 0.9, 0.6, 0.3}},
        {k_drift_shape_linear, 500000, {0, 0.5, 1, 0.5}},
        {k_drift_shape_linear, 1000000, {0, 1}},
        {k_drift_shape_sine, 500000, {0, 0.5, 1, 0.5}},
        {k_drift_shape_sine, 1000000, {0, 1}},
        // c = 2 fs / R = 20/3: seven values of (1 - cos(2 pi e / c)) / 2.
        {7, 300000, {0, 0.2061073738537635, 0.6545084971874737, 0.9755282581475768, 0.9045084971874737,
                     0.5, 0.0954915028125263}},
        // A raised cosine faster than half a cycle per sample keeps only its first point.
        {k_drift_shape_sine, 3000000, {0}},
    };
    for (const auto& c : cases) {
        std::vector<double> profile;
        ASSERT_TRUE(get_frequency_drift_profile(profile, c.shape, c.rate, 1e6)) << c.rate;
        ASSERT_EQ(profile.size(), c.expected.size()) << c.shape << " " << c.rate;
        for (std::size_t i = 0; i < profile.size(); ++i)
            EXPECT_NEAR(profile[i], c.expected[i], 1e-12) << c.shape << " " << c.rate << " " << i;
    }
}

TEST(LibImpairmentsDrift, InstantaneousFrequencyFollowsTheProfile)
{
    const lib_iq_data_arr_t input = complex_gaussian_noise(40, 2);
    lib_iq_data_arr_t data = input;
    const int deviation = 100000;
    ASSERT_TRUE(add_frequency_drift(data, k_drift_shape_linear, deviation, 300000, 1e6));
    const double profile[] = {0, 0.3, 0.6, 0.9, 0.6, 0.3};
    EXPECT_EQ(data[0], input[0]);
    double phase = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        phase += profile[i % 6] * 2.0 * k_pi * deviation / 1e6;
        EXPECT_NEAR(std::abs(data[i] - input[i] * std::polar(1.0, phase)), 0.0, 1e-9) << i;
    }

    data = input;
    ASSERT_TRUE(add_frequency_drift(data, k_drift_shape_sine, 0, 300000, 1e6));
    EXPECT_EQ(data, input);
}

TEST(LibImpairmentsDrift, SlowDriftOnShortArrayUsesOnlyThePartItNeeds)
{
    // A period of two million samples on a 1000-sample array: the frequency just starts rising.
    lib_iq_data_arr_t data(1000, {1.0, 0.0});
    ASSERT_TRUE(add_frequency_drift(data, k_drift_shape_linear, 1000, 1, 1e6));
    const double step = 2.0 * k_pi * 1000.0 / 1e6;
    double phase = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i)
        phase += double(i) / 1e6 * step;
    EXPECT_NEAR(std::arg(data.back() * std::polar(1.0, -phase)), 0.0, 1e-9);
}

struct drift_refusal_case_t {
    int shape;
    int rate;
    double sample_rate;
};

TEST(LibImpairmentsDrift, ImpossibleRatesLeaveTheArrayAndReport)
{
    const drift_refusal_case_t cases[] = {
        {k_drift_shape_linear, 0, 1e6},
        {k_drift_shape_sine, 0, 1e6},
        {k_drift_shape_sine, -5, 1e6},
        {k_drift_shape_linear, 1000001, 1e6},
        {k_drift_shape_linear, 1000, 0.0},
    };
    const lib_iq_data_arr_t input = complex_gaussian_noise(64, 3);
    for (const auto& c : cases) {
        lib_iq_data_arr_t data = input;
        bool done = true;
        const auto lines = split_lines(capture_stdout(
            [&] { done = add_frequency_drift(data, c.shape, 5000, c.rate, c.sample_rate); }));
        EXPECT_FALSE(done) << c.rate;
        EXPECT_EQ(data, input) << c.rate;
        ASSERT_EQ(lines.size(), 1u) << c.rate;
        EXPECT_EQ(lines[0].rfind("add_frequency_drift Report: ", 0), 0u) << lines[0];

        std::vector<double> profile;
        capture_stdout([&] { EXPECT_FALSE(get_frequency_drift_profile(profile, c.shape, c.rate, c.sample_rate)); });
        EXPECT_TRUE(profile.empty());
    }
}

TEST(LibImpairmentsTiming, ZeroErrorAndErrorsBelowOneHertzLeaveTheDataUntouched)
{
    const lib_iq_data_arr_t input = complex_gaussian_noise(200, 4);
    lib_iq_data_arr_t data = input;
    EXPECT_TRUE(add_symbol_timing_error(data, 1e6, 0));
    EXPECT_EQ(data, input);
    // A sample rate that is not a whole number: a zero error must not resample either.
    EXPECT_TRUE(add_symbol_timing_error(data, 1000.5, 0));
    EXPECT_EQ(data, input);
    // 1 ppm of 100 kHz is 0.1 Hz: the target rate truncates to the sample rate.
    EXPECT_TRUE(add_symbol_timing_error(data, 100000.0, 1));
    EXPECT_EQ(data, input);
}

TEST(LibImpairmentsTiming, KeepsTheLengthFromOneToHundredPpm)
{
    // At 8 MHz even 1 ppm moves the target rate by whole hertz (at 1 MHz the product
    // 1.000001 x 1e6 falls just below 1000001 and truncates back to the sample rate).
    const lib_iq_data_arr_t input = complex_gaussian_noise(1000, 5);
    for (int ppm : {1, -1, 5, -5, 20, -20, 50, -50, 100, -100}) {
        lib_iq_data_arr_t data = input;
        ASSERT_TRUE(add_symbol_timing_error(data, 8e6, ppm)) << ppm;
        EXPECT_EQ(data.size(), input.size()) << ppm;
        EXPECT_NE(data, input) << ppm;
    }
}

TEST(LibImpairmentsTiming, TwentyPpmFastCompressesOneOutputPerInput)
{
    // g rounds to 255: after the first input every input gives one output, N in all.
    lib_iq_data_arr_t input = complex_gaussian_noise(300, 6);
    const std::size_t count = input.size();
    lib_iq_data_arr_t output;
    ASSERT_TRUE(_timing_resample_compress(8, 1000020.0, 1e6, input, output));
    EXPECT_EQ(input.size(), count + 17);
    EXPECT_EQ(output.size(), count);
}

TEST(LibImpairmentsTiming, TwentyPpmSlowIsTheCyclicThirtyTwoTapKernel)
{
    // F rounds to 256: one output per input, the kernel for c = 1 over the cyclic extension.
    const lib_iq_data_arr_t input = complex_gaussian_noise(100, 7);
    lib_iq_data_arr_t data = input;
    ASSERT_TRUE(add_symbol_timing_error(data, 1e6, -20));
    const std::size_t n = input.size();
    for (std::size_t i = 0; i < n; ++i) {
        std::complex<double> expected{0.0, 0.0};
        for (std::size_t m = 0; m < 32; ++m) {
            const double k = double(31 - m);
            const double u = 32.0 * k / 31.0 - 16.0;
            const double sinc = std::fabs(u) < 1e-12 ? 1.0 : std::sin(k_pi * u) / (k_pi * u);
            const double window = 0.42 - 0.5 * std::cos(2 * k_pi * k / 31) + 0.08 * std::cos(4 * k_pi * k / 31);
            expected += sinc * window * input[(i + m + n - 16) % n];
        }
        EXPECT_NEAR(std::abs(data[i] - expected), 0.0, 1e-9) << i;
    }
}

TEST(LibImpairmentsTiming, ToneFrequencyScalesWithTheClock)
{
    // A fast clock compresses the waveform (the tone rises), a slow one stretches it.
    const double f0 = 0.01;
    for (int ppm : {100000, -100000, 10000, -10000}) {
        lib_iq_data_arr_t data = tone(4000, f0);
        ASSERT_TRUE(add_symbol_timing_error(data, 1e6, ppm)) << ppm;
        const double expected = f0 * (1.0 + ppm / 1e6);
        EXPECT_NEAR(mean_frequency(data, 200, 3000) / expected, 1.0, 2e-3) << ppm;
    }
}

TEST(LibImpairmentsTiming, ErrorsNearMinusOneMillionPpmStayBounded)
{
    // -990000 ppm: 86 outputs per input, only the first N are made.
    lib_iq_data_arr_t data = complex_gaussian_noise(2000, 8);
    ASSERT_TRUE(add_symbol_timing_error(data, 1e6, -990000));
    EXPECT_EQ(data.size(), 2000u);
}

struct timing_refusal_case_t {
    std::size_t count;
    double sample_rate;
    int ppm;
};

TEST(LibImpairmentsTiming, UnprocessableErrorsLeaveTheArrayAndReport)
{
    const timing_refusal_case_t cases[] = {
        {16, 1e6, 20},           // shorter than the kernel
        {16, 1e6, -20},
        {0, 1e6, 100},
        {1000, 1e6, -1000000},   // a target rate of 0
        {1000, 1e6, INT_MIN},    // a negative target rate
        {1000, 1e6, -999900},    // a step that rounds to 0
        {1000, 1e6, INT_MAX},    // compression step that rounds to 0
        {17, 1e6, 400000000},    // compression yields fewer than 16 samples
        {1000, 0.0, 20},
        {1000, 3e9, 1000000},    // a target rate beyond 32 bits
    };
    for (const auto& c : cases) {
        const lib_iq_data_arr_t input = complex_gaussian_noise(c.count, 9);
        lib_iq_data_arr_t data = input;
        bool done = true;
        const auto lines =
            split_lines(capture_stdout([&] { done = add_symbol_timing_error(data, c.sample_rate, c.ppm); }));
        EXPECT_FALSE(done) << c.ppm;
        EXPECT_EQ(data, input) << c.ppm;
        ASSERT_EQ(lines.size(), 1u) << c.ppm;
        EXPECT_NE(lines[0].find(" Report: "), std::string::npos) << lines[0];
    }
}

TEST(LibImpairmentsTiming, SincIsOneAtZero)
{
    EXPECT_EQ(get_sinc_value(0.0), 1.0);
    EXPECT_EQ(get_sinc_value(1e-12), 1.0);
    EXPECT_NEAR(get_sinc_value(0.5), 2.0 / k_pi, 1e-15);
    EXPECT_NEAR(get_sinc_value(3.0), 0.0, 1e-15);
}

} // namespace
