/*
 * Checks the FFT convolution of lib_convolution_t against a direct reference summed in long
 * double. Lengths are chosen around the block and hop sizes, and the tests run with 1, 3, 6 and 12
 * OpenMP threads and with the parallel flag off, expecting bit-identical output for every thread
 * count. thread_limit_guard_t saves the OpenMP thread limit and puts it back after each test that
 * changes it. Further tests cover small exact results, one tap and no taps, windows cut from the
 * full result, output written over an input, direct convolution, and the free helpers.
 */
#include "lib_convolution.h"
#include "signal_test_data.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>
#include <random>
#include <string>

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_convolution_t;

namespace {

using signal_test::random_samples;

// Independent direct-form reference, accumulated in long double.
lib_iq_data_arr_t reference_convolution(const lib_iq_data_arr_t& x, const lib_iq_data_arr_t& h)
{
    // With both inputs empty, size + size - 1 would wrap the unsigned size; with only one input
    // empty, the result is that many zeros, as in the case {0, 5}.
    if (x.empty() && h.empty())
        return {};
    // Long double accumulation keeps the reference's rounding well below the 1e-12 tolerance
    // checked against it.
    std::vector<std::complex<long double>> sum(x.size() + h.size() - 1);
    for (std::size_t j = 0; j < x.size(); ++j)
        for (std::size_t k = 0; k < h.size(); ++k)
            sum[j + k] += std::complex<long double>(x[j]) * std::complex<long double>(h[k]);
    lib_iq_data_arr_t out;
    for (const auto& value : sum)
        out.emplace_back(fp64(value.real()), fp64(value.imag()));
    return out;
}

// Compares only the shared prefix, so callers check the sizes separately.
fp64 max_difference(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b)
{
    fp64 worst = 0.0;
    for (std::size_t i = 0; i < a.size() && i < b.size(); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Restores the OpenMP thread limit a test changes.
class thread_limit_guard_t {
public:
    // Reads the limit at construction and restores it in the destructor, so the
    // omp_set_num_threads calls in a test do not leak into later tests.
    thread_limit_guard_t() : saved(omp_get_max_threads()) {}
    ~thread_limit_guard_t() { omp_set_num_threads(saved); }

private:
    int saved;
};

// The cases sit around hop multiples (31, 32, 33 and 64 for hop 32), around 1024 for 65 taps, and
// include taps longer than the data, a single tap and empty data.
struct length_case_t {
    std::size_t data;
    std::size_t taps;
};

// Block length is 32 * 2^k >= 2M with hop L/2: 20 taps give L = 64, H = 32; 65 taps L = 256.
const length_case_t k_length_cases[] = {
    {1, 20},   {31, 20},  {32, 20},   {33, 20},   {100, 20},  {64, 20},   {1000, 65}, {1023, 65},
    {1025, 65}, {5, 40},  {3, 200},   {500, 2},   {777, 1},   {0, 5},     {4096, 16}, {300, 129},
};

} // namespace

TEST(lib_convolution, fft_matches_direct_reference_with_one_and_several_threads)
{
    thread_limit_guard_t guard;
    // The seed rises for every array, so no two inputs repeat.
    unsigned seed = 1;
    for (const auto& c : k_length_cases) {
        SCOPED_TRACE("data " + std::to_string(c.data) + ", taps " + std::to_string(c.taps));
        const lib_iq_data_arr_t x = random_samples(c.data, seed++);
        const lib_iq_data_arr_t h = random_samples(c.taps, seed++);
        const lib_iq_data_arr_t expected = reference_convolution(x, h);

        lib_iq_data_arr_t serial;
        // The single-thread result is the baseline that every thread count must match exactly.
        omp_set_num_threads(1);
        ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, serial, true));
        // A full convolution has N + M - 1 samples; 1000 samples and 65 taps give 1064.
        ASSERT_EQ(serial.size(), c.data + c.taps - 1);
        EXPECT_LT(max_difference(serial, expected), 1e-12);

        for (int threads : {3, 6, 12}) {
            omp_set_num_threads(threads);
            lib_iq_data_arr_t parallel;
            ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, parallel, true));
            // Each output sample is the sum of at most two block results, so the split among
            // workers cannot change a single bit.
            EXPECT_EQ(parallel, serial) << threads << " threads";
        }
        lib_iq_data_arr_t unflagged;
        // With the flag off, the result must still match the serial one bit for bit.
        ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, unflagged, false));
        EXPECT_EQ(unflagged, serial);
    }
}

TEST(lib_convolution, leaves_the_callers_thread_limit_alone)
{
    thread_limit_guard_t guard;
    omp_set_num_threads(10);
    const lib_iq_data_arr_t x = random_samples(5000, 7);
    const lib_iq_data_arr_t h = random_samples(33, 8);
    lib_iq_data_arr_t y;
    // Repeated calls must still leave the caller's limit of 10 unchanged.
    for (int call = 0; call < 3; ++call)
        ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, y, true));
    EXPECT_EQ(omp_get_max_threads(), 10);
}

TEST(lib_convolution, small_known_results)
{
    const lib_iq_data_arr_t data = {1.0, 2.0, 3.0};
    lib_iq_data_arr_t y;
    for (bool parallel : {true, false}) {
        ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(data, {1.0, 1.0}, y, parallel));
        ASSERT_EQ(y.size(), 4u);
        // {1, 2, 3} convolved with {1, 1} gives 1, 1+2, 2+3, 3.
        const fp64 expected[] = {1.0, 3.0, 5.0, 3.0};
        for (std::size_t i = 0; i < 4; ++i)
            EXPECT_NEAR(std::abs(y[i] - expected[i]), 0.0, 1e-12) << i;
    }
    // The taps {0, 1} delay the data by one sample, so a zero comes first.
    ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(data, {0.0, 1.0}, y, true));
    ASSERT_EQ(y.size(), 4u);
    EXPECT_NEAR(std::abs(y[0]), 0.0, 1e-12);
    for (std::size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(std::abs(y[i + 1] - data[i]), 0.0, 1e-12);

    // Empty data with M taps: M - 1 zeros.
    ASSERT_TRUE(lib_convolution_t::deal_fft_convolution({}, {1.0, 2.0, 3.0}, y, true));
    EXPECT_EQ(y, lib_iq_data_arr_t(2));
}

TEST(lib_convolution, one_tap_scales_the_data_and_no_taps_copy_it)
{
    const lib_iq_data_arr_t data = random_samples(50, 3);
    const std::complex<fp64> tap(2.5, -0.5);
    lib_iq_data_arr_t y;
    std::string out = brimvale_test::capture_stdout(
        [&] { EXPECT_TRUE(lib_convolution_t::deal_fft_convolution(data, {tap}, y, true)); });
    // A single tap is accepted silently, and the output keeps the data length with each sample
    // multiplied by the tap.
    EXPECT_EQ(out, "");
    ASSERT_EQ(y.size(), data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        EXPECT_NEAR(std::abs(y[i] - data[i] * tap), 0.0, 1e-15);

    out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(lib_convolution_t::deal_fft_convolution(data, {}, y, true)); });
    EXPECT_EQ(out, "lib_convolution_t::deal_fft_convolution Report: Filter data array is too short!\n");
    EXPECT_EQ(y, data);
}

TEST(lib_convolution, part_is_a_window_of_the_full_result)
{
    const lib_iq_data_arr_t x = random_samples(2000, 11);
    const lib_iq_data_arr_t h = random_samples(65, 12);
    lib_iq_data_arr_t full;
    ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, full, true));
    // Each window is a start and a count, cut to the full length of 2064. {2063, 5} keeps one
    // sample; {3000, 4} starts past the end and keeps none.
    const std::size_t windows[][2] = {{0, 10}, {500, 1000}, {1990, 100}, {2063, 5}, {0, 5000}, {3000, 4}};
    for (const auto& w : windows) {
        lib_iq_data_arr_t part;
        ASSERT_TRUE(lib_convolution_t::deal_fft_convolution_part(x, h, w[0], w[1], part, true));
        const std::size_t first = std::min(w[0], full.size());
        const std::size_t count = std::min(w[1], full.size() - first);
        ASSERT_EQ(part.size(), count) << w[0];
        const lib_iq_data_arr_t expected(full.begin() + std::ptrdiff_t(first),
                                         full.begin() + std::ptrdiff_t(first + count));
        EXPECT_LT(max_difference(part, expected), 1e-13) << w[0];
    }
}

TEST(lib_convolution, output_may_be_an_input)
{
    lib_iq_data_arr_t x = random_samples(300, 21);
    const lib_iq_data_arr_t h = random_samples(17, 22);
    const lib_iq_data_arr_t expected = reference_convolution(x, h);
    // Passing x as both input and output must still give the full result.
    ASSERT_TRUE(lib_convolution_t::deal_fft_convolution(x, h, x, true));
    ASSERT_EQ(x.size(), expected.size());
    EXPECT_LT(max_difference(x, expected), 1e-12);
}

TEST(lib_convolution, direct_convolution)
{
    const lib_iq_data_arr_t x = random_samples(40, 31);
    const lib_iq_data_arr_t h = random_samples(9, 32);
    lib_iq_data_arr_t y;
    lib_convolution_t::deal_direct_convolution(x, h, y);
    EXPECT_LT(max_difference(y, reference_convolution(x, h)), 1e-14);
    // 40 samples and 9 taps give 40 + 9 - 1 = 48.
    ASSERT_EQ(y.size(), 48u);
    // With no taps, the direct form copies the data.
    lib_convolution_t::deal_direct_convolution(x, {}, y);
    EXPECT_EQ(y, x);
}

TEST(lib_convolution, free_functions)
{
    using dsq::common_lib::deal_complex_convolution;
    using dsq::common_lib::deal_real_convolution;
    using dsq::common_lib::get_cumulative_sum;

    EXPECT_EQ(get_cumulative_sum({1.0, 2.0, 3.0}), (std::vector<fp64>{1.0, 3.0, 6.0}));
    EXPECT_TRUE(get_cumulative_sum({}).empty());

    // {1, 2} convolved with {1, 0, -1} gives 1, 2, 0-1, -2.
    EXPECT_EQ(deal_real_convolution({1.0, 2.0}, {1.0, 0.0, -1.0}), (std::vector<fp64>{1.0, 2.0, -1.0, -2.0}));
    EXPECT_TRUE(deal_real_convolution({}, {}).empty());
    EXPECT_EQ(deal_real_convolution({}, {1.0, 2.0, 3.0}), std::vector<fp64>(2, 0.0));
    // Real data with no taps gives an empty result; complex data with no taps gives N-1 zeros, as
    // the last check shows.
    EXPECT_EQ(deal_real_convolution({4.0}, {}), std::vector<fp64>());

    const lib_iq_data_arr_t a = random_samples(7, 41);
    const lib_iq_data_arr_t b = random_samples(12, 42);
    EXPECT_LT(max_difference(deal_complex_convolution(a, b), reference_convolution(a, b)), 1e-14);
    // 7 and 12 samples give 7 + 12 - 1 = 18.
    EXPECT_EQ(deal_complex_convolution(a, b).size(), 18u);
    EXPECT_TRUE(deal_complex_convolution({}, {}).empty());
    EXPECT_EQ(deal_complex_convolution(a, {}), lib_iq_data_arr_t(6));
}
