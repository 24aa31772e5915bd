// The bits of a SUN FSK frame against references written here from IEEE 802.15.4: encoders from
// their transfer functions, the interleaver's pair map, the PN9 whitening register; and the PSDU,
// undone by those references, read by scapy (2-octet FCS) or checked with zlib's CRC-32.
#include "mac_test_support.h"
#include "sun_fsk_test_support.h"

#include "../../files_io/visa_test_support.h"
#include "files_io/arb_packet_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dsq::int32;
using iot_test::bits_of;
using iot_test::bits_text;
using iot_test::compact_hex;
using iot_test::sun_fsk_probe_t;
using bits_t = std::vector<bool>;
using phy_t = dsq::_802_15_4_sun_fsk_modulation_parameters_t;

// Interpreter that runs k_script as a child process in the scapy and zlib test; that test stops if
// the process does not start.
constexpr const char* k_python = "/usr/bin/python3";

// RSC from its transfer functions: w = u / (1 + D + D^2 + D^3), parity = (1 + D^2 + D^3) w;
// parity first, then the systematic bit. history holds w[n-1], w[n-2], w[n-3].
bits_t reference_rsc(const bits_t& input, bool history[3])
{
    // From zero history, the input 1011 gives w = 1, 1, 1, 0 and parity = 1, 1, 0, 0, so the pairs
    // are 11 10 01 01: the "11100101" of the worked-example test. history is updated in place, so
    // the caller reads the final register from it.
    bits_t out;
    for (const bool u : input) {
        // Feedback: u plus the three previous w values, which is division by 1 + D + D^2 + D^3.
        const bool w = u ^ history[0] ^ history[1] ^ history[2];
        // Parity taps w[n], w[n-2] and w[n-3] and is pushed before the systematic bit; decode
        // relies on this order when it keeps the second bit of each pair.
        out.push_back(w ^ history[1] ^ history[2]);
        out.push_back(u);
        history[2] = history[1];
        history[1] = history[0];
        history[0] = w;
    }
    return out;
}

// NRNSC from its generators 1 + D^2 + D^3 and 1 + D + D^2 + D^3, both outputs inverted. history
// holds u[n-1], u[n-2], u[n-3].
bits_t reference_nrnsc(const bits_t& input, bool history[3])
{
    // From zero history, the input 1011 gives the pairs 00 10 11 10 ("00101110"). An all-zero
    // input gives all ones because both outputs are inverted. history is left holding the last
    // three inputs.
    bits_t out;
    for (const bool u : input) {
        out.push_back(!(u ^ history[1] ^ history[2]));
        out.push_back(!(u ^ history[0] ^ history[1] ^ history[2]));
        history[2] = history[1];
        history[1] = history[0];
        history[0] = u;
    }
    return out;
}

// Output pair k of a 32-bit block is input pair 15 - 4 (k mod 4) - floor(k / 4).
bits_t reference_interleave(const bits_t& in)
{
    // Assumes the length is a whole number of 32-bit blocks of 16 pairs.
    bits_t out(in.size());
    for (std::size_t block = 0; block < in.size(); block += 32)
        for (std::size_t k = 0; k < 16; ++k) {
            // k = 0 takes pair 15, and k = 11 takes 15 - 12 - 2 = 1. The map is its own inverse,
            // so two passes restore the input, and undo uses this same function to deinterleave.
            const std::size_t j = 15 - 4 * (k % 4) - k / 4;
            out[block + 2 * k] = in[block + 2 * j];
            out[block + 2 * k + 1] = in[block + 2 * j + 1];
        }
    return out;
}

// Keeps only the lowest bit of each generator output, so a fixed seed gives a repeatable sequence.
bits_t random_bits(std::mt19937& random, std::size_t n)
{
    bits_t bits(n);
    for (std::size_t i = 0; i < n; ++i)
        bits[i] = (random() & 1u) != 0;
    return bits;
}

TEST(SunFskFrameBits, EncodersGiveTheWorkedExamples)
{
    bits_t bits = bits_of("1011");
    std::uint8_t state = 0;
    phy_t::rsc_encode(bits, state);
    EXPECT_EQ(bits_text(bits), "11100101");
    EXPECT_EQ(state, 3);
    // The tail for state 3 is fed most significant bit first. Its bits "010" return the register
    // to state 0 and emit "001100".
    const std::uint8_t tail = dsq::sun_fsk_rsc_tail_table().at(state);
    bits = {((tail >> 2) & 1u) != 0, ((tail >> 1) & 1u) != 0, (tail & 1u) != 0};
    EXPECT_EQ(bits_text(bits), "010");
    phy_t::rsc_encode(bits, state);
    EXPECT_EQ(bits_text(bits), "001100");
    EXPECT_EQ(state, 0);

    bits = bits_of("1011");
    state = 0;
    phy_t::nrnsc_encode(bits, state);
    EXPECT_EQ(bits_text(bits), "00101110");
    EXPECT_EQ(state, 3);
    // From state zero, every inverted output of an all-zero input is 1.
    bits = bits_of("0000");
    state = 0;
    phy_t::nrnsc_encode(bits, state);
    EXPECT_EQ(bits_text(bits), "11111111");
}

TEST(SunFskFrameBits, EncodersFollowTheirTransferFunctionsAndTailsEndInStateZero)
{
    std::mt19937 random(55);
    for (int run = 0; run < 50; ++run) {
        // Lengths run from 1 to 300 bits, with any of the 8 start states. The references update
        // their histories, so the final state can be compared.
        const bits_t input = random_bits(random, 1 + random() % 300);
        const std::uint8_t start = std::uint8_t(random() % 8);
        // RSC state bits r0 (oldest), r1, r2 are w[n-3], w[n-2], w[n-1].
        bool w_history[3] = {(start & 4u) != 0, (start & 2u) != 0, (start & 1u) != 0};
        // The NRNSC state holds u[n-1] in bit value 1 and u[n-3] in bit value 4, the reverse of
        // the order w_history is loaded in.
        bool u_history[3] = {(start & 1u) != 0, (start & 2u) != 0, (start & 4u) != 0};
        bits_t rsc = input;
        std::uint8_t state = start;
        phy_t::rsc_encode(rsc, state);
        EXPECT_EQ(rsc, reference_rsc(input, w_history));
        // The returned RSC state has the same layout it was loaded from: w[n-1] in bit value 4,
        // w[n-2] in 2 and w[n-3] in 1.
        EXPECT_EQ(state, (w_history[2] ? 1 : 0) | (w_history[1] ? 2 : 0) | (w_history[0] ? 4 : 0));
        bits_t nrnsc = input;
        state = start;
        phy_t::nrnsc_encode(nrnsc, state);
        EXPECT_EQ(nrnsc, reference_nrnsc(input, u_history));
    }
    // Each of the 8 entries of both tail tables, fed as three bits most significant first, must
    // bring its encoder back to state 0.
    for (std::uint8_t s = 0; s < 8; ++s) {
        for (const auto* table : {&dsq::sun_fsk_rsc_tail_table(), &dsq::sun_fsk_nrnsc_tail_table()}) {
            const std::uint8_t t = table->at(s);
            bits_t tail = {((t >> 2) & 1u) != 0, ((t >> 1) & 1u) != 0, (t & 1u) != 0};
            std::uint8_t state = s;
            if (table == &dsq::sun_fsk_rsc_tail_table())
                phy_t::rsc_encode(tail, state);
            else
                phy_t::nrnsc_encode(tail, state);
            EXPECT_EQ(state, 0) << int(s);
        }
    }
}

TEST(SunFskFrameBits, InterleaverMovesPairsWithinBlocks)
{
    bits_t block(32, false);
    // Output pair 11 takes input pair 15 - 4·3 - 2 = 1.
    block[2] = block[3] = true; // pair 1
    ASSERT_TRUE(phy_t::interleave(block));
    bits_t expected(32, false);
    expected[22] = expected[23] = true; // pair 11
    EXPECT_EQ(block, expected);

    block.assign(32, false);
    // Bit 0 is the first bit of pair 0. Output pair 15 takes pair 15 - 12 - 3 = 0, so the bit
    // lands at bit 30.
    block[0] = true;
    ASSERT_TRUE(phy_t::interleave(block));
    expected.assign(32, false);
    expected[30] = true;
    EXPECT_EQ(block, expected);

    // Nine random blocks: one pass must match the reference map, and a second pass must restore
    // the input.
    std::mt19937 random(7);
    const bits_t input = random_bits(random, 32 * 9);
    bits_t twice = input;
    ASSERT_TRUE(phy_t::interleave(twice));
    EXPECT_EQ(twice, reference_interleave(input));
    ASSERT_TRUE(phy_t::interleave(twice));
    EXPECT_EQ(twice, input);
}

TEST(SunFskFrameBits, InterleaverRefusesPartialBlocksBeforeMovingABit)
{
    std::mt19937 random(8);
    // 74 bits is two full blocks plus 10. interleave must return false, leave every bit in place
    // and print exactly one line.
    const bits_t input = random_bits(random, 32 * 2 + 10);
    bits_t bits = input;
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = phy_t::interleave(bits); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(bits, input);
    EXPECT_EQ(brimvale_test::split_lines(out).size(), 1u);
}

TEST(SunFskFrameBits, WhiteningXorsThePn9SequenceRestartingEvery511Bits)
{
    // Whitening all-zero data leaves the PN9 sequence itself. The 600 bits run past the 511-bit
    // period, so from bit 511 the sequence must start over.
    bits_t zeros(600, false);
    phy_t::whiten_psdu(zeros);
    const bits_t pn9 = iot_test::reference_pn9(0x1FF);
    for (std::size_t i = 0; i < zeros.size(); ++i)
        ASSERT_EQ(zeros[i], pn9[i % 511]) << i;
    EXPECT_EQ(bits_text(zeros).substr(0, 16), "0000111101110000");
}

TEST(SunFskFrameBits, DefaultFrameIsShrPhrAndTheWhitenedPsdu)
{
    sun_fsk_probe_t p;
    bits_t frame;
    ASSERT_TRUE(p.build_frame_bits(frame));
    // The default frame has 48 SHR bits (32 alternating bits and 16 more), a 16-bit PHR and 1039
    // PSDU octets.
    ASSERT_EQ(frame.size(), 48u + 16u + 1039u * 8u);
    const std::string text = bits_text(frame);
    EXPECT_EQ(text.substr(0, 48), "01010101010101010101010101010101" "1001000001001110");
    EXPECT_EQ(text.substr(48, 16), "0000110000001111");

    // A fresh probe builds the MPDU the default frame should carry, so it can be compared bit by
    // bit after whitening with PN9 from seed 0x1FF.
    std::vector<std::uint8_t> mpdu;
    sun_fsk_probe_t q;
    q.build_mpdu(mpdu);
    bits_t psdu;
    dsq::byte_arr_to_bit_arr(mpdu, psdu);
    const bits_t pn9 = iot_test::reference_pn9(0x1FF);
    for (std::size_t i = 0; i < psdu.size(); ++i)
        ASSERT_EQ(frame[64 + i], psdu[i] != pn9[i % 511]) << i;

    p.set_normal_phr(0x0000); // whitening off, 4-octet FCS kept
    p.request_pn_restart();
    frame.clear();
    ASSERT_TRUE(p.build_frame_bits(frame));
    EXPECT_EQ(bits_t(frame.begin() + 64, frame.end()), psdu);
}

TEST(SunFskFrameBits, CodedSizes)
{
    // phr_bits is 32 when a FEC type is set, because the PHR is coded too, and 16 otherwise.
    // psdu_bits counts the coded PSDU.
    const struct {
        int32 fec;
        bool interleave;
        bool mode_switch;
        std::size_t phr_bits;
        std::size_t psdu_bits;
    } cases[] = {
        {dsq::k_sun_fsk_fec_rsc, true, false, 32, 16640}, // 2 x (8312 + 3 + 5), 520 blocks
        {dsq::k_sun_fsk_fec_nrnsc, true, false, 32, 16640},
        {dsq::k_sun_fsk_fec_rsc, false, false, 32, 2 * (8312 + 3)},
        {dsq::k_sun_fsk_fec_rsc, true, true, 32, 32}, // tail 6 + pad 26, no whitening
        {dsq::k_sun_fsk_fec_none, false, true, 16, 0},
    };
    // 8312 is 1039 octets × 8. Three tail bits make 8315 and five pad bits make 8320, so the coded
    // length is 16640 = 520 blocks of 32. Without interleaving there is no pad: 2 × 8315.
    // Mode-switch frames carry tail and pad only when coded, and nothing when uncoded.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fec) + " " + std::to_string(c.interleave) + " " + std::to_string(c.mode_switch));
        sun_fsk_probe_t p;
        p.set_fec_type(c.fec);
        p.set_interleaving_state(c.interleave);
        p.set_mode_switch(c.mode_switch);
        bits_t frame;
        ASSERT_TRUE(p.build_frame_bits(frame));
        EXPECT_EQ(frame.size(), 48 + c.phr_bits + c.psdu_bits);
        if (c.mode_switch && c.fec == dsq::k_sun_fsk_fec_none) {
            EXPECT_EQ(bits_text(frame).substr(48), "1000000000010011"); // 0xC801 as sent
        }
    }
}

// The PSDU octets of a frame, undone with the test's own register, interleaver and decoder.
struct undone_frame_t {
    // frame_length is read from the 11 low-order PHR bits. psdu keeps exactly that many octets, so
    // tail and pad bits are dropped.
    unsigned frame_length = 0;
    std::vector<std::uint8_t> psdu;
};

bits_t decode(const bits_t& coded, int32 fec)
{
    // Decoding starts from the zero state. A trailing odd bit is ignored.
    bits_t bits;
    bool history[3] = {false, false, false};
    for (std::size_t i = 0; i + 1 < coded.size(); i += 2) {
        if (fec == dsq::k_sun_fsk_fec_rsc) {
            // The RSC sends parity first, so the data bit is the second of each pair and no
            // register is needed.
            bits.push_back(coded[i + 1]); // systematic
            continue;
        }
        // The first NRNSC output is c = NOT(u ^ u[n-2] ^ u[n-3]). This solves to u = NOT c ^
        // u[n-2] ^ u[n-3], using the bits already decoded.
        const bool u = !coded[i] ^ history[1] ^ history[2]; // first output: NOT(u ^ u2 ^ u3)
        bits.push_back(u);
        history[2] = history[1];
        history[1] = history[0];
        history[0] = u;
    }
    return bits;
}

undone_frame_t undo(const bits_t& frame, std::size_t shr_bits, int32 fec, bool interleaved, bool whitened)
{
    const bool coded = fec != dsq::k_sun_fsk_fec_none;
    bits_t phr(frame.begin() + std::ptrdiff_t(shr_bits), frame.begin() + std::ptrdiff_t(shr_bits + (coded ? 32 : 16)));
    bits_t psdu(frame.begin() + std::ptrdiff_t(shr_bits + phr.size()), frame.end());
    // Only the PSDU is dewhitened; the PHR bits are left as sent. Dewhitening comes first, then
    // deinterleaving, then decoding of the restored pairs.
    if (whitened) {
        const bits_t pn9 = iot_test::reference_pn9(0x1FF);
        for (std::size_t i = 0; i < psdu.size(); ++i)
            psdu[i] = psdu[i] != pn9[i % 511];
    }
    if (interleaved) {
        // The interleaver map is its own inverse, so the reference interleaver undoes it.
        phr = reference_interleave(phr);
        psdu = reference_interleave(psdu);
    }
    if (coded) { // one encoder state runs from the PHR through the PSDU
        bits_t both = phr;
        both.insert(both.end(), psdu.begin(), psdu.end());
        both = decode(both, fec);
        phr.assign(both.begin(), both.begin() + 16);
        psdu.assign(both.begin() + 16, both.end());
    }
    undone_frame_t out;
    // Bit k of the length comes from phr[15 - k], so phr[15] is the least significant bit and
    // phr[0] to phr[4] are not read.
    for (int k = 0; k < 11; ++k)
        out.frame_length |= unsigned(phr[15 - k]) << k;
    for (std::size_t octet = 0; octet < out.frame_length; ++octet) {
        unsigned value = 0;
        // Octets are rebuilt least significant bit first.
        for (unsigned k = 0; k < 8; ++k)
            value |= unsigned(psdu[8 * octet + k]) << k;
        out.psdu.push_back(std::uint8_t(value));
    }
    return out;
}

// "fcs16 <psdu>": frame type, sequence number and whether scapy's FCS equals the last two
// octets; "crc32 <psdu>": whether zlib's CRC-32 of all but the last four octets (padded with zero
// octets to four, as an acknowledgment's three are) equals them.
const char* const k_script = R"(
import sys, zlib
from scapy.config import conf
conf.dot15d4_protocol = 'sixlowpan'
from scapy.layers.dot15d4 import Dot15d4FCS
for line in sys.stdin:
    kind, text = line.split()
    data = bytes.fromhex(text)
    if kind == 'crc32':
        body = data[:-4]
        print(zlib.crc32(body + bytes(max(0, 4 - len(body)))).to_bytes(4, 'little') == data[-4:], flush=True)
        continue
    p = Dot15d4FCS(data)
    print(int(p.fcf_frametype), p.seqnum, Dot15d4FCS().compute_fcs(data[:-2]) == data[-2:], flush=True)
)";

TEST(SunFskFrameBits, UndonePsduIsTheMpduThatScapyAndZlibAccept)
{
    struct frame_case_t {
        int32 fec;
        bool interleave;
        std::uint16_t phr; // FCS Type (bit 3), Data Whitening (bit 4)
        int32 kind;
        std::uint16_t data_length;
        std::vector<std::uint8_t> psdu;
    };
    std::vector<frame_case_t> cases;
    std::mt19937 random(5);
    const int32 fecs[] = {dsq::k_sun_fsk_fec_none, dsq::k_sun_fsk_fec_rsc, dsq::k_sun_fsk_fec_nrnsc};
    const int32 kinds[] = {dsq::k_mpdu_data, dsq::k_mpdu_mac_command, dsq::k_mpdu_beacon, dsq::k_mpdu_ack};
    for (int n = 0; n < 24; ++n) {
        // n sets the FEC type by n % 3, interleaving by (n / 3) % 2, the FCS type bit by n % 2,
        // whitening by (n / 2) % 2 and the frame kind by (n / 6) % 4. Data lengths are random
        // below 200.
        frame_case_t c{fecs[n % 3], (n / 3) % 2 == 1, std::uint16_t((n % 2 ? 0x08 : 0) | ((n / 2) % 2 ? 0x10 : 0)),
                       kinds[(n / 6) % 4], std::uint16_t(random() % 200), {}};
        sun_fsk_probe_t p;
        p.set_fec_type(c.fec);
        p.set_interleaving_state(c.interleave);
        p.set_normal_phr(c.phr);
        p.set_mpdu_frame_type(c.kind);
        p.set_pn_seed(std::uint16_t(random()));
        p.set_data_length(c.data_length);
        bits_t frame;
        ASSERT_TRUE(p.build_frame_bits(frame));
        const undone_frame_t undone =
            undo(frame, 48, c.fec, p.get_interleaving_state(), (c.phr & 0x10) != 0);
        std::vector<std::uint8_t> mpdu;
        // request_pn_restart comes before build_mpdu, and the rebuilt MPDU must equal the octets
        // recovered from the frame.
        p.request_pn_restart();
        p.build_mpdu(mpdu);
        ASSERT_EQ(undone.frame_length, mpdu.size()) << n;
        ASSERT_EQ(undone.psdu, mpdu) << n;
        c.psdu = undone.psdu;
        cases.push_back(c);
    }

    brimvale_test::child_process_t scapy({k_python, "-c", k_script});
    ASSERT_TRUE(scapy.started());
    // Every line is sent before any answer is read. The script flushes one answer per input line,
    // so answers come back in case order.
    for (const frame_case_t& c : cases)
        ASSERT_TRUE(scapy.send_line(std::string((c.phr & 0x08) ? "fcs16 " : "crc32 ") + compact_hex(c.psdu)));
    // Indexed by the frame kind. A 2-octet FCS case expects the frame type, sequence number 1 and
    // True.
    const int frame_type[] = {0, 0, 1, 2, 3};
    for (const frame_case_t& c : cases) {
        SCOPED_TRACE(compact_hex(c.psdu));
        const std::optional<std::string> line = scapy.read_line(60000);
        ASSERT_TRUE(line.has_value()) << "scapy gave no answer (Debian package python3-scapy)";
        // A 4-octet FCS case expects only True from the CRC-32 comparison.
        const std::string expected = (c.phr & 0x08) ? std::to_string(frame_type[c.kind]) + " 1 True" : "True";
        EXPECT_EQ(*line, expected);
    }
    scapy.finish(5000);
}

} // namespace
