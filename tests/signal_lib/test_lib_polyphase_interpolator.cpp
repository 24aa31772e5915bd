/*
 * Checks that the polyphase interpolator gives the same samples as lib_filter_t::deal_filter
 * applied to the zero-stuffed symbol stream. The match must hold within a tolerance scaled to the
 * signal peak, for both align settings and for one or several OpenMP threads. Each case draws its
 * symbols and taps from fixed seeds, so runs repeat exactly. The peak the interpolator reports
 * must equal the largest real or imaginary magnitude in its output.
 */
#include "lib_filter.h"
#include "lib_polyphase_interpolator.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <algorithm>
#include <cmath>
#include <random>

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_filter_t;
using dsq::common_lib::lib_polyphase_interpolator_t;

namespace {

lib_iq_data_arr_t random_samples(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    lib_iq_data_arr_t out(n);
    for (auto& x : out)
        x = {value(engine), value(engine)};
    return out;
}

lib_iq_data_arr_t real_taps(std::size_t m, unsigned seed)
{
    lib_iq_data_arr_t taps = random_samples(m, seed);
    for (auto& t : taps)
        t = {t.real(), 0.0};
    return taps;
}

// Places symbol k at index k * ratio with zeros between, giving symbols * ratio samples; e.g. 2
// symbols at ratio 3 give x0, 0, 0, x1, 0, 0.
lib_iq_data_arr_t stuffed(const lib_iq_data_arr_t& symbols, std::size_t ratio)
{
    lib_iq_data_arr_t out(symbols.size() * ratio);
    for (std::size_t k = 0; k < symbols.size(); ++k)
        out[k * ratio] = symbols[k];
    return out;
}

struct interpolation_case_t {
    std::size_t symbols;
    unsigned ratio;
    std::size_t taps;
    bool complex_taps;
    int threads; // 0: all
};

// Odd and even tap counts, fewer symbols than a phase has taps (the period wraps several times),
// lengths either side of the FFT block (256 samples for up to 128 taps) and of the work unit (512
// symbols), and long enough streams to be shared among workers.
const interpolation_case_t k_cases[] = {
    {1, 8, 65, false, 1},     {3, 8, 65, false, 1},     {31, 8, 65, false, 1},  {32, 8, 64, false, 1},
    {33, 8, 65, true, 1},     {255, 1, 17, false, 1},   {256, 1, 16, false, 1}, {257, 2, 33, false, 1},
    {511, 3, 31, false, 1},   {512, 4, 2, false, 1},    {513, 16, 129, true, 1}, {200, 8, 8, false, 1},
    {4097, 8, 65, false, 0},  {4096, 8, 64, false, 0},  {5000, 7, 57, true, 0}, {4095, 16, 1, false, 0},
    {8191, 5, 41, false, 0},  {1024, 32, 257, false, 0},
};

} // namespace

TEST(lib_polyphase_interpolator, matches_fft_filtering_of_the_stuffed_stream)
{
    // Saved so the thread count can be put back at the end, leaving later tests unaffected.
    const int saved = omp_get_max_threads();
    unsigned seed = 1;
    for (const auto& c : k_cases) {
        // A threads value of 0 uses at least four threads, so sharing among workers is exercised
        // even where the default is smaller.
        omp_set_num_threads(c.threads == 0 ? std::max(saved, 4) : c.threads);
        const lib_iq_data_arr_t symbols = random_samples(c.symbols, seed++);
        const lib_iq_data_arr_t taps = c.complex_taps ? random_samples(c.taps, seed++) : real_taps(c.taps, seed++);
        for (const bool align : {true, false}) {
            SCOPED_TRACE(::testing::Message() << c.symbols << " symbols x " << c.ratio << ", " << c.taps
                                              << " taps, align " << align << ", threads " << c.threads);
            lib_iq_data_arr_t expected;
            ASSERT_TRUE(lib_filter_t::deal_filter(stuffed(symbols, c.ratio), taps, expected, align));
            lib_iq_data_arr_t shaped(3, {9.0, 9.0}); // stale contents must not survive
            double reported_peak = -1.0;
            ASSERT_TRUE(
                lib_polyphase_interpolator_t::deal_interpolation(symbols, c.ratio, taps, shaped, align, &reported_peak));
            // Equal lengths mean the interpolator follows the same output length rule as
            // deal_filter for each align value.
            ASSERT_EQ(shaped.size(), expected.size());
            double peak = 0.0;
            double error = 0.0;
            for (std::size_t k = 0; k < expected.size(); ++k) {
                peak = std::max({peak, std::fabs(expected[k].real()), std::fabs(expected[k].imag())});
                error = std::max(error, std::abs(shaped[k] - expected[k]));
            }
            // The bound is relative to the largest component of the reference, so it holds
            // whatever the scaling of taps and symbols.
            EXPECT_LE(error, 1e-12 * peak);
            double shaped_peak = 0.0;
            for (const auto& x : shaped)
                shaped_peak = std::max({shaped_peak, std::fabs(x.real()), std::fabs(x.imag())});
            // Compared exactly: the reported peak must come from the very samples written to
            // shaped.
            EXPECT_EQ(reported_peak, shaped_peak);
        }
    }
    omp_set_num_threads(saved);
}

TEST(lib_polyphase_interpolator, refuses_empty_input)
{
    lib_iq_data_arr_t out(4);
    // Empty symbols and empty taps are each refused, and each time the pre-sized output ends up
    // empty.
    EXPECT_FALSE(lib_polyphase_interpolator_t::deal_interpolation({}, 8, {{1.0, 0.0}}, out, true));
    EXPECT_TRUE(out.empty());
    out.resize(4);
    EXPECT_FALSE(lib_polyphase_interpolator_t::deal_interpolation({{1.0, 0.0}}, 8, {}, out, true));
    EXPECT_TRUE(out.empty());
}
