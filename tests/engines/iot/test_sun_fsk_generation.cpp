// SUN FSK samples measured and received by the test's own discriminator: the frequency of each
// level, the deviation scaling, the Gaussian peak deviation, the frequency offset, the ramp
// levels, the frame bits recovered for every FEC and mode, the counts that predict the samples,
// the phase closure of back-to-back frames and the refusal of an oversized request.
#include "sun_fsk_generation_support.h"

#include "bluetooth_gfsk.h"
#include "lib_convolution.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using iot_test::quiet_iq;
using iot_test::sun_fsk_generator_t;

// A frame whose payload is the user bits repeated, unwhitened, without MAC header: its middle is
// one long run of the pattern's levels.
void payload_of(sun_fsk_generator_t& g, const std::string& pattern, std::uint16_t octets = 64)
{
    // With the MAC header off, the user-defined bits become the whole payload.
    g.set_mac_header_state(false);
    g.set_normal_phr(0x0000); // no whitening, 4-octet FCS
    g.set_pn_type(6);
    std::string bits;
    // The pattern repeats until it covers the octets: "10" for 64 octets gives 512 bits.
    while (bits.size() < 8u * octets)
        bits += pattern;
    g.set_user_defined_bits(bits);
    g.set_data_length(octets);
}

// The phase step in the middle of the payload.
fp64 middle_step(sun_fsk_generator_t& g)
{
    lib_iq_data_arr_t iq;
    EXPECT_TRUE(quiet_iq(g, iq));
    const std::vector<fp64> steps = iot_test::phase_steps(iq);
    const std::size_t bits = iot_test::first_frame_bits(g).size();
    // A symbol index well inside the payload: the frame's bit count less 256, halved for 4FSK,
    // where each symbol carries two bits.
    const std::size_t middle = (bits - 8u * 32u) / (g.get_modulation_type() == dsq::k_sun_fsk_4fsk ? 2 : 1);
    // The ramp symbols come first, so they are added before the count is multiplied by samples per
    // symbol to give a sample index.
    return steps[(g.get_ramp_symbols() + middle) * g.get_oversampling_ratio()];
}

TEST(SunFskGeneration, TwoFskRunsStepByPiOverREachSample)
{
    sun_fsk_generator_t ones;
    payload_of(ones, "1");
    // At the default ratio of 8, level +1 advances the phase by pi/8 per sample and -1 by -pi/8.
    // Deviation scaling multiplies the step, so 0.5 gives pi/16.
    EXPECT_NEAR(M_PI / 8, middle_step(ones), 1e-9);
    sun_fsk_generator_t zeros;
    payload_of(zeros, "0");
    EXPECT_NEAR(-M_PI / 8, middle_step(zeros), 1e-9);
    for (const fp64 scaling : {0.5, 1.5}) {
        sun_fsk_generator_t g;
        payload_of(g, "1");
        g.set_frequency_deviation_scaling(scaling);
        EXPECT_NEAR(scaling * M_PI / 8, middle_step(g), 1e-9) << scaling;
    }
}

TEST(SunFskGeneration, FourFskLevelsAreOneAndThree)
{
    struct level_case_t {
        const char* pattern;
        fp64 level;
    };
    // 4FSK pairs: 11 → +3, 10 → +1, 00 → -1, 01 → -3.
    const level_case_t cases[] = {{"11", 3.0}, {"10", 1.0}, {"00", -1.0}, {"01", -3.0}};
    fp64 outer = 0.0;
    fp64 inner = 0.0;
    for (const level_case_t& c : cases) {
        sun_fsk_generator_t g;
        g.set_modulation_type(dsq::k_sun_fsk_4fsk);
        payload_of(g, c.pattern);
        const fp64 step = middle_step(g);
        EXPECT_NEAR(c.level * M_PI / 8, step, 1e-9) << c.pattern;
        (std::abs(c.level) > 2 ? outer : inner) += std::abs(step);
    }
    // The outer steps total 6·pi/8 in magnitude and the inner ones 2·pi/8, so their ratio should
    // be 3.
    EXPECT_NEAR(3.0, outer / inner, 0.03);
}

// The largest value of the Gaussian-filtered alternating +1/-1 train, from the filtered
// rectangle q(t) = (erf(a (t + 1/2)) - erf(a (t - 1/2))) / 2, a = pi BT sqrt(2 / ln 2), t in symbols.
fp64 alternating_peak(fp64 bt)
{
    // a is the Gaussian-filter constant for the bandwidth-time product BT, with time in symbols.
    const fp64 a = M_PI * bt * std::sqrt(2.0 / std::log(2.0));
    const auto q = [a](fp64 t) { return 0.5 * (std::erf(a * (t + 0.5)) - std::erf(a * (t - 0.5))); };
    fp64 peak = q(0.0);
    // The centre symbol plus neighbours 1 to 7 on each side. Odd neighbours have the opposite sign
    // and subtract; terms beyond 7 are dropped.
    for (int k = 1; k < 8; ++k)
        peak += 2.0 * (k % 2 == 0 ? 1.0 : -1.0) * q(fp64(k));
    return peak;
}

TEST(SunFskGeneration, AlternatingBitsPeakAtTheGaussianDeviation)
{
    sun_fsk_generator_t g;
    payload_of(g, "10");
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    const std::vector<fp64> steps = iot_test::phase_steps(iq);
    // Skips the ramp and the first 100 payload symbols at 8 samples each, then scans 200 symbols
    // of alternating bits.
    const std::size_t from = (g.get_ramp_symbols() + 100) * 8;
    fp64 peak = 0.0;
    for (std::size_t n = from; n < from + 200 * 8; ++n)
        peak = std::max(peak, std::abs(steps[n]));
    // The peak step over the full-deviation step pi/8 must match the filtered peak for BT 0.5
    // within 2 percent.
    EXPECT_NEAR(alternating_peak(0.5), peak / (M_PI / 8), 0.02 * alternating_peak(0.5));
}

TEST(SunFskGeneration, FrequencyOffsetIsAppliedInWholeHertz)
{
    sun_fsk_generator_t plain;
    sun_fsk_generator_t shifted;
    // 1000.9 Hz is expected to act as 1000 Hz.
    shifted.set_frequency_offset(1000.9);
    lib_iq_data_arr_t a;
    lib_iq_data_arr_t b;
    ASSERT_TRUE(quiet_iq(shifted, a));
    ASSERT_TRUE(quiet_iq(plain, b));
    const std::size_t at = 20011;
    // At sample 20011 and 800000 samples/s, the offset has turned 2 pi × 25.01375 rad. remainder
    // wraps this to 2 pi × 0.01375 ≈ 0.0864 rad.
    const fp64 expected = std::remainder(2.0 * M_PI * 1000.0 * fp64(at) / plain.get_sample_rate(), 2.0 * M_PI);
    // Dividing the shifted sample by the plain one cancels the modulation and leaves only the
    // offset's phase.
    EXPECT_NEAR(expected, std::arg(a[at] / b[at]), 1e-9);
}

struct receive_case_t {
    dsq::int32 modulation;
    dsq::int32 fec;
    bool interleaving;
    bool mode_switch;
    // Samples per symbol.
    dsq::uint32 ratio;
};

TEST(SunFskGeneration, ReceiverRecoversTheFrameBits)
{
    using namespace dsq;
    // The cases cover both modulations, all three FEC types, interleaving, mode switch and ratios
    // from 2 to 64.
    const receive_case_t cases[] = {
        {k_sun_fsk_2fsk, k_sun_fsk_fec_none, false, false, 2},  {k_sun_fsk_2fsk, k_sun_fsk_fec_rsc, false, false, 8},
        {k_sun_fsk_2fsk, k_sun_fsk_fec_rsc, true, false, 64},   {k_sun_fsk_2fsk, k_sun_fsk_fec_nrnsc, true, false, 8},
        {k_sun_fsk_4fsk, k_sun_fsk_fec_none, false, false, 8},  {k_sun_fsk_4fsk, k_sun_fsk_fec_rsc, true, false, 4},
        {k_sun_fsk_4fsk, k_sun_fsk_fec_nrnsc, true, false, 64}, {k_sun_fsk_2fsk, k_sun_fsk_fec_none, false, true, 8},
        {k_sun_fsk_4fsk, k_sun_fsk_fec_rsc, true, true, 8},
    };
    for (const receive_case_t& c : cases) {
        SCOPED_TRACE(std::to_string(c.modulation) + " fec " + std::to_string(c.fec) + " il " +
                     std::to_string(c.interleaving) + " ms " + std::to_string(c.mode_switch) + " R" +
                     std::to_string(c.ratio));
        sun_fsk_generator_t g;
        g.set_modulation_type(c.modulation);
        g.set_fec_type(c.fec);
        g.set_interleaving_state(c.interleaving);
        g.set_mode_switch(c.mode_switch);
        g.set_oversampling_ratio(c.ratio);
        g.set_data_length(40);
        const std::vector<bool> bits = iot_test::first_frame_bits(g);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        const bool four = c.modulation == k_sun_fsk_4fsk;
        const std::size_t ramp = g.get_ramp_symbols();
        const std::size_t symbols = four ? bits.size() / 2 : bits.size();
        // Levels are read for the ramp plus the frame symbols. The ramp levels are dropped before
        // slicing, so received lines up with the frame bits.
        const std::vector<fp64> levels = iot_test::soft_levels(iq, ramp + symbols, c.ratio, 1.0);
        const std::vector<bool> received =
            iot_test::bits_of_levels({levels.begin() + std::ptrdiff_t(ramp), levels.end()}, four);
        EXPECT_EQ(bits, received);
    }
}

TEST(SunFskGeneration, RampLevelsFollowTheRampMode)
{
    sun_fsk_generator_t one;
    one.set_ramp_mode(dsq::k_ramp_one);
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(one, iq));
    const std::size_t symbols = std::size_t(one.get_frame_symbols());
    // One level per frame symbol at the default ratio of 8.
    std::vector<fp64> levels = iot_test::soft_levels(iq, symbols, 8, 1.0);
    // The preamble starts with 0 (-1) and the frame ends in FCS bits: the edges lean on them.
    for (const std::size_t k : {0, 1, 2})
        EXPECT_NEAR(1.0, levels[k], 0.1) << k;
    for (std::size_t k : {symbols - 1, symbols - 2, symbols - 3})
        EXPECT_NEAR(1.0, levels[k], 0.1) << k;
    // The fourth symbol from each edge must still read above 0.5.
    EXPECT_GT(levels[3], 0.5);
    EXPECT_GT(levels[symbols - 4], 0.5);

    sun_fsk_generator_t centre;
    centre.set_ramp_mode(dsq::k_ramp_center);
    ASSERT_TRUE(quiet_iq(centre, iq));
    // In centre mode the three edge symbols at each end sit near level 0.
    levels = iot_test::soft_levels(iq, symbols, 8, 1.0);
    for (const std::size_t k : std::vector<std::size_t>{0, 1, 2, symbols - 1, symbols - 2, symbols - 3})
        EXPECT_NEAR(0.0, levels[k], 0.1) << k;
}

TEST(SunFskGeneration, DefaultCounts)
{
    sun_fsk_generator_t g;
    // 8384 symbols is 8376 bits plus 8. 0.08484 s at 800000 samples/s is 67872 samples, which is
    // 800 more than 8384 × 8.
    EXPECT_EQ(8376u, g.get_frame_bits());
    EXPECT_EQ(8384u, g.get_frame_symbols());
    EXPECT_EQ(67872u, g.get_total_sample_points());
    EXPECT_DOUBLE_EQ(0.08484, g.get_waveform_length());
    EXPECT_EQ(800000.0, g.get_sample_rate());
    g.set_idle_interval_us(200000);
    // 200000 us at 800000 samples/s is 160000 idle samples.
    EXPECT_EQ(160000u, g.get_idle_samples());
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    EXPECT_EQ(g.get_total_sample_points(), iq.size());
    // The idle tail is sampled every 997 points and each sample must be exactly zero.
    for (std::size_t n = iq.size() - 160000; n < iq.size(); n += 997)
        EXPECT_EQ(std::complex<fp64>(0.0, 0.0), iq[n]);
}

struct count_case_t {
    // name labels the trace. setup runs after the data length has been set to 30.
    const char* name;
    void (*setup)(sun_fsk_generator_t&);
};

TEST(SunFskGeneration, PredictedCountIsProduced)
{
    const count_case_t cases[] = {
        {"4FSK RSC", [](sun_fsk_generator_t& g) {
             g.set_modulation_type(dsq::k_sun_fsk_4fsk);
             g.set_fec_type(dsq::k_sun_fsk_fec_rsc);
             g.set_interleaving_state(true);
         }},
        {"24-bit pattern at 32", [](sun_fsk_generator_t& g) {
             g.set_preamble_sequence(std::vector<bool>(24, true));
             g.set_preamble_length(32);
         }},
        {"mode switch NRNSC", [](sun_fsk_generator_t& g) {
             g.set_mode_switch(true);
             g.set_fec_type(dsq::k_sun_fsk_fec_nrnsc);
         }},
        {"idle 0", [](sun_fsk_generator_t& g) { g.set_idle_interval_us(0); }},
        {"4FSK idle 0 long preamble", [](sun_fsk_generator_t& g) {
             g.set_modulation_type(dsq::k_sun_fsk_4fsk);
             g.set_idle_interval_us(0);
             g.set_preamble_length(16000);
             g.set_mac_header_state(false);
             g.set_data_length(0);
         }},
    };
    // Each setup runs with three frames, in continuous and in truncated mode. The first frame's
    // samples are then compared with the second's.
    for (const count_case_t& c : cases)
        for (const bool continuous : {true, false}) {
            SCOPED_TRACE(std::string(c.name) + (continuous ? " continuous" : " truncated"));
            sun_fsk_generator_t g;
            g.set_data_length(30);
            c.setup(g);
            g.set_number_of_frames(3);
            g.set_continuous_mode(continuous);
            lib_iq_data_arr_t iq;
            ASSERT_TRUE(quiet_iq(g, iq));
            ASSERT_EQ(g.get_total_sample_points(), iq.size());
            const std::size_t frame = std::size_t(g.get_frame_sample_points());
            // Compares samples [0, frame) with [frame, 2·frame).
            const bool same = std::equal(iq.begin(), iq.begin() + std::ptrdiff_t(frame), iq.begin() + std::ptrdiff_t(frame));
            // Frames without payload octets are alike in both modes.
            if (!g.get_mode_switch() && g.get_data_length() > 0)
                EXPECT_EQ(!continuous, same);
            else
                EXPECT_TRUE(same);
        }
}

TEST(SunFskGeneration, WithoutIdleTimeTheLastPhaseClosesTheCircle)
{
    // Both modulations, with 0, 7 and 100 payload octets.
    for (const dsq::int32 modulation : {dsq::k_sun_fsk_2fsk, dsq::k_sun_fsk_4fsk})
        for (const std::uint16_t octets : {0, 7, 100}) {
            sun_fsk_generator_t g;
            g.set_modulation_type(modulation);
            g.set_idle_interval_us(0);
            g.set_data_length(octets);
            lib_iq_data_arr_t iq;
            ASSERT_TRUE(quiet_iq(g, iq));
            // The last phase is one correction step short of a multiple of 2 pi.
            EXPECT_LE(std::abs(std::arg(iq.back())), M_PI / fp64(iq.size()) + 1e-9)
                << modulation << " " << octets;
        }
}

long max_rss_kb()
{
    // getrusage gives the peak resident size, in kilobytes on Linux. The peak only rises, so a
    // difference shows new growth.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

TEST(SunFskGeneration, OversizedRequestIsRefusedAtOnce)
{
    sun_fsk_generator_t g;
    g.set_data_rate(400.0);
    g.set_oversampling_ratio(64);
    g.set_idle_interval_us(200000);
    g.set_number_of_frames(2000);
    // A data rate of 400, ratio 64, 200 ms of idle and 2000 frames push the total above 2^33
    // samples.
    ASSERT_GT(g.get_total_sample_points(), std::uint64_t(1) << 33);
    const long before = max_rss_kb();
    // iq starts with two samples so the test can see that it gets emptied.
    lib_iq_data_arr_t iq(2);
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = g.get_iq_data(iq); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    // The peak may grow by less than 64 MiB (64 × 1024 kB), so no large buffer may be allocated
    // before the refusal.
    EXPECT_LT(max_rss_kb() - before, 64 * 1024);
    EXPECT_EQ("_802_15_4_sun_fsk_modulation_parameters_t::generate Report: The waveform is too large to generate. "
              "please reduce the Sampling Rate.\n",
              out);
}

TEST(SunFskGeneration, LevelsAndRampSymbolsByTable)
{
    sun_fsk_generator_t g;
    std::vector<std::int8_t> levels;
    g.map_symbols({false, true, true, false, true}, levels);
    // 2FSK: bit 0 → -1, bit 1 → +1.
    EXPECT_EQ((std::vector<std::int8_t>{-1, 1, 1, -1, 1}), levels);
    g.set_modulation_type(dsq::k_sun_fsk_4fsk);
    g.map_symbols({false, false, false, true, true, false, true, true, true}, levels);
    // The 4FSK pairs 00, 01, 10, 11 map to -1, -3, 1, 3, and the lone ninth bit 1 maps to 1.
    EXPECT_EQ((std::vector<std::int8_t>{-1, -3, 1, 3, 1}), levels);
    std::vector<std::int8_t> up;
    std::vector<std::int8_t> down;
    g.set_ramp_symbols(3);
    // With three ramp symbols, the default mode repeats the first level for the ramp up and the
    // last level for the ramp down.
    g.build_ramp_symbols({-3, 1, 3}, up, down);
    EXPECT_EQ((std::vector<std::int8_t>{-3, -3, -3}), up);
    EXPECT_EQ((std::vector<std::int8_t>{3, 3, 3}), down);
    g.set_ramp_mode(dsq::k_ramp_zero);
    g.build_ramp_symbols({-3, 1, 3}, up, down);
    // In zero mode the ramp down for these symbols is three -1 levels.
    EXPECT_EQ((std::vector<std::int8_t>{-1, -1, -1}), down);
}

TEST(SunFskGeneration, ModulatorEqualsTheLiteralChain)
{
    // Gaussian shaping without the half-symbol shift, running sum, pi h s / R, phase closure
    // without idle time, exp(j phase).
    const std::vector<std::int8_t> levels = {-1, 3, 3, 1, -3, 0, 1, 1, -1, -1, 3, -3, 1, 0, 0, -1, 3, 1};
    for (const dsq::uint32 idle : {0u, 1000u}) {
        sun_fsk_generator_t g;
        g.set_oversampling_ratio(5);
        g.set_modulation_index(0.7);
        g.set_frequency_deviation_scaling(1.3);
        g.set_gaussian_bt(0.3);
        g.set_idle_interval_us(idle);
        g.set_preamble_length(2); // bounded to 32 bits: 160 samples, more than the 90 here
        std::vector<fp64> shaped;
        ASSERT_TRUE(dsq::gaussian_shape_nrz(levels, shaped, 5, 0.3, false));
        std::vector<fp64> phases = dsq::common_lib::get_cumulative_sum(shaped);
        for (fp64& p : phases)
            p *= M_PI * 0.7 * 1.3 / 5.0;
        if (idle == 0) {
            // closure gives a correction for each sample index, from the last phase and the sample
            // count.
            const auto closure = g.phase_closure(phases.back(), phases.size());
            for (std::size_t i = 0; i < phases.size(); ++i)
                phases[i] += closure.correction(i);
        }
        // out starts with one sample, 7+7j, which fsk_modulate must keep in front of the samples
        // it appends.
        lib_iq_data_arr_t out = {{7.0, 7.0}};
        ASSERT_TRUE(g.fsk_modulate(levels, out));
        ASSERT_EQ(phases.size() + 1, out.size());
        EXPECT_EQ(std::complex<fp64>(7.0, 7.0), out[0]);
        for (std::size_t i = 0; i < phases.size(); ++i)
            EXPECT_NEAR(0.0, std::abs(out[i + 1] - std::polar(1.0, phases[i])), 1e-12) << idle << " at " << i;
    }
}

} // namespace
