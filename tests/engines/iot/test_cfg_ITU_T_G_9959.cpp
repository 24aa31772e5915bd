// The G.9959 configuration and its state-file section: the words and values a fresh save holds,
// words that do not match, missing elements, refused sections, exact recall of values that the
// load order could lose (sequence number, payload only possible without checksum, header without
// sequence state), saturation, preset with the kept callback and a refused generation.
#include "cfg_ITU_T_G_9959.h"
#include "section_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <utility>

namespace {

using dsq::cfg_ITU_T_G_9959_t;
using iot_test::edited;
using iot_test::load_text;
using iot_test::section_text;

// Parses the saved text and returns the text of the element at path below the root. A path that
// does not exist gives an empty string, so a missing element fails the comparison instead of
// stopping the test.
std::string value_at(const std::string& xml, const std::string& path)
{
    pugi::xml_document doc;
    doc.load_string(xml.c_str());
    return doc.first_child().first_element_by_path(path.c_str()).text().get();
}

TEST(G9959Section, FreshSaveHoldsTheWordsAndValues)
{
    cfg_ITU_T_G_9959_t c;
    std::string xml;
    // The save runs inside capture_stdout, so anything it prints stays out of the test log.
    brimvale_test::capture_stdout([&] { xml = section_text(c); });
    pugi::xml_document doc;
    ASSERT_TRUE(doc.load_string(xml.c_str()));
    EXPECT_STREQ(doc.first_child().attribute("ProtocolType").value(), "Z-wave");
    const struct {
        const char* path;
        const char* value;
    } expected[] = {
        {"WaveformSetupNode/BasicSetupNode/NumberOfFrames", "1"},
        {"WaveformSetupNode/BasicSetupNode/OversamplingRatio", "8"},
        {"WaveformSetupNode/BasicSetupNode/TotalSamplePoints", "6992"},
        {"WaveformSetupNode/MarkerSetupNode/MarkerOneSource", "WaveformStart"},
        {"WaveformSetupNode/MarkerSetupNode/MarkerTwoSource", "FrameStart"},
        {"ProtocolSetupNode/GeneralSettingNode/RateType", "R1"},
        {"ProtocolSetupNode/GeneralSettingNode/ModulationType", "FSK"},
        {"ProtocolSetupNode/GeneralSettingNode/CodingType", "Manchester"},
        {"ProtocolSetupNode/GeneralSettingNode/Separation", "40KHz"},
        {"ProtocolSetupNode/GeneralSettingNode/IdleIntervalus", "100"},
        {"ProtocolSetupNode/GeneralSettingNode/RampSymbols", "4"},
        {"ProtocolSetupNode/GeneralSettingNode/RampMode", "FirstLast"},
        {"ProtocolSetupNode/PacketSetupNode/PpduLength", "54"},
        {"ProtocolSetupNode/PacketSetupNode/PreambleLength", "10"},
        {"ProtocolSetupNode/PacketSetupNode/SOF", "240"},
        {"ProtocolSetupNode/PacketSetupNode/EOF", "true"},
        {"ProtocolSetupNode/PacketSetupNode/ImpairmentsNode/GaussianBt", "0.59999999999999998"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderState", "true"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/HomeID", "12345678"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/SourceNodeID", "01"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/FrameControl", "3412"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/Length", "2A"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/SequenceNumber", "01"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/DestinationID", "01"},
        {"ProtocolSetupNode/PsduSetupNode/MacHeaderSetupNode/SequenceNumberState", "false"},
        {"ProtocolSetupNode/PsduSetupNode/DataLength", "32"},
        {"ProtocolSetupNode/PsduSetupNode/FcsState", "true"},
        {"ProtocolSetupNode/PsduSetupNode/PnSetupNode/PnType", "PN9"},
    };
    // Each path is read on its own, and the streamed path names the entry that failed. Worked
    // values: Length 2A is 42 = 9 header octets + 32 payload + 1 checksum, PpduLength 54 = 10
    // preamble + 1 SOF + 42 + 1 EOF, SOF 240 is 0xF0, and GaussianBt is 0.6 written with the 17
    // significant digits of a double.
    for (const auto& e : expected)
        EXPECT_EQ(value_at(xml, e.path), e.value) << e.path;
    // The packet group stands before the PSDU group, the impairments after "EOF".
    const pugi::xml_node protocol = doc.first_child().child("ProtocolSetupNode");
    // The order of sibling elements is part of the saved form, so each expected neighbour is
    // checked by name.
    EXPECT_STREQ(protocol.child("PacketSetupNode").next_sibling().name(), "PsduSetupNode");
    EXPECT_STREQ(protocol.child("PacketSetupNode").child("EOF").next_sibling().name(), "ImpairmentsNode");
}

TEST(G9959Section, WordsMissingElementsAndRefusals)
{
    cfg_ITU_T_G_9959_t source;
    const std::string rate_path = "ProtocolSetupNode/GeneralSettingNode/RateType";
    {
        cfg_ITU_T_G_9959_t c;
        c.set_rate_type(dsq::k_g9959_r2);
        // "R4" is not a rate word. The load still succeeds but keeps the R2 set before it, so an
        // unknown word neither fails the section nor resets the value.
        EXPECT_TRUE(load_text(c, edited(source, rate_path, "R4")));
        EXPECT_EQ(c.get_rate_type(), dsq::k_g9959_r2);
    }
    {
        cfg_ITU_T_G_9959_t saved;
        saved.set_rate_type(dsq::k_g9959_r3);
        saved.set_modulation_type(dsq::k_g9959_fsk);
        cfg_ITU_T_G_9959_t c;
        // R3 forces GFSK when it is set, so the saved FSK only survives if the load applies the
        // modulation after the rate.
        EXPECT_TRUE(load_text(c, section_text(saved)));
        EXPECT_EQ(c.get_rate_type(), dsq::k_g9959_r3);
        EXPECT_EQ(c.get_modulation_type(), dsq::k_g9959_fsk);
    }
    {
        cfg_ITU_T_G_9959_t c;
        c.set_number_of_frames(7);
        // A root of the right type without any child element is accepted and puts the checked
        // values back to their defaults: 7 frames become 1, the scaling is 0.5 and the rate is R1.
        EXPECT_TRUE(load_text(c, "<ProtocolConfiguration ProtocolType=\"Z-wave\"/>"));
        EXPECT_EQ(c.get_number_of_frames(), 1u);
        EXPECT_EQ(c.get_frequency_deviation_scaling(), 0.5);
        EXPECT_EQ(c.get_rate_type(), dsq::k_g9959_r1);
    }
    {
        cfg_ITU_T_G_9959_t c;
        c.set_number_of_frames(7);
        pugi::xml_document doc;
        doc.load_string(section_text(source).c_str());
        // Only the ProtocolType attribute is changed, so the rest of the section stays valid.
        doc.first_child().attribute("ProtocolType") = "802.15.4 SUN FSK";
        std::ostringstream text;
        doc.save(text);
        // Both a root of another protocol type and a root element of another name are refused.
        EXPECT_FALSE(load_text(c, text.str()));
        EXPECT_FALSE(load_text(c, "<ProtocolConfigurations ProtocolType=\"Z-wave\"/>"));
        // The 7 frames survive both refusals, so a refused section changes nothing.
        EXPECT_EQ(c.get_number_of_frames(), 7u);
    }
}

TEST(G9959Section, NumbersSaturateToTheSetterType)
{
    cfg_ITU_T_G_9959_t source;
    cfg_ITU_T_G_9959_t c;
    // 496 does not fit the SOF octet and is held at 0xFF. Wrapping would give 496 - 256 = 240, the
    // default, which this check would not accept.
    EXPECT_TRUE(load_text(c, edited(source, "ProtocolSetupNode/PacketSetupNode/SOF", "496")));
    EXPECT_EQ(c.get_sof(), 0xFF);
    // 300 ends at 54, the payload maximum for the default R1 settings with a 9-octet header and a
    // 1-octet checksum.
    EXPECT_TRUE(load_text(c, edited(source, "ProtocolSetupNode/PsduSetupNode/DataLength", "300")));
    EXPECT_EQ(c.get_data_length(), 54);
}

// Each setup moves values that the load order could lose away from their defaults.
void sequence_number_5a(cfg_ITU_T_G_9959_t& c)
{
    // The sequence number text is only kept while its state is on, so the state is set first. The
    // load must restore the state before the header, or "5A" is lost.
    c.set_sequence_number_state(true);
    dsq::ITU_T_G_9959_mac_header_t h = c.get_mac_header();
    h.sequence_number = "5A";
    h.home_id = "DEADBEEF";
    h.destination_node_id = "7";
    c.set_mac_header(h);
    // Both marker sources are swapped from their defaults (WaveformStart and FrameStart).
    c.set_marker_one_source(dsq::k_marker_frame_start);
    c.set_marker_two_source(dsq::k_marker_waveform_start);
    // The name holds &, <, > and quotes, which the XML text must escape and give back unchanged.
    c.set_waveform_name("z &<> \"wave\"");
}

void payload_without_checksum(cfg_ITU_T_G_9959_t& c)
{
    // 55 payload octets are only allowed without the checksum; the R1 maximum with header and
    // checksum is 54. The load must therefore restore FcsState before DataLength.
    c.set_fcs_state(false);
    c.set_data_length(55);
    c.set_eof(false);
    c.set_ramp_mode(dsq::k_ramp_center);
    // 0x0F differs from the default SOF of 240.
    c.set_sof(0x0F);
    c.pn_setup->set_pn_type(3);
}

void sequence_state_without_header(cfg_ITU_T_G_9959_t& c)
{
    c.set_rate_type(dsq::k_g9959_r3);
    // The header goes off before the sequence state goes on, because turning the header off clears
    // that state. The load must keep this order too.
    c.set_mac_header_state(false);
    c.set_sequence_number_state(true);
    // 168 is the R3 maximum without header and with checksum. If it were loaded before the rate,
    // it would be clamped to the R1 limit of 63.
    c.set_data_length(168);
    // Fractional and negative values check numbers written and read back without loss.
    c.set_gaussian_bt(2.5);
    c.set_frequency_offset(-1234.5);
    c.set_symbol_timing_error(-40);
    c.set_idle_interval_us(0);
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_preamble_length(33);
}

TEST(G9959Section, LoadRestoresEveryStoredValue)
{
    // Each setup is saved, loaded into a fresh configuration and saved again. Identical text shows
    // every stored value came back, whatever order the load uses.
    void (*const setups[])(cfg_ITU_T_G_9959_t&) = {sequence_number_5a, payload_without_checksum,
                                                   sequence_state_without_header};
    for (const auto setup : setups) {
        cfg_ITU_T_G_9959_t saved;
        setup(saved);
        cfg_ITU_T_G_9959_t recalled;
        const std::string text = section_text(saved);
        EXPECT_TRUE(load_text(recalled, text));
        EXPECT_EQ(section_text(recalled), text);
    }
    cfg_ITU_T_G_9959_t c;
    EXPECT_TRUE(load_text(c, [] {
        cfg_ITU_T_G_9959_t s;
        sequence_number_5a(s);
        return section_text(s);
    }()));
    // A direct look at two values, apart from the text comparison.
    EXPECT_EQ(c.get_mac_header().sequence_number, "5A");
    EXPECT_EQ(c.get_marker_one_source(), dsq::k_marker_frame_start);
}

TEST(G9959Section, PresetKeepsTheCallbackForGeneratorAndPnNode)
{
    cfg_ITU_T_G_9959_t c;
    int calls = 0;
    // The callback counts every notification whatever its flag.
    c.set_callback([&](bool) { ++calls; });
    c.set_rate_type(dsq::k_g9959_r2);
    c.pn_setup->set_pn_type(3);
    // One notification from the generator's own setter and one from the PN node.
    EXPECT_EQ(calls, 2);
    c.preset();
    // preset brings back the defaults without calling the callback.
    EXPECT_EQ(calls, 2);
    EXPECT_EQ(c.get_rate_type(), dsq::k_g9959_r1);
    EXPECT_EQ(c.pn_setup->get_pn_type(), 1);
    c.pn_setup->set_pn_seed(5);
    c.set_sof(3);
    // After preset the callback still reaches both parts: seed 0 to 5 and SOF 240 to 3 each notify
    // once, 2 + 2 = 4.
    EXPECT_EQ(calls, 4);
}

TEST(G9959Section, RefusedGenerationSavesAndSendsNothing)
{
    cfg_ITU_T_G_9959_t c;
    // R3, a 100-octet preamble, ratio 64, 0.2 s of idle and 2000 frames together make a generation
    // that is expected to be refused, with nothing saved or sent.
    c.set_rate_type(dsq::k_g9959_r3);
    c.set_preamble_length(100);
    c.set_oversampling_ratio(64);
    c.set_idle_interval_us(200000);
    c.set_number_of_frames(2000);
    iot_test::expect_refused_everywhere(c);
}

} // namespace
