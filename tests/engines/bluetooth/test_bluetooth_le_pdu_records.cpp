/*
 * Checks the PDU record setters of probe_t: the defaults after construction, how each setter
 * clamps or masks fields and recomputes lengths, the bytes each record serialises to, and how the
 * payload distribution is derived. Records are written with a set_*_pdu setter and read back with
 * the matching get_*. To see bytes, select picks a channel and PDU type, and pdu_bytes serialises
 * the stored record of that type. Expected byte strings are built with le, which writes a value
 * low byte first, and cat, which joins the pieces in order, so each field's place and width can be
 * read off the test.
 */
#include "le_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>

using namespace le_test;

namespace {

using distribution_t = bluetooth_le_payload_distribution_t;

// The PDU bytes of one record after it went through its setter.
template <typename record_t, typename setter_t>
std::vector<std::uint8_t> serialised(probe_t& p, int32 channel, int32 type, setter_t set, const record_t& record)
{
    (p.*set)(record);
    // select runs after the setter, so pdu_bytes serialises the record as stored, clamps included.
    p.select(channel, type);
    return p.pdu_bytes();
}

// Keeps the low count bytes of value, lowest first: le(0x0304, 2) gives {0x04, 0x03}, and bits
// above 8 × count are dropped.
std::vector<std::uint8_t> le(uint64 value, unsigned count)
{
    std::vector<std::uint8_t> bytes;
    for (unsigned i = 0; i < count; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
    return bytes;
}

// Joins the parts in the order given, so cat({{1}, le(2, 2)}) gives {1, 2, 0}.
std::vector<std::uint8_t> cat(std::initializer_list<std::vector<std::uint8_t>> parts)
{
    std::vector<std::uint8_t> all;
    for (const auto& part : parts)
        all.insert(all.end(), part.begin(), part.end());
    return all;
}

} // namespace

TEST(LePduRecords, AdvertisingHeadersTakeTypeAndMaskOfTheirPduType)
{
    // Header byte 0 after a record with every header bit set passes its builder.
    const std::uint8_t expected_header[15] = {0x60, 0xE1, 0x42, 0x46, 0x47, 0x47, 0x07, 0x07,
                                              0xC3, 0x44, 0xC3, 0x47, 0xE5, 0xC5, 0xC8};
    const std::uint8_t expected_flag[15] = {45, 61, 41, 41, 41, 41, 33, 33, 57, 41, 57, 41, 61, 57, 57};
    // Indices 0..14 are the 15 advertising types, which every_pdu_type lists first; that is why
    // the control PDU test adds 15.
    for (int32 type = 0; type < 15; ++type) {
        SCOPED_TRACE(every_pdu_type()[type].name);
        probe_t p;
        // edit_record sets all three header fields of this type's stored record to 0xFF, so only
        // what the type's builder keeps survives.
        p.edit_record(k_le_advertising, type, [](auto& r) { r.header = {0xFF, 0xFF, 0xFF}; });
        probe_t::visit_adv_pdu(p, type, [&](const auto& r) {
            EXPECT_EQ(r.header.header, expected_header[type]);
            EXPECT_EQ(r.header.flag, expected_flag[type]);
        });
    }
}

TEST(LePduRecords, DefaultsAfterConstruction)
{
    probe_t p;
    for (const auto& adv : {p.get_adv_ind_pdu(), p.get_adv_nonconn_ind_pdu(), p.get_adv_scan_ind_pdu(), p.get_scan_rsp_pdu()}) {
        EXPECT_EQ(adv.adv_a, 8u);
        EXPECT_EQ(adv.adv_data.data_payload_type, k_le_pn9);
        EXPECT_EQ(adv.adv_data.data_payload_length, 31);
        EXPECT_FALSE(adv.adv_data.data_continues_mode);
        // 37 = 6 bytes of AdvA + 31 bytes of AdvData, the same sum that gives 40 + 6 = 46 for the
        // scan response in the clamp test.
        EXPECT_EQ(adv.header.length, 37);
    }
    for (const auto& two : {p.get_adv_direct_ind_pdu(), p.get_scan_req_pdu(), p.get_aux_scan_req_pdu()}) {
        EXPECT_EQ(two.first_address, 8u);
        EXPECT_EQ(two.second_address, 8u);
        // 12 bytes is the two 6-byte addresses.
        EXPECT_EQ(two.header.length, 12);
    }
    for (const auto& connect : {p.get_connect_ind_pdu(), p.get_aux_connect_req_pdu()}) {
        const bluetooth_le_ll_data_t& d = connect.ll_data;
        // 34 = two 6-byte addresses + 22 bytes of LLData, the field widths the CONNECT_IND
        // serialisation test spells out.
        EXPECT_EQ(connect.header.length, 34);
        EXPECT_EQ(d.aa, 0u);
        EXPECT_EQ(d.crc_init, 0x555555u);
        EXPECT_EQ(d.win_size, 1);
        EXPECT_EQ(d.interval, 6);
        EXPECT_EQ(d.timeout, 10);
        EXPECT_EQ(d.ch_m, 1u);
        EXPECT_EQ(d.hop, 5);
    }

    struct extended_default_t {
        bluetooth_le_extended_pdu_t pdu;
        int header_length;
        int acad;
        int adv_data;
        int length;
    };
    // Each row gives the extended header length, the ACAD length, the AdvData length and the PDU
    // length. The PDU length is header length + 1 + AdvData, for example 63 + 1 + 191 = 255 and 8
    // + 1 + 191 = 200, so the ACAD is counted inside the extended header.
    const extended_default_t extended[] = {
        {p.get_adv_ext_ind_pdu(), 19, 0, 0, 20},      {p.get_aux_adv_ind_pdu(), 63, 26, 191, 255},
        {p.get_aux_sync_ind_pdu(), 63, 57, 191, 255}, {p.get_aux_chain_ind_pdu(), 8, 0, 191, 200},
        {p.get_aux_scan_rsp_pdu(), 63, 50, 191, 255}, {p.get_aux_connect_rsp_pdu(), 13, 0, 0, 14},
    };
    for (const extended_default_t& e : extended) {
        EXPECT_EQ(e.pdu.extended_header_length, e.header_length);
        EXPECT_EQ(e.pdu.acad.data_payload_length, e.acad);
        EXPECT_EQ(e.pdu.adv_data.data_payload_length, e.adv_data);
        EXPECT_EQ(e.pdu.header.length, e.length);
        // The two flag fields start out equal.
        EXPECT_EQ(e.pdu.extended_header_flags, e.pdu.extended_header_state);
        EXPECT_EQ(e.pdu.cte_info, 20);
        EXPECT_EQ(e.pdu.aux_ptr, 8191u << 8);
        EXPECT_EQ(e.pdu.sync_info.offset_word, 8191);
        EXPECT_EQ(e.pdu.sync_info.interval, 16);
        EXPECT_EQ(e.pdu.sync_info.ch_m, 0x1FFFFFFFFFu);
        EXPECT_EQ(e.pdu.sync_info.aa, 0x8E89BED6u);
        EXPECT_EQ(e.pdu.sync_info.crc_init, 0x555555u);
    }

    const bluetooth_le_ll_data_pdu_t data = p.get_ll_data_pdu();
    // The low two header bits are the LLID, 1 by default.
    EXPECT_EQ(data.header.header & 3, 1);
    EXPECT_EQ(data.header.length, 31);
    EXPECT_EQ(data.header.cte_info, 20);
    // 248 = 31 bytes × 8 bits, and 248 / 511 ≈ 0.485 gives the repetition; the test PDU follows
    // the same pattern with 37 × 8 = 296 and 0.579.
    EXPECT_DOUBLE_EQ(data.payload.data_repetition, 0.485);
    EXPECT_EQ(data.payload.data_length, 248u);
    EXPECT_EQ(data.payload.number_of_full_packets, 0u);
    EXPECT_TRUE(data.payload.data_continuous);

    const bluetooth_le_test_pdu_t test = p.get_test_pdu();
    EXPECT_EQ(test.header.header, 0);
    EXPECT_EQ(test.header.length, 37);
    EXPECT_EQ(test.payload.payload_data, k_le_prbs9);
    EXPECT_DOUBLE_EQ(test.payload.data_repetition, 0.579);
    EXPECT_EQ(test.payload.data_length, 296u);
    EXPECT_EQ(test.payload.number_of_full_packets, 1u);

    const bluetooth_le_conn_param_payload_t cp = p.get_ll_connection_param_req_pdu().payload;
    EXPECT_EQ(cp.opcode, 0x0F);
    EXPECT_EQ(cp.interval_min, 6);
    EXPECT_EQ(cp.interval_max, 3200);
    EXPECT_EQ(cp.offset[0], 3);
    EXPECT_EQ(cp.offset[5], 0xFFFF);
    EXPECT_EQ(p.get_ll_length_rsp_pdu().max_tx_time, 328);
    EXPECT_EQ(p.get_ll_phy_update_ind_pdu().instant, 1);
    EXPECT_EQ(p.get_ll_min_used_channels_ind_pdu().min_used_channels, 2);
    EXPECT_EQ(p.get_ll_cte_req_pdu().cte_req, 20);
    EXPECT_EQ(p.get_ll_periodic_sync_ind_pdu().id, 0xFFFF);
    EXPECT_EQ(p.get_ll_periodic_sync_ind_pdu().adv_a, 8u);
    EXPECT_EQ(p.get_ll_connection_update_ind_pdu().instant, 1);
}

// ADV_IND keeps at most 31 AdvData bytes, keeps its length at 37, sends type 3 back to PN9 and
// cuts AdvA to 48 bits. SCAN_RSP accepts 40 bytes (length 46), caps at 63 and maps type 12 to user
// data.
TEST(LePduRecords, LegacyAdvertisingClamps)
{
    probe_t p;
    bluetooth_le_adv_data_pdu_t adv = p.get_adv_ind_pdu();
    adv.adv_data.data_payload_length = 40;
    adv.adv_data.data_payload_type = 3;
    adv.adv_a = ~0ull;
    p.set_adv_ind_pdu(adv);
    EXPECT_EQ(p.get_adv_ind_pdu().adv_data.data_payload_length, 31);
    EXPECT_EQ(p.get_adv_ind_pdu().header.length, 37);
    EXPECT_EQ(p.get_adv_ind_pdu().adv_data.data_payload_type, k_le_pn9);
    EXPECT_EQ(p.get_adv_ind_pdu().adv_a, 0xFFFFFFFFFFFFu);

    adv.adv_data.data_payload_type = 12;
    p.set_scan_rsp_pdu(adv);
    EXPECT_EQ(p.get_scan_rsp_pdu().adv_data.data_payload_length, 40);
    EXPECT_EQ(p.get_scan_rsp_pdu().header.length, 46);
    EXPECT_EQ(p.get_scan_rsp_pdu().adv_data.data_payload_type, k_le_user);
    adv.adv_data.data_payload_length = 64;
    p.set_scan_rsp_pdu(adv);
    EXPECT_EQ(p.get_scan_rsp_pdu().adv_data.data_payload_length, 63);
}

TEST(LePduRecords, ConnectionRequestClamps)
{
    struct connect_case_t {
        // The brace lists follow the order of the checks below: aa, crc_init, win_size,
        // win_offset, interval, latency, timeout, ch_m, hop, sca.
        bluetooth_le_ll_data_t in;
        bluetooth_le_ll_data_t out;
    };
    // The interval is raised to at least 6, win_size is held to 1..8 and below the interval, and
    // win_offset to at most the interval. Row 3 clamps CRCInit to 0xFFFFFF, offset and interval to
    // 3200, latency to 500, timeout up to 10 and the channel map to 40 bits. Hop stays within
    // 5..16, and SCA 7 is kept.
    const connect_case_t cases[] = {
        {{0, 0, 8, 0, 7, 0, 10, 1, 5, 0}, {0, 0, 6, 0, 7, 0, 10, 1, 5, 0}},
        {{0, 0, 8, 9, 2, 0, 10, 1, 5, 0}, {0, 0, 5, 6, 6, 0, 10, 1, 5, 0}},
        {{1, 0x1000000, 0, 4000, 4000, 501, 9, ~0ull, 4, 7}, {1, 0xFFFFFF, 1, 3200, 3200, 500, 10, 0xFFFFFFFFFF, 5, 7}},
        {{0, 0, 9, 100, 100, 0, 3201, 0, 17, 3}, {0, 0, 8, 100, 100, 0, 3200, 0, 16, 3}},
    };
    for (const connect_case_t& c : cases) {
        probe_t p;
        bluetooth_le_connect_pdu_t pdu = p.get_connect_ind_pdu();
        pdu.ll_data = c.in;
        // The CONNECT_IND record is only the starting point; the AUX_CONNECT_REQ setter is the one
        // under test.
        p.set_aux_connect_req_pdu(pdu);
        const bluetooth_le_ll_data_t d = p.get_aux_connect_req_pdu().ll_data;
        EXPECT_EQ(d.aa, c.out.aa);
        EXPECT_EQ(d.crc_init, c.out.crc_init);
        EXPECT_EQ(d.win_size, c.out.win_size);
        EXPECT_EQ(d.win_offset, c.out.win_offset);
        EXPECT_EQ(d.interval, c.out.interval);
        EXPECT_EQ(d.latency, c.out.latency);
        EXPECT_EQ(d.timeout, c.out.timeout);
        EXPECT_EQ(d.ch_m, c.out.ch_m);
        EXPECT_EQ(d.hop, c.out.hop);
        EXPECT_EQ(d.sca, c.out.sca);
    }
}

TEST(LePduRecords, ConnectIndSerialisesAddressesAndLlData)
{
    probe_t p;
    bluetooth_le_connect_pdu_t pdu = p.get_connect_ind_pdu();
    pdu.init_a = 0x112233445566;
    pdu.adv_a = 0xA1A2A3A4A5A6;
    pdu.ll_data = {0x8A8B8C8D, 0x123456, 3, 0x0102, 0x0304, 0x0005, 0x0607, 0x1F0F0F0F0F, 9, 6};
    const std::vector<std::uint8_t> bytes = serialised(p, k_le_advertising, k_connect_ind,
                                                       &probe_t::set_connect_ind_pdu, pdu);
    // The two header bytes come first, then InitA, AdvA and the LLData fields, each low byte first
    // at its width. The last byte packs hop in its low five bits and SCA in the top three: 9 | 6
    // << 5 = 0xC9.
    const std::vector<std::uint8_t> expected =
        cat({{0x05, 34}, le(0x112233445566, 6), le(0xA1A2A3A4A5A6, 6), le(0x8A8B8C8D, 4), le(0x123456, 3), {3},
             le(0x0102, 2), le(0x0304, 2), le(5, 2), le(0x0607, 2), le(0x1F0F0F0F0F, 5), {9 | (6 << 5)}});
    EXPECT_EQ(bytes, expected);
}

TEST(LePduRecords, ExtendedHeaderLengthsAndCuts)
{
    probe_t p;
    // AUX_ADV_IND with all allowed fields: f = 37, so a 30-byte ACAD keeps 26.
    bluetooth_le_extended_pdu_t pdu = p.get_aux_adv_ind_pdu();
    pdu.acad.data_payload_length = 30;
    pdu.adv_data.data_payload_length = 10;
    pdu.extended_header_flags = 0xFF;
    p.set_aux_adv_ind_pdu(pdu);
    // 63 - 37 = 26 bytes of ACAD fit, and the PDU length is 63 + 1 + 10 = 74.
    EXPECT_EQ(p.get_aux_adv_ind_pdu().acad.data_payload_length, 26);
    EXPECT_EQ(p.get_aux_adv_ind_pdu().extended_header_length, 63);
    // Flags this type does not allow are cleared from the 0xFF written.
    EXPECT_EQ(p.get_aux_adv_ind_pdu().extended_header_flags, 0x7B);
    EXPECT_EQ(p.get_aux_adv_ind_pdu().header.length, 74);

    // Fields outside the allowed mask go; AdvMode is forced to 0 where the type has no mode.
    pdu = p.get_aux_sync_ind_pdu();
    pdu.extended_header_flags = 0x7F;
    pdu.adv_mode = 2;
    pdu.acad.data_payload_length = 0;
    pdu.adv_data.data_payload_length = 0;
    pdu.tx_power = -128;
    pdu.cte_info = 0xFF;
    pdu.aux_ptr = 0xFFFFFFFF;
    p.set_aux_sync_ind_pdu(pdu);
    bluetooth_le_extended_pdu_t got = p.get_aux_sync_ind_pdu();
    EXPECT_EQ(got.extended_header_flags, 0x54);
    EXPECT_EQ(got.adv_mode, 0);
    // TxPower is held to -127..126: -128 rises to -127 here, and 127 drops to 126 below.
    EXPECT_EQ(got.tx_power, -127);
    EXPECT_EQ(got.cte_info, 0xD4); // CTETime 20, reserved bit cleared, type kept
    EXPECT_EQ(got.aux_ptr, 0xFFFFE7u); // channel index 39, 24 bits
    // With ACAD and AdvData empty, the extended header holds only the kept fields, and the PDU
    // length is 6 + 1 = 7.
    EXPECT_EQ(got.extended_header_length, 6);
    EXPECT_EQ(got.header.length, 7);

    pdu = p.get_adv_ext_ind_pdu();
    pdu.adv_mode = 1;
    pdu.tx_power = 127;
    pdu.adv_data.data_payload_length = 50;
    p.set_adv_ext_ind_pdu(pdu);
    got = p.get_adv_ext_ind_pdu();
    EXPECT_EQ(got.adv_mode, 1);
    EXPECT_EQ(got.tx_power, 126);
    // ADV_EXT_IND keeps its AdvMode but carries no AdvData or ACAD: both lengths go to 0, and the
    // ACAD type goes back to PN9.
    EXPECT_EQ(got.adv_data.data_payload_length, 0);
    EXPECT_EQ(got.acad.data_payload_length, 0);
    EXPECT_EQ(got.acad.data_payload_type, k_le_pn9);

    // AdvData past 255 bytes is cut to 254 - ExtendedHeaderLength.
    pdu = p.get_aux_chain_ind_pdu();
    pdu.adv_data.data_payload_length = 250;
    p.set_aux_chain_ind_pdu(pdu);
    EXPECT_EQ(p.get_aux_chain_ind_pdu().adv_data.data_payload_length, 254 - 8);
    // 8 + 1 + 246 = 255, the largest PDU length.
    EXPECT_EQ(p.get_aux_chain_ind_pdu().header.length, 255);

    // SyncInfo: reserved bit cleared, Interval at least 6, ChM 37 bits, CRCInit 24 bits.
    pdu = p.get_aux_adv_ind_pdu();
    pdu.sync_info = {0xFFFF, 2, ~0ull, 9, 1, 0xFFFFFFFF, 7};
    p.set_aux_adv_ind_pdu(pdu);
    const bluetooth_le_sync_info_t s = p.get_aux_adv_ind_pdu().sync_info;
    EXPECT_EQ(s.offset_word, 0x7FFF);
    EXPECT_EQ(s.interval, 6);
    EXPECT_EQ(s.ch_m, 0x1FFFFFFFFFu);
    EXPECT_EQ(s.crc_init, 0xFFFFFFu);
}

TEST(LePduRecords, ExtendedPduWithoutHeaderWritesOnlyModeAndAdvData)
{
    probe_t p;
    // The 8-character bit string fills each user-defined payload byte, and here each byte comes
    // out as 1.
    p.set_user_defined_bits("10000000");
    bluetooth_le_extended_pdu_t pdu = p.get_aux_adv_ind_pdu();
    pdu.extended_header_length = 0;
    pdu.adv_mode = 2;
    pdu.adv_data = {k_le_user, 3, false};
    const std::vector<std::uint8_t> bytes = serialised(p, k_le_advertising, k_aux_adv_ind,
                                                       &probe_t::set_aux_adv_ind_pdu, pdu);
    // 4 = the mode byte + 3 AdvData bytes, and 128 = 2 << 6 is AdvMode 2 above an extended header
    // length of 0.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x07, 4, 128, 1, 1, 1}));
    // 6 = the two header bytes + the 4 payload bytes.
    EXPECT_EQ(p.get_pdu_length(), 6u);
    // No CTEInfo field is written, so no CTE is announced.
    EXPECT_FALSE(p.cte_present);
}

TEST(LePduRecords, ExtendedFieldsGoOutInFlagOrderWithTheCteAnnounced)
{
    probe_t p;
    // The one-character string "1" makes each ACAD byte come out as 0xFF.
    p.set_acdc_user_defined_bits("1");
    bluetooth_le_extended_pdu_t pdu = p.get_aux_sync_ind_pdu();
    pdu.cte_info = 0x4A;
    pdu.aux_ptr = 0x123456;
    pdu.tx_power = -3;
    pdu.acad = {k_le_user, 2, false};
    pdu.adv_data = {k_le_pn9, 0, false};
    const std::vector<std::uint8_t> bytes = serialised(p, k_le_advertising, k_aux_sync_ind,
                                                       &probe_t::set_aux_sync_ind_pdu, pdu);
    // After the two header bytes comes 8, the extended header length with AdvMode 0. Then follow
    // flags 0x54, CTEInfo 0x4A, AuxPtr 0x123456 low byte first, TxPower -3 as 0xFD and two ACAD
    // bytes. 8 = 1 + 1 + 3 + 1 + 2, and the PDU length is 9 = 8 + 1.
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x07, 9, 8, 0x54, 0x4A, 0x56, 0x34, 0x12, 0xFD, 0xFF, 0xFF}));
    EXPECT_TRUE(p.cte_present);
    EXPECT_EQ(p.cte_info, 0x4A);
    // The CTEInfo written in the extended header is what cte_info and get_cte_duration report
    // afterwards.
    EXPECT_EQ(p.get_cte_duration(), 80);
}

// Each control PDU type 1..31 gets the fixed payload length of its opcode, whatever length was
// written, and type - 1 is the opcode in the first payload byte.
TEST(LePduRecords, ControlPdusTakeLengthOpcodeAndLlid)
{
    const std::uint8_t lengths[32] = {0, 12, 8, 2, 23, 13, 1, 1, 2, 9, 9, 1, 1, 6, 2, 9,
                                      24, 24, 3, 1, 1, 9, 9, 3, 3, 5, 3, 2, 1, 35, 2, 2};
    for (int32 type = 1; type < 32; ++type) {
        SCOPED_TRACE(every_pdu_type()[15 + type].name);
        probe_t p;
        // The written length 200 and CTEInfo 0x3F are both replaced by the setter.
        p.edit_record(k_le_data, type, [](auto& r) { r.header = {0xC4, 200, 0x3F}; });
        p.select(k_le_data, type);
        const std::vector<std::uint8_t> bytes = p.pdu_bytes();
        // The serialised PDU is the two header bytes plus the table length.
        ASSERT_EQ(bytes.size(), lengths[type] + 2u);
        EXPECT_EQ(bytes[0], 0x07); // LLID 3, NESN kept, bits 6-7 cleared
        EXPECT_EQ(bytes[1], lengths[type]);
        EXPECT_EQ(bytes[2], type - 1);
        // CTEInfo stays at its default of 20 even though 0x3F was written.
        probe_t::visit_data_pdu(p, type, [](const auto& r) { EXPECT_EQ(r.header.cte_info, 20); });
    }
}

TEST(LePduRecords, ControlPduClamps)
{
    probe_t p;
    bluetooth_le_ll_connection_param_pdu_t cp = p.get_ll_connection_param_req_pdu();
    // After the opcode come interval_min, interval_max, latency and timeout, then two fields this
    // test does not check, then the six offsets.
    cp.payload = {0x55, 5, 3201, 501, 9, 1, 2, {3201, 0xFFFE, 0xFFFF, 3200, 0, 0x8000}};
    p.set_ll_connection_param_rsp_pdu(cp);
    const bluetooth_le_conn_param_payload_t c = p.get_ll_connection_param_rsp_pdu().payload;
    // The response setter writes its own opcode 0x10 in place of the 0x55 given.
    EXPECT_EQ(c.opcode, 0x10);
    EXPECT_EQ(c.interval_min, 6);
    EXPECT_EQ(c.interval_max, 3200);
    EXPECT_EQ(c.latency, 500);
    EXPECT_EQ(c.timeout, 10);
    // Each offset above 3200 becomes 3200, except 0xFFFF, which is kept.
    EXPECT_EQ(std::vector<std::uint16_t>(c.offset, c.offset + 6),
              (std::vector<std::uint16_t>{3200, 3200, 0xFFFF, 3200, 0, 3200}));

    bluetooth_le_ll_connection_update_ind_pdu_t update = p.get_ll_connection_update_ind_pdu();
    update.interval = 7;
    update.win_size = 8;
    update.instant = 0;
    p.set_ll_connection_update_ind_pdu(update);
    // WinSize is held below the interval, so 7 - 1 = 6, and Instant 0 becomes 1.
    EXPECT_EQ(p.get_ll_connection_update_ind_pdu().win_size, 6);
    EXPECT_EQ(p.get_ll_connection_update_ind_pdu().instant, 1);

    bluetooth_le_ll_channel_map_ind_pdu_t map = p.get_ll_channel_map_ind_pdu();
    map.ch_m = ~0ull;
    map.instant = 0x8000;
    p.set_ll_channel_map_ind_pdu(map);
    EXPECT_EQ(p.get_ll_channel_map_ind_pdu().ch_m, 0x1FFFFFFFFFu);
    // The channel map is cut to 37 bits, and Instant 0x8000 becomes 0x7FFF.
    EXPECT_EQ(p.get_ll_channel_map_ind_pdu().instant, 0x7FFF);

    p.set_ll_length_req_pdu({{}, 0, 26, 17041, 252, 327});
    const bluetooth_le_ll_length_pdu_t length = p.get_ll_length_req_pdu();
    // Octet counts are held to 27..251 and times to 328..17040; each limit is checked with a
    // request one past it.
    EXPECT_EQ(length.max_rx_octets, 27);
    EXPECT_EQ(length.max_rx_time, 17040);
    EXPECT_EQ(length.max_tx_octets, 251);
    EXPECT_EQ(length.max_tx_time, 328);

    p.set_ll_phy_update_ind_pdu({{}, 0, 8, 255, 0xFFFF});
    // PHY values above 7 come down to 7 and Instant to 0x7FFF; the minimum used channels caps at
    // 37.
    EXPECT_EQ(p.get_ll_phy_update_ind_pdu().tx_phys, 7);
    EXPECT_EQ(p.get_ll_phy_update_ind_pdu().rx_phys, 7);
    EXPECT_EQ(p.get_ll_phy_update_ind_pdu().instant, 0x7FFF);
    p.set_ll_min_used_channels_ind_pdu({{}, 0, 9, 40});
    EXPECT_EQ(p.get_ll_min_used_channels_ind_pdu().phys, 7);
    EXPECT_EQ(p.get_ll_min_used_channels_ind_pdu().min_used_channels, 37);
    p.set_ll_cte_req_pdu({{}, 0, 0xE1});
    // The setter rewrites CTEReq as well: 0xE1 is stored as 0xC2.
    EXPECT_EQ(p.get_ll_cte_req_pdu().cte_req, 0xC2);
}

TEST(LePduRecords, ControlPayloadsInFieldOrder)
{
    probe_t p;
    bluetooth_le_ll_enc_req_pdu_t req = p.get_ll_enc_req_pdu();
    req.rand = 0x0102030405060708;
    req.ediv = 0x090A;
    req.skd_m = 0x1112131415161718;
    req.iv_m = 0x21222324;
    // 23 = opcode + Rand 8 + EDIV 2 + SKDm 8 + IVm 4, each field low byte first.
    EXPECT_EQ(serialised(p, k_le_data, k_ll_enc_req, &probe_t::set_ll_enc_req_pdu, req),
              cat({{0x03, 23, 0x03}, le(req.rand, 8), le(req.ediv, 2), le(req.skd_m, 8), le(req.iv_m, 4)}));

    bluetooth_le_ll_enc_rsp_pdu_t rsp = p.get_ll_enc_rsp_pdu();
    rsp.skd_s = 0xA1A2A3A4A5A6A7A8;
    rsp.iv_s = 0xB1B2B3B4;
    // 13 = opcode + SKDs 8 + IVs 4.
    EXPECT_EQ(serialised(p, k_le_data, k_ll_enc_rsp, &probe_t::set_ll_enc_rsp_pdu, rsp),
              cat({{0x03, 13, 0x04}, le(rsp.skd_s, 8), le(rsp.iv_s, 4)}));

    bluetooth_le_ll_connection_param_pdu_t cp = p.get_ll_connection_param_req_pdu();
    cp.payload.interval_min = 0x0123;
    // Only interval_min changed; the rest are defaults: 3200, latency 0, timeout 10, a one-byte
    // field, a two-byte 1, offset[0] = 3 and five offsets of 0xFFFF. With the opcode that makes 24
    // bytes.
    EXPECT_EQ(serialised(p, k_le_data, k_ll_connection_param_req, &probe_t::set_ll_connection_param_req_pdu, cp),
              cat({{0x03, 24, 0x0F}, le(0x0123, 2), le(3200, 2), le(0, 2), le(10, 2), {0}, le(1, 2), le(3, 2),
                   le(0xFFFF, 2), le(0xFFFF, 2), le(0xFFFF, 2), le(0xFFFF, 2), le(0xFFFF, 2)}));

    // SID, AType and SCA share one byte, each in its own bits.
    bluetooth_le_ll_periodic_sync_ind_pdu_t sync = p.get_ll_periodic_sync_ind_pdu();
    sync.sid = 20;
    sync.a_type = 3;
    sync.sca = 5;
    sync.phy = 9;
    sync.adv_a = ~0ull;
    sync.sync_info.sca = 6;
    const std::vector<std::uint8_t> bytes =
        serialised(p, k_le_data, k_ll_periodic_sync_ind, &probe_t::set_ll_periodic_sync_ind_pdu, sync);
    ASSERT_EQ(bytes.size(), 37u);
    // Bytes 3 and 4 hold the id, low byte first.
    EXPECT_EQ(bytes[3] | bytes[4] << 8, 0xFFFF);
    EXPECT_EQ(bytes[5 + 8] >> 5, 6);  // SyncInfo SCA in bits 37-39 of its channel map field
    // SID 20 is clamped to 15 in the low four bits, AType 3 sets only bit 0x10, and SCA 5 takes
    // the top three bits.
    EXPECT_EQ(bytes[27], 0x0F | 0x10 | (5 << 5));
    // PHY 9 is stored as 5.
    EXPECT_EQ(bytes[28], 5);
    // AdvA is cut to 48 bits in bytes 29..34.
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + 29, bytes.begin() + 35), le(0xFFFFFFFFFFFF, 6));
}

TEST(LePduRecords, LlDataAndTestHeaders)
{
    struct header_case_t {
        std::uint8_t header;
        std::uint8_t length;
        std::uint8_t header_out;
        std::uint8_t length_out;
    };
    // LLID 0 becomes 1 and LLID 3 becomes 2, and bits 6-7 are cleared (0xFE to 0x3E). Length 0
    // rises to 1 for LLID 2, while LLID 1 may stay empty.
    const header_case_t data_cases[] = {
        {0x00, 5, 0x01, 5}, {0x03, 0, 0x02, 1}, {0xFE, 0, 0x3E, 1}, {0xC1, 0, 0x01, 0},
    };
    for (const header_case_t& c : data_cases) {
        probe_t p;
        bluetooth_le_ll_data_pdu_t pdu = p.get_ll_data_pdu();
        pdu.header = {c.header, c.length, 0x05};
        pdu.payload.payload_data = 2;
        p.set_ll_data_pdu(pdu);
        EXPECT_EQ(p.get_ll_data_pdu().header.header, c.header_out);
        EXPECT_EQ(p.get_ll_data_pdu().header.length, c.length_out);
        EXPECT_EQ(p.get_ll_data_pdu().header.cte_info, 0x05);
        // Payload type 2 goes back to PN9, while the written CTEInfo is kept.
        EXPECT_EQ(p.get_ll_data_pdu().payload.payload_data, k_le_pn9);
    }
    probe_t p;
    bluetooth_le_test_pdu_t test = p.get_test_pdu();
    test.header.header = 0xFF;
    test.payload.payload_data = 5;
    test.payload.number_of_padding_packets = 1;
    p.set_test_pdu(test);
    // The test PDU header 0xFF is stored as 0x25, and the padding count of 1 is set back to 0.
    EXPECT_EQ(p.get_test_pdu().header.header, 0x25);
    EXPECT_EQ(p.get_test_pdu().payload.number_of_padding_packets, 0);
    test.payload.payload_data = 10;
    p.set_test_pdu(test);
    // Payload type 10 is stored as 7.
    EXPECT_EQ(p.get_test_pdu().payload.payload_data, 7);
}

// Each row runs update_payload_distribution with a number of bytes per packet, the quantity the
// user gave and the pattern period, then compares every derived count.
TEST(LePduRecords, PayloadDistributionTable)
{
    constexpr fp64 nan = std::numeric_limits<fp64>::quiet_NaN();
    struct distribution_case_t {
        const char* name;
        distribution_t in;
        unsigned bytes;
        le_distribution_given_t given;
        uint64 period;
        distribution_t out;
    };
    const auto multiple = [](int32 type, bool continuous, fp64 repetition, uint32 length) {
        // The brace order is distribution, payload type, continuous, repetition, length in bits,
        // full, partial, padding and partial length; the rows made here start with all counts at
        // zero.
        return distribution_t{1, type, continuous, repetition, length, 0, 0, 0, 0};
    };
    // PN9 continuous: 8 × 511 = 4088 bits over 31 × 8 = 248 bits per packet gives 16 full packets
    // and 4088 - 3968 = 120 bits in a partial. Repetition 2.5 gives 1277.5, rounded to 1278 and
    // reported back as 1278 / 511 ≈ 2.501, with 5 full packets and 38 bits left. The length row
    // gives 2000 / 32767 ≈ 0.061.
    const distribution_case_t cases[] = {
        {"PN9 continuous", multiple(8, true, 1.0, 0), 31, k_data_repetition_given, 511,
         {1, 8, true, 8.0, 4088, 16, 1, 1, 120}},
        {"single", {0, 8, false, 3.0, 17, 5, 1, 1, 9}, 31, k_data_repetition_given, 511,
         {0, 8, true, 248.0 / 511, 248, 1, 0, 0, 0}},
        {"repetition halves away", multiple(8, false, 2.5, 0), 31, k_data_repetition_given, 511,
         {1, 8, false, 2.501, 1278, 5, 1, 0, 38}},
        {"length given", multiple(9, false, 0.0, 2000), 31, k_data_length_given, 32767,
         {1, 9, false, 0.061, 2000, 8, 1, 1, 16}},
        {"fixed pattern continuous", multiple(5, false, 3.0, 0), 1, k_data_repetition_given, 8,
         {1, 5, true, 3.0, 24, 3, 0, 1, 0}},
        {"no payload", multiple(10, false, 3.0, 99), 0, k_data_repetition_given, 8,
         {1, 10, true, 0.0, 0, 1, 0, 1, 0}},
        {"NaN repetition", multiple(8, false, nan, 7), 31, k_data_repetition_given, 511,
         {1, 8, false, 0.0, 0, 0, 0, 0, 0}},
        {"negative repetition", multiple(8, false, -2.0, 7), 31, k_data_repetition_given, 511,
         {1, 8, false, 0.0, 0, 0, 0, 0, 0}},
        {"repetition past 32 bits", multiple(9, false, 1e12, 7), 255, k_data_repetition_given, 32767,
         {1, 9, false, 131076.0, 0xFFFFFFFF, 2105376, 1, 1, 255}},
        {"user period 0", multiple(10, true, 5.0, 7), 31, k_data_repetition_given, 0,
         {1, 10, true, 0.0, 0, 0, 0, 0, 0}},
    };
    // The 32-bit row caps the length at 0xFFFFFFFF, which is 131076.0 periods of 32767 and 2105376
    // packets of 2040 bits with 255 left; the NaN, negative and period-0 rows zero every count.
    for (const distribution_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        distribution_t d = c.in;
        update_payload_distribution(d, c.bytes, c.given, c.period);
        EXPECT_EQ(d.payload_distribution, c.out.payload_distribution);
        EXPECT_EQ(d.data_continuous, c.out.data_continuous);
        EXPECT_NEAR(d.data_repetition, c.out.data_repetition, 1e-9);
        EXPECT_EQ(d.data_length, c.out.data_length);
        EXPECT_EQ(d.number_of_full_packets, c.out.number_of_full_packets);
        EXPECT_EQ(d.number_of_partial_packets, c.out.number_of_partial_packets);
        EXPECT_EQ(d.number_of_padding_packets, c.out.number_of_padding_packets);
        EXPECT_EQ(d.partial_packets_length, c.out.partial_packets_length);
    }
}

TEST(LePduRecords, LlDataDistributionFollowsWhatChanged)
{
    probe_t p;
    bluetooth_le_ll_data_pdu_t pdu = p.get_ll_data_pdu();
    // Nothing changed: the record is stored as it is.
    p.set_ll_data_pdu(pdu);
    EXPECT_DOUBLE_EQ(p.get_ll_data_pdu().payload.data_repetition, 0.485);
    EXPECT_EQ(p.get_ll_data_pdu().payload.number_of_full_packets, 0u);

    // Single to multiple: Length 255, the repetition gives the length.
    pdu.payload.payload_distribution = 1;
    pdu.payload.data_continuous = false;
    pdu.payload.data_repetition = 4.0;
    p.set_ll_data_pdu(pdu);
    bluetooth_le_ll_data_pdu_t got = p.get_ll_data_pdu();
    EXPECT_EQ(got.header.length, 255);
    // 4 × 511 = 2044 bits over 255 × 8 = 2040 bits per packet: 1 full packet and 4 bits in a
    // partial.
    EXPECT_EQ(got.payload.data_length, 2044u);
    EXPECT_EQ(got.payload.number_of_full_packets, 1u);
    EXPECT_EQ(got.payload.partial_packets_length, 4u);
    EXPECT_EQ(got.payload.number_of_padding_packets, 0);

    // A new length gives the repetition.
    got.payload.data_length = 5110;
    p.set_ll_data_pdu(got);
    // 5110 / 511 = 10.0; 5110 bits fill 2 packets of 2040, and this time one padding packet is
    // added.
    EXPECT_DOUBLE_EQ(p.get_ll_data_pdu().payload.data_repetition, 10.0);
    EXPECT_EQ(p.get_ll_data_pdu().payload.number_of_full_packets, 2u);
    EXPECT_EQ(p.get_ll_data_pdu().payload.number_of_padding_packets, 1);

    // A toggled padding flag is kept as the user set it.
    got = p.get_ll_data_pdu();
    got.payload.number_of_padding_packets = 0;
    p.set_ll_data_pdu(got);
    EXPECT_EQ(p.get_ll_data_pdu().payload.number_of_padding_packets, 0);

    // Back to a single packet: the single-packet values, not the stale multiple-packet counts.
    got = p.get_ll_data_pdu();
    got.payload.payload_distribution = 0;
    p.set_ll_data_pdu(got);
    EXPECT_EQ(p.get_ll_data_pdu().payload.number_of_full_packets, 1u);
    // The single-packet length is one 255-byte packet, 8 × 255 bits.
    EXPECT_EQ(p.get_ll_data_pdu().payload.data_length, 8u * 255);

    // A NaN repetition is clamped before it is compared.
    got = p.get_ll_data_pdu();
    got.payload.payload_distribution = 1;
    got.payload.data_repetition = std::numeric_limits<fp64>::quiet_NaN();
    p.set_ll_data_pdu(got);
    EXPECT_FALSE(std::isnan(p.get_ll_data_pdu().payload.data_repetition));
}

// Test packets use the same derivation, but a padding count written as 1 comes back as 0.
TEST(LePduRecords, TestPacketDistributionNeverPads)
{
    probe_t p;
    bluetooth_le_test_pdu_t pdu = p.get_test_pdu();
    pdu.payload.payload_distribution = 1;
    p.set_test_pdu(pdu);
    bluetooth_le_test_pdu_t got = p.get_test_pdu();
    EXPECT_EQ(got.header.length, 255);
    EXPECT_EQ(got.payload.data_length, 8u * 511); // continuous PRBS9: eight whole periods
    // 4088 bits over 2040 per packet gives 2 full packets and 8 bits in a partial.
    EXPECT_EQ(got.payload.number_of_full_packets, 2u);
    EXPECT_EQ(got.payload.partial_packets_length, 8u);
    EXPECT_EQ(got.payload.number_of_padding_packets, 0); // three packets, still no padding

    got.payload.data_continuous = false;
    got.payload.data_length = 1022;
    p.set_test_pdu(got);
    got = p.get_test_pdu();
    // 1022 / 511 = 2.0, and 1022 bits fit in less than one 2040-bit packet, so there are no full
    // packets.
    EXPECT_DOUBLE_EQ(got.payload.data_repetition, 2.0);
    EXPECT_EQ(got.payload.number_of_full_packets, 0u);
    EXPECT_EQ(got.payload.partial_packets_length, 1022u);

    got.payload.number_of_padding_packets = 1;
    p.set_test_pdu(got);
    EXPECT_EQ(p.get_test_pdu().payload.number_of_padding_packets, 0);
    EXPECT_EQ(p.get_test_pdu().payload.data_length, 1022u);
}
