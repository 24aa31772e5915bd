/*
 * Checks lib_resample_t in several parts. First, the search for integer up and down factors whose
 * ratio gives the target rate is compared with a table and with a straightforward rebuild of the
 * search. Then the resampler's output lengths, identity at 1/1, spectra of resampled tones, ramps
 * near the ends and refusals are checked. The helper steps are also tested one by one: edge
 * reflection, zero insertion, decimation and the windowed low-pass design. Each refusal must print
 * exactly one report line and leave the output empty.
 */
#include "lib_resample.h"

#include "lib_fourier_transform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using dsq::common_lib::lib_fourier_transform_t;
using dsq::common_lib::lib_resample_t;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

const char* const k_no_pair_line = "lib_resample_t::_calc_resample_coef Report: Cannot find a proper sample rate!";

lib_iq_data_arr_t tone(std::size_t count, double cycles_per_sample)
{
    lib_iq_data_arr_t data(count);
    for (std::size_t n = 0; n < count; ++n)
        data[n] = std::polar(1.0, 2 * M_PI * cycles_per_sample * double(n));
    return data;
}

// Fixed seed, so every call with the same count returns the same samples.
lib_iq_data_arr_t uniform_noise(std::size_t count)
{
    std::mt19937 engine(3);
    std::uniform_real_distribution<double> uniform(-1.0, 1.0);
    lib_iq_data_arr_t data(count);
    for (auto& x : data)
        x = {uniform(engine), uniform(engine)};
    return data;
}

// Magnitude spectrum in dB relative to its peak, and the peak's bin.
std::vector<double> spectrum_db(const lib_iq_data_arr_t& data, std::size_t& peak_bin)
{
    lib_iq_data_arr_t spectrum;
    EXPECT_TRUE(lib_fourier_transform_t::deal_fft(data, spectrum, 0));
    std::vector<double> db(spectrum.size());
    double peak = 0;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        if (std::abs(spectrum[k]) > peak) {
            peak = std::abs(spectrum[k]);
            peak_bin = k;
        }
    }
    // Levels are in dB below the peak bin, with an amplitude floor of 1e-20 (−400 dB), so empty
    // bins stay finite.
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        db[k] = 20 * std::log10(std::max(std::abs(spectrum[k]) / peak, 1e-20));
    return db;
}

// Largest level in dB of the bins farther than guard bins from bin centre (cyclically).
double largest_level_away_from(const std::vector<double>& db, std::size_t centre, std::size_t guard)
{
    double largest = -400;
    const std::size_t n = db.size();
    for (std::size_t k = 0; k < n; ++k) {
        // Cyclic distance: with n = 1500 and centre 50, bin 1499 is 51 bins away, not 1449.
        const std::size_t distance = std::min((k + n - centre) % n, (centre + n - k) % n);
        if (distance > guard)
            largest = std::max(largest, db[k]);
    }
    return largest;
}
} // namespace

TEST(lib_resample, factor_search_results)
{
    struct case_t {
        uint32 count, source, target;
        bool found;
        uint32 up, down;
    };
    // When no exact pair exists the function still returns false with the closest pair it found,
    // or 1 and 1 if no pair passed at all.
    const case_t cases[] = {
        {1000, 1000000, 1500000, true, 3, 2},
        {1000, 1000000, 1234567, true, 100, 81},   // 100 000 000 / 81 truncates to the target
        {1000, 1000000, 2000000, true, 2, 1},
        {1000, 2000000, 1000000, true, 1, 2},
        {1000, 1000000, 1000000, true, 1, 1},
        {1000, 4000000000u, 3000000000u, true, 3, 4}, // 12e9 / 4: needs 64-bit products
        {10000, 1000000, 1500001, false, 3, 2},    // best inexact pair, 1 Hz off
        {1, 1000000, 1500001, false, 3, 2},        // ten million up factors to try
        {10000000, 1000000, 1500000, false, 1, 1}, // no pass at all
        {0, 1000000, 1500000, false, 1, 1},
        {1000, 0, 1500000, false, 1, 1},
        {1000, 1000000, 0, false, 1, 1},
    };
    for (const auto& c : cases) {
        // Starting values of 7, and a found flag opposite to the expected one, make any output
        // left unwritten fail the checks.
        uint32 up = 7, down = 7;
        bool found = !c.found;
        const auto out = capture_stdout(
            [&] { found = lib_resample_t::_calc_resample_coef(c.count, c.source, c.target, up, down); });
        EXPECT_EQ(found, c.found) << c.count << " " << c.source << " -> " << c.target;
        EXPECT_EQ(up, c.up) << c.count << " " << c.source << " -> " << c.target;
        EXPECT_EQ(down, c.down) << c.count << " " << c.source << " -> " << c.target;
        // A failed search prints the one report line; a successful one prints nothing.
        EXPECT_EQ(split_lines(out), c.found ? std::vector<std::string>{} : std::vector<std::string>{k_no_pair_line});
    }
}

namespace {
// The factor search tried pair by pair, without skipping hopeless quotients.
bool plain_factor_search(uint32 count, uint32 source, uint32 target, uint32& up, uint32& down)
{
    up = down = 1;
    double best = 1.0;
    // i is the up factor, tried while i * count stays below ten million.
    for (std::uint64_t i = 1; 1e7 / count > double(i) && double(i) * count <= 1e7; ++i) {
        const std::uint64_t product = i * source;
        // j is the down factor. The loop stops once i * source / j would fall below 0.8 of the
        // target, since a larger j only lowers it further.
        for (std::uint64_t j = 1; j <= 1000 && double(product) >= 0.8 * target; ++j) {
            const std::uint64_t g = product / j;
            if (double(g) < 0.8 * target)
                break;
            const double inverse_g = 1.0 / double(g);
            // error equals (i * count / down) * |1 − g / target|, with down being the best factor
            // so far. Example, 1000 samples from 1 MHz to 1.5 MHz: i = 2, j = 1 scores about 667.
            // Then i = 3, j = 2 gives g = 1.5 MHz and error 0.
            const double error = double(i * count / down) * std::fabs(inverse_g - 1.0 / target) / inverse_g;
            if (error <= 0.2 && error < best) {
                up = uint32(i);
                down = uint32(j);
                // An exact pair ends the search at once. Otherwise the loop keeps the smallest
                // error at or below 0.2 and returns false with that pair.
                if (error < 1e-12)
                    return true;
                best = error;
            }
        }
    }
    return false;
}
} // namespace

TEST(lib_resample, factor_search_agrees_with_the_plain_search)
{
    std::mt19937 engine(11);
    std::uniform_int_distribution<uint32> counts(1000, 100000), rates(1000, 100000000), small(1, 40);
    for (int trial = 0; trial < 200; ++trial) {
        const uint32 count = counts(engine), source = rates(engine);
        // Exact fractions, near misses of them, and arbitrary ratios.
        uint32 target = uint32(std::uint64_t(source) * small(engine) / small(engine));
        // Every third trial moves the exact fraction by −3 to +3; unsigned wraparound still makes
        // a negative offset subtract.
        if (trial % 3 == 1)
            target += small(engine) % 7 - 3;
        else if (trial % 3 == 2)
            target = uint32(source * std::exp(std::uniform_real_distribution<double>(-3, 3)(engine)));
        // Keeps the target at least 1; zero targets are covered by the table test.
        target = std::max<uint32>(target, 1);
        uint32 up = 0, down = 0, plain_up = 0, plain_down = 0;
        bool found = false;
        capture_stdout([&] { found = lib_resample_t::_calc_resample_coef(count, source, target, up, down); });
        const bool plain = plain_factor_search(count, source, target, plain_up, plain_down);
        ASSERT_EQ(found, plain) << count << " " << source << " -> " << target;
        ASSERT_EQ(up, plain_up) << count << " " << source << " -> " << target;
        ASSERT_EQ(down, plain_down) << count << " " << source << " -> " << target;
    }
}

TEST(lib_resample, output_lengths)
{
    struct case_t {
        std::size_t count;
        uint32 up, down;
        std::size_t expected;
    };
    // Lengths are count * up / down rounded up: 7 / 3 gives 3, 101 / 2 gives 51, and 3 * 5 / 2
    // gives 8.
    const case_t cases[] = {
        {1000, 3, 2, 1500}, {100, 4, 1, 400}, {100, 1, 4, 25}, {7, 1, 3, 3}, {20, 3, 2, 30},
        {21, 2, 3, 14},     {101, 1, 2, 51},  {1, 4, 1, 4},    {2, 3, 1, 6}, {3, 5, 2, 8},
    };
    for (const auto& c : cases) {
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_resample_t::deal_resampling(uniform_noise(c.count), out, c.up, c.down));
        EXPECT_EQ(out.size(), c.expected) << c.count << " by " << c.up << "/" << c.down;
        for (const auto& x : out)
            ASSERT_TRUE(std::isfinite(x.real()) && std::isfinite(x.imag()));
    }
}

TEST(lib_resample, unit_factors_return_the_input)
{
    for (std::size_t count : {1, 2, 5, 20, 21, 1000}) {
        const auto input = uniform_noise(count);
        lib_iq_data_arr_t out;
        // Factors 1/1 must return the input within 1e-12, even for one or two samples.
        ASSERT_TRUE(lib_resample_t::deal_resampling(input, out, 1, 1));
        ASSERT_EQ(out.size(), count);
        for (std::size_t n = 0; n < count; ++n)
            ASSERT_NEAR(std::abs(out[n] - input[n]), 0.0, 1e-12) << count << " at " << n;
    }
}

TEST(lib_resample, upsampled_tone_keeps_its_frequency_and_loses_its_images)
{
    // 50 cycles in 1000 samples; by 3/2 the same 50 cycles span 1500 samples.
    const auto input = tone(1000, 0.05);
    lib_iq_data_arr_t out;
    ASSERT_TRUE(lib_resample_t::deal_resampling(input, out, 3, 2));
    ASSERT_EQ(out.size(), 1500u);

    std::size_t peak = 0;
    const auto db = spectrum_db(out, peak);
    // Zero insertion by 3 gives 3000 samples, with the tone at bin 50 and images at 1050 and 2050.
    // Decimation by 2 folds 2050 down to 550, which is where the next checks look.
    EXPECT_EQ(peak, 50u);
    // Images of zero insertion by 3, after decimation by 2, would sit at bins 550 and 1050.
    EXPECT_LT(db[550], -85.0);
    EXPECT_LT(db[1050], -85.0);
    // Every bin more than 3 bins from the tone must be at least 85 dB down.
    EXPECT_LT(largest_level_away_from(db, 50, 3), -85.0);

    // Away from the edges the samples are the tone at its new rate.
    const auto ideal = tone(1500, 0.05 / 1.5);
    // 0.05 cycles per input sample become 0.05 / 1.5 per output sample, and the first and last 40
    // output samples are left out of the comparison.
    for (std::size_t n = 40; n < 1460; ++n)
        ASSERT_NEAR(std::abs(out[n] - ideal[n]), 0.0, 1e-4) << n;
}

TEST(lib_resample, downsampling_keeps_in_band_tones_and_suppresses_aliases)
{
    // By 1/4 the new band ends at 0.125 cycles per input sample.
    struct case_t {
        double frequency;       // cycles per input sample
        std::size_t peak_bin;   // in 500 output samples
        bool passes;
    };
    const case_t cases[] = {
        {0.05, 100, true},    // 100 cycles in 2000 samples
        {-0.08, 340, true},   // -160 cycles: bin 500 - 160
        {0.3, 0, false},      // would alias to -0.1 of the input rate
        {0.2, 0, false},      // would alias to bin 400 - 500 = -100
    };
    for (const auto& c : cases) {
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_resample_t::deal_resampling(tone(2000, c.frequency), out, 1, 4));
        ASSERT_EQ(out.size(), 500u);
        double power = 0;
        // Power is averaged over output samples 40 to 459, away from the ends; a passing tone of
        // unit magnitude must keep power 1 within 1e-3.
        for (std::size_t n = 40; n < 460; ++n)
            power += std::norm(out[n]);
        power /= 420;
        if (c.passes) {
            EXPECT_NEAR(power, 1.0, 1e-3) << c.frequency;
            std::size_t peak = 0;
            spectrum_db(out, peak);
            EXPECT_EQ(peak, c.peak_bin) << c.frequency;
        } else {
            // Tones above 0.125 cycles per input sample must come out more than 90 dB down.
            EXPECT_LT(10 * std::log10(power), -90.0) << c.frequency;
        }
    }
}

TEST(lib_resample, ramp_stays_linear_up_to_the_edges)
{
    // The reflected ends continue a ramp, so interpolation by 4 yields the finer ramp throughout.
    for (std::size_t count : {10, 20, 21, 200}) {
        lib_iq_data_arr_t ramp(count);
        for (std::size_t n = 0; n < count; ++n)
            ramp[n] = {double(n), -2.0 * double(n)};
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_resample_t::deal_resampling(ramp, out, 4, 1));
        ASSERT_EQ(out.size(), 4 * count);
        for (std::size_t n = 0; n < out.size(); ++n) {
            // The imaginary tolerance is twice the real one because the imaginary ramp is twice as
            // steep.
            ASSERT_NEAR(out[n].real(), double(n) / 4.0, 0.01) << count << " at " << n;
            ASSERT_NEAR(out[n].imag(), -double(n) / 2.0, 0.02) << count << " at " << n;
        }
        // Samples on the original grid are close to the input itself.
        for (std::size_t n = 0; n < count; ++n)
            EXPECT_NEAR(out[4 * n].real(), double(n), 2e-3) << count << " at " << n;
    }
}

TEST(lib_resample, refusals)
{
    struct case_t {
        lib_iq_data_arr_t input;
        uint32 up, down;
        const char* line;
    };
    // An empty input is reported before the factors are checked, even when both are 0; 1000
    // samples by 4e9 exceed the size limit.
    const case_t cases[] = {
        {{}, 2, 1, "lib_resample_t::deal_resampling Report: Empty input data array!"},
        {{}, 0, 0, "lib_resample_t::deal_resampling Report: Empty input data array!"},
        {uniform_noise(10), 0, 1, "lib_resample_t::deal_resampling Report: Error resample parameters!"},
        {uniform_noise(10), 1, 0, "lib_resample_t::deal_resampling Report: Error resample parameters!"},
        {uniform_noise(1000), 4000000000u, 1, "lib_resample_t::deal_resampling Report: Resampled waveform is too large!"},
    };
    for (const auto& c : cases) {
        lib_iq_data_arr_t out = {{1, 1}};
        bool ok = true;
        const auto text = capture_stdout([&] { ok = lib_resample_t::deal_resampling(c.input, out, c.up, c.down); });
        EXPECT_FALSE(ok) << c.line;
        EXPECT_TRUE(out.empty());
        EXPECT_EQ(split_lines(text), std::vector<std::string>{c.line});
    }

    // The filter step refuses with the same lines and leaves the array alone.
    lib_iq_data_arr_t data = {{1, 2}, {3, 4}};
    // A zero first factor is refused with deal_resampling's line, and data is left as it was.
    const auto text = capture_stdout([&] { EXPECT_FALSE(lib_resample_t::_deal_resample_filter(data, 0, 1, 0)); });
    EXPECT_EQ(split_lines(text), std::vector<std::string>{"lib_resample_t::deal_resampling Report: Error resample parameters!"});
    EXPECT_EQ(data, (lib_iq_data_arr_t{{1, 2}, {3, 4}}));
}

TEST(lib_resample, edge_extension_reflects_through_the_end_samples)
{
    const lib_iq_data_arr_t input = {{1, 0}, {2, 1}, {4, -1}, {7, 3}};
    lib_iq_data_arr_t out;
    lib_resample_t::_extend_data_edges(input, out, 2);
    // Each end is point-reflected through its end sample. On the left, 2 * x0 − x[k], e.g. 2 * (1,
    // 0) − (4, −1) = (−2, 1). On the right, e.g. 2 * (7, 3) − (4, −1) = (10, 7).
    EXPECT_EQ(out, (lib_iq_data_arr_t{{-2, 1}, {0, -1}, {1, 0}, {2, 1}, {4, -1}, {7, 3}, {10, 7}, {12, 5}}));
    lib_resample_t::_extend_data_edges(input, out, 0);
    EXPECT_EQ(out, input);
}

TEST(lib_resample, zero_insertion_and_decimation)
{
    lib_iq_data_arr_t data = {{1, 2}, {3, 4}};
    lib_resample_t::_deal_zero_insertion(data, 3);
    EXPECT_EQ(data, (lib_iq_data_arr_t{{1, 2}, {0, 0}, {0, 0}, {3, 4}, {0, 0}, {0, 0}}));

    lib_iq_data_arr_t seven;
    for (int n = 0; n < 7; ++n)
        seven.push_back({double(n), 0});
    // Keeps samples 0, 3 and 6: every third sample from the first, including the partial last
    // block.
    lib_resample_t::_deal_decimation(seven, 3);
    EXPECT_EQ(seven, (lib_iq_data_arr_t{{0, 0}, {3, 0}, {6, 0}}));

    lib_iq_data_arr_t empty;
    auto text = capture_stdout([&] { lib_resample_t::_deal_decimation(empty, 2); });
    EXPECT_EQ(split_lines(text), std::vector<std::string>{"lib_resample_t::_deal_decimation Report: Empty input data array!"});
    lib_iq_data_arr_t some = {{1, 0}, {2, 0}};
    // A factor of 0 prints its report and empties the array.
    text = capture_stdout([&] { lib_resample_t::_deal_decimation(some, 0); });
    EXPECT_EQ(split_lines(text), std::vector<std::string>{"lib_resample_t::_deal_decimation Report: Error decimation paramter!"});
    EXPECT_TRUE(some.empty());
}

TEST(lib_resample, filter_design_lengths_stay_odd)
{
    struct case_t {
        uint32 up, down, half;
        std::size_t taps;
        double centre;
    };
    // Tap counts are 2 * half * max(up, down) + 1, e.g. 2 * 10 * 3 + 1 = 61 for 3/2. The centre
    // tap is min(1, 1.05 / max(up, down)), e.g. 1.05 / 3 = 0.35.
    const case_t cases[] = {
        {3, 2, 10, 61, 0.35},
        {1, 1, 10, 21, 1.0},
        {1, 4, 9, 73, 0.2625},
        {2, 2, 0, 1, 0.525},
        {1000, 1, 10, 16383, 0.00105}, // 20001 clipped by the designer's bound, kept odd
    };
    for (const auto& c : cases) {
        lib_iq_data_arr_t taps;
        lib_resample_t::_design_resample_filter(taps, c.up, c.down, c.half);
        ASSERT_EQ(taps.size(), c.taps) << c.up << "/" << c.down;
        const std::size_t mid = taps.size() / 2;
        EXPECT_NEAR(taps[mid].real(), c.centre, 1e-12) << c.up << "/" << c.down;
        // Taps are real and symmetric about the centre to within 1e-15.
        for (std::size_t k = 0; k < taps.size(); ++k) {
            ASSERT_EQ(taps[k].imag(), 0.0);
            ASSERT_NEAR(taps[k].real(), taps[taps.size() - 1 - k].real(), 1e-15);
        }
    }
    // Cutoff 1 turns the 21 windowed sinc taps into a unit impulse.
    lib_iq_data_arr_t taps;
    lib_resample_t::_design_resample_filter(taps, 1, 1, 10);
    for (std::size_t k = 0; k < taps.size(); ++k)
        EXPECT_NEAR(taps[k].real(), k == 10 ? 1.0 : 0.0, 1e-15) << k;
}
