/*
 * Tests the custom IQ configuration page and its engine: the ARB file header, the saved XML
 * section with its element order, words and 17-digit numbers, recall round trips, refusal of
 * foreign or malformed sections, and sample handout and file writing. It also checks which thread
 * owns an engine made on a worker. The CfgCustomIq fixture presets its configuration before each
 * test, and tests change settings directly on the engine through model(). Sections are saved into
 * a section_t element and loaded into a fresh configuration; comparing the whole saved text, or
 * the engine's values field by field, shows whether a recall kept every setting. Printed reports
 * are captured by quiet() and matched where a test pins them.
 */
#include "cfg_custom_iq.h"

#include "files_io/arb_file_writer.h"
#include "files_io/protocol_state_file.h"
#include "signal_lib/plib.h"
#include "test_support.h"

#include <QCoreApplication>
#include <QThread>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using dsq::cfg_custom_iq_t;
using dsq::custom_iq_t;
using dsq::custom_iq_values_t;

namespace {

// Runs fn with stdout captured and returns what it printed, so a test can both silence reports and
// check them.
std::string quiet(const std::function<void()>& fn)
{
    return brimvale_test::capture_stdout(fn);
}

// A document with one "ProtocolConfiguration" element.
struct section_t {
    pugi::xml_document doc;
    // The member initialiser creates the element as soon as the document exists, so every section
    // starts with one empty "ProtocolConfiguration" element.
    pugi::xml_node element = doc.append_child("ProtocolConfiguration");

    // Reads one child of a group. A missing group or child gives an empty string.
    std::string text(const char* group, const char* name) const
    {
        return element.child(group).child(name).text().get();
    }
    // Only edits existing elements. On a missing group or child, the set goes to pugixml's empty
    // node and has no effect, so a misspelt name changes nothing.
    void set(const char* group, const char* name, const std::string& value)
    {
        element.child(group).child(name).text().set(value.c_str());
    }
    std::string xml() const
    {
        std::ostringstream out;
        doc.save(out, "\t");
        return out.str();
    }
};

std::string saved_xml(cfg_custom_iq_t& cfg)
{
    section_t section;
    // EXPECT rather than ASSERT, because a fatal assertion cannot be used in a function that
    // returns a string. A failed save still yields whatever text was written.
    EXPECT_TRUE(cfg.save_state(section.element));
    return section.xml();
}

// Returns the names in document order, so the saved-section test can pin the order of elements as
// well as their names.
std::vector<std::string> child_names(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.emplace_back(child.name());
    return names;
}

// Compares member by member so that a failure names the field that differs.
void expect_same_values(const custom_iq_values_t& a, const custom_iq_values_t& b)
{
    EXPECT_EQ(a.waveform_name, b.waveform_name);
    EXPECT_EQ(a.frame_number, b.frame_number);
    EXPECT_EQ(a.mirror_spectrum, b.mirror_spectrum);
    EXPECT_EQ(a.data_source_type, b.data_source_type);
    EXPECT_EQ(a.symbol_length, b.symbol_length);
    EXPECT_EQ(a.symbol_rate, b.symbol_rate);
    EXPECT_EQ(a.custom_bits, b.custom_bits);
    EXPECT_EQ(a.modulation_type, b.modulation_type);
    EXPECT_EQ(a.apsk_qam_modulation, b.apsk_qam_modulation);
    EXPECT_EQ(a.gray_enable, b.gray_enable);
    EXPECT_EQ(a.mfsk_modulation, b.mfsk_modulation);
    EXPECT_EQ(a.fsk_deviation, b.fsk_deviation);
    EXPECT_EQ(a.multitone_mode, b.multitone_mode);
    EXPECT_EQ(a.multitone_sample_rate, b.multitone_sample_rate);
    EXPECT_EQ(a.multitone_freq_spacing, b.multitone_freq_spacing);
    EXPECT_EQ(a.multitone_start_freq, b.multitone_start_freq);
    EXPECT_EQ(a.multitone_stop_freq, b.multitone_stop_freq);
    EXPECT_EQ(a.multitone_number, b.multitone_number);
    EXPECT_EQ(a.multitone_single_side, b.multitone_single_side);
    EXPECT_EQ(a.multitone_notch_enable, b.multitone_notch_enable);
    EXPECT_EQ(a.multitone_notch_start_freq, b.multitone_notch_start_freq);
    EXPECT_EQ(a.multitone_notch_stop_freq, b.multitone_notch_stop_freq);
    EXPECT_EQ(a.custom_constellation, b.custom_constellation);
    EXPECT_EQ(a.custom_constellation_name, b.custom_constellation_name);
    EXPECT_EQ(a.show_constellation_symbol, b.show_constellation_symbol);
    EXPECT_EQ(a.lfm_mode, b.lfm_mode);
    EXPECT_EQ(a.lfm_sample_rate, b.lfm_sample_rate);
    EXPECT_EQ(a.lfm_sweep_time, b.lfm_sweep_time);
    EXPECT_EQ(a.lfm_band_width, b.lfm_band_width);
    EXPECT_EQ(a.lfm_freq_offset, b.lfm_freq_offset);
    EXPECT_EQ(a.lfm_sweep_type, b.lfm_sweep_type);
    EXPECT_EQ(a.lfm_segments, b.lfm_segments);
    EXPECT_EQ(a.lfm_sweep_data, b.lfm_sweep_data);
    EXPECT_EQ(a.filter_type, b.filter_type);
    EXPECT_EQ(a.filter_alpha, b.filter_alpha);
    EXPECT_EQ(a.filter_length, b.filter_length);
    EXPECT_EQ(a.oversampling, b.oversampling);
}

// Every parameter away from its preset value.
void set_every_parameter(custom_iq_t& m)
{
    // The name holds &, <, > and quotes, all of which must survive XML escaping and parsing.
    m.set_waveform_name("wave & <name> \"1\"");
    m.set_waveform_frame_number(7);
    m.set_mirror_spectrum_enable(true);
    m.set_data_source_type(6);
    m.set_custom_bits("1011001");
    m.set_symbol_length(1000);
    m.set_symbol_rate(2500000);
    m.set_apsk_qam_modulation(19);
    m.set_gray_enable(true);
    // MFSK becomes the active family, while the APSK/QAM and multitone settings are still set and
    // saved. One round trip therefore covers every family's elements.
    m.set_modulation_type(custom_iq_t::k_mode_mfsk);
    m.set_mfsk_modulation(28);
    m.set_fsk_deviation(300000.5);
    m.set_multitone_mode(true);
    m.set_multitone_sample_rate(3e7);
    m.set_multitone_freq_spacing(1e6 / 3.0);
    m.set_multitone_start_freq(1.1e6);
    m.set_multitone_stop_freq(5.3e6);
    m.set_multitone_number(7);
    m.set_multitone_single_side(true);
    m.set_multitone_notch_enable(true);
    m.set_multitone_notch_stop_freq(3.1e6);
    m.set_multitone_notch_start_freq(2.1e6);
    m.set_custom_constellation_data({{0, {-0.5, 0.25}}, {1, {0.5, -0.125}}, {2, {1.0, 1.0}}, {3, {-1.0, 0.0}}});
    // The name contains a comma, the same separator used in the constellation and sweep-data
    // texts.
    m.set_custom_constellation_name("My,Points");
    m.set_show_constellation_symbol(true);
    m.set_lfm_mode(true);
    m.set_lfm_sample_rate(2e8);
    m.set_lfm_sweep_time(0.0025);
    m.set_lfm_band_width(3e7);
    m.set_lfm_freq_offset(-1e6);
    m.set_lfm_sweep_type(custom_iq_t::k_sweep_down);
    m.set_lfm_segments(4);
    // Segment 3 is the last of the four segments requested just above.
    m.set_lfm_segment_frequency(3, 1.5e6, 0);
    m.set_lfm_segment_frequency(3, -2.5e6, 1);
    m.set_lfm_segment_duration(3, 0.0007);
    m.set_filter_type(custom_iq_t::k_filter_gaussian);
    m.set_filter_alpha(0.1);
    m.set_filter_length(16);
    m.set_oversampling(6);
}

class CfgCustomIq : public ::testing::Test {
protected:
    // Every test starts from a preset configuration. model() returns the engine by reference, so
    // edits made through it are what cfg saves.
    void SetUp() override { quiet([&] { cfg.preset(); }); }
    custom_iq_t& model() { return *cfg.get_engine(); }
    cfg_custom_iq_t cfg;
};

} // namespace

TEST_F(CfgCustomIq, ArbHeaderAfterPreset)
{
    // RMS is computed from the preset's generated samples and formatted with the same
    // double_to_string, so the expected header follows whatever samples the preset produced.
    const std::string rms = dsq::double_to_string(dsq::common_lib::plib_t::get_complex_array_rms(model().get_iq_data()));
    const std::string expected = "FileType,IQ,Version,3.0,FileName,CurrentSettings,SoftwareName,Brimvale,"
                                 "SoftwareVersion,2.0.0.1.2,ProtocolType,CustomIq,ProtocolVersion,Undefined,"
                                 "SampleRate,2000000,RMS," + rms + ",IQData,";
    std::string header;
    // get_arb_file_header prints the header after "file_header = " as well as returning it; both
    // are checked.
    const std::string printed = quiet([&] { header = model().get_arb_file_header(); });
    EXPECT_EQ(header, expected);
    EXPECT_EQ(printed, "file_header = " + expected + "\n");

    model().set_waveform_name("abc");
    // Once a name is set, FileName becomes that name plus ".ARB" instead of CurrentSettings.
    EXPECT_NE(model().build_arb_file_header().find(",FileName,abc.ARB,"), std::string::npos);
}

TEST_F(CfgCustomIq, HeaderRateAndRmsBelongToTheGeneratedSamples)
{
    model().set_symbol_rate(500000); // not regenerated: the samples still have 2 MHz
    EXPECT_NE(model().build_arb_file_header().find(",SampleRate,2000000,"), std::string::npos);
    quiet([&] { model().generate_waveform(); });
    // After regeneration, 500 kHz symbols give a 1 MHz sample rate, which is two samples per
    // symbol.
    EXPECT_NE(model().build_arb_file_header().find(",SampleRate,1000000,"), std::string::npos);

    model().set_modulation_type(custom_iq_t::k_mode_multitone);
    quiet([&] { model().generate_waveform(); });
    // Each family reports its own rate: 10 MHz for multitone and 100 MHz for LFM, whose samples
    // have an RMS of 1.
    EXPECT_NE(model().build_arb_file_header().find(",SampleRate,10000000,"), std::string::npos);
    model().set_modulation_type(custom_iq_t::k_mode_lfm);
    quiet([&] { model().generate_waveform(); });
    EXPECT_NE(model().build_arb_file_header().find(",SampleRate,100000000,RMS,1,"), std::string::npos);
}

TEST_F(CfgCustomIq, SavedSectionUsesTheVocabularyAndSeventeenDigits)
{
    // 0.1 has no exact binary form, so at 17 significant digits it is written as
    // 0.10000000000000001. Values that are already short at 17 digits, such as 0.001, keep their
    // short form.
    model().set_filter_alpha(0.1);
    section_t section;
    ASSERT_TRUE(cfg.save_state(section.element));
    EXPECT_STREQ(section.element.attribute("ProtocolType").value(), "Custom IQ");
    EXPECT_EQ(child_names(section.element), (std::vector<std::string>{"Basic", "DataSource", "Modulation", "Filter"}));
    EXPECT_EQ(child_names(section.element.child("Basic")),
              (std::vector<std::string>{"WaveformName", "WaveformFrameNumber", "TotalSamplePoints", "WaveformLength",
                                        "MirrorSpectrumEnable"}));
    EXPECT_EQ(child_names(section.element.child("DataSource")),
              (std::vector<std::string>{"DataSourceType", "symbolLength", "symbolRate", "customBits", "bitsPerSymbol"}));
    EXPECT_EQ(child_names(section.element.child("Modulation")),
              (std::vector<std::string>{
                  "modulationType", "ApskQamModulation", "grayEnable", "MfskModulation", "fskDeviation",
                  "multitoneMode", "multitoneSampleRate", "multitoneFreqSpacing", "multitoneStartFreq",
                  "multitoneStopFreq", "multitoneNumber", "multitoneSingleSide", "multitoneNotchEnable",
                  "multitoneNotchStartFreq", "multitoneNotchStopFreq", "customConstellationData",
                  "customConstellationName", "showConstellationSymbol", "lfmMode", "lfmSampleRate", "lfmSweepTime",
                  "lfmBandWidth", "lfmFreqOffset", "lfmSweepType", "lfmSegments", "lfmTotalTime", "lfmSweepData"}));
    EXPECT_EQ(child_names(section.element.child("Filter")),
              (std::vector<std::string>{"filterType", "filterAlpha", "filterLength", "oversampling"}));

    EXPECT_EQ(section.text("Basic", "TotalSamplePoints"), "1024");
    EXPECT_EQ(section.text("Basic", "MirrorSpectrumEnable"), "false");
    EXPECT_EQ(section.text("DataSource", "DataSourceType"), "PN9");
    EXPECT_EQ(section.text("DataSource", "bitsPerSymbol"), "4");
    // This word contains "&&". It is escaped in the XML and reads back as the same text.
    EXPECT_EQ(section.text("Modulation", "modulationType"), "APSK && QAM");
    EXPECT_EQ(section.text("Modulation", "ApskQamModulation"), "16QAM");
    EXPECT_EQ(section.text("Modulation", "MfskModulation"), "2FSK");
    EXPECT_EQ(section.text("Modulation", "lfmSweepTime"), "0.001");
    EXPECT_EQ(section.text("Modulation", "lfmSweepType"), "Triangle");
    // A derived total is saved at full precision as well: 0.004 with 17 significant digits.
    EXPECT_EQ(section.text("Modulation", "lfmTotalTime"), "0.0040000000000000001");
    EXPECT_EQ(section.text("Filter", "filterType"), "Root Cosine");
    EXPECT_EQ(section.text("Filter", "filterAlpha"), "0.10000000000000001");

    section_t wrong;
    // Saving into an element with any other name must fail and write no children.
    pugi::xml_node other = wrong.doc.append_child("Protocol");
    EXPECT_FALSE(cfg.save_state(other));
    EXPECT_FALSE(other.first_child());
}

TEST_F(CfgCustomIq, TotalSamplePointsKeepsAll64Bits)
{
    // A rate of 1.2e10 samples per second over 100 one-second segments gives 1.2e12 points, well
    // past the 32-bit limit of about 4.29e9. Truncation would therefore show both in the getter
    // and in the saved text.
    model().set_modulation_type(custom_iq_t::k_mode_lfm);
    model().set_lfm_mode(true);
    model().set_lfm_sample_rate(1.2e10);
    model().set_lfm_segments(100);
    for (dsq::uint32 i = 0; i < 100; ++i)
        model().set_lfm_segment_duration(i, 1.0);
    EXPECT_EQ(model().get_total_sample_points(), 1200000000000ULL);
    section_t section;
    ASSERT_TRUE(cfg.save_state(section.element));
    EXPECT_EQ(section.text("Basic", "TotalSamplePoints"), "1200000000000");
}

TEST_F(CfgCustomIq, RecallRestoresEverySavedValue)
{
    struct scenario_t {
        const char* name;
        std::function<void(custom_iq_t&)> setup;
    };
    // Each scenario leaves the engine in a state that depends on the order of the setter calls or
    // on a bound. The loop checks that saving, parsing and loading give the same text and values.
    const scenario_t scenarios[] = {
        {"every parameter", set_every_parameter},
        {"deviation above the construction bound",
         [](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_mfsk);
             m.set_oversampling(8);
             m.set_fsk_deviation(5e6); // above 1.6 x the symbol rate
         }},
        {"deviation under a bound the oversampling lowered",
         [](custom_iq_t& m) {
             m.set_symbol_rate(4000000000ULL);
             m.set_oversampling(4); // symbol rate down to 2e9, deviation bound still 1.28e10
             // 1e10 lies above 1.6 × 2e9 = 3.2e9 but below the 1.28e10 bound named above. The
             // recalled deviation must still be 1e10.
             m.set_fsk_deviation(1e10);
         }},
        {"OQPSK with an odd ratio",
         [](custom_iq_t& m) {
             m.set_apsk_qam_modulation(3);
             m.set_oversampling(3);
             // The odd ratio of 3 is set while code 3 is active, and only then is OQPSK chosen.
             // The recalled engine has to reach the same state from the file alone.
             m.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk);
         }},
        {"OQPSK with Half Sine",
         [](custom_iq_t& m) {
             m.set_apsk_qam_modulation(3);
             m.set_oversampling(9);
             m.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk);
             m.set_filter_type(custom_iq_t::k_filter_half_sine);
         }},
        {"no filter keeps an earlier alpha and length",
         [](custom_iq_t& m) {
             m.set_filter_type(custom_iq_t::k_filter_gaussian);
             m.set_filter_alpha(3.0);
             m.set_filter_length(300);
             // With no filter, the alpha of 3.0 and length of 300 remain in the saved values and
             // must be recalled.
             m.set_filter_type(custom_iq_t::k_filter_none);
             m.set_symbol_length(100);
         }},
        {"MSK with Root Cosine",
         [](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_mfsk);
             m.set_mfsk_modulation(custom_iq_t::k_code_msk);
         }},
        {"multitone family", [](custom_iq_t& m) { m.set_modulation_type(custom_iq_t::k_mode_multitone); }},
        {"LFM family",
         [](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_lfm);
             m.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
         }},
        {"custom family",
         [](custom_iq_t& m) {
             // Points such as √0.5 and −1/3 have no short decimal form, so they check
             // full-precision saving of the constellation text.
             m.set_custom_constellation_data({{0, {std::sqrt(0.5), -std::sqrt(0.5)}}, {1, {-1.0 / 3.0, 0.25}}});
             m.set_custom_constellation_name("Pair");
             m.set_modulation_type(custom_iq_t::k_mode_custom);
         }},
        {"custom code in the APSK/QAM family",
         [](custom_iq_t& m) {
             m.set_custom_constellation_data({{0, {1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {-1.0, 0.0}}, {3, {0.0, -1.0}}});
             // This is the custom code inside the APSK/QAM family, as opposed to the custom
             // modulation family in the previous scenario.
             m.set_apsk_qam_modulation(custom_iq_t::k_code_custom);
         }},
    };
    for (const scenario_t& scenario : scenarios) {
        SCOPED_TRACE(scenario.name);
        cfg_custom_iq_t source;
        quiet([&] { source.preset(); });
        quiet([&] { scenario.setup(*source.get_engine()); });
        const std::string xml = saved_xml(source);

        section_t section;
        // Parsing the saved text again, rather than reusing the document, puts every value through
        // both the writer and the reader.
        ASSERT_TRUE(section.doc.load_string(xml.c_str()));
        cfg_custom_iq_t target;
        // The target is a fresh configuration that was never preset, so every value has to come
        // from the section.
        quiet([&] { EXPECT_TRUE(target.load_state(section.doc.child("ProtocolConfiguration"))); });
        EXPECT_EQ(saved_xml(target), xml);
        expect_same_values(target.get_engine()->get_values(), source.get_engine()->get_values());
        EXPECT_EQ(target.get_engine()->get_bits_per_symbol(), source.get_engine()->get_bits_per_symbol());
        EXPECT_EQ(target.get_engine()->get_total_sample_points(), source.get_engine()->get_total_sample_points());
    }
}

TEST_F(CfgCustomIq, ForeignOrMalformedSectionsChangeNothing)
{
    set_every_parameter(model());
    // Reference text: every refusal below must leave cfg saving exactly this.
    const std::string before = saved_xml(cfg);

    section_t toolkit;
    toolkit.element.append_attribute("ProtocolType").set_value("Toolkit");
    // A ProtocolType naming another page is refused. The following two cases refuse a missing
    // attribute and a correct type on an element not named ProtocolConfiguration.
    EXPECT_FALSE(cfg.load_state(toolkit.element));
    section_t unnamed;
    EXPECT_FALSE(cfg.load_state(unnamed.element));
    section_t wrong_name;
    pugi::xml_node other = wrong_name.doc.append_child("Protocol");
    other.append_attribute("ProtocolType").set_value("Custom IQ");
    EXPECT_FALSE(cfg.load_state(other));

    cfg_custom_iq_t source;
    quiet([&] { source.preset(); });
    section_t malformed;
    ASSERT_TRUE(source.save_state(malformed.element));
    // With "1,2" as sweep data, the load must fail and print exactly this one-line report.
    malformed.set("Modulation", "lfmSweepData", "1,2");
    EXPECT_EQ(quiet([&] { EXPECT_FALSE(cfg.load_state(malformed.element)); }),
              "cfg_custom_iq_t::load_state Report: Malformed lfmSweepData!\n");
    // The sweep data is emptied and the constellation text made unreadable. That load must fail
    // and print something.
    malformed.set("Modulation", "lfmSweepData", "");
    malformed.set("Modulation", "customConstellationData", "0,x");
    EXPECT_FALSE(quiet([&] { cfg.load_state(malformed.element); }).empty());

    // Neither the foreign sections nor the malformed ones changed anything in cfg.
    EXPECT_EQ(saved_xml(cfg), before);
}

TEST_F(CfgCustomIq, WordsCountOnlyForTheirOwnField)
{
    struct case_t {
        const char* group;
        const char* element;
        const char* word;
        std::function<int(const custom_iq_t&)> read;
        int expected;
    };
    // A word from one field's vocabulary is not accepted in another field. 16QAM in MfskModulation
    // gives 26 while 8FSK there gives 29, and 4FSK or Multitone2 in ApskQamModulation give 0 while
    // 32APSK gives 14.
    const case_t cases[] = {
        {"Filter", "filterType", "root cosine", [](const custom_iq_t& m) { return m.get_filter_type(); }, 0},
        {"Filter", "filterType", "Gaussian", [](const custom_iq_t& m) { return m.get_filter_type(); }, 3},
        {"Modulation", "MfskModulation", "16QAM", [](const custom_iq_t& m) { return m.get_mfsk_modulation(); }, 26},
        {"Modulation", "MfskModulation", "8FSK", [](const custom_iq_t& m) { return m.get_mfsk_modulation(); }, 29},
        {"Modulation", "ApskQamModulation", "4FSK", [](const custom_iq_t& m) { return m.get_apsk_qam_modulation(); }, 0},
        {"Modulation", "ApskQamModulation", "Multitone2",
         [](const custom_iq_t& m) { return m.get_apsk_qam_modulation(); }, 0},
        {"Modulation", "ApskQamModulation", "32APSK", [](const custom_iq_t& m) { return m.get_apsk_qam_modulation(); }, 14},
        {"Modulation", "lfmSweepType", "Sawtooth", [](const custom_iq_t& m) { return m.get_lfm_sweep_type(); }, 0},
        {"Modulation", "modulationType", "LFM", [](const custom_iq_t& m) { return m.get_modulation_type(); }, 4},
        {"DataSource", "DataSourceType", "PN23", [](const custom_iq_t& m) { return m.get_data_source_type(); }, 3},
        {"DataSource", "DataSourceType", "PN11", [](const custom_iq_t& m) { return m.get_data_source_type(); }, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.element) + " = " + c.word);
        section_t section;
        // Saved from the preset fixture, so exactly one element differs from a preset section in
        // each case.
        ASSERT_TRUE(cfg.save_state(section.element));
        section.set(c.group, c.element, c.word);
        cfg_custom_iq_t target;
        quiet([&] { ASSERT_TRUE(target.load_state(section.element)); });
        EXPECT_EQ(c.read(*target.get_engine()), c.expected);
    }
}

TEST_F(CfgCustomIq, CustomConstellationCodeIsStoredAsAnEmptyWord)
{
    quiet([&] { model().set_apsk_qam_modulation(custom_iq_t::k_code_custom); });
    section_t section;
    // The code without a word is a legal selection: saved quietly, not as a failed lookup.
    EXPECT_EQ(quiet([&] { EXPECT_TRUE(cfg.save_state(section.element)); }), "");
    ASSERT_TRUE(section.element.child("Modulation").child("ApskQamModulation"));
    // The element exists with empty text. This is what tells the custom code apart from a missing
    // element, which reads as 0 at the end of this test.
    EXPECT_EQ(section.text("Modulation", "ApskQamModulation"), "");

    cfg_custom_iq_t target;
    quiet([&] { ASSERT_TRUE(target.load_state(section.element)); });
    EXPECT_EQ(target.get_engine()->get_apsk_qam_modulation(), custom_iq_t::k_code_custom);

    // The same through a whole state file, with the reader's own parse options.
    brimvale_test::temp_dir_t dir;
    dsq::protocol_state_file_t file;
    file.file_name = dir.file("custom.state");
    file.cfg_list = {&cfg};
    ASSERT_TRUE(file.save_state_file());
    dsq::protocol_state_file_t recalled;
    recalled.file_name = file.file_name;
    // A local factory: type 8 yields a custom IQ configuration, and any other type yields null.
    const auto create = [](int type) -> std::unique_ptr<dsq::cfg_protocol_base_t> {
        return type == 8 ? std::make_unique<cfg_custom_iq_t>() : nullptr;
    };
    quiet([&] { ASSERT_TRUE(recalled.load_state_file(create)); });
    ASSERT_EQ(recalled.cfg_list.size(), 1u);
    auto* loaded = dynamic_cast<cfg_custom_iq_t*>(recalled.cfg_list.front());
    ASSERT_NE(loaded, nullptr);
    EXPECT_EQ(loaded->get_engine()->get_apsk_qam_modulation(), custom_iq_t::k_code_custom);
    // Empties the recalled list before recalled goes out of scope.
    recalled.clear_cfg_list();

    // A missing element still reads as the fallback code.
    section.element.child("Modulation").remove_child("ApskQamModulation");
    cfg_custom_iq_t missing;
    quiet([&] { ASSERT_TRUE(missing.load_state(section.element)); });
    EXPECT_EQ(missing.get_engine()->get_apsk_qam_modulation(), 0);
}

TEST_F(CfgCustomIq, MissingFilterSectionGivesTheLowerBounds)
{
    section_t section;
    ASSERT_TRUE(cfg.save_state(section.element));
    // Without the Filter group, each filter value reads as the lower bound expected below.
    section.element.remove_child("Filter");
    cfg_custom_iq_t target;
    quiet([&] { ASSERT_TRUE(target.load_state(section.element)); });
    const custom_iq_t& m = *target.get_engine();
    EXPECT_EQ(m.get_filter_type(), custom_iq_t::k_filter_none);
    EXPECT_DOUBLE_EQ(m.get_filter_alpha(), 0.01);
    EXPECT_EQ(m.get_filter_length(), 1u);
    EXPECT_EQ(m.get_oversampling(), 2u);
    EXPECT_TRUE(m.get_iq_data().empty()); // loading does not generate
}

TEST_F(CfgCustomIq, SamplesAreHandedOutSavedAndDownloadedAsGenerated)
{
    dsq::lib_iq_data_arr_t iq;
    // generate_iq_data hands out the samples the preset already generated, equal to the engine's
    // own array.
    EXPECT_TRUE(cfg.generate_iq_data(iq));
    EXPECT_EQ(iq, model().get_iq_data());

    brimvale_test::temp_dir_t dir;
    const std::string path = dir.file("wave.ARB");
    // Saving prints the header line first, which the find(...) == 0 check requires.
    EXPECT_TRUE(quiet([&] { EXPECT_TRUE(cfg.save_waveform_file(path)); }).find("file_header = ") == 0);
    // More than four bytes per sample, covering the samples plus the header.
    EXPECT_GT(std::filesystem::file_size(path), 4u * iq.size());

    // No instrument session: the download fails and says so.
    const std::string printed = quiet([&] { EXPECT_FALSE(cfg.download_waveform_to_instrument()); });
    const auto lines = brimvale_test::split_lines(printed);
    ASSERT_FALSE(lines.empty());
    // rfind starting at position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(lines.front().rfind("cfg_custom_iq_t::download_waveform_to_instrumentfile_header = FileType,IQ,", 0), 0u);
    // The last printed line is matched exactly, spelling included.
    EXPECT_EQ(lines.back(), "ui_custom_iq_page_t::download_wavefrom_to_instrument Report : Download Waveform Failed!");

    // After a refused generation nothing is handed out or written.
    model().set_modulation_type(custom_iq_t::k_mode_lfm);
    model().set_lfm_sample_rate(1.2e10);
    // 1.2e10 samples per second for one second means 1.2e10 samples. This generation is refused,
    // and the checks below depend on that.
    model().set_lfm_sweep_time(1.0);
    quiet([&] { model().generate_waveform(); });
    // After the refusal, generate_iq_data returns false and leaves iq empty, although iq held the
    // earlier samples.
    EXPECT_FALSE(cfg.generate_iq_data(iq));
    EXPECT_TRUE(iq.empty());
    quiet([&] { EXPECT_FALSE(cfg.save_waveform_file(dir.file("empty.ARB"))); });
    // The failed save must not leave a file behind.
    EXPECT_FALSE(std::filesystem::exists(dir.file("empty.ARB")));
}

// A recall makes its configurations on a worker thread: the engine still belongs to the main
// thread, where its page is and where anything posted to it must arrive.
TEST(CfgCustomIqThread, AnEngineMadeOnAWorkerBelongsToTheMainThread)
{
    // QCoreApplication keeps references to argc and argv, so both must outlive it; here they live
    // until the test returns.
    int argc = 1;
    char name[] = "engines_custom_iq_tests";
    char* argv[] = {name, nullptr};
    std::unique_ptr<QCoreApplication> application;
    // Only one application may exist per process, so one left by another test is reused.
    if (!QCoreApplication::instance())
        application = std::make_unique<QCoreApplication>(argc, argv);
    std::unique_ptr<cfg_custom_iq_t> made;
    // The configuration is constructed on a std::thread that is joined at once, so made is set
    // before the checks run.
    brimvale_test::capture_stdout([&] { std::thread([&made] { made = std::make_unique<cfg_custom_iq_t>(); }).join(); });
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->get_engine()->thread(), QCoreApplication::instance()->thread());
    // The configuration is released explicitly while the application still exists.
    made.reset();
}
