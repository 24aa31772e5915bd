// BR/EDR RF parameters: setter conditions and notifications, the power settling bounds, the
// dirty-transmitter sets, packets per set, the hop selection kernel and the hop plan.
#include "bluetooth_br_edr_parameters.h"
#include "br_edr_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <limits>
#include <set>
#include <string>
#include <vector>

namespace {

using dsq::bluetooth_br_edr_parameters_t;
using dsq::br_edr_dirty_transmitter_set_t;
using dsq::uint32;

// Subclass that replaces the two update hooks with counters, so tests can see how often a setter
// notifies or asks for a length recompute without doing that work. It also makes occupied_slots
// public. Tests reset the counters themselves between steps.
class counting_parameters_t : public bluetooth_br_edr_parameters_t {
public:
    void notify_update() override { ++notifications; }
    void update_waveform_length() override { ++recomputes; }
    using bluetooth_br_edr_parameters_t::occupied_slots;
    int notifications = 0;
    int recomputes = 0;
};

// One row of the setter table. prepare is optional and sets up the conditions. act calls the
// setter under test. stored checks the value the object kept. notifications is the count expected
// from act alone.
struct setter_case_t {
    const char* name;
    std::function<void(counting_parameters_t&)> prepare;
    std::function<void(counting_parameters_t&)> act;
    std::function<bool(const counting_parameters_t&)> stored;
    int notifications;
};

// Lets gtest print a row by its name in failure messages.
void PrintTo(const setter_case_t& c, std::ostream* os)
{
    *os << c.name;
}

class br_edr_setter_table : public ::testing::TestWithParam<setter_case_t> {};

TEST_P(br_edr_setter_table, stores_and_notifies_as_the_conditions_say)
{
    const setter_case_t& c = GetParam();
    counting_parameters_t p;
    if (c.prepare)
        c.prepare(p);
    // Clear the counter after prepare, because its own setters may notify. This way only the
    // setter under test is counted.
    p.notifications = 0;
    c.act(p);
    EXPECT_TRUE(c.stored(p));
    EXPECT_EQ(c.notifications, p.notifications);
}

using P = counting_parameters_t;

// The rows rely on these defaults: bursting on, ramp 6, modulation index 0.315, 50 packets per
// set, hop selection 0, hop clock 0, hop channel 0, and user sequence 0..9. Clamp ranges seen
// here: ramp to 10, index to 0.95, drift deviation and frequency offset to ±100000, timing error
// to ±50, relative power to -10, channels to 78.
const setter_case_t k_setter_cases[] = {
    {"ramp_notifies_while_bursting", nullptr, [](P& p) { p.set_power_ramp(4); },
     [](const P& p) { return p.get_power_ramp() == 4; }, 1},
    {"ramp_silent_without_bursting", [](P& p) { p.set_bursting_active(false); }, [](P& p) { p.set_power_ramp(4); },
     [](const P& p) { return p.get_power_ramp() == 4; }, 0},
    {"ramp_clamped_to_10", nullptr, [](P& p) { p.set_power_ramp(30); },
     [](const P& p) { return p.get_power_ramp() == 10; }, 1},
    {"unchanged_ramp_does_nothing", nullptr, [](P& p) { p.set_power_ramp(6); },
     [](const P& p) { return p.get_power_ramp() == 6; }, 0},
    {"index_clamped", nullptr, [](P& p) { p.set_modulation_index(2.0); },
     [](const P& p) { return p.get_modulation_index() == 0.95; }, 1},
    {"index_nan_refused", nullptr,
     [](P& p) { p.set_modulation_index(std::numeric_limits<double>::quiet_NaN()); },
     [](const P& p) { return p.get_modulation_index() == 0.315; }, 0},
    {"drift_rate_silent_without_deviation", [](P& p) { p.set_frequency_drift_state(true); },
     [](P& p) { p.set_frequency_drift_rate(500); }, [](const P& p) { return p.get_frequency_drift_rate() == 500; }, 0},
    {"drift_rate_notifies_with_deviation_and_state",
     [](P& p) {
         // The drift rate notifies only when drift is on and the deviation is nonzero; the row
         // above shows it is still stored silently otherwise.
         p.set_frequency_drift_state(true);
         p.set_frequency_drift_deviation(1000);
     },
     [](P& p) { p.set_frequency_drift_rate(500); }, [](const P& p) { return p.get_frequency_drift_rate() == 500; }, 1},
    {"drift_type_silent_without_state", [](P& p) { p.set_frequency_drift_deviation(1000); },
     [](P& p) { p.set_frequency_drift_type(1); }, [](const P& p) { return p.get_frequency_drift_type() == 1; }, 0},
    {"drift_state_silent_without_deviation", nullptr, [](P& p) { p.set_frequency_drift_state(true); },
     [](const P& p) { return p.get_frequency_drift_state(); }, 0},
    {"drift_deviation_clamped_signed", [](P& p) { p.set_frequency_drift_state(true); },
     [](P& p) { p.set_frequency_drift_deviation(-250000); },
     [](const P& p) { return p.get_frequency_drift_deviation() == -100000; }, 1},
    {"offset_clamped", nullptr, [](P& p) { p.set_frequency_offset(150000); },
     [](const P& p) { return p.get_frequency_offset() == 100000; }, 1},
    {"timing_error_clamped", nullptr, [](P& p) { p.set_symbol_timing_error(-80); },
     [](const P& p) { return p.get_symbol_timing_error() == -50; }, 1},
    {"relative_power_clamped", nullptr, [](P& p) { p.set_relative_power(-20.0); },
     [](const P& p) { return p.get_relative_power() == -10.0; }, 1},
    {"packets_per_set_silent_without_dirty", nullptr, [](P& p) { p.set_number_of_packets_per_set(70); },
     [](const P& p) { return p.get_number_of_packets_per_set() == 50; }, 0},
    {"packets_per_set_notifies_with_dirty", [](P& p) { p.set_dirty_transmitter_state(true); },
     [](P& p) { p.set_number_of_packets_per_set(30); }, [](const P& p) { return p.get_number_of_packets_per_set() == 30; },
     1},
    {"hop_selection_ignored_without_hopping", nullptr, [](P& p) { p.set_hop_selection(1); },
     [](const P& p) { return p.get_hop_selection() == 0; }, 0},
    {"hop_clock_ignored_without_hopping", nullptr, [](P& p) { p.set_hop_clk_state(5); },
     [](const P& p) { return p.get_hop_clk_state() == 0; }, 0},
    {"hop_clock_ignored_under_user_sequence",
     [](P& p) {
         // Hop selection 1 chooses the user sequence. The hop clock is then left at 0 and nothing
         // notifies.
         p.set_frequency_hopping_state(true);
         p.set_hop_selection(1);
     },
     [](P& p) { p.set_hop_clk_state(5); }, [](const P& p) { return p.get_hop_clk_state() == 0; }, 0},
    {"hop_clock_masked_to_28_bits", [](P& p) { p.set_frequency_hopping_state(true); },
     [](P& p) { p.set_hop_clk_state(0xFFFFFFFFu); }, [](const P& p) { return p.get_hop_clk_state() == 0x0FFFFFFFu; },
     1},
    {"user_sequence_ignored_under_kernel", [](P& p) { p.set_frequency_hopping_state(true); },
     [](P& p) { p.set_user_hop_sequence({5}); },
     [](const P& p) { return p.get_user_hop_sequence() == std::vector<std::uint8_t>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9}; },
     0},
    {"user_sequence_clamped_per_entry",
     [](P& p) {
         // The user sequence is accepted only when hopping is on and selection is 1. Each entry is
         // clamped on its own, so 80 and 200 both become 78.
         p.set_frequency_hopping_state(true);
         p.set_hop_selection(1);
     },
     [](P& p) { p.set_user_hop_sequence({3, 80, 200}); },
     [](const P& p) { return p.get_user_hop_sequence() == std::vector<std::uint8_t>{3, 78, 78}; }, 1},
    {"hop_channel_ignored_while_hopping", [](P& p) { p.set_frequency_hopping_state(true); },
     [](P& p) { p.set_hop_channel(7); }, [](const P& p) { return p.get_hop_channel() == 0; }, 0},
    {"hop_channel_clamped", nullptr, [](P& p) { p.set_hop_channel(90); },
     [](const P& p) { return p.get_hop_channel() == 78; }, 1},
};

// The row name becomes the test name, so each name must be a unique valid identifier.
INSTANTIATE_TEST_SUITE_P(all, br_edr_setter_table, ::testing::ValuesIn(k_setter_cases),
                         [](const ::testing::TestParamInfo<setter_case_t>& info) { return info.param.name; });

TEST(br_edr_parameters, bursting_recomputes_before_notifying)
{
    counting_parameters_t p;
    // Reset so that only the setter's recompute is counted.
    p.recomputes = 0;
    // Bursting is on by default, so false is a real change and gives one recompute and one
    // notification. Setting false again is a no-op.
    p.set_bursting_active(false);
    EXPECT_EQ(1, p.recomputes);
    EXPECT_EQ(1, p.notifications);
    p.set_bursting_active(false);
    EXPECT_EQ(1, p.notifications);
}

// Ramp 9 raises the settling floor and default to 9 without a second notification: the one counted
// notification is the ramp's own. The maximum stays 20 and the bounds history keeps its length.
TEST(br_edr_parameters, a_longer_ramp_raises_settling_silently_and_rebounds_it)
{
    counting_parameters_t p;
    const std::size_t history = p.get_power_settling_bounds().history.size();
    p.set_power_ramp(9);
    EXPECT_EQ(9u, p.get_power_settling());
    EXPECT_EQ(9u, p.get_power_settling_bounds().minimum);
    EXPECT_EQ(20u, p.get_power_settling_bounds().maximum);
    EXPECT_EQ(9u, p.get_power_settling_bounds().default_value);
    EXPECT_EQ(history, p.get_power_settling_bounds().history.size());
    EXPECT_EQ(1, p.notifications);

    p.set_power_settling(3); // clamps to 9, the current value
    EXPECT_EQ(9u, p.get_power_settling());
    EXPECT_EQ(1, p.notifications);
    // 15 is inside 9..20 and differs from the current value, so it is stored and notifies once.
    p.set_power_settling(15);
    EXPECT_EQ(15u, p.get_power_settling());
    EXPECT_EQ(2, p.notifications);
}

// Fields in order: state, frequency offset, modulation index, ppm. The set built here is always
// enabled.
br_edr_dirty_transmitter_set_t make_set(dsq::int32 offset, double index, dsq::int32 ppm)
{
    return {true, offset, index, ppm};
}

TEST(br_edr_parameters, dirty_sets_default_clamp_and_refusals)
{
    counting_parameters_t p;
    const auto defaults = p.get_dirty_transmitter_params();
    ASSERT_EQ(10u, defaults.size());
    EXPECT_EQ(make_set(75000, 0.28, -20), defaults[0]);
    EXPECT_EQ(make_set(-75000, 0.35, 20), defaults[9]);

    auto sets = defaults;
    // Each field is out of range. The test expects offset 250000→200000, index 1.2→0.95 and ppm
    // -80→-50.
    sets[3] = make_set(250000, 1.2, -80);
    sets[4].state = false;
    EXPECT_TRUE(p.set_dirty_transmitter_params(sets));
    // The list is stored while the dirty transmitter is off, but nothing notifies.
    EXPECT_EQ(0, p.notifications); // dirty transmitter off
    EXPECT_EQ(make_set(200000, 0.95, -50), p.get_dirty_transmitter_params()[3]);
    EXPECT_FALSE(p.get_dirty_transmitter_params()[4].state);

    p.set_dirty_transmitter_state(true);
    p.notifications = 0;
    // Exactly 10 sets are required; nine are refused with the printed error.
    std::vector<br_edr_dirty_transmitter_set_t> nine(9);
    std::string out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(p.set_dirty_transmitter_params(nine)); });
    EXPECT_EQ("error: Dirty Transmitter set number != 10\n", out);

    // One NaN index refuses the whole list. Set 3 still holds the clamped value from the earlier
    // call, and nothing notifies.
    auto with_nan = defaults;
    with_nan[2].modulation_index = std::numeric_limits<double>::quiet_NaN();
    out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(p.set_dirty_transmitter_params(with_nan)); });
    EXPECT_NE(std::string::npos, out.find("bluetooth_br_edr_parameters_t::set_dirty_transmitter_params Report: "));
    EXPECT_EQ(make_set(200000, 0.95, -50), p.get_dirty_transmitter_params()[3]);
    EXPECT_EQ(0, p.notifications);

    // Once the dirty transmitter is on, an accepted list notifies once.
    EXPECT_TRUE(p.set_dirty_transmitter_params(defaults));
    EXPECT_EQ(1, p.notifications);
}

TEST(br_edr_parameters, user_hop_sequence_refuses_empty_and_oversized_lists)
{
    counting_parameters_t p;
    p.set_frequency_hopping_state(true);
    p.set_hop_selection(1);
    p.notifications = 0;
    const auto before = p.get_user_hop_sequence();
    // The list must hold 1..65536 entries. Empty and 65537-entry lists are refused and leave the
    // old sequence. The 65536 case is stored whole.
    EXPECT_FALSE(p.set_user_hop_sequence({}));
    EXPECT_FALSE(p.set_user_hop_sequence(std::vector<std::uint8_t>(65537, 1)));
    EXPECT_EQ(before, p.get_user_hop_sequence());
    EXPECT_EQ(0, p.notifications);
    EXPECT_TRUE(p.set_user_hop_sequence(std::vector<std::uint8_t>(65536, 1)));
    EXPECT_EQ(65536u, p.get_user_hop_sequence().size());
}

struct per_set_case_t {
    br_edr_test::selection_t selection;
    // Zero means the packet type leaves the count alone, so the test expects the 33 set
    // beforehand.
    uint32 expected; // 0: unchanged
};

TEST(br_edr_parameters, packets_per_set_follow_the_packet_type)
{
    using namespace br_edr_test;
    const per_set_case_t cases[] = {
        {{"DH1", BR, ACL, 4}, 16},     {{"DH3", BR, ACL, 11}, 8},    {{"DH5", BR, ACL, 15}, 6},
        {{"2-DH1", EDR, ACL, 4}, 20},  {{"3-DH5", EDR, ACL, 15}, 20}, {{"2-EV3", EDR, ESCO, 6}, 20},
        {{"3-EV5", EDR, ESCO, 13}, 20}, {{"HV3", BR, SCO, 7}, 0},    {{"DM1", BR, ACL, 3}, 0},
        {{"EV3", BR, ESCO, 7}, 0},
    };
    for (const per_set_case_t& c : cases) {
        counting_parameters_t p;
        // Start from DM1 and 33 so that a type that overwrites the count can be told apart from
        // one that keeps it.
        select(p, {"DM1", BR, ACL, 3}); // a type that keeps the count
        p.set_number_of_packets_per_set(33);
        select(p, c.selection);
        EXPECT_EQ(c.expected ? c.expected : 33u, p.get_number_of_packets_per_set()) << c.selection.name;
    }
}

TEST(br_edr_hop_kernel, worked_case)
{
    // Address 0x2A96EF25 (A27..0 = 1010 1001 0110 1110 1111 0010 0101), clock 0:
    // X = 0, Y1 = 0; A = 10101 = 21; B = 0010 = 2; C = A8 A6 A4 A2 A0 = 10011 = 19;
    // D = A18..10 = 110111011 = 443; E = A13 A11 A9 A7 A5 A3 A1 = 1110100 = 116; F = 0.
    // Z = (0 + 21) mod 32 XOR 2 = 23 = 10111; P = 10011 110111011.
    // P13 z1z2 (equal), P10 z2z4 (equal), P9 z0z3 -> 11110, P8 z1z4, P7 z3z4 (equal),
    // P5 z1z3 (equal), P4 z0z4 -> 01111, P3 z3z4 -> 10111, P1 z2z3 -> 11011, P0 z0z1 (equal):
    // 27. k = (27 + 116 + 0 + 0) mod 79 = 64; bank[64] = odd channel 24 = 49.
    bluetooth_br_edr_parameters_t p;
    // The kernel maps a device address and a clock to a channel index; the steps are traced in the
    // comment above.
    EXPECT_EQ(49, p.hop_selection_kernel(0x2A96EF25, 0));
    // The same with Y1 = 1: C is inverted and 32 is added to k.
    EXPECT_EQ(34, p.hop_selection_kernel(0x2A96EF25, 2));
    // Only the low 28 bits of address and clock count.
    EXPECT_EQ(49, p.hop_selection_kernel(0x123A96EF25ull, 0xF0000000u));
}

// Bits 2..6 of the clock take all 32 values over every base, and each run must give 32 different
// channels, each no higher than 78.
TEST(br_edr_hop_kernel, clk6_2_runs_through_32_distinct_channels)
{
    bluetooth_br_edr_parameters_t p;
    for (const dsq::uint64 address : {0x0ull, 0x2A96EF25ull, 0x6587CBA9ull}) {
        // The mask clears bits 2..6 and the top four bits, so OR-ing in x<<2 sets only those five
        // bits.
        for (const uint32 base : {0x0u, 0x3A5B6C81u & 0x0FFFFF83u, 0x0FFFFF83u}) {
            std::set<int> channels;
            for (uint32 x = 0; x < 32; ++x) {
                const int c = p.hop_selection_kernel(address, base | (x << 2));
                EXPECT_LE(c, 78);
                channels.insert(c);
            }
            EXPECT_EQ(32u, channels.size()) << std::hex << address << " " << base;
        }
    }
}

// Packets hop with the clock advanced by 2 (slots + 1) half-slots from the start clock.
TEST(br_edr_hop_kernel, packet_clock_rule_per_slot_count)
{
    struct clock_case_t {
        br_edr_test::selection_t selection;
        std::vector<std::uint8_t> channels;
    };
    using namespace br_edr_test;
    // With the same start clock, DH3 steps 8 half-slots and picks every second DH1 channel (26,
    // 73, 40, 8). DH5 steps 12 and picks every third (26, 36, 8).
    const clock_case_t cases[] = {
        {{"DH1", BR, ACL, 4}, {26, 69, 73, 36, 40, 4, 8, 38}},
        {{"DH3", BR, ACL, 11}, {26, 73, 40, 8, 42, 10, 16, 63}},
        {{"DH5", BR, ACL, 15}, {26, 36, 8, 6, 16, 14, 65, 75}},
    };
    for (const clock_case_t& c : cases) {
        counting_parameters_t p;
        select(p, c.selection);
        p.set_bd_addr(0x2A96EF25);
        p.set_frequency_hopping_state(true);
        // 0x100 is the start clock for the first packet's hop.
        p.set_hop_clk_state(0x100);
        EXPECT_EQ(c.channels, p.build_hop_channels(8)) << c.selection.name;
    }
}

TEST(br_edr_hop_plan, user_sequence_repeats_around_its_centre)
{
    counting_parameters_t p;
    p.set_frequency_hopping_state(true);
    p.set_hop_selection(1);
    p.set_user_hop_sequence({10, 20});
    // The plan repeats the user sequence in order and cuts it at the requested length.
    EXPECT_EQ((std::vector<std::uint8_t>{10, 20, 10, 20, 10}), p.build_hop_channels(5));
    EXPECT_EQ((std::vector<std::uint8_t>{10}), p.build_hop_channels(1));

    p.set_user_hop_sequence({1, 2, 3});
    EXPECT_EQ((std::vector<std::uint8_t>{1, 2, 3, 1, 2, 3, 1}), p.build_hop_channels(7));

    // The plan of a multiple-packet run (18 full, one partial and one padding packet).
    dsq::br_edr_payload_setting_t s = p.get_payload_setting();
    // Multiple-packet distribution, read back after setting, gives 20 packets in all.
    s.payload_distribution = s.k_multiple_packet;
    p.set_payload_setting(s);
    s = p.get_payload_setting();
    const std::size_t n = s.payload_num_of_full_packets + s.payload_num_of_partial_packets +
                          s.payload_num_of_padding_packets;
    ASSERT_EQ(20u, n);
    p.set_user_hop_sequence({10, 20});
    // Offsets are in Hz from the centre of the sequence, 1 MHz per channel. Channels 10 and 20
    // centre on 15, which gives -5 MHz and +5 MHz for alternate packets.
    p.update_hop_plan();
    ASSERT_EQ(n, p.get_hop_offsets().size());
    for (std::size_t j = 0; j < n; ++j)
        EXPECT_EQ(j % 2 ? 5000000 : -5000000, p.get_hop_offsets()[j]);

    p.set_user_hop_sequence({7, 7});
    p.update_hop_plan();
    for (const dsq::int32 offset : p.get_hop_offsets())
        EXPECT_EQ(0, offset);

    // Integer centre: channels 0 and 3 centre on 1.
    p.set_user_hop_sequence({0, 3});
    p.update_hop_plan();
    EXPECT_EQ(-1000000, p.get_hop_offsets()[0]);
    EXPECT_EQ(2000000, p.get_hop_offsets()[1]);

    // With hopping off, the plan still has one offset per packet, each zero.
    p.set_frequency_hopping_state(false);
    p.update_hop_plan();
    EXPECT_EQ(std::vector<dsq::int32>(n, 0), p.get_hop_offsets());
}

} // namespace
