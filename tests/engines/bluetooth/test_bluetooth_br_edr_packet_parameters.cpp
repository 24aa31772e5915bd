/*
 * These tests check the packet-parameter state through probe_t: the DH1-over-ACL defaults, the
 * table row that each mode, transport and code selects, and how a mode change moves the transport.
 * They also cover how the payload-length and symbol-count setters derive each other, the GFSK and
 * PSK bit split, the address fields and the user bits. Each change is counted through probe_t's
 * notification and update counters, so the tests also pin down when a setter reports a change. The
 * payload-plan table drives set_payload_setting in a fixed order and checks every field of the
 * plan that comes back.
 */
#include "br_edr_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using dsq::br_edr_packet_type_info_t;
using dsq::br_edr_payload_setting_t;
using dsq::fp64;
using namespace br_edr_test;

namespace {

using info_t = br_edr_packet_type_info_t;
using probe_base_t = dsq::bluetooth_br_edr_packet_parameters_t;

// The row a selection must find, and its slot count.
struct row_case_t {
    selection_t selection;
    info_t info;
    int slots;
};

// One-letter aliases keep each table row on one line.
constexpr bool Y = true;
constexpr bool N = false;
constexpr int G = info_t::k_gfsk;
constexpr int Q = info_t::k_dqpsk;
constexpr int E = info_t::k_d8psk;

// The packet-type rows as each selection must find them.
const row_case_t k_rows[] = {
    {{"ID", BR, ACL, -1}, {68, 68, 0, 0, 0, N, 0, G}, 1},
    {{"NULL", BR, SCO, 0}, {126, 126, 0, 0, 0, N, 0, G}, 1},
    {{"POLL", EDR, ESCO, 1}, {126, 126, 0, 0, 0, N, 0, G}, 1},
    {{"FHS", EDR, ACL, 2}, {366, 366, 0, 0, 0, Y, 2, G}, 1},
    {{"DM1", BR, SCO, 3}, {171, 366, 1, 0, 17, Y, 2, G}, 1},
    {{"DH1", BR, ACL, 4}, {150, 366, 1, 0, 27, Y, 0, G}, 1},
    {{"DM3", BR, ACL, 10}, {186, 1626, 2, 0, 121, Y, 2, G}, 3},
    {{"DH3", BR, ACL, 11}, {158, 1622, 2, 0, 183, Y, 0, G}, 3},
    {{"DM5", BR, ACL, 14}, {186, 2871, 2, 0, 224, Y, 2, G}, 5},
    {{"DH5", BR, ACL, 15}, {158, 2870, 2, 0, 339, Y, 0, G}, 5},
    {{"AUX1", EDR, ACL, 9}, {134, 366, 1, 0, 29, N, 0, G}, 1},
    {{"2-DH1", EDR, ACL, 4}, {160, 376, 2, 0, 54, Y, 0, Q}, 1},
    {{"2-DH3", EDR, ACL, 10}, {160, 1628, 2, 0, 367, Y, 0, Q}, 3},
    {{"2-DH5", EDR, ACL, 14}, {160, 2876, 2, 0, 679, Y, 0, Q}, 5},
    {{"3-DH1", EDR, ACL, 8}, {155, 376, 2, 0, 83, Y, 0, E}, 1},
    {{"3-DH3", EDR, ACL, 11}, {155, 1627, 2, 0, 552, Y, 0, E}, 3},
    {{"3-DH5", EDR, ACL, 15}, {155, 2878, 2, 0, 1021, Y, 0, E}, 5},
    {{"HV1", BR, SCO, 5}, {366, 366, 0, 10, 10, N, 1, G}, 1},
    {{"HV2", BR, SCO, 6}, {366, 366, 0, 20, 20, N, 2, G}, 1},
    {{"HV3", BR, SCO, 7}, {366, 366, 0, 30, 30, N, 0, G}, 1},
    {{"DV", BR, SCO, 8}, {251, 356, 1, 0, 9, Y, 2, G}, 1},
    {{"EV3", BR, ESCO, 7}, {150, 382, 0, 1, 30, Y, 0, G}, 1},
    {{"EV4", BR, ESCO, 12}, {171, 1596, 0, 1, 120, Y, 2, G}, 3},
    {{"EV5", BR, ESCO, 13}, {150, 1582, 0, 1, 180, Y, 0, G}, 3},
    {{"2-EV3", EDR, ESCO, 6}, {156, 392, 0, 1, 60, Y, 0, Q}, 1},
    {{"2-EV5", EDR, ESCO, 12}, {156, 1592, 0, 1, 360, Y, 0, Q}, 3},
    {{"3-EV3", EDR, ESCO, 7}, {152, 390, 0, 1, 90, Y, 0, E}, 1},
    {{"3-EV5", EDR, ESCO, 13}, {152, 1590, 0, 1, 540, Y, 0, E}, 3},
    // Codes a pair does not list fall back to the ID row.
    {{"BR SCO 4", BR, SCO, 4}, {68, 68, 0, 0, 0, N, 0, G}, 1},
    {{"BR eSCO 2", BR, ESCO, 2}, {68, 68, 0, 0, 0, N, 0, G}, 1},
    {{"EDR eSCO 3", EDR, ESCO, 3}, {68, 68, 0, 0, 0, N, 0, G}, 1},
    {{"EDR ACL 5", EDR, ACL, 5}, {68, 68, 0, 0, 0, N, 0, G}, 1},
};

} // namespace

TEST(BrEdrPacketParameters, ConstructionSelectsDh1OverAcl)
{
    probe_t p;
    // The BD_ADDR default of 8 puts 8 in the LAP and leaves the UAP and NAP at 0.
    EXPECT_EQ(p.get_bluetooth_mode(), probe_base_t::k_basic_rate);
    EXPECT_EQ(p.get_transport_mode(), probe_base_t::k_acl);
    EXPECT_EQ(p.get_current_packet_type(), 4);
    EXPECT_EQ(p.get_user_payload_length(), 27);
    EXPECT_EQ(p.get_total_symbol_num(), 366u);
    EXPECT_EQ(p.get_occupied_slots(), 1);
    EXPECT_EQ(p.get_gfsk_bit_count(), 366u);
    EXPECT_EQ(p.get_psk_bit_count(), 0u);
    EXPECT_EQ(p.get_bd_addr(), 8u);
    EXPECT_EQ(p.get_lap(), 8u);
    EXPECT_EQ(p.get_uap(), 0);
    EXPECT_EQ(p.get_nap(), 0);
    EXPECT_EQ(p.get_user_defined_bits(), "00000000");
    EXPECT_EQ(p.source_period(probe_base_t::k_pn9), 511u);
    EXPECT_EQ(p.source_period(probe_base_t::k_pn15), 32767u);
    const br_edr_payload_setting_t plan = p.get_payload_setting();
    EXPECT_EQ(plan.payload_distribution, br_edr_payload_setting_t::k_single_packet);
    EXPECT_EQ(plan.payload_length, 216u);
    EXPECT_EQ(plan.payload_num_of_full_packets, 1u);
    // A single 216-bit payload against a 511-bit PN9 period gives a repetition of 216/511.
    EXPECT_DOUBLE_EQ(plan.payload_repetition, 216.0 / 511.0);
    // Construction itself sends no change notifications.
    EXPECT_EQ(p.notifications, 0);
}

TEST(BrEdrPacketParameters, EverySelectionFindsItsRow)
{
    for (const row_case_t& c : k_rows) {
        SCOPED_TRACE(c.selection.name);
        probe_t p;
        select(p, c.selection);
        EXPECT_EQ(p.get_current_packet_type(), c.selection.code);
        EXPECT_TRUE(p.get_packet_type_info() == c.info);
        EXPECT_EQ(p.get_occupied_slots(), c.slots);
        EXPECT_EQ(p.get_modulation_type(), c.info.modulation);
        // Selecting a row sets the payload length and symbol count to that row's largest values.
        EXPECT_EQ(p.get_user_payload_length(), c.info.max_payload);
        EXPECT_EQ(p.get_total_symbol_num(), c.info.max_length);
        // The table's lengths are those of its smallest and largest payloads.
        if (c.info.min_length != 68 || c.selection.code == -1) {
            EXPECT_EQ(p.payload_bytes_to_symbols(c.info.min_payload), c.info.min_length);
            EXPECT_EQ(p.payload_bytes_to_symbols(c.info.max_payload), c.info.max_length);
        }
    }
}

TEST(BrEdrPacketParameters, ModeRulesMoveTheTransport)
{
    probe_t p;
    p.set_transport_mode(SCO);
    p.set_br_sco_packet_type(5); // HV1
    const int before = p.notifications;
    // EDR has no SCO, so the transport moves to eSCO. The type becomes -1, whose row is 68
    // symbols, and one notification is sent.
    p.set_bluetooth_mode(EDR);
    EXPECT_EQ(p.get_transport_mode(), ESCO); // no SCO with EDR
    EXPECT_EQ(p.get_current_packet_type(), -1);
    EXPECT_EQ(p.get_total_symbol_num(), 68u);
    EXPECT_EQ(p.notifications, before + 1);
    p.set_transport_mode(SCO);
    EXPECT_EQ(p.get_transport_mode(), ESCO);
    EXPECT_EQ(p.notifications, before + 1); // clamped to the value it had: nothing changed

    // Back in BR, SCO brings back the stored HV1 selection and its 366 symbols.
    p.set_bluetooth_mode(BR);
    p.set_transport_mode(SCO);
    EXPECT_EQ(p.get_transport_mode(), SCO);
    EXPECT_EQ(p.get_current_packet_type(), 5);
    EXPECT_EQ(p.get_total_symbol_num(), 366u);

    // A selection that is not in force still runs the packet-type change.
    const int hooks = p.packets_per_set_updates;
    // The packets-per-set update runs even though EDR ACL is not in force. Setting the same value
    // again does not run it.
    p.set_edr_acl_packet_type(15);
    EXPECT_EQ(p.packets_per_set_updates, hooks + 1);
    EXPECT_EQ(p.get_current_packet_type(), 5);
    p.set_edr_acl_packet_type(15);
    EXPECT_EQ(p.packets_per_set_updates, hooks + 1);
}

TEST(BrEdrPacketParameters, BothLengthSettersOnEveryRow)
{
    for (const selection_t& s : every_packet_type()) {
        SCOPED_TRACE(s.name);
        probe_t p;
        select(p, s);
        const info_t row = p.get_packet_type_info();
        for (unsigned bytes = row.min_payload; bytes <= row.max_payload; ++bytes) {
            const int notified = p.notifications;
            p.set_user_payload_length(std::uint16_t(bytes));
            ASSERT_EQ(p.get_user_payload_length(), bytes);
            const uint64_t symbols = p.payload_bytes_to_symbols(bytes);
            // The symbol count follows the byte count, clamped to the row's length bounds.
            ASSERT_EQ(p.get_total_symbol_num(), std::clamp<uint64_t>(symbols, row.min_length, row.max_length));
            // Back from the length: the largest payload that needs no more symbols.
            p.set_total_symbol_num(p.get_total_symbol_num());
            ASSERT_GE(p.get_user_payload_length(), bytes);
            ASSERT_EQ(p.payload_bytes_to_symbols(p.get_user_payload_length()), symbols);
            ASSERT_EQ(p.notifications, notified + 2);
        }
        // A count of 0 clamps to the row's minimum length, and the payload becomes one that needs
        // no more than that.
        p.set_total_symbol_num(0);
        EXPECT_EQ(p.get_total_symbol_num(), row.min_length);
        EXPECT_EQ(std::clamp<uint64_t>(p.payload_bytes_to_symbols(p.get_user_payload_length()), row.min_length,
                                       row.max_length),
                  row.min_length);
        // An oversized byte count clamps to the row's maximum payload and maximum length.
        p.set_user_payload_length(65535);
        EXPECT_EQ(p.get_user_payload_length(), row.max_payload);
        EXPECT_EQ(p.get_total_symbol_num(), row.max_length);
    }
}

TEST(BrEdrPacketParameters, BitCountsPerModulation)
{
    struct count_case_t {
        selection_t selection;
        uint32_t symbols;
        uint32_t gfsk;
        uint32_t psk;
    };
    // EDR counts keep 126 GFSK bits. The PSK counts for the rest are listed per symbol count,
    // because one symbol more or less does not always change them by the bits per symbol: 374 to
    // 375 symbols on 3-DH1 adds 3 bits, 155 to 156 adds 7. FHS selected under EDR stays all GFSK.
    const count_case_t cases[] = {
        {{"DH1", BR, ACL, 4}, 200, 200, 0},          {{"2-DH1", EDR, ACL, 4}, 376, 126, 490},
        {{"2-DH5", EDR, ACL, 14}, 160, 126, 58},     {{"3-DH1", EDR, ACL, 8}, 376, 126, 732},
        {{"3-DH1", EDR, ACL, 8}, 375, 126, 732},     {{"3-DH1", EDR, ACL, 8}, 374, 126, 729},
        {{"3-DH1", EDR, ACL, 8}, 155, 126, 68},      {{"3-DH1", EDR, ACL, 8}, 156, 126, 75},
        {{"3-DH5", EDR, ACL, 15}, 2878, 126, 8236},  {{"3-DH5", EDR, ACL, 15}, 2877, 126, 8238},
        {{"3-EV3", EDR, ESCO, 7}, 152, 126, 60},     {{"FHS", EDR, ACL, 2}, 366, 366, 0},
    };
    for (const count_case_t& c : cases) {
        SCOPED_TRACE(std::string(c.selection.name) + " " + std::to_string(c.symbols));
        probe_t p;
        select(p, c.selection);
        p.set_total_symbol_num(c.symbols);
        EXPECT_EQ(p.get_total_symbol_num(), c.symbols);
        EXPECT_EQ(p.get_gfsk_bit_count(), c.gfsk);
        EXPECT_EQ(p.get_psk_bit_count(), c.psk);
    }
}

TEST(BrEdrPacketParameters, AddressSplitsAndComposes)
{
    probe_t p;
    // A value above 48 bits clamps to all ones: LAP 0xFFFFFF, UAP 0xFF, NAP 0xFFFF.
    p.set_bd_addr(uint64_t(1) << 60);
    EXPECT_EQ(p.get_bd_addr(), 0xFFFFFFFFFFFFu);
    EXPECT_EQ(p.get_lap(), 0xFFFFFFu);
    EXPECT_EQ(p.get_uap(), 0xFF);
    EXPECT_EQ(p.get_nap(), 0xFFFF);
    EXPECT_EQ(p.notifications, 1);
    p.set_uap(0x12);
    p.set_lap(0x345678);
    p.set_nap(0x9ABC);
    // The LAP takes the low 24 bits, the UAP the next 8 and the NAP the top 16.
    EXPECT_EQ(p.get_bd_addr(), 0x9ABC12345678u);
    EXPECT_EQ(p.notifications, 4);
    // Setting a value it already holds sends no notification.
    p.set_lap(0x345678);
    p.set_bd_addr(0x9ABC12345678u);
    EXPECT_EQ(p.notifications, 4);
}

TEST(BrEdrPacketParameters, UserBitsRefuseEmptyAndOversizedTexts)
{
    probe_t p;
    // A character other than '0' is stored as '1', so "1a0" becomes "110".
    EXPECT_TRUE(p.set_user_defined_bits("1a0"));
    EXPECT_EQ(p.get_user_defined_bits(), "110");
    EXPECT_EQ(p.notifications, 1);
    EXPECT_TRUE(p.set_user_defined_bits("110")); // always notifies
    EXPECT_EQ(p.notifications, 2);
    // Both an empty text and one bit over k_max_user_bits are refused. A report line is printed,
    // the stored bits stay "110", and no notification is sent.
    for (const std::size_t length : {std::size_t(0), probe_base_t::k_max_user_bits + 1}) {
        SCOPED_TRACE(length);
        const std::string text(length, '1');
        bool stored = true;
        const std::string out = brimvale_test::capture_stdout([&] { stored = p.set_user_defined_bits(text); });
        EXPECT_FALSE(stored);
        EXPECT_EQ(out.rfind("bluetooth_br_edr_packet_parameters_t::set_user_defined_bits Report: ", 0), 0u) << out;
        EXPECT_EQ(p.get_user_defined_bits(), "110");
        EXPECT_EQ(p.notifications, 2);
    }
    EXPECT_TRUE(p.set_user_defined_bits(std::string(probe_base_t::k_max_user_bits, '0')));
    // A text of exactly k_max_user_bits is accepted, and the user source's period is its length.
    EXPECT_EQ(p.source_period(probe_base_t::k_user), probe_base_t::k_max_user_bits);
}

namespace {

// Each row selects a packet type and data type, sets the payload, applies the request fields and
// lists the plan that must come back.
struct plan_case_t {
    const char* name;
    selection_t selection;
    int packet_data_type;
    int payload_bytes; // -1: the row's maximum
    // The request, applied to the stored plan field by field.
    int distribution;
    int source;
    bool continuous;
    fp64 repetition;
    long long length; // -1: left as stored
    uint32_t full;    // 0: left as stored
    // Expected plan.
    uint32_t length_out;
    uint32_t full_out;
    bool partial_out;
    uint32_t partial_length_out;
    bool padding_out;
    fp64 repetition_out;
};

// keep is a value no request uses, so the row leaves the stored repetition in place. nan checks
// that a non-finite request still gives a finite plan.
constexpr fp64 keep = -999.0; // repetition left as stored
constexpr fp64 nan = std::numeric_limits<fp64>::quiet_NaN();
constexpr int S = br_edr_payload_setting_t::k_single_packet;
constexpr int M = br_edr_payload_setting_t::k_multiple_packet;
constexpr uint32_t k_max32 = 0xFFFFFFFFu;

// A continuous run covers 8 periods. PN9 gives 4088 bits = 18 * 216 + 200 on DH1, or 1 * 2712 +
// 1376 on DH5. PN15 gives 262136 = 1213 * 216 + 128. A repetition of 2.5 makes 1277.5 round to
// 1278 = 5 * 216 + 198, reported back as 1278 / 511. A repetition of 1e12 clamps the length to
// k_max32 = 19884107 * 216 + 183. The AllData rows count whole packets of 366 bits, or of 126 +
// 8236 bits for 3-DH5.
const plan_case_t k_plans[] = {
    {"single PN9", {"DH1", BR, ACL, 4}, 0, -1, S, 0, true, keep, -1, 0, 216, 1, false, 0, false, 216.0 / 511},
    {"single PN15", {"DH1", BR, ACL, 4}, 0, -1, S, 1, false, keep, -1, 0, 216, 1, false, 0, false, 216.0 / 32767},
    {"continuous PN9", {"DH1", BR, ACL, 4}, 0, -1, M, 0, true, keep, -1, 0, 4088, 18, true, 200, true, 8},
    {"continuous PN9 DH5", {"DH5", BR, ACL, 15}, 0, -1, M, 0, true, keep, -1, 0, 4088, 1, true, 1376, false, 8},
    {"continuous PN15", {"DH1", BR, ACL, 4}, 0, -1, M, 1, true, keep, -1, 0, 262136, 1213, true, 128, false, 8},
    {"repetition PN9", {"DH1", BR, ACL, 4}, 0, -1, M, 0, false, 2.5, -1, 0, 1278, 5, true, 198, false, 2.501},
    {"repetition user", {"DH1", BR, ACL, 4}, 0, -1, M, 2, false, 100, -1, 0, 800, 3, true, 152, false, 100},
    {"length kept", {"DH1", BR, ACL, 4}, 0, -1, M, 0, false, keep, 1000, 0, 1000, 4, true, 136, true, 1.957},
    {"one byte payload", {"EV3", BR, ESCO, 7}, 0, 1, M, 0, true, keep, -1, 0, 4088, 511, false, 0, true, 8},
    {"empty payload", {"DH1", BR, ACL, 4}, 0, 0, M, 0, false, 3, -1, 0, 0, 1, false, 0, true, 0},
    {"NULL payload", {"NULL", BR, ACL, 0}, 0, -1, M, 0, false, 3, -1, 0, 0, 1, false, 0, true, 0},
    {"unknown source", {"DH1", BR, ACL, 4}, 0, -1, S, 7, true, keep, -1, 0, 216, 1, false, 0, false, 0},
    {"unknown source multiple", {"DH1", BR, ACL, 4}, 0, -1, M, 7, false, 2, -1, 0, 0, 0, false, 0, false, 0},
    {"NaN repetition", {"DH1", BR, ACL, 4}, 0, -1, M, 0, false, nan, -1, 0, 4088, 18, true, 200, true, 8},
    {"negative repetition", {"DH1", BR, ACL, 4}, 0, -1, M, 0, false, -2, -1, 0, 4088, 18, true, 200, true, 8},
    {"huge repetition", {"DH1", BR, ACL, 4}, 0, -1, M, 1, false, 1e12, -1, 0, k_max32, 19884107, true, 183,
     false, 131076.0},
    {"all data single", {"DH1", BR, ACL, 4}, 1, -1, S, 0, false, keep, -1, 0, 366, 1, false, 0, false, 366.0 / 511},
    {"all data multiple", {"DH1", BR, ACL, 4}, 1, -1, M, 0, false, keep, -1, 3, 1098, 3, false, 0, false,
     1098.0 / 511},
    {"all data 3-DH5", {"3-DH5", EDR, ACL, 15}, 1, -1, M, 1, false, keep, -1, 2, 2 * (126 + 8236), 2, false, 0,
     false, 2.0 * 8362 / 32767},
    {"all data huge", {"DH5", BR, ACL, 15}, 1, -1, M, 0, false, keep, -1, 4000000000u, k_max32, 4000000000u, false,
     0, false, fp64(k_max32) / 511},
};

} // namespace

TEST(BrEdrPacketParameters, PayloadPlanPerSourceDistributionAndDataType)
{
    for (const plan_case_t& c : k_plans) {
        SCOPED_TRACE(c.name);
        probe_t p;
        select(p, c.selection);
        p.set_packet_data_type(c.packet_data_type);
        // As a user would: the distribution first (a switch to multiple packets restores the
        // largest payload), then the payload length, then the rest of the plan.
        br_edr_payload_setting_t request = p.get_payload_setting();
        request.payload_distribution = c.distribution;
        p.set_payload_setting(request);
        if (c.payload_bytes >= 0)
            p.set_user_payload_length(std::uint16_t(c.payload_bytes));
        request = p.get_payload_setting();
        request.payload_data_type = c.source;
        request.payload_continuous = c.continuous;
        if (c.repetition != keep)
            request.payload_repetition = c.repetition;
        if (c.length >= 0)
            request.payload_length = uint32_t(c.length);
        if (c.full)
            request.payload_num_of_full_packets = c.full;
        const int notified = p.notifications;
        p.set_payload_setting(request);
        // Each set_payload_setting call sends exactly one notification.
        EXPECT_EQ(p.notifications, notified + 1);

        const br_edr_payload_setting_t plan = p.get_payload_setting();
        EXPECT_EQ(plan.payload_length, c.length_out);
        EXPECT_EQ(plan.payload_num_of_full_packets, c.full_out);
        EXPECT_EQ(plan.payload_num_of_partial_packets, c.partial_out);
        EXPECT_EQ(plan.payload_partial_packets_length, c.partial_length_out);
        EXPECT_EQ(plan.payload_num_of_padding_packets, c.padding_out);
        EXPECT_NEAR(plan.payload_repetition, c.repetition_out, 1e-9);
        // The repetition is finite for every request, including NaN, negative and huge ones.
        EXPECT_TRUE(std::isfinite(plan.payload_repetition));
    }
}

TEST(BrEdrPacketParameters, RequestedPaddingStandsAndAllDataForcesAContinuousStream)
{
    probe_t p;
    br_edr_payload_setting_t request = p.get_payload_setting();
    request.payload_distribution = M;
    // The default 18 full packets plus a partial one turn padding on.
    p.set_payload_setting(request); // 18 full + partial: padding on
    request = p.get_payload_setting();
    ASSERT_TRUE(request.payload_num_of_padding_packets);
    request.payload_num_of_padding_packets = false;
    // A padding flag turned off stays off, even though a partial packet remains.
    p.set_payload_setting(request);
    EXPECT_FALSE(p.get_payload_setting().payload_num_of_padding_packets);
    EXPECT_EQ(p.get_payload_setting().payload_num_of_full_packets, 18u);

    // AllData forces a continuous stream and turns padding off. Here that is one full DH1 packet
    // of 366 bits.
    p.set_packet_data_type(probe_base_t::k_all_data);
    const br_edr_payload_setting_t all = p.get_payload_setting();
    EXPECT_TRUE(all.payload_continuous);
    EXPECT_FALSE(all.payload_num_of_padding_packets);
    EXPECT_EQ(all.payload_num_of_full_packets, 1u);
    EXPECT_EQ(all.payload_length, 366u);
}
