// The SUN OFDM waveform level: predicted counts against generated samples, the waveform settings
// and their notifications, the frame run (continuous, truncated, sample limit) and the header.
#include "test_support.h"

#include "_802_15_4_sun_ofdm_waveform_parameters.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace {

using waveform_t = dsq::_802_15_4_sun_ofdm_waveform_parameters_t;
using samples_t = dsq::lib_iq_data_arr_t;

// The callback adds 1 when it is told something changed and 1000 when it is told nothing changed,
// so calls counts the notifications and any call reporting no change shows up as a jump of 1000;
// the lambda captures this, so each counted_t is used where it is built.
struct counted_t {
    waveform_t w;
    int calls = 0;
    counted_t()
    {
        w.set_callback([this](bool changed) { calls += changed ? 1 : 1000; });
    }
};

// The predicted length is the sample count over the rate, 61546 / 2666666.666667, which is about
// 0.02308 s.
TEST(SunOfdmWaveform, DefaultsPredictAndGenerate61546Samples)
{
    waveform_t w;
    EXPECT_EQ(w.get_total_sample_points(), 61546u);
    EXPECT_DOUBLE_EQ(w.get_sample_rate(), 2666666.666667);
    EXPECT_DOUBLE_EQ(w.get_waveform_length(), 61546 / 2666666.666667);
    EXPECT_EQ(w.get_number_of_frames(), 1u);
    EXPECT_EQ(w.get_oversampling_ratio(), 4u);
    EXPECT_EQ(w.get_marker_one_source(), dsq::k_marker_waveform_start);
    EXPECT_EQ(w.get_marker_two_source(), dsq::k_marker_frame_start);

    samples_t iq;
    bool ok = false;
    // get_iq_data reports the size it produced on stdout, and capture_stdout keeps that text so
    // the line can be checked against the prediction.
    const std::string out = brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(iq.size(), 61546u);
    EXPECT_NE(out.find("iq_data.size() = 61546\n"), std::string::npos) << out;
}

// Each row changes the option, MCS, ratio, windowing, idle time, frame count and mode together, so
// the prediction is checked away from the defaults.
TEST(SunOfdmWaveform, PredictionMatchesTheGeneratedLength)
{
    const struct {
        dsq::sun_ofdm_option_t option;
        dsq::sun_ofdm_mcs_t mcs;
        dsq::uint32 ratio, windowing, idle_us, frames;
        bool continuous;
    } rows[] = {
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs6, 2, 0, 0, 2, true},
        {dsq::k_ofdm_option_3, dsq::k_ofdm_mcs1, 7, 22, 33, 3, false},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs0, 5, 40, 1, 2, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.option);
        waveform_t w;
        w.set_option(row.option);
        w.set_mcs_level(row.mcs);
        w.set_oversampling_ratio(row.ratio);
        w.set_windowing_length(row.windowing);
        w.set_idle_interval(row.idle_us);
        w.set_number_of_frames(row.frames);
        w.set_continuous_mode(row.continuous);
        w.set_data_length(100);
        samples_t iq;
        ASSERT_TRUE(w.get_iq_data(iq));
        EXPECT_EQ(iq.size(), w.get_total_sample_points());
        // A symbol takes five quarters of the FFT size at each ratio step; the product is formed
        // before the division, so an FFT size of 128 at ratio 2 gives 128 * 5 / 4 * 2 = 320
        // samples.
        const std::uint64_t per_symbol = std::uint64_t(w.get_fft_size()) * 5 / 4 * row.ratio;
        // The idle gap is cut down to whole samples, so 33 us at rate r gives floor(33e-6 * r)
        // samples.
        const std::uint64_t idle = std::uint64_t(row.idle_us / 1e6 * w.get_sample_rate());
        // The idle gap follows each frame, and the windowing length does not appear, so the
        // formula expects windowing to add no samples.
        EXPECT_EQ(w.get_total_sample_points(), (w.get_frame_symbol_count() * per_symbol + idle) * row.frames);
    }
}

TEST(SunOfdmWaveform, ContinuousFramesCarryOnTheirPayloadTruncatedOnesRepeat)
{
    for (const bool continuous : {true, false}) {
        waveform_t w;
        w.set_data_length(50);
        w.set_number_of_frames(3);
        w.set_continuous_mode(continuous);
        samples_t iq;
        ASSERT_TRUE(w.get_iq_data(iq));
        // All frames must be the same length for a third of the array to be one frame; the next
        // assert checks that the array splits evenly.
        const std::size_t frame = iq.size() / 3;
        ASSERT_EQ(frame * 3, iq.size());
        const bool second_same = std::equal(iq.begin(), iq.begin() + std::ptrdiff_t(frame), iq.begin() + std::ptrdiff_t(frame));
        const bool third_same = std::equal(iq.begin(), iq.begin() + std::ptrdiff_t(frame), iq.begin() + std::ptrdiff_t(2 * frame));
        // In continuous mode the payload carries on, so frames two and three differ from frame
        // one; in truncated mode every frame repeats the first.
        EXPECT_EQ(second_same, !continuous);
        EXPECT_EQ(third_same, !continuous);

        // A second generation starts the payload again.
        samples_t again;
        ASSERT_TRUE(w.get_iq_data(again));
        EXPECT_EQ(again, iq);
    }
}

TEST(SunOfdmWaveform, ModulationLevelAloneMakesNoFrames)
{
    dsq::_802_15_4_sun_ofdm_modulation_parameters_t p;
    samples_t iq;
    // Generation at the modulation level succeeds but adds no samples, since the frames are built
    // at the waveform level.
    EXPECT_TRUE(p.generate_waveform_data(iq));
    EXPECT_TRUE(iq.empty());
}

TEST(SunOfdmWaveform, OversizedWaveformIsRefusedBeforeAllocating)
{
    waveform_t w;
    w.set_option(dsq::k_ofdm_option_1);
    w.set_mcs_level(dsq::k_ofdm_mcs0);
    w.set_oversampling_ratio(64);
    w.set_fcs_state(false);
    w.set_data_length(2047);
    w.set_number_of_frames(2000);
    // The bound is above the 32-bit range, so the predicted count must be held in a wider type for
    // this check to pass.
    EXPECT_GT(w.get_total_sample_points(), 20'000'000'000u);
    samples_t iq;
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    EXPECT_NE(out.find("_802_15_4_sun_ofdm_modulation_parameters_t::generate Report: The waveform is too large to generate."), std::string::npos) << out;
    // The size line is missing, so generation is refused before any size is reported, and the
    // array is left empty.
    EXPECT_EQ(out.find("iq_data.size()"), std::string::npos);
}

TEST(SunOfdmWaveform, FramesAndRatioAreClampedAndNotifyOnce)
{
    counted_t c;
    // The default is already 1, so raising 0 to 1 stores nothing new and the callback is not
    // called.
    c.w.set_number_of_frames(0);
    EXPECT_EQ(c.w.get_number_of_frames(), 1u);
    EXPECT_EQ(c.calls, 0);
    c.w.set_number_of_frames(5000);
    EXPECT_EQ(c.w.get_number_of_frames(), 2000u);
    // 5000 is lowered to 2000, and the total scales with it: 61546 * 2000 = 123,092,000 samples.
    EXPECT_EQ(c.calls, 1);
    EXPECT_EQ(c.w.get_total_sample_points(), 61546u * 2000);
    c.w.set_number_of_frames(2000);
    c.w.set_number_of_frames(3000);
    // Asking for 2000 or 3000 leaves 2000 stored, so neither call notifies.
    EXPECT_EQ(c.calls, 1);

    const struct {
        dsq::uint32 asked, stored;
    } ratios[] = {{1, 2}, {100, 64}};
    for (const auto& r : ratios) {
        counted_t d;
        d.w.set_windowing_length(128);
        const double rate = d.w.get_sample_rate();
        const std::uint64_t total = d.w.get_total_sample_points();
        // The counter is reset after the windowing change, so only the ratio change is counted.
        d.calls = 0;
        d.w.set_oversampling_ratio(r.asked);
        EXPECT_EQ(d.w.get_oversampling_ratio(), r.stored);
        EXPECT_EQ(d.calls, 1);
        // The sample rate scales with the ratio from the default of 4, so a stored ratio of 2
        // halves it to about 1333333.33.
        EXPECT_NEAR(d.w.get_sample_rate(), rate / 4 * r.stored, 1e-5);
        EXPECT_EQ(d.w.get_windowing_length_maximum(), 64u / 2 * r.stored);
        // The windowing maximum is 32 per ratio step, which is 64 at ratio 2 and 2048 at 64; a
        // windowing length of 128 is cut to 64 at ratio 2 within the same single notification.
        EXPECT_EQ(d.w.get_windowing_length(), std::min<dsq::uint32>(128, 32 * r.stored));
        EXPECT_NE(d.w.get_total_sample_points(), total);
        EXPECT_DOUBLE_EQ(d.w.get_waveform_length(), double(d.w.get_total_sample_points()) / d.w.get_sample_rate());
    }
}

TEST(SunOfdmWaveform, MarkersAlwaysNotifyTheNameNever)
{
    counted_t c;
    c.w.set_marker_one_source(dsq::k_marker_waveform_start);
    // Marker one is set to the value it already had and still notifies, so every marker call
    // counts.
    c.w.set_marker_two_source(dsq::k_marker_waveform_start);
    EXPECT_EQ(c.calls, 2);
    EXPECT_EQ(c.w.get_marker_two_source(), dsq::k_marker_waveform_start);
    c.w.set_waveform_name("frame1");
    EXPECT_EQ(c.calls, 2);
    c.w.set_idle_interval(0); // a PHY change reaches the page through the same callback
    EXPECT_EQ(c.calls, 3);
    // Removing the idle gap takes off 2666 samples, which by the formula above is floor(1000e-6 *
    // 2666666.666667), so the default gap is 1000 us.
    EXPECT_EQ(c.w.get_total_sample_points(), 61546u - 2666);
}

TEST(SunOfdmWaveform, HeaderNamesTheFileAndTheSampleRate)
{
    waveform_t w;
    std::string header;
    // The header is also printed once, prefixed with "file_header = ", which the check at the end
    // compares exactly.
    const std::string out = brimvale_test::capture_stdout([&] { header = w.get_arb_file_header(); });
    EXPECT_NE(header.find("FileName,CurrentSettings,"), std::string::npos) << header;
    EXPECT_NE(header.find("ProtocolType,Iot802154SunOFDM,ProtocolVersion,802.15.4-2020,"), std::string::npos) << header;
    const std::string tail = "SampleRate,2666666.666667,IQData,";
    ASSERT_GE(header.size(), tail.size());
    // The header ends with the IQData field name, so the samples follow directly after it.
    EXPECT_EQ(header.substr(header.size() - tail.size()), tail);
    EXPECT_EQ(out, "file_header = " + header + "\n");

    w.set_waveform_name("frame1");
    // Without a name the FileName field reads CurrentSettings; with a name it carries that name
    // plus ".ARB".
    EXPECT_NE(w.get_arb_file_header().find("FileName,frame1.ARB,"), std::string::npos);
}

} // namespace
