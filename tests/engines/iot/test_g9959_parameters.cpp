// G.9959 parameters and MPDU: the MPDU octets and both checksums, the rate and length rules, the
// payload limits of every header and checksum combination, the MAC header texts and their
// refusals, and the PN payload octets (most significant bit first, continuous or restarted).
#include "ITU_T_G_9959_waveform.h"
#include "lib_iot_prbs_code.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace {

using dsq::ITU_T_G_9959_mac_header_t;
using dsq::ITU_T_G_9959_waveform_t;
using bytes_t = std::vector<std::uint8_t>;

// Builds the MPDU for the current settings. In continuous mode each call moves the PN payload on,
// as the last test shows.
bytes_t mpdu_of(ITU_T_G_9959_waveform_t& g)
{
    bytes_t out{0xEE}; // build_mpdu empties it first
    g.build_mpdu(out);
    return out;
}

bytes_t hex_bytes(const std::string& hex)
{
    bytes_t out;
    // Two hex digits make one octet; an odd last digit is ignored.
    for (std::size_t i = 0; i + 1 < hex.size(); i += 2)
        out.push_back(std::uint8_t(std::stoul(hex.substr(i, 2), nullptr, 16)));
    return out;
}

TEST(G9959Parameters, DefaultsGiveTheHeaderTextsFrameLengthAndSampleRate)
{
    ITU_T_G_9959_waveform_t g;
    const ITU_T_G_9959_mac_header_t h = g.get_mac_header();
    EXPECT_EQ(h.home_id, "12345678");
    EXPECT_EQ(h.source_node_id, "01");
    EXPECT_EQ(h.frame_control, "3412");
    EXPECT_EQ(h.length, "2A");
    EXPECT_EQ(h.sequence_number, "01");
    EXPECT_EQ(h.destination_node_id, "01");
    // PPDU 54 = 10 preamble + 1 SOF + 42 MPDU + 1 EOF, and length "2A" is 42 = 9 header + 32
    // payload + 1 checksum.
    EXPECT_EQ(g.get_ppdu_length(), 54u);
    // 54 = 64 MPDU octets − 9 header − 1 checksum.
    EXPECT_EQ(g.get_data_length_maximum(), 54);
    EXPECT_EQ(g.get_sample_rate(), 153600.0);
    EXPECT_EQ(g.get_coding_type(), dsq::k_g9959_manchester);
    EXPECT_TRUE(g.get_eof());
}

TEST(G9959Parameters, EmptyPayloadMpduCarriesHeaderAndChecksum)
{
    ITU_T_G_9959_waveform_t g;
    g.set_data_length(0);
    // With no payload the length octet is 9 header + 1 checksum = 10 = 0x0A.
    EXPECT_EQ(mpdu_of(g), hex_bytes("123456780134120A01DB"));
    // The sequence-number octet makes the header 10 octets and the checksum the CRC-16.
    g.set_sequence_number_state(true);
    // 0x0C = 12 = 10 header octets + 2 CRC octets.
    EXPECT_EQ(g.get_mac_header().length, "0C");
    EXPECT_EQ(mpdu_of(g), hex_bytes("123456780134120C01019A9D"));
}

TEST(G9959Parameters, ChecksumsMatchTheirReferences)
{
    EXPECT_EQ(ITU_T_G_9959_waveform_t::calc_crc16(bytes_t{'1', '2', '3', '4', '5', '6', '7', '8', '9'}), 0xE5CC);
    // The CRC starts from 0x1D0F, so empty input returns that value; the XOR checksum of nothing
    // returns its start, 0xFF.
    EXPECT_EQ(ITU_T_G_9959_waveform_t::calc_crc16({}), 0x1D0F);
    EXPECT_EQ(ITU_T_G_9959_waveform_t::calc_xor_checksum({}), 0xFF);
    // Random octets and Python's binascii.crc_hqx(data, 0x1D0F).
    const struct {
        const char* hex;
        std::uint16_t crc;
    } cases[] = {
        {"72", 0x9249},
        {"2BEB0B4599", 0x9F28},
        {"0B05F8C1F89850AD5A3A33BE14A19C2D17", 0x7D31},
        {"622A2C81982D36AD41CF062FE79073AECC9C421DC5E6BA82B54B4AF66D7CF173DF77AC18BD0DA0B7CA3C07E8267ED616D6F54F96A5AA"
         "B733942198F72EF85374",
         0xD895},
        {"76EF3C36A2D1BB04763EB0177011AB82D6AAD30071087F040F9344815F744B3421579D1B7B55F4324D9EFD05EFFA4C740F68DF5D5FB2D"
         "4F29C515375068606F9906BB03771C653CB0FCC78C7F1510A8788E98D7E2384E13A9A3D62B078C04AEE1BAB577E2BF8E40F7FF73AE4C9"
         "F226D1D9AD11F7D57DABF461802A0D1B075947007FD79ED94210BC53BF50D8FEE505F0B4414E959CCBDEEE222FCA87D90F0A54805958"
         "996476BEE10DBD",
         0xE169},
    };
    // The inputs run from one octet to well over a hundred.
    for (const auto& c : cases)
        EXPECT_EQ(ITU_T_G_9959_waveform_t::calc_crc16(hex_bytes(c.hex)), c.crc) << c.hex;
}

TEST(G9959Parameters, PayloadMaximumFollowsRateHeaderAndChecksum)
{
    using dsq::g9959_rate_type_t;
    // Header off, 9-octet header, 10-octet header with the sequence number.
    const struct {
        g9959_rate_type_t rate;
        bool fcs;
        int maxima[3];
    } rows[] = {
        {dsq::k_g9959_r1, true, {63, 54, 52}},   {dsq::k_g9959_r2, true, {63, 54, 52}},
        {dsq::k_g9959_r1, false, {64, 55, 54}},  {dsq::k_g9959_r2, false, {64, 55, 54}},
        {dsq::k_g9959_r3, true, {168, 159, 158}}, {dsq::k_g9959_r3, false, {170, 161, 160}},
    };
    // R1 and R2 allow 64 MPDU octets: 63 + 1, 9 + 54 + 1, 10 + 52 + 2, and 64, 9 + 55, 10 + 54
    // without checksum. R3 allows 170 and always uses the 2-octet CRC: 168 + 2, 9 + 159 + 2, 10 +
    // 158 + 2, and 170, 9 + 161, 10 + 160 without checksum.
    for (const auto& row : rows) {
        for (int form = 0; form < 3; ++form) {
            ITU_T_G_9959_waveform_t g;
            g.set_rate_type(row.rate);
            g.set_fcs_state(row.fcs);
            g.set_mac_header_state(form != 0);
            g.set_sequence_number_state(form == 2);
            // 255 is above every maximum, so the setter clamps it to the row's limit.
            g.set_data_length(255);
            SCOPED_TRACE(testing::Message() << row.rate << " fcs " << row.fcs << " form " << form);
            EXPECT_EQ(g.get_data_length(), row.maxima[form]);
            // At the maximum payload the MPDU fills get_max_mpdu_octets exactly.
            EXPECT_EQ(mpdu_of(g).size(), std::size_t(g.get_max_mpdu_octets()));
        }
    }
}

TEST(G9959Parameters, SequenceStateWithoutHeaderSendsWhatTheFrameLengthCounts)
{
    ITU_T_G_9959_waveform_t g;
    g.set_mac_header_state(false);
    g.set_sequence_number_state(true);
    EXPECT_EQ(g.get_data_length_maximum(), 63); // 1-octet checksum: no header carries the octet
    g.set_data_length(20);
    const bytes_t mpdu = mpdu_of(g);
    // 20 payload octets + 1 XOR octet; without a header no sequence octet is sent.
    EXPECT_EQ(mpdu.size(), 21u);
    EXPECT_EQ(mpdu.back(), ITU_T_G_9959_waveform_t::calc_xor_checksum(bytes_t(mpdu.begin(), mpdu.end() - 1)));
    // 33 = 10 preamble + 1 SOF + 21 MPDU + 1 EOF.
    EXPECT_EQ(g.get_ppdu_length(), 10u + 1u + 21u + 1u);
}

TEST(G9959Parameters, RateChangesBoundThePayloadAndFixTheirSettings)
{
    ITU_T_G_9959_waveform_t g;
    g.set_rate_type(dsq::k_g9959_r3);
    // Setting R3 also sets GFSK, 58 kHz separation, no EOF and 800000 Hz.
    EXPECT_EQ(g.get_modulation_type(), dsq::k_g9959_gfsk);
    EXPECT_EQ(g.get_separation(), dsq::k_g9959_58khz);
    EXPECT_FALSE(g.get_eof());
    EXPECT_EQ(g.get_sample_rate(), 800000.0);
    g.set_modulation_type(dsq::k_g9959_fsk);
    // 150 fits R3's limit but not R1's.
    g.set_data_length(150);
    EXPECT_EQ(g.get_modulation_type(), dsq::k_g9959_fsk); // sticks until the rate changes
    g.set_rate_type(dsq::k_g9959_r1);
    EXPECT_EQ(g.get_data_length(), 54);
    // Back at R1 the payload is clamped to 54, and the length becomes 0x40 = 64 = 9 + 54 + 1.
    EXPECT_EQ(g.get_mac_header().length, "40");
    EXPECT_TRUE(g.get_eof());
    EXPECT_EQ(g.get_modulation_type(), dsq::k_g9959_fsk);
}

TEST(G9959Parameters, EndOfFrameAndHeaderStatesNotifyAsTheirRulesSay)
{
    ITU_T_G_9959_waveform_t g;
    int calls = 0;
    g.set_callback([&](bool) { ++calls; });
    g.set_rate_type(dsq::k_g9959_r2);
    calls = 0;
    g.set_eof(true);
    EXPECT_FALSE(g.get_eof());
    // R2 has no EOF; set_eof(true) is ignored without notifying.
    EXPECT_EQ(calls, 0);
    g.set_rate_type(dsq::k_g9959_r1);
    const std::uint32_t ppdu = g.get_ppdu_length();
    calls = 0;
    g.set_eof(false);
    EXPECT_EQ(g.get_ppdu_length(), ppdu - 1);
    // Clearing EOF at R1 removes one octet from the PPDU and notifies once.
    EXPECT_EQ(calls, 1);
    g.set_sequence_number_state(true);
    g.set_mac_header_state(false);
    EXPECT_FALSE(g.get_sequence_number_state());
    g.set_mac_header_state(true);
    // Turning the header off clears the sequence state, and turning it on again does not bring it
    // back.
    EXPECT_FALSE(g.get_sequence_number_state());
    calls = 0;
    g.set_mac_header_state(true); // unchanged: nothing
    EXPECT_EQ(calls, 0);
}

TEST(G9959Parameters, MacHeaderTextsParseOrChangeNothing)
{
    ITU_T_G_9959_waveform_t g;
    const ITU_T_G_9959_mac_header_t before = g.get_mac_header();
    const struct {
        const char* field;
        const char* text;
        const char* line;
    } refusals[] = {
        {"home", "123456789", " ITU_T_G_9959 Set Mac Header Out_of_range\n"},
        {"source", "", " ITU_T_G_9959 Set Mac Header Invalid_argument\n"},
        {"control", "zz", " ITU_T_G_9959 Set Mac Header Invalid_argument\n"},
        {"destination", "100000000", " ITU_T_G_9959 Set Mac Header Out_of_range\n"},
    };
    for (const auto& r : refusals) {
        ITU_T_G_9959_mac_header_t h = before;
        const std::string field = r.field;
        (field == "home" ? h.home_id : field == "source" ? h.source_node_id
                                   : field == "control"  ? h.frame_control
                                                         : h.destination_node_id) = r.text;
        int calls = 0;
        g.set_callback([&](bool) { ++calls; });
        const std::string out = brimvale_test::capture_stdout([&] { g.set_mac_header(h); });
        // Each case spoils one field, and exactly one report line is printed.
        EXPECT_EQ(out, r.line) << r.field;
        EXPECT_EQ(calls, 0);
        const ITU_T_G_9959_mac_header_t after = g.get_mac_header();
        EXPECT_EQ(after.home_id, before.home_id);
        EXPECT_EQ(after.source_node_id, before.source_node_id);
        EXPECT_EQ(after.frame_control, before.frame_control);
        // None of the fields change, not even the good ones, so one bad text refuses the whole
        // header.
        EXPECT_EQ(after.destination_node_id, before.destination_node_id);
    }
    // Low bits of what parses; the Length text is never read; the sequence number only with
    // its state on.
    g.set_mac_header({" 0xCAFEBABE", "1FF", "-1", "zz", "7E", "0x42g"});
    // Traced: " 0xCAFEBABE" is read past the space and prefix; "1FF" keeps its low octet, FF; "-1"
    // fills 16 bits, FFFF. The length is recomputed as 2A. "7E" is dropped with the state off, and
    // "0x42g" is read up to the g, giving 42.
    ITU_T_G_9959_mac_header_t h = g.get_mac_header();
    EXPECT_EQ(h.home_id, "CAFEBABE");
    EXPECT_EQ(h.source_node_id, "FF");
    EXPECT_EQ(h.frame_control, "FFFF");
    EXPECT_EQ(h.length, "2A");
    EXPECT_EQ(h.sequence_number, "01");
    EXPECT_EQ(h.destination_node_id, "42");
    g.set_sequence_number_state(true);
    g.set_mac_header({"1", "2", "3", "", "5A", "6"});
    EXPECT_EQ(g.get_mac_header().sequence_number, "5A");
}

TEST(G9959Parameters, PayloadOctetsTakeThePnBitsMostSignificantFirst)
{
    ITU_T_G_9959_waveform_t g;
    g.set_mac_header_state(false);
    g.set_fcs_state(false);
    g.set_data_length(10);
    std::vector<std::uint8_t> bits;
    // Type code 1 is PN9, the default shown in the PN facet tests. The seed passes its low 16
    // bits, as the facet keeps them.
    dsq::common_lib::generate_iot_prbs_sequence(bits, 1, std::uint32_t(g.get_pn_seed() & 0xFFFF));
    auto expected = [&](std::size_t first_bit) {
        bytes_t octets;
        for (std::size_t n = 0; n < 10; ++n) {
            std::uint8_t o = 0;
            for (std::size_t k = 0; k < 8; ++k)
                o = std::uint8_t(o << 1 | bits[(first_bit + 8 * n + k) % bits.size()]);
            octets.push_back(o);
        }
        return octets;
    };
    EXPECT_EQ(mpdu_of(g), expected(0));
    // Continuous mode goes on from bit 10 × 8 = 80.
    EXPECT_EQ(mpdu_of(g), expected(80)); // continuous: the next stretch
    g.set_continuous_mode(false);
    // With continuous mode off, each MPDU restarts at bit 0.
    EXPECT_EQ(mpdu_of(g), expected(0));
    g.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
    // The User type without bits gives 10 zero octets.
    EXPECT_EQ(mpdu_of(g), bytes_t(10, 0));
}

} // namespace
