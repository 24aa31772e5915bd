// A custom OFDM generation under a stop request, as a page's job runs it: it ends soon after the
// request, reports nothing, keeps no result and no failure reason, and the next generation
// without a stop gives exactly the samples of a configuration that was never stopped.
#include "cfg_custom_ofdm.h"
#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::cfg_custom_ofdm_t;
namespace ofdm = dsq::custom_ofdm_mod;
using setup_t = std::function<void(cfg_custom_ofdm_t&)>;

std::chrono::milliseconds milliseconds_of(double seconds)
{
    return std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(seconds * 1000.0)));
}

void quick_setup(cfg_custom_ofdm_t& cfg, bool lte, int32 frames)
{
    cfg.update.reset_baseband_setting();
    if (lte)
        cfg.update.setup_lte_downlink();
    else
        cfg.update.setup_64_point_ofdm();
    cfg.baseband.set_waveform_frame_number(frames);
}

// A layout of the user's own: pilots and a 64QAM data block with DFT spreading over N x S cells
// at ratio R, an initial phase, two carriers (fixed phases) and the mirror; with a transition
// window, or without one. With filters, the baseband filter too, and without a window the
// crest-factor reduction and the half-subcarrier shift.
void custom_layout(cfg_custom_ofdm_t& cfg, int32 fft, int32 symbols, int32 ratio, int32 frames, bool windowed,
                   bool filters = true)
{
    cfg.update.reset_baseband_setting();
    cfg.settings.set_fft_length(fft);
    cfg.settings.set_frame_symbol_number(symbols);
    cfg.baseband.set_oversampling_ratio(ratio);
    cfg.baseband.set_waveform_frame_number(frames);
    while (cfg.resources.get_block_count() > 0) {
        cfg.resources.set_current_block_index(1);
        cfg.resources.remove_resource_block();
    }
    const std::string all_symbols = "0:" + std::to_string(symbols - 1);
    const std::string used = std::to_string(-fft * 3 / 8) + ":" + std::to_string(fft * 3 / 8);
    cfg.resources.add_resource_block(ofdm::k_block_pilot);
    EXPECT_TRUE(cfg.resources.set_block_symbol_index_list(1, all_symbols));
    EXPECT_TRUE(cfg.resources.set_block_subcarrier_index_list(1, "-7,7"));
    cfg.resources.add_resource_block(ofdm::k_block_data);
    EXPECT_TRUE(cfg.resources.set_block_symbol_index_list(2, all_symbols));
    EXPECT_TRUE(cfg.resources.set_block_subcarrier_index_list(2, used));
    EXPECT_TRUE(cfg.resources.set_block_modulation_type(2, 5));
    EXPECT_TRUE(cfg.resources.set_block_dft_spread_enable(2, true));
    cfg.settings.set_baseband_filter_enable(filters);
    cfg.settings.set_initial_phase(30.0);
    cfg.baseband.set_multicarrier_enable(true);
    cfg.baseband.set_multicarrier_phase_random(false); // random phases never repeat
    EXPECT_TRUE(cfg.baseband.set_multicarrier_frequency_offsets({-2e6, 3e6}));
    cfg.baseband.set_mirror_spectrum_enable(true);
    if (windowed) {
        cfg.settings.set_window_beta(0.03);
        return;
    }
    cfg.settings.set_window_beta(0.0);
    cfg.baseband.set_cfr_enable(filters);
    cfg.settings.set_half_subcarrier_shift_enable(filters);
}

struct kind_t {
    const char* name;
    setup_t setup;
};

// Every kind of generation, at a few frames, or with many (work of some tens of milliseconds).
std::vector<kind_t> small_kinds(bool many = false)
{
    return {
        {"WLAN 802.11a", [=](cfg_custom_ofdm_t& c) { quick_setup(c, false, many ? 120 : 3); }},
        {"LTE downlink", [=](cfg_custom_ofdm_t& c) { quick_setup(c, true, many ? 6 : 2); }},
        {"custom, windowed", [=](cfg_custom_ofdm_t& c) { custom_layout(c, 256, 40, 2, many ? 12 : 3, true); }},
        {"custom, CFR and shift", [=](cfg_custom_ofdm_t& c) { custom_layout(c, 128, 30, 2, many ? 8 : 2, false); }},
    };
}

// Made and set up quietly (setters may report what they derive).
std::unique_ptr<cfg_custom_ofdm_t> make_cfg(const setup_t& setup)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg;
    brimvale_test::capture_stdout([&] {
        cfg = std::make_unique<cfg_custom_ofdm_t>();
        setup(*cfg);
    });
    return cfg;
}

std::function<bool()> generation_of(cfg_custom_ofdm_t& cfg)
{
    return [&cfg] { return cfg.output.generate_waveform(); };
}

// The whole waveform of a generation without a stop, which must succeed quietly.
lib_iq_data_arr_t waveform_of(cfg_custom_ofdm_t& cfg)
{
    lib_iq_data_arr_t samples;
    EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg.output.generate_waveform()); }), "");
    EXPECT_TRUE(cfg.output.get_waveform_iq_data(samples));
    return samples;
}

// What a stopped generation must leave: false, no line, no result, no reason.
void expect_stopped_cleanly(const stopped_run_t& run, cfg_custom_ofdm_t& cfg)
{
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    EXPECT_FALSE(cfg.output.is_waveform_generated());
    EXPECT_EQ(cfg.output.get_last_failure(), "");
    lib_iq_data_arr_t left{{1.0, 1.0}};
    EXPECT_FALSE(cfg.generate_iq_data(left));
    EXPECT_FALSE(cfg.output.get_waveform_iq_data(left));
    EXPECT_TRUE(left.empty());
}

TEST(CustomOfdmStop, StoppedBeforeTheStartLeavesNothingAndTheNextGenerationEqualsAFreshOne)
{
    for (const kind_t& kind : small_kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> fresh = make_cfg(kind.setup);
        const lib_iq_data_arr_t expected = waveform_of(*fresh);
        ASSERT_FALSE(expected.empty());

        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        expect_stopped_cleanly(run_with_stop_after(generation_of(*cfg), std::chrono::milliseconds(0)), *cfg);
        EXPECT_TRUE(waveform_of(*cfg) == expected) << "after a stop on a new configuration";
        // A stop after a complete generation drops its result too: a later save regenerates.
        expect_stopped_cleanly(run_with_stop_after(generation_of(*cfg), std::chrono::milliseconds(0)), *cfg);
        EXPECT_TRUE(waveform_of(*cfg) == expected) << "after a stop that followed a generation";
    }
}

// Stops that land anywhere in a short generation (grid, symbols, filter, carriers, frames): each
// either ends the generation cleanly or comes after its end; the next one equals the reference.
TEST(CustomOfdmStop, StoppedAnywhereTheNextGenerationEqualsAFreshOne)
{
    for (const kind_t& kind : small_kinds(true)) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        const lib_iq_data_arr_t expected = waveform_of(*cfg);
        const double full = seconds_to_run(generation_of(*cfg));
        int stopped = 0;
        for (double fraction : {0.1, 0.3, 0.6, 0.9}) {
            SCOPED_TRACE(fraction);
            const stopped_run_t run = run_with_stop_after(generation_of(*cfg), milliseconds_of(full * fraction));
            if (run.seconds_after >= 0.0 && !run.result) {
                ++stopped;
                expect_stopped_cleanly(run, *cfg);
            }
            EXPECT_TRUE(waveform_of(*cfg) == expected);
        }
        EXPECT_GT(stopped, 0) << "no request came before the end of a generation";
    }
}

TEST(CustomOfdmStop, AStoppedFrameCopyGivesNothingAndKeepsTheWaveform)
{
    std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(small_kinds()[1].setup);
    const lib_iq_data_arr_t waveform = waveform_of(*cfg);
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(cfg->generate_iq_data(frame));

    lib_iq_data_arr_t copy{{1.0, 0.0}};
    const stopped_run_t run =
        run_with_stop_after([&] { return cfg->generate_iq_data(copy); }, std::chrono::milliseconds(0));
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    EXPECT_TRUE(copy.empty());
    EXPECT_TRUE(cfg->output.is_waveform_generated());
    ASSERT_TRUE(cfg->generate_iq_data(copy));
    EXPECT_TRUE(copy == frame);
    lib_iq_data_arr_t all;
    ASSERT_TRUE(cfg->output.get_waveform_iq_data(all));
    EXPECT_TRUE(all == waveform);
}

// The pictures job rebuilds the resource map: a stopped build leaves no map, and the next build
// equals a new configuration's.
TEST(CustomOfdmStop, AStoppedResourceMapBuildLeavesNoMap)
{
    for (const kind_t& kind : small_kinds()) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> fresh = make_cfg(kind.setup);
        ASSERT_TRUE(fresh->output.update_resource_map());
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        ASSERT_TRUE(cfg->output.update_resource_map());

        const stopped_run_t run =
            run_with_stop_after([&] { return cfg->output.update_resource_map(); }, std::chrono::milliseconds(0));
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_FALSE(cfg->output.is_resource_map_valid());
        ASSERT_TRUE(cfg->output.update_resource_map());
        EXPECT_TRUE(cfg->output.get_resource_map() == fresh->output.get_resource_map());
    }
}

// Large generations (about a second here, within a few hundred MB): stopped at several points of
// the run, each ends far sooner than the rest of the run would take, and the generation after the
// stops equals the first one, made by the configuration when it was new. The baseband filter, the
// crest-factor reduction and the shift are left out: their own steps are not timed here.
TEST(CustomOfdmStop, LargeGenerationsEndSoonAfterTheRequest)
{
    const std::vector<kind_t> kinds = {
        // The frame repeated 36 times: 11 M samples, 177 MB.
        {"LTE downlink, 36 frames", [](cfg_custom_ofdm_t& c) { quick_setup(c, true, 36); }},
        // One frame of 5 M samples, its symbols one by one through the window.
        {"custom, windowed", [](cfg_custom_ofdm_t& c) { custom_layout(c, 2048, 300, 8, 1, true, false); }},
        // Symbols in parallel, two frames of 4.9 M samples.
        {"custom, in place", [](cfg_custom_ofdm_t& c) { custom_layout(c, 1024, 1200, 4, 2, false, false); }},
    };
    for (const kind_t& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::unique_ptr<cfg_custom_ofdm_t> cfg = make_cfg(kind.setup);
        // Every timed run starts as a stopped one leaves the configuration: without the buffers
        // that a complete generation keeps for the next.
        const auto start_bare = [&] { run_with_stop_after(generation_of(*cfg), std::chrono::milliseconds(0)); };
        lib_iq_data_arr_t frame;
        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg->output.generate_waveform()); }), "");
        ASSERT_TRUE(cfg->generate_iq_data(frame));
        const std::uint64_t samples = cfg->baseband.get_total_sample_points();
        start_bare();
        const double full = seconds_to_run(generation_of(*cfg));
        for (double fraction : {0.15, 0.6}) {
            SCOPED_TRACE(fraction);
            start_bare();
            const stopped_run_t run = run_with_stop_after(generation_of(*cfg), milliseconds_of(full * fraction));
            ASSERT_GE(run.seconds_after, 0.0) << "the run of " << full << " s ended before its request";
            expect_stopped_cleanly(run, *cfg);
            EXPECT_LT(run.seconds_after, 0.25 * full);
            EXPECT_LT(run.seconds_after, 0.5);
        }
        lib_iq_data_arr_t again;
        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg->output.generate_waveform()); }), "");
        ASSERT_TRUE(cfg->generate_iq_data(again));
        EXPECT_TRUE(again == frame);
        lib_iq_data_arr_t waveform;
        ASSERT_TRUE(cfg->output.get_waveform_iq_data(waveform));
        EXPECT_EQ(waveform.size(), samples);
    }
}

} // namespace
