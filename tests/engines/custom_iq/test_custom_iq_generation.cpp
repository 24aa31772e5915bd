/*
 * Checks that custom_iq_t turns each modulation family's settings into samples, announces each
 * success through sig_update_waveform_data, and reports each refusal through the error callback, a
 * printed report and get_last_failure. The fixture presets a model with its output captured,
 * counts error callbacks and spies on the waveform signal. Each test then changes settings, calls
 * generate_waveform and checks the sample count, rate, spectrum or failure. occupied_bins maps
 * samples to the FFT bins that carry power, so tone placement is checked by bin index. The last
 * test checks how dp_main_t copies a stored record into modulation settings.
 */
#include "custom_iq.h"
#include "dp_main.h"

#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/lib_sample_limit.h"
#include "failing_transforms.h"
#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <memory>
#include <string>
#include <vector>

using dsq::custom_iq_t;
using dsq::lfm_sweep_segment_t;
using dsq::lib_iq_data_arr_t;

namespace {

// Each test starts from a preset model whose preset waveform already exists, so the spies see only
// what the test itself triggers.
class CustomIqGeneration : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The preset prints and also generates its own waveform, so later checks on counts and
        // data start from that state.
        quiet([&] { model.preset(); });
        // Every refusal is expected to call this exactly once, so tests compare errors with 0 or
        // 1.
        model.set_error_callback([this] { ++errors; });
        // The spy is made after the preset, so the preset's own waveform signal is not counted.
        // With two generations, as in the mirror test, count() is therefore 2 and not 3.
        waveform = std::make_unique<QSignalSpy>(&model, &custom_iq_t::sig_update_waveform_data);
    }

    // Runs fn and returns what it printed.
    static std::string quiet(const std::function<void()>& fn) { return brimvale_test::capture_stdout(fn); }

    custom_iq_t model;
    std::unique_ptr<QSignalSpy> waveform;
    // Counts error callbacks since SetUp. It is reset only by constructing a new fixture.
    int errors = 0;
};

// Bins of the spectrum holding more than a millionth of the strongest bin's power.
std::vector<std::size_t> occupied_bins(const lib_iq_data_arr_t& iq)
{
    lib_iq_data_arr_t spectrum;
    // EXPECT rather than ASSERT, because gtest's ASSERT macros can only be used in functions that
    // return void.
    EXPECT_TRUE(dsq::common_lib::lib_fourier_transform_t::deal_fft(iq, spectrum));
    // The threshold is relative to the strongest bin, so the result does not depend on the
    // waveform's overall scale.
    double strongest = 0.0;
    for (const auto& bin : spectrum)
        strongest = std::max(strongest, std::norm(bin));
    std::vector<std::size_t> bins;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        // std::norm is the squared magnitude, so 1e-6 in power is 1e-3 in amplitude, about 60 dB
        // below the peak. Leakage from a tone off its bin would rise above this.
        if (std::norm(spectrum[k]) > 1e-6 * strongest)
            bins.push_back(k);
    }
    return bins;
}

} // namespace

TEST_F(CustomIqGeneration, PresetGenerates16QamWithItsRate)
{
    // 1024 samples at 2e6 Hz is 0.000512 s, the preset waveform length the model test checks.
    EXPECT_EQ(model.get_iq_data().size(), 1024u);
    EXPECT_DOUBLE_EQ(model.get_iq_sample_rate(), 2e6);
    EXPECT_GT(model.get_iq_rms(), 0.0);
}

// The count shown before an Update is the count the Update produces, whatever the rates.
TEST_F(CustomIqGeneration, ShownSampleCountIsTheProducedCount)
{
    // Generates and compares the count shown with the samples made.
    const auto shown_is_produced = [this] {
        quiet([&] { model.generate_waveform(); });
        ASSERT_FALSE(model.get_iq_data().empty());
        EXPECT_EQ(model.get_total_sample_points(), model.get_iq_data().size());
    };
    // Rates such as 1999 and 3 Sym/s do not divide the sample rate evenly, so a count taken from
    // duration x rate could round away from symbols x oversampling.
    const struct {
        std::uint64_t symbol_rate;
        dsq::uint32 symbols;
        dsq::uint32 oversampling;
    } cases[] = {{1999, 512, 2}, {2999, 512, 2}, {1000000, 512, 2}, {3, 100, 7},
                 {999999, 4099, 3}, {12345678, 777, 5}, {49999, 100000, 4}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.symbol_rate) + " Sym/s, " + std::to_string(c.symbols) + " x " +
                     std::to_string(c.oversampling));
        model.set_symbol_length(c.symbols);
        model.set_oversampling(c.oversampling);
        model.set_symbol_rate(c.symbol_rate);
        shown_is_produced();
        // The count depends only on symbols x oversampling. For example, 4099 x 3 = 12297 at any
        // symbol rate.
        EXPECT_EQ(model.get_total_sample_points(), std::uint64_t(c.symbols) * c.oversampling);
    }
    // Multitone takes its frame length from its own sample rate, so only the shown-equals-produced
    // rule is checked here.
    model.set_modulation_type(custom_iq_t::k_mode_multitone);
    for (double rate : {1e6, 2.999e6, 1e8}) {
        SCOPED_TRACE(rate);
        model.set_multitone_sample_rate(rate);
        shown_is_produced();
    }
    // LFM: the sweep's time is a running sum of periods, which may end a sample past rate x time.
    model.set_modulation_type(custom_iq_t::k_mode_lfm);
    // segment_mode true sweeps the model's segment list instead of the sweep built from the sweep
    // time.
    const struct {
        bool segment_mode;
        double rate;
        double sweep_time;
    } sweeps[] = {{false, 1e8, 0.001}, {true, 1e8, 0.001}, {false, 2999.0, 0.5}, {false, 1.999e6, 0.0013},
                  {true, 7.77e5, 0.002}};
    for (const auto& sweep : sweeps) {
        SCOPED_TRACE(std::to_string(sweep.rate) + " Hz, " + std::to_string(sweep.sweep_time) + " s");
        // The mode is set first, so the rate and sweep time below apply to whichever sweep that
        // mode uses.
        model.set_lfm_mode(sweep.segment_mode);
        model.set_lfm_sample_rate(sweep.rate);
        model.set_lfm_sweep_time(sweep.sweep_time);
        shown_is_produced();
    }
}

TEST_F(CustomIqGeneration, MirrorGivesTheComplexConjugate)
{
    quiet([&] { model.generate_waveform(); });
    const lib_iq_data_arr_t plain = model.get_iq_data();
    model.set_mirror_spectrum_enable(true);
    quiet([&] { model.generate_waveform(); });
    const lib_iq_data_arr_t& mirrored = model.get_iq_data();
    ASSERT_EQ(mirrored.size(), plain.size());
    for (std::size_t i = 0; i < plain.size(); ++i)
        ASSERT_EQ(mirrored[i], std::conj(plain[i])) << i;
    // One signal for each of the two generations, since the preset's signal came before the spy
    // existed.
    EXPECT_EQ(waveform->count(), 2);
}

TEST_F(CustomIqGeneration, MultitoneTonesSitInTheirBins)
{
    model.set_modulation_type(custom_iq_t::k_mode_multitone);
    // Spacing 5e6 with two tones: 1.25 MHz and 2.5 MHz, 8192 bins of 1220.7 Hz.
    model.set_multitone_single_side(true);
    quiet([&] { model.generate_waveform(); });
    // Two tones at 1.25 MHz and 2.5 MHz with bins of 1e7 / 8192 = 1220.7 Hz fall on bins 1024 and
    // 2048. Single-sided means no negative-frequency bins appear.
    ASSERT_EQ(model.get_iq_data().size(), 8192u);
    EXPECT_DOUBLE_EQ(model.get_iq_sample_rate(), 1e7);
    EXPECT_EQ(occupied_bins(model.get_iq_data()), (std::vector<std::size_t>{1024, 2048}));

    // Notch [2 MHz, 3 MHz) over four tones from 1 to 4 MHz at 2e7: 3 MHz stays (the stop is open).
    model.set_multitone_sample_rate(2e7);
    // List mode places tones from start to stop by count, rather than by the spacing used above.
    model.set_multitone_mode(true);
    model.set_multitone_start_freq(1e6);
    model.set_multitone_stop_freq(4e6);
    model.set_multitone_number(4);
    model.set_multitone_notch_enable(true);
    model.set_multitone_notch_stop_freq(3e6);
    model.set_multitone_notch_start_freq(2e6);
    // The four tones are 1, 2, 3 and 4 MHz. The notch removes 2 MHz, and 3 MHz stays because the
    // notch stop is excluded.
    quiet([&] { model.generate_waveform(); });
    ASSERT_EQ(model.get_iq_data().size(), 8192u);
    // A bin is 2e7 / 8192 = 2441.4 Hz. The tones give 409.6 -> 410, 1228.8 -> 1229 and 1638.4 ->
    // 1638. The test expects each tone to fill only that nearest bin.
    const double bin = 2e7 / 8192;
    const std::vector<std::size_t> expected{std::size_t(std::lround(1e6 / bin)), std::size_t(std::lround(3e6 / bin)),
                                            std::size_t(std::lround(4e6 / bin))};
    EXPECT_EQ(occupied_bins(model.get_iq_data()), expected);
    EXPECT_EQ(errors, 0);
}

TEST_F(CustomIqGeneration, RefusedMultitoneListIsReported)
{
    model.set_modulation_type(custom_iq_t::k_mode_multitone);
    model.set_multitone_mode(true);
    model.set_multitone_start_freq(0.0); // a tone at 0 Hz is refused by the generator
    model.set_multitone_stop_freq(1e6);
    model.set_multitone_notch_enable(true);
    model.set_multitone_notch_start_freq(5e5);
    model.set_multitone_notch_stop_freq(6e5);
    // The report is searched rather than compared whole, so other output before or after it does
    // not break the test.
    const std::string printed = quiet([&] { model.generate_waveform(); });
    EXPECT_NE(printed.find("custom_iq_t::update_waveform Report: The multitone tone list was refused"),
              std::string::npos);
    EXPECT_TRUE(model.get_iq_data().empty());
    EXPECT_EQ(errors, 1);
    // A refused generation leaves no samples and emits no waveform signal.
    EXPECT_EQ(waveform->count(), 0);
}

TEST_F(CustomIqGeneration, LfmGeneratesTheDerivedSweep)
{
    model.set_modulation_type(custom_iq_t::k_mode_lfm);
    quiet([&] { model.generate_waveform(); });
    // The preset triangle sweep has two 0.001 s segments: 0.002 s x 1e8 Hz = 200000 samples.
    EXPECT_EQ(model.get_iq_data().size(), 200000u); // two 0.001 s segments at 1e8
    EXPECT_DOUBLE_EQ(model.get_iq_sample_rate(), 1e8);
    // The LFM sweep has unit magnitude everywhere, so any index well inside it must have abs
    // exactly 1.
    EXPECT_DOUBLE_EQ(std::abs(model.get_iq_data()[12345]), 1.0);

    model.set_lfm_mode(true); // the three default segments
    quiet([&] { model.generate_waveform(); });
    // The three default segments last 0.004 s, or 400000 samples by rate x time. The running sum
    // of periods ends one sample past that, giving 400001.
    EXPECT_EQ(model.get_iq_data().size(), 400001u);
    EXPECT_EQ(waveform->count(), 2);
}

TEST_F(CustomIqGeneration, LfmLimitIsStrictlyAbove32MillionSamples)
{
    using sweep_t = std::vector<lfm_sweep_segment_t>;
    const sweep_t triangle_1ms{{-1e6, 1e6, 0.001}, {1e6, -1e6, 0.001}};
    const sweep_t triangle_2ms{{-1e6, 1e6, 0.002}, {1e6, -1e6, 0.002}};
    // 1.2e10 Hz x 0.002 s = 2.4e7 samples, which is under the limit. The 2 ms triangle doubles
    // this to 4.8e7, which is over.
    EXPECT_TRUE(custom_iq_t::is_lfm_sample_count_valid(1.2e10, triangle_1ms)); // 2.4e7
    EXPECT_FALSE(custom_iq_t::is_lfm_sample_count_valid(1.2e10, triangle_2ms)); // 4.8e7
    // 8e9 x 0.004 = 3.2e7 lands on the boundary. The verdict is tied to the shared limit's answer
    // for 32000010 samples instead of a fixed true or false.
    EXPECT_EQ(custom_iq_t::is_lfm_sample_count_valid(8e9, triangle_2ms),       // exactly 3.2e7
              dsq::is_within_sample_limit(32000010));

    model.set_modulation_type(custom_iq_t::k_mode_lfm);
    // At 1.2e10 Hz the default 0.002 s triangle needs 2.4e7 samples. Setting the sweep time to
    // 0.002 doubles that to 4.8e7, which is refused below.
    model.set_lfm_sample_rate(1.2e10);
    model.set_lfm_sweep_time(0.002);
    const std::string printed = quiet([&] { model.generate_waveform(); });
    EXPECT_EQ(printed, "custom_iq_t::update_waveform Report: The waveform is too large to generate.\n");
    EXPECT_TRUE(model.get_iq_data().empty());
    // A refusal also clears the sample rate, so no stale rate is left beside empty data.
    EXPECT_DOUBLE_EQ(model.get_iq_sample_rate(), 0.0);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(waveform->count(), 0);
    EXPECT_EQ(model.get_last_failure().kind, custom_iq_t::failure_kind_t::too_large);
}

TEST_F(CustomIqGeneration, EveryFamilyChecksTheSharedSampleLimit)
{
    // 100000 symbols x 300 frames x 32 samples: beyond what a waveform file can hold.
    model.set_symbol_length(100000);
    model.set_waveform_frame_number(300);
    model.set_oversampling(32);
    // 100000 x 300 x 32 = 960000000 samples. The count is checked against the shared limit before
    // generating.
    ASSERT_EQ(model.get_total_sample_points(), 960000000u);
    ASSERT_FALSE(dsq::is_within_sample_limit(model.get_total_sample_points()));
    const std::string printed = quiet([&] { model.generate_waveform(); });
    EXPECT_EQ(printed, "custom_iq_t::update_waveform Report: The waveform is too large to generate.\n");
    EXPECT_TRUE(model.get_iq_data().empty());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(waveform->count(), 0);
    EXPECT_EQ(model.get_last_failure().kind, custom_iq_t::failure_kind_t::too_large);
    // The failure text is the report without its method prefix and newline.
    EXPECT_EQ(model.get_last_failure().text, "The waveform is too large to generate.");
}

// 100000 symbols x 10 frames x 16 samples (16 M, within the sample limit) in a process with
// 128 MB to spare: refused before anything is allocated, with the reason the page shows.
TEST_F(CustomIqGeneration, WaveformBeyondTheMemoryAvailableIsRefusedBeforeAllocating)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    model.set_symbol_length(100000);
    model.set_waveform_frame_number(10);
    model.set_oversampling(16);
    ASSERT_TRUE(dsq::is_within_sample_limit(model.get_total_sample_points()));
    // 128ull << 20 is 128 MiB of spare address space. The lambda's bool and its output come back
    // as outcome.result and outcome.output.
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(128ull << 20, [&] {
        model.generate_waveform();
        const custom_iq_t::failure_t& failure = model.get_last_failure();
        // All checks run inside the limited process, since the parent's model is not touched
        // there.
        return model.get_iq_data().empty() && errors == 1 && waveform->count() == 0 &&
               failure.kind == custom_iq_t::failure_kind_t::other &&
               failure.text.rfind("Waveform of 16000000 samples needs more than the ", 0) == 0;
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    // A "Not enough memory" message would mean an allocation was tried and failed. The refusal
    // must instead come from the size check before allocating.
    EXPECT_EQ(outcome.output.find("Not enough memory"), std::string::npos) << outcome.output;
}

// A step that fails inside the generation fails it with that step's reason: the pulse shaping's
// convolution, the multitone transform.
TEST_F(CustomIqGeneration, FailedStepFailsTheGenerationWithItsReason)
{
    const struct {
        const char* name;
        std::function<void(custom_iq_t&)> configure;
        // Selects which transform direction fails: forward for the pulse shaping case, inverse for
        // the multitone case.
        bool forward;
        const char* reason;
    } cases[] = {
        {"Gaussian pulse shaping (a filter of the held samples)",
         [](custom_iq_t& m) { quiet([&] { m.set_filter_type(custom_iq_t::k_filter_gaussian); }); }, true,
         "Pulse shaping failed!"},
        {"multitone",
         [](custom_iq_t& m) { quiet([&] { m.set_modulation_type(custom_iq_t::k_mode_multitone); }); }, false,
         "The multitone waveform could not be generated."},
    };
    for (const auto& c : cases) {
        // A fresh model for each case, so the first case's filter or mode setting cannot leak into
        // the second.
        custom_iq_t fresh;
        quiet([&] { fresh.preset(); });
        c.configure(fresh);
        quiet([&] {
            // The failing transforms live only inside this lambda and are gone before the
            // regeneration below. That regeneration must succeed, showing the failure does not
            // stick.
            const brimvale_test::failing_transforms_t failing(c.forward, !c.forward);
            fresh.generate_waveform();
        });
        EXPECT_TRUE(fresh.get_iq_data().empty()) << c.name;
        EXPECT_EQ(fresh.get_last_failure().kind, custom_iq_t::failure_kind_t::other) << c.name;
        EXPECT_EQ(fresh.get_last_failure().text, c.reason) << c.name;
        quiet([&] { fresh.generate_waveform(); });
        EXPECT_FALSE(fresh.get_iq_data().empty()) << c.name;
    }
}

TEST_F(CustomIqGeneration, RefusedModulationSettingIsReported)
{
    // Custom mode with no custom constellation is accepted as a setting but refused at generation.
    quiet([&] { model.set_modulation_type(custom_iq_t::k_mode_custom); }); // no custom constellation yet
    const std::string printed = quiet([&] { model.generate_waveform(); });
    EXPECT_NE(printed.find("custom_iq_t::update_waveform Report: The modulation setting was refused."),
              std::string::npos);
    EXPECT_TRUE(model.get_iq_data().empty());
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(waveform->count(), 0);
    EXPECT_EQ(model.get_last_failure().kind, custom_iq_t::failure_kind_t::other);
    EXPECT_EQ(model.get_last_failure().text, "The modulation setting was refused.");

    // Four points give 2 bits per symbol, and the preset's 1024-sample count still holds.
    dsq::lib_constellation_map_t map{{0, {-1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {1.0, 0.0}}, {3, {0.0, -1.0}}};
    model.set_custom_constellation_data(map);
    quiet([&] { model.generate_waveform(); });
    EXPECT_EQ(model.get_iq_data().size(), 1024u);
    // One signal, because the refused generation above emitted none.
    EXPECT_EQ(waveform->count(), 1);
    EXPECT_EQ(model.get_last_failure().kind, custom_iq_t::failure_kind_t::none); // a success clears it
    EXPECT_TRUE(model.get_last_failure().text.empty());
}

// Checks field by field that the record's values reach the modulation config. The mode and
// constellation codes map to the config's own numbering as pinned here.
TEST(DpMain, TransfersTheRecordToTheModulationSettings)
{
    dsq::custom_iq_config_t record;
    record.modulation_mode = custom_iq_t::k_mode_custom;
    record.symbol_rate = 250000;
    record.oversampling = 4;
    record.pn_type = 3;
    record.symbol_count = 1024;
    record.custom_bits = {1, 0, 1};
    record.constellation_code = custom_iq_t::k_code_custom;
    record.custom_constellation = {{0, {1.0, 0.0}}, {1, {-1.0, 0.0}}};
    record.fsk_deviation = 12345.0;
    record.gray = true;
    record.filter_type = 3;
    record.filter_alpha = 0.3;
    record.filter_length = 8;
    const auto config = dsq::dp_main_t::_transfer_modulation_config(record);
    EXPECT_EQ(config.modulator_type, 2);
    EXPECT_EQ(config.constellation_type, 31);
    EXPECT_EQ(config.custom_constellation, record.custom_constellation);
    EXPECT_EQ(config.symbol_rate, 250000u);
    EXPECT_EQ(config.oversampling_ratio, 4u);
    EXPECT_EQ(config.data_source_type, 3);
    EXPECT_EQ(config.symbol_length, 1024);
    EXPECT_EQ(config.custom_bit_arr, record.custom_bits);
    EXPECT_DOUBLE_EQ(config.fsk_deviation, 12345.0);
    EXPECT_TRUE(config.gray_code_enable);
    EXPECT_EQ(config.filter_type, 3);
    EXPECT_DOUBLE_EQ(config.filter_alpha, 0.3);
    EXPECT_EQ(config.filter_length, 8u);

    record.modulation_mode = custom_iq_t::k_mode_mfsk;
    record.constellation_code = 28;
    const auto fsk = dsq::dp_main_t::_transfer_modulation_config(record);
    EXPECT_EQ(fsk.modulator_type, 1);
    EXPECT_EQ(fsk.constellation_type, 28);
    // The map is copied only for the custom constellation code, so an MFSK record drops it.
    EXPECT_TRUE(fsk.custom_constellation.empty()); // only the custom type carries the map

    record.modulation_mode = custom_iq_t::k_mode_multitone;
    const std::string printed =
        brimvale_test::capture_stdout([&] { dsq::dp_main_t::_transfer_modulation_config(record); });
    // Multitone has no modulator type in this transfer, so the call prints a report.
    EXPECT_EQ(printed, "dp_main_t::_transfer_modulation_config Report: Illegal modulatior type!\n");
}
