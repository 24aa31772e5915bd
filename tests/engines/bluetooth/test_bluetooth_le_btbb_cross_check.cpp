// LE packets through an independent decoder, libbtbb's LE packet reader: it takes the bytes after
// the preamble (access address, header, payload, CRC), unwhitened, in a 64-byte buffer.
#ifdef BRIMVALE_HAVE_BTBB

#include "le_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <btbb.h>

#include <cstdio>
#include <memory>
#include <string>

using namespace le_test;

namespace {

// The frequency handed to libbtbb decides which packet form it parses: the tests expect
// lell_packet_is_data to be false for packets decoded at 2402 MHz and true for those decoded at
// 2404 MHz.
constexpr std::uint16_t k_advertising_mhz = 2402; // channel 37
constexpr std::uint16_t k_data_mhz = 2404;        // channel 0
// decode zero-pads every packet to this size, so a short packet still fills the whole buffer the
// reader takes.
constexpr std::size_t k_btbb_bytes = 64;

// Lets lell_ptr_t release each decoded packet through lell_packet_unref when the pointer goes out
// of scope.
struct lell_deleter_t {
    void operator()(lell_packet* packet) const { lell_packet_unref(packet); }
};
using lell_ptr_t = std::unique_ptr<lell_packet, lell_deleter_t>;

// Converts the probe's packet bits to bytes, pads them to 64 bytes and lets libbtbb decode them as
// received on the given frequency; the result owns the decoded packet.
lell_ptr_t decode(probe_t& p, std::uint16_t mhz)
{
    // 16 on LE 2M and 8 otherwise are the preamble lengths in bits of LE 2M and LE 1M, so the
    // bytes start at the access address, as the reader expects.
    std::vector<std::uint8_t> bytes = bits_to_bytes(p.packet_bits(), p.get_packet_format() == k_le_2m ? 16 : 8);
    bytes.resize(k_btbb_bytes, 0);
    lell_packet* packet = nullptr;
    lell_allocate_and_decode(bytes.data(), mhz, 0, &packet);
    return lell_ptr_t(packet);
}

// Returns everything lell_print writes for the packet.
std::string printed(const lell_packet* packet)
{
    return brimvale_test::capture_stdout([&] {
        lell_print(packet);
        // stdout is flushed inside the capture so that buffered text from lell_print lands in the
        // captured string and not after it.
        std::fflush(stdout);
    });
}

} // namespace

// The auxiliary scan and connect requests carry the same PDU type code as SCAN_REQ and
// CONNECT_IND, so libbtbb names them the same way.
TEST(LeBtbbCrossCheck, AdvertisingPdusAreNamedOnTheAdvertisingChannel)
{
    struct adv_case_t {
        int32 type;
        const char* name;
    };
    // CONNECT_IND carries its older name; the extended PDU types are beyond libbtbb's list.
    const adv_case_t cases[] = {
        {k_adv_ind, "ADV_IND"},        {k_adv_direct_ind, "ADV_DIRECT_IND"}, {k_adv_nonconn_ind, "ADV_NONCONN_IND"},
        {k_adv_scan_ind, "ADV_SCAN_IND"}, {k_scan_req, "SCAN_REQ"},          {k_scan_rsp, "SCAN_RSP"},
        {k_aux_scan_req, "SCAN_REQ"},  {k_connect_ind, "CONNECT_REQ"},      {k_aux_connect_req, "CONNECT_REQ"},
        {k_adv_ext_ind, "UNKNOWN"},    {k_aux_connect_rsp, "UNKNOWN"},
    };
    for (const adv_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        probe_t p;
        p.select(k_le_advertising, c.type);
        p.set_access_address(0x12345678); // forced back to the advertising address
        const lell_ptr_t packet = decode(p, k_advertising_mhz);
        EXPECT_FALSE(lell_packet_is_data(packet.get()));
        // Whatever address was set, an advertising packet must carry 0x8E89BED6 and show no
        // offenses against it.
        EXPECT_EQ(lell_get_access_address(packet.get()), 0x8E89BED6u);
        EXPECT_EQ(lell_get_access_address_offenses(packet.get()), 0u);
        EXPECT_STREQ(lell_get_adv_type_str(packet.get()), c.name);
    }
}

// On the test channel the probe replaces the set address with 0x71764129, while on the data
// channel it keeps the set one; libbtbb flags the advertising address, and 0x8E89BED7, which
// differs from it only in bit 0, as offending data addresses.
TEST(LeBtbbCrossCheck, AccessAddressesOnTheDataChannel)
{
    struct address_case_t {
        int32 channel;
        uint32 set;
        uint32 read;
        bool offends;
    };
    const address_case_t cases[] = {
        {k_le_test, 0x12345678, 0x71764129, false},
        {k_le_data, 0x71764129, 0x71764129, false},
        {k_le_data, 0x5A3C96E1, 0x5A3C96E1, false},
        {k_le_data, 0x8E89BED6, 0x8E89BED6, true},
        {k_le_data, 0x8E89BED7, 0x8E89BED7, true},
    };
    for (const address_case_t& c : cases) {
        SCOPED_TRACE(c.set);
        probe_t p;
        p.set_channel_type(c.channel);
        p.set_access_address(c.set);
        // Each address is checked on LE 1M and on LE 2M, whose preamble lengths differ in decode.
        for (const int32 format : {k_le_1m, k_le_2m}) {
            p.set_packet_format(format);
            const lell_ptr_t packet = decode(p, k_data_mhz);
            EXPECT_TRUE(lell_packet_is_data(packet.get()));
            EXPECT_EQ(lell_get_access_address(packet.get()), c.read);
            EXPECT_EQ(lell_get_access_address_offenses(packet.get()) != 0, c.offends);
        }
    }
}

TEST(LeBtbbCrossCheck, ConnectIndPrintsItsLlData)
{
    probe_t p;
    bluetooth_le_connect_pdu_t pdu = p.get_connect_ind_pdu();
    pdu.init_a = 0x0A0B0C0D0E0F;
    pdu.adv_a = 0x112233445566;
    // Initialiser order as the expected lines show: AA, CRCInit, WinSize, WinOffset, Interval,
    // Latency, Timeout, ChM, Hop, SCA.
    pdu.ll_data = {0xAF9A9E19, 0x3A5C7E, 7, 300, 800, 12, 3000, 0x1FF00FF00F, 13, 5};
    p.set_connect_ind_pdu(pdu);
    p.select(k_le_advertising, k_connect_ind);
    const std::string text = printed(decode(p, k_advertising_mhz).get());
    // ChM 0x1FF00FF00F prints least significant byte first as 0f f0 0f f0 1f, and WinOffset 300
    // prints as 012c.
    for (const char* line : {"InitA: 0a:0b:0c:0d:0e:0f", "AdvA:  11:22:33:44:55:66", "AA:    af9a9e19",
                             "CRCInit: 3a5c7e", "WinSize: 07 (7)", "WinOffset: 012c (300)", "Interval: 0320 (800)",
                             "Latency: 000c (12)", "Timeout: 0bb8 (3000)", "ChM: 0f f0 0f f0 1f", "Hop: 13",
                             "SCA: 5, 31 ppm to 50 ppm"})
        EXPECT_NE(text.find(line), std::string::npos) << line << "\n" << text;
}

TEST(LeBtbbCrossCheck, ControlPdusPrintHeaderBitsOpcodeAndData)
{
    // Type 0 is LL_Data, so the loop covers only the control PDUs, whose opcode the printout gives
    // as type - 1.
    for (int32 type = 1; type < k_le_data_pdu_types; ++type) {
        probe_t p;
        // 0x1C sets the NESN, SN and MD bits, each of which the printout must show as 1.
        p.edit_record(k_le_data, type, [](auto& r) { r.header.header = 0x1C; }); // NESN, SN, MD
        p.select(k_le_data, type);
        const std::vector<std::uint8_t> pdu = p.pdu_bytes();
        // pdu[1] is the length byte of the two-byte header.
        if (pdu[1] >= 32)
            continue; // libbtbb reads five bits of a data PDU's length
        // The advertising types fill the first 15 entries of every_pdu_type(), so data type n sits
        // at index 15 + n.
        SCOPED_TRACE(every_pdu_type()[15 + type].name);
        const std::string text = printed(decode(p, k_data_mhz).get());
        EXPECT_NE(text.find("LLID: 3 / LL Control PDU"), std::string::npos) << text;
        EXPECT_NE(text.find("NESN: 1  SN: 1  MD: 1"), std::string::npos) << text;
        EXPECT_NE(text.find("Opcode: " + std::to_string(type - 1) + " / "), std::string::npos) << text;
        // The expected line lists every byte after the two-byte header as " %02x", so one payload
        // byte 0x0c gives "Data:  0c".
        std::string data = "Data: ";
        // Four chars hold the space, two hex digits and the terminator.
        char hex[4];
        for (std::size_t i = 2; i < pdu.size(); ++i) {
            std::snprintf(hex, sizeof hex, " %02x", pdu[i]);
            data += hex;
        }
        EXPECT_NE(text.find(data), std::string::npos) << data << "\n" << text;
    }
}

#endif
