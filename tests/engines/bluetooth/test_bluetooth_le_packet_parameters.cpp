/*
 * Checks the probe's packet parameters: its defaults, PDU and airtime lengths for every PDU type
 * and PHY, and idle intervals that round each period to 625 microseconds. It also covers
 * channel-type rules that force the access address and CRC preload, clamping setters that notify
 * only on change, user bit texts, and removal of every CTE on switching to LE Coded. The saturate
 * and minimise helpers are applied to each PDU record through edit_record, so the same length
 * checks run at both extremes. Notification and sample-rate counters are reset before each action
 * so that only its own effects are counted.
 */
#include "le_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <type_traits>

using namespace le_test;

namespace {

// Every byte and every field at its largest (CP set, CTETime beyond 20, lengths 255, all flags).
void saturate(bluetooth_le_adv_pdu_header_t& h)
{
    h = {0xFF, 255, 0xFF};
}

void saturate(bluetooth_le_data_pdu_header_t& h)
{
    h = {0xFF, 255, 0xFF};
}

void saturate(bluetooth_le_payload_setting_t& s)
{
    s = {10, 255, true};
}

void saturate(bluetooth_le_adv_data_pdu_t& p)
{
    saturate(p.header);
    p.adv_a = ~0ull;
    saturate(p.adv_data);
}

void saturate(bluetooth_le_two_address_pdu_t& p)
{
    saturate(p.header);
    p.first_address = p.second_address = ~0ull;
}

void saturate(bluetooth_le_connect_pdu_t& p)
{
    saturate(p.header);
    p.ll_data = {~0u, ~0u, 255, 0xFFFF, 0xFFFF, 0xFFFF, 0xFFFF, ~0ull, 255, 7};
}

void saturate(bluetooth_le_extended_pdu_t& p)
{
    saturate(p.header);
    p.extended_header_length = 63;
    p.extended_header_flags = 0xFF;
    p.cte_info = 0xFF;
    p.aux_ptr = ~0u;
    p.tx_power = 127;
    saturate(p.acad);
    saturate(p.adv_data);
}

// Records with nothing to saturate beyond the header take this template. The non-template
// overloads above are chosen for the others by overload resolution.
template <typename record_t>
void saturate(record_t& p)
{
    saturate(p.header);
}

// Every byte and every field at its smallest (no CP, no extended header, lengths 0).
template <typename record_t>
void minimise(record_t& p)
{
    p.header.header = 0;
    p.header.length = 0;
    // if constexpr lets the same template compile for headers that have no cte_info field.
    if constexpr (std::is_same_v<decltype(p.header), bluetooth_le_data_pdu_header_t>)
        p.header.cte_info = 0;
    // Extended and AdvData records carry payload lengths of their own, which would otherwise still
    // add bytes.
    if constexpr (std::is_same_v<record_t, bluetooth_le_extended_pdu_t>) {
        p.extended_header_length = 0;
        p.adv_data.data_payload_length = 0;
    } else if constexpr (std::is_same_v<record_t, bluetooth_le_adv_data_pdu_t>) {
        p.adv_data.data_payload_length = 0;
    }
}

struct phy_case_t {
    const char* name;
    int32 format;
    bool s2;
    // Coded PHYs count one chip per microsecond, and LE 2M two bits.
    std::size_t bits_per_microsecond;
};

const phy_case_t k_phys[] = {
    {"LE1M", k_le_1m, false, 1}, {"LE2M", k_le_2m, false, 2}, {"Coded S8", k_le_coded, false, 1},
    {"Coded S2", k_le_coded, true, 1},
};

} // namespace

TEST(LePacketParameters, DefaultsAreTheTestPacketOnLe1m)
{
    probe_t* made = nullptr;
    // The constructor prints start and finish lines for the three PDU groups, captured here.
    const std::string out = brimvale_test::capture_stdout([&] { made = new probe_t; });
    std::unique_ptr<probe_t> p(made);
    const std::vector<std::string> lines = brimvale_test::split_lines(out);
    const std::vector<std::string> expected = {"Advertising PDU init start", "Advertising PDU init finish",
                                               "Data PDU init start",        "Data PDU init finish",
                                               "Test PDU init start",        "Test PDU init finish"};
    EXPECT_EQ(lines, expected);
    EXPECT_EQ(p->get_channel_type(), k_le_test);
    EXPECT_EQ(p->get_packet_format(), k_le_1m);
    EXPECT_EQ(p->get_access_address(), 0x71764129u);
    EXPECT_EQ(p->get_crc_preload(), 0x555555u);
    EXPECT_EQ(p->get_pdu_length(), 39u);
    // 39 PDU bytes plus 64 bits of preamble, access address and CRC give 376 microseconds. With
    // the 249-microsecond idle that fills one 625-microsecond slot.
    EXPECT_EQ(p->get_packet_length(), 8 * 39 + 64);
    EXPECT_EQ(p->get_idle_interval(), 249);
    EXPECT_EQ(p->get_user_defined_bits(), "00000000");
    EXPECT_EQ(p->get_acdc_user_defined_bits(), "00000000");
    const std::vector<bool> bits = p->packet_bits();
    ASSERT_EQ(bits.size(), 376u);
    EXPECT_EQ(bits_to_bytes(bits, 0)[0], 0x55); // bit 0 of the access address is 1
}

// The PDU on the air has exactly get_pdu_length() bytes and the packet exactly PacketLength
// microseconds of bits, for every PDU type, at its defaults and at both extremes, on every PHY.
TEST(LePacketParameters, EveryPduTypeAtDefaultsAndExtremesMatchesItsLengths)
{
    for (const char* variant : {"default", "saturated", "minimised"}) {
        for (const pdu_case_t& c : every_pdu_type()) {
            for (const phy_case_t& phy : k_phys) {
                SCOPED_TRACE(std::string(variant) + " " + c.name + " " + phy.name);
                probe_t p;
                p.set_packet_format(phy.format);
                p.set_coding_indicator(phy.s2);
                p.select(c.channel, c.type);
                if (std::string(variant) == "saturated")
                    p.edit_record(c.channel, c.type, [](auto& r) { saturate(r); });
                else if (std::string(variant) == "minimised")
                    p.edit_record(c.channel, c.type, [](auto& r) { minimise(r); });
                EXPECT_EQ(p.pdu_bytes().size(), p.get_pdu_length());
                const std::vector<bool> bits = p.packet_bits();
                EXPECT_EQ(bits.size(), std::size_t(p.get_packet_length()) * phy.bits_per_microsecond);
                const int32 period = p.get_packet_length() + p.get_idle_interval();
                // Each packet plus idle period ends on a 625-microsecond boundary, with an idle
                // between 249 and 873 microseconds.
                EXPECT_EQ(period % 625, 0);
                EXPECT_GE(p.get_idle_interval(), 249);
                EXPECT_LT(p.get_idle_interval(), 249 + 625);
            }
        }
    }
}

TEST(LePacketParameters, AirtimeByPhyPduLengthAndCte)
{
    struct airtime_case_t {
        int32 format;
        bool s2;
        unsigned length;
        bool cp;
        int32 packet_length;
        int32 idle; // uncoded only
    };
    // Test PDU of `length` payload bytes; CP adds the CTEInfo byte and 160 microseconds.
    const airtime_case_t cases[] = {
        {k_le_1m, false, 37, false, 376, 249},          {k_le_1m, false, 37, true, 8 * 40 + 160 + 64, 706},
        {k_le_2m, false, 37, false, 4 * 39 + 36, 433},  {k_le_2m, false, 0, true, 4 * 3 + 36 + 160, 417},
        {k_le_coded, false, 255, false, 64 * 257 + 592, 0},    {k_le_coded, true, 0, false, 16 * 2 + 54 + 376, 0},
    };
    // LE 2M takes 4 microseconds per byte plus 36 for preamble, access address and CRC. Coded S=8
    // takes 64 per byte and S=2 takes 16, on top of 376 for the coded preamble and block 1.
    for (const airtime_case_t& c : cases) {
        SCOPED_TRACE(c.length);
        probe_t p;
        p.set_packet_format(c.format);
        p.set_coding_indicator(c.s2);
        bluetooth_le_test_pdu_t pdu = p.get_test_pdu();
        pdu.header.length = std::uint8_t(c.length);
        pdu.header.header = c.cp ? 0x20 : 0;
        p.set_test_pdu(pdu);
        EXPECT_EQ(p.get_packet_length(), c.packet_length);
        // The period is the smallest multiple of 625 leaving at least 249 of idle. For 544: (544 +
        // 873) / 625 = 2, so the period is 1250 and the idle 706.
        const int32 period = ((c.packet_length + 249 + 624) / 625) * 625;
        EXPECT_EQ(p.get_idle_interval(), period - c.packet_length);
        // Coded idles are checked only through the formula.
        if (c.format != k_le_coded) {
            EXPECT_EQ(p.get_idle_interval(), c.idle);
        }
    }
}

TEST(LePacketParameters, ChannelTypeRulesForceAccessAddressAndPreload)
{
    probe_t p;
    p.set_channel_type(k_le_data);
    p.set_access_address(0x12345678);
    p.set_crc_preload(0x123456);
    EXPECT_EQ(p.get_access_address(), 0x12345678u);
    EXPECT_EQ(p.get_crc_preload(), 0x123456u);

    // On the advertising channel type the access address and preload are forced to fixed values.
    p.set_channel_type(k_le_advertising);
    EXPECT_EQ(p.get_access_address(), 0x8E89BED6u);
    EXPECT_EQ(p.get_crc_preload(), 0x555555u);

    // Stored, then replaced: both steps are recorded.
    const std::size_t history = p.access_address.history.size();
    p.notifications = 0;
    // The user's value is recorded and then replaced by the forced one.
    p.set_access_address(0xAABBCCDD);
    EXPECT_EQ(p.get_access_address(), 0x8E89BED6u);
    EXPECT_EQ(p.access_address.history.size(), history + 2);
    EXPECT_EQ(p.access_address.history.back().value, 0xAABBCCDDu);

    // The preload is held without a notification.
    p.notifications = 0;
    // A preload set under the forcing is dropped without a notification.
    p.set_crc_preload(0x000001);
    EXPECT_EQ(p.get_crc_preload(), 0x555555u);
    EXPECT_EQ(p.notifications, 0);

    // Back on Data the forced values stay until the user changes them.
    p.set_channel_type(k_le_data);
    EXPECT_EQ(p.get_access_address(), 0x8E89BED6u);
    EXPECT_EQ(p.get_crc_preload(), 0x555555u);
    // On Data, user values are accepted again.
    p.set_access_address(0x0F0F0F0F);
    EXPECT_EQ(p.get_access_address(), 0x0F0F0F0Fu);

    p.set_channel_type(k_le_test);
    EXPECT_EQ(p.get_access_address(), 0x71764129u);
    // On the test channel type the access address stays forced.
    p.set_access_address(0x0F0F0F0F);
    EXPECT_EQ(p.get_access_address(), 0x71764129u);
}

TEST(LePacketParameters, SettersClampRecomputeAndNotifyOnlyOnChange)
{
    struct setter_case_t {
        const char* name;
        std::function<void(probe_t&)> set;
        int notifications;
        int sample_rate_updates;
    };
    const setter_case_t cases[] = {
        {"channel type unchanged", [](probe_t& p) { p.set_channel_type(9); }, 0, 0},
        {"channel type", [](probe_t& p) { p.set_channel_type(k_le_data); }, 1, 0},
        {"packet format", [](probe_t& p) { p.set_packet_format(k_le_2m); }, 1, 1},
        {"packet format clamped", [](probe_t& p) { p.set_packet_format(-4); }, 0, 0},
        {"channel index 60", [](probe_t& p) { p.set_channel_index(60); }, 1, 0},
        {"coding indicator", [](probe_t& p) { p.set_coding_indicator(true); }, 1, 0},
        {"coding indicator unchanged", [](probe_t& p) { p.set_coding_indicator(false); }, 0, 0},
        {"whitening", [](probe_t& p) { p.set_data_whitening(true); }, 1, 0},
        {"idle 10", [](probe_t& p) { p.set_idle_interval(10); }, 1, 0},
        {"test type unchanged", [](probe_t& p) { p.set_test_packet_type(0); }, 0, 0},
        {"crc preload beyond 24 bits", [](probe_t& p) { p.set_crc_preload(0xFFFFFFFF); }, 1, 0},
    };
    for (const setter_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        probe_t p;
        // Counters are reset after construction, so only the setter's effects count.
        p.notifications = p.sample_rate_updates = 0;
        c.set(p);
        EXPECT_EQ(p.notifications, c.notifications);
        EXPECT_EQ(p.sample_rate_updates, c.sample_rate_updates);
    }
    probe_t p;
    p.set_channel_index(60);
    // The channel index clamps to 39, the idle interval to at least 150, and the preload is masked
    // to 24 bits.
    EXPECT_EQ(p.get_channel_index(), 39);
    p.set_idle_interval(10);
    EXPECT_EQ(p.get_idle_interval(), 150);
    p.set_crc_preload(0xFFFFFFFF);
    EXPECT_EQ(p.get_crc_preload(), 0xFFFFFFu);
    // The next airtime recomputation overwrites a user idle interval.
    p.set_coding_indicator(true);
    EXPECT_EQ(p.get_idle_interval(), 249);
}

TEST(LePacketParameters, UserBitTextsAreRefusedWhenEmptyOrTooLong)
{
    for (const bool acad : {false, true}) {
        SCOPED_TRACE(acad ? "ACAD" : "payload");
        probe_t p;
        const auto set = [&](const std::string& text) {
            return acad ? p.set_acdc_user_defined_bits(text) : p.set_user_defined_bits(text);
        };
        const auto get = [&] { return acad ? p.get_acdc_user_defined_bits() : p.get_user_defined_bits(); };
        // Any character other than '0' comes back as 1 here, as 'x' does.
        ASSERT_TRUE(set("1x0"));
        EXPECT_EQ(get(), "110");
        p.notifications = 0;
        // Empty and overlong texts are each refused with one report line. The stored bits stay
        // unchanged and no notification is sent.
        for (const std::string& text : {std::string(), std::string(probe_t::k_max_user_bits + 1, '1')}) {
            bool accepted = true;
            const std::string out = brimvale_test::capture_stdout([&] { accepted = set(text); });
            EXPECT_FALSE(accepted);
            EXPECT_EQ(get(), "110");
            EXPECT_EQ(brimvale_test::split_lines(out).size(), 1u);
            EXPECT_NE(out.find(" Report: "), std::string::npos);
        }
        EXPECT_EQ(p.notifications, 0);
        EXPECT_TRUE(set("110"));
        EXPECT_EQ(p.notifications, 0); // the same bits change nothing
        EXPECT_TRUE(set(std::string(probe_t::k_max_user_bits, '0')));
        EXPECT_EQ(p.notifications, 1);
    }
}

TEST(LePacketParameters, NewUserBitsRecomputeTheUserDistributionFromItsDataLength)
{
    probe_t p;
    bluetooth_le_ll_data_pdu_t pdu = p.get_ll_data_pdu();
    pdu.payload.payload_distribution = 1;
    pdu.payload.payload_data = k_le_user;
    p.set_ll_data_pdu(pdu);
    pdu = p.get_ll_data_pdu();
    pdu.payload.data_length = 1000;
    p.set_ll_data_pdu(pdu);
    ASSERT_EQ(p.get_ll_data_pdu().payload.data_length, 1000u);
    // The repetition is data length over user bit count: 1000 / 8 = 125, and after 400 bits it
    // becomes 1000 / 400 = 2.5.
    EXPECT_DOUBLE_EQ(p.get_ll_data_pdu().payload.data_repetition, 125.0); // 8 user bits

    ASSERT_TRUE(p.set_user_defined_bits(std::string(400, '1')));
    const bluetooth_le_payload_distribution_t d = p.get_ll_data_pdu().payload;
    EXPECT_EQ(d.data_length, 1000u);
    EXPECT_DOUBLE_EQ(d.data_repetition, 2.5);
    // 1000 bits fill no whole 255-byte payload, so this is 0.
    EXPECT_EQ(d.number_of_full_packets, 1000u / (8 * 255));
}

TEST(LePacketParameters, SwitchingToCodedRemovesEveryConstantToneExtension)
{
    probe_t p;
    bluetooth_le_test_pdu_t test = p.get_test_pdu();
    test.header.header = 0x20;
    p.set_test_pdu(test);
    bluetooth_le_ll_data_pdu_t data = p.get_ll_data_pdu();
    data.header.header |= 0x20;
    p.set_ll_data_pdu(data);
    bluetooth_le_ll_cte_req_pdu_t cte_req = p.get_ll_cte_req_pdu();
    cte_req.header.header |= 0x20;
    p.set_ll_cte_req_pdu(cte_req);
    // With CP set, the CTE adds 160 microseconds.
    ASSERT_EQ(p.get_cte_duration(), 160);
    ASSERT_TRUE(p.get_aux_sync_ind_pdu().extended_header_flags & k_ext_cte_info);

    // Switching to LE Coded clears CP in the test, data and CTE_REQ headers and the CTEInfo flag
    // in every extended PDU.
    p.set_packet_format(k_le_coded);
    EXPECT_FALSE(p.get_test_pdu().header.header & 0x20);
    EXPECT_FALSE(p.get_ll_data_pdu().header.header & 0x20);
    EXPECT_FALSE(p.get_ll_cte_req_pdu().header.header & 0x20);
    for (const auto& ext : {p.get_adv_ext_ind_pdu(), p.get_aux_adv_ind_pdu(), p.get_aux_sync_ind_pdu(),
                            p.get_aux_chain_ind_pdu(), p.get_aux_scan_rsp_pdu(), p.get_aux_connect_rsp_pdu()})
        EXPECT_FALSE(ext.extended_header_flags & k_ext_cte_info);
    // The records went through their builders: AUX_SYNC_IND lost its CTEInfo byte.
    EXPECT_EQ(p.get_aux_sync_ind_pdu().extended_header_length, 62);
    EXPECT_EQ(p.get_aux_sync_ind_pdu().acad.data_payload_length, 57);
    // No CTE remains, so the CTE duration drops to 0.
    EXPECT_EQ(p.get_cte_duration(), 0);
}
