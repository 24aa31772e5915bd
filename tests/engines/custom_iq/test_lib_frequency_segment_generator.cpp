#include "lib_frequency_segment_generator.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

using dsq::lfm_sweep_segment_t;
using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_frequency_segment_generator_t;

namespace {

constexpr double k_pi = 3.141592653589793;

lib_iq_data_arr_t generate(double rate, const std::vector<lfm_sweep_segment_t>& segments)
{
    lib_frequency_segment_generator_t generator;
    EXPECT_TRUE(generator.set_parameters(rate, segments));
    lib_iq_data_arr_t out;
    EXPECT_TRUE(generator.generate(out));
    return out;
}

// Instantaneous frequency between samples i-1 and i, from the phase step.
double frequency_at(const lib_iq_data_arr_t& iq, std::size_t i, double rate)
{
    return std::arg(iq[i] * std::conj(iq[i - 1])) * rate / (2.0 * k_pi);
}

} // namespace

TEST(LfmSegmentGenerator, SampleCountsFollowTheRunningTimeSum)
{
    struct case_t {
        double rate;
        double duration;
        std::size_t samples;
    };
    const case_t cases[] = {
        {1e8, 0.001, 100000},
        {1e8, 0.002, 200001},
        {2e6, 0.001, 2001},
    };
    for (const case_t& c : cases) {
        const lib_iq_data_arr_t iq = generate(c.rate, {{-1e6, 1e6, c.duration}});
        EXPECT_EQ(iq.size(), c.samples) << c.rate << " Hz, " << c.duration << " s";
        ASSERT_FALSE(iq.empty());
        EXPECT_EQ(iq.front(), std::complex<double>(1.0, 0.0));
    }
}

TEST(LfmSegmentGenerator, OneSweepRisesLinearlyWithUnitMagnitude)
{
    const double rate = 1e8;
    const lib_iq_data_arr_t iq = generate(rate, {{-1e6, 1e6, 0.002}});
    ASSERT_EQ(iq.size(), 200001u);
    for (std::size_t i : {std::size_t(0), std::size_t(1000), iq.size() - 1})
        EXPECT_NEAR(std::abs(iq[i]), 1.0, 1e-12);
    // The phase step of sample i uses the frequency in the middle of the interval.
    const double sweep_rate = 2e6 / 0.002;
    for (std::size_t i : {std::size_t(1), std::size_t(50000), std::size_t(100000), std::size_t(199999)}) {
        const double expected = -1e6 + sweep_rate * (double(i) - 0.5) / rate;
        EXPECT_NEAR(frequency_at(iq, i, rate), expected, 1e-3) << "sample " << i;
    }
}

TEST(LfmSegmentGenerator, PhaseIsContinuousAcrossSegmentBorders)
{
    const double rate = 1e8;
    // The model's three default segments: a sweep, a constant 1 MHz tone, a sweep down to 0 Hz.
    const lib_iq_data_arr_t iq = generate(rate, {{-1e6, 1e6, 0.002}, {1e6, 1e6, 0.001}, {1e6, 0.0, 0.001}});
    ASSERT_EQ(iq.size(), 200001u + 100000u + 100000u);
    // At each border the phase step equals the frequency the sweep had reached: no jump.
    EXPECT_NEAR(frequency_at(iq, 200001, rate), 1e6, 10.0);
    EXPECT_NEAR(frequency_at(iq, 300001, rate), 1e6, 10.0);
    // The middle segment is a pure tone.
    for (std::size_t i = 200002; i < 300001; i += 9973)
        EXPECT_NEAR(frequency_at(iq, i, rate), 1e6, 1e-3);
    // The last step uses the frequency half a sample before the last: 1e6 - 1e9 x 99998.5 / 1e8.
    EXPECT_NEAR(frequency_at(iq, iq.size() - 1, rate), 15.0, 1e-3);
}

TEST(LfmSegmentGenerator, ZeroDurationSegmentAddsNothing)
{
    const double rate = 2e6;
    const lib_iq_data_arr_t plain = generate(rate, {{1e5, 2e5, 0.001}, {2e5, 1e5, 0.001}});
    const lib_iq_data_arr_t with_gap = generate(rate, {{1e5, 2e5, 0.001}, {5e5, 9e5, 0.0}, {2e5, 1e5, 0.001}});
    ASSERT_EQ(with_gap.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(with_gap[i], plain[i]) << i;
}

TEST(LfmSegmentGenerator, RefusedSettingsClearTheOutput)
{
    const std::vector<lfm_sweep_segment_t> one{{0.0, 1e3, 1e-4}};
    const std::vector<lfm_sweep_segment_t> too_many(101, lfm_sweep_segment_t{0.0, 1e3, 1e-5});
    lib_frequency_segment_generator_t generator;
    EXPECT_FALSE(generator.set_parameters(0.0, one));
    EXPECT_FALSE(generator.set_parameters(-1e6, one));
    EXPECT_FALSE(generator.set_parameters(1e6, {}));
    EXPECT_FALSE(generator.set_parameters(1e6, too_many));
    EXPECT_FALSE(generator.set_sample_rate(std::nan("")));
    EXPECT_FALSE(generator.set_segments(too_many));

    // Nothing accepted yet: the empty initial list is refused, and the old samples go.
    lib_iq_data_arr_t out(5, {1.0, 1.0});
    const std::string printed = brimvale_test::capture_stdout([&] { EXPECT_FALSE(generator.generate(out)); });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(printed, "lib_frequency_segment_generator_t::generate Report: Illegal sample rate or segment count!\n");

    EXPECT_TRUE(generator.set_parameters(1e6, one));
    EXPECT_TRUE(generator.generate(out));
    EXPECT_EQ(out.size(), 101u);
}

TEST(LfmSegmentGenerator, OneHundredSegmentsAreTheMostAccepted)
{
    // Equal segments yield equal sample counts.
    const std::vector<lfm_sweep_segment_t> most(lib_frequency_segment_generator_t::k_max_segments,
                                                lfm_sweep_segment_t{0.0, 1e3, 1e-5});
    ASSERT_EQ(most.size(), 100u);
    lib_frequency_segment_generator_t generator;
    ASSERT_TRUE(generator.set_parameters(1e6, most));
    EXPECT_EQ(generator.get_segments().size(), 100u);
    lib_iq_data_arr_t out;
    ASSERT_TRUE(generator.generate(out));
    const lib_iq_data_arr_t one = generate(1e6, {most[0]});
    EXPECT_EQ(out.size(), 100 * one.size());
}

TEST(LfmSegmentGenerator, EstimateBoundsTheSampleCount)
{
    const std::vector<lfm_sweep_segment_t> segments{{-1e6, 1e6, 0.002}, {0, 0, -1.0}, {1e6, 0, 0.001}};
    EXPECT_GE(lib_frequency_segment_generator_t::estimate_sample_count(1e8, segments), 300001u);
    EXPECT_LE(lib_frequency_segment_generator_t::estimate_sample_count(1e8, segments), 300010u);
    // A huge duration saturates instead of wrapping.
    EXPECT_EQ(lib_frequency_segment_generator_t::estimate_sample_count(1e10, {{0, 0, 1e300}}), UINT64_MAX);
}
