/*
 * These tests check how BR/EDR packet bits are assembled: the bit and byte serialisers, the access
 * code built around a sync word that carries the LAP, the header with its check, whitening, CRC
 * and the two FEC codes. They also cover cyclic reads from the PN9, PN15 and user sources, whole
 * packets of every type, and the reports for unknown codes. Small local helpers recompute the
 * header check, cut out bit ranges and undo the repetition code, so each expectation is checked
 * independently of the probe's output.
 */
#include "bluetooth_le_conn_param_payload.h"
#include "br_edr_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using dsq::br_edr_payload_segment_t;
using namespace br_edr_test;

namespace {

using base_t = dsq::bluetooth_br_edr_packet_parameters_t;
// The sync word XORed with k_overlay must leave no remainder under k_generator over GF(2).
constexpr uint64_t k_overlay = 0x83848D96BBCC54FCull;
constexpr uint64_t k_generator = 0x585713DA9ull;

// Runs the header-check register over data and check bits: zero for a consistent header.
std::uint8_t hec_residue(const std::vector<bool>& bits, std::uint8_t uap)
{
    std::uint8_t r = uap;
    for (const bool b : bits) {
        const bool f = b != bool((r >> 7) & 1u);
        r = std::uint8_t(r << 1);
        if (f)
            r ^= 0xA7;
    }
    return r;
}

std::vector<bool> slice(const std::vector<bool>& bits, std::size_t first, std::size_t count)
{
    // The range is not checked: the caller must keep first + count within the vector.
    return std::vector<bool>(bits.begin() + first, bits.begin() + first + count);
}

// Every third bit of a rate-1/3 block.
std::vector<bool> undo_fec_1_3(const std::vector<bool>& coded)
{
    // Keeping the first bit of each triple undoes the repetition code, under which "10" encodes as
    // "111000".
    std::vector<bool> bits;
    for (std::size_t i = 0; i < coded.size(); i += 3)
        bits.push_back(coded[i]);
    return bits;
}

} // namespace

TEST(BrEdrSerialisers, AppendBitsByWidthCountAndOrder)
{
    struct append_case_t {
        const char* name;
        std::function<void(std::vector<bool>&)> append;
        const char* expected;
    };
    // The lsb cases take bits from bit 0 upward: 0b1011 with count 3 gives 1, 1, 0. The msb cases
    // take the top bits first. A count of 0, or one larger than the value's width (9 for 8 bits,
    // 33 for 32), appends nothing.
    const append_case_t cases[] = {
        {"8 lsb 3", [](auto& v) { base_t::append_bits(v, std::uint8_t(0b1011), 3, true); }, "110"},
        {"8 count 9", [](auto& v) { base_t::append_bits(v, std::uint8_t(0xFF), 9, true); }, ""},
        {"8 count 0", [](auto& v) { base_t::append_bits(v, std::uint8_t(0xFF), 0, false); }, ""},
        {"8 msb 3", [](auto& v) { base_t::append_bits(v, std::uint8_t(0b10110000), 3, false); }, "101"},
        {"16 msb 16", [](auto& v) { base_t::append_bits(v, std::uint16_t(0x8001), 16, false); }, "1000000000000001"},
        {"16 lsb 10", [](auto& v) { base_t::append_bits(v, std::uint16_t(0x0301), 10, true); }, "1000000011"},
        {"32 lsb 26", [](auto& v) { base_t::append_bits(v, uint32_t(0x2000001), 26, true); },
         "10000000000000000000000001"},
        {"32 count 33", [](auto& v) { base_t::append_bits(v, uint32_t(1), 33, true); }, ""},
    };
    for (const append_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from one true bit, so the expected text is always "1" plus what was
        // appended.
        std::vector<bool> bits = {true};
        c.append(bits);
        EXPECT_EQ(to_text(bits), std::string("1") + c.expected);
    }
}

TEST(BrEdrSerialisers, ConnectionParameterPayloadIs24LittleEndianOctets)
{
    dsq::bluetooth_le_conn_param_payload_t payload;
    payload.opcode = 0x0F;
    payload.interval_min = 0x1234;
    payload.interval_max = 0x5678;
    payload.latency = 0x9ABC;
    payload.timeout = 0xDEF0;
    payload.preferred_periodicity = 0x11;
    payload.reference_conn_event_count = 0x2233;
    for (int i = 0; i < 6; ++i)
        payload.offset[i] = std::uint16_t(0x4400 + 0x0101 * i);
    std::vector<std::uint8_t> bytes = {0xAA};
    dsq::append_conn_param_payload(payload, bytes);
    // Every field goes low byte first, after the existing 0xAA: 0x1234 becomes 34 12, and
    // offset[5] = 0x4905 becomes 05 49. That is 24 octets in all: 1 + 4 * 2 + 1 + 2 + 6 * 2.
    const std::vector<std::uint8_t> expected = {0xAA, 0x0F, 0x34, 0x12, 0x78, 0x56, 0xBC, 0x9A, 0xF0, 0xDE,
                                                0x11, 0x33, 0x22, 0x00, 0x44, 0x01, 0x45, 0x02, 0x46, 0x03,
                                                0x47, 0x04, 0x48, 0x05, 0x49};
    EXPECT_EQ(bytes, expected);
}

TEST(BrEdrAssembly, SyncWordIsACodewordCarryingLapAndBarker)
{
    // The LAPs include all-zero, all-one and both values of the top bit, since the top bit chooses
    // the six highest sync bits.
    for (const uint32_t lap : {0x000000u, 0x9E8B33u, 0x800000u, 0x7FFFFFu, 0xFFFFFFu, 0x123456u}) {
        SCOPED_TRACE(lap);
        probe_t p;
        p.set_lap(lap);
        const uint64_t sync = p.compute_sync_word();
        const uint64_t codeword = sync ^ k_overlay;
        // The LAP sits in sync bits 34 to 57, and bits 58 to 63 take one of two patterns chosen by
        // LAP bit 23.
        EXPECT_EQ((sync >> 34) & 0xFFFFFF, lap);
        EXPECT_EQ(sync >> 58, (lap >> 23) ? 0x13u : 0x2Cu);
        EXPECT_EQ(p.compute_gf2_remainder(codeword, k_generator), 0u);

        std::vector<bool> access;
        p.build_access_code(access);
        // The access code is 72 bits: a 4-bit preamble, the 64 sync bits from bit 0 upward, and a
        // 4-bit trailer.
        ASSERT_EQ(access.size(), 72u);
        for (std::size_t i = 0; i < 64; ++i)
            ASSERT_EQ(access[4 + i], bool((sync >> i) & 1u));
        for (std::size_t i = 0; i < 3; ++i) {
            EXPECT_NE(access[i], access[i + 1]);         // preamble alternates
            EXPECT_NE(access[68 + i], access[68 + i + 1]); // trailer alternates
        }
        EXPECT_NE(access[3], access[4]);   // the preamble runs into the first sync bit
        EXPECT_NE(access[67], access[68]); // the trailer continues from the last one
    }
}

TEST(BrEdrAssembly, Gf2RemainderRefusesUnusableOperands)
{
    // x^3 + x^2 + 1 divided by x + 1 leaves a remainder of 1.
    EXPECT_EQ(probe_t::compute_gf2_remainder(0b1101, 0b11), 0b1u); // x^3+x^2+1 mod x+1
    // A zero dividend, a zero divisor, or a dividend of lower degree than the divisor is each
    // refused: "input error" is printed and the result is 0.
    for (const auto& operands : {std::pair<uint64_t, uint64_t>{0, 0b11}, {0b1101, 0}, {0b11, 0b1101}}) {
        uint64_t remainder = 1;
        const std::string out = brimvale_test::capture_stdout(
            [&] { remainder = probe_t::compute_gf2_remainder(operands.first, operands.second); });
        EXPECT_EQ(remainder, 0u);
        EXPECT_EQ(out, "input error\n");
    }
}

TEST(BrEdrAssembly, HeaderFieldsAndCheck)
{
    probe_t p;
    p.set_uap(0x47);
    p.set_lt_addr(5);
    p.set_br_acl_packet_type(11); // DH3
    p.set_flow(false);
    p.set_areq(true);
    p.set_seqn(true);
    std::vector<bool> header = {true, true};
    p.build_packet_header(header);
    ASSERT_EQ(header.size(), 18u);
    // The two bits put in beforehand do not remain. LT_ADDR 5 from bit 0 (101), type 11 (1101),
    // FLOW 0, ARQN 1 and SEQN 1 give 1011101011, followed by 8 check bits.
    EXPECT_EQ(to_text(slice(header, 0, 10)), "1011101011");
    EXPECT_EQ(hec_residue(header, 0x47), 0);
    // The same bits fail the check seeded with 0x46, which shows the UAP seeds the check.
    EXPECT_NE(hec_residue(header, 0x46), 0);
}

TEST(BrEdrAssembly, WhiteningCrcAndCodes)
{
    std::vector<bool> zeros(16, false);
    std::uint8_t state = 127;
    // Whitening zeros exposes the whitening sequence itself from seed 127.
    probe_t::whiten_bits(zeros, state);
    EXPECT_EQ(to_text(zeros), "1110001110110001");

    std::vector<bool> data = from_text("0110100111010010111");
    std::vector<bool> copy = data;
    // Two separate seeds are needed because whiten_bits advances the state it is given. Whitening
    // twice from the same seed restores the data.
    std::uint8_t a = 0x35;
    std::uint8_t b = 0x35;
    probe_t::whiten_bits(copy, a);
    probe_t::whiten_bits(copy, b);
    EXPECT_EQ(copy, data);

    std::vector<bool> with_crc = data;
    // The CRC is appended high bit first, so recomputing it over data plus CRC leaves zero.
    probe_t::append_bits(with_crc, probe_t::compute_crc16(data, 0x5A), 16, false);
    EXPECT_EQ(probe_t::compute_crc16(with_crc, 0x5A), 0);

    std::vector<bool> coded;
    probe_t::encode_fec_1_3(from_text("10"), coded);
    EXPECT_EQ(to_text(coded), "111000");
    probe_t::encode_fec_2_3(data, coded); // 19 bits: two blocks, the second padded with one 0
    ASSERT_EQ(coded.size(), 30u);
    EXPECT_EQ(to_text(slice(coded, 0, 10)), "0110100111");
    // The second block holds data bits 10 to 18 (010010111) plus one 0 of padding. Each block is
    // 10 data bits followed by 5 check bits, so the coded bits at 15 to 24 repeat that data.
    EXPECT_EQ(to_text(slice(coded, 15, 10)), "0100101110");
    for (std::size_t block = 0; block < 2; ++block) {
        std::uint8_t c = 0; // each codeword leaves no remainder under D^5 + D^4 + D^2 + 1
        for (std::size_t i = 0; i < 15; ++i) {
            // The 6-bit register divides each 15-bit codeword bit by bit, and a codeword leaves it
            // at zero.
            c = std::uint8_t(((c << 1) | coded[block * 15 + i]) & 0x3F);
            if (c & 0x20)
                c ^= 0x35;
        }
        EXPECT_EQ(c, 0) << block;
    }
}

TEST(BrEdrAssembly, SourceBitsAreReadCyclically)
{
    probe_t p;
    const std::string pn9 = [&] {
        std::vector<bool> period;
        // One full PN9 period of 511 bits, read from offset 0, is the reference for every read
        // below.
        p.append_source_bits(period, base_t::k_pn9, 0, 511);
        return to_text(period);
    }();
    ASSERT_EQ(pn9.size(), 511u);
    struct read_case_t {
        int source;
        uint64_t offset;
        uint64_t count;
        std::string expected;
    };
    // Offsets wrap at the period: 516 reads from 5, and 510 reads one bit and then starts over. A
    // 1200-bit read from 100 is 411 + 511 + 278 bits.
    const read_case_t cases[] = {
        {base_t::k_pn9, 510, 3, pn9.substr(510) + pn9.substr(0, 2)},
        {base_t::k_pn9, 511 + 5, 4, pn9.substr(5, 4)},
        {base_t::k_pn9, 100, 1200, pn9.substr(100) + pn9 + pn9.substr(0, 100 + 1200 - 511 * 2)},
        {base_t::k_user, 4, 5, "01101"},
        {7, 2, 4, "1101"}, // unknown sources read the user bits
    };
    ASSERT_TRUE(p.set_user_defined_bits("101"));
    for (const read_case_t& c : cases) {
        SCOPED_TRACE(c.offset);
        std::vector<bool> bits;
        p.append_source_bits(bits, c.source, c.offset, c.count);
        EXPECT_EQ(to_text(bits), c.expected);
    }
    // The payload of a packet takes its segment from the stream, past the period.
    p.set_uap(0);
    std::vector<bool> payload;
    // After the 8-bit DH1 payload header come the 216 bits from offset 500: 11 bits to the end of
    // the period, then 205 bits from the start.
    p.build_standard_payload(payload, br_edr_payload_segment_t{500, 216});
    EXPECT_EQ(to_text(slice(payload, 8, 216)), pn9.substr(500) + pn9.substr(0, 205));
}

TEST(BrEdrAssembly, EveryRowsBitCountMatchesItsLength)
{
    for (const bool whitening : {false, true}) {
        for (const selection_t& s : every_packet_type()) {
            probe_t p;
            select(p, s);
            p.set_data_whitening(whitening);
            const auto row = p.get_packet_type_info();
            // Payload sizes step by 1 + max / 7, so every row is sampled from its minimum to its
            // maximum in at most eight steps.
            for (unsigned bytes = row.min_payload; bytes <= row.max_payload; bytes += 1 + row.max_payload / 7) {
                SCOPED_TRACE(std::string(s.name) + " bytes " + std::to_string(bytes));
                p.set_user_payload_length(std::uint16_t(bytes));
                const br_edr_payload_segment_t segment{123, std::uint16_t(bytes * 8)};
                const uint64_t symbols = p.payload_bytes_to_symbols(bytes);
                if (s.mode == BR) {
                    std::vector<bool> bits;
                    p.build_br_packet_bits(bits, segment);
                    EXPECT_EQ(bits.size(), symbols);
                    continue;
                }
                // psk starts with one bit, which the builder keeps, and the PSK symbol count below
                // includes that bit.
                std::vector<bool> gfsk, psk = {true};
                p.build_edr_packet_bits(gfsk, psk, segment);
                // A GFSK-modulated EDR row counts one symbol per bit. PSK rows keep the 126 GFSK
                // bits and add one symbol per 2 (DQPSK) or 3 (8DPSK) PSK bits, rounded up, on top
                // of 144.
                if (row.modulation == 0) {
                    EXPECT_EQ(gfsk.size() + psk.size(), symbols);
                } else {
                    EXPECT_EQ(gfsk.size(), 126u);
                    const uint64_t per_symbol = row.modulation == 1 ? 2 : 3;
                    EXPECT_EQ(144 + (psk.size() + per_symbol - 1) / per_symbol, symbols);
                }
            }
        }
    }
}

TEST(BrEdrAssembly, WhiteningFlipsHeaderBitsFromSeed127AndCrcStartsFromUap)
{
    probe_t p;
    p.set_uap(0x9C);
    std::vector<bool> plain, whitened;
    p.build_br_packet_bits(plain, {0, 27 * 8});
    p.set_data_whitening(true);
    p.build_br_packet_bits(whitened, {0, 27 * 8});
    // The header is bits 72 to 125 under the 1/3 code, so every third bit gives back the 18 header
    // bits.
    const std::vector<bool> h_plain = undo_fec_1_3(slice(plain, 72, 54));
    const std::vector<bool> h_white = undo_fec_1_3(slice(whitened, 72, 54));
    for (std::size_t i = 0; i < 6; ++i)
        EXPECT_EQ(h_plain[i] != h_white[i], i < 3) << i;
    EXPECT_EQ(hec_residue(h_plain, 0x9C), 0);

    // DH1 payload: header, 27 data bytes and a CRC started from UAP.
    const std::vector<bool> payload = slice(plain, 126, plain.size() - 126);
    // DH1 at 27 bytes is an 8-bit header, 216 data bits and a 16-bit CRC: 240 bits after the first
    // 126.
    ASSERT_EQ(payload.size(), 8u + 216 + 16);
    EXPECT_EQ(probe_t::compute_crc16(payload, 0x9C), 0);

    // FHS: 144 field bits under a CRC started from 0, whatever the UAP.
    p.set_br_acl_packet_type(2);
    std::vector<bool> fhs;
    p.build_fhs_payload(fhs);
    // 160 bits are the 144 field bits and the 16-bit CRC.
    ASSERT_EQ(fhs.size(), 160u);
    EXPECT_EQ(probe_t::compute_crc16(fhs, 0), 0);
    EXPECT_EQ(to_text(slice(fhs, 58, 6)), "000001"); // EIR, undefined, SR 0, SP 2 sent 0 then 1
}

TEST(BrEdrAssembly, DvCarriesTheSameVoiceBitsAndACodedDataField)
{
    probe_t p;
    select(p, {"DV", BR, SCO, 8});
    p.set_voice_payload_data(base_t::k_pn15);
    std::vector<bool> first, second;
    // Both packets have 72 data bits, but the second reads them from offset 300.
    p.build_br_packet_bits(first, {0, 72});
    p.build_br_packet_bits(second, {300, 72});
    std::vector<bool> voice;
    p.append_source_bits(voice, base_t::k_pn15, 0, 80);
    // The voice field is read from source offset 0 whatever the segment, so both packets carry the
    // same first 80 bits after bit 126.
    EXPECT_EQ(slice(first, 126, 80), voice);
    EXPECT_EQ(slice(second, 126, 80), voice);
    EXPECT_NE(slice(first, 206, 150), slice(second, 206, 150));
    // The 356 bits are 126 of access code and header, 80 of voice and 150 of coded data field.
    ASSERT_EQ(first.size(), 356u);
    std::vector<bool> data_field;
    p.build_dv_payload(data_field, {0, 72});
    std::vector<bool> coded;
    // Re-encoding the data field, without its 80 voice bits, must give the packet's last 150 bits
    // exactly.
    probe_t::encode_fec_2_3(slice(data_field, 80, data_field.size() - 80), coded);
    EXPECT_EQ(slice(first, 206, 150), coded);
}

TEST(BrEdrAssembly, AllDataTakesEveryBitFromTheSource)
{
    probe_t p;
    select(p, {"2-DH3", EDR, ACL, 10});
    p.set_packet_data_type(base_t::k_all_data);
    p.set_total_symbol_num(1000);
    std::vector<bool> stream;
    // AllData reads one run of 126 + PSK-count bits starting at the segment offset, and ignores
    // the segment's count of 0.
    p.append_source_bits(stream, base_t::k_pn9, 40, 126 + p.get_psk_bit_count());
    std::vector<bool> gfsk, psk = {true};
    p.build_edr_packet_bits(gfsk, psk, {40, 0});
    EXPECT_EQ(gfsk, slice(stream, 0, 126));
    ASSERT_EQ(psk.size(), 1 + p.get_psk_bit_count());
    EXPECT_EQ(slice(psk, 1, psk.size() - 1), slice(stream, 126, p.get_psk_bit_count()));

    select(p, {"DH1", BR, ACL, 4});
    std::vector<bool> bits;
    p.build_br_packet_bits(bits, {7, 0});
    stream.clear();
    // For a BR DH1 packet, AllData makes all 366 bits straight from PN9, starting at offset 7.
    p.append_source_bits(stream, base_t::k_pn9, 7, 366);
    EXPECT_EQ(bits, stream);
}

TEST(BrEdrAssembly, UnknownCodesAndTransportsAreReported)
{
    struct unknown_case_t {
        selection_t selection;
        const char* line;
    };
    // Each code that its mode and transport do not list prints its report line as shown.
    const unknown_case_t cases[] = {
        {{"BR SCO 4", BR, SCO, 4}, "unknow BR SCO Packet Type"},
        {{"BR eSCO 2", BR, ESCO, 2}, "unknow BR eSCO Packet Type"},
        {{"BR ACL 5", BR, ACL, 5}, "unknow BR ACL Packet Type"},
        {{"EDR eSCO 3", EDR, ESCO, 3}, "unknow EDR eSCO Packet Type"},
        {{"EDR ACL 5", EDR, ACL, 5}, "unknow EDR ACL Packet Type"},
    };
    for (const unknown_case_t& c : cases) {
        SCOPED_TRACE(c.selection.name);
        probe_t p;
        select(p, c.selection);
        std::vector<bool> gfsk, psk;
        const std::string out = brimvale_test::capture_stdout([&] {
            if (c.selection.mode == BR)
                p.build_br_packet_bits(gfsk, {0, 0});
            else
                p.build_edr_packet_bits(gfsk, psk, {0, 0});
        });
        EXPECT_EQ(out, std::string(c.line) + "\n");
        // An unknown code still gets the 126 bits of access code and header, but no payload.
        EXPECT_EQ(gfsk.size(), 126u); // access code and header, no payload
        EXPECT_TRUE(psk.empty());
    }
    probe_t p;
    p.set_transport_mode(SCO);
    std::vector<bool> gfsk = {true}, psk = {false};
    // An EDR build under SCO transport prints its line and returns with both vectors as they were.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { p.build_edr_packet_bits(gfsk, psk, {0, 0}); }),
              "unknow EDR transport mode\n");
    EXPECT_EQ(gfsk, std::vector<bool>{true});
    EXPECT_EQ(psk, std::vector<bool>{false});
}
