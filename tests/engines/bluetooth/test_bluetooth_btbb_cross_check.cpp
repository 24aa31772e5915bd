// The BR/EDR packet bits against an independent baseband decoder, libbtbb. Where its reading of a
// packet differs from ours, both results are pinned below with the reason.
#ifdef BRIMVALE_HAVE_BTBB

#include "br_edr_test_support.h"

#include <gtest/gtest.h>

#include <btbb.h>

#include <string>

using dsq::br_edr_payload_segment_t;
using namespace br_edr_test;

namespace {

using base_t = dsq::bluetooth_br_edr_packet_parameters_t;

constexpr uint32_t k_lap = 0x9E8B33;
constexpr std::uint8_t k_uap = 0x47;
// libbtbb whitens from the clock bits CLK6-1; all ones starts the register where our seed 127 does.
constexpr uint32_t k_clkn_all_ones = 0x3F << 1;
// libbtbb's EV4 decoder reads one 15-symbol block past the CRC before it tests it, as a receiver
// whose stream goes on: 16 more bits follow our eSCO packets.
constexpr std::size_t k_esco_padding = 16;
constexpr std::size_t k_whole = std::size_t(-1);

struct decoded_t {
    int offset = -1;
    int header = 0;
    int payload_result = 0;
    int lt_addr = -1;
    int type = -1;
    int flags = -1;
    std::string payload;
};

decoded_t decode(const std::vector<bool>& bits, std::uint8_t uap, bool whitened, std::size_t padding = 0)
{
    static const int initialised = btbb_init(1);
    EXPECT_EQ(initialised, 0);
    std::vector<char> stream(bits.begin(), bits.end());
    stream.resize(stream.size() + padding + 72, 0); // the search reads 72 bits past its start
    decoded_t out;
    btbb_packet* packet = nullptr;
    out.offset = btbb_find_ac(stream.data(), 8, k_lap, 1, &packet);
    if (out.offset < 0)
        return out;
    btbb_packet_set_data(packet, stream.data() + out.offset, int(bits.size() + padding) - out.offset, 0,
                         k_clkn_all_ones);
    btbb_packet_set_flag(packet, BTBB_WHITENED, whitened);
    btbb_packet_set_flag(packet, BTBB_CLK6_VALID, 1);
    btbb_packet_set_uap(packet, uap);
    out.header = btbb_decode_header(packet);
    if (out.header) {
        out.lt_addr = btbb_packet_get_lt_addr(packet);
        out.type = btbb_packet_get_type(packet);
        out.flags = btbb_packet_get_header_flags(packet);
        out.payload_result = btbb_decode_payload(packet);
        const char* payload = btbb_get_payload(packet);
        for (int i = 0; i < btbb_packet_get_payload_length(packet) * 8; ++i)
            out.payload.push_back(payload[i] ? '1' : '0');
    }
    btbb_packet_unref(packet);
    return out;
}

// What a decoder must find in the payload: the bits before whitening and coding (for DV the data
// field after the voice field).
std::string plain_payload(const probe_t& p, const selection_t& s, const br_edr_payload_segment_t& segment)
{
    std::vector<bool> bits;
    if (s.code == 2) {
        p.build_fhs_payload(bits);
    } else if (s.transport == SCO && s.code == 8) {
        p.build_dv_payload(bits, segment);
        bits.erase(bits.begin(), bits.begin() + 80);
    } else {
        p.build_standard_payload(bits, segment);
    }
    return to_text(bits);
}

// Decoder result that accepts a payload: 10 for a matching CRC (1000 for FHS), 2 for types without
// a CRC, 1 for types without a payload.
int accepted_result(const selection_t& s)
{
    if (s.code == 0 || s.code == 1)
        return 1;
    if (s.code == 2)
        return 1000;
    const bool no_crc = (s.transport == SCO && (s.code == 5 || s.code == 6 || s.code == 7)) ||
                        (s.transport == ACL && s.code == 9);
    return no_crc ? 2 : 10;
}

struct br_case_t {
    selection_t selection;
    int bytes_below_max;
    std::size_t padding;
    int result;               // -1: the decoder accepts the payload (accepted_result)
    std::size_t payload_bits; // leading payload bits that agree; k_whole: the whole payload
};

// Disagreements, each pinned with its reason:
// - AUX1: libbtbb caps the payload length at 0 bytes (its length table has no AUX1 row), so it
//   reads no payload bits (result 2, no CRC).
// - EV3 and EV5: libbtbb reads every payload byte from the first 8 payload symbols (its input does
//   not advance), so it never finds their CRC. EV3 then falls back to HV3 and reads 30 bytes from
//   the right place: our whole payload (and 8 bits past it) agrees. EV5 runs out of stream
//   (result 1); its first byte agrees.
// - EV4 at its largest payload and DV with whitening: separate tests below.
const br_case_t k_br_types[] = {
    {{"NULL", BR, ACL, 0}, 0, 0, -1, k_whole},   {{"POLL", BR, SCO, 1}, 0, 0, -1, k_whole},
    {{"FHS", BR, ACL, 2}, 0, 0, -1, k_whole},    {{"FHS SCO", BR, SCO, 2}, 0, 0, -1, k_whole},
    {{"DM1", BR, SCO, 3}, 0, 0, -1, k_whole},    {{"DM1", BR, ACL, 3}, 5, 0, -1, k_whole},
    {{"DH1", BR, ACL, 4}, 0, 0, -1, k_whole},    {{"AUX1", BR, ACL, 9}, 0, 0, 2, 0},
    {{"DM3", BR, ACL, 10}, 0, 0, -1, k_whole},   {{"DH3", BR, ACL, 11}, 7, 0, -1, k_whole},
    {{"DM5", BR, ACL, 14}, 0, 0, -1, k_whole},   {{"DH5", BR, ACL, 15}, 0, 0, -1, k_whole},
    {{"HV1", BR, SCO, 5}, 0, 0, -1, k_whole},    {{"HV2", BR, SCO, 6}, 0, 0, -1, k_whole},
    {{"HV3", BR, SCO, 7}, 0, 0, -1, k_whole},    {{"DV", BR, SCO, 8}, 0, 0, -1, k_whole},
    {{"DV", BR, SCO, 8}, 9, 0, -1, k_whole},     {{"EV3", BR, ESCO, 7}, 3, k_esco_padding, 2, 232},
    {{"EV4", BR, ESCO, 12}, 3, k_esco_padding, -1, k_whole},
    {{"EV5", BR, ESCO, 13}, 3, k_esco_padding, 1, 8},
    {{"NULL eSCO", BR, ESCO, 0}, 0, 0, -1, k_whole},
};

// A packet of the selection with the fields the decoder reports set apart from their defaults.
void set_up(probe_t& p, const selection_t& s, std::uint8_t uap, bool whitening)
{
    select(p, s);
    p.set_lap(k_lap);
    p.set_uap(uap);
    p.set_lt_addr(5);
    p.set_flow(false);
    p.set_areq(true);
    p.set_seqn(true);
    p.set_data_whitening(whitening);
    auto plan = p.get_payload_setting();
    plan.payload_data_type = base_t::k_pn15;
    p.set_payload_setting(plan);
}

} // namespace

TEST(BtbbCrossCheck, SyncWordsAgree)
{
    for (const uint32_t lap : {0x000000u, 0x7FFFFFu, 0x800000u, 0xFFFFFFu, k_lap, 0x123456u}) {
        SCOPED_TRACE(lap);
        probe_t p;
        p.set_lap(lap);
        EXPECT_EQ(btbb_gen_syncword(int(lap)), p.compute_sync_word());
    }
}

TEST(BtbbCrossCheck, EveryBasicRateTypeWithAHeaderDecodes)
{
    for (const bool whitening : {false, true}) {
        for (const br_case_t& c : k_br_types) {
            const selection_t& s = c.selection;
            SCOPED_TRACE(std::string(s.name) + " -" + std::to_string(c.bytes_below_max) +
                         (whitening ? " whitened" : ""));
            if (whitening && s.transport == SCO && s.code == 8)
                continue; // pinned in DvDataWhiteningDiffers
            probe_t p;
            // The FHS CRC starts from 0 where libbtbb starts every CRC from the UAP.
            const std::uint8_t uap = s.code == 2 ? 0 : k_uap;
            set_up(p, s, uap, whitening);
            p.set_user_payload_length(std::uint16_t(p.get_packet_type_info().max_payload - c.bytes_below_max));
            const br_edr_payload_segment_t segment{777, std::uint16_t(p.get_user_payload_length() * 8)};
            std::vector<bool> bits;
            p.build_br_packet_bits(bits, segment);
            const decoded_t d = decode(bits, uap, whitening, c.padding);

            EXPECT_EQ(d.offset, 4); // after the preamble
            ASSERT_EQ(d.header, 1);
            EXPECT_EQ(d.lt_addr, 5);
            EXPECT_EQ(d.type, s.code);
            EXPECT_EQ(d.flags, 0b110); // FLOW 0, ARQN 1, SEQN 1
            EXPECT_EQ(d.payload_result, c.result < 0 ? accepted_result(s) : c.result);
            const std::string expected = plain_payload(p, s, segment);
            if (c.payload_bits == k_whole) {
                EXPECT_EQ(d.payload, expected);
            } else {
                ASSERT_GE(d.payload.size(), c.payload_bits);
                EXPECT_EQ(d.payload.substr(0, c.payload_bits), expected.substr(0, c.payload_bits));
            }
        }
    }
}

TEST(BtbbCrossCheck, LargestEv4IsBeyondTheDecodersSearch)
{
    // libbtbb ends its EV4 search at 1470 symbols, before it tests the block that completes our
    // largest EV4 payload (120 + 2 bytes in 98 blocks, 1470 symbols): that CRC is never tested.
    // One byte less decodes.
    for (const int below : {0, 1}) {
        probe_t p;
        set_up(p, {"EV4", BR, ESCO, 12}, k_uap, false);
        p.set_user_payload_length(std::uint16_t(120 - below));
        std::vector<bool> bits;
        p.build_br_packet_bits(bits, {0, std::uint16_t(p.get_user_payload_length() * 8)});
        const decoded_t d = decode(bits, k_uap, false, k_esco_padding);
        ASSERT_EQ(d.header, 1);
        EXPECT_EQ(d.payload_result == 10, below == 1) << below;
    }
}

TEST(BtbbCrossCheck, DvDataWhiteningDiffers)
{
    // We whiten the DV payload as one run: the data field continues the register after the 80
    // voice bits. libbtbb restarts the data field at the register state that follows the header,
    // as if the voice field were not there, so it cannot read a whitened DV data field of ours;
    // unwhitened, it reads it (the main table). Both results are pinned here.
    probe_t p;
    select(p, {"DV", BR, SCO, 8});
    p.set_lap(k_lap);
    p.set_uap(k_uap);
    p.set_data_whitening(true);
    const br_edr_payload_segment_t segment{0, 72};
    std::vector<bool> bits;
    p.build_br_packet_bits(bits, segment);
    const decoded_t d = decode(bits, k_uap, true);
    ASSERT_EQ(d.header, 1);
    EXPECT_EQ(d.type, 8);
    EXPECT_NE(d.payload_result, 10);

    // Our data field, undone with the register carried over header and voice field, is the plain one.
    std::vector<bool> whitened(bits.begin() + 206, bits.end());
    std::vector<bool> data(whitened.size() / 15 * 10);
    for (std::size_t block = 0; block < whitened.size() / 15; ++block)
        for (std::size_t i = 0; i < 10; ++i)
            data[block * 10 + i] = whitened[block * 15 + i];
    std::vector<bool> skipped(18 + 80, false);
    std::uint8_t state = 127;
    probe_t::whiten_bits(skipped, state);
    probe_t::whiten_bits(data, state);
    EXPECT_EQ(to_text(data).substr(0, 96), plain_payload(p, {"DV", BR, SCO, 8}, segment));
}

TEST(BtbbCrossCheck, EnhancedDataRateHeadersDecode)
{
    const selection_t types[] = {{"2-DH1", EDR, ACL, 4}, {"3-DH5", EDR, ACL, 15}, {"2-EV3", EDR, ESCO, 6},
                                 {"3-EV5", EDR, ESCO, 13}};
    for (const bool whitening : {false, true}) {
        for (const selection_t& s : types) {
            SCOPED_TRACE(std::string(s.name) + (whitening ? " whitened" : ""));
            probe_t p;
            select(p, s);
            p.set_lap(k_lap);
            p.set_uap(k_uap);
            p.set_lt_addr(3);
            p.set_data_whitening(whitening);
            std::vector<bool> gfsk, psk;
            p.build_edr_packet_bits(gfsk, psk, {0, std::uint16_t(p.get_user_payload_length() * 8)});
            ASSERT_EQ(gfsk.size(), 126u);
            gfsk.insert(gfsk.end(), psk.begin(), psk.end());
            const decoded_t d = decode(gfsk, k_uap, whitening);
            EXPECT_EQ(d.offset, 4);
            ASSERT_EQ(d.header, 1);
            EXPECT_EQ(d.lt_addr, 3);
            EXPECT_EQ(d.type, s.code);
        }
    }
}

#endif
