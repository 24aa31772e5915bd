/*
 * Checks the static helpers of plib_t: power-of-two and square tests, rounding to powers of two,
 * angle wrapping, level conversion, complex phase and amplitude, measures of whole arrays, and the
 * worker-count rule. Results are compared against worked numbers. Report lines are captured from
 * standard output to show which empty or unreachable inputs are reported and which are silently
 * accepted. The thread test changes the OpenMP thread count and restores it afterwards.
 */
#include "plib.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <omp.h>

#include <cmath>

using dsq::common_lib::plib_t;
using dsq::lib_iq_data_arr_t;

namespace {
constexpr double k_pi = 3.14159265358979323846;
}

TEST(plib, power_of_two_and_square_tests)
{
    // Zero counts as a perfect square but not as a power of two. 2147483648 is the largest power
    // of two a uint32 can hold.
    struct { dsq::uint32 n; bool pow2; bool square; } cases[] = {
        {0, false, true}, {1, true, true}, {2, true, false}, {6, false, false},
        {16, true, true}, {1024, true, true}, {1023, false, false}, {2147483648u, true, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(plib_t::is_power_of_2(c.n), c.pow2) << c.n;
        EXPECT_EQ(plib_t::is_perfect_square(c.n), c.square) << c.n;
    }
}

TEST(plib, nearest_pow2_ties_go_down_and_cap_at_2_pow_20)
{
    // 3 lies midway between 2 and 4 and gives 2, and 6 lies midway between 4 and 8 and gives 4, so
    // ties round down. The second argument raises the result (100 gives 128), and the result never
    // exceeds 1048576.
    struct { dsq::uint32 n, minimum, expected; } cases[] = {
        {3, 0, 2}, {5, 0, 4}, {6, 0, 4}, {7, 0, 8}, {100, 128, 128}, {128, 128, 128},
        {1000, 0, 1024}, {3000000, 0, 1048576}, {1048577, 0, 1048576},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plib_t::get_nearest_pow2(c.n, c.minimum), c.expected) << c.n;
}

TEST(plib, pow2_multiple_doubles_the_base)
{
    // Doubles the base until it reaches n: base 3 for 100 goes 3, 6, 12, 24, 48, 96, 192.
    EXPECT_EQ(plib_t::get_pow2_multiple(1000, 1), 1024u);
    EXPECT_EQ(plib_t::get_pow2_multiple(5, 8), 8u);
    EXPECT_EQ(plib_t::get_pow2_multiple(100, 3), 192u);
    EXPECT_EQ(plib_t::get_pow2_multiple(2147483648u, 1), 2147483648u);
}

TEST(plib, pow2_multiple_refuses_targets_it_can_never_reach)
{
    // Base 0 never grows. From base 1, 2147483649 would need 2^32. From base 2, 4000000000 would
    // also need 2^32, which does not fit in uint32. Each case gives 0 and a report.
    for (auto args : {std::pair<dsq::uint32, dsq::uint32>{10, 0}, {2147483649u, 1}, {4000000000u, 2}}) {
        dsq::uint32 result = 1;
        const auto out = brimvale_test::capture_stdout(
            [&] { result = plib_t::get_pow2_multiple(args.first, args.second); });
        EXPECT_EQ(result, 0u);
        EXPECT_NE(out.find("plib_t::get_pow2_multiple Report: "), std::string::npos) << out;
    }
}

TEST(plib, angle_wrapping)
{
    // Wrapping lands in the half-open range [-180, 180) or [-pi, pi), so +180 becomes -180.
    // degree_to_radian wraps as well: 270 becomes -pi/2.
    EXPECT_DOUBLE_EQ(plib_t::wrap_degree(180.0), -180.0);
    EXPECT_DOUBLE_EQ(plib_t::wrap_degree(-180.0), -180.0);
    EXPECT_DOUBLE_EQ(plib_t::wrap_degree(725.0), 5.0);
    EXPECT_DOUBLE_EQ(plib_t::wrap_radian(k_pi), -k_pi);
    EXPECT_NEAR(plib_t::wrap_radian(-3 * k_pi - 0.5), k_pi - 0.5, 1e-12);
    EXPECT_DOUBLE_EQ(plib_t::degree_to_radian(270.0), -k_pi / 2);
    EXPECT_DOUBLE_EQ(plib_t::degree_to_radian(90.0), k_pi / 2);
}

TEST(plib, huge_and_infinite_angles_wrap_without_endless_stepping)
{
    // Stepping by whole periods alone would run for ages (or forever, once a period is below the
    // angle's rounding step); the result must still land in the range, on the same angle.
    const double rest = std::fmod(1e20, 360.0); // 1e20 is a whole number: so is its rest
    EXPECT_DOUBLE_EQ(plib_t::wrap_degree(1e20), rest >= 180.0 ? rest - 360.0 : rest);
    EXPECT_DOUBLE_EQ(plib_t::wrap_degree(-3600000000.0 - 90.0), -90.0);
    // The result must lie in range and be congruent to the input modulo 2pi within 1e-9.
    for (double angle : {1e300, -1e300, 1e17, -7.5e12}) {
        const double wrapped = plib_t::wrap_radian(angle);
        EXPECT_GE(wrapped, -k_pi) << angle;
        EXPECT_LT(wrapped, k_pi) << angle;
        EXPECT_NEAR(std::remainder(wrapped - std::fmod(angle, 2 * k_pi), 2 * k_pi), 0.0, 1e-9) << angle;
    }
    // Infinite angles give NaN rather than looping.
    EXPECT_TRUE(std::isnan(plib_t::wrap_radian(INFINITY)));
    EXPECT_TRUE(std::isnan(plib_t::wrap_degree(-INFINITY)));
    EXPECT_TRUE(std::isnan(plib_t::degree_to_radian(INFINITY)));
}

TEST(plib, levels)
{
    // 20·log10(10) = 20. A zero amplitude gives 20·log10 of the second argument: 1e-5 gives -100
    // dB.
    EXPECT_DOUBLE_EQ(plib_t::amplitude_to_db(10.0, 1e-6), 20.0);
    EXPECT_DOUBLE_EQ(plib_t::amplitude_to_db(0.0, 1e-5), -100.0);
    // 10^(-6/20) ≈ 0.501187.
    EXPECT_NEAR(plib_t::db_to_amplitude(-6.0), 0.501187, 1e-6);
}

TEST(plib, complex_phase_rules)
{
    struct { double i, q, phase; } cases[] = {
        {0, 5, k_pi / 2}, {1e-13, -1, -k_pi / 2}, {0, 0, 0}, {-1, 0, k_pi}, {1, 1, k_pi / 4},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(plib_t::get_complex_phase({c.i, c.q}), c.phase) << c.i << "," << c.q;
}

TEST(plib, sample_operations)
{
    EXPECT_DOUBLE_EQ(plib_t::get_complex_amplitude({3, 4}), 5.0);
    EXPECT_EQ(plib_t::get_conjugate({1, 2}), std::complex<double>(1, -2));
    std::complex<double> x(1, 0);
    plib_t::add_complex_phase(k_pi / 2, x);
    EXPECT_NEAR(x.real(), 0.0, 1e-15);
    EXPECT_NEAR(x.imag(), 1.0, 1e-15);
}

TEST(plib, array_measures)
{
    // The squared magnitudes 25, 0, 1 and 1 sum to 27, so the RMS is sqrt(27/4). The peak-to-RMS
    // ratio is in dB: 20·log10(5/rms).
    const lib_iq_data_arr_t data = {{3, 4}, {0, 0}, {1, 0}, {0, -1}};
    EXPECT_DOUBLE_EQ(plib_t::get_complex_array_rms(data), std::sqrt(27.0 / 4.0));
    EXPECT_DOUBLE_EQ(plib_t::get_data_max_amplitude(data), 5.0);
    EXPECT_NEAR(plib_t::get_peak_to_rms_ratio(data), 20 * std::log10(5.0 / std::sqrt(27.0 / 4.0)), 1e-12);

    // Seeded with 42 to show that the output array is replaced, not appended to.
    std::vector<double> out = {42};
    plib_t::get_complex_amplitude_arr(data, out);
    EXPECT_EQ(out, (std::vector<double>{5, 0, 1, 1}));
    plib_t::get_complex_phase_arr(data, out);
    ASSERT_EQ(out.size(), 4u);
    EXPECT_DOUBLE_EQ(out[3], -k_pi / 2);
}

TEST(plib, peak_to_rms_of_constant_envelope_and_zero_arrays)
{
    lib_iq_data_arr_t tone;
    for (int i = 0; i < 64; ++i)
        tone.emplace_back(std::cos(0.3 * i), std::sin(0.3 * i));
    // A constant-envelope tone has peak equal to RMS, so 0 dB.
    EXPECT_NEAR(plib_t::get_peak_to_rms_ratio(tone), 0.0, 1e-9);

    // An all-zero array gives 0 silently, unlike an empty one.
    const lib_iq_data_arr_t zeros(8);
    double ratio = 1;
    const auto out = brimvale_test::capture_stdout([&] { ratio = plib_t::get_peak_to_rms_ratio(zeros); });
    EXPECT_EQ(ratio, 0.0);
    EXPECT_EQ(out, "");
}

TEST(plib, amplitude_db_array)
{
    std::vector<double> out;
    // Levels are relative to the array's peak: with peak 2, 0.5 becomes 20·log10(0.25) and 2
    // becomes 0 dB. A zero sample, or a wholly zero array, gives -200.
    plib_t::get_amplitude_db_arr(lib_iq_data_arr_t(4), out);
    EXPECT_EQ(out, std::vector<double>(4, -200.0));

    plib_t::get_amplitude_db_arr({{0.5, 0}, {0, 2}, {0, 0}}, out);
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0], 20 * std::log10(0.25), 1e-12);
    EXPECT_DOUBLE_EQ(out[1], 0.0);
    EXPECT_DOUBLE_EQ(out[2], -200.0);
}

TEST(plib, empty_arrays_report_and_return_zero)
{
    // Each empty call reports once. The dB array reports through the max-amplitude search and
    // leaves its output cleared.
    const lib_iq_data_arr_t empty;
    std::vector<double> out = {1.0};
    const auto text = brimvale_test::capture_stdout([&] {
        EXPECT_EQ(plib_t::get_complex_array_rms(empty), 0.0);
        EXPECT_EQ(plib_t::get_data_max_amplitude(empty), 0.0);
        EXPECT_EQ(plib_t::get_peak_to_rms_ratio(empty), 0.0);
        plib_t::get_amplitude_db_arr(empty, out);
    });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(brimvale_test::split_lines(text),
              (std::vector<std::string>{
                  "plib_t::get_complex_array_rms Report: Empty data array to rms calculation!",
                  "plib_t::get_data_max_amplitude Report: Empty data array to max amplitude search!",
                  "plib_t::get_peak_to_rms_ratio Report: Empty data array!",
                  "plib_t::get_data_max_amplitude Report: Empty data array to max amplitude search!",
              }));
}

TEST(plib, thread_number_rule)
{
    // Worked cases of the worker-count rule, from the number of threads offered to the number
    // used.
    struct { int offered; dsq::uint32 workers; } cases[] = {
        {1, 1}, {2, 1}, {3, 1}, {4, 2}, {10, 8}, {11, 8}, {64, 8},
    };
    for (const auto& c : cases)
        EXPECT_EQ(plib_t::thread_number_for(c.offered), c.workers) << c.offered;

    // get_thread_number follows omp_get_max_threads: 6 gives 4 and 2 gives 1. The global setting
    // is saved and restored so later tests are unaffected.
    const int saved = omp_get_max_threads();
    omp_set_num_threads(6);
    EXPECT_EQ(plib_t::get_thread_number(), 4u);
    omp_set_num_threads(2);
    EXPECT_EQ(plib_t::get_thread_number(), 1u);
    omp_set_num_threads(saved);
}
