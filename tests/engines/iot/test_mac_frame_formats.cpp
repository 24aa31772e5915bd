// The MPDU octets of the IEEE 802.15.4 MAC level: MHR of every frame kind, record rules, FCS,
// PN payload, and the PHY bit helpers, against values worked out from IEEE 802.15.4.
#include "mac_test_support.h"

#include "lib_iot_prbs_code.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace {

using dsq::int32;
using dsq::uint32;
using iot_test::mac_probe_t;
using iot_test::reference_pn9;
using iot_test::spaced_hex;
using mac_t = dsq::_802_15_4_mac_frame_formats_t;

// A text of n hexadecimal digits.
std::string digits(std::size_t n)
{
    // Digit i is "0123456789ABCDEF"[(i * 7 + 3) % 16]. Because 7 and 16 share no factor, any 16
    // consecutive digits use every hexadecimal digit once; for example i = 0 gives '3' and i = 1
    // gives 'A'.
    std::string text;
    for (std::size_t i = 0; i < n; ++i)
        text += "0123456789ABCDEF"[(i * 7 + 3) % 16];
    return text;
}

// Field names in each kind's field order.
const std::vector<std::string> k_header_names = {"frame_control", "sequence_number", "dest_pan_id", "dest_address",
                                                 "src_pan_id",    "src_address",     "aux_security_header"};

// Lists the field names in the order the kind's record is walked by visit, so names[k] must name
// the k-th field visit hands over. The seven header fields are shared by all kinds; the general,
// data, command and beacon kinds add their own tail. Any other kind, acknowledgement included,
// gets only frame control and sequence number.
std::vector<std::string> names_of(int32 kind)
{
    std::vector<std::string> names = k_header_names;
    switch (kind) {
    case dsq::k_mpdu_general:
    case dsq::k_mpdu_data:
        names.insert(names.end(), {"header_ies", "payload_ies"});
        break;
    case dsq::k_mpdu_mac_command:
        names.insert(names.end(), {"header_ies", "payload_ies", "command_type"});
        break;
    case dsq::k_mpdu_beacon:
        names.insert(names.end(), {"superframe_spec", "gts_fields", "pending_address"});
        break;
    default:
        names = {"frame_control", "sequence_number"};
    }
    return names;
}

// Reads the stored record through the getter and walks its string fields with the record's visit.
// It overwrites the one whose position in names_of matches field, then passes the whole record to
// the setter and returns the setter's verdict. An unknown field name still calls the setter with
// the record unchanged, but fails the test through EXPECT_TRUE.
template <typename record_t>
bool replace_field(mac_probe_t& p, void (mac_t::*get)(record_t&) const, bool (mac_t::*set)(const record_t&),
                   int32 kind, const std::string& field, const std::string& text)
{
    record_t frame;
    (p.*get)(frame);
    const std::vector<std::string> names = names_of(kind);
    std::size_t k = 0;
    bool found = false;
    // visit passes each field by reference, so assigning f writes straight into frame before it
    // goes back to the setter.
    record_t::visit(frame, [&](std::string& f) {
        if (names[k++] == field) {
            f = text;
            found = true;
        }
    });
    EXPECT_TRUE(found) << field;
    // A refused record leaves the stored one as it was, which the rule tests check by comparing
    // stored_fields before and after.
    return (p.*set)(frame);
}

// The kind's stored record with one field replaced, through the kind's setter.
bool set_field(mac_probe_t& p, int32 kind, const std::string& field, const std::string& text)
{
    // The default branch serves the MAC command kind and any value not named above.
    switch (kind) {
    case dsq::k_mpdu_general:
        return replace_field(p, &mac_t::get_general_mac_frame, &mac_t::set_general_mac_frame, kind, field, text);
    case dsq::k_mpdu_beacon:
        return replace_field(p, &mac_t::get_beacon_frame, &mac_t::set_beacon_frame, kind, field, text);
    case dsq::k_mpdu_data:
        return replace_field(p, &mac_t::get_data_frame, &mac_t::set_data_frame, kind, field, text);
    case dsq::k_mpdu_ack:
        return replace_field(p, &mac_t::get_ack_frame, &mac_t::set_ack_frame, kind, field, text);
    default:
        return replace_field(p, &mac_t::get_mac_command_frame, &mac_t::set_mac_command_frame, kind, field, text);
    }
}

// Reads the kind's record back and flattens it with field_texts. Tests can then compare whole
// records before and after a refused set, and index [0] gives frame control. The dispatch matches
// set_field.
std::vector<std::string> stored_fields(const mac_probe_t& p, int32 kind)
{
    switch (kind) {
    case dsq::k_mpdu_general: {
        dsq::mac_general_frame_t f;
        p.get_general_mac_frame(f);
        return dsq::field_texts(f);
    }
    case dsq::k_mpdu_beacon: {
        dsq::mac_beacon_frame_t f;
        p.get_beacon_frame(f);
        return dsq::field_texts(f);
    }
    case dsq::k_mpdu_data: {
        dsq::mac_data_frame_t f;
        p.get_data_frame(f);
        return dsq::field_texts(f);
    }
    case dsq::k_mpdu_ack: {
        dsq::mac_ack_frame_t f;
        p.get_ack_frame(f);
        return dsq::field_texts(f);
    }
    default: {
        dsq::mac_command_frame_t f;
        p.get_mac_command_frame(f);
        return dsq::field_texts(f);
    }
    }
}

// The octets of a bit sequence read from bit `start` on, cyclically, first bit least significant.
std::vector<std::uint8_t> pack_cyclic(const std::vector<std::uint8_t>& bits, std::size_t start, std::size_t octets)
{
    // Output bit i goes to octet i / 8 at place i % 8 and comes from bits[(start + i) % size].
    // With the 511-bit PN9 sequence, start 0 and 64 octets, places 0 to 510 take bits 0 to 510,
    // and place 511 takes bit 0 again.
    std::vector<std::uint8_t> out(octets, 0);
    for (std::size_t i = 0; i < octets * 8; ++i)
        out[i / 8] = std::uint8_t(out[i / 8] | ((bits[(start + i) % bits.size()] & 1u) << (i % 8)));
    return out;
}

TEST(MacFrameFormats, NewObjectSendsTheGeneralFrameAndItsFcs)
{
    mac_probe_t p;
    // The default object is a general frame: the 11-octet header, no payload octets and a
    // two-octet FCS make 13 octets.
    EXPECT_EQ(spaced_hex(p.mpdu()), "21 88 01 34 12 78 56 21 43 65 87 1E 73");
}

TEST(MacFrameFormats, DefaultMhrOfEachKind)
{
    // Expected MHR per kind. The first two octets are frame control, low octet first, and only the
    // frame type bits differ between kinds. The command kind adds one command type octet, the
    // beacon kind four octets after the addresses, and the acknowledgement kind keeps only frame
    // control and sequence number.
    const struct {
        int32 kind;
        const char* mhr;
    } cases[] = {
        {dsq::k_mpdu_general, "21 88 01 34 12 78 56 21 43 65 87"},
        {dsq::k_mpdu_data, "21 88 01 34 12 78 56 21 43 65 87"},
        {dsq::k_mpdu_mac_command, "23 88 01 34 12 78 56 21 43 65 87 00"},
        {dsq::k_mpdu_ack, "22 88 01"},
        {dsq::k_mpdu_beacon, "20 88 01 34 12 78 56 21 43 65 87 00 00 00 00"},
    };
    for (const auto& c : cases) {
        mac_probe_t p;
        p.set_mpdu_frame_type(c.kind);
        EXPECT_EQ(spaced_hex(p.mhr()), c.mhr) << c.kind;
        // get_header_length must agree with the octets the header actually builds, for every kind.
        EXPECT_EQ(std::size_t(p.get_header_length(c.kind)), p.mhr().size()) << c.kind;
    }
}

// Multi-octet fields are stored as text, most significant octet first, and sent reversed.
// Destination 0011223344556677 goes out as 77 down to 00, the aux header as 0E to 0A, and the
// header IEs as DD CC BB AA.
TEST(MacFrameFormats, EveryFieldGoesOutLeastSignificantOctetFirst)
{
    mac_probe_t p;
    dsq::mac_general_frame_t f;
    p.get_general_mac_frame(f);
    f.header.dest_address = "0011223344556677";
    f.header.aux_security_header = "0A0B0C0D0E";
    f.ies.header_ies = "AABBCCDD";
    ASSERT_TRUE(p.set_general_mac_frame(f));
    EXPECT_EQ(spaced_hex(p.mhr()), "21 88 01 34 12 77 66 55 44 33 22 11 00 21 43 65 87 0E 0D 0C 0B 0A DD CC BB AA");
    // 26 = the 11 default octets + 6 (an 8-octet address in place of 2) + 5 aux octets + 4 IE
    // octets.
    EXPECT_EQ(p.get_header_length(dsq::k_mpdu_general), 26);
}

TEST(MacFrameFormats, SettersForceTheFrameTypeOfTheirKind)
{
    const struct {
        int32 kind;
        const char* given;
        const char* stored;
    } cases[] = {
        {dsq::k_mpdu_data, "8820", "8821"},      {dsq::k_mpdu_data, "88a0", "88A1"},
        {dsq::k_mpdu_beacon, "ffff", "FFF8"},    {dsq::k_mpdu_ack, "1234", "1232"},
        {dsq::k_mpdu_mac_command, "0000", "0003"}, {dsq::k_mpdu_general, "88a0", "88a0"},
        {dsq::k_mpdu_general, "41", "41"},
    };
    for (const auto& c : cases) {
        mac_probe_t p;
        ASSERT_TRUE(set_field(p, c.kind, "frame_control", c.given)) << c.given;
        EXPECT_EQ(stored_fields(p, c.kind)[0], c.stored) << c.given;
    }
    // A two-digit general frame control is one octet on air, so the sequence number 01 follows it
    // at once.
    mac_probe_t p;
    ASSERT_TRUE(set_field(p, dsq::k_mpdu_general, "frame_control", "41"));
    EXPECT_EQ(spaced_hex(p.mhr()).substr(0, 5), "41 01");
}

// Each case sets one field on a freshly typed object. Accepted changes notify once and keep
// get_header_length consistent; refused ones change nothing and notify nothing. The cases show
// these rules. Only the general kind takes a one-octet frame control, and only general and data
// allow an empty sequence number. Addresses take 0, 2 or 8 octets, and aux headers 5, 6, 10 or 14
// but not 7. IE fields need at least two octets. Odd digit counts and non-hexadecimal characters
// are refused.
TEST(MacFrameFormats, DigitCountRulesPerFieldAndKind)
{
    using namespace dsq;
    const struct {
        int32 kind;
        const char* field;
        std::string text;
        bool accepted;
    } cases[] = {
        {k_mpdu_general, "frame_control", "41", true},       {k_mpdu_general, "frame_control", "883", false},
        {k_mpdu_general, "frame_control", "", false},        {k_mpdu_data, "frame_control", "41", false},
        {k_mpdu_mac_command, "frame_control", "41", false},  {k_mpdu_beacon, "frame_control", "41", false},
        {k_mpdu_ack, "frame_control", "41", false},          {k_mpdu_general, "sequence_number", "", true},
        {k_mpdu_data, "sequence_number", "", true},          {k_mpdu_beacon, "sequence_number", "", false},
        {k_mpdu_ack, "sequence_number", "", false},          {k_mpdu_general, "sequence_number", "1", false},
        {k_mpdu_general, "dest_pan_id", "", true},           {k_mpdu_general, "dest_pan_id", "12", false},
        {k_mpdu_general, "dest_address", "", true},          {k_mpdu_general, "dest_address", digits(4), true},
        {k_mpdu_general, "dest_address", digits(16), true},  {k_mpdu_general, "dest_address", digits(8), false},
        {k_mpdu_beacon, "dest_address", digits(8), false},   {k_mpdu_data, "src_address", digits(16), true},
        {k_mpdu_mac_command, "src_address", digits(6), false}, {k_mpdu_data, "src_pan_id", digits(6), false},
        {k_mpdu_general, "aux_security_header", digits(10), true},
        {k_mpdu_general, "aux_security_header", digits(12), true},
        {k_mpdu_general, "aux_security_header", digits(20), true},
        {k_mpdu_beacon, "aux_security_header", digits(28), true},
        {k_mpdu_data, "aux_security_header", digits(14), false},
        {k_mpdu_general, "header_ies", digits(2), false},    {k_mpdu_general, "header_ies", digits(5), false},
        {k_mpdu_general, "header_ies", digits(4), true},     {k_mpdu_data, "payload_ies", digits(6), true},
        {k_mpdu_mac_command, "payload_ies", digits(2), false},
        {k_mpdu_mac_command, "command_type", "0", false},    {k_mpdu_mac_command, "command_type", "", false},
        {k_mpdu_mac_command, "command_type", "0a", true},    {k_mpdu_beacon, "superframe_spec", "00", false},
        {k_mpdu_beacon, "gts_fields", "", true},             {k_mpdu_beacon, "gts_fields", "0", false},
        {k_mpdu_beacon, "gts_fields", digits(6), true},      {k_mpdu_beacon, "pending_address", "000", false},
        {k_mpdu_general, "dest_pan_id", "12G4", false},      {k_mpdu_data, "src_pan_id", "12G4", false},
        {k_mpdu_beacon, "superframe_spec", "12G4", false},   {k_mpdu_ack, "frame_control", "12G4", false},
        {k_mpdu_mac_command, "command_type", "0G", false},   {k_mpdu_general, "payload_ies", "12G4", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + c.field + " \"" + c.text + "\"");
        mac_probe_t p;
        p.set_mpdu_frame_type(c.kind);
        // Cleared after set_mpdu_frame_type so that only notifications from the single set below
        // are counted.
        p.notifications = 0;
        const std::vector<std::string> before = stored_fields(p, c.kind);
        bool accepted = false;
        // Captures what the setter prints, so reports of refusals stay out of the test log.
        brimvale_test::capture_stdout([&] { accepted = set_field(p, c.kind, c.field, c.text); });
        EXPECT_EQ(accepted, c.accepted);
        if (accepted) {
            EXPECT_EQ(p.notifications, 1);
            EXPECT_EQ(std::size_t(p.get_header_length(c.kind)), p.mhr().size());
        } else {
            EXPECT_EQ(stored_fields(p, c.kind), before);
            EXPECT_EQ(p.notifications, 0);
        }
    }
}

// A record is refused when its header plus the largest FCS would exceed the maximum MPDU. At 2047
// with FCS 4: 11 + 2032 = 2043 general octets leave exactly 4, so 2033 fails; the beacon gives 14
// + 2029 = 2043. At 127 with FCS 2, the general limit is 11 + 114 = 125.
TEST(MacFrameFormats, RecordsLeaveRoomForThePhysLargestFcs)
{
    // General: 11 octets and the header IEs; beacon: 14 octets and the pending addresses.
    const struct {
        dsq::uint32 max_mpdu;
        int32 max_fcs;
        int32 kind;
        // Octets placed in the one variable field, sent as 2 * field_octets 'A' digits.
        std::size_t field_octets;
        bool accepted;
    } cases[] = {
        {2047, 4, dsq::k_mpdu_general, 2032, true}, {2047, 4, dsq::k_mpdu_general, 2033, false},
        {2047, 4, dsq::k_mpdu_beacon, 2029, true},  {2047, 4, dsq::k_mpdu_beacon, 2030, false},
        {127, 2, dsq::k_mpdu_general, 114, true},   {127, 2, dsq::k_mpdu_general, 115, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.max_mpdu) + " " + std::to_string(c.field_octets));
        mac_probe_t p;
        if (c.max_mpdu != mac_t::k_default_max_mpdu_length)
            p.set_mpdu_limits(c.max_mpdu, c.max_fcs);
        p.set_mpdu_frame_type(c.kind);
        const std::vector<std::string> before = stored_fields(p, c.kind);
        const char* field = c.kind == dsq::k_mpdu_general ? "header_ies" : "pending_address";
        bool accepted = false;
        const std::string out = brimvale_test::capture_stdout(
            [&] { accepted = set_field(p, c.kind, field, std::string(2 * c.field_octets, 'A')); });
        EXPECT_EQ(accepted, c.accepted);
        if (accepted) {
            // An accepted header at the limit leaves exactly max_fcs octets free.
            EXPECT_EQ(p.mhr().size() + std::size_t(c.max_fcs), std::size_t(c.max_mpdu));
        } else {
            EXPECT_EQ(stored_fields(p, c.kind), before);
            // A refusal for length is reported on stdout with this wording.
            EXPECT_NE(out.find("leaves no room for the FCS"), std::string::npos) << out;
        }
    }
}

TEST(MacFrameFormats, Crc16IsTheStandardsWorkedExample)
{
    // The CRC-16 of 02 00 6A with initial value 0 is 0x79E4; the MPDU below appends it low octet
    // first as E4 79.
    EXPECT_EQ(mac_t::calc_crc16({0x02, 0x00, 0x6A}, 0), 0x79E4);
    mac_probe_t p;
    // With the MAC header off and user-defined payload bits giving those three octets, the MPDU is
    // just the payload and its FCS.
    p.set_mac_header_state(false);
    p.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
    p.set_user_defined_bits(iot_test::bit_text_of({0x02, 0x00, 0x6A}));
    p.data_length = 3;
    EXPECT_EQ(spaced_hex(p.mpdu()), "02 00 6A E4 79");
}

TEST(MacFrameFormats, FourOctetFcsIsTheCrc32OfTheMpduPaddedToFourOctets)
{
    const struct {
        std::string payload;
        const char* mpdu;
    } cases[] = {
        {"123456789", "31 32 33 34 35 36 37 38 39 26 39 F4 CB"},
        {"", "1C DF 44 21"},
    };
    // crc32_mpdu builds a payload-only MPDU with a four-octet FCS; the empty payload still yields
    // four FCS octets.
    for (const auto& c : cases)
        EXPECT_EQ(spaced_hex(iot_test::crc32_mpdu({c.payload.begin(), c.payload.end()})), c.mpdu);
    // For 1 to 3 octets, calc_crc32 must equal the CRC of the same octets zero-padded to four.
    for (std::size_t n = 1; n < 4; ++n) {
        std::vector<std::uint8_t> padded(4, 0);
        const std::vector<std::uint8_t> mpdu(n, 0xAB);
        std::fill_n(padded.begin(), n, 0xAB);
        EXPECT_EQ(mac_t::calc_crc32(mpdu, 0xFFFFFFFFu), mac_t::calc_crc32(padded, 0xFFFFFFFFu)) << n;
    }
}

TEST(MacFrameFormats, FcsOffOrOfAnotherLengthSendsNone)
{
    // FCS lengths 0, 3 and 8 yield no FCS, leaving only the 11-octet default header; turning the
    // FCS off gives the same header alone.
    for (const int32 length : {0, 3, 8}) {
        mac_probe_t p;
        p.set_fcs_length(length);
        EXPECT_EQ(p.mpdu().size(), 11u) << length;
    }
    mac_probe_t p;
    p.set_fcs_state(false);
    EXPECT_EQ(spaced_hex(p.mpdu()), "21 88 01 34 12 78 56 21 43 65 87");
}

TEST(MacFrameFormats, UserBitsFillOctetsFirstBitLeastSignificant)
{
    mac_probe_t p;
    // The three bits repeat to fill 8 places, bit 0 first: 1,0,1,1,0,1,1,0 read upward is
    // 1+4+8+32+64 = 0x6D. Eight bits in, the position is 8 mod 3 = 2.
    p.set_user_defined_bits("101");
    std::vector<std::uint8_t> out;
    p.append_payload_bytes(out, dsq::common_lib::lib_iot_prbs_code_t::k_iot_user, 1, true);
    EXPECT_EQ(spaced_hex(out), "6D");
    EXPECT_EQ(p.bit_position(), 2u);
}

TEST(MacFrameFormats, UserTypeWithoutBitsSendsZeroOctets)
{
    // With no user bits stored, the user type gives zero octets and the read position stays 0.
    mac_probe_t p;
    std::vector<std::uint8_t> out;
    p.append_payload_bytes(out, dsq::common_lib::lib_iot_prbs_code_t::k_iot_user, 5, true);
    EXPECT_EQ(spaced_hex(out), "00 00 00 00 00");
    EXPECT_EQ(p.bit_position(), 0u);
}

TEST(MacFrameFormats, ContinuousPn9PayloadRunsOnAcrossFramesTruncatedRepeats)
{
    std::vector<std::uint8_t> pn9;
    dsq::common_lib::generate_iot_prbs_sequence(pn9, dsq::common_lib::lib_iot_prbs_code_t::k_iot_pn9, 0);
    ASSERT_EQ(pn9.size(), 511u);

    // In continuous mode the PN9 position carries over between frames. 64 octets are 512 bits,
    // which wrap the 511-bit sequence once, so the next frame starts at bit 1. request_pn_restart
    // returns to bit 0. With continuous mode off, every frame starts from bit 0.
    mac_probe_t p;
    p.set_mac_header_state(false);
    p.set_fcs_state(false);
    p.data_length = 64;
    p.request_pn_restart();
    const std::vector<std::uint8_t> frame1 = p.mpdu();
    const std::vector<std::uint8_t> frame2 = p.mpdu();
    EXPECT_EQ(frame1, pack_cyclic(pn9, 0, 64)); // bits 0 to 510, then bit 0 again
    EXPECT_EQ(frame2, pack_cyclic(pn9, 1, 64));
    EXPECT_NE(frame1, frame2);
    p.request_pn_restart();
    EXPECT_EQ(p.mpdu(), frame1);

    p.set_continuous_mode(false);
    EXPECT_EQ(p.mpdu(), frame1);
    EXPECT_EQ(p.mpdu(), frame1);
}

// Each seed's 511-bit output must match reference_pn9.
TEST(MacFrameFormats, Pn9SequenceFollowsItsPolynomial)
{
    for (const unsigned seed : {0x1FFu, 0x001u, 0x0A5u, 0x100u, 0x155u}) {
        std::vector<bool> out;
        auto s = std::uint16_t(seed);
        mac_t::make_pn9_sequence(out, s);
        EXPECT_EQ(out, reference_pn9(seed)) << seed;
    }
    std::vector<bool> out;
    std::uint16_t seed = 0x1FF;
    mac_t::make_pn9_sequence(out, seed);
    std::string first;
    for (std::size_t i = 0; i < 16; ++i)
        first += out[i] ? '1' : '0';
    EXPECT_EQ(first, "0000111101110000");

    // Seed 0 yields 511 zero bits.
    seed = 0;
    mac_t::make_pn9_sequence(out, seed);
    EXPECT_EQ(out, std::vector<bool>(511, false));

    seed = 0x3FF;
    mac_t::make_pn9_sequence(out, seed);
    // After the call with 0x3FF, the seed variable holds 0x1FF, and the output equals that of seed
    // 0x1FF.
    EXPECT_EQ(seed, 0x1FF);
    EXPECT_EQ(out, reference_pn9(0x1FF));
}

TEST(MacFrameFormats, MappersPlaceBitsOnTheAxes)
{
    const double s = 1.0 / std::sqrt(2.0);
    dsq::lib_iq_data_arr_t out;
    mac_t::map_bpsk({false, true}, out);
    ASSERT_EQ(out.size(), 2u);
    EXPECT_EQ(out[0], std::complex<double>(-1, 0));
    EXPECT_EQ(out[1], std::complex<double>(1, 0));

    out.clear();
    std::string printed = brimvale_test::capture_stdout([&] { mac_t::map_qpsk({true, false, false, true}, out); });
    EXPECT_EQ(printed, "");
    ASSERT_EQ(out.size(), 2u);
    EXPECT_NEAR(out[0].real(), s, 1e-15);
    EXPECT_NEAR(out[0].imag(), -s, 1e-15);
    EXPECT_NEAR(out[1].real(), -s, 1e-15);
    EXPECT_NEAR(out[1].imag(), s, 1e-15);

    out.clear();
    printed = brimvale_test::capture_stdout([&] { mac_t::map_qpsk({true}, out); });
    EXPECT_EQ(printed, "leftover = 1\n");
    ASSERT_EQ(out.size(), 1u);
    EXPECT_NEAR(out[0].real(), s, 1e-15);
    EXPECT_NEAR(out[0].imag(), -s, 1e-15);
}

// Setting a value already held neither notifies nor updates the range; only the change to the
// command kind counts here, once each.
TEST(MacFrameFormats, SettersUpdateTheRangeAndNotifyByTheirRules)
{
    mac_probe_t p;
    p.set_mac_header_state(true); // unchanged
    p.set_mpdu_frame_type(dsq::k_mpdu_general);
    EXPECT_EQ(p.notifications, 0);

    p.set_mpdu_frame_type(7); // clamped to the MAC command frame
    EXPECT_EQ(p.get_mpdu_frame_type(), dsq::k_mpdu_mac_command);
    p.set_mpdu_frame_type(9); // clamps to the value it already holds
    EXPECT_EQ(p.notifications, 1);
    EXPECT_EQ(p.range_updates, 1);

    // set_fcs_state and set_fcs_length each add one notification and one range update, even on the
    // default object, as the counts 2 to 4 and 1 to 3 show.
    p.set_continuous_mode(true); // notifies without comparing, no range update
    EXPECT_EQ(p.notifications, 2);
    EXPECT_EQ(p.range_updates, 1);
    p.set_fcs_state(true);
    p.set_fcs_length(2);
    EXPECT_EQ(p.notifications, 4);
    EXPECT_EQ(p.range_updates, 3);
}

} // namespace
