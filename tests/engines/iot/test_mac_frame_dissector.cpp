// Data, command and acknowledgment MPDUs and beacons with random fields and payloads, dissected
// by scapy's IEEE 802.15.4 layer (Debian python3-scapy); the 4-octet FCS against Python's zlib.
#include "mac_test_support.h"

#include "../../files_io/visa_test_support.h"
#include "lib_iot_prbs_code.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using dsq::int32;
using iot_test::compact_hex;
using iot_test::mac_probe_t;
using dsq::common_lib::lib_iot_prbs_code_t;

// The test runs this interpreter with scapy importable; without it the first read times out and
// the test fails.
constexpr const char* k_python = "/usr/bin/python3";

// One line in: "fcs <mpdu>" or "crc32 <octets>" ("-" for none). One line out: for "fcs" the layer
// name, the frame type and the header fields as scapy reads them ("-" where it has none) and
// scapy's FCS of the octets before ours; for "crc32" zlib's CRC-32 of the octets padded to four.
const char* const k_script = R"(
import sys, zlib
from scapy.config import conf
conf.dot15d4_protocol = 'sixlowpan'
from scapy.layers.dot15d4 import Dot15d4FCS
def field(p, name):
    layer = p
    while layer:
        if any(f.name == name for f in layer.fields_desc):
            v = layer.getfieldval(name)
            return '-' if v is None else '%x' % int(v)
        layer = layer.payload
    return '-'
for line in sys.stdin:
    kind, text = line.split()
    data = b'' if text == '-' else bytes.fromhex(text)
    if kind == 'crc32':
        print(zlib.crc32(data + bytes(max(0, 4 - len(data)))).to_bytes(4, 'little').hex(), flush=True)
        continue
    p = Dot15d4FCS(data)
    names = ('seqnum', 'dest_panid', 'dest_addr', 'src_panid', 'src_addr', 'cmd_id')
    print(p.payload.name.replace(' ', '_'), int(p.fcf_frametype), *(field(p, n) for n in names),
          Dot15d4FCS().compute_fcs(data[:-2]).hex(), flush=True)
)";

// kind picks the record; header is exactly what the record was given; command_type is filled only
// for commands; mpdu is the octets the probe built, FCS included.
struct frame_case_t {
    int32 kind = 0;
    dsq::mac_header_fields_t header;
    std::string command_type;
    std::vector<std::uint8_t> mpdu;
};

class random_frames_t {
public:
    explicit random_frames_t(unsigned seed) : random_(seed) {}

    // Draws n hex digits from both letter cases, checking that the records accept either case; the
    // letters come twice as often as the digits, since the table holds each letter twice.
    std::string digits(std::size_t n)
    {
        std::string text;
        for (std::size_t i = 0; i < n; ++i)
            text += "0123456789abcdefABCDEF"[random_() % 22];
        return text;
    }

    // Frame Control and addressing fields that agree: address modes short (2) or long (3), the
    // source PAN left out under PAN ID compression; beacons carry no destination fields.
    dsq::mac_header_fields_t header(int32 kind)
    {
        // Indexed by kind, matched with the layer names in expect_agrees: beacon is Frame Type 0,
        // data 1, ack 2, command 3. Slot 0 is only a placeholder.
        const unsigned frame_type[] = {0, 0, 1, 2, 3};
        const bool beacon = kind == dsq::k_mpdu_beacon;
        const unsigned dest_mode = beacon ? 0 : 2 + random_() % 2;
        const unsigned src_mode = 2 + random_() % 2;
        const unsigned compress = beacon ? 0 : random_() % 2;
        // Bit 4 is frame pending, bit 5 ack request, bit 6 PAN ID compression, bits 10–11 the
        // destination mode, bit 12 the frame version, and bits 14–15 the source mode. Security bit
        // 3 stays clear. Example: data, ack request, compression, short destination, long source
        // gives 0x0001|0x20|0x40|0x800|0xC000 = c861.
        const unsigned fc = frame_type[kind] | (random_() % 2) << 4 | (random_() % 2) << 5 | compress << 6 |
                            dest_mode << 10 | (random_() % 2) << 12 | src_mode << 14;
        char text[8];
        std::snprintf(text, sizeof text, random_() % 2 ? "%04x" : "%04X", fc);
        dsq::mac_header_fields_t h;
        h.frame_control = text;
        h.sequence_number = digits(2);
        if (dest_mode != 0) {
            h.dest_pan_id = digits(4);
            // A mode of 2 gives four hex digits (a 2-octet short address); a mode of 3 gives
            // sixteen (an 8-octet long one).
            h.dest_address = digits(dest_mode == 2 ? 4 : 16);
        }
        if (compress == 0)
            h.src_pan_id = digits(4);
        h.src_address = digits(src_mode == 2 ? 4 : 16);
        return h;
    }

    frame_case_t make(int32 kind)
    {
        frame_case_t c;
        c.kind = kind;
        mac_probe_t p;
        p.set_mpdu_frame_type(kind);
        c.header = header(kind);
        bool stored = false;
        if (kind == dsq::k_mpdu_data) {
            dsq::mac_data_frame_t f;
            f.header = c.header;
            stored = p.set_data_frame(f);
        } else if (kind == dsq::k_mpdu_mac_command) {
            dsq::mac_command_frame_t f;
            f.header = c.header;
            f.command_type = c.command_type = digits(2);
            stored = p.set_mac_command_frame(f);
        } else if (kind == dsq::k_mpdu_ack) {
            // An ack record takes only the frame control and sequence number, which is why
            // expect_agrees checks no addressing fields for acks.
            stored = p.set_ack_frame({c.header.frame_control, c.header.sequence_number});
        } else {
            dsq::mac_beacon_frame_t f;
            f.header = c.header;
            f.superframe_spec = digits(4);
            f.gts_fields = "00"; // no GTS descriptors
            f.pending_address = "00";
            stored = p.set_beacon_frame(f);
        }
        EXPECT_TRUE(stored) << c.header.frame_control;
        payload(p);
        // Sets a payload length of 0 to 47 after the record is stored, just before the octets are
        // built.
        p.data_length = std::uint16_t(random_() % 48);
        c.mpdu = p.mpdu();
        return c;
    }

    // One of the three payload sources with a random seed or random user bits.
    void payload(mac_probe_t& p)
    {
        const int32 types[] = {lib_iot_prbs_code_t::k_iot_pn9, lib_iot_prbs_code_t::k_iot_pn15,
                               lib_iot_prbs_code_t::k_iot_user};
        p.set_pn_type(types[random_() % 3]);
        // The seed and user bits are set whatever source was picked, so switching source never
        // meets an unset value; 1 to 100 user bits are drawn.
        p.set_pn_seed(std::uint16_t(random_()));
        std::string bits;
        for (unsigned n = 1 + random_() % 100; n > 0; --n)
            bits += random_() % 2 ? '1' : '0';
        p.set_user_defined_bits(bits);
    }

    std::vector<std::uint8_t> octets(std::size_t n)
    {
        std::vector<std::uint8_t> out(n);
        for (std::uint8_t& octet : out)
            octet = std::uint8_t(random_());
        return out;
    }

private:
    // Seeded with a fixed value in the test, so every run dissects the same 48 frames and a
    // failure can be replayed.
    std::mt19937 random_;
};

std::vector<std::string> words_of(const std::string& line)
{
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string word; in >> word;)
        words.push_back(word);
    return words;
}

// scapy prints numbers without leading zeros; our fields are most significant digit first.
std::string as_number(const std::string& field)
{
    // Reads a hex field in either case and prints it in lowercase without leading zeros, as the
    // script's '%x' does: "00A3" becomes "a3" and "0000" becomes "0".
    char text[24];
    std::snprintf(text, sizeof text, "%llx", std::stoull(field, nullptr, 16));
    return text;
}

void expect_agrees(const frame_case_t& c, const std::vector<std::string>& words)
{
    const char* layers[] = {"", "802.15.4_Beacon", "802.15.4_Data", "802.15.4_Ack", "802.15.4_Command"};
    const unsigned frame_type[] = {0, 0, 1, 2, 3};
    // The nine words are the layer name, the frame type, the six fields in the script's order, and
    // scapy's FCS.
    ASSERT_EQ(words.size(), 9u);
    EXPECT_EQ(words[0], layers[c.kind]);
    EXPECT_EQ(words[1], std::to_string(frame_type[c.kind]));
    EXPECT_EQ(words[2], as_number(c.header.sequence_number));
    if (c.kind != dsq::k_mpdu_ack) {
        const std::string* fields[] = {&c.header.dest_pan_id, &c.header.dest_address, &c.header.src_pan_id,
                                       &c.header.src_address};
        for (int k = 0; k < 4; ++k) {
            // An absent source PAN (under compression) is left unchecked; only absent destination
            // fields, as in beacons, must read "-".
            if (!fields[k]->empty()) {
                EXPECT_EQ(words[3 + k], as_number(*fields[k])) << k;
            } else if (k < 2) {
                EXPECT_EQ(words[3 + k], "-") << k; // a beacon has no destination fields
            }
        }
    }
    if (c.kind == dsq::k_mpdu_mac_command) {
        EXPECT_EQ(words[7], as_number(c.command_type));
    }
    // scapy's FCS over everything but the last two octets must equal those two octets, compared as
    // text with Python's hex() output.
    EXPECT_EQ(words[8], compact_hex(std::vector<std::uint8_t>(c.mpdu.end() - 2, c.mpdu.end())));
}

TEST(MacFrameDissector, ScapyReadsTheMpdusAsTheRecordsHoldThem)
{
    random_frames_t random(53);
    std::vector<frame_case_t> frames;
    const int32 kinds[] = {dsq::k_mpdu_data, dsq::k_mpdu_mac_command, dsq::k_mpdu_ack, dsq::k_mpdu_beacon};
    // Kinds cycle, giving twelve frames of each.
    for (int n = 0; n < 48; ++n)
        frames.push_back(random.make(kinds[n % 4]));

    std::vector<std::vector<std::uint8_t>> crc_inputs;
    // Sizes 0 to 3 exercise the script's zero padding to four octets; 2047 gives a long input.
    for (const std::size_t n : {0u, 1u, 2u, 3u, 4u, 5u, 17u, 127u, 2047u})
        crc_inputs.push_back(random.octets(n));

    brimvale_test::child_process_t scapy({k_python, "-c", k_script});
    ASSERT_TRUE(scapy.started());
    // All requests are written before any answer is read; the script answers one flushed line per
    // request, in order, so the reads below take answers in the same order.
    for (const frame_case_t& c : frames)
        ASSERT_TRUE(scapy.send_line("fcs " + compact_hex(c.mpdu)));
    for (const std::vector<std::uint8_t>& octets : crc_inputs)
        ASSERT_TRUE(scapy.send_line("crc32 " + compact_hex(octets)));

    for (const frame_case_t& c : frames) {
        SCOPED_TRACE(compact_hex(c.mpdu));
        const std::optional<std::string> line = scapy.read_line(60000);
        ASSERT_TRUE(line.has_value()) << "scapy gave no answer (Debian package python3-scapy, see "
                                         "scripts/install-deps.sh)";
        expect_agrees(c, words_of(*line));
    }
    for (const std::vector<std::uint8_t>& octets : crc_inputs) {
        SCOPED_TRACE(octets.size());
        const std::optional<std::string> line = scapy.read_line(60000);
        ASSERT_TRUE(line.has_value());
        const std::vector<std::uint8_t> mpdu = iot_test::crc32_mpdu(octets);
        ASSERT_EQ(mpdu.size(), octets.size() + 4);
        // crc32_mpdu appends four octets, compared with zlib's CRC-32 written least significant
        // octet first.
        EXPECT_EQ(*line, compact_hex({mpdu.end() - 4, mpdu.end()}));
    }
    scapy.finish(5000);
}

} // namespace
