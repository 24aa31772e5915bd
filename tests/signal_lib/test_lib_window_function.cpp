/*
 * Checks lib_window_function_t: the window generator, the in-place application, the copying
 * window_into, the Bessel I0 helper and the polynomial helper. Known values of five-sample windows
 * and their shape rules (symmetry, a peak in the middle, unit sum when normalised) are checked for
 * every type code below k_type_count. Each check of a bad parameter compares both the captured
 * report text and the array that is left behind. window_into is held to bit-for-bit equality with
 * apply_window_functon on 1 and 4 workers.
 */
#include "lib_window_function.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_window_function_t;
using brimvale_test::capture_stdout;
using cplx = std::complex<double>;
using win = lib_window_function_t;

// The window type codes 0 through 8 are the valid ones; the tests use code 9 as an unknown type.
constexpr int k_type_count = 9;

// Wraps the out-parameter generator so that a test can take a window by value.
lib_iq_data_arr_t window_of(int type, int n, bool normalize = false)
{
    lib_iq_data_arr_t out;
    win::_generate_win_data_arr(out, type, n, normalize);
    return out;
}

// Uses magnitudes, so the negative flat-top samples count as positive in the normalised sum.
double magnitude_sum(const lib_iq_data_arr_t& data)
{
    double sum = 0.0;
    for (const auto& x : data) sum += std::abs(x);
    return sum;
}

TEST(LibWindowFunction, KnownValuesOfFiveSampleWindows)
{
    struct case_t { int type; std::vector<double> values; double tolerance; };
    // Five samples put the ends at 0 and the middle at index 2. For Hamming that gives 0.54 - 0.46
    // = 0.08 at the ends and 0.54 at the quarter points.
    const std::vector<case_t> cases{
        {win::k_rectangle, {1, 1, 1, 1, 1}, 1e-15},
        {win::k_hamming, {0.08, 0.54, 1.0, 0.54, 0.08}, 1e-15},
        {win::k_hanning, {0.0, 0.5, 1.0, 0.5, 0.0}, 1e-15},
        {win::k_blackman, {0.0, 0.34, 1.0, 0.34, 0.0}, 1e-15},
        {win::k_blackman_harris, {0.00006, 0.21747, 1.0, 0.21747, 0.00006}, 5e-6},
        {win::k_flat_top, {-0.000421051, -0.05473684, 1.000000003, -0.05473684, -0.000421051}, 1e-8},
        {win::k_five_term_cosine, {0.0000217, 0.1489426, 1.0, 0.1489426, 0.0000217}, 1e-7},
    };
    for (const case_t& c : cases) {
        const lib_iq_data_arr_t w = window_of(c.type, 5);
        ASSERT_EQ(w.size(), 5u);
        for (std::size_t i = 0; i < 5; ++i) {
            EXPECT_NEAR(w[i].real(), c.values[i], c.tolerance) << "type " << c.type << " index " << i;
            // Windows are real: the imaginary part must be exactly zero.
            EXPECT_EQ(w[i].imag(), 0.0);
        }
    }
}

TEST(LibWindowFunction, EveryWindowIsSymmetricAndPeaksInTheMiddle)
{
    for (int type = 0; type < k_type_count; ++type) {
        // Covers two samples (both of them ends), an even length and an odd length. For an even n,
        // w[n/2] is one of the two middle samples and must still not be exceeded.
        for (int n : {2, 32, 33}) {
            const lib_iq_data_arr_t w = window_of(type, n);
            ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
            for (int i = 0; i < n; ++i) {
                EXPECT_NEAR(w[i].real(), w[n - 1 - i].real(), 1e-12) << "type " << type << " n " << n;
                EXPECT_LE(w[i].real(), w[n / 2].real() + 1e-12) << "type " << type << " n " << n;
            }
            // The rectangle is flat, and with n = 2 both samples are ends, so neither case has a
            // strict peak.
            if (type != win::k_rectangle && n > 2) {
                EXPECT_LT(w[0].real(), w[n / 2].real()) << "type " << type;
            }
        }
    }
    // Ends of a longer window: the sums of the signed coefficients.
    EXPECT_NEAR(window_of(win::k_hanning, 64)[0].real(), 0.0, 1e-15);
    // The last sample mirrors the first, so checking either end of a 64-sample window is enough.
    EXPECT_NEAR(window_of(win::k_blackman, 64)[63].real(), 0.0, 1e-15);
    EXPECT_NEAR(window_of(win::k_hamming, 64)[0].real(), 0.08, 1e-15);
    EXPECT_NEAR(window_of(win::k_flat_top, 64)[63].real(), -0.000421051, 1e-9);
}

TEST(LibWindowFunction, NormalisedWindowsSumToOne)
{
    // (Two-sample Hanning and Blackman windows are all zeros and cannot be normalised.)
    for (int type = 0; type < k_type_count; ++type) {
        // One sample is included: a normalised one-sample window is 1.
        for (int n : {1, 3, 5, 64}) {
            const lib_iq_data_arr_t w = window_of(type, n, true);
            ASSERT_EQ(w.size(), static_cast<std::size_t>(n));
            EXPECT_NEAR(magnitude_sum(w), 1.0, 1e-12) << "type " << type << " n " << n;
        }
    }
}

TEST(LibWindowFunction, OneSampleWindowIsOneAndEmptyWindowIsEmpty)
{
    for (int type = 0; type < k_type_count; ++type) {
        // A one-sample window is exactly 1 for every type, whatever its coefficients.
        EXPECT_EQ(window_of(type, 1), lib_iq_data_arr_t{cplx(1.0, 0.0)}) << "type " << type;
        // Seeded with a value so the zero-length call proves that it clears the array rather than
        // leaving it alone.
        lib_iq_data_arr_t w{cplx(5.0, 5.0)};
        win::_generate_win_data_arr(w, type, 0, false);
        EXPECT_TRUE(w.empty()) << "type " << type;
    }
}

TEST(LibWindowFunction, KaiserAndGaussFollowTheirParameters)
{
    lib_iq_data_arr_t w;
    // A Kaiser window with beta 0 is compared exactly with the rectangle of the same length.
    win::generate_kaiser_window(w, 7, false, 0.0);
    EXPECT_EQ(w, window_of(win::k_rectangle, 7));

    // The default three-sample Kaiser window has ends 1/I0(6), pinned here to 0.014873, and a
    // centre of exactly 1.
    const double edge = 1.0 / win::_bessel_i0(6.0);
    EXPECT_NEAR(edge, 0.014873, 1e-6);
    EXPECT_EQ(window_of(win::k_kaiser, 3), (lib_iq_data_arr_t{edge, 1.0, edge}));

    // The default three-sample Gauss window has ends exp(-3.125) and a centre of 1.
    const double gauss_edge = std::exp(-3.125);
    const lib_iq_data_arr_t gauss = window_of(win::k_gauss, 3);
    ASSERT_EQ(gauss.size(), 3u);
    EXPECT_NEAR(gauss[0].real(), gauss_edge, 1e-15);
    EXPECT_NEAR(gauss[1].real(), 1.0, 1e-15);
    EXPECT_NEAR(gauss[2].real(), gauss_edge, 1e-15);
}

TEST(LibWindowFunction, BadParametersAreReported)
{
    // The seeded value shows that a negative beta is rejected before the array is touched.
    lib_iq_data_arr_t w{cplx(7.0, 0.0)};
    std::string text = capture_stdout([&] { win::generate_kaiser_window(w, 4, true, -0.5); });
    EXPECT_EQ(text, "lib_window_function_t::generate_kaiser_window Report: Beta should be NOT Negative!\n");
    EXPECT_EQ(w, lib_iq_data_arr_t{cplx(7.0, 0.0)});

    // Zero, negative and tiny factors are all rejected. Unlike the Kaiser case, the array has
    // already been resized to four zeros by then.
    for (double factor : {-1.0, 0.0, 1e-13}) {
        text = capture_stdout([&] { win::generate_gauss_window(w, 4, true, factor); });
        EXPECT_EQ(text, "lib_window_function_t::generate_gauss_window Report: Width_factor should be positive!\n");
        EXPECT_EQ(w, lib_iq_data_arr_t(4)) << "factor " << factor;
    }

    // An unknown type code reports and then yields the rectangle; normalised over 4 samples that
    // is 0.25 each.
    text = capture_stdout([&] { w = window_of(9, 4, true); });
    EXPECT_EQ(text, "lib_window_function_t::_generate_win_data_arr Report : Error Window Function Type!\n");
    EXPECT_EQ(w, lib_iq_data_arr_t(4, 0.25));
}

TEST(LibWindowFunction, ApplyMultipliesByTheNormalisedWindow)
{
    lib_iq_data_arr_t data(4, cplx(1.0, 0.0));
    // Applying a window multiplies by the normalised window: four ones times 0.25.
    win::apply_window_functon(data, win::k_rectangle);
    EXPECT_EQ(data, lib_iq_data_arr_t(4, 0.25));

    const lib_iq_data_arr_t input{cplx(1, 2), cplx(-3, 1), cplx(0.5, 0.5), cplx(2, -2), cplx(4, 0)};
    data = input;
    win::apply_window_functon(data, win::k_hanning);
    const lib_iq_data_arr_t w = window_of(win::k_hanning, 5, true);
    for (std::size_t i = 0; i < input.size(); ++i) {
        // The applied Hanning window must match the input times the normalised window within
        // 1e-15.
        EXPECT_NEAR(std::abs(data[i] - input[i] * w[i]), 0.0, 1e-15);
    }

    data = {cplx(2.0, 1.0), cplx(2.0, 1.0)};
    // An unknown type is applied as the normalised rectangle: (2+1i) times 0.5 gives (1+0.5i).
    const std::string text = capture_stdout([&] { win::apply_window_functon(data, 9); });
    EXPECT_EQ(text, "lib_window_function_t::_generate_win_data_arr Report : Error Window Function Type!\n");
    EXPECT_EQ(data, lib_iq_data_arr_t(2, cplx(1.0, 0.5)));

    // Unlike the generator, which accepts n = 1, applying a window needs at least two samples.
    // Empty and one-sample data are reported and left unchanged.
    for (const lib_iq_data_arr_t& short_data : {lib_iq_data_arr_t{}, lib_iq_data_arr_t{cplx(3.0, 1.0)}}) {
        data = short_data;
        const std::string line = capture_stdout([&] { win::apply_window_functon(data, win::k_blackman); });
        EXPECT_EQ(line, "lib_window_function_t::apply_window_functon Report: Input Data Array is Too Short!\n");
        EXPECT_EQ(data, short_data);
    }
}

TEST(LibWindowFunction, WindowIntoGivesTheBitsOfApplyOnAnyThreadCount)
{
    // Every type (an unknown code is the rectangle), a short array, one sample and none: the copy
    // written elsewhere equals the windowing in place bit for bit, and the input stays.
    for (const int n : {0, 1, 2, 7, 1000}) {
        // The input is a deterministic, non-constant signal, so any sample written in the wrong
        // place would show up.
        lib_iq_data_arr_t input(static_cast<std::size_t>(n));
        for (int i = 0; i < n; ++i)
            input[static_cast<std::size_t>(i)] = cplx(std::sin(0.37 * i + 1.0), std::cos(1.3 * i));
        // The loop runs through k_type_count inclusive so that the unknown code is tested too.
        for (int type = 0; type <= k_type_count; ++type) {
            SCOPED_TRACE(testing::Message() << "n " << n << " type " << type);
            lib_iq_data_arr_t in_place = input;
            const std::string expected_text = capture_stdout([&] { win::apply_window_functon(in_place, type); });
            for (const int workers : {1, 4}) {
                // The output is seeded with 99 so that any element window_into skips would differ
                // from the in-place result.
                lib_iq_data_arr_t out(input.size(), cplx(99.0, 99.0));
                const std::string text = capture_stdout([&] { win::window_into(input, type, out.data(), workers); });
                EXPECT_EQ(text, expected_text);
                EXPECT_EQ(out, in_place);
            }
        }
    }
}

TEST(LibWindowFunction, BesselI0IsAccurateOnBothSidesOfItsRangeEdges)
{
    // Reference values to 21 digits; the last ulp below each range edge is included.
    struct case_t { double x; double i0; };
    const std::vector<case_t> cases{
        {0.0, 1.0},
        {0.5, 1.06348337074132351926},
        {3.0, 4.88079258586502408561},
        {6.0, 67.2344069764779753262},
        {7.749999999999999, 338.51375374727566462},
        {7.75, 338.513753747275945153},
        {20.0, 43558282.5595535332721},
        {100.0, 1.07375170713107382352e+42},
        {499.99999999999994, 2.50480947656993585707e+215},
        {500.0, 2.50480947657007809655e+215},
        {650.0, 3.06161239260814469786e+280},
    };
    for (const case_t& c : cases) {
        EXPECT_NEAR(win::_bessel_i0(c.x) / c.i0, 1.0, 1e-15) << "x " << c.x;
        EXPECT_EQ(win::_bessel_i0(-c.x), win::_bessel_i0(c.x));
    }
}

TEST(LibWindowFunction, PolynomialByHornerAndEmptyTable)
{
    // Coefficients run from the constant term upward: 1 + 2·2 + 3·4 = 17. A single coefficient is
    // a constant.
    EXPECT_EQ(win::_calc_polynomial({1.0, 2.0, 3.0}, 2.0), 17.0);
    EXPECT_EQ(win::_calc_polynomial({-4.0}, 9.0), -4.0);
    double value = 1.0;
    // An empty table reports and gives 0.
    const std::string text = capture_stdout([&] { value = win::_calc_polynomial({}, 2.0); });
    EXPECT_EQ(value, 0.0);
    EXPECT_EQ(text, "lib_window_function_t::_calc_polynomial Report: Empty coefficents array!\n");
}

} // namespace
