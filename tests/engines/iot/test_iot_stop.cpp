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

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace dsq;
using brimvale_test::capture_stdout;
using fingerprint_test::sample_md5;
using std::chrono::milliseconds;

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

// Long frames at the highest oversampling with impairments on; with their frame counts in
// large_frames, a second or so of work each within about a hundred MB of samples.
std::vector<stop_case_t> long_frame_cases()
{
    return {
        row<oqpsk_cfg_t>("O-QPSK 2450", [](oqpsk_cfg_t& c) {
            impaired(c, 64);
            c.set_data_length(114);
        }),
        row<sun_fsk_cfg_t>("SUN FSK", [](sun_fsk_cfg_t& c) {
            impaired(c, 64);
            c.set_fec_type(k_sun_fsk_fec_rsc);
            c.set_data_length(500);
        }),
        row<sun_ofdm_cfg_t>("SUN OFDM", [](sun_ofdm_cfg_t& c) {
            c.set_oversampling_ratio(8);
            c.set_continuous_mode(true);
            c.set_option(k_ofdm_option_1);
            c.set_mcs_level(k_ofdm_mcs0);
            c.set_data_length(2047);
        }),
        row<g9959_cfg_t>("G.9959", [](g9959_cfg_t& c) {
            impaired(c, 64);
            c.set_preamble_length(100);
            c.set_data_length(54);
        }),
    };
}
const uint32 large_frames[] = {10, 8, 5, 40};

TEST(IotStop, StopBeforeTheStartGivesNothingAndLeavesNothing)
{
    for (const stop_case_t& c : short_frame_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::complex<double>> expected = generated(*c.make(3));
        ASSERT_FALSE(expected.empty());

        // A configuration that generated once, then is stopped before its next generation.
        std::unique_ptr<cfg_protocol_base_t> cfg = c.make(3);
        generated(*cfg);
        lib_iq_data_arr_t iq = expected; // what a caller held before
        const stopped_run_t run = run_with_stop_after([&] { return cfg->generate_iq_data(iq); }, milliseconds(0));
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(iq.empty());
        EXPECT_EQ(c.last_failure(*cfg), "");

        EXPECT_TRUE(generated(*cfg) == expected);
    }
}

TEST(IotStop, StopWhereverItLandsLeavesTheNextGenerationExact)
{
    // Some tens of milliseconds of frames each: stops raised a little after the start land in
    // different frames and steps from row to row and run to run. Wherever one lands, the
    // generation ends without a failure's line or reason, and the next one is exact.
    std::size_t stopped = 0;
    for (const stop_case_t& c : short_frame_cases()) {
        SCOPED_TRACE(c.name);
        const std::vector<std::complex<double>> expected = generated(*c.make(60));
        std::unique_ptr<cfg_protocol_base_t> cfg = c.make(60);
        for (const int delay : {1, 3, 8}) {
            SCOPED_TRACE(delay);
            lib_iq_data_arr_t iq;
            const stopped_run_t run =
                run_with_stop_after([&] { return cfg->generate_iq_data(iq); }, milliseconds(delay));
            if (run.result) {
                EXPECT_TRUE(iq == expected); // ended before the request
            } else {
                ++stopped;
                EXPECT_FALSE(has_report(run.output)) << run.output;
                EXPECT_TRUE(iq.empty());
                EXPECT_EQ(c.last_failure(*cfg), "");
            }
            EXPECT_TRUE(generated(*cfg) == expected);
        }
    }
    EXPECT_GT(stopped, 0u) << "no stop landed inside a generation";
}

TEST(IotStop, LargeGenerationEndsSoonAfterTheRequest)
{
    const std::vector<stop_case_t> cases = long_frame_cases();
    for (std::size_t k = 0; k < cases.size(); ++k) {
        const stop_case_t& c = cases[k];
        SCOPED_TRACE(c.name);
        std::string expected_md5;
        double full = 0.0;
        {
            std::unique_ptr<cfg_protocol_base_t> fresh = c.make(large_frames[k]);
            lib_iq_data_arr_t iq;
            full = seconds_to_run([&] {
                capture_stdout([&] { EXPECT_TRUE(fresh->generate_iq_data(iq)); });
                return true;
            });
            expected_md5 = sample_md5(iq);
        }
        std::unique_ptr<cfg_protocol_base_t> cfg = c.make(large_frames[k]);
        lib_iq_data_arr_t iq;
        const stopped_run_t run = run_with_stop_after([&] { return cfg->generate_iq_data(iq); }, milliseconds(150));
        ASSERT_GE(run.seconds_after, 0.0) << "ended before the request: the case is too small";
        EXPECT_FALSE(run.result);
        EXPECT_FALSE(has_report(run.output)) << run.output;
        EXPECT_TRUE(iq.empty());
        EXPECT_EQ(c.last_failure(*cfg), "");
        EXPECT_LT(run.seconds_after, 0.25 * full);
        EXPECT_LT(run.seconds_after, 0.5);

        EXPECT_EQ(sample_md5(generated(*cfg)), expected_md5);
    }
}

} // namespace
