/*
 * Checks custom_iq_t's settings model: the defaults a preset gives, the range and clamp of each
 * setter, and how settings depend on one another. These links run between oversampling and symbol
 * rate, filter type and modulation code, multitone frequencies and sample rate, and LFM bandwidth
 * and rate. It also checks which signals and callbacks each change fires. The fixture presets with
 * output captured and counts update callbacks: true counts as a change, false as a stop. It also
 * counts errors and spies on four signals. reset_spies zeros all of these, so a test can measure
 * only the calls after its setup steps. Generation runs only where preset or generate_waveform is
 * called.
 */
#include "custom_iq.h"

#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using dsq::custom_iq_t;
using dsq::lfm_sweep_segment_t;

namespace {

// A preset model with spies on its signals and counters on its callbacks.
class CustomIqModel : public ::testing::Test {
protected:
    void SetUp() override
    {
        brimvale_test::capture_stdout([&] { model.preset(); });
        // Called with true after a stored setting changes. preset and generate_waveform each end
        // with one call with false, which is counted in stops.
        model.set_update_callback([this](bool changed) { (changed ? changes : stops) += 1; });
        model.set_error_callback([this] { ++errors; });
        reset_spies();
    }

    // New spies start at zero. Tests call this after a setup step so that only the calls that
    // follow are counted.
    void reset_spies()
    {
        ui = std::make_unique<QSignalSpy>(&model, &custom_iq_t::sig_update_ui);
        constellation = std::make_unique<QSignalSpy>(&model, &custom_iq_t::sig_update_constellation);
        waveform = std::make_unique<QSignalSpy>(&model, &custom_iq_t::sig_update_waveform_data);
        fsk_table = std::make_unique<QSignalSpy>(&model, &custom_iq_t::sig_update_fsk_dev_table_data);
        // Counters are cleared together with the spies, so every measure starts from the same
        // point.
        changes = stops = errors = 0;
    }

    custom_iq_t model;
    std::unique_ptr<QSignalSpy> ui, constellation, waveform, fsk_table;
    int changes = 0;
    int stops = 0;
    int errors = 0;
};

void quiet_call(const std::function<void()>& fn)
{
    brimvale_test::capture_stdout(fn);
}

// Builds the pair that the get_*_range getters return, with the lower bound first, for direct
// EXPECT_EQ.
template <typename value_t>
std::pair<value_t, value_t> range(value_t lower, value_t upper)
{
    return {lower, upper};
}

} // namespace

TEST_F(CustomIqModel, PresetGivesTheDefaultsAndDerivedValues)
{
    // 512 symbols at 1e6 Sym/s give 0.000512 s. At oversampling 2 that is 1024 samples.
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.000512);
    EXPECT_EQ(model.get_total_sample_points(), 1024u);
    EXPECT_EQ(model.get_bits_per_symbol(), 4u); // 16QAM
    EXPECT_EQ(model.get_constellation_data().size(), 16u);
    EXPECT_EQ(model.get_data_source_type(), 1);
    EXPECT_EQ(model.get_symbol_rate_range(), range<std::uint64_t>(250, 4000000000ULL));
    EXPECT_EQ(model.get_waveform_frame_number_range(), range<dsq::uint32>(1, 300));
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_root_cosine);
    EXPECT_DOUBLE_EQ(model.get_filter_alpha(), 0.5);
    EXPECT_EQ(model.get_filter_alpha_range(), range(0.01, 1.0));
    EXPECT_TRUE(model.is_filter_alpha_enabled());
    EXPECT_EQ(model.get_filter_length(), 32u);
    EXPECT_EQ(model.get_filter_length_range(), range<dsq::uint32>(1, 512));
    EXPECT_EQ(model.get_oversampling_range(), range<dsq::uint32>(2, 32));
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation(), 600000.0);
    // The deviation bound is symbol rate x 0.8 x oversampling: 1e6 x 0.8 x 2 = 1.6e6.
    EXPECT_EQ(model.get_fsk_deviation_range(), range(0.0, 1.6e6));
    EXPECT_FALSE(model.is_fsk_deviation_enabled()); // not the MFSK family
    ASSERT_EQ(model.get_fsk_deviation_map().size(), 2u);
    // Normalised levels: the lowest and highest frequency.
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation_map().at(0).real(), -1.0);
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation_map().at(1).real(), 1.0);
    EXPECT_EQ(model.get_lfm_segment_list().size(), 3u);
    EXPECT_DOUBLE_EQ(model.get_lfm_total_sweep_time(), 0.004);
    EXPECT_EQ(model.get_custom_constellation_name(), "NewCustom");
    EXPECT_DOUBLE_EQ(model.get_sample_rate(), 2e6);
    EXPECT_EQ(model.get_iq_data().size(), 1024u);
}

TEST_F(CustomIqModel, MultitoneAndLfmFamiliesDeriveLengthFromTheirRates)
{
    model.set_modulation_type(custom_iq_t::k_mode_multitone);
    // With the multitone rate at 1e7, spacing is bounded by 1e7 / 1.28 = 7.8125e6 and start and
    // stop by 1e7 / 2.56 = 3.90625e6.
    EXPECT_EQ(model.get_multitone_freq_spacing_range(), range(0.0, 7.8125e6));
    EXPECT_EQ(model.get_multitone_start_freq_range(), range(0.0, 3.90625e6));
    EXPECT_EQ(model.get_multitone_stop_freq_range(), range(0.0, 3.90625e6));
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.0008192); // 8192-point frame at 1e7
    EXPECT_EQ(model.get_total_sample_points(), 8192u);
    EXPECT_EQ(model.get_waveform_frame_number(), 1u);
    // Multitone allows only one frame, so the frame range collapses to 1..1.
    EXPECT_EQ(model.get_waveform_frame_number_range(), range<dsq::uint32>(1, 1));

    model.set_modulation_type(custom_iq_t::k_mode_lfm);
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.002); // triangle: twice the sweep time
    // 0.002 s x 1e8 Hz = 200000 samples.
    EXPECT_EQ(model.get_total_sample_points(), 200000u);
    model.set_lfm_mode(true);
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.004);
    EXPECT_EQ(model.get_total_sample_points(), 400001u); // as generated: the running time sum ends a sample late

    // An unknown family leaves the waveform length unchanged and reports zero samples rather than
    // refusing the setting.
    model.set_modulation_type(99); // unknown family: length kept, no sample count
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.004);
    EXPECT_EQ(model.get_total_sample_points(), 0u);
}

TEST_F(CustomIqModel, MultitoneNotchNarrowsTheSpacingAndLengthensTheFrame)
{
    model.set_modulation_type(custom_iq_t::k_mode_multitone);
    model.set_multitone_mode(true);
    model.set_multitone_sample_rate(1e8);
    model.set_multitone_start_freq(1e6);
    model.set_multitone_stop_freq(4e6);
    model.set_multitone_number(4);
    // Spacing (4e6 - 1e6) / 8 = 375 kHz: a bin of 1e8 / N <= 30 kHz needs N = 4096 -> 8192.
    EXPECT_EQ(model.get_total_sample_points(), 8192u);
    model.set_multitone_notch_enable(true);
    model.set_multitone_notch_start_freq(2e6);
    model.set_multitone_notch_stop_freq(3e6);
    // Tones 1e6, 3e6, 4e6 remain: spacing 3e6 / 6 = 500 kHz, the same frame.
    EXPECT_EQ(model.get_total_sample_points(), 8192u);
    model.set_multitone_number(2000);
    // 2000 tones (about 1330 outside the notch): bins of 110 Hz would be needed: the longest frame.
    EXPECT_EQ(model.get_total_sample_points(), 65536u);
}

TEST_F(CustomIqModel, SymbolRateAndOversamplingKeepTheirProductBelow8e9)
{
    // 5e9 is above the upper bound and clamps to 4e9.
    model.set_symbol_rate(5000000000ULL);
    EXPECT_EQ(model.get_symbol_rate(), 4000000000ULL);
    model.set_oversampling(4);
    EXPECT_EQ(model.get_oversampling(), 4u);
    // The rate drops to 2e9 so that rate x oversampling stays at 8e9, and the range's upper bound
    // follows.
    EXPECT_EQ(model.get_symbol_rate(), 2000000000ULL);
    EXPECT_EQ(model.get_symbol_rate_range(), range<std::uint64_t>(250, 2000000000ULL));
    // The deviation bound came from the symbol rate before it was lowered: 4e9 x 0.8 x 4.
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation_range().second, 1.28e10);
    model.set_symbol_rate(1000000);
    // Setting the rate recomputes the bound: 1e6 x 0.8 x 4 = 3.2e6.
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation_range().second, 3.2e6);
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 0.000512);
    // 512 symbols at the new rate last 0.000512 s, and x 4 gives 2048 samples.
    EXPECT_EQ(model.get_total_sample_points(), 2048u);
}

TEST_F(CustomIqModel, OqpskRefusesOddRatiosAndGaussianButAcceptsHalfSine)
{
    model.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk);
    // Counting starts after the switch to OQPSK, so the refusals below are measured alone.
    reset_spies();
    model.set_oversampling(3);
    // OQPSK refuses the odd ratio 3 and keeps 2, with no change callback.
    EXPECT_EQ(model.get_oversampling(), 2u);
    EXPECT_EQ(changes, 0);
    model.set_filter_type(custom_iq_t::k_filter_gaussian);
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_root_cosine);
    EXPECT_EQ(changes, 0);

    model.set_filter_type(custom_iq_t::k_filter_half_sine);
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_half_sine);
    // Half Sine raises the lowest allowed ratio to 8, which pulls the stored ratio up from 2.
    EXPECT_EQ(model.get_oversampling(), 8u);
    EXPECT_EQ(model.get_oversampling_range(), range<dsq::uint32>(8, 32));
    EXPECT_FALSE(model.is_filter_alpha_enabled());
    EXPECT_FALSE(model.is_filter_length_enabled());

    // Leaving OQPSK turns Half Sine into Root Cosine and re-enables alpha and length.
    model.set_apsk_qam_modulation(3);
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_root_cosine);
    EXPECT_TRUE(model.is_filter_alpha_enabled());
    EXPECT_TRUE(model.is_filter_length_enabled());
    EXPECT_EQ(model.get_oversampling_range(), range<dsq::uint32>(2, 32));
    // The new code's bits per symbol replace the OQPSK value.
    EXPECT_EQ(model.get_bits_per_symbol(), 2u);
}

TEST_F(CustomIqModel, HalfSineIsRefusedOutsideOqpsk)
{
    model.set_filter_type(custom_iq_t::k_filter_half_sine);
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_root_cosine);
    // One UI signal brings the view back to the kept filter. There is no change callback because
    // nothing stored changed.
    EXPECT_EQ(ui->count(), 1);
    EXPECT_EQ(changes, 0);
}

TEST_F(CustomIqModel, MskForcesGaussianUnlessRootCosine)
{
    model.set_filter_type(custom_iq_t::k_filter_none);
    model.set_modulation_type(custom_iq_t::k_mode_mfsk);
    EXPECT_TRUE(model.is_fsk_deviation_enabled());
    // Starting from no filter, MSK sets Gaussian, whose alpha range is 0.1..5. MSK also fixes its
    // own deviation, so the deviation control is disabled.
    model.set_mfsk_modulation(custom_iq_t::k_code_msk);
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_gaussian);
    EXPECT_EQ(model.get_filter_alpha_range(), range(0.1, 5.0));
    EXPECT_FALSE(model.is_fsk_deviation_enabled());
    EXPECT_EQ(model.get_bits_per_symbol(), 1u);

    // Under MSK, any filter other than Root Cosine is stored as Gaussian.
    model.set_filter_type(custom_iq_t::k_filter_raised_cosine); // stored as Gaussian
    EXPECT_EQ(model.get_filter_type(), custom_iq_t::k_filter_gaussian);

    custom_iq_t other;
    brimvale_test::capture_stdout([&] { other.preset(); });
    other.set_modulation_type(custom_iq_t::k_mode_mfsk);
    other.set_mfsk_modulation(custom_iq_t::k_code_msk);
    // A preset model starts at Root Cosine, which MSK keeps.
    EXPECT_EQ(other.get_filter_type(), custom_iq_t::k_filter_root_cosine);
}

TEST_F(CustomIqModel, MultitoneFrequencyPairsStayOrdered)
{
    // A start above the stop pulls the stop up to it, so start <= stop always holds.
    model.set_multitone_start_freq(3e6);
    EXPECT_DOUBLE_EQ(model.get_multitone_stop_freq(), 3e6);
    model.set_multitone_stop_freq(1e6);
    EXPECT_DOUBLE_EQ(model.get_multitone_start_freq(), 1e6);

    model.set_multitone_notch_stop_freq(3e6);
    model.set_multitone_notch_start_freq(4e6); // raises the notch stop
    EXPECT_DOUBLE_EQ(model.get_multitone_notch_stop_freq(), 4e6);
    model.set_multitone_notch_stop_freq(2e6); // lowers the notch start
    EXPECT_DOUBLE_EQ(model.get_multitone_notch_start_freq(), 2e6);

    // The bounds scale with the rate. Spacing clamps to 2e6 / 1.28 = 1.5625e6 and stop to 2e6 /
    // 2.56 = 781250, and the notch's upper bound becomes 1e6.
    model.set_multitone_sample_rate(2e6); // every bound shrinks with the rate
    EXPECT_DOUBLE_EQ(model.get_multitone_freq_spacing(), 2e6 / 1.28);
    EXPECT_DOUBLE_EQ(model.get_multitone_stop_freq(), 2e6 / 2.56);
    EXPECT_EQ(model.get_multitone_notch_stop_freq_range(), range(0.0, 1e6));
    EXPECT_DOUBLE_EQ(model.get_multitone_notch_stop_freq(), 1e6);
    // With both notch values clamped to 1e6, start and stop stay equal and ordered.
    EXPECT_DOUBLE_EQ(model.get_multitone_notch_start_freq(), 1e6);
}

TEST_F(CustomIqModel, LfmBandwidthAndOffsetFollowTheSampleRate)
{
    model.set_lfm_band_width(2e8);
    // The bandwidth is bounded by the 1e8 sample rate, and the offset by plus or minus half of
    // that.
    EXPECT_DOUBLE_EQ(model.get_lfm_band_width(), 1e8);
    EXPECT_EQ(model.get_lfm_freq_offset_range(), range(-5e7, 5e7));
    model.set_lfm_freq_offset(6e7);
    EXPECT_DOUBLE_EQ(model.get_lfm_freq_offset(), 5e7);
    // Lowering the rate clamps the stored bandwidth and offset too, not just their ranges.
    model.set_lfm_sample_rate(1e6); // bandwidth and offset bounds shrink
    EXPECT_DOUBLE_EQ(model.get_lfm_band_width(), 1e6);
    EXPECT_DOUBLE_EQ(model.get_lfm_freq_offset(), 5e5);

    using sweep_t = std::vector<lfm_sweep_segment_t>;
    model.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
    // Each segment is {start frequency, stop frequency, duration}. Up and down sweep across the
    // full bandwidth in the set sweep time.
    EXPECT_EQ(model.get_lfm_sweep_data(), (sweep_t{{0.0, 1e6, 0.001}}));
    model.set_lfm_sweep_type(custom_iq_t::k_sweep_down);
    EXPECT_EQ(model.get_lfm_sweep_data(), (sweep_t{{1e6, 0.0, 0.001}}));
    model.set_lfm_sweep_type(custom_iq_t::k_sweep_triangle);
    EXPECT_EQ(model.get_lfm_sweep_data(), (sweep_t{{0.0, 1e6, 0.001}, {1e6, 0.0, 0.001}}));
    model.set_lfm_sweep_type(7);
    // An unknown sweep type gives no segments rather than falling back to a default.
    EXPECT_TRUE(model.get_lfm_sweep_data().empty());
    model.set_lfm_mode(true);
    // In segment mode the sweep is the user's segment list as stored.
    EXPECT_EQ(model.get_lfm_sweep_data(), model.get_lfm_segment_list());
}

TEST_F(CustomIqModel, LfmSegmentEditsClampAndReport)
{
    const auto before = model.get_lfm_segment_list();
    // Index 5 is past the three default segments, so the edit is refused with a printed message,
    // no change and no UI signal.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { model.set_lfm_segment_duration(5, 2.0); }),
              "set_duration_time para err\n");
    // Index 3 is also one past the last segment.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { model.set_lfm_segment_frequency(3, 0.0, 0); }),
              "set_frequency para err\n");
    EXPECT_EQ(model.get_lfm_segment_list(), before);
    EXPECT_EQ(ui->count(), 0);

    model.set_lfm_segment_duration(0, 2.0);
    // A duration of 2.0 clamps to 1.0 s. The total becomes 1.0 + 0.001 + 0.001 = 1.002.
    EXPECT_DOUBLE_EQ(model.get_lfm_segment_list()[0].duration, 1.0);
    EXPECT_DOUBLE_EQ(model.get_lfm_total_sweep_time(), 1.002);
    // Store, total time, waveform length, and once more because the value was clamped.
    EXPECT_EQ(ui->count(), 4);
    EXPECT_EQ(changes, 2);

    reset_spies();
    // The stop frequency clamps to half of the 1e8 rate.
    model.set_lfm_segment_frequency(1, 1e9, 1); // stop frequency, clamped to half the rate
    EXPECT_DOUBLE_EQ(model.get_lfm_segment_list()[1].stop_frequency, 5e7);
    EXPECT_EQ(ui->count(), 2);
    model.set_lfm_segment_frequency(1, 1e9, 1); // unchanged, but clamped again
    // Repeating the same clamped edit stores nothing new. It still emits the UI signal so the view
    // shows the clamped value, but it makes no change callback.
    EXPECT_EQ(ui->count(), 3);
    EXPECT_EQ(changes, 1);

    model.set_lfm_segments(5);
    ASSERT_EQ(model.get_lfm_segment_list().size(), 5u);
    // New segments are appended as {0, 0, 0.001}, which adds 0.002 s to the total.
    EXPECT_EQ(model.get_lfm_segment_list()[4], (lfm_sweep_segment_t{0.0, 0.0, 0.001}));
    EXPECT_DOUBLE_EQ(model.get_lfm_total_sweep_time(), 1.004);
    model.set_lfm_segments(0); // clamped to one segment
    EXPECT_EQ(model.get_lfm_segment_list().size(), 1u);
}

TEST_F(CustomIqModel, FilterLengthFollowsTheSymbolLength)
{
    model.set_symbol_length(100);
    // The filter can be no longer than the symbol count, so the range's upper bound follows the
    // symbol length.
    EXPECT_EQ(model.get_filter_length_range(), range<dsq::uint32>(1, 100));
    model.set_filter_length(600);
    EXPECT_EQ(model.get_filter_length(), 100u);
    model.set_symbol_length(50); // below the fixed lower bound
    // 50 is below the symbol length's lower bound and is refused, keeping 100.
    EXPECT_EQ(model.get_symbol_length(), 100u);
    model.set_waveform_frame_number(3);
    // 3 frames x 100 symbols = 300 symbols at 1e6 Sym/s.
    EXPECT_DOUBLE_EQ(model.get_waveform_length(), 300.0 / 1e6);
    model.set_waveform_frame_number(1000);
    EXPECT_EQ(model.get_waveform_frame_number(), 300u);
}

TEST_F(CustomIqModel, CustomConstellationSetsBitsPerSymbol)
{
    const std::string null_line = "ConstellationData is null\n";
    // Switching to custom with no points prints this line yet still emits the constellation
    // signal.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { model.set_modulation_type(custom_iq_t::k_mode_custom); }),
              null_line);
    EXPECT_EQ(constellation->count(), 1);
    EXPECT_EQ(model.get_bits_per_symbol(), 4u); // kept from 16QAM

    dsq::lib_constellation_map_t map;
    for (dsq::uint32 i = 0; i < 8; ++i)
        map[i] = {double(i), -1.0};
    model.set_custom_constellation_data(map);
    // Eight points give log2(8) = 3 bits per symbol.
    EXPECT_EQ(model.get_bits_per_symbol(), 3u);
    EXPECT_EQ(model.get_constellation_data(), map);
    EXPECT_TRUE(model.has_custom_constellation());
    EXPECT_EQ(constellation->count(), 2);
    // An equal map is ignored, so no constellation signal is emitted.
    model.set_custom_constellation_data(map); // equal map: nothing
    EXPECT_EQ(constellation->count(), 2);

    // The custom code in the APSK/QAM family also counts the custom points.
    model.set_modulation_type(custom_iq_t::k_mode_apsk_qam);
    EXPECT_EQ(model.get_constellation_data().size(), 16u);
    quiet_call([&] { model.set_apsk_qam_modulation(custom_iq_t::k_code_custom); });
    // The custom code here shows no constellation, yet bits per symbol still come from the stored
    // custom points.
    EXPECT_TRUE(model.get_constellation_data().empty());
    EXPECT_EQ(model.get_bits_per_symbol(), 3u);
    // An empty map is refused with the same line and keeps the 3 bits.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { model.set_custom_constellation_data({}); }), null_line);
    EXPECT_EQ(model.get_bits_per_symbol(), 3u);
}

TEST_F(CustomIqModel, NameSettersAndRepeatedValues)
{
    model.set_custom_constellation_name("a,b,,c");
    // Commas are dropped from the name. This is a display property, so it makes no change
    // callback, only one UI signal to show the cleaned text.
    EXPECT_EQ(model.get_custom_constellation_name(), "abc");
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(ui->count(), 1);

    model.set_symbol_rate(2000000);
    model.set_symbol_rate(2000000);
    model.set_waveform_name("wave");
    model.set_waveform_name("wave");
    // Each repeat is ignored, so only the first of each pair is counted.
    EXPECT_EQ(changes, 2);

    model.set_show_constellation_symbol(true);
    EXPECT_EQ(changes, 2); // display only: no change callback
    // Display only: it redraws the constellation without counting as a change.
    EXPECT_EQ(constellation->count(), 1);
}

TEST_F(CustomIqModel, SignalsNameWhatChanged)
{
    model.set_apsk_qam_modulation(19);
    EXPECT_EQ(constellation->count(), 1);
    // This code gives 6 bits per symbol.
    EXPECT_EQ(model.get_bits_per_symbol(), 6u);
    model.set_mfsk_modulation(29);
    EXPECT_EQ(fsk_table->count(), 1);
    // The new code's deviation table has 8 entries, and rebuilding it emits the table signal.
    EXPECT_EQ(model.get_fsk_deviation_map().size(), 8u);
    model.set_fsk_deviation(1e5);
    EXPECT_EQ(fsk_table->count(), 2);
    model.set_fsk_deviation(1e9); // clamped to the bound: still a change
    EXPECT_DOUBLE_EQ(model.get_fsk_deviation(), 1.6e6);
    EXPECT_EQ(fsk_table->count(), 3);
    model.set_fsk_deviation(1e9); // clamps back to the stored value: no rebuild
    EXPECT_EQ(fsk_table->count(), 3);
    // No setter generates samples. Only generate_waveform below emits the waveform signal.
    EXPECT_EQ(waveform->count(), 0);

    model.generate_waveform();
    EXPECT_EQ(waveform->count(), 1);
    // Generation ends with one update callback called with false.
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(errors, 0);
}

TEST_F(CustomIqModel, PresetAnnouncesItselfAndKeepsTheCallbacks)
{
    model.set_symbol_rate(123456);
    reset_spies();
    // The callbacks set in SetUp survive the preset, which reports its changes, one stop and its
    // own generated waveform.
    brimvale_test::capture_stdout([&] { model.preset(); });
    // The preset restores the 1e6 Sym/s default over the test's 123456.
    EXPECT_EQ(model.get_symbol_rate(), 1000000u);
    EXPECT_GT(changes, 0);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(waveform->count(), 1);
    ASSERT_GT(ui->count(), 0);
}

TEST(CustomIqModelDefaults, ANewModelHoldsTheConstellationOfItsDefaultType)
{
    // No preset is called, so this checks the constructor alone.
    custom_iq_t model;
    ASSERT_EQ(model.get_modulation_type(), custom_iq_t::k_mode_apsk_qam);
    EXPECT_FALSE(model.get_constellation_data().empty());
}
