// The SUN FSK configuration and its state-file section: preset with the kept callback, the saved
// tree with its words and misspellings, words that match nothing, bit lists, saturated numbers,
// refusals that change nothing, hostile texts, and round trips that restore every value.
#include "cfg_802_15_4_sun_fsk.h"
#include "section_test_support.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace {

using dsq::cfg_802_15_4_sun_fsk_t;

using iot_test::edited;
using iot_test::load_text;
using iot_test::section_text;

// Both prefixes end in a slash, so path joins either one with an element name into a full path for
// first_element_by_path and edited.
const char* const k_packet = "ProtocolSetupNode/PacketSetupNode/";
const char* const k_fsk = "ProtocolSetupNode/FskSettingNode/";

std::string path(const char* parent, const char* name)
{
    return std::string(parent) + name;
}

// Renders a bit list as 0 and 1 characters, so an expected sequence can be written as one string.
std::string bits_text(const std::vector<bool>& bits)
{
    std::string s;
    for (const bool b : bits)
        s += b ? '1' : '0';
    return s;
}

// The callback is set after the 4FSK change, so only the data rate and the PN seed count, giving
// 2. Preset changes values without a call, and the callback it keeps then counts the ramp and PN
// type changes, reaching 4.
TEST(SunFskConfiguration, PresetRestoresDefaultsAndKeepsTheCallback)
{
    cfg_802_15_4_sun_fsk_t c;
    int calls = 0;
    c.set_modulation_type(dsq::k_sun_fsk_4fsk);
    c.set_callback([&](bool) { ++calls; });
    c.set_data_rate(50.0);
    c.pn_setup->set_pn_seed(5);
    EXPECT_EQ(2, calls);
    c.preset();
    EXPECT_EQ(2, calls);
    EXPECT_EQ(dsq::k_sun_fsk_2fsk, c.get_modulation_type());
    EXPECT_EQ(100.0, c.get_data_rate());
    EXPECT_EQ(8u, c.get_oversampling_ratio());
    c.set_ramp_symbols(6);
    c.pn_setup->set_pn_type(3);
    EXPECT_EQ(4, calls);
}

// Marker one is set to 1 only to show that markers are left out of the section altogether.
TEST(SunFskSection, SavedTreeHoldsTheWordsAndFields)
{
    cfg_802_15_4_sun_fsk_t c;
    c.set_marker_one_source(1);
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("ProtocolConfiguration");
    ASSERT_TRUE(c.save_state(section));
    EXPECT_STREQ("802.15.4 SUN FSK", section.attribute("ProtocolType").value());
    const auto text = [&](const std::string& p) { return std::string(section.first_element_by_path(p.c_str()).text().get()); };
    EXPECT_EQ("2FSK", text(path(k_fsk, "ModulationType")));
    EXPECT_EQ("100", text(path(k_fsk, "DataRate")));
    EXPECT_EQ("1000", text(path(k_fsk, "IdleIntervalUs")));
    EXPECT_EQ("4", text(path(k_fsk, "RampSymbols")));
    EXPECT_EQ("FirstLast", text(path(k_fsk, "RampMode")));
    EXPECT_EQ("0,1,0,1,0,1,0,1", text(path(k_packet, "PreambleSequence")));
    EXPECT_EQ("32", text(path(k_packet, "PreambleLength")));
    EXPECT_EQ("NONE", text(path(k_packet, "FecType")));
    EXPECT_EQ("0", text(path(k_packet, "PaddingBits")));
    // Element names are matched letter for letter, including NormolPhrSetupNode, Chacksum and
    // ParityChack, so the saved tree must keep these spellings.
    EXPECT_EQ("1", text(path(k_packet, "NormolPhrSetupNode/DataWhitening")));
    EXPECT_EQ("0", text(path(k_packet, "NormolPhrSetupNode/FcsType")));
    EXPECT_EQ("1039", text(path(k_packet, "NormolPhrSetupNode/FrameLength")));
    EXPECT_EQ("1", text(path(k_packet, "ModeSwitchPhrSetupNode/ModeSwitch")));
    // For these two fields only presence is checked, not their values.
    EXPECT_FALSE(text(path(k_packet, "ModeSwitchPhrSetupNode/Chacksum")).empty());
    EXPECT_FALSE(text(path(k_packet, "ModeSwitchPhrSetupNode/ParityChack")).empty());
    EXPECT_EQ("0", text(path(k_packet, "ModeSwitchPhrSetupNode/ModeSwitchPhrNewModeSetupNode/Page")));
    EXPECT_EQ("GeneralMacFrame", text(path(k_packet, "PsduSetupNode/MdpuFrameType")));
    EXPECT_EQ("1024", text(path(k_packet, "PsduSetupNode/DataLength")));
    EXPECT_EQ("0.5", text(path(k_packet, "ImpairmentsNode/GaussianBt")));
    EXPECT_EQ("67872", text("WaveformSetupNode/BasicSetupNode/TotalSamplePoints"));
    // Markers are not stored.
    EXPECT_EQ(std::string::npos, section_text(c).find("Marker"));
}

// 8FSK has no match, and 2fsk, 4fsk and rsc differ in case; each loads with true yet leaves the
// saved text as before. Genter is the word the load takes as the center ramp mode.
TEST(SunFskSection, WordsThatMatchNothingChangeNothing)
{
    cfg_802_15_4_sun_fsk_t source;
    cfg_802_15_4_sun_fsk_t c;
    const std::string before = section_text(c);
    for (const char* word : {"8FSK", "2fsk", "4fsk"})
        ASSERT_TRUE(load_text(c, edited(source, path(k_fsk, "ModulationType"), word)));
    ASSERT_TRUE(load_text(c, edited(source, path(k_packet, "FecType"), "rsc")));
    EXPECT_EQ(before, section_text(c));
    ASSERT_TRUE(load_text(c, edited(source, path(k_fsk, "RampMode"), "Genter")));
    EXPECT_EQ(dsq::k_ramp_center, c.get_ramp_mode());
}

TEST(SunFskSection, BitListsAndSaturatedNumbers)
{
    cfg_802_15_4_sun_fsk_t source;
    cfg_802_15_4_sun_fsk_t c;
    // Going by the expected bits, the pieces 1, " 0", x and 7 give 1, 0, 0, 1, and the list is
    // filled to eight bits with 0.
    ASSERT_TRUE(load_text(c, edited(source, path(k_packet, "PreambleSequence"), "1, 0,x,7")));
    EXPECT_EQ("10010000", bits_text(c.get_preamble_sequence()));
    // Out-of-range counts are bounded: 300 ramp symbols become 10, and a preamble length of 70000
    // becomes 8000.
    ASSERT_TRUE(load_text(c, edited(source, path(k_fsk, "RampSymbols"), "300")));
    EXPECT_EQ(10, c.get_ramp_symbols());
    ASSERT_TRUE(load_text(c, edited(source, path(k_packet, "PreambleLength"), "70000")));
    EXPECT_EQ(8000, c.get_preamble_length());
    ASSERT_TRUE(load_text(c, edited(source, path(k_fsk, "DataRate"), "12.5")));
    EXPECT_EQ(12.5, c.get_data_rate());
    // nan parses to not-a-number and ±1e400 overflows a double. Each must land inside 0.33 to 2.0
    // and ±200000, and each is loaded into a fresh object so no earlier value can hide the result.
    for (const char* hostile : {"nan", "1e400", "-1e400"}) {
        cfg_802_15_4_sun_fsk_t d;
        ASSERT_TRUE(load_text(d, edited(source, path(k_fsk, "ModulationIndex"), hostile)));
        EXPECT_TRUE(d.get_modulation_index() >= 0.33 && d.get_modulation_index() <= 2.0) << hostile;
        ASSERT_TRUE(load_text(d, edited(source, path(k_packet, "ImpairmentsNode/FrequencyOffset"), hostile)));
        EXPECT_TRUE(std::abs(d.get_frequency_offset()) <= 200000.0) << hostile;
    }
}

// All three bad texts are refused without a value changing or the callback firing. The limit is
// 16,000 pieces: 15,999 commas split into 16,000 pieces and are taken, while 16,000 commas make
// 16,001 and are refused.
TEST(SunFskSection, RefusedSectionsChangeNothing)
{
    cfg_802_15_4_sun_fsk_t source;
    source.set_data_rate(50.0);
    cfg_802_15_4_sun_fsk_t c;
    int calls = 0;
    c.set_callback([&](bool) { ++calls; });
    const std::string before = section_text(c);
    // 20 MB of commas: refused before it is split.
    EXPECT_FALSE(load_text(c, edited(source, path(k_packet, "SfdSequence"), std::string(20u << 20, ','))));
    EXPECT_FALSE(load_text(c, edited(source, path(k_packet, "PreambleSequence"), std::string(16000, ','))));
    std::string xml = section_text(source);
    // The replaced span is 16 characters, exactly "802.15.4 SUN FSK", so only the type changes.
    xml.replace(xml.find("802.15.4 SUN FSK"), 16, "802.15.4 SUN OFDM");
    EXPECT_FALSE(load_text(c, xml));
    EXPECT_EQ(before, section_text(c));
    EXPECT_EQ(0, calls);
    // 16,000 pieces are taken.
    EXPECT_TRUE(load_text(c, edited(source, path(k_packet, "PreambleSequence"), std::string(15999, ','))));
}

// The custom SFD and the 2047-octet payload come back only if the load restores the flags they
// depend on before them; the byte-equal text shows that nothing was cut.
TEST(SunFskSection, LoadOrderKeepsACustomSfdAndTheLongestPayload)
{
    cfg_802_15_4_sun_fsk_t source;
    source.set_fec_type(dsq::k_sun_fsk_fec_rsc);
    source.set_sfd_index(true);
    source.set_sfd_customized(true);
    source.set_sfd_sequence(std::vector<bool>{true, true, false, false, true, false, true, false, true, true, true,
                                              false, false, false, false, true});
    source.set_mac_header_state(false);
    source.set_normal_phr(0x0008); // 2-octet FCS
    source.set_fcs_state(false);
    source.set_data_length(2047);
    // 1 | 1 << 16 | 2 << 17 | 5 << 19 is 2949121. The mask 0x7F0001 keeps bit 0 and bits 16 to 22,
    // so only these set fields are compared.
    source.set_mode_switch_phr(1u | 1u << 16 | 2u << 17 | 5u << 19);
    source.set_waveform_name("sun & <fsk>");
    ASSERT_EQ(2047, source.get_data_length());
    cfg_802_15_4_sun_fsk_t c;
    ASSERT_TRUE(load_text(c, section_text(source)));
    EXPECT_EQ(section_text(source), section_text(c));
    // These are the sixteen flags given above, read as bits.
    EXPECT_EQ("1100101011100001", bits_text(c.get_sfd_sequence()));
    EXPECT_EQ(2047, c.get_data_length());
    EXPECT_EQ(1u | 1u << 16 | 2u << 17 | 5u << 19, c.get_mode_switch_phr() & 0x7F0001u);
}

} // namespace
