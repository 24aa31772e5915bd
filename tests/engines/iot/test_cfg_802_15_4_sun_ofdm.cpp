// The SUN OFDM configuration and its state-file section: forwarders, preset with the kept
// callback, adoption, a refused generation, the saved tree with its words, words that match
// nothing, written-only elements, saturated and hostile numbers, refusals that change nothing, and
// round trips whose load order restores bounded values.
#include "cfg_802_15_4_sun_ofdm.h"
#include "section_test_support.h"
#include "test_support.h"

#include <pugixml.hpp>

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <utility>

namespace {

using dsq::cfg_802_15_4_sun_ofdm_t;
using dsq::lib_iq_data_arr_t;

using iot_test::edited;
using iot_test::load_text;
using iot_test::section_text;

// Element-path prefixes, each ending in a slash so path can join it with a name.
const char* const k_basic = "WaveformSetupNode/BasicSetupNode/";
const char* const k_ofdm = "ProtocolSetupNode/OfdmSettingNode/";
const char* const k_packet = "ProtocolSetupNode/PacketSetupNode/";
const char* const k_psdu = "ProtocolSetupNode/PacketSetupNode/PsduSetupNode/";

std::string path(const char* parent, const char* name)
{
    return std::string(parent) + name;
}

// Runs generation with standard output captured, so its printing stays out of the test log, and
// expects generation to succeed.
lib_iq_data_arr_t quiet_iq(cfg_802_15_4_sun_ofdm_t& c)
{
    lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(c.generate_iq_data(iq)); });
    return iq;
}

// The saved section of c with the element at path removed.
std::string without(cfg_802_15_4_sun_ofdm_t& c, const std::string& element)
{
    pugi::xml_document doc;
    doc.load_string(section_text(c).c_str());
    pugi::xml_node node = doc.first_child().first_element_by_path(element.c_str());
    EXPECT_TRUE(node) << element;
    node.parent().remove_child(node);
    std::ostringstream out;
    doc.save(out);
    return out.str();
}

// The callback adds 1 for a call with true and 100 for a call with false, so a total of 2 proves
// the MCS and PN changes both reported true. Preset then adds nothing, and the callback is still
// in place for the last two changes.
TEST(SunOfdmConfiguration, PresetRestoresDefaultsAndKeepsTheCallback)
{
    cfg_802_15_4_sun_ofdm_t c;
    int calls = 0;
    c.set_option(dsq::k_ofdm_option_1); // before any callback: nothing is called
    c.set_callback([&](bool changed) { calls += changed ? 1 : 100; });
    c.set_mcs_level(dsq::k_ofdm_mcs6);
    c.pn_setup->set_pn_type(3);
    EXPECT_EQ(2, calls);
    c.preset();
    EXPECT_EQ(2, calls);
    EXPECT_EQ(dsq::k_ofdm_option_2, c.get_option());
    EXPECT_EQ(64, c.get_fft_size());
    EXPECT_EQ(dsq::k_ofdm_mcs3, c.get_mcs_level());
    EXPECT_EQ(4u, c.get_oversampling_ratio());
    EXPECT_EQ(1, c.pn_setup->get_pn_type());
    c.set_windowing_length(32);
    c.pn_setup->set_pn_seed(0x1234);
    EXPECT_EQ(4, calls);
}

// Each filter type keeps its own alpha. With no filter, the setter has no effect and the value
// reads 0. Gaussian starts at 0.6 and takes 0.3, Nyquist shows its own 0.5, none gives 0 again,
// and returning to Gaussian brings back 0.3.
TEST(SunOfdmConfiguration, FilterAlphaBelongsToTheSelectedType)
{
    cfg_802_15_4_sun_ofdm_t c;
    EXPECT_EQ(0.0, c.get_filter_alpha());
    c.set_filter_alpha(0.3); // no filter: nothing changes
    c.set_filter_type(dsq::k_ofdm_filter_gaussian);
    EXPECT_EQ(0.6, c.get_filter_alpha());
    c.set_filter_alpha(0.3);
    c.set_filter_type(dsq::k_ofdm_filter_nyquist);
    EXPECT_EQ(0.5, c.get_filter_alpha());
    c.set_filter_type(dsq::k_ofdm_filter_none);
    EXPECT_EQ(0.0, c.get_filter_alpha());
    c.set_filter_type(dsq::k_ofdm_filter_gaussian);
    EXPECT_EQ(0.3, c.get_filter_alpha());
}

// Move assignment gives target the name, the PN facet, the generator state and the callback. The
// moved-from source then reads as defaults ("" name, option 2) and can still be used.
TEST(SunOfdmConfiguration, AdoptionMovesGeneratorNodeAndCallback)
{
    int source_calls = 0;
    cfg_802_15_4_sun_ofdm_t target;
    lib_iq_data_arr_t adopted_iq;
    {
        cfg_802_15_4_sun_ofdm_t source;
        source.set_callback([&](bool) { ++source_calls; });
        source.set_waveform_name("recalled");
        source.set_option(dsq::k_ofdm_option_4);
        source.pn_setup->set_pn_type(3);
        // Generating once before the move means target must produce the same IQ data afterwards.
        adopted_iq = quiet_iq(source);
        // Calls from the setup are cleared, so only calls after the move are counted.
        source_calls = 0;
        target = std::move(source);
        EXPECT_EQ("", source.get_waveform_name());
        EXPECT_EQ(dsq::k_ofdm_option_2, source.get_option());
        source.set_number_of_frames(2);
        // One call is counted across the move and the setter on the moved-from object.
        EXPECT_EQ(1, source_calls);
    }
    EXPECT_EQ("recalled", target.get_waveform_name());
    EXPECT_EQ(3, target.pn_setup->get_pn_type());
    // Equal IQ arrays show that the generator moved with its state intact.
    EXPECT_EQ(adopted_iq, quiet_iq(target));
    // target's PN facet reports to the lambda set on source; the lambda stays usable because
    // source_calls lives outside the block.
    target.pn_setup->set_pn_seed(7);
    EXPECT_EQ(2, source_calls);
}

// This combination is handed to expect_refused_everywhere. The FCS is turned off before the length
// so that 2047 is not cut.
TEST(SunOfdmConfiguration, RefusedGenerationSavesAndSendsNothing)
{
    cfg_802_15_4_sun_ofdm_t c;
    c.set_option(dsq::k_ofdm_option_1);
    c.set_mcs_level(dsq::k_ofdm_mcs0);
    c.set_oversampling_ratio(64);
    c.set_fcs_state(false);
    c.set_data_length(2047);
    c.set_number_of_frames(2000);
    iot_test::expect_refused_everywhere(c);
}

// Marker one is set only to show that markers are never written; every other checked value is that
// of a default object.
TEST(SunOfdmSection, SavedTreeHoldsTheWordsAndDerivedValues)
{
    cfg_802_15_4_sun_ofdm_t c;
    c.set_marker_one_source(1);
    pugi::xml_document doc;
    pugi::xml_node section = doc.append_child("ProtocolConfiguration");
    ASSERT_TRUE(c.save_state(section));
    EXPECT_STREQ("802.15.4 SUN OFDM", section.attribute("ProtocolType").value());
    const auto text = [&](const std::string& p) { return std::string(section.first_element_by_path(p.c_str()).text().get()); };
    EXPECT_EQ("4", text(path(k_basic, "OversamplingRatio")));
    // TotalSamplePoints is a derived value; 61546 is what the defaults with ratio 4 give.
    EXPECT_EQ("61546", text(path(k_basic, "TotalSamplePoints")));
    EXPECT_EQ("Option2", text(path(k_ofdm, "Option")));
    EXPECT_EQ("64", text(path(k_ofdm, "FftSize")));
    EXPECT_EQ("1000", text(path(k_ofdm, "IdleInterval")));
    EXPECT_EQ("NoneFilter", text(path(k_ofdm, "FilterType")));
    EXPECT_EQ("0", text(path(k_ofdm, "FilterAlpha")));
    EXPECT_EQ("Mcs3", text(path(k_packet, "McsLevel")));
    // The scrambler is saved as a two-digit index followed by its seed bits, here index 00.
    EXPECT_EQ("00_Seed000010111", text(path(k_packet, "Scrambler")));
    EXPECT_EQ("0_Octets4", text(path(k_packet, "FcsType")));
    EXPECT_EQ("GeneralMacFrame", text(path(k_psdu, "MdpuFrameType")));
    EXPECT_EQ("PN9", text(path(k_psdu, "PnSetupNode/PnType")));
    // Only the sum of payload and PHR symbols, 178, is checked, so the split between them can
    // change without failing the test.
    EXPECT_EQ("178", std::to_string(std::stoi(text(path(k_packet, "NumberOfOfdmSymbol"))) +
                                    std::stoi(text(path(k_packet, "PhrSetupNode/PhrNumberOfOfdmSymbol")))));
    EXPECT_EQ("Mcs0", text(path(k_packet, "PhrSetupNode/PhrMcsLevel")));
    // The element order of the packet group.
    std::string order;
    // Children are visited in document order with a space after each, so the expected list ends
    // with one.
    for (const pugi::xml_node child : section.first_element_by_path("ProtocolSetupNode/PacketSetupNode").children())
        order += std::string(child.name()) + " ";
    EXPECT_EQ("McsLevel ModulationCoding Scrambler Interleaving FcsType PsduSetupNode PaddingBits NumberOfOfdmSymbol "
              "PhrSetupNode ",
              order);
    EXPECT_EQ(std::string::npos, section_text(c).find("Marker"));
}

TEST(SunOfdmSection, WordsMissingElementsAndWrittenOnlyValues)
{
    cfg_802_15_4_sun_ofdm_t source;
    cfg_802_15_4_sun_ofdm_t c;
    // The word 10_Seed101110111 loads as k_ofdm_seed_2.
    ASSERT_TRUE(load_text(c, edited(source, path(k_packet, "Scrambler"), "10_Seed101110111")));
    EXPECT_EQ(dsq::k_ofdm_seed_2, c.get_scrambler());
    source.set_option(dsq::k_ofdm_option_3);
    // source now saves Option3, but each edited word fails to match through case, range or
    // emptiness, so c keeps option 2 from the previous load instead of taking a value from the
    // section.
    for (const char* word : {"option2", "Option5", "Option0", ""}) {
        ASSERT_TRUE(load_text(c, edited(source, path(k_ofdm, "Option"), word)));
        EXPECT_EQ(dsq::k_ofdm_option_2, c.get_option()) << word;
    }
    c.set_mcs_level(dsq::k_ofdm_mcs5);
    // An absent McsLevel leaves c's MCS5 as it was, while an absent IdleInterval sets 0 instead of
    // the default 1000, so missing elements do not all behave alike.
    ASSERT_TRUE(load_text(c, without(source, path(k_packet, "McsLevel"))));
    EXPECT_EQ(dsq::k_ofdm_mcs5, c.get_mcs_level());
    ASSERT_TRUE(load_text(c, without(source, path(k_ofdm, "IdleInterval"))));
    EXPECT_EQ(0u, c.get_idle_interval());

    // Derived values are recomputed, never read.
    cfg_802_15_4_sun_ofdm_t d;
    const std::string before = section_text(d);
    const struct {
        const char* element;
        const char* text;
    } written_only[] = {
        {"WaveformSetupNode/BasicSetupNode/TotalSamplePoints", "5"},
        {"WaveformSetupNode/BasicSetupNode/WaveformLength", "1"},
        {"ProtocolSetupNode/OfdmSettingNode/FftSize", "128"},
        {"ProtocolSetupNode/PacketSetupNode/ModulationCoding", "x"},
        {"ProtocolSetupNode/PacketSetupNode/PaddingBits", "7"},
        {"ProtocolSetupNode/PacketSetupNode/NumberOfOfdmSymbol", "9"},
        {"ProtocolSetupNode/PacketSetupNode/PhrSetupNode/PhrMcsLevel", "Mcs6"},
        {"ProtocolSetupNode/PacketSetupNode/PhrSetupNode/PhrFrameLength", "12"},
        {"ProtocolSetupNode/PacketSetupNode/PhrSetupNode/PhrHcs", "3"},
    };
    for (const auto& w : written_only) {
        // d is edited from its own saved text, so each load differs from before only in the
        // written-only element, and the saved text must come back unchanged.
        ASSERT_TRUE(load_text(d, edited(d, w.element, w.text)));
        EXPECT_EQ(before, section_text(d)) << w.element;
    }
}

// Each edit touches one element of source's section, so the windowing bound comes from source's
// ratio 4 and FFT size 64, not from a ratio loaded earlier. A frame count of -3 ends at 1.
TEST(SunOfdmSection, HostileNumbersAreBounded)
{
    cfg_802_15_4_sun_ofdm_t source;
    source.set_filter_type(dsq::k_ofdm_filter_gaussian);
    const char* const huge = "99999999999999999999999";
    cfg_802_15_4_sun_ofdm_t c;
    ASSERT_TRUE(load_text(c, edited(source, path(k_ofdm, "IdleInterval"), huge)));
    EXPECT_EQ(200000u, c.get_idle_interval());
    ASSERT_TRUE(load_text(c, edited(source, path(k_ofdm, "WindowingLength"), huge)));
    EXPECT_EQ(128u, c.get_windowing_length()); // ratio 4 x FFT size 64 / 2
    ASSERT_TRUE(load_text(c, edited(source, path(k_basic, "OversamplingRatio"), huge)));
    EXPECT_EQ(64u, c.get_oversampling_ratio());
    ASSERT_TRUE(load_text(c, edited(source, path(k_basic, "NumberOfFrames"), "-3")));
    EXPECT_EQ(1u, c.get_number_of_frames());
    cfg_802_15_4_sun_ofdm_t d;
    // 70000 octets must land where the setter puts 65535, and that bound stays below 2047 under
    // the default settings.
    ASSERT_TRUE(load_text(d, edited(source, path(k_psdu, "DataLength"), "70000")));
    cfg_802_15_4_sun_ofdm_t longest;
    longest.set_data_length(65535);
    EXPECT_EQ(longest.get_data_length(), d.get_data_length());
    EXPECT_LT(d.get_data_length(), 2047);
    // source uses the Gaussian filter, so FilterAlpha takes effect. Each hostile text must end
    // inside 0.1 to 1.0, loaded into a fresh object.
    for (const char* alpha : {"nan", "1e400", "-1e400"}) {
        cfg_802_15_4_sun_ofdm_t e;
        ASSERT_TRUE(load_text(e, edited(source, path(k_ofdm, "FilterAlpha"), alpha)));
        EXPECT_TRUE(e.get_filter_alpha() >= 0.1 && e.get_filter_alpha() <= 1.0) << alpha;
    }
}

// Four refusals: a foreign type, a root renamed ProtocolConfigurationX in both tags, 20 MiB of
// user bits, and a save into a node named Other. None of them changes c or calls back, and the
// refused save writes nothing.
TEST(SunOfdmSection, RefusedSectionsChangeNothing)
{
    cfg_802_15_4_sun_ofdm_t source;
    source.set_option(dsq::k_ofdm_option_1);
    cfg_802_15_4_sun_ofdm_t c;
    int calls = 0;
    c.set_callback([&](bool) { ++calls; });
    const std::string before = section_text(c);
    std::string xml = section_text(source);
    // The replaced span is 17 characters, exactly "802.15.4 SUN OFDM".
    xml.replace(xml.find("802.15.4 SUN OFDM"), 17, "802.15.4 SUN FSK");
    EXPECT_FALSE(load_text(c, xml));
    std::string other = section_text(source);
    // Spans of 22 and 23 characters cover "<ProtocolConfiguration" and "</ProtocolConfiguration",
    // so the renamed text stays well-formed.
    other.replace(other.find("<ProtocolConfiguration"), 22, "<ProtocolConfigurationX");
    other.replace(other.rfind("</ProtocolConfiguration"), 23, "</ProtocolConfigurationX");
    EXPECT_FALSE(load_text(c, other));
    EXPECT_FALSE(load_text(c, edited(source, path(k_psdu, "PnSetupNode/UserDefinedBits"), std::string(20u << 20, '1'))));
    EXPECT_EQ(before, section_text(c));
    EXPECT_EQ(0, calls);
    pugi::xml_document doc;
    EXPECT_FALSE(c.save_state(doc.append_child("Other")));
    EXPECT_FALSE(doc.first_child().first_child());
}

// Windowing 256 needs ratio 8, and length 2047 needs the FCS off. Loading must therefore set the
// ratio before the windowing length and the FCS state before the data length, or these values
// would be cut.
TEST(SunOfdmSection, RoundTripsRestoreEveryValueWhateverTheirBounds)
{
    cfg_802_15_4_sun_ofdm_t source;
    source.set_waveform_name("ofdm & <sun> \"x\"");
    source.set_number_of_frames(3);
    source.set_oversampling_ratio(8);
    source.set_windowing_length(256); // only within the bound of ratio 8
    source.set_idle_interval(250);
    source.set_stf_filter_state(false);
    source.set_filter_type(dsq::k_ofdm_filter_root_nyquist);
    source.set_filter_alpha(0.25);
    source.set_mcs_level(dsq::k_ofdm_mcs5);
    source.set_scrambler(dsq::k_ofdm_seed_3);
    source.set_interleaving(false);
    source.set_fcs_type(dsq::k_ofdm_fcs_2_octets);
    source.set_mac_header_state(false);
    source.set_fcs_state(false);
    source.set_data_length(2047); // only without the MAC FCS
    source.set_continuous_mode(false);
    // Frame type 2 is saved as the word DataFrame.
    source.set_mpdu_frame_type(2);
    source.pn_setup->set_pn_type(3);
    // These guards prove that source accepted the bounded values, so a later mismatch points at
    // the load.
    ASSERT_EQ(256u, source.get_windowing_length());
    ASSERT_EQ(2047, source.get_data_length());
    cfg_802_15_4_sun_ofdm_t c;
    ASSERT_TRUE(load_text(c, section_text(source)));
    // Byte-equal saved texts prove the whole section survived; the checks below pin individual
    // words.
    EXPECT_EQ(section_text(source), section_text(c));
    pugi::xml_document doc;
    doc.load_string(section_text(c).c_str());
    const auto text = [&](const std::string& p) {
        return std::string(doc.first_child().first_element_by_path(p.c_str()).text().get());
    };
    // The escaped name comes back with &, <, > and quotes intact.
    EXPECT_EQ("ofdm & <sun> \"x\"", text(path(k_basic, "WaveformName")));
    EXPECT_EQ("3", text(path(k_basic, "NumberOfFrames")));
    EXPECT_EQ("8", text(path(k_basic, "OversamplingRatio")));
    EXPECT_EQ("256", text(path(k_ofdm, "WindowingLength")));
    EXPECT_EQ("250", text(path(k_ofdm, "IdleInterval")));
    EXPECT_EQ("false", text(path(k_ofdm, "StfFilterState")));
    EXPECT_EQ("RootNyquistFilter", text(path(k_ofdm, "FilterType")));
    EXPECT_EQ("0.25", text(path(k_ofdm, "FilterAlpha")));
    EXPECT_EQ("Mcs5", text(path(k_packet, "McsLevel")));
    // Seed 3 is saved as index 11 with its own seed bits.
    EXPECT_EQ("11_Seed101111100", text(path(k_packet, "Scrambler")));
    EXPECT_EQ("false", text(path(k_packet, "Interleaving")));
    EXPECT_EQ("1_Octets2", text(path(k_packet, "FcsType")));
    EXPECT_EQ("false", text(path(k_psdu, "MacHeaderState")));
    EXPECT_EQ("DataFrame", text(path(k_psdu, "MdpuFrameType")));
    EXPECT_EQ("2047", text(path(k_psdu, "DataLength")));
    EXPECT_EQ("false", text(path(k_psdu, "ContinuousMode")));
    EXPECT_EQ("false", text(path(k_psdu, "FcsState")));
    EXPECT_EQ("PN15", text(path(k_psdu, "PnSetupNode/PnType")));

    // Each filter type with its own alpha; the alphas of the others stay.
    const struct {
        dsq::sun_ofdm_filter_type_t type;
        double alpha;
        const char* word;
    } filters[] = {{dsq::k_ofdm_filter_gaussian, 0.35, "GaussianFilter"},
                   {dsq::k_ofdm_filter_root_nyquist, 0.75, "RootNyquistFilter"},
                   {dsq::k_ofdm_filter_nyquist, 0.125, "NyquistFilter"}};
    // For each type, the chosen alpha must round-trip and appear with its word. Switching the
    // loaded object to each other type must then show a different alpha, so the load stored the
    // value under its own type only.
    for (const auto& f : filters) {
        cfg_802_15_4_sun_ofdm_t s;
        s.set_filter_type(f.type);
        s.set_filter_alpha(f.alpha);
        cfg_802_15_4_sun_ofdm_t r;
        ASSERT_TRUE(load_text(r, section_text(s)));
        EXPECT_EQ(section_text(s), section_text(r)) << f.word;
        // The word must appear as the text right after an opening FilterType tag.
        EXPECT_NE(std::string::npos, section_text(r).find(std::string("<FilterType>") + f.word)) << f.word;
        EXPECT_EQ(f.alpha, r.get_filter_alpha()) << f.word;
        for (const auto& g : filters) {
            if (g.type == f.type)
                continue;
            r.set_filter_type(g.type);
            EXPECT_NE(f.alpha, r.get_filter_alpha()) << g.word;
        }
    }
}

} // namespace
