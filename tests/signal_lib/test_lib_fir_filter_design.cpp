/*
 * Tests lib_fir_filter_design_t, which makes FIR taps either from a configured type, length and
 * band edges through generate_filter_data, or from a frequency mask through its static mask
 * functions. A design object is configured with setters, then generate_filter_data is called,
 * after which is_filter_data_ready turns true and get_filter_data holds the taps. Responses are
 * checked by evaluating the DTFT directly at fractions of the Nyquist frequency. The last test
 * passes mask-designed taps to lib_filter_t::deal_filter to check that they are centred for
 * aligned filtering.
 */
#include "lib_fir_filter_design.h"

#include "lib_filter.h"
#include "lib_window_function.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_filter_t;
using dsq::common_lib::lib_fir_filter_design_t;
using dsq::common_lib::lib_window_function_t;

namespace {

const fp64 k_pi = 3.14159265358979323846;

// Frequency response at f (fraction of the Nyquist frequency, may be negative).
std::complex<fp64> response_at(const lib_iq_data_arr_t& taps, fp64 f)
{
    std::complex<fp64> sum;
    // With f = 1 the phase step is -pi per tap, which is the Nyquist frequency; negative f probes
    // the other half of a complex filter's spectrum.
    for (std::size_t k = 0; k < taps.size(); ++k)
        sum += taps[k] * std::polar(1.0, -k_pi * f * fp64(k));
    return sum;
}

fp64 gain_at(const lib_iq_data_arr_t& taps, fp64 f)
{
    return std::abs(response_at(taps, f));
}

// The cutoff and the low edge get the same value, so one helper serves the low-pass and high-pass
// types (cutoff) and the band types (low to high). A failed readiness check is recorded, but the
// taps are still returned.
lib_iq_data_arr_t design(int type, int length, fp64 cutoff_or_low, fp64 high = 0.0, bool real = true)
{
    lib_fir_filter_design_t fir;
    fir.set_filter_type(type);
    fir.set_filter_length(length);
    fir.set_cutoff_frequency(cutoff_or_low);
    fir.set_high_band_edge(high);
    fir.set_low_band_edge(cutoff_or_low);
    fir.set_real_filter(real);
    fir.generate_filter_data();
    EXPECT_TRUE(fir.is_filter_data_ready());
    return fir.get_filter_data();
}

} // namespace

TEST(lib_fir_filter_design, default_low_pass)
{
    lib_fir_filter_design_t fir;
    EXPECT_FALSE(fir.is_filter_data_ready());
    fir.generate_filter_data();
    ASSERT_TRUE(fir.is_filter_data_ready());
    EXPECT_TRUE(fir.is_real_filter());
    // The 32 taps must be real and mirror-symmetric; the centre and the sum are compared with the
    // fixed values 0.44827 and 1.00004, so the sum is not exactly 1.
    const lib_iq_data_arr_t& taps = fir.get_filter_data();
    ASSERT_EQ(taps.size(), 32u);
    std::complex<fp64> sum;
    for (std::size_t i = 0; i < 32; ++i) {
        EXPECT_EQ(taps[i].imag(), 0.0);
        EXPECT_NEAR(taps[i].real(), taps[31 - i].real(), 1e-15) << i;
        sum += taps[i];
    }
    EXPECT_NEAR(taps[15].real(), 0.44827, 1e-5);
    EXPECT_NEAR(sum.real(), 1.00004, 1e-5);
}

TEST(lib_fir_filter_design, low_pass_attenuates_its_stop_band)
{
    // With 65 taps and cutoff 0.25: within 1% of unit gain up to 0.15, and below -70 dB from 0.4
    // to Nyquist.
    const lib_iq_data_arr_t taps = design(0, 65, 0.25);
    for (fp64 f = 0.0; f <= 0.15; f += 0.01)
        EXPECT_NEAR(gain_at(taps, f), 1.0, 0.01) << f;
    EXPECT_NEAR(gain_at(taps, 0.25), 0.5, 0.05); // the cutoff is the half-amplitude point
    for (fp64 f = 0.4; f <= 1.0; f += 0.01)
        EXPECT_LT(20.0 * std::log10(gain_at(taps, f)), -70.0) << f;

    // Cutoff 0: all taps zero.
    EXPECT_EQ(design(0, 16, 0.0), lib_iq_data_arr_t(16));
}

TEST(lib_fir_filter_design, real_high_band_pass_and_band_stop)
{
    // Each case names one frequency expected near unit gain and two expected below 1e-3; the
    // band-stop case lists 0.5 twice.
    struct band_case_t {
        int type;
        fp64 low;
        fp64 high;
        fp64 pass;
        fp64 stop[2];
    };
    const band_case_t cases[] = {
        {1, 0.5, 0.0, 0.9, {0.0, 0.2}},    // high-pass, cutoff 0.5
        {2, 0.25, 0.75, 0.5, {0.0, 1.0}},  // band-pass centred at a quarter of the sample rate
        {3, 0.25, 0.75, 0.0, {0.5, 0.5}},  // band-stop
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        const lib_iq_data_arr_t taps = design(c.type, 65, c.low, c.high);
        ASSERT_EQ(taps.size(), 65u);
        for (const auto& t : taps)
            EXPECT_EQ(t.imag(), 0.0);
        EXPECT_NEAR(gain_at(taps, c.pass), 1.0, 0.02);
        for (fp64 f : c.stop)
            EXPECT_LT(gain_at(taps, f), 1e-3) << f;
    }
}

TEST(lib_fir_filter_design, complex_band_pass_and_band_stop)
{
    lib_fir_filter_design_t fir;
    fir.set_filter_type(2);
    fir.set_filter_length(65);
    fir.set_real_filter(false);
    // is_real_design already reports the complex choice before generation, and is_real_filter then
    // reports on the generated taps.
    EXPECT_FALSE(fir.is_real_design());
    fir.generate_filter_data();
    EXPECT_FALSE(fir.is_real_filter());
    lib_iq_data_arr_t taps = fir.get_filter_data();
    EXPECT_NEAR(gain_at(taps, 0.5), 1.0, 0.02);  // the band 0.25 ... 0.75
    // A complex band-pass passes 0.5 but not -0.5, which real taps could not do because their gain
    // is the same at f and -f.
    EXPECT_LT(gain_at(taps, -0.5), 1e-3);        // its mirror image is not passed
    EXPECT_LT(gain_at(taps, 0.0), 1e-3);

    // A negative lower edge makes the design complex even with the real preference set.
    fir.set_real_filter(true);
    fir.set_filter_type(3);
    fir.set_low_band_edge(-0.5);
    fir.set_high_band_edge(0.25);
    EXPECT_FALSE(fir.is_real_design());
    fir.generate_filter_data();
    EXPECT_FALSE(fir.is_real_filter());
    taps = fir.get_filter_data();
    // -0.125 lies inside the stop band, while -0.9 and 0.6 lie outside it on either side.
    EXPECT_LT(gain_at(taps, -0.125), 1e-3); // inside the stop band -0.5 ... 0.25
    EXPECT_NEAR(gain_at(taps, -0.9), 1.0, 0.02);
    EXPECT_NEAR(gain_at(taps, 0.6), 1.0, 0.02);
}

TEST(lib_fir_filter_design, kaiser_window_uses_its_beta)
{
    lib_fir_filter_design_t fir;
    // Window type 4 with beta 3 must give exactly the ideal 32-tap, cutoff-0.5 low-pass multiplied
    // point by point by a Kaiser window of beta 3, generated with false as its third argument.
    fir.set_window_type(4);
    fir.set_kaiser_beta(3.0);
    fir.generate_filter_data();
    lib_iq_data_arr_t ideal;
    lib_iq_data_arr_t window;
    lib_fir_filter_design_t::_ideal_lowpass(32, 0.5, ideal);
    lib_window_function_t::generate_kaiser_window(window, 32, false, 3.0);
    const lib_iq_data_arr_t& taps = fir.get_filter_data();
    ASSERT_EQ(taps.size(), 32u);
    for (std::size_t i = 0; i < 32; ++i)
        EXPECT_NEAR(std::abs(taps[i] - ideal[i] * window[i]), 0.0, 1e-15) << i;
}

TEST(lib_fir_filter_design, unknown_type_gives_no_taps)
{
    lib_fir_filter_design_t fir;
    fir.set_filter_type(7);
    // An unknown type prints a report and leaves the taps empty, yet the ready flag is still set;
    // only clear_filter_data resets it.
    const std::string out = brimvale_test::capture_stdout([&] { fir.generate_filter_data(); });
    EXPECT_EQ(out, "lib_fir_fitler_design_t::_generate_ideal_filter_data Report : Error FIR Filter Type!\n");
    EXPECT_TRUE(fir.get_filter_data().empty());
    EXPECT_TRUE(fir.is_filter_data_ready());
    fir.clear_filter_data();
    EXPECT_FALSE(fir.is_filter_data_ready());
}

TEST(lib_fir_filter_design, setters_clamp)
{
    lib_fir_filter_design_t fir;
    // The length is clamped to 0 ... 16384; the order sets the length to order + 1, so 31 gives
    // 32, and the largest int clamps to 16384.
    fir.set_filter_length(20000);
    EXPECT_EQ(fir.get_filter_length(), 16384);
    fir.set_filter_length(-3);
    EXPECT_EQ(fir.get_filter_length(), 0);
    fir.set_filter_order(31);
    EXPECT_EQ(fir.get_filter_length(), 32);
    fir.set_filter_order(2147483647);
    EXPECT_EQ(fir.get_filter_length(), 16384);

    // The cutoff is clamped to 0 ... 1, and NaN becomes 0.
    fir.set_cutoff_frequency(1.5);
    EXPECT_EQ(fir.get_cutoff_frequency(), 1.0);
    fir.set_cutoff_frequency(std::nan(""));
    EXPECT_EQ(fir.get_cutoff_frequency(), 0.0);

    // Moving one edge past the other drags the other with it: low 0.9 raises high to 0.9, and high
    // -2 is clamped to -1 and pulls low down to -1.
    fir.set_low_band_edge(0.9);
    EXPECT_EQ(fir.get_low_band_edge(), 0.9);
    EXPECT_EQ(fir.get_high_band_edge(), 0.9);
    fir.set_high_band_edge(-2.0);
    EXPECT_EQ(fir.get_high_band_edge(), -1.0);
    EXPECT_EQ(fir.get_low_band_edge(), -1.0);

    fir.set_kaiser_beta(-1.0);
    EXPECT_EQ(fir.get_kaiser_beta(), 0.0);

    // Zero taps: empty arrays throughout.
    fir.set_filter_length(0);
    fir.generate_filter_data();
    EXPECT_TRUE(fir.get_filter_data().empty());
}

TEST(lib_fir_filter_design, mask_interpolation_is_a_staircase)
{
    lib_iq_data_arr_t spectrum;
    // Mask points carry the frequency in the real part and the gain in the imaginary part; the
    // second call shows that unsorted points still produce the staircase.
    lib_fir_filter_design_t::_interpolate_filter_mask(8, {{-1.0, 1.0}, {1.0, 1.0}}, spectrum);
    EXPECT_EQ(spectrum, lib_iq_data_arr_t(8, 1.0));
    lib_fir_filter_design_t::_interpolate_filter_mask(4, {{0.5, 2.0}, {-0.5, 0.0}}, spectrum);
    EXPECT_EQ(spectrum, (lib_iq_data_arr_t{0.0, 0.0, 1.0, 2.0}));
    // Several points at one grid frequency: the mean of the first and the last of them.
    lib_fir_filter_design_t::_interpolate_filter_mask(
        4, {{-1.0, 0.0}, {0.0, 4.0}, {0.0, 1.0}, {0.0, 2.0}, {1.0, 0.0}}, spectrum);
    EXPECT_EQ(spectrum, (lib_iq_data_arr_t{0.0, 0.5, 2.5, 2.0}));

    lib_iq_data_arr_t mask = {{0.5, 1.0}, {-0.5, 3.0}, {0.5, -1.0}};
    // Sorting orders by frequency and then by gain, so (0.5, -1) comes before (0.5, 1).
    lib_fir_filter_design_t::sort_filter_mask(mask);
    EXPECT_EQ(mask, (lib_iq_data_arr_t{{-0.5, 3.0}, {0.5, -1.0}, {0.5, 1.0}}));
}

TEST(lib_fir_filter_design, mask_design_refusals)
{
    const lib_iq_data_arr_t mask = {{-1.0, 1.0}, {1.0, 1.0}};
    lib_iq_data_arr_t taps = {1.0};
    const std::string illegal =
        "lib_fir_filter_design_t::generate_windowed_filter_data Report : Illegal Filter Data Length!\n";
    // Lengths 6, 1, 0 and -8 all give the same report and clear the taps.
    for (int n : {6, 1, 0, -8}) {
        const std::string out = brimvale_test::capture_stdout(
            [&] { EXPECT_FALSE(lib_fir_filter_design_t::generate_windowed_filter_data(n, 5, mask, taps)); });
        EXPECT_EQ(out, illegal) << n;
        EXPECT_TRUE(taps.empty());
    }
    const std::string out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(lib_fir_filter_design_t::generate_mask_filter_data({}, taps, 5)); });
    EXPECT_EQ(out, "lib_fir_filter_design_t::generate_windowed_filter_data Report : Filter Mask Data Array is Too Short!\n");
}

TEST(lib_fir_filter_design, db_mask_design_is_centred_for_aligned_filtering)
{
    // A crest-factor style mask in dB: pass band +-0.2 at 0 dB, -100 dB outside.
    const lib_iq_data_arr_t mask_db = {{-1.0, -100.0}, {-0.25, -100.0}, {-0.2, 0.0},
                                       {0.2, 0.0},     {0.25, -100.0}, {1.0, -100.0}};
    lib_iq_data_arr_t gains = mask_db;
    // Levels become amplitudes as 10^(dB/20): -100 dB gives 1e-5 and 0 dB gives 1, in the
    // imaginary part.
    lib_fir_filter_design_t::mask_db_to_gain(gains);
    EXPECT_NEAR(gains[0].imag(), 1e-5, 1e-18);
    EXPECT_EQ(gains[2].imag(), 1.0);

    lib_iq_data_arr_t taps;
    ASSERT_TRUE(lib_fir_filter_design_t::generate_db_mask_filter_data(mask_db, taps, 5));
    ASSERT_EQ(taps.size(), 32u); // 4 x 6 points, rounded up to 4 * 2^k
    std::size_t peak = 0;
    for (std::size_t i = 0; i < taps.size(); ++i)
        if (std::abs(taps[i]) > std::abs(taps[peak]))
            peak = i;
    // The peak at index 16 of 32 is at size / 2.
    EXPECT_EQ(peak, 16u); // time zero in the middle of the taps

    // Aligned filtering of a pass-band tone keeps its phase; a stop-band tone is suppressed.
    const std::size_t n = 256;
    // Tones exp(i*pi*f*n) over 256 samples complete whole cycles (8, 16 and 96 for 0.0625, -0.125
    // and 0.75), so cyclic filtering sees a continuous tone. A phase near 0 at sample 100 shows
    // that the delay was removed. Gains are compared with the taps' DC gain because the taps are
    // not scaled to unit gain.
    for (const auto& [f, pass] : {std::pair<fp64, bool>{0.0625, true}, {-0.125, true}, {0.75, false}}) {
        lib_iq_data_arr_t tone(n);
        for (std::size_t i = 0; i < n; ++i)
            tone[i] = std::polar(1.0, k_pi * f * fp64(i));
        lib_iq_data_arr_t out;
        ASSERT_TRUE(lib_filter_t::deal_filter(tone, taps, out, true));
        const std::complex<fp64> ratio = out[100] / tone[100];
        const fp64 dc_gain = std::abs(response_at(taps, 0.0));
        if (pass) {
            EXPECT_NEAR(std::arg(ratio), 0.0, 0.1) << f;
            EXPECT_GT(std::abs(ratio), 0.9 * dc_gain) << f;
        } else {
            EXPECT_LT(std::abs(ratio), 1e-3 * dc_gain) << f;
        }
    }
}
