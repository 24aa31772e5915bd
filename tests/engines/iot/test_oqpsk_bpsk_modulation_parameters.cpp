// The O-QPSK/BPSK PHY and waveform levels: counts and rates per scheme and band, the payload
// range, the chip tables against the standard's chip strings, the predicted sample count, the MSK
// envelope and bandwidth of the half-sine pulse, the measured frequency offset and normalisation.
#include "lib_convolution.h"
#include "lib_filter.h"
#include "lib_fourier_transform.h"
#include "oqpsk_bpsk_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <bitset>
#include <cmath>
#include <complex>
#include <numeric>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using iot_test::generator_t;
using iot_test::quiet_iq;
using phy_t = dsq::_802_15_4_oqpsk_bpsk_modulation_parameters_t;

// Expected values per scheme and band at the defaults. chips is the chips per bit times the 312
// PPDU bits, idle_chips the chip count of the 100 µs idle interval, and frame_samples the samples
// of one frame.
struct counts_case_t {
    dsq::int32 scheme;
    dsq::int32 band;
    fp64 sample_rate;
    fp64 data_rate;
    std::uint64_t chips;
    dsq::uint32 idle_chips;
    std::uint64_t frame_samples;
};

// Ratio 4, the default frame (PHR 33: 39 PPDU octets, 312 bits), idle 100 us.
const counts_case_t k_counts[] = {
    {dsq::k_phy_oqpsk, dsq::k_band_2450, 8000000.0, 250000.0, 2496, 200, 10784},
    {dsq::k_phy_oqpsk, dsq::k_band_868, 1600000.0, 100000.0, 1248, 40, 5152},
    {dsq::k_phy_oqpsk, dsq::k_band_780, 4000000.0, 250000.0, 1248, 100, 5392},
    {dsq::k_phy_oqpsk, dsq::k_band_915, 4000000.0, 250000.0, 1248, 100, 5392},
    {dsq::k_phy_bpsk, dsq::k_band_868, 1200000.0, 20000.0, 4680, 30, 18840},
    {dsq::k_phy_bpsk, dsq::k_band_915, 2400000.0, 40000.0, 4680, 60, 18960},
};

// Frame samples = ratio 4 × (PPDU chips + idle chips). For O-QPSK at 2450: 4 × (2496 + 200) =
// 10784; for BPSK at 868: 4 × (4680 + 30) = 18840. quiet_iq must produce exactly that count.
TEST(OqpskBpskPhy, CountsAndRatesPerSchemeAndBand)
{
    for (const counts_case_t& c : k_counts) {
        SCOPED_TRACE(std::to_string(c.scheme) + "/" + std::to_string(c.band));
        generator_t g;
        g.set_phy_scheme(c.scheme);
        g.set_frequency_band(c.band);
        EXPECT_EQ(33, g.get_phr());
        EXPECT_EQ(c.sample_rate, g.get_sample_rate());
        EXPECT_EQ(c.data_rate, g.get_data_rate());
        // 39 PPDU octets of 8 bits each.
        EXPECT_EQ(c.chips, std::uint64_t(g.get_chips_per_bit()) * 8 * 39);
        EXPECT_EQ(c.idle_chips, g.get_idle_interval_chips());
        EXPECT_EQ(c.frame_samples, g.get_frame_sample_points());
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        EXPECT_EQ(c.frame_samples, iq.size());
    }
}

TEST(OqpskBpskPhy, DefaultWaveformCountsAndHeader)
{
    generator_t g;
    // 10784 samples at 8 MHz last 1.348 ms; three frames give 32352 samples and 4.044 ms.
    EXPECT_DOUBLE_EQ(0.001348, g.get_waveform_length());
    g.set_number_of_frames(3);
    EXPECT_EQ(32352u, g.get_total_sample_points());
    EXPECT_NEAR(0.004044, g.get_waveform_length(), 1e-15);
    g.set_oversampling_ratio(64);
    EXPECT_EQ(128000000.0, g.get_sample_rate());
    g.set_waveform_name("abc");
    std::string header;
    brimvale_test::capture_stdout([&] { header = g.get_arb_file_header(); });
    EXPECT_NE(std::string::npos, header.find("FileName,abc.ARB,"));
    EXPECT_NE(std::string::npos, header.find("ProtocolType,Iot802154OqpskBpsk,ProtocolVersion,802.15.4-2020,"));
    // The sample-rate entry must be the last text of the header.
    EXPECT_EQ(header.size() - std::string("SampleRate,128000000,IQData,").size(),
              header.rfind("SampleRate,128000000,IQData,"));
}

// The payload maximum is 127 minus header and FCS: 127 − 11 − 2 = 114 by default, 125 with no
// header, 127 with neither, and 116 with header but no FCS. The PHR counts header + payload + FCS,
// so the acknowledgement kind gives 3 + 2 = 5. A shrinking maximum clamps the current payload (125
// to 116); a growing one leaves it as set.
TEST(OqpskBpskPhy, PayloadRangeFollowsFrameKindHeaderAndFcs)
{
    generator_t g;
    EXPECT_EQ(114, g.get_data_length_maximum());
    g.set_mpdu_frame_type(dsq::k_mpdu_ack);
    EXPECT_EQ(0, g.get_data_length_maximum());
    EXPECT_EQ(0, g.get_data_length());
    EXPECT_EQ(5, g.get_phr());

    generator_t h;
    h.set_mac_header_state(false);
    EXPECT_EQ(125, h.get_data_length_maximum());
    h.set_data_length(125);
    EXPECT_EQ(125, h.get_data_length());
    EXPECT_EQ(127, h.get_phr());
    h.set_fcs_state(false);
    EXPECT_EQ(127, h.get_data_length_maximum());
    EXPECT_EQ(125, h.get_data_length());
    EXPECT_EQ(125, h.get_phr());
    h.set_mac_header_state(true);
    EXPECT_EQ(116, h.get_data_length_maximum());
    EXPECT_EQ(116, h.get_data_length());
}

// BPSK moves the band to 915, and going back to O-QPSK keeps it. Requesting 2450 under BPSK clamps
// to 915 and notifies once because the band changed from 868; repeating the request notifies
// nothing. Renaming the waveform or clamping frames 0 to 1 does not notify, while the marker
// source notifies on both calls, taking calls from 1 to 3.
TEST(OqpskBpskPhy, SchemeMovesTheBandAndClampedBandsDoNotNotify)
{
    generator_t g;
    int calls = 0;
    g.set_callback([&](bool) { ++calls; });
    g.set_phy_scheme(dsq::k_phy_bpsk);
    EXPECT_EQ(dsq::k_band_915, g.get_frequency_band());
    EXPECT_EQ(2400000.0, g.get_sample_rate());
    g.set_phy_scheme(dsq::k_phy_oqpsk);
    EXPECT_EQ(dsq::k_band_915, g.get_frequency_band());
    g.set_phy_scheme(dsq::k_phy_bpsk);
    g.set_frequency_band(dsq::k_band_868);
    calls = 0;
    g.set_frequency_band(dsq::k_band_2450);
    EXPECT_EQ(dsq::k_band_915, g.get_frequency_band());
    EXPECT_EQ(1, calls);
    g.set_frequency_band(dsq::k_band_2450);
    EXPECT_EQ(1, calls);
    g.set_waveform_name("quiet");
    g.set_number_of_frames(0);
    EXPECT_EQ(1u, g.get_number_of_frames());
    EXPECT_EQ(1, calls);
    g.set_marker_one_source(7);
    g.set_marker_one_source(7);
    EXPECT_EQ(7, g.get_marker_one_source());
    EXPECT_EQ(3, calls);
}

// Writes width bits of word, most significant first, to match the chip text the test support
// returns.
std::string chip_string(std::uint32_t word, unsigned width)
{
    std::string s;
    for (unsigned b = width; b-- > 0;)
        s += ((word >> b) & 1u) ? '1' : '0';
    return s;
}

// The 32-chip table must match the 2450 MHz strings and the 16-chip table the sub-GHz ones. The
// two 15-chip BPSK entries are complements, since their XOR is all ones.
TEST(OqpskBpskPhy, ChipTablesAreTheStandardsSequences)
{
    for (unsigned k = 0; k < 16; ++k) {
        EXPECT_EQ(iot_test::chips_2450()[k], chip_string(phy_t::k_chips_32[k], 32)) << k;
        EXPECT_EQ(iot_test::chips_sub_ghz()[k], chip_string(phy_t::k_chips_16[k], 16)) << k;
    }
    EXPECT_EQ(iot_test::bpsk_chips_zero(), chip_string(phy_t::k_bpsk_chips[0], 15));
    EXPECT_EQ(0x7FFFu, unsigned(phy_t::k_bpsk_chips[0] ^ phy_t::k_bpsk_chips[1]));
}

// Frames of a generation, split at the predicted frame length.
std::vector<lib_iq_data_arr_t> split_frames(const lib_iq_data_arr_t& iq, std::size_t frame)
{
    // Samples left over after the last whole frame are dropped.
    std::vector<lib_iq_data_arr_t> out;
    for (std::size_t at = 0; at + frame <= iq.size(); at += frame)
        out.emplace_back(iq.begin() + std::ptrdiff_t(at), iq.begin() + std::ptrdiff_t(at + frame));
    return out;
}

// Each setup must produce exactly get_total_sample_points samples, split into three equal-length
// frames. With a 5-octet payload, continuous mode makes the frames differ because the PN payload
// runs on, while truncated mode repeats them.
TEST(OqpskBpskPhy, PredictedCountIsProducedForEveryIdleRatioAndDataMode)
{
    const std::pair<dsq::int32, dsq::int32> setups[] = {
        {dsq::k_phy_oqpsk, dsq::k_band_2450}, {dsq::k_phy_oqpsk, dsq::k_band_780}, {dsq::k_phy_bpsk, dsq::k_band_868}};
    for (const auto& [scheme, band] : setups)
        for (const fp64 idle : {0.0, 1.4e-6})
            for (const dsq::uint32 ratio : {2u, 3u, 8u, 64u})
                for (const bool continuous : {true, false}) {
                    SCOPED_TRACE(std::to_string(band) + " " + std::to_string(idle) + " R" + std::to_string(ratio) +
                                 (continuous ? " continuous" : " truncated"));
                    generator_t g;
                    g.set_phy_scheme(scheme);
                    g.set_frequency_band(band);
                    g.set_idle_interval_time(idle);
                    g.set_oversampling_ratio(ratio);
                    g.set_number_of_frames(3);
                    g.set_continuous_mode(continuous);
                    g.set_data_length(5);
                    lib_iq_data_arr_t iq;
                    ASSERT_TRUE(quiet_iq(g, iq));
                    ASSERT_EQ(g.get_total_sample_points(), iq.size());
                    const auto frames = split_frames(iq, std::size_t(g.get_frame_sample_points()));
                    ASSERT_EQ(3u, frames.size());
                    EXPECT_EQ(!continuous, frames[0] == frames[1] && frames[1] == frames[2]);
                }
}

TEST(OqpskBpskPhy, IdleTimeAfterTheQuadratureTail)
{
    generator_t g;
    g.set_idle_interval_time(1.4e-6); // 1 us: 2 idle chips, 8 samples at R 4
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    ASSERT_EQ(4u * (2496 + 2), iq.size());
    const std::size_t end = iq.size();
    // Only the last four of the eight idle samples are zero; the first four still carry the Q
    // channel's tail.
    for (std::size_t i = end - 4; i < end; ++i)
        EXPECT_EQ(std::complex<fp64>(0.0, 0.0), iq[i]) << i;
    // The quadrature tail: the second half of the last Q arch, I already silent.
    EXPECT_EQ(0.0, iq[end - 8].real());
    EXPECT_NEAR(1.0, std::abs(iq[end - 8].imag()), 1e-12);
}

// With idle time zero and ratio 8, half-sine O-QPSK keeps |iq| = 1 at every sample in these three
// bands.
TEST(OqpskBpskPhy, HalfSineOqpskHasAConstantEnvelope)
{
    for (const dsq::int32 band : {dsq::k_band_868, dsq::k_band_915, dsq::k_band_2450}) {
        generator_t g;
        g.set_frequency_band(band);
        g.set_idle_interval_time(0.0);
        g.set_oversampling_ratio(8);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        for (std::size_t i = 0; i < iq.size(); ++i)
            ASSERT_NEAR(1.0, std::abs(iq[i]), 1e-12) << band << " at " << i;
    }
}

// The bandwidth holding 99 % of the power of a Welch spectrum (Hann segments), in hertz.
fp64 occupied_bandwidth(const lib_iq_data_arr_t& iq, fp64 sample_rate)
{
    // Segments of 4096 points overlap by half. Each is Hann-windowed and transformed, and its bin
    // powers are added, rotated so that DC lands at index n/2.
    constexpr std::size_t n = 4096;
    std::vector<fp64> power(n, 0.0);
    lib_iq_data_arr_t segment(n);
    lib_iq_data_arr_t spectrum;
    for (std::size_t at = 0; at + n <= iq.size(); at += n / 2) {
        for (std::size_t i = 0; i < n; ++i)
            segment[i] = iq[at + i] * (0.5 - 0.5 * std::cos(2.0 * M_PI * fp64(i) / fp64(n)));
        EXPECT_TRUE(dsq::common_lib::lib_fourier_transform_t::deal_fft(segment, spectrum));
        for (std::size_t k = 0; k < n; ++k)
            power[(k + n / 2) % n] += std::norm(spectrum[k]); // DC in the middle
    }
    const fp64 total = std::accumulate(power.begin(), power.end(), 0.0);
    // Symmetric spectrum: widen from the centre until 99 % is inside.
    fp64 inside = power[n / 2];
    std::size_t half = 0;
    // Grows one bin on each side until 99 % of the total is inside, or the edge is reached. The
    // width is then 2·half + 1 bins of sample_rate / n hertz each.
    while (inside < 0.99 * total && half + 1 < n / 2) {
        ++half;
        inside += power[n / 2 - half] + power[n / 2 + half];
    }
    return fp64(2 * half + 1) * sample_rate / fp64(n);
}

// Twelve 125-octet frames without header, at ratio 8 on the default band with 2 Mchip/s. The 99 %
// bandwidth must come out near 1.19 times the chip rate, within 5 %.
TEST(OqpskBpskPhy, HalfSineOccupiedBandwidthIsMsks)
{
    generator_t g;
    g.set_idle_interval_time(0.0);
    g.set_oversampling_ratio(8);
    g.set_mac_header_state(false);
    g.set_data_length(125);
    g.set_number_of_frames(12);
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    const fp64 chip_rate = 2000000.0;
    EXPECT_NEAR(1.19, occupied_bandwidth(iq, g.get_sample_rate()) / chip_rate, 0.05 * 1.19);
}

// The phase of a relative to b at the last sample where b is well above zero.
fp64 last_phase_step(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b, std::size_t& at)
{
    // Steps back from the end over samples of b under 0.5 in magnitude, the idle tail, and returns
    // the angle of a / b at the first strong one. at is left there for the caller.
    at = b.size();
    while (at-- > 0 && std::abs(b[at]) < 0.5) {
    }
    return std::arg(a[at] / b[at]);
}

TEST(OqpskBpskPhy, FrequencyOffsetIsAppliedInWholeHertz)
{
    for (const fp64 offset : {10.7, -10.7}) {
        generator_t plain;
        generator_t shifted;
        shifted.set_frequency_offset(offset);
        lib_iq_data_arr_t a;
        lib_iq_data_arr_t b;
        ASSERT_TRUE(quiet_iq(shifted, a));
        ASSERT_TRUE(quiet_iq(plain, b));
        std::size_t at = 0;
        const fp64 phase = last_phase_step(a, b, at);
        const fp64 whole = std::trunc(offset);
        // Only the whole hertz count rotates the signal: ±10.7 becomes ±10 through trunc, giving a
        // phase of 2π · 10 · at / fs.
        EXPECT_NEAR(2.0 * M_PI * whole * fp64(at) / plain.get_sample_rate(), phase, 1e-9) << offset;
    }
}

TEST(OqpskBpskPhy, EveryFrameIsNormalisedOnItsOwn)
{
    for (const dsq::int32 scheme : {dsq::k_phy_oqpsk, dsq::k_phy_bpsk}) {
        generator_t g;
        g.set_phy_scheme(scheme);
        g.set_frequency_offset(12345.0);
        g.set_symbol_timing_error(-120);
        g.set_number_of_frames(3);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        for (const lib_iq_data_arr_t& frame : split_frames(iq, std::size_t(g.get_frame_sample_points()))) {
            fp64 peak = 0.0;
            for (const auto& v : frame)
                peak = std::max({peak, std::abs(v.real()), std::abs(v.imag())});
            EXPECT_NEAR(1.0, peak, 1e-12) << scheme;
        }
    }
}

TEST(OqpskBpskPhy, ShapingEqualsTheLiteralConvolution)
{
    // Raised cosine: zero-stuffed points convolved in full with 8 S + 1 taps, 4 S cut at each end.
    lib_iq_data_arr_t points;
    // Real parts (k·7 % 5) − 2 lie in −2..2, and imaginary parts (k·3 % 4) − 1.5 lie in −1.5..1.5,
    // giving varied test points.
    for (int k = 0; k < 37; ++k)
        points.emplace_back((k * 7 % 5) - 2.0, (k * 3 % 4) - 1.5);
    for (const dsq::uint32 s : {2u, 6u, 16u}) {
        lib_iq_data_arr_t taps;
        dsq::common_lib::lib_filter_t::_raised_consine_filter(0.8, 8, s, taps, false);
        // Zero-stuffing places point k at index k·s, with s − 1 zeros after it.
        lib_iq_data_arr_t stuffed(points.size() * s);
        for (std::size_t k = 0; k < points.size(); ++k)
            stuffed[k * s] = points[k];
        const lib_iq_data_arr_t full = dsq::common_lib::deal_complex_convolution(stuffed, taps);
        lib_iq_data_arr_t shaped;
        ASSERT_TRUE(phy_t::shape_raised_cosine(points, s, 0.8, shaped));
        ASSERT_EQ(points.size() * s, shaped.size());
        for (std::size_t i = 0; i < shaped.size(); ++i)
            ASSERT_NEAR(0.0, std::abs(full[i + 4 * s] - shaped[i]), 1e-12) << s << " at " << i;
        // Half sine: S taps, the last S - 1 samples of the full convolution cut.
        dsq::common_lib::lib_filter_t::_half_sine_filter(s, taps, false);
        const lib_iq_data_arr_t arches = dsq::common_lib::deal_complex_convolution(stuffed, taps);
        phy_t::shape_half_sine(points, s, shaped);
        ASSERT_EQ(points.size() * s, shaped.size());
        // The half-sine output lines up with the full convolution from index 0, with no delay
        // trimmed.
        for (std::size_t i = 0; i < shaped.size(); ++i)
            ASSERT_NEAR(0.0, std::abs(arches[i] - shaped[i]), 1e-12) << s << " at " << i;
    }
}

TEST(OqpskBpskPhy, DifferentialEncodingRunsAcrossOctets)
{
    std::vector<std::uint8_t> octets = {0x01, 0x00, 0x80, 0xFF};
    // Each output bit is the input bit XOR the previous output bit, starting from 0 and read least
    // significant first, carrying from one octet to the next.
    phy_t::differential_encode(octets);
    // 1 then zeros keeps 1s; bit 7 of octet 2 toggles to 0; 0xFF alternates from 0.
    EXPECT_EQ((std::vector<std::uint8_t>{0xFF, 0xFF, 0x7F, 0x55}), octets);
}

// BPSK at 868 with ratio 64, 0.2 s of idle and 2000 frames needs more than 2^32 samples.
// get_iq_data then returns false, empties the array it was handed, prints the size report and
// prints no line naming iq_data.size().
TEST(OqpskBpskPhy, OverTheSampleLimitNothingIsMade)
{
    generator_t g;
    g.set_phy_scheme(dsq::k_phy_bpsk);
    g.set_frequency_band(dsq::k_band_868);
    g.set_oversampling_ratio(64);
    g.set_idle_interval_time(0.2);
    g.set_number_of_frames(2000);
    ASSERT_GT(g.get_total_sample_points(), std::uint64_t(1) << 32);
    lib_iq_data_arr_t iq(3);
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = g.get_iq_data(iq); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    EXPECT_NE(std::string::npos, out.find("_802_15_4_oqpsk_bpsk_modulation_parameters_t::generate Report: The "
                                          "waveform is too large to generate. please reduce the Sampling Rate.\n"))
        << out;
    EXPECT_EQ(std::string::npos, out.find("iq_data.size()"));
}

TEST(OqpskBpskPhy, OddOrZeroSamplesPerPointBuildNoFrame)
{
    const std::vector<std::uint8_t> ppdu = {0, 0, 0, 0, 0xA7, 0};
    lib_iq_data_arr_t out;
    std::string lines;
    bool ok = true;
    lines = brimvale_test::capture_stdout(
        [&] { ok = phy_t::modulate_oqpsk(ppdu, dsq::k_band_2450, 0, true, out); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(out.empty());
    EXPECT_EQ("oversampling ratio = 0\nerror:oversampling ratio must be positive\n", lines);
}

} // namespace
