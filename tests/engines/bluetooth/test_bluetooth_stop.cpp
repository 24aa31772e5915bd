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

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::common_lib::lib_common_signal_process_t;

using namespace dsq;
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

// Runs of many packets, each packet made in several steps: enough looks that a loop going on
// after the request would show. At a low oversampling, to keep them short.
std::vector<stop_case_t> long_cases()
{
    using br_edr_test::set_plan;
    using plan_t = br_edr_payload_setting_t;
    return {
        make_case<br_edr_t>("basic rate run of short packets, hopping",
                            [](br_edr_t& c) {
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                c.set_user_payload_length(8);
                                c.set_oversampling_ratio(4);
                                impair(c);
                                hop(c);
                            }),
        make_case<br_edr_t>("EDR dirty transmitter sets",
                            [](br_edr_t& c) {
                                c.set_bluetooth_mode(generator_t::k_enhanced_data_rate);
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                c.set_oversampling_ratio(4);
                                all_dirty_sets(c, 3);
                                impair(c);
                            }),
        make_case<br_edr_t>("basic rate dirty transmitter sets",
                            [](br_edr_t& c) {
                                set_plan(c, plan_t::k_multiple_packet, generator_t::k_pn9, true);
                                c.set_oversampling_ratio(4);
                                all_dirty_sets(c, 3);
                                impair(c);
                            }),
        make_case<le_t>("LE 1M dirty transmitter sets",
                        [](le_t& c) {
                            long_test_packets(c);
                            c.set_oversampling_ratio(4);
                            all_dirty_sets(c, 2);
                            impair(c);
                        }),
        make_case<le_t>("LE 2M dirty transmitter sets",
                        [](le_t& c) {
                            c.set_packet_format(k_le_2m);
                            long_test_packets(c);
                            c.set_oversampling_ratio(4);
                            all_dirty_sets(c, 2);
                            impair(c);
                        }),
        make_case<le_t>("LE coded S2 dirty transmitter sets",
                        [](le_t& c) {
                            c.set_packet_format(k_le_coded);
                            c.set_coding_indicator(true);
                            long_test_packets(c);
                            c.set_oversampling_ratio(4);
                            all_dirty_sets(c, 1);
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
                            all_dirty_sets(c, 1);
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

// Runs the configuration's generation into iq, that holds something before (what a caller held).
std::function<bool()> generation_of(cfg_protocol_base_t& config, lib_iq_data_arr_t& iq)
{
    return [&config, &iq] {
        iq.assign(10, {1.0, 1.0});
        return config.generate_iq_data(iq);
    };
}

// The kind stopped before its start, at its first look, at looks spread over its run and at its
// last: each stopped run returns false, writes no report (only the lines the full run writes
// first), hands out no samples, answers "stop" at a few unwinding checks at most, and leaves
// nothing behind: the next generation equals a new configuration's, and so does a save.
// Returns the looks of a full run.
std::uint64_t expect_stops_cleanly_everywhere(const stop_case_t& kind, std::size_t spread)
{
    lib_iq_data_arr_t reference;
    const std::unique_ptr<cfg_protocol_base_t> fresh = kind.make();
    const stopped_run_t full = run_counting_looks(generation_of(*fresh, reference));
    EXPECT_TRUE(full.result);
    EXPECT_FALSE(reference.empty());
    EXPECT_GT(full.looks, 0u);
    std::vector<std::uint64_t> looks = spread_looks(full.looks, spread);
    looks.insert(looks.begin(), 0);
    for (const std::uint64_t look : looks) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(full.looks));
        const std::unique_ptr<cfg_protocol_base_t> config = kind.make();
        lib_iq_data_arr_t iq;
        const stopped_run_t run = run_with_stop_at_look(generation_of(*config, iq), look);
        EXPECT_TRUE(run.requested);
        EXPECT_FALSE(run.result);
        EXPECT_EQ(0u, full.output.rfind(run.output, 0)) << "a line the full run does not write: " << run.output;
        EXPECT_EQ(std::string::npos, run.output.find(" Report: ")) << run.output;
        EXPECT_TRUE(iq.empty());
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        if (look == 0 || look == looks[looks.size() / 2])
            expect_saves_as_fresh(*config, kind);
        expect_next_generation_fresh(*config, kind, &reference);
    }
    return full.looks;
}

TEST(BluetoothStop, EachKindStoppedAnywhereHandsOutNothingAndChangesNothing)
{
    for (const stop_case_t& kind : small_cases()) {
        SCOPED_TRACE(kind.name);
        expect_stops_cleanly_everywhere(kind, 5);
    }
}

// The long appends, copies and the IQ mapping of the generators stop at the look that sees the
// request: nothing is written after it, so a stop before the start leaves the array as it was.
TEST(BluetoothStop, LongSampleStepsEndAtTheLookThatSeesTheRequest)
{
    constexpr std::size_t k_count = 5 * k_stop_block_samples + 1000;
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
        lib_iq_data_arr_t whole = initial;
        const stopped_run_t full = run_counting_looks([&] { return s.step(whole); });
        EXPECT_TRUE(full.result);
        EXPECT_FALSE(whole == initial) << "the step does nothing, so its row proves nothing";
        ASSERT_GE(full.looks, 5u);

        std::vector<std::uint64_t> looks = spread_looks(full.looks, 4);
        looks.insert(looks.begin(), 0);
        for (const std::uint64_t look : looks) {
            SCOPED_TRACE("stopped at look " + std::to_string(look));
            lib_iq_data_arr_t iq = initial;
            // Samples written: those appended, and those the IQ mapping turned over in place.
            const auto made = [&]() -> std::uint64_t {
                const auto mapped = std::count_if(iq.begin(), iq.begin() + std::ptrdiff_t(initial.size()),
                                                  [](const auto& x) { return x.imag() < 0; });
                return iq.size() - initial.size() + std::uint64_t(mapped);
            };
            std::uint64_t at_stop = 0;
            const stopped_run_t run = run_with_stop_at_look([&] { return s.step(iq); }, look, made, at_stop);
            EXPECT_TRUE(run.requested);
            EXPECT_FALSE(run.result);
            EXPECT_EQ("", run.output);
            EXPECT_LE(run.looks_after, k_looks_after_stop_max);
            if (look == 0)
                EXPECT_TRUE(iq == initial) << "the step ran on";
            else
                EXPECT_EQ(at_stop, made()) << "samples made after the stop";
        }
    }
}

// Long runs: a loop that went on after the request would look again at each of its many packets
// and blocks. Wherever the stop lands, the SEQN, payload positions and tables the run had moved on
// do not reach the next generation.
TEST(BluetoothStop, LongRunsEndSoonAfterTheRequest)
{
    for (const stop_case_t& kind : long_cases()) {
        SCOPED_TRACE(kind.name);
        EXPECT_GT(expect_stops_cleanly_everywhere(kind, 3), 8 * k_looks_after_stop_max) << "too few looks to tell";
    }
}

} // namespace
