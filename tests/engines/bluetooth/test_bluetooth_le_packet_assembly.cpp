// LE packet bits against references written here from the Bluetooth Core standard's
// definitions (whitening register, LE Coded encoder and pattern mapper) and against scapy's
// CRC-24 (Debian python3-scapy).
#include "le_test_support.h"

#include "../../files_io/visa_test_support.h"
#include "lib_prbs_code.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <string>

using namespace le_test;

namespace {

constexpr const char* k_python = "/usr/bin/python3";
// Slices that cut at this offset assume an LE 1M packet; on LE 2M the preamble alone takes 16
// bits.
constexpr std::size_t k_uncoded_header_bits = 8 + 32; // LE1M preamble and access address

// The whitening register as the standard draws it: positions 0-6, position 0 set to one,
// positions 1-6 the channel index from its most significant bit; the output comes from
// position 6 and is fed back into positions 0 and 4.
std::vector<bool> reference_whiten(std::vector<bool> bits, unsigned channel)
{
    bool position[7];
    position[0] = true;
    for (unsigned k = 1; k <= 6; ++k)
        position[k] = (channel >> (6 - k)) & 1u;
    for (std::size_t i = 0; i < bits.size(); ++i) {
        // The output is read before the shift, because the shift overwrites position 6.
        const bool out = position[6];
        // Whitening is an XOR with the register output. The bits arrive by value, so the caller's
        // vector stays plain.
        bits[i] = bits[i] != out;
        // The shift runs from the top down so each position takes its old lower neighbour before
        // that neighbour changes. The unsigned loop stops once k reaches 0.
        for (unsigned k = 6; k >= 1; --k)
            position[k] = position[k - 1];
        position[0] = out;
        // After the shift, position 4 holds the old position 3, so the feedback XORs old position
        // 3 with the output.
        position[4] = position[4] != out;
    }
    return bits;
}

// The LE Coded PHY from the definitions: one rate-1/2 encoder (1 + D + D^2 + D^3, 1 + D^2 + D^3)
// runs from the access address to TERM2; block 1 maps every coded bit 0 -> 0011, 1 -> 1100,
// block 2 the same with S=8 and as it is with S=2; the coded preamble comes first.
std::vector<bool> reference_coded_packet(const std::vector<bool>& access_address, const std::vector<bool>& pdu_and_crc,
                                         bool s2)
{
    std::vector<bool> input = access_address;
    input.push_back(s2);    // coding indicator, least significant bit first: 01 for S=2
    input.push_back(false);
    input.insert(input.end(), 3, false); // TERM1
    // Block 1 holds 37 input bits: 32 access address, 2 coding indicator and 3 TERM1. Each becomes
    // 2 coded bits and then 4 chips, so block 1 is 296 chips.
    const std::size_t block1 = input.size();
    input.insert(input.end(), pdu_and_crc.begin(), pdu_and_crc.end());
    input.insert(input.end(), 3, false); // TERM2

    std::vector<bool> chips;
    // The coded preamble is ten repetitions of 00111100, which gives 80 chips.
    for (int i = 0; i < 10; ++i)
        for (const bool c : {false, false, true, true, true, true, false, false})
            chips.push_back(c);
    // The encoder state starts at zero. s2_ is named so because s2 is the parameter.
    bool s1 = false, s2_ = false, s3 = false;
    for (std::size_t i = 0; i < input.size(); ++i) {
        const bool b = input[i];
        // Both outputs use the state before this bit shifts in: a0 taps 1 + D + D^2 + D^3 and a1
        // taps 1 + D^2 + D^3.
        const bool a0 = b ^ s1 ^ s2_ ^ s3;
        const bool a1 = b ^ s2_ ^ s3;
        s3 = s2_;
        s2_ = s1;
        s1 = b;
        for (const bool a : {a0, a1}) {
            // Block 2 with S=2 emits each coded bit as it is. Block 1 always, and block 2 with
            // S=8, expand it to four chips.
            if (i >= block1 && s2) {
                chips.push_back(a);
                continue;
            }
            for (const bool c : {a, a, !a, !a})
                chips.push_back(c);
        }
    }
    return chips;
}

// One full period of PN9 from the library generator, one bit per element. The tests take its
// length as 511.
std::vector<std::uint8_t> pn9_bits()
{
    dsq::common_lib::lib_prbs_code_t prbs;
    prbs.set_prbs_type(dsq::common_lib::lib_prbs_code_t::k_pn9);
    std::vector<std::uint8_t> bits;
    prbs.generate_prbs_period(bits);
    return bits;
}

// Packs count bytes from a bit source, least significant bit first, wrapping modulo the source
// length. With first_bit 296 on PN9, the first byte holds source bits 296-303 in its bits 0-7.
std::vector<std::uint8_t> source_bytes(const std::vector<std::uint8_t>& source, std::size_t first_bit, std::size_t count)
{
    std::vector<std::uint8_t> bytes;
    std::size_t at = first_bit % source.size();
    for (std::size_t i = 0; i < count; ++i) {
        std::uint8_t byte = 0;
        for (unsigned k = 0; k < 8; ++k) {
            byte = std::uint8_t(byte | (source[at] << k));
            at = (at + 1) % source.size();
        }
        bytes.push_back(byte);
    }
    return bytes;
}

// Gives two lowercase hex digits per byte. An empty vector gives "-", which the scapy script turns
// back into empty bytes.
std::string hex(const std::vector<std::uint8_t>& bytes)
{
    std::string text;
    char digits[3];
    for (const std::uint8_t b : bytes) {
        std::snprintf(digits, sizeof digits, "%02x", b);
        text += digits;
    }
    return text.empty() ? "-" : text;
}

} // namespace

TEST(LePacketAssembly, WhiteningMatchesTheStandardRegisterOnEveryChannel)
{
    // A fixed seed makes a failing channel repeatable.
    std::mt19937 random(7);
    std::vector<std::uint8_t> bytes(64);
    for (std::uint8_t& b : bytes)
        b = std::uint8_t(random());
    for (unsigned channel = 0; channel < 40; ++channel) {
        SCOPED_TRACE(channel);
        std::vector<std::uint8_t> ours = bytes;
        // The seed byte has bit 6 set above the six channel bits, the same content the reference
        // puts in positions 0-6.
        probe_t::whiten(ours, std::uint8_t(0x40 | channel));
        EXPECT_EQ(bytes_to_bits(ours), reference_whiten(bytes_to_bits(bytes), channel));
    }
}

TEST(LePacketAssembly, PacketsWhitenPduAndCrcWithTheChannelButNotTheCte)
{
    for (const unsigned channel : {0u, 17u, 37u, 39u}) {
        SCOPED_TRACE(channel);
        probe_t p;
        p.set_channel_index(std::uint8_t(channel));
        bluetooth_le_test_pdu_t test = p.get_test_pdu();
        // On LE 1M at one bit per microsecond, the 160-microsecond CTE is 160 bits. They stay all
        // ones whether or not whitening is on.
        test.header.header = 0x20; // CP: a CTE of 20 x 8 microseconds follows the CRC
        p.set_test_pdu(test);
        const std::vector<bool> plain = p.packet_bits();
        p.set_data_whitening(true);
        const std::vector<bool> white = p.packet_bits();
        ASSERT_EQ(plain.size(), white.size());
        const std::size_t cte_bits = 160;
        // The header cut leaves the PDU and CRC, the only part whitening may change.
        const std::vector<bool> plain_pdu(plain.begin() + k_uncoded_header_bits, plain.end() - cte_bits);
        const std::vector<bool> white_pdu(white.begin() + k_uncoded_header_bits, white.end() - cte_bits);
        EXPECT_EQ(white_pdu, reference_whiten(plain_pdu, channel));
        EXPECT_EQ(std::vector<bool>(white.begin(), white.begin() + k_uncoded_header_bits),
                  std::vector<bool>(plain.begin(), plain.begin() + k_uncoded_header_bits));
        EXPECT_EQ(std::vector<bool>(white.end() - cte_bits, white.end()), std::vector<bool>(cte_bits, true));
    }
}

TEST(LePacketAssembly, Crc24AgreesWithScapy)
{
    struct crc_case_t {
        std::vector<std::uint8_t> pdu;
        uint32 preload;
    };
    std::vector<crc_case_t> cases;
    std::mt19937 random(11);
    const uint32 preloads[] = {0x555555, 0x123456, 0xABCDEF, 0x000001, 0xFFFFFF};
    // Each PDU type's bytes take the five preloads in turn. The random PDUs of 0 to 257 bytes
    // below are paired with all five.
    for (const pdu_case_t& c : every_pdu_type()) {
        probe_t p;
        p.select(c.channel, c.type);
        cases.push_back({p.pdu_bytes(), preloads[cases.size() % 5]});
    }
    for (std::size_t n : {0u, 1u, 2u, 3u, 39u, 257u}) {
        std::vector<std::uint8_t> pdu(n);
        for (std::uint8_t& b : pdu)
            b = std::uint8_t(random());
        for (const uint32 preload : preloads)
            cases.push_back({pdu, preload});
    }

    // One scapy process serves all cases. Each input line is a hex preload and a hex PDU, and each
    // output line is the CRC in hex.
    brimvale_test::child_process_t scapy(
        {k_python, "-c",
         "import sys\n"
         "from scapy.layers.bluetooth4LE import BTLE\n"
         "for line in sys.stdin:\n"
         "    init, pdu = line.split()\n"
         "    data = b'' if pdu == '-' else bytes.fromhex(pdu)\n"
         "    print(BTLE.compute_crc(data, int(init, 16)).hex(), flush=True)\n"});
    ASSERT_TRUE(scapy.started());
    for (const crc_case_t& c : cases) {
        // scapy reverses the bits of each preload byte but not the byte order.
        const uint32 swapped = ((c.preload & 0xFF) << 16) | (c.preload & 0xFF00) | (c.preload >> 16);
        char init[16];
        std::snprintf(init, sizeof init, "%06x", swapped);
        ASSERT_TRUE(scapy.send_line(std::string(init) + " " + hex(c.pdu)));
    }
    // Answers are read in the order the lines were sent, each within 60 seconds.
    for (const crc_case_t& c : cases) {
        SCOPED_TRACE(hex(c.pdu));
        const std::optional<std::string> line = scapy.read_line(60000);
        ASSERT_TRUE(line.has_value()) << "scapy gave no answer (Debian package python3-scapy, see "
                                         "scripts/install-deps.sh)";
        const uint32 crc = probe_t::calc_crc24(c.pdu, c.preload);
        // The expected text is the CRC least significant byte first, the order in which scapy
        // prints it.
        EXPECT_EQ(*line, hex({std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16)}));
    }
    scapy.finish(5000);
}

TEST(LePacketAssembly, CrcOfAnEmptyPduIsTheReversedPreloadAndClosesThePacket)
{
    // With no PDU bytes the CRC is the preload reversed over 24 bits: 0x123456 is
    // 000100100011010001010110, and reversed it reads 011010100010110001001000, or 0x6A2C48.
    EXPECT_EQ(probe_t::calc_crc24({}, 0x555555), 0xAAAAAAu);
    EXPECT_EQ(probe_t::calc_crc24({}, 0x123456), 0x6A2C48u);

    probe_t p;
    p.set_channel_type(k_le_data);
    p.set_crc_preload(0x123456);
    const std::vector<std::uint8_t> bytes = bits_to_bytes(p.packet_bits(), 8);
    // With the first 8 bits passed over, bytes 0-3 are the access address and the last 3 the CRC,
    // which leaves the PDU between them.
    const std::vector<std::uint8_t> pdu(bytes.begin() + 4, bytes.end() - 3);
    ASSERT_EQ(pdu.size(), p.get_pdu_length());
    const uint32 crc = probe_t::calc_crc24(pdu, 0x123456);
    EXPECT_EQ(std::vector<std::uint8_t>(bytes.end() - 3, bytes.end()),
              (std::vector<std::uint8_t>{std::uint8_t(crc), std::uint8_t(crc >> 8), std::uint8_t(crc >> 16)}));
}

TEST(LePacketAssembly, CodedPacketsEqualTheReferenceEncoderChipForChip)
{
    for (const bool s2 : {false, true}) {
        for (const bool whitening : {false, true}) {
            probe_t p;
            p.set_channel_index(9);
            p.set_data_whitening(whitening);
            p.set_coding_indicator(s2);
            bluetooth_le_test_pdu_t test = p.get_test_pdu();
            // Every PDU length 0-255 is coded, with the payload source changing with the length.
            for (unsigned length = 0; length <= 255; ++length) {
                SCOPED_TRACE(std::to_string(length) + (s2 ? " S=2" : " S=8") + (whitening ? " whitened" : ""));
                test.header.length = std::uint8_t(length);
                test.payload.payload_data = int32(length % 8);
                p.set_test_pdu(test);
                p.set_packet_format(k_le_1m);
                const std::vector<bool> uncoded = p.packet_bits();
                p.set_packet_format(k_le_coded);
                const std::vector<bool> coded = p.packet_bits();
                // The reference encodes the LE 1M bits after the preamble. The PDU is therefore
                // whitened before coding, and only the access address is taken apart from the
                // rest.
                const std::vector<bool> access(uncoded.begin() + 8, uncoded.begin() + k_uncoded_header_bits);
                const std::vector<bool> rest(uncoded.begin() + k_uncoded_header_bits, uncoded.end());
                ASSERT_EQ(coded, reference_coded_packet(access, rest, s2));
                const std::size_t n = length + 2;
                // n counts the 2 header bytes. For length 0 with S=2: 80 + 296 + (16 + 24) * 2 + 6
                // = 462 chips; the + 6 and + 24 are TERM2 coded at S=2 and S=8.
                EXPECT_EQ(coded.size(), s2 ? 80 + 296 + (8 * n + 24) * 2 + 6 : 80 + 296 + (8 * n + 24) * 8 + 24);
            }
        }
    }
}

TEST(LePacketAssembly, PreambleFollowsTheFirstAccessAddressBitAndTheCteEndsThePacket)
{
    struct preamble_case_t {
        int32 format;
        uint32 address;
        std::vector<std::uint8_t> preamble;
    };
    // The preamble alternates into the access address: bit 0 of 0x71764129 is 1 and gives 0x55,
    // bit 0 of 0x71764128 is 0 and gives 0xAA. LE 2M doubles the preamble.
    const preamble_case_t cases[] = {
        {k_le_1m, 0x71764129, {0x55}},
        {k_le_1m, 0x71764128, {0xAA}},
        {k_le_2m, 0x71764129, {0x55, 0x55}},
        {k_le_2m, 0x8E89BED6, {0xAA, 0xAA}},
    };
    for (const preamble_case_t& c : cases) {
        probe_t p;
        p.set_channel_type(k_le_data);
        p.set_packet_format(c.format);
        p.set_access_address(c.address);
        bluetooth_le_ll_data_pdu_t data = p.get_ll_data_pdu();
        // Setting CP appends a CTE of 160 microseconds, which is 160 bits on LE 1M and 320 on LE
        // 2M.
        data.header.header |= 0x20;
        p.set_ll_data_pdu(data);
        const std::vector<bool> bits = p.packet_bits();
        const std::vector<std::uint8_t> bytes = bits_to_bytes(bits);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin(), bytes.begin() + c.preamble.size()), c.preamble);
        EXPECT_EQ(std::vector<std::uint8_t>(bytes.begin() + c.preamble.size(), bytes.begin() + c.preamble.size() + 4),
                  (std::vector<std::uint8_t>{std::uint8_t(c.address), std::uint8_t(c.address >> 8),
                                             std::uint8_t(c.address >> 16), std::uint8_t(c.address >> 24)}));
        const std::size_t cte_bits = c.format == k_le_2m ? 320 : 160;
        EXPECT_EQ(std::vector<bool>(bits.end() - cte_bits, bits.end()), std::vector<bool>(cte_bits, true));
        // Preamble, 4 access address bytes, PDU, 3 CRC bytes, then the CTE.
        EXPECT_EQ(bits.size(), (c.preamble.size() + 4 + p.get_pdu_length() + 3) * 8 + cte_bits);
    }
}

TEST(LePacketAssembly, OneReadPositionServesEveryPayloadAndEverySource)
{
    const std::vector<std::uint8_t> pn9 = pn9_bits();
    probe_t p;
    p.restart_payload_sequence();
    std::vector<std::uint8_t> first;
    p.build_test_pdu(first);
    // The first two bytes are the PDU header. The 37 payload bytes read PN9 bits 0-295, and the
    // next PDU starts at bit 296.
    EXPECT_EQ(std::vector<std::uint8_t>(first.begin() + 2, first.end()), source_bytes(pn9, 0, 37));
    std::vector<std::uint8_t> second;
    p.build_test_pdu(second);
    EXPECT_EQ(std::vector<std::uint8_t>(second.begin() + 2, second.end()), source_bytes(pn9, 296, 37));
    // After two PDUs the position is 592 % 511 = 81.
    EXPECT_EQ(p.payload_read_position, int32((2 * 296) % 511));

    // A continuous payload of another source goes on from the same position, taken modulo the
    // length of a shorter source.
    std::vector<std::uint8_t> bytes;
    p.append_payload_bytes(bytes, 6, 1, true);
    EXPECT_EQ(bytes, std::vector<std::uint8_t>{0x78}); // 00001111 read from its bit 81 % 8 = 1
    // The position is kept modulo the 8-bit source: (81 % 8 + 8) % 8 = 1.
    EXPECT_EQ(p.payload_read_position, 1);
    bytes.clear();
    p.append_payload_bytes(bytes, k_le_pn9, 1, true);
    EXPECT_EQ(bytes, source_bytes(pn9, 1, 1));

    // No bytes leave the position; a payload that is not continuous starts at bit 0 and stays there.
    const int32 before = p.payload_read_position;
    p.append_payload_bytes(bytes, k_le_pn9, 0, true);
    EXPECT_EQ(p.payload_read_position, before);
    bytes.clear();
    // A payload that is not continuous reads from bit 0 of the source.
    p.append_payload_bytes(bytes, k_le_pn9, 3, false);
    EXPECT_EQ(bytes, source_bytes(pn9, 0, 3));

    // The override replaces the count but not the header's Length.
    p.set_payload_length_override(true, 5);
    p.restart_payload_sequence();
    std::vector<std::uint8_t> partial;
    p.build_test_pdu(partial);
    EXPECT_EQ(partial.size(), 2u + 5u);
    // The Length byte still says 37 although only 5 payload bytes follow.
    EXPECT_EQ(partial[1], 37);
    p.set_payload_length_override(false, 0);
    EXPECT_TRUE(p.get_last_payload_continuous());
}

TEST(LePacketAssembly, BadPayloadTypesKeepTheFieldLength)
{
    probe_t p;
    // Types 11 and -1 are refused for a payload. Each call prints one report and appends zero
    // bytes for the requested count, keeping bytes already there.
    for (const int32 type : {11, -1}) {
        std::vector<std::uint8_t> bytes{0x77};
        const std::string out = brimvale_test::capture_stdout([&] { p.append_payload_bytes(bytes, type, 4, true); });
        EXPECT_EQ(out, " Payload Type Error\n");
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0x77, 0, 0, 0, 0}));
    }
    std::vector<std::uint8_t> bytes;
    // Type 7 is refused for ACAD the same way.
    const std::string out = brimvale_test::capture_stdout([&] { p.append_acad_bytes(bytes, 7, 3); });
    EXPECT_EQ(out, " Payload Type Error\n");
    EXPECT_EQ(bytes, (std::vector<std::uint8_t>(3, 0)));
}

TEST(LePacketAssembly, AcadStartsAtBitZeroOfItsOwnSource)
{
    const std::vector<std::uint8_t> pn9 = pn9_bits();
    probe_t p;
    ASSERT_TRUE(p.set_acdc_user_defined_bits("110"));
    std::vector<std::uint8_t> payload;
    // Moving the payload position by 7 bytes shows that ACAD does not read from it.
    p.append_payload_bytes(payload, k_le_pn9, 7, true);
    for (int round = 0; round < 2; ++round) {
        std::vector<std::uint8_t> bytes;
        p.append_acad_bytes(bytes, k_le_pn9, 3);
        EXPECT_EQ(bytes, source_bytes(pn9, 0, 3));
        bytes.clear();
        p.append_acad_bytes(bytes, k_le_user, 2);
        EXPECT_EQ(bytes, (std::vector<std::uint8_t>{0xDB, 0xB6})); // 110 repeated, first bit in bit 0
    }
    // 7 payload bytes are 56 bits, and the ACAD reads left the position there.
    EXPECT_EQ(p.payload_read_position, 56);
}
