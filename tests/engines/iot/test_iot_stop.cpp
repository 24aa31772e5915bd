// A generation asked to stop (its page went away) ends soon at its next check, writes nothing,
// gives no failure reason, hands back no samples and leaves nothing half made behind: the next
// generation of the same configuration equals a new configuration's, bit for bit. Over the
// O-QPSK/BPSK, SUN FSK, SUN OFDM and G.9959 configurations.
#include "cfg_802_15_4_oqpsk_bpsk.h"
#include "cfg_802_15_4_sun_fsk.h"
#include "cfg_802_15_4_sun_ofdm.h"
#include "cfg_ITU_T_G_9959.h"
#include "edit_after_generation.h"
#include "sample_fingerprint.h"
#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dsq;
using brimvale_test::capture_stdout;
using fingerprint_test::sample_md5;

// One configuration of a kind, made (quietly) and set up by its row for a number of frames.
struct stop_case_t {
    const char* name;
    std::function<std::unique_ptr<cfg_protocol_base_t>(uint32 frames)> make;
    std::function<std::string(const cfg_protocol_base_t&)> last_failure;
};

template <typename cfg_t>
stop_case_t row(const char* name, std::function<void(cfg_t&)> setup)
{
    stop_case_t c;
    c.name = name;
    c.make = [setup](uint32 frames) {
        std::unique_ptr<cfg_t> cfg;
        capture_stdout([&] {
            cfg = std::make_unique<cfg_t>();
            cfg->set_number_of_frames(frames);
            setup(*cfg);
        });
        return std::unique_ptr<cfg_protocol_base_t>(std::move(cfg));
    };
    c.last_failure = [](const cfg_protocol_base_t& cfg) { return static_cast<const cfg_t&>(cfg).get_last_failure(); };
    return c;
}

// Whether output holds a failure's diagnostic line (the lines a generation writes on its way
// before the request are no failure).
bool has_report(const std::string& output)
{
    return output.find(" Report: ") != std::string::npos;
}

// The samples of a generation without a stop, which must succeed; its lines swallowed.
constexpr auto generated = brimvale_test::generate_samples<cfg_protocol_base_t, &cfg_protocol_base_t::generate_iq_data>;

// Impairments on (where the kind has them), frames built one by one.
template <typename cfg_t>
void impaired(cfg_t& c, uint32 ratio)
{
    c.set_oversampling_ratio(ratio);
    c.set_continuous_mode(true);
    c.set_frequency_offset(1500.0);
    c.set_symbol_timing_error(40);
}

using oqpsk_cfg_t = cfg_802_15_4_oqpsk_bpsk_t;
using sun_fsk_cfg_t = cfg_802_15_4_sun_fsk_t;
using sun_ofdm_cfg_t = cfg_802_15_4_sun_ofdm_t;
using g9959_cfg_t = cfg_ITU_T_G_9959_t;

// Short frames over the paths of each kind: the block writer or the general path, copies of a
// first frame or frames built anew, the frame filter or the windows.
std::vector<stop_case_t> short_frame_cases()
{
    return {
        row<oqpsk_cfg_t>("O-QPSK 2450 copies", [](oqpsk_cfg_t& c) { c.set_continuous_mode(false); }),
        row<oqpsk_cfg_t>("O-QPSK 780 impaired", [](oqpsk_cfg_t& c) {
            impaired(c, 4);
            c.set_frequency_band(k_band_780);
        }),
        row<oqpsk_cfg_t>("BPSK 868", [](oqpsk_cfg_t& c) {
            c.set_phy_scheme(k_phy_bpsk);
            c.set_frequency_band(k_band_868);
            c.set_continuous_mode(true);
        }),
        row<sun_fsk_cfg_t>("SUN FSK impaired", [](sun_fsk_cfg_t& c) {
            impaired(c, 8);
            c.set_data_length(40);
        }),
        row<sun_fsk_cfg_t>("SUN FSK 4FSK coded copies", [](sun_fsk_cfg_t& c) {
            c.set_modulation_type(k_sun_fsk_4fsk);
            c.set_fec_type(k_sun_fsk_fec_rsc);
            c.set_data_length(40);
            c.set_continuous_mode(false);
        }),
        row<sun_ofdm_cfg_t>("SUN OFDM windowed", [](sun_ofdm_cfg_t& c) {
            c.set_data_length(60);
            c.set_continuous_mode(true);
        }),
        row<sun_ofdm_cfg_t>("SUN OFDM filtered copies", [](sun_ofdm_cfg_t& c) {
            c.set_data_length(60);
            c.set_filter_type(k_ofdm_filter_gaussian);
            c.set_continuous_mode(false);
        }),
        row<g9959_cfg_t>("G.9959 impaired", [](g9959_cfg_t& c) { impaired(c, 8); }),
        row<g9959_cfg_t>("G.9959 R3 GFSK copies", [](g9959_cfg_t& c) {
            c.set_rate_type(k_g9959_r3);
            c.set_modulation_type(k_g9959_gfsk);
            c.set_continuous_mode(false);
        }),
    };
}

// Runs of many frames with impairments on, built one by one, each frame in several steps: enough
// frames and looks that a loop going on after the request would show.
std::vector<stop_case_t> long_run_cases()
{
    return {
        row<oqpsk_cfg_t>("O-QPSK 780", [](oqpsk_cfg_t& c) {
            impaired(c, 4);
            c.set_frequency_band(k_band_780);
            c.set_data_length(40);
        }),
        row<sun_fsk_cfg_t>("SUN FSK", [](sun_fsk_cfg_t& c) {
            impaired(c, 4);
            c.set_fec_type(k_sun_fsk_fec_rsc);
            c.set_data_length(60);
        }),
        row<sun_ofdm_cfg_t>("SUN OFDM", [](sun_ofdm_cfg_t& c) {
            c.set_oversampling_ratio(2);
            c.set_continuous_mode(true);
            c.set_option(k_ofdm_option_1);
            c.set_mcs_level(k_ofdm_mcs0);
            c.set_data_length(60);
        }),
        row<g9959_cfg_t>("G.9959", [](g9959_cfg_t& c) {
            impaired(c, 4);
            c.set_data_length(54);
        }),
    };
}
constexpr uint32 k_long_run_frames = 3 * k_looks_after_stop_max;

// Generates into iq, which holds something before (what a caller held).
std::function<bool()> generation_of(cfg_protocol_base_t& cfg, lib_iq_data_arr_t& iq)
{
    return [&cfg, &iq] {
        iq.assign(10, {1.0, 1.0});
        return cfg.generate_iq_data(iq);
    };
}

// A generation of frames frames of c stopped before its start, at its first look, at looks spread
// over its run and at its last: each stopped run returns false, writes no failure (only the lines
// the full run writes first), gives no reason, hands back no samples, answers "stop" at a few
// unwinding checks at most, and leaves nothing half made: the next generation equals a new
// configuration's, bit for bit. Returns the looks of a full run.
std::uint64_t expect_stops_cleanly_everywhere(const stop_case_t& c, uint32 frames, std::size_t spread)
{
    lib_iq_data_arr_t expected;
    const std::unique_ptr<cfg_protocol_base_t> fresh = c.make(frames);
    const stopped_run_t full = run_counting_looks(generation_of(*fresh, expected));
    EXPECT_TRUE(full.result);
    EXPECT_FALSE(expected.empty());
    EXPECT_GT(full.looks, 0u);
    const std::string expected_md5 = sample_md5(expected);
    std::vector<std::uint64_t> looks = spread_looks(full.looks, spread);
    looks.insert(looks.begin(), 0);
    for (const std::uint64_t look : looks) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
        const std::unique_ptr<cfg_protocol_base_t> cfg = c.make(frames);
        lib_iq_data_arr_t iq;
        const stopped_run_t run = run_with_stop_at_look(generation_of(*cfg, iq), look);
        EXPECT_TRUE(run.requested);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(0u, full.output.rfind(run.output, 0)) << "a line the full run does not write: " << run.output;
        EXPECT_FALSE(has_report(run.output)) << run.output;
        EXPECT_TRUE(iq.empty());
        EXPECT_EQ(c.last_failure(*cfg), "");
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        EXPECT_EQ(sample_md5(generated(*cfg)), expected_md5);
    }
    return full.looks;
}

TEST(IotStop, StopBeforeTheStartGivesNothingAndLeavesNothing)
{
    for (const stop_case_t& c : short_frame_cases()) {
        SCOPED_TRACE(c.name);
        const lib_iq_data_arr_t expected = generated(*c.make(3));
        ASSERT_FALSE(expected.empty());

        // A configuration that generated once, then is stopped before its next generation.
        std::unique_ptr<cfg_protocol_base_t> cfg = c.make(3);
        generated(*cfg);
        lib_iq_data_arr_t iq = expected; // what a caller held before
        const stopped_run_t run = run_with_stop_at_look([&] { return cfg->generate_iq_data(iq); }, 0);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_EQ(run.looks, run.looks_after) << "every look answers stop";
        EXPECT_LE(run.looks, k_looks_after_stop_max);
        EXPECT_TRUE(iq.empty());
        EXPECT_EQ(c.last_failure(*cfg), "");

        EXPECT_TRUE(generated(*cfg) == expected);
    }
}

// Every path of every kind, stopped in each of its steps in turn: wherever the stop lands, the
// generation ends without a failure's line or reason, and the next one is exact.
TEST(IotStop, StoppedAnywhereTheNextGenerationIsExact)
{
    for (const stop_case_t& c : short_frame_cases()) {
        SCOPED_TRACE(c.name);
        expect_stops_cleanly_everywhere(c, 4, 5);
    }
}

// Long runs: a loop that went on after the request would look again at each frame, step and block
// it made after it.
TEST(IotStop, LargeGenerationEndsSoonAfterTheRequest)
{
    for (const stop_case_t& c : long_run_cases()) {
        SCOPED_TRACE(c.name);
        EXPECT_GT(expect_stops_cleanly_everywhere(c, k_long_run_frames, 3), k_long_run_frames) << "too few looks to tell";
    }
}

} // namespace
