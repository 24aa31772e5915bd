// A Bluetooth generation asked to stop ends soon after, reports nothing and hands out no samples;
// whatever it left in the generator (SEQN, payload positions, kept modulator tables) does not
// change the next generation, which equals a new configuration's bit for bit.
#include "signal_lib/lib_common_signal_process.h"
#include "bluetooth_generation_common.h"
#include "br_edr_generation_support.h"
#include "cfg_bluetooth_br_edr.h"
#include "cfg_bluetooth_le.h"
#include "edit_after_generation.h"
#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::common_lib::lib_common_signal_process_t;

using namespace dsq;
using namespace std::chrono_literals;
using br_edr_t = cfg_bluetooth_br_edr_t;
using le_t = cfg_bluetooth_le_t;
using generator_t = bluetooth_br_edr_waveform_t;

// One generator set up as a user would; made quietly (setters may report).
struct stop_case_t {
    const char* name;
    std::function<std::unique_ptr<cfg_protocol_base_t>()> make;
};

template <typename config_t>
stop_case_t make_case(const char* name, std::function<void(config_t&)> setup)
{
    return {name, [setup] {
                std::unique_ptr<config_t> c;
                brimvale_test::capture_stdout([&] {
                    c = std::make_unique<config_t>();
                    setup(*c);
                });
                return std::unique_ptr<cfg_protocol_base_t>(std::move(c));
            }};
}

constexpr auto generate_quietly = brimvale_test::generate_samples<cfg_protocol_base_t, &cfg_protocol_base_t::generate_iq_data>;

void impair(br_edr_t& c)
{
    c.set_frequency_offset(30000);
    c.set_frequency_drift_state(true);
    c.set_frequency_drift_deviation(25000);
    c.set_symbol_timing_error(20);
}

void impair(le_t& c)
{
    c.set_frequency_offset(-40000);
    c.set_frequency_drift_state(true);
    c.set_frequency_drift_type(1);
    c.set_frequency_drift_deviation(30000);
    c.set_symbol_timing_error(-25);
}

void hop(br_edr_t& c)
{
    c.set_frequency_hopping_state(true);
    c.set_hop_selection(1);
    c.set_user_hop_sequence({10, 40, 70, 5});
}

template <typename config_t>
void all_dirty_sets(config_t& c, int32 packets)
{
    auto sets = c.get_dirty_transmitter_params();
    for (auto& s : sets)
        s.state = true;
    c.set_dirty_transmitter_params(sets);
    c.set_number_of_packets_per_set(packets);
    c.set_dirty_transmitter_state(true);
}

// The longest test packet, its payload running on from packet to packet.
void long_test_packets(le_t& c)
{
    bluetooth_le_test_pdu_t pdu = c.get_test_pdu();
    pdu.header.length = 255;
    pdu.payload.payload_data = k_le_prbs15;
    pdu.payload.data_continuous = true;
    c.set_test_pdu(pdu);
}

// Large runs: a second or so of work each.
std::vector<stop_case_t> large_cases()
{
    using br_edr_test::set_plan;
    using plan_t = br_edr_payload_setting_t;
    return {
        make_case<br_edr_t>("basic rate DH5 run, hopping",
                            [](br_edr_t& c) {
                                c.set_br_acl_packet_type(15);
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn15, true);
                                c.set_oversampling_ratio(14);
                                impair(c);
                                hop(c);
                            }),
        make_case<br_edr_t>("EDR 3-DH5 run, hopping",
                            [](br_edr_t& c) {
                                c.set_bluetooth_mode(generator_t::k_enhanced_data_rate);
                                c.set_edr_acl_packet_type(15);
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn15, true);
                                c.set_oversampling_ratio(45);
                                impair(c);
                                hop(c);
                            }),
        make_case<br_edr_t>("dirty transmitter sets",
                            [](br_edr_t& c) {
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                c.set_oversampling_ratio(10);
                                all_dirty_sets(c, 50);
                                impair(c);
                            }),
        make_case<le_t>("LE 1M dirty transmitter sets",
                        [](le_t& c) {
                            long_test_packets(c);
                            c.set_oversampling_ratio(20);
                            all_dirty_sets(c, 10);
                            impair(c);
                        }),
        make_case<le_t>("LE 2M dirty transmitter sets",
                        [](le_t& c) {
                            c.set_packet_format(k_le_2m);
                            long_test_packets(c);
                            c.set_oversampling_ratio(10);
                            all_dirty_sets(c, 20);
                            impair(c);
                        }),
        make_case<le_t>("LE coded dirty transmitter sets",
                        [](le_t& c) {
                            c.set_packet_format(k_le_coded);
                            long_test_packets(c);
                            c.set_oversampling_ratio(20);
                            all_dirty_sets(c, 2);
                            impair(c);
                        }),
    };
}

// Each kind of generation, small.
std::vector<stop_case_t> small_cases()
{
    using br_edr_test::set_plan;
    using plan_t = br_edr_payload_setting_t;
    return {
        make_case<br_edr_t>("basic rate DH1", [](br_edr_t& c) { impair(c); }),
        make_case<br_edr_t>("basic rate run, hopping, inverted IQ",
                            [](br_edr_t& c) {
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                hop(c);
                                c.set_iq_map(1);
                            }),
        make_case<br_edr_t>("basic rate run repeating its first packet",
                            [](br_edr_t& c) { set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, false, 2000); }),
        make_case<br_edr_t>("EDR 2-DH5",
                            [](br_edr_t& c) {
                                c.set_bluetooth_mode(generator_t::k_enhanced_data_rate);
                                c.set_edr_acl_packet_type(14);
                                c.set_relative_power(3.0);
                            }),
        make_case<br_edr_t>("EDR 3-DH3 run",
                            [](br_edr_t& c) {
                                c.set_bluetooth_mode(generator_t::k_enhanced_data_rate);
                                c.set_edr_acl_packet_type(11);
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                impair(c);
                            }),
        make_case<br_edr_t>("dirty transmitter sets",
                            [](br_edr_t& c) {
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                all_dirty_sets(c, 3);
                            }),
        make_case<le_t>("LE 1M", [](le_t& c) { impair(c); }),
        make_case<le_t>("LE 2M, inverted IQ",
                        [](le_t& c) {
                            c.set_packet_format(k_le_2m);
                            c.set_iq_map(1);
                        }),
        make_case<le_t>("LE coded S8", [](le_t& c) { c.set_packet_format(k_le_coded); }),
        make_case<le_t>("LE coded S2",
                        [](le_t& c) {
                            c.set_packet_format(k_le_coded);
                            c.set_coding_indicator(true);
                            impair(c);
                        }),
        make_case<le_t>("LE dirty transmitter sets",
                        [](le_t& c) {
                            long_test_packets(c);
                            all_dirty_sets(c, 3);
                        }),
    };
}

// The next generation of the stopped configuration equals a new one's, bit for bit.
void expect_next_generation_fresh(cfg_protocol_base_t& stopped, const stop_case_t& kind,
                                  const lib_iq_data_arr_t* reference = nullptr)
{
    const lib_iq_data_arr_t next = generate_quietly(stopped);
    lib_iq_data_arr_t fresh;
    if (!reference) {
        fresh = generate_quietly(*kind.make());
        reference = &fresh;
    }
    ASSERT_FALSE(reference->empty());
    EXPECT_EQ(reference->size(), next.size());
    EXPECT_TRUE(next == *reference) << "the stopped generation left something behind";
}

// A save (which generates again, outside any stop scope) writes what a new configuration writes.
void expect_saves_as_fresh(cfg_protocol_base_t& stopped, const stop_case_t& kind)
{
    // The same file name in two folders: the name goes into the file.
    const brimvale_test::temp_dir_t stopped_dir;
    const brimvale_test::temp_dir_t fresh_dir;
    const std::unique_ptr<cfg_protocol_base_t> fresh = kind.make();
    bool saved = false;
    bool saved_fresh = false;
    brimvale_test::capture_stdout([&] {
        saved = stopped.save_waveform_file(stopped_dir.file("w.ARB"));
        saved_fresh = fresh->save_waveform_file(fresh_dir.file("w.ARB"));
    });
    ASSERT_TRUE(saved);
    ASSERT_TRUE(saved_fresh);
    const std::string bytes = brimvale_test::file_bytes(fresh_dir.file("w.ARB"));
    EXPECT_FALSE(bytes.empty());
    EXPECT_TRUE(brimvale_test::file_bytes(stopped_dir.file("w.ARB")) == bytes);
}

TEST(BluetoothStop, StoppedBeforeTheStartHandsOutNothingAndChangesNothing)
{
    for (const stop_case_t& kind : small_cases()) {
        SCOPED_TRACE(kind.name);
        const std::unique_ptr<cfg_protocol_base_t> config = kind.make();
        lib_iq_data_arr_t iq(10, {1.0, 1.0});
        const stopped_run_t run = run_with_stop_after([&] { return config->generate_iq_data(iq); }, 0ms);
        EXPECT_FALSE(run.result);
        EXPECT_EQ("", run.output);
        EXPECT_TRUE(iq.empty());
        expect_saves_as_fresh(*config, kind);
        expect_next_generation_fresh(*config, kind);
    }
}

// The long appends, copies and the IQ mapping of the generators stop at their first block.
TEST(BluetoothStop, LongSampleStepsEndAtTheirFirstBlock)
{
    constexpr std::size_t k_count = 300000;
    const lib_iq_data_arr_t source(k_count, {0.5, 0.25});
    const struct {
        const char* name;
        std::function<bool(lib_iq_data_arr_t&)> step;
        std::size_t size_before; // samples of the array it works on
    } steps[] = {
        {"zeros", [](lib_iq_data_arr_t& iq) { return lib_common_signal_process_t::append_zeros_unless_stopped(iq, k_count); }, 0},
        {"copy", [&](lib_iq_data_arr_t& iq) { return lib_common_signal_process_t::append_unless_stopped(iq, source.data(), k_count); }, 0},
        {"repeat", [](lib_iq_data_arr_t& iq) { return repeat_samples_from(iq, 0, 3); }, k_count},
        {"inverted IQ", [](lib_iq_data_arr_t& iq) { return finish_iq_data(iq, true); }, k_count},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.name);
        const lib_iq_data_arr_t initial(s.size_before, {0.5, 0.25});
        lib_iq_data_arr_t iq = initial;
        const stopped_run_t run = run_with_stop_after([&] { return s.step(iq); }, 0ms);
        EXPECT_FALSE(run.result);
        EXPECT_EQ("", run.output);
        EXPECT_TRUE(iq == initial) << "the step ran on";

        lib_iq_data_arr_t whole = initial;
        bool ok = false;
        brimvale_test::capture_stdout([&] { ok = s.step(whole); });
        EXPECT_TRUE(ok);
        EXPECT_FALSE(whole == initial) << "the step does nothing, so its row proves nothing";
    }
}

// Stopped in the middle of a long run: the generation ends far sooner than the run would, and the
// SEQN, payload positions and tables it had moved on do not reach the next generation.
TEST(BluetoothStop, LargeGenerationEndsSoonAfterTheRequest)
{
    for (const stop_case_t& kind : large_cases()) {
        SCOPED_TRACE(kind.name);
        lib_iq_data_arr_t reference;
        const double full = seconds_to_run([&] {
            reference = generate_quietly(*kind.make());
            return true;
        });
        const std::unique_ptr<cfg_protocol_base_t> config = kind.make();
        lib_iq_data_arr_t iq;
        const stopped_run_t run = run_with_stop_after([&] { return config->generate_iq_data(iq); }, 150ms);
        ASSERT_GE(run.seconds_after, 0.0) << "the run ended before the request";
        EXPECT_FALSE(run.result);
        // The lines of the packets made before the request are written; no failure is.
        EXPECT_EQ(std::string::npos, run.output.find(" Report: ")) << run.output;
        EXPECT_TRUE(iq.empty());
        EXPECT_LT(run.seconds_after, 0.25 * full) << "full run " << full << " s";
        EXPECT_LT(run.seconds_after, 0.5);
        expect_next_generation_fresh(*config, kind, &reference);
    }
}

} // namespace
