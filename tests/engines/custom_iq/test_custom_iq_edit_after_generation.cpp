// A setting edited after a generation takes full effect at the next one: the custom IQ model
// keeps its IQ waveform builder (one modulation per family, each with its settings), the
// storage of the last waveform, the LFM segment generator and the LFM sample count from one
// Update to the next. Every Update also produces exactly the count shown before it. The
// multitone family draws random phases, so it has no exact samples to compare.
#include "custom_iq.h"
#include "edit_after_generation.h"
#include "test_support.h"

#include <gtest/gtest.h>

namespace {

using dsq::custom_iq_t;
using dsq::lfm_sweep_segment_t;
using brimvale_test::expect_edits_regenerate;
using brimvale_test::samples_t;
using brimvale_test::setting_edit_t;

// The samples of one Update, which must succeed with the count shown before it.
samples_t generate(custom_iq_t& model)
{
    const std::uint64_t shown = model.get_total_sample_points();
    brimvale_test::capture_stdout([&] { model.generate_waveform(); });
    EXPECT_EQ(model.get_last_failure().kind, custom_iq_t::failure_kind_t::none) << model.get_last_failure().text;
    EXPECT_EQ(model.get_iq_data().size(), shown);
    return model.get_iq_data();
}

TEST(CustomIqEditAfterGeneration, ModulatedWaveformTakesEveryEdit)
{
    const auto base = [](custom_iq_t& m) {
        m.preset();
        m.set_symbol_length(200);
        m.set_filter_type(custom_iq_t::k_filter_root_cosine);
        m.set_filter_alpha(0.35);
    };
    expect_edits_regenerate<custom_iq_t>(
        base, generate,
        {
            {"fewer symbols", [](custom_iq_t& m) { m.set_symbol_length(120); }},
            {"more symbols", [](custom_iq_t& m) { m.set_symbol_length(300); }},
            {"oversampling", [](custom_iq_t& m) { m.set_oversampling(5); }},
            {"constellation", [](custom_iq_t& m) { m.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk); }},
            {"Gray coding", [](custom_iq_t& m) { m.set_gray_enable(!m.get_gray_enable()); }},
            {"MFSK family", [](custom_iq_t& m) { m.set_modulation_type(custom_iq_t::k_mode_mfsk); }},
            {"Gaussian filter", [](custom_iq_t& m) { m.set_filter_type(custom_iq_t::k_filter_gaussian); }},
            {"no filter", [](custom_iq_t& m) { m.set_filter_type(custom_iq_t::k_filter_none); }},
            {"filter roll-off", [](custom_iq_t& m) { m.set_filter_alpha(0.8); }},
            {"data source PN15", [](custom_iq_t& m) { m.set_data_source_type(2); }},
            {"mirror spectrum", [](custom_iq_t& m) { m.set_mirror_spectrum_enable(true); }},
            {"LFM family", [](custom_iq_t& m) { m.set_modulation_type(custom_iq_t::k_mode_lfm); }},
        });
}

TEST(CustomIqEditAfterGeneration, MfskWaveformTakesEveryEdit)
{
    const auto base = [](custom_iq_t& m) {
        m.preset();
        m.set_symbol_length(200);
        m.set_modulation_type(custom_iq_t::k_mode_mfsk);
    };
    expect_edits_regenerate<custom_iq_t>(
        base, generate,
        {
            {"deviation", [](custom_iq_t& m) { m.set_fsk_deviation(m.get_fsk_deviation() / 2.0); }},
            {"MSK", [](custom_iq_t& m) { m.set_mfsk_modulation(custom_iq_t::k_code_msk); }},
            {"APSK/QAM family", [](custom_iq_t& m) { m.set_modulation_type(custom_iq_t::k_mode_apsk_qam); }},
        });
}

TEST(CustomIqEditAfterGeneration, LfmWaveformTakesEveryEdit)
{
    const auto base = [](custom_iq_t& m) {
        m.preset();
        m.set_modulation_type(custom_iq_t::k_mode_lfm);
        m.set_lfm_sample_rate(2e6);
        m.set_lfm_sweep_time(1e-4);
        m.set_lfm_band_width(5e5);
    };
    expect_edits_regenerate<custom_iq_t>(
        base, generate,
        {
            {"sample rate", [](custom_iq_t& m) { m.set_lfm_sample_rate(3e6); }},
            {"sweep time", [](custom_iq_t& m) { m.set_lfm_sweep_time(2e-4); }},
            {"band width", [](custom_iq_t& m) { m.set_lfm_band_width(2e5); }},
            {"frequency offset", [](custom_iq_t& m) { m.set_lfm_freq_offset(1e5); }},
            {"segment mode", [](custom_iq_t& m) {
                 m.set_lfm_mode(true);
                 m.set_lfm_sweep_data({{-2e5, 2e5, 5e-5}, {2e5, 0.0, 2e-5}});
             }},
            {"APSK/QAM family", [](custom_iq_t& m) { m.set_modulation_type(custom_iq_t::k_mode_apsk_qam); }},
        });
}

// In segment mode the sample count comes from the kept count of the last segments asked for.
TEST(CustomIqEditAfterGeneration, LfmSegmentsTakeEveryEdit)
{
    const auto base = [](custom_iq_t& m) {
        m.preset();
        m.set_modulation_type(custom_iq_t::k_mode_lfm);
        m.set_lfm_sample_rate(2e6);
        m.set_lfm_mode(true);
        m.set_lfm_sweep_data({{-2e5, 2e5, 5e-5}, {2e5, 0.0, 2e-5}});
    };
    expect_edits_regenerate<custom_iq_t>(
        base, generate,
        {
            {"segment duration", [](custom_iq_t& m) { m.set_lfm_segment_duration(1, 4e-5); }},
            {"segment list", [](custom_iq_t& m) { m.set_lfm_sweep_data({{0.0, 3e5, 7e-5}}); }},
            {"sample rate", [](custom_iq_t& m) { m.set_lfm_sample_rate(1.5e6); }},
        });
}

} // namespace
