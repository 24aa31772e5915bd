/*
 * Tests lib_normalization_t's static scalers on IQ and real arrays. Each scaler divides the data
 * in place by a statistic: RMS, energy, sum, largest magnitude or largest I/Q component. When that
 * statistic is too small (0 and 1.2e-13 here) or the array is empty, it prints one report line and
 * leaves the data alone. A shared table runs the IQ variants through the same checks. Further
 * tests cover max_normalize_range with a known peak, the combined scale-and-energy pass with
 * several workers, and bit-exact quotients.
 */
#include "lib_normalization.h"
#include "plib.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <random>
#include <functional>

using dsq::common_lib::lib_normalization_t;
using dsq::lib_iq_data_arr_t;

namespace {
// Pairs each IQ normaliser with the exact lines it prints for an all-zero and an empty array, so
// one loop checks all five.
struct iq_case_t {
    const char* name;
    std::function<void(lib_iq_data_arr_t&)> normalize;
    const char* too_small_line;
    const char* empty_line;
};

// sum_normalize and filter_energy_normalize also take real arrays, so lambdas select their IQ
// overloads for the std::function field.
const iq_case_t k_iq_cases[] = {
    {"rms", lib_normalization_t::rms_normalize,
     "lib_normalization_t::rms_normalize Report: Data array has a too small rms: 0",
     "lib_normalization_t::rms_normalize Report: An EMPTY data array is to normalize!"},
    {"energy", [](lib_iq_data_arr_t& d) { lib_normalization_t::filter_energy_normalize(d); },
     "lib_normalization_t::filter_energy_normalize Report: Data array has a too small erengy: 0",
     "lib_normalization_t::filter_energy_normalize Report: An EMPTY data array is to normalize!"},
    {"sum", [](lib_iq_data_arr_t& d) { lib_normalization_t::sum_normalize(d); },
     "lib_normalization_t::sum_normalize Report: Data array has a too small sum: 0",
     "lib_normalization_t::sum_normalize Report: An EMPTY data array is to normalize!"},
    {"amplitude_max", lib_normalization_t::amplitude_max_normalize,
     "lib_normalization_t::amplitude_max_normalize Report: Data array has a too small max_amplitude: 0",
     "lib_normalization_t::amplitude_max_normalize Report: An EMPTY data array is to normalize!"},
    {"max", lib_normalization_t::max_normalize,
     "lib_normalization_t::max_normalize Report: Data array has a too small max_value: 0",
     "lib_normalization_t::max_normalize Report: An EMPTY data array is to normalize!"},
};
} // namespace

TEST(lib_normalization, single_sample_3_4)
{
    for (const auto& c : k_iq_cases) {
        lib_iq_data_arr_t data = {{3, 4}};
        c.normalize(data);
        // For 3+4j, RMS, energy, sum and largest magnitude are all 5, giving 0.6+0.8j; max uses
        // the largest component, 4, giving 0.75+1j.
        const std::complex<double> expected = std::string(c.name) == "max" ? std::complex<double>(0.75, 1)
                                                                            : std::complex<double>(0.6, 0.8);
        EXPECT_NEAR(data[0].real(), expected.real(), 1e-15) << c.name;
        EXPECT_NEAR(data[0].imag(), expected.imag(), 1e-15) << c.name;
    }
}

TEST(lib_normalization, zero_and_empty_arrays_are_refused_with_their_lines)
{
    for (const auto& c : k_iq_cases) {
        lib_iq_data_arr_t zeros(5);
        auto out = brimvale_test::capture_stdout([&] { c.normalize(zeros); });
        EXPECT_EQ(brimvale_test::split_lines(out), std::vector<std::string>{c.too_small_line}) << c.name;
        // A refused array is left exactly as it was.
        EXPECT_EQ(zeros, lib_iq_data_arr_t(5));

        lib_iq_data_arr_t empty;
        out = brimvale_test::capture_stdout([&] { c.normalize(empty); });
        EXPECT_EQ(brimvale_test::split_lines(out), std::vector<std::string>{c.empty_line}) << c.name;
    }
}

TEST(lib_normalization, max_normalize_uses_largest_component)
{
    lib_iq_data_arr_t data = {{1, -2}, {0.5, 0.5}};
    lib_normalization_t::max_normalize(data);
    // Divides by 2, the largest of |1|, |-2|, |0.5| and |0.5|, not by the magnitude √5.
    EXPECT_EQ(data, (lib_iq_data_arr_t{{0.5, -1}, {0.25, 0.25}}));
}

TEST(lib_normalization, a_known_peak_divides_like_the_scan_and_refuses_like_it)
{
    const lib_iq_data_arr_t data = {{0.3, -0.7}, {0.9999999, 0.1}, {-0.2, 0.6}};
    lib_iq_data_arr_t scanned = data;
    EXPECT_TRUE(lib_normalization_t::max_normalize_range(scanned.data(), scanned.size()));
    lib_iq_data_arr_t known = data;
    // Passing the peak skips the scan; here it equals the scanned largest component, 0.9999999.
    EXPECT_TRUE(lib_normalization_t::max_normalize_range(known.data(), known.size(), 0.9999999));
    EXPECT_EQ(known, scanned); // the same quotients to the bit

    lib_iq_data_arr_t untouched = data;
    const auto out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(lib_normalization_t::max_normalize_range(untouched.data(), untouched.size(), 0.0)); });
    EXPECT_EQ(brimvale_test::split_lines(out),
              std::vector<std::string>{"lib_normalization_t::max_normalize Report: Data array has a too small max_value: 0"});
    EXPECT_EQ(untouched, data);
    lib_iq_data_arr_t zeros(3);
    brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(lib_normalization_t::max_normalize_range(zeros.data(), zeros.size())); });
}

TEST(lib_normalization, real_sum_and_energy)
{
    std::vector<double> data = {1, -3};
    lib_normalization_t::sum_normalize(data);
    // The real sum is signed: 1 + (-3) = -2, so 1 becomes -0.5 and -3 becomes 1.5.
    EXPECT_EQ(data, (std::vector<double>{-0.5, 1.5}));

    data = {1, -3};
    lib_normalization_t::filter_energy_normalize(data);
    // Energy divides by √(1² + 3²) = √10.
    EXPECT_DOUBLE_EQ(data[0], 1 / std::sqrt(10.0));
    EXPECT_DOUBLE_EQ(data[1], -3 / std::sqrt(10.0));

    data = {1, -1};
    // Values that cancel give a sum of 0, which is refused and leaves the data unchanged.
    const auto out = brimvale_test::capture_stdout([&] { lib_normalization_t::sum_normalize(data); });
    EXPECT_EQ(out, "lib_normalization_t::sum_normalize Report: Data array has a too small sum: 0\n");
    EXPECT_EQ(data, (std::vector<double>{1, -1}));
}

TEST(lib_normalization, too_small_value_is_printed_with_six_digits)
{
    lib_iq_data_arr_t data = {{1.234567891e-13, 0}};
    const auto out = brimvale_test::capture_stdout([&] { lib_normalization_t::max_normalize(data); });
    // The value is shown to six significant digits, so 1.234567891e-13 prints as 1.23457e-13.
    EXPECT_EQ(out, "lib_normalization_t::max_normalize Report: Data array has a too small max_value: 1.23457e-13\n");
}

TEST(lib_normalization, scale_with_energy_matches_the_sequential_passes)
{
    // Lengths below, at and well past the point where workers share the pass (16384-sample
    // chunks), with and without the division.
    for (const std::size_t n : {std::size_t(1), std::size_t(1000), std::size_t(65536), std::size_t(200001)}) {
        for (const bool divide : {true, false}) {
            for (const int workers : {1, 4}) {
                SCOPED_TRACE(::testing::Message() << n << " samples, divide " << divide << ", workers " << workers);
                dsq::lib_iq_data_arr_t data(n);
                for (std::size_t k = 0; k < n; ++k)
                    data[k] = {std::sin(0.001 * double(k) * double(k % 13)), std::cos(0.37 * double(k)) * 1.7};
                dsq::lib_iq_data_arr_t expected = data;
                // Reference in the order the pass is expected to use: divide by 1.7 first, then
                // multiply by the scale; the other order can change the last bit and fail the
                // exact compare.
                for (auto& x : expected) {
                    if (divide)
                        x /= 1.7;
                    x *= 0.89996337890625;
                }
                const double energy = dsq::common_lib::lib_normalization_t::scale_with_energy(
                    data, 1.7, divide, 0.89996337890625, workers);
                ASSERT_EQ(data, expected);
                const double rms = dsq::common_lib::plib_t::get_complex_array_rms(expected);
                // Exact equality for every worker count means the returned energy, divided by n,
                // gives plib's RMS of the scaled data to the bit.
                EXPECT_EQ(std::sqrt(energy / double(n)), rms);
            }
        }
    }
}

// The normalisation divides without a division instruction where it can: the quotients must be
// the division's, bit for bit, for any divisor (also one whose significand is all ones) and for
// signed zeros and the largest values themselves.
TEST(lib_normalization, normalize_by_a_known_max_gives_the_quotients_bit_for_bit)
{
    std::mt19937_64 engine(11);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    for (int round = 0; round < 200; ++round) {
        // engine() >> 12 leaves 52 random bits, so 1 + bits · 2^-52 is a significand in [1, 2),
        // then scaled by a power of two from 2^-30 to 2^9.
        double d = std::ldexp(1.0 + double(engine() >> 12) * 0x1p-52, int(engine() % 40) - 30);
        if (round % 7 == 0)
            d = std::nextafter(std::ldexp(1.0, int(engine() % 10)), 0.0);
        dsq::lib_iq_data_arr_t data(4099);
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] = {unit(engine) * d, std::ldexp(unit(engine), -int(engine() % 60)) * d};
        // A negative zero and the peak itself (d, -d) must come out as -0.0+0.0j and 1-1j exactly.
        data[5] = {-0.0, 0.0};
        data[6] = {d, -d};
        dsq::lib_iq_data_arr_t expected(data);
        for (auto& x : expected)
            x = {x.real() / d, x.imag() / d};
        ASSERT_TRUE(dsq::common_lib::lib_normalization_t::max_normalize_range(data.data(), data.size(), d));
        // memcmp compares bits, so it also tells -0.0 from 0.0, which == would not.
        ASSERT_EQ(std::memcmp(data.data(), expected.data(), data.size() * sizeof(data[0])), 0) << round;
    }
}
