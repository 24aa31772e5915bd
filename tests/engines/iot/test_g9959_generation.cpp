// G.9959 samples measured and received by the test's own discriminator: the deviation of every
// rate times the scaling, R1's carrier offset, whole-hertz offsets, the ramp zones of every ramp
// mode, the frame octets recovered (Manchester and NRZ, FSK and GFSK), the counts that predict
// the samples, the closed phase of back-to-back frames, truncated frames and the ".ARB" header.
#include "ITU_T_G_9959_waveform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace {

using dsq::ITU_T_G_9959_waveform_t;
using dsq::lib_iq_data_arr_t;

// Generation prints to standard output, which is captured. The result is get_iq_data's success
// flag.
bool quiet_iq(ITU_T_G_9959_waveform_t& g, lib_iq_data_arr_t& iq)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = g.get_iq_data(iq); });
    return ok;
}

// Captures the output of the sample count in the same way.
std::uint64_t quiet_total(const ITU_T_G_9959_waveform_t& g)
{
    std::uint64_t total = 0;
    brimvale_test::capture_stdout([&] { total = g.get_total_sample_points(); });
    return total;
}

// Frequency in Hz between sample n - 1 and sample n.
double frequency_at(const lib_iq_data_arr_t& iq, std::size_t n, double sample_rate)
{
    // The angle of iq[n] times the conjugate of iq[n - 1] is the phase step between the samples.
    // Dividing by 2π and multiplying by the sample rate gives hertz. This is only unambiguous
    // below half the sample rate, for example ±76800 Hz at 153600 Hz.
    return std::arg(iq[n] * std::conj(iq[n - 1])) * sample_rate / (2.0 * M_PI);
}

// Mean frequency over the middle half of symbol k (symbols of ratio samples from sample first).
double symbol_frequency(const lib_iq_data_arr_t& iq, std::size_t first, std::size_t k, std::size_t ratio,
                        double sample_rate)
{
    double sum = 0.0;
    // Only the middle half of the symbol is used, away from its edges where the frequency moves
    // between symbols. With ratio 8 and symbol k, these are samples first + 8k + 2 to first + 8k +
    // 6 inclusive, 5 samples.
    const std::size_t a = first + k * ratio + ratio / 4;
    const std::size_t b = first + k * ratio + 3 * ratio / 4;
    // Starting at sample 1 or later keeps n - 1 from underflowing at sample 0.
    for (std::size_t n = std::max<std::size_t>(a, 1); n <= b; ++n)
        sum += frequency_at(iq, n, sample_rate);
    return sum / double(b - std::max<std::size_t>(a, 1) + 1);
}

// A frame whose payload is 60 zero octets (PN type User without bits), no header, no checksum.
void zero_payload(ITU_T_G_9959_waveform_t& g)
{
    // User without bits gives zero payload octets, so the measured symbols have a known value.
    g.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
    g.set_mac_header_state(false);
    g.set_fcs_state(false);
    g.set_data_length(60);
}

TEST(G9959Generation, DeviationOfEveryRateTimesTheScaling)
{
    const struct {
        dsq::g9959_rate_type_t rate;
        double deviation;
    } rates[] = {{dsq::k_g9959_r1, 20000.0}, {dsq::k_g9959_r2, 20000.0}, {dsq::k_g9959_r3, 29000.0}};
    for (const auto& r : rates) {
        for (const double scaling : {1.0, 1.3, 0.5}) {
            ITU_T_G_9959_waveform_t g;
            g.set_rate_type(r.rate);
            g.set_frequency_deviation_scaling(scaling);
            zero_payload(g);
            if (r.rate == dsq::k_g9959_r1)
                g.set_frequency_offset(-20000.0);
            lib_iq_data_arr_t iq;
            ASSERT_TRUE(quiet_iq(g, iq));
            const std::size_t ratio = g.get_oversampling_ratio();
            // The first symbol of the second payload octet, after the ramp symbols, preamble, SOF
            // and one payload octet.
            const std::size_t chips = r.rate == dsq::k_g9959_r1 ? 16 : 8;
            // 12 octets = 10 preamble + 1 SOF + 1 payload. For R1, 16 symbols per octet and the 4
            // default ramp symbols give symbol index 4 + 192 = 196.
            const std::size_t payload = g.get_ramp_symbols() + 12 * chips;
            const double f = symbol_frequency(iq, 0, payload, ratio, g.get_sample_rate());
            SCOPED_TRACE(testing::Message() << "rate " << r.rate << " scaling " << scaling);
            // NRZ 0 bits sit at +deviation; Manchester 0 bits start with the lower chip.
            const double expected = (r.rate == dsq::k_g9959_r1 ? -1.0 : 1.0) * r.deviation * scaling;
            // The tolerance is 1 %. For example, R3 at scaling 1.3 expects 29000 × 1.3 = 37700 Hz
            // ± 377 Hz.
            EXPECT_NEAR(f, expected, 0.01 * std::abs(expected));
        }
    }
}

// Mean frequency of the whole waveform.
double mean_frequency(const lib_iq_data_arr_t& iq, double sample_rate)
{
    double sum = 0.0;
    // Each Manchester bit spends one chip above and one below the centre, so the mean over the
    // frame sits at the centre frequency.
    for (std::size_t n = 1; n < iq.size(); ++n)
        sum += frequency_at(iq, n, sample_rate);
    return sum / double(iq.size() - 1);
}

TEST(G9959Generation, R1IsSentTwentyKilohertzUpAndOffsetsAreWholeHertz)
{
    ITU_T_G_9959_waveform_t g;
    // With no idle, the mean is taken over frame samples only.
    g.set_idle_interval_us(0);
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    EXPECT_NEAR(mean_frequency(iq, g.get_sample_rate()), 20000.0, 30.0);
    g.set_frequency_offset(-20000.0);
    ASSERT_TRUE(quiet_iq(g, iq));
    EXPECT_NEAR(mean_frequency(iq, g.get_sample_rate()), 0.0, 30.0);

    g.set_frequency_offset(1000.7);
    lib_iq_data_arr_t fraction;
    ASSERT_TRUE(quiet_iq(g, fraction));
    g.set_frequency_offset(1000.0);
    lib_iq_data_arr_t whole;
    ASSERT_TRUE(quiet_iq(g, whole));
    // The offset drops its fraction rather than rounding it: 1000.7 gives exactly the samples of
    // 1000, while 1001 gives others.
    EXPECT_EQ(fraction, whole);
    g.set_frequency_offset(1001.0);
    ASSERT_TRUE(quiet_iq(g, whole));
    EXPECT_NE(fraction, whole);
}

TEST(G9959Generation, RampZonesSitAtTheCarrierOrTheRampModesFrequency)
{
    const struct {
        dsq::iot_ramp_mode_t mode;
        double frequency; // times the deviation
    } modes[] = {{dsq::k_ramp_center, 0.0}, {dsq::k_ramp_one, -1.0}, {dsq::k_ramp_zero, 1.0}};
    for (const auto& m : modes) {
        ITU_T_G_9959_waveform_t g;
        g.set_rate_type(dsq::k_g9959_r2);
        g.set_modulation_type(dsq::k_g9959_fsk);
        g.set_ramp_mode(m.mode);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        const std::size_t ratio = g.get_oversampling_ratio();
        // Ramp zone length in samples. With ratio 8 and 4 ramp symbols the zone is 32 samples,
        // probed at its middle, sample 16.
        const std::size_t zone = ratio * g.get_ramp_symbols();
        // For these ramp modes the frame is a zone on each side of PPDU octets × 8 NRZ symbols ×
        // ratio.
        const std::size_t frame_end = zone + g.get_ppdu_length() * 8 * ratio + zone;
        const double fs = g.get_sample_rate();
        SCOPED_TRACE(m.mode);
        // Away from the zero-amplitude ends of the power ramp.
        EXPECT_NEAR(frequency_at(iq, zone / 2, fs), m.frequency * 20000.0, 1.0);
        EXPECT_NEAR(frequency_at(iq, frame_end - zone / 2, fs), m.frequency * 20000.0, 1.0);
        // The predicted count also has to include the ramp zones of these modes.
        EXPECT_EQ(iq.size(), quiet_total(g));
    }
}

// Octets back from the samples of a frame without ramps: NRZ symbols by sign (positive 0) or
// Manchester chip pairs (upper chip first: 1).
std::vector<std::uint8_t> received_octets(const lib_iq_data_arr_t& iq, const ITU_T_G_9959_waveform_t& g,
                                          std::size_t octets)
{
    const bool manchester = g.get_coding_type() == dsq::k_g9959_manchester;
    const std::size_t ratio = g.get_oversampling_ratio();
    std::vector<std::uint8_t> out;
    for (std::size_t o = 0; o < octets; ++o) {
        std::uint8_t value = 0;
        for (std::size_t b = 0; b < 8; ++b) {
            const std::size_t bit = o * 8 + b;
            bool one = false;
            if (manchester) {
                const double first = symbol_frequency(iq, 0, 2 * bit, ratio, g.get_sample_rate());
                const double second = symbol_frequency(iq, 0, 2 * bit + 1, ratio, g.get_sample_rate());
                // An upper first chip reads as 1, following the generator's Manchester convention.
                one = first > second;
            } else {
                // An NRZ symbol below the carrier reads as 1.
                one = symbol_frequency(iq, 0, bit, ratio, g.get_sample_rate()) < 0.0;
            }
            // Bits are shifted in most significant first.
            value = std::uint8_t(value << 1 | (one ? 1 : 0));
        }
        out.push_back(value);
    }
    return out;
}

TEST(G9959Generation, ReceiverRecoversTheFrameOctets)
{
    for (const auto rate : {dsq::k_g9959_r1, dsq::k_g9959_r2, dsq::k_g9959_r3}) {
        for (const auto modulation : {dsq::k_g9959_fsk, dsq::k_g9959_gfsk}) {
            ITU_T_G_9959_waveform_t g;
            g.set_rate_type(rate);
            g.set_modulation_type(modulation);
            g.set_idle_interval_us(0);
            // The sequence number and 40 payload octets put the 10-octet header and the CRC-16
            // into the checked frame.
            g.set_sequence_number_state(true);
            g.set_data_length(40);
            if (rate == dsq::k_g9959_r1)
                g.set_frequency_offset(-20000.0);
            // The first frame's octets: a fresh generator starts its payload at the first PN bit.
            std::vector<std::uint8_t> octets;
            std::vector<std::int8_t> symbols;
            g.build_frame_bits(octets, symbols);
            // The octet list covers the whole PPDU, preamble and SOF included.
            ASSERT_EQ(octets.size(), g.get_ppdu_length());
            lib_iq_data_arr_t iq;
            ASSERT_TRUE(quiet_iq(g, iq));
            SCOPED_TRACE(testing::Message() << "rate " << rate << " modulation " << modulation);
            EXPECT_EQ(received_octets(iq, g, octets.size()), octets);
            // Index 10 follows the 10 preamble octets and is the SOF, 240 = 0xF0.
            EXPECT_EQ(octets[10], 0xF0);
        }
    }
}

TEST(G9959Generation, ProducedSamplesAreThePredictedCount)
{
    ITU_T_G_9959_waveform_t defaults;
    // 6992 matches the TotalSamplePoints a fresh configuration saves.
    EXPECT_EQ(quiet_total(defaults), 6992u);
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(defaults, iq));
    EXPECT_EQ(iq.size(), 6992u);

    const struct {
        const char* name;
        void (*setup)(ITU_T_G_9959_waveform_t&);
    } cases[] = {
        {"first/last R3", [](ITU_T_G_9959_waveform_t& g) { g.set_rate_type(dsq::k_g9959_r3); }},
        {"center", [](ITU_T_G_9959_waveform_t& g) { g.set_ramp_mode(dsq::k_ramp_center); }},
        {"one, 10 ramps", [](ITU_T_G_9959_waveform_t& g) { g.set_ramp_mode(dsq::k_ramp_one); g.set_ramp_symbols(10); }},
        {"zero, long idle", [](ITU_T_G_9959_waveform_t& g) { g.set_ramp_mode(dsq::k_ramp_zero); g.set_idle_interval_us(1234); }},
        {"sequence without header",
         [](ITU_T_G_9959_waveform_t& g) {
             g.set_mac_header_state(false);
             g.set_sequence_number_state(true);
             g.set_rate_type(dsq::k_g9959_r2);
         }},
        {"timing error, 3 frames",
         [](ITU_T_G_9959_waveform_t& g) {
             g.set_symbol_timing_error(250);
             g.set_number_of_frames(3);
             g.set_oversampling_ratio(5);
         }},
    };
    // Each case checks the predicted count against the samples actually produced, not against a
    // fixed number.
    for (const auto& c : cases) {
        ITU_T_G_9959_waveform_t g;
        c.setup(g);
        ASSERT_TRUE(quiet_iq(g, iq)) << c.name;
        EXPECT_EQ(iq.size(), quiet_total(g)) << c.name;
    }
}

TEST(G9959Generation, WithoutIdleFramesCloseTheirPhase)
{
    for (const auto rate : {dsq::k_g9959_r1, dsq::k_g9959_r2, dsq::k_g9959_r3}) {
        ITU_T_G_9959_waveform_t g;
        g.set_rate_type(rate);
        g.set_idle_interval_us(0);
        g.set_number_of_frames(2);
        if (rate == dsq::k_g9959_r1)
            g.set_frequency_offset(-20000.0);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(quiet_iq(g, iq));
        const std::size_t per_octet = rate == dsq::k_g9959_r1 ? 16 : 8;
        // A frame is PPDU octets × 16 symbols for R1 (Manchester) or 8 (NRZ) × ratio. The size
        // check shows that no ramp or idle samples are added here.
        const std::size_t frame = g.get_ppdu_length() * per_octet * g.get_oversampling_ratio();
        ASSERT_EQ(iq.size(), 2 * frame);
        EXPECT_EQ(quiet_total(g), 2 * frame);
        // The last sample of each frame is near phase 0, so the next frame starts without a jump.
        EXPECT_NEAR(std::arg(iq[frame - 1]), 0.0, 0.01) << rate;
        EXPECT_NEAR(std::arg(iq.back()), 0.0, 0.01) << rate;
    }
}

TEST(G9959Generation, TruncatedFramesRepeatContinuousFramesRunOn)
{
    ITU_T_G_9959_waveform_t g;
    g.set_number_of_frames(3);
    g.set_continuous_mode(false);
    lib_iq_data_arr_t iq;
    ASSERT_TRUE(quiet_iq(g, iq));
    // The three frames are equal in length, so a third of the samples is one frame.
    const std::size_t frame = iq.size() / 3;
    const lib_iq_data_arr_t first(iq.begin(), iq.begin() + std::ptrdiff_t(frame));
    EXPECT_EQ(lib_iq_data_arr_t(iq.begin() + std::ptrdiff_t(frame), iq.begin() + std::ptrdiff_t(2 * frame)), first);
    // Without continuous mode every frame repeats the first, because the payload PN restarts each
    // frame.
    EXPECT_EQ(lib_iq_data_arr_t(iq.end() - std::ptrdiff_t(frame), iq.end()), first);
    g.set_continuous_mode(true);
    lib_iq_data_arr_t run;
    ASSERT_TRUE(quiet_iq(g, run));
    EXPECT_EQ(lib_iq_data_arr_t(run.begin(), run.begin() + std::ptrdiff_t(frame)), first);
    // In continuous mode the first frame is unchanged, but the second carries the next PN stretch
    // and differs.
    EXPECT_NE(lib_iq_data_arr_t(run.begin() + std::ptrdiff_t(frame), run.begin() + std::ptrdiff_t(2 * frame)), first);
}

TEST(G9959Generation, ArbHeaderNamesTheFileAndSampleRate)
{
    ITU_T_G_9959_waveform_t g;
    std::string header;
    brimvale_test::capture_stdout([&] { header = g.get_arb_file_header(); });
    EXPECT_NE(header.find("FileName,CurrentSettings,"), std::string::npos) << header;
    // 153600 is the default R1 sample rate, 8 samples per symbol × 19200 symbols per second.
    const std::string tail = "SampleRate,153600,IQData,";
    ASSERT_GE(header.size(), tail.size());
    EXPECT_EQ(header.substr(header.size() - tail.size()), tail);
}

} // namespace
