// The SUN FSK PHY parameters and their coupling rules: preamble, SFD, PHR and mode-switch PHR,
// FEC with interleaving and pad bits, payload range and sample rate.
#include "sun_fsk_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using dsq::int32;
using iot_test::bits_of;
using iot_test::bits_text;
using iot_test::sun_fsk_probe_t;

TEST(SunFskParameters, DefaultsMakeA1039OctetFrameWithA4OctetFcs)
{
    // A fresh probe holds the 2FSK defaults. The PHR Frame Length field, read as the bits from 5
    // up, is 1039: 11 header octets plus 1024 data octets plus the 4-octet FCS. 1039 << 5 is
    // 0x81E0, and bit 4 (whitening) is also set, which gives 0x81F0.
    sun_fsk_probe_t p;
    EXPECT_EQ(p.get_normal_phr(), 0x81F0);
    EXPECT_EQ(p.get_fcs_length(), 4);
    EXPECT_EQ(p.get_data_length(), 1024);
    EXPECT_EQ(p.get_data_length_minimum(), 0);
    // The maximum is 2047 less the 11 header octets and the 4 FCS octets, which is 2032.
    EXPECT_EQ(p.get_data_length_maximum(), 2032);
    EXPECT_EQ(bits_text(p.get_sfd_sequence()), "1001000001001110");
    EXPECT_EQ(bits_text(p.get_preamble_sequence()), "01010101");
    EXPECT_EQ(p.get_preamble_length(), 32);
    EXPECT_EQ(p.get_mode_switch_phr(), 0xC801u);
    EXPECT_EQ(p.get_mode_switch_phr_tx(), 0xC801);
    EXPECT_EQ(p.get_padding_bits(), 0);
    EXPECT_FALSE(p.get_interleaving_state());
    // 2FSK gives 800 kHz here; the 4FSK case below halves it to 400 kHz.
    EXPECT_DOUBLE_EQ(p.get_sample_rate(), 100e3 * 8);
}

TEST(SunFskParameters, ModulationSetsPreambleSfdAndSampleRate)
{
    sun_fsk_probe_t p;
    // 80 is asked for under 2FSK, but each modulation change below leaves the length at the new
    // modulation's minimum: 64 for 4FSK, then 32 back on 2FSK.
    p.set_preamble_length(80);
    p.set_modulation_type(dsq::k_sun_fsk_4fsk);
    EXPECT_EQ(bits_text(p.get_preamble_sequence()), "0111011101110111");
    EXPECT_EQ(p.preamble_length.minimum, 64);
    EXPECT_EQ(p.preamble_length.maximum, 16000);
    EXPECT_EQ(p.get_preamble_length(), 64);
    EXPECT_EQ(bits_text(p.get_sfd_sequence()), "11010111010101010111010111111101");
    EXPECT_DOUBLE_EQ(p.get_sample_rate(), 100e3 * 8 / 2);

    p.set_modulation_type(dsq::k_sun_fsk_2fsk);
    EXPECT_EQ(bits_text(p.get_preamble_sequence()), "01010101");
    EXPECT_EQ(p.preamble_length.minimum, 32);
    EXPECT_EQ(p.preamble_length.maximum, 8000);
    EXPECT_EQ(p.get_preamble_length(), 32);
    EXPECT_EQ(bits_text(p.get_sfd_sequence()), "1001000001001110");
    EXPECT_DOUBLE_EQ(p.get_sample_rate(), 100e3 * 8);
}

TEST(SunFskParameters, PreambleIsWholeOctetsAndAlignedToWholePatterns)
{
    // Each case pairs a pattern and a requested length with the pattern and length that are kept.
    const struct {
        std::string pattern; // "" keeps the standard pattern
        std::uint16_t length;
        const char* stored_pattern;
        std::uint16_t stored_length;
    } cases[] = {
        {"101", 32, "10100000", 32},
        {"", 100, "01010101", 96},
        {"110011001100110011001100", 8000, "110011001100110011001100", 7992},
        {"110011001100110011001100", 40, "110011001100110011001100", 32}, // one pattern is below the minimum
        {"1", 9000, "10000000", 8000},
    };
    // The pattern is zero-padded to a whole octet, so "101" becomes "10100000". The length is cut
    // down to a whole number of patterns: 100 becomes 96 with the 8-bit standard pattern, and 8000
    // becomes 7992 (333 × 24) with a 24-bit one. The minimum of 32 wins over alignment, so 40 with
    // a 24-bit pattern keeps 32, and 9000 is capped at 8000.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern + " " + std::to_string(c.length));
        sun_fsk_probe_t p;
        // An empty string in the table means the standard pattern stays, so no setter is called.
        if (!c.pattern.empty())
            p.set_preamble_sequence(bits_of(c.pattern));
        p.set_preamble_length(c.length);
        EXPECT_EQ(bits_text(p.get_preamble_sequence()), c.stored_pattern);
        EXPECT_EQ(p.get_preamble_length(), c.stored_length);
    }
}

TEST(SunFskParameters, EmptyPatternRestoresTheStandardOneAndOverlongIsRefused)
{
    sun_fsk_probe_t p;
    p.set_preamble_sequence(bits_of("1111"));
    p.set_preamble_length(200);
    // Clearing the pattern brings back the standard 01010101 and the minimum length of 32, not the
    // 200 asked for before.
    p.set_preamble_sequence({});
    EXPECT_EQ(bits_text(p.get_preamble_sequence()), "01010101");
    EXPECT_EQ(p.get_preamble_length(), 32);

    p.set_preamble_sequence(bits_of("11"));
    // Zeroing the count means the check below covers only the refused call.
    p.notifications = 0;
    const std::string out = brimvale_test::capture_stdout(
        [&] { p.set_preamble_sequence(std::vector<bool>(sun_fsk_probe_t::k_max_preamble_pattern_bits + 1, true)); });
    EXPECT_NE(out.find("::set_preamble_sequence Report: "), std::string::npos) << out;
    EXPECT_EQ(bits_text(p.get_preamble_sequence()), "11000000");
    EXPECT_EQ(p.notifications, 0);
}

// The 4FSK SFD: each 2FSK bit 0 sent as 01 and each 1 as 11.
std::string four_fsk(const std::string& two_fsk)
{
    std::string text;
    for (const char c : two_fsk)
        text += c == '1' ? "11" : "01";
    return text;
}

TEST(SunFskParameters, StandardSfdOfModulationFecAndIndex)
{
    // Both coded FEC types share one SFD for each index, and no FEC has its own pair. The 4FSK
    // form is derived from the same row by four_fsk, so each row is checked under both
    // modulations.
    const struct {
        int32 fec;
        bool index;
        const char* sfd;
    } rows[] = {
        {dsq::k_sun_fsk_fec_none, false, "1001000001001110"}, {dsq::k_sun_fsk_fec_none, true, "0111101000001110"},
        {dsq::k_sun_fsk_fec_rsc, false, "0110111101001110"},  {dsq::k_sun_fsk_fec_nrnsc, true, "0110001100101101"},
        {dsq::k_sun_fsk_fec_nrnsc, false, "0110111101001110"}, {dsq::k_sun_fsk_fec_rsc, true, "0110001100101101"},
    };
    for (const auto& r : rows) {
        for (const int32 modulation : {dsq::k_sun_fsk_2fsk, dsq::k_sun_fsk_4fsk}) {
            SCOPED_TRACE(std::to_string(r.fec) + " " + std::to_string(r.index) + " " + std::to_string(modulation));
            sun_fsk_probe_t p;
            p.set_modulation_type(modulation);
            p.set_fec_type(r.fec);
            p.set_sfd_index(r.index);
            EXPECT_EQ(bits_text(p.get_sfd_sequence()), modulation == dsq::k_sun_fsk_2fsk ? r.sfd : four_fsk(r.sfd));
        }
    }
}

TEST(SunFskParameters, CustomSfdIsCutPaddedOrIgnored)
{
    // Without customisation the given SFD is dropped and the standard one stays. With it, the SFD
    // is cut or zero-padded to 16 bits under 2FSK and to 32 bits under 4FSK.
    const struct {
        bool customized;
        int32 modulation;
        std::string given;
        std::string stored;
    } cases[] = {
        {false, dsq::k_sun_fsk_2fsk, "1111111111111111", "1001000001001110"},
        {true, dsq::k_sun_fsk_2fsk, "11110000111100001010", "1111000011110000"},
        {true, dsq::k_sun_fsk_2fsk, "1011011101", "1011011101000000"},
        {true, dsq::k_sun_fsk_4fsk, std::string(40, '1'), std::string(32, '1')},
        {true, dsq::k_sun_fsk_4fsk, "1", "1" + std::string(31, '0')},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.given);
        sun_fsk_probe_t p;
        p.set_modulation_type(c.modulation);
        p.notifications = 0;
        // Switching customisation on sends no notification by itself; only an accepted SFD counts
        // one.
        p.set_sfd_customized(c.customized);
        EXPECT_EQ(p.notifications, 0);
        p.set_sfd_sequence(bits_of(c.given));
        EXPECT_EQ(bits_text(p.get_sfd_sequence()), c.stored);
        EXPECT_EQ(p.notifications, c.customized ? 1 : 0);
    }
}

TEST(SunFskParameters, ModulationFecOrIndexChangePutsTheStandardSfdBackWhileCustomised)
{
    // After a custom SFD is stored, each of the three changes replaces it with a standard SFD
    // while the customised flag stays set.
    for (int change = 0; change < 3; ++change) {
        sun_fsk_probe_t p;
        p.set_sfd_customized(true);
        p.set_sfd_sequence(bits_of("1111111111111111"));
        if (change == 0)
            p.set_fec_type(dsq::k_sun_fsk_fec_rsc);
        else if (change == 1)
            p.set_sfd_index(true);
        else
            p.set_modulation_type(dsq::k_sun_fsk_4fsk);
        EXPECT_NE(bits_text(p.get_sfd_sequence()), "1111111111111111") << change;
        EXPECT_TRUE(p.get_sfd_customized()) << change;
    }
    sun_fsk_probe_t p;
    p.set_sfd_customized(true);
    p.set_sfd_sequence(bits_of("1111111111111111"));
    // Turning customisation off restores the standard SFD for the default settings.
    p.set_sfd_customized(false);
    EXPECT_EQ(bits_text(p.get_sfd_sequence()), "1001000001001110");
}

TEST(SunFskParameters, FecDecidesInterleavingAndPadBits)
{
    // RSC with interleaving pads 5 bits for the odd 1039-octet frame and 13 bits for the even
    // 1040-octet one; mode switch also gives 13. NRNSC turns interleaving on even when false is
    // asked, and no FEC keeps it off with no pad bits.
    const struct {
        int32 fec;
        bool interleave;
        std::uint16_t data_length; // frame length = 15 + data length
        bool mode_switch;
        bool interleaving;
        int32 padding;
    } cases[] = {
        {dsq::k_sun_fsk_fec_rsc, true, 1024, false, true, 5},  // 1039 octets: odd
        {dsq::k_sun_fsk_fec_rsc, true, 1025, false, true, 13}, // 1040 octets: even
        {dsq::k_sun_fsk_fec_rsc, false, 1024, false, false, 0},
        {dsq::k_sun_fsk_fec_rsc, true, 1024, true, true, 13},
        {dsq::k_sun_fsk_fec_nrnsc, false, 1024, false, true, 5},
        {dsq::k_sun_fsk_fec_none, true, 1024, false, false, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.fec) + " " + std::to_string(c.data_length));
        sun_fsk_probe_t p;
        // FEC is set before interleaving because an interleaving request under no FEC is undone at
        // once, as the end of this test shows.
        p.set_fec_type(c.fec);
        p.set_interleaving_state(c.interleave);
        p.set_data_length(c.data_length);
        p.set_mode_switch(c.mode_switch);
        EXPECT_EQ(p.get_interleaving_state(), c.interleaving);
        EXPECT_EQ(p.get_padding_bits(), c.padding);
    }
    sun_fsk_probe_t p;
    p.set_fec_type(dsq::k_sun_fsk_fec_rsc);
    p.set_interleaving_state(true);
    // Dropping FEC clears interleaving and its pad bits together.
    p.set_fec_type(dsq::k_sun_fsk_fec_none);
    EXPECT_FALSE(p.get_interleaving_state());
    EXPECT_EQ(p.get_padding_bits(), 0);
    p.notifications = 0;
    // The count shows that a request the object reverts still notifies once.
    p.set_interleaving_state(true); // undone at once, still reported
    EXPECT_FALSE(p.get_interleaving_state());
    EXPECT_EQ(p.notifications, 1);
}

TEST(SunFskParameters, PayloadRangeFollowsHeaderFcsAndFrameKind)
{
    // The maximum is 2047 less the header and FCS octets. For the general frame that is 2032 with
    // a 4-octet FCS, 2034 with FCS Type set (2 octets), 2036 with no FCS and 2043 with no header.
    // An ack takes no payload at all.
    const struct {
        int32 kind;
        bool header;
        bool fcs;
        std::uint16_t phr; // FCS Type in bit 3
        std::uint16_t maximum;
        std::uint16_t value; // after asking for 2047 octets
    } cases[] = {
        {dsq::k_mpdu_general, true, true, 0x0010, 2032, 2032},
        {dsq::k_mpdu_general, true, true, 0x0018, 2034, 2034},
        {dsq::k_mpdu_general, true, false, 0x0010, 2036, 2036},
        {dsq::k_mpdu_general, false, true, 0x0010, 2043, 2043},
        {dsq::k_mpdu_beacon, true, true, 0x0010, 2028, 2028},
        {dsq::k_mpdu_mac_command, true, true, 0x0018, 2033, 2033},
        {dsq::k_mpdu_ack, true, true, 0x0010, 0, 0},
        {dsq::k_mpdu_ack, false, false, 0x0010, 0, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.kind) + " " + std::to_string(c.header) + " " + std::to_string(c.phr));
        sun_fsk_probe_t p;
        p.set_mpdu_frame_type(c.kind);
        p.set_mac_header_state(c.header);
        p.set_fcs_state(c.fcs);
        p.set_normal_phr(c.phr);
        // 2047 is above every maximum in the table, so the stored value shows the clamp.
        p.set_data_length(2047);
        EXPECT_EQ(p.get_data_length_maximum(), c.maximum);
        EXPECT_EQ(p.get_data_length(), c.value);
        // Frame Length always equals the MPDU's octets.
        EXPECT_EQ(p.get_normal_phr() >> 5, [&] {
            std::vector<std::uint8_t> mpdu;
            p.build_mpdu(mpdu);
            return mpdu.size();
        }());
    }
    // The header turned off raises the maximum but keeps the value.
    sun_fsk_probe_t p;
    p.set_data_length(2047);
    // Removing the header lifts the maximum to 2047 − 4 = 2043, but the 2032 already clamped from
    // the request for 2047 is not raised back.
    p.set_mac_header_state(false);
    EXPECT_EQ(p.get_data_length_maximum(), 2043);
    EXPECT_EQ(p.get_data_length(), 2032);
}

TEST(SunFskParameters, FrameLengthCountsOnlyTheFcsThatIsSent)
{
    sun_fsk_probe_t p;
    p.set_fcs_length(3); // no FCS of that length exists: none is sent
    std::vector<std::uint8_t> mpdu;
    p.build_mpdu(mpdu);
    // The frame is 11 header octets plus 1024 data octets with no FCS, so the maximum also rises
    // to 2047 − 11 = 2036.
    EXPECT_EQ(mpdu.size(), 11u + 1024u);
    EXPECT_EQ(p.get_normal_phr() >> 5, mpdu.size());
    EXPECT_EQ(p.get_data_length_maximum(), 2047 - 11);
}

TEST(SunFskParameters, NormalPhrTakesOnlyFcsTypeAndWhitening)
{
    sun_fsk_probe_t p;
    // All ones sets only FCS Type (bit 3) and whitening (bit 4). Frame Length is recomputed from
    // the frame, here 1037 with the 2-octet FCS that FCS Type selects.
    p.set_normal_phr(0xFFFF);
    EXPECT_EQ(p.get_fcs_length(), 2);
    EXPECT_EQ(p.get_data_length_maximum(), 2034);
    EXPECT_EQ(p.get_normal_phr(), (1037 << 5) | 0x18); // 11 + 1024 + 2 octets, FCS Type 1, whitening
    // All zeros brings back the 4-octet FCS, 1039 octets and whitening off.
    p.set_normal_phr(0x0000);
    EXPECT_EQ(p.get_fcs_length(), 4);
    EXPECT_EQ(p.get_normal_phr(), 1039 << 5);
}

TEST(SunFskParameters, ModeSwitchPhrCarriesChecksumAndParity)
{
    sun_fsk_probe_t p;
    // The stored word keeps the given low bits and adds checksum and parity bits above them, as
    // 0x3809 and 0xC801 show. The transmit word 0x7009 uses a separate layout.
    p.set_mode_switch_phr(9);
    EXPECT_EQ(p.get_mode_switch_phr(), 0x3809u);
    EXPECT_EQ(p.get_mode_switch_phr_tx(), 0x7009);
    p.set_mode_switch_phr(1);
    EXPECT_EQ(p.get_mode_switch_phr(), 0xC801u);
    // New mode page 1, scheme 2, mode 5: bits 16 to 22 also fill bits 4 to 10; bit 23 stays in the byte.
    p.set_mode_switch_phr(0x00AD0000u | 0x3);
    EXPECT_EQ(p.get_mode_switch_phr() >> 16, 0xADu);
    EXPECT_EQ((p.get_mode_switch_phr() >> 4) & 0x7F, 0x2Du);
    // The expected low 11 bits of the transmit word are assembled field by field from the bits
    // copied out of the upper byte.
    EXPECT_EQ(p.get_mode_switch_phr_tx() & 0x7FF, 1 | 2 << 1 | 1 << 4 | 1 << 5 | 0xA << 7);
}

// The remainder of m(x) x^4 modulo x^4 + x + 1, with b0 the highest power of m, by long division.
unsigned reference_checksum(unsigned message)
{
    unsigned dividend = 0;
    for (int k = 0; k < 11; ++k)
        dividend |= ((message >> k) & 1u) << (14 - k); // b0 at x^14, b10 at x^4
    // Each set bit from x^14 down to x^4 is cleared by XOR with the generator 0x13 (x^4 + x + 1)
    // shifted under it, which leaves a remainder below x^4.
    for (int power = 14; power >= 4; --power)
        if ((dividend >> power) & 1u)
            dividend ^= 0x13u << (power - 4);
    return dividend;
}

TEST(SunFskParameters, ModeSwitchChecksumIsTheBchRemainderForEveryMessage)
{
    // All 2048 11-bit messages are checked against the reference. The parity bit is true when the
    // message has an odd number of ones.
    for (unsigned message = 0; message < 2048; ++message) {
        const auto bits = std::uint16_t(message);
        ASSERT_EQ(sun_fsk_probe_t::mode_switch_checksum(bits), reference_checksum(message)) << message;
        ASSERT_EQ(sun_fsk_probe_t::parity_bit(bits), (__builtin_popcount(message) % 2) == 1) << message;
    }
}

TEST(SunFskParameters, CodesOutsideTheirTablesAreIgnored)
{
    sun_fsk_probe_t p;
    // Codes with no table entry leave the defaults in place and send no notification. Only the
    // valid ramp code below counts one.
    p.set_modulation_type(5);
    p.set_fec_type(7);
    p.set_ramp_mode(9);
    p.set_ramp_mode(-1);
    EXPECT_EQ(p.get_modulation_type(), dsq::k_sun_fsk_2fsk);
    EXPECT_EQ(p.get_fec_type(), dsq::k_sun_fsk_fec_none);
    EXPECT_EQ(p.get_ramp_mode(), dsq::k_ramp_first_last);
    EXPECT_EQ(p.notifications, 0);
    p.set_ramp_mode(dsq::k_ramp_zero);
    EXPECT_EQ(p.get_ramp_mode(), dsq::k_ramp_zero);
    EXPECT_EQ(p.notifications, 1);
}

} // namespace
