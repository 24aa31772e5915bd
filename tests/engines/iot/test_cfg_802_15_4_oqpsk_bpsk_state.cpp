// The O-QPSK/BPSK state-file section: the saved tree and its words, the load order (scheme before
// band, the payload length after every bound), words that match nothing, refusals that change
// nothing, and round trips that restore every value.
#include "cfg_802_15_4_oqpsk_bpsk.h"
#include "section_test_support.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>

namespace {

using dsq::cfg_802_15_4_oqpsk_bpsk_t;

using iot_test::edited;
using iot_test::load_text;
using iot_test::section_text;

// A default object saves under a ProtocolConfiguration node, sets its ProtocolType attribute and
// writes its words; saving into a node with any other name returns false and adds no child.
TEST(OqpskBpskSection, SavedTreeHoldsTheWords)
{
    cfg_802_15_4_oqpsk_bpsk_t c;
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("ProtocolConfiguration");
    ASSERT_TRUE(c.save_state(section));
    EXPECT_STREQ("802.15.4 OQPSK BPSK", section.attribute("ProtocolType").value());
    // For an absent path, first_element_by_path gives an empty node whose text reads as "", so a
    // missing element fails its comparison instead of crashing.
    const auto text = [&](const char* path) { return std::string(section.first_element_by_path(path).text().get()); };
    EXPECT_EQ("OQPSK", text("PacketSetupNode/PhyScheme"));
    EXPECT_EQ("2450MHz", text("PacketSetupNode/FrequencyBand"));
    // Only the first six characters are compared, so the check holds however many digits the saved
    // double carries after 0.0001.
    EXPECT_EQ("0.0001", text("PacketSetupNode/IdleIntervalTime").substr(0, 6));
    EXPECT_EQ("00000000", text("PacketSetupNode/PpduSetupNode/Preamble"));
    EXPECT_EQ("A7", text("PacketSetupNode/PpduSetupNode/Sfd"));
    EXPECT_EQ("21", text("PacketSetupNode/PpduSetupNode/Phr"));
    EXPECT_EQ("true", text("PacketSetupNode/PpduSetupNode/PsduSetupNode/MacHeaderState"));
    EXPECT_EQ("GeneralMacFrame", text("PacketSetupNode/PpduSetupNode/PsduSetupNode/MdpuFrameType"));
    EXPECT_EQ("20", text("PacketSetupNode/PpduSetupNode/PsduSetupNode/DataLength"));
    EXPECT_EQ("PN9", text("PacketSetupNode/PpduSetupNode/PsduSetupNode/PnSetupNode/PnType"));
    EXPECT_EQ("0", text("PacketSetupNode/ImpairmentsNode/SymbolTimingError"));
    EXPECT_EQ("10784", text("WaveformSetupNode/BasicSetupNode/TotalSamplePoints"));
    EXPECT_EQ("4", text("WaveformSetupNode/BasicSetupNode/OversamplingRatio"));
    EXPECT_EQ("WaveformStart", text("WaveformSetupNode/MarkerSetupNode/MarkerOneSource"));
    EXPECT_EQ("FrameStart", text("WaveformSetupNode/MarkerSetupNode/MarkerTwoSource"));
    // The element order of the PSDU group.
    std::string order;
    // Children are visited in document order with one space after each name, so the expected
    // string ends with a space and any reordering of the PSDU group fails.
    for (pugi::xml_node n : section.first_element_by_path("PacketSetupNode/PpduSetupNode/PsduSetupNode").children())
        order += std::string(n.name()) + " ";
    EXPECT_EQ("MacHeaderState MdpuFrameType GeneralMacFrameSetupNode MacFrameSetupNode DataFrameSetupNode "
              "AcknowledgmentFrameSetupNode BeaconFrameSetupNode DataLength ContinuousMode FcsState PnSetupNode ",
              order);
    pugi::xml_document other;
    // The node is named Protocol rather than ProtocolConfiguration, so save_state refuses it, and
    // the next check shows that nothing was written into it.
    EXPECT_FALSE(c.save_state(other.append_child("Protocol")));
    EXPECT_FALSE(other.first_child().first_child());
}

// Only PhyScheme is changed to BPSK, so FrequencyBand stays at 2450MHz. With BPSK that band word
// does not survive the load, which ends at the 915 band. A source still on OQPSK that is saved
// with the 780 band then loads that band exactly.
TEST(OqpskBpskSection, BpskWith2450LoadsAs915)
{
    cfg_802_15_4_oqpsk_bpsk_t source;
    std::string xml = edited(source, "PacketSetupNode/PhyScheme", "BPSK");
    cfg_802_15_4_oqpsk_bpsk_t c;
    ASSERT_TRUE(load_text(c, xml));
    EXPECT_EQ(dsq::k_phy_bpsk, c.get_phy_scheme());
    EXPECT_EQ(dsq::k_band_915, c.get_frequency_band());
    source.set_frequency_band(dsq::k_band_780);
    ASSERT_TRUE(load_text(c, section_text(source)));
    EXPECT_EQ(dsq::k_band_780, c.get_frequency_band());
}

// Word matching is case-sensitive: frameStart, bpsk and 868mhz each load without error yet leave
// every value as it was. The exact word FrameStart then loads as marker source 1.
TEST(OqpskBpskSection, WordsInAnotherCaseChangeNothing)
{
    cfg_802_15_4_oqpsk_bpsk_t source;
    cfg_802_15_4_oqpsk_bpsk_t c;
    const std::string before = section_text(c);
    ASSERT_TRUE(load_text(c, edited(source, "WaveformSetupNode/MarkerSetupNode/MarkerOneSource", "frameStart")));
    ASSERT_TRUE(load_text(c, edited(source, "PacketSetupNode/PhyScheme", "bpsk")));
    ASSERT_TRUE(load_text(c, edited(source, "PacketSetupNode/FrequencyBand", "868mhz")));
    // Comparing the whole saved text catches any value that a lowercase word might have moved, not
    // just the three edited elements.
    EXPECT_EQ(before, section_text(c));
    ASSERT_TRUE(load_text(c, edited(source, "WaveformSetupNode/MarkerSetupNode/MarkerOneSource", "FrameStart")));
    EXPECT_EQ(1, c.get_marker_one_source());
}

// Three refusals in turn: another protocol name, user-defined PN bits one longer than
// k_max_user_bits, and a root renamed Protocol. Each returns false without a partial load and
// without a callback.
TEST(OqpskBpskSection, RefusedSectionsChangeNothing)
{
    cfg_802_15_4_oqpsk_bpsk_t source;
    // Nine frames make a partial load visible, because the target keeps its default frame count.
    source.set_number_of_frames(9);
    cfg_802_15_4_oqpsk_bpsk_t c;
    const std::string before = section_text(c);
    int calls = 0;
    c.set_callback([&](bool) { ++calls; });
    std::string xml = section_text(source);
    const std::string other = "ProtocolType=\"802.15.4 SUN FSK\"";
    std::string wrong_type = xml;
    // The replaced span is 34 characters, the length of ProtocolType="802.15.4 OQPSK BPSK" with
    // both quotes, so only the attribute is swapped.
    wrong_type.replace(wrong_type.find("ProtocolType=\"802.15.4 OQPSK BPSK\""), 34, other);
    EXPECT_FALSE(load_text(c, wrong_type));
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    // The overlong bits go into a document parsed from the valid text, so the type check passes
    // and the bits alone cause this refusal.
    doc.first_child().first_element_by_path("PacketSetupNode/PpduSetupNode/PsduSetupNode/PnSetupNode/UserDefinedBits")
        .text()
        .set(std::string(dsq::cfg_pn_setup_facet_t::k_max_user_bits + 1, '1').c_str());
    EXPECT_FALSE(c.load_state(doc.first_child()));
    // The root renamed Protocol, which still carries the overlong bits, is refused as well.
    doc.first_child().set_name("Protocol");
    EXPECT_FALSE(c.load_state(doc.first_child()));
    // before was taken from the still-default c, so equality means none of the three loads changed
    // a value, and a count of zero means none of them reported a change.
    EXPECT_EQ(before, section_text(c));
    EXPECT_EQ(0, calls);
}

// An empty section is not the same as a fresh object. Absent elements give 1 frame, ratio 2,
// header off and length 0, while a default object saves ratio 4, header true and length 20. The
// frame count of 4 and the offset of 5.0 set beforehand are overwritten too.
TEST(OqpskBpskSection, MissingElementsTakeTheirFormsDefaults)
{
    cfg_802_15_4_oqpsk_bpsk_t c;
    c.set_number_of_frames(4);
    c.set_frequency_offset(5.0);
    ASSERT_TRUE(load_text(c, "<ProtocolConfiguration ProtocolType=\"802.15.4 OQPSK BPSK\"/>"));
    EXPECT_EQ(1u, c.get_number_of_frames());
    EXPECT_EQ(2u, c.get_oversampling_ratio());
    EXPECT_EQ(0.0, c.get_frequency_offset());
    EXPECT_EQ(0.0, c.get_idle_interval_time());
    EXPECT_FALSE(c.get_mac_header_state());
    EXPECT_FALSE(c.get_fcs_state());
    EXPECT_EQ(0, c.get_data_length());
    EXPECT_EQ(dsq::k_band_2450, c.get_frequency_band());
}

// Each number is read at full width and bounded before the setter sees it. 4294967297 is 2^32 + 1
// and -4294967296 is -2^32, which a 32-bit wrap would turn into 1 and 0, yet they load as the
// bounds 2000 and -300.
TEST(OqpskBpskSection, NumbersSaturateBeforeTheirSetters)
{
    cfg_802_15_4_oqpsk_bpsk_t source;
    source.set_mac_header_state(false);
    cfg_802_15_4_oqpsk_bpsk_t c;
    // With the header off, 300 octets are cut to 125, the largest length the loaded settings
    // permit here.
    ASSERT_TRUE(load_text(c, edited(source, "PacketSetupNode/PpduSetupNode/PsduSetupNode/DataLength", "300")));
    EXPECT_EQ(125, c.get_data_length());
    ASSERT_TRUE(load_text(c, edited(source, "WaveformSetupNode/BasicSetupNode/NumberOfFrames", "4294967297")));
    EXPECT_EQ(2000u, c.get_number_of_frames());
    ASSERT_TRUE(load_text(c, edited(source, "PacketSetupNode/ImpairmentsNode/SymbolTimingError", "-4294967296")));
    EXPECT_EQ(-300, c.get_symbol_timing_error());
    // An in-range value with a fraction is kept exactly, so saturation applies only past a bound.
    ASSERT_TRUE(load_text(c, edited(source, "PacketSetupNode/ImpairmentsNode/FrequencyOffset", "1234.5")));
    EXPECT_EQ(1234.5, c.get_frequency_offset());
}

// Moves every value away from its default.
void change_everything(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    // The name holds &, <, > and quotes, which the saved XML must escape and the round trip must
    // restore exactly.
    c.set_waveform_name("a&b <c> \"d\"");
    c.set_number_of_frames(3);
    c.set_oversampling_ratio(7);
    c.set_marker_one_source(1);
    c.set_marker_two_source(0);
    c.set_phy_scheme(dsq::k_phy_bpsk);
    c.set_frequency_band(dsq::k_band_868);
    c.set_idle_interval_time(0.000123456789);
    c.set_symbol_timing_error(-17);
    c.set_frequency_offset(-1234.56789);
    c.set_continuous_mode(false);
    dsq::mac_general_frame_t general = c.get_general_mac_frame();
    general.header.sequence_number = "5A";
    general.header.dest_address = "0123456789ABCDEF";
    // Each frame setter returns true when it accepts the edited structure, so a refused hex field
    // fails the test here.
    EXPECT_TRUE(c.set_general_mac_frame(general));
    dsq::mac_command_frame_t command = c.get_mac_command_frame();
    command.command_type = "04";
    EXPECT_TRUE(c.set_mac_command_frame(command));
    dsq::mac_data_frame_t data = c.get_data_frame();
    data.header.src_pan_id = "BEEF";
    EXPECT_TRUE(c.set_data_frame(data));
    dsq::mac_ack_frame_t ack = c.get_ack_frame();
    ack.sequence_number = "E1";
    EXPECT_TRUE(c.set_ack_frame(ack));
    dsq::mac_beacon_frame_t beacon = c.get_beacon_frame();
    beacon.superframe_spec = "CF12";
    beacon.gts_fields = "0102";
    EXPECT_TRUE(c.set_beacon_frame(beacon));
    c.set_mpdu_frame_type(dsq::k_mpdu_data);
    // The PN facet is reached through pn_setup; type 6, the 13 user bits and seed 0x2BCD are all
    // saved with the section.
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("1100101000111");
    c.pn_setup->set_pn_seed(0x2BCD);
    // The longest payload, with header and FCS off.
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    // The order matters: with the header still on, 127 would be cut lower, as the 125 bound
    // reached with only the header off shows.
    c.set_data_length(127);
}

// The loaded object's saved text must equal the source's byte for byte, so every field survives
// one save and load, escaping and element order included.
TEST(OqpskBpskSection, RoundTripRestoresEveryValue)
{
    cfg_802_15_4_oqpsk_bpsk_t source;
    change_everything(source);
    // This guard confirms that change_everything really set 127, so a 127 after loading comes from
    // the load order and not from a default.
    ASSERT_EQ(127, source.get_data_length());
    const std::string saved = section_text(source);
    cfg_802_15_4_oqpsk_bpsk_t c;
    ASSERT_TRUE(load_text(c, saved));
    EXPECT_EQ(saved, section_text(c));
    EXPECT_EQ(127, c.get_data_length());
    EXPECT_EQ("a&b <c> \"d\"", c.get_waveform_name());
    EXPECT_EQ(-1234.56789, c.get_frequency_offset());
    std::string bits;
    c.pn_setup->get_user_defined_bits(bits);
    EXPECT_EQ("1100101000111", bits);
    // PN15 and its seed as well.
    source.pn_setup->set_pn_type(3);
    cfg_802_15_4_oqpsk_bpsk_t d;
    ASSERT_TRUE(load_text(d, section_text(source)));
    EXPECT_EQ(3, d.pn_setup->get_pn_type());
    EXPECT_EQ(0x2BCDu, d.pn_setup->get_pn_seed());
    EXPECT_EQ(section_text(source), section_text(d));
}

} // namespace
