/*
 * Tests how cfg_toolkit_t saves and recalls its "ProtocolConfiguration" section as pugixml nodes,
 * and also its sample building, waveform saving and callback handling. Most tests build a
 * configuration, save it into a section_t element, sometimes edit the saved text by hand with
 * section_t::set, then load it into a fresh configuration and compare getters or the re-saved XML.
 * Input files live in temporary directories: text files come from write_text and MAT files from
 * the mat_fixture builders. Whatever the code prints to stdout is captured, so the exact error
 * lines can be checked.
 */
#include "cfg_toolkit.h"

#include "mat_file_builder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

using dsq::cfg_toolkit_t;

namespace {

// Writes the text byte for byte. Binary mode keeps "\r" and "\n" unchanged. The temporary stream
// closes the file at the end of the statement, so a reader opened on the next line sees the whole
// text.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

// A document with one "ProtocolConfiguration" element holding the configuration's section.
struct section_t {
    // doc is declared before element so that it is constructed first. element's initializer
    // appends to doc, so swapping the two declarations would append to a document that does not
    // exist yet.
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("ProtocolConfiguration");

    // Yields an empty string when the group or entry is absent, because pugixml gives a null node
    // and empty text for missing children. A missing entry therefore looks the same as an empty
    // one here.
    std::string text(const char* group, const char* name) const { return element.child(group).child(name).text().get(); }
    // Only replaces the text of entries that already exist, such as those save_state wrote. On a
    // missing node pugixml's set does nothing, so a misspelt name leaves the section silently
    // unchanged.
    void set(const char* group, const char* name, const std::string& value)
    {
        element.child(group).child(name).text().set(value.c_str());
    }
};

// Collects child names in document order, so the comparisons below also check the order in which
// save_state writes its entries.
std::vector<std::string> child_names(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.emplace_back(child.name());
    return names;
}

} // namespace

TEST(CfgToolkit, PresetSectionText)
{
    cfg_toolkit_t cfg;
    // preset overwrites the rate and name set here. That is why the expected table holds 100000000
    // and "tmp" rather than 5e6 and "other".
    cfg.set_sample_rate(5e6);
    cfg.set_waveform_name("other");
    cfg.preset();
    section_t s;
    ASSERT_TRUE(cfg.save_state(s.element));
    EXPECT_STREQ(s.element.attribute("ProtocolType").value(), "Toolkit");
    // The section must hold exactly two groups, import then download. An added, missing or
    // reordered entry fails these equality checks.
    EXPECT_EQ(child_names(s.element), (std::vector<std::string>{"WaveformImport", "WaveformDownload"}));
    EXPECT_EQ(child_names(s.element.child("WaveformImport")),
              (std::vector<std::string>{"SourceFileType", "MatFilePath", "AsciiFilePath", "IDataIndex", "QDataIndex",
                                        "IsSeparateQFileEnable", "QSourceFilePath", "IsHexadecimalEnable",
                                        "IsLittleEndianEnable", "IsUnsignedNumberEnable", "IsSwapIQEnable",
                                        "NumberOfPoints", "SampleRate"}));
    EXPECT_EQ(child_names(s.element.child("WaveformDownload")),
              (std::vector<std::string>{"WaveformName", "IsMirrorSpectrumEable", "OversamplingRatio"}));
    // Each row names a group, an entry and the exact text save_state is expected to write after
    // preset: empty paths, zero indices and count, "false" flags and a ratio of "1".
    const struct expected_t {
        const char* group;
        const char* name;
        const char* text;
    } expected[] = {
        {"WaveformImport", "SourceFileType", "Mat-File 5"}, {"WaveformImport", "MatFilePath", ""},
        {"WaveformImport", "AsciiFilePath", ""},            {"WaveformImport", "IDataIndex", "0"},
        {"WaveformImport", "QDataIndex", "0"},              {"WaveformImport", "IsSeparateQFileEnable", "false"},
        {"WaveformImport", "QSourceFilePath", ""},          {"WaveformImport", "IsHexadecimalEnable", "false"},
        {"WaveformImport", "IsLittleEndianEnable", "false"}, {"WaveformImport", "IsUnsignedNumberEnable", "false"},
        {"WaveformImport", "IsSwapIQEnable", "false"},      {"WaveformImport", "NumberOfPoints", "0"},
        {"WaveformImport", "SampleRate", "100000000"},      {"WaveformDownload", "WaveformName", "tmp"},
        {"WaveformDownload", "IsMirrorSpectrumEable", "false"}, {"WaveformDownload", "OversamplingRatio", "1"},
    };
    for (const expected_t& e : expected)
        EXPECT_EQ(s.text(e.group, e.name), e.text) << e.name;

    // A target whose name is not "ProtocolConfiguration" is refused. The checks on its first child
    // and first attribute show that nothing was written into it before the refusal.
    pugi::xml_document doc;
    pugi::xml_node wrong = doc.append_child("Other");
    EXPECT_FALSE(cfg.save_state(wrong));
    EXPECT_TRUE(wrong.first_child().empty());
    EXPECT_TRUE(wrong.first_attribute().empty());
}

TEST(CfgToolkit, AsciiSectionRoundTripRecountsTheFile)
{
    brimvale_test::temp_dir_t dir;
    write_text(dir.file("i.csv"), "1\n2\n3\n");
    // The Q file name contains "&" and "<", which XML must escape. The path comparison after
    // recall therefore checks that the section stores these characters and reads them back intact.
    write_text(dir.file("q & <q>.csv"), "4\n5\n6\n");
    cfg_toolkit_t saved;
    saved.set_source_file_type(1);
    saved.set_separate_q_file_enable(true);
    ASSERT_TRUE(saved.load_ascii_file(dir.file("i.csv")));
    saved.set_q_source_file_path(dir.file("q & <q>.csv"));
    saved.set_hexadecimal_enable(true);
    saved.set_little_endian_enable(true);
    saved.set_unsigned_number_enable(true);
    saved.set_swap_iq_enable(true);
    // 0.1 + 1234.5 has no short exact decimal form. The exact equality after recall therefore
    // requires the rate to be written with full round-trip precision.
    saved.set_sample_rate(0.1 + 1234.5);
    saved.set_waveform_name("imported wave");
    saved.set_mirror_spectrum_enable(true);
    saved.set_oversampling_ratio(7);
    section_t s;
    ASSERT_TRUE(saved.save_state(s.element));
    EXPECT_EQ(s.text("WaveformImport", "SourceFileType"), "ASCII/CSV/DAT");
    EXPECT_EQ(s.text("WaveformImport", "NumberOfPoints"), "3");
    s.set("WaveformImport", "NumberOfPoints", "999"); // never read
    write_text(dir.file("i.csv"), "1\n2\n3\n4\n");     // recounted at load

    cfg_toolkit_t loaded;
    int updates = 0;
    // Counts notifications. The test only requires that loading raises at least one, not a
    // particular number.
    loaded.set_callback([&](bool) { ++updates; });
    ASSERT_TRUE(loaded.load_state(s.element));
    EXPECT_GT(updates, 0);
    EXPECT_EQ(loaded.get_source_file_type(), 1);
    EXPECT_EQ(loaded.get_ascii_file_path(), dir.file("i.csv"));
    EXPECT_EQ(loaded.get_number_of_points(), 4u);
    EXPECT_TRUE(loaded.get_separate_q_file_enable());
    EXPECT_EQ(loaded.get_q_source_file_path(), dir.file("q & <q>.csv"));
    EXPECT_TRUE(loaded.get_hexadecimal_enable());
    EXPECT_TRUE(loaded.get_little_endian_enable());
    EXPECT_TRUE(loaded.get_unsigned_number_enable());
    EXPECT_TRUE(loaded.get_swap_iq_enable());
    EXPECT_EQ(loaded.get_sample_rate(), 0.1 + 1234.5);
    EXPECT_EQ(loaded.get_waveform_name(), "imported wave");
    EXPECT_TRUE(loaded.get_mirror_spectrum_enable());
    EXPECT_EQ(loaded.get_oversampling_ratio(), 7u);
}

TEST(CfgToolkit, MatSectionReloadsTheFile)
{
    brimvale_test::temp_dir_t dir;
    using namespace mat_fixture;
    // Three variables of two values each. The section stores only the path and the two indices, so
    // the recall must read the file again to get back 3 variables and 2 points.
    write(dir.file("iq.mat"), file({real_double("a", {1, 2}), real_double("b", {3, 4}), real_double("c", {5, 6})}));
    cfg_toolkit_t saved;
    ASSERT_TRUE(saved.load_mat_file(dir.file("iq.mat")));
    saved.set_i_data_index(2);
    saved.set_q_data_index(1);
    section_t s;
    ASSERT_TRUE(saved.save_state(s.element));

    cfg_toolkit_t loaded;
    ASSERT_TRUE(loaded.load_state(s.element));
    EXPECT_EQ(loaded.get_mat_variable_count(), 3u);
    EXPECT_EQ(loaded.get_i_data_index(), 2u);
    EXPECT_EQ(loaded.get_q_data_index(), 1u);
    EXPECT_EQ(loaded.get_number_of_points(), 2u);

    // The file gone at recall: still true, no variables, both stored indices refused.
    std::filesystem::remove(dir.file("iq.mat"));
    cfg_toolkit_t missing;
    bool ok = false;
    // With the file removed, load_state still returns true. Stdout shows the failed open and then
    // both indices rejected, since no variable exists. The stored path survives even though
    // nothing was read.
    const std::string out = brimvale_test::capture_stdout([&] { ok = missing.load_state(s.element); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "Error: Failed to open .mat file.\nm_idata_index err\nm_qdata_index err\n");
    EXPECT_EQ(missing.get_mat_variable_count(), 0u);
    EXPECT_EQ(missing.get_mat_file_path(), dir.file("iq.mat"));
    EXPECT_EQ(missing.get_i_data_index(), 0u);
}

// A text import saved after a MAT import keeps the MAT variable choice: the section's words come
// back the same after a recall.
TEST(CfgToolkit, AsciiSectionKeepsTheMatChoice)
{
    brimvale_test::temp_dir_t dir;
    using namespace mat_fixture;
    write(dir.file("iq.mat"), file({real_double("a", {1, 2}), real_double("b", {3, 4}), real_double("c", {5, 6})}));
    write_text(dir.file("iq.csv"), "1,2\n3,4\n5,6\n");
    cfg_toolkit_t saved;
    ASSERT_TRUE(saved.load_mat_file(dir.file("iq.mat")));
    saved.set_i_data_index(2);
    saved.set_q_data_index(1);
    // The MAT file is loaded and its indices chosen first, then the source switches to text. The
    // saved section keeps IDataIndex 2 and QDataIndex 1 even though the text import is the active
    // one.
    saved.set_source_file_type(1);
    ASSERT_TRUE(saved.load_ascii_file(dir.file("iq.csv")));
    section_t first;
    ASSERT_TRUE(saved.save_state(first.element));
    EXPECT_EQ(first.text("WaveformImport", "SourceFileType"), "ASCII/CSV/DAT");
    EXPECT_EQ(first.text("WaveformImport", "IDataIndex"), "2");
    EXPECT_EQ(first.text("WaveformImport", "QDataIndex"), "1");

    cfg_toolkit_t loaded;
    ASSERT_TRUE(loaded.load_state(first.element));
    section_t second;
    ASSERT_TRUE(loaded.save_state(second.element));
    std::ostringstream first_text;
    std::ostringstream second_text;
    first.doc.save(first_text);
    second.doc.save(second_text);
    // The XML must be byte-for-byte equal after save, load and save again. Any value the recall
    // altered, such as an index reset for lack of MAT variables, would show up here.
    EXPECT_EQ(second_text.str(), first_text.str());
    EXPECT_EQ(loaded.get_number_of_points(), 3u); // the text file's count, not the MAT one
}

TEST(CfgToolkit, LoadRules)
{
    cfg_toolkit_t source;
    source.set_sample_rate(123456);
    section_t s;
    ASSERT_TRUE(source.save_state(s.element));

    // Another element name, another or unknown protocol text, no attribute: false, nothing changed.
    pugi::xml_document doc;
    pugi::xml_node renamed = doc.append_copy(s.element);
    renamed.set_name("Other");
    // "toolkit" differs from "Toolkit" only by case, so the protocol word is compared
    // case-sensitively. Each refused load must leave the default rate of 1e8 untouched.
    for (const char* type : {"Custom IQ", "toolkit", ""}) {
        pugi::xml_node other = doc.append_copy(s.element);
        other.attribute("ProtocolType").set_value(type);
        cfg_toolkit_t target;
        EXPECT_FALSE(target.load_state(other)) << type;
        EXPECT_EQ(target.get_sample_rate(), 1e8);
    }
    cfg_toolkit_t target;
    EXPECT_FALSE(target.load_state(renamed));
    pugi::xml_node no_attribute = doc.append_copy(s.element);
    no_attribute.remove_attribute("ProtocolType");
    EXPECT_FALSE(target.load_state(no_attribute));
    EXPECT_EQ(target.get_sample_rate(), 1e8);

    // Values clamped or converted while reading.
    const struct case_t {
        const char* rate;
        const char* ratio;
        double expected_rate;
        dsq::uint32 expected_ratio;
    } cases[] = {
        {"5e8", "2.9", 2e8, 2}, {"0", "0", 100, 1},    {"250.5", "-1", 250.5, 10}, {"1e6", "-7.5", 1e6, 10},
        {"nan", "abc", 100, 1}, {"1e6x", "1e30", 1e6, 10}, {"", "", 100, 1},         {"  42", "-0.5", 100, 1},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(std::string(c.rate) + " / " + c.ratio);
        s.set("WaveformImport", "SampleRate", c.rate);
        s.set("WaveformDownload", "OversamplingRatio", c.ratio);
        cfg_toolkit_t loaded;
        bool ok = false;
        // Output is captured only to keep it out of the test log; its contents are not checked for
        // these rows.
        brimvale_test::capture_stdout([&] { ok = loaded.load_state(s.element); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(loaded.get_sample_rate(), c.expected_rate);
        EXPECT_EQ(loaded.get_oversampling_ratio(), c.expected_ratio);
    }

    // An unknown source type word reads the section as a MAT section, the type unchanged.
    brimvale_test::temp_dir_t dir;
    write_text(dir.file("iq.csv"), "1,2\n");
    cfg_toolkit_t ascii;
    ascii.set_source_file_type(1);
    // The lowercase "ascii/csv/dat" does not match the saved word "ASCII/CSV/DAT". The section is
    // therefore read as a MAT section, whose path was never set in source and cannot be opened.
    // The source type stays 1 and the CSV file is never counted.
    s.set("WaveformImport", "SourceFileType", "ascii/csv/dat");
    s.set("WaveformImport", "AsciiFilePath", dir.file("iq.csv"));
    bool ok = false;
    const std::string out = brimvale_test::capture_stdout([&] { ok = ascii.load_state(s.element); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(out, "Error: Failed to open .mat file.\nm_idata_index err\nm_qdata_index err\n");
    EXPECT_EQ(ascii.get_source_file_type(), 1);
    EXPECT_EQ(ascii.get_number_of_points(), 0u); // the text file was not counted
}

TEST(CfgToolkit, MissingAsciiFileStillLoads)
{
    cfg_toolkit_t source;
    source.set_source_file_type(1);
    source.set_sample_rate(1e6);
    section_t s;
    ASSERT_TRUE(source.save_state(s.element));
    s.set("WaveformImport", "AsciiFilePath", "/nonexistent/iq.csv");
    cfg_toolkit_t loaded;
    bool ok = false;
    // The recall still succeeds and prints one error line. The count stays 0, and later settings
    // such as the 1e6 rate are still applied.
    const std::string out = brimvale_test::capture_stdout([&] { ok = loaded.load_state(s.element); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(out, "Error: Failed to open ascii/txt/dat file.\n");
    EXPECT_EQ(loaded.get_number_of_points(), 0u);
    EXPECT_EQ(loaded.get_sample_rate(), 1e6);
}

TEST(CfgToolkit, SamplesSaveAndDownload)
{
    brimvale_test::temp_dir_t dir;
    cfg_toolkit_t cfg;
    // iq starts with one sample so the test can show that a refused generate_iq_data leaves the
    // caller's array untouched.
    dsq::lib_iq_data_arr_t iq{{9, 9}};
    EXPECT_FALSE(cfg.generate_iq_data(iq));
    EXPECT_EQ(iq.size(), 1u);
    // Saving with no samples is refused, and no file is created at the target path.
    EXPECT_FALSE(cfg.save_waveform_file(dir.file("none.ARB")));
    EXPECT_FALSE(std::filesystem::exists(dir.file("none.ARB")));
    bool ok = true;
    // Before any samples exist the download also fails. Its output starts with "file_header = "
    // and lacks the failure report, so it fails differently from the download checked at the end.
    std::string out = brimvale_test::capture_stdout([&] { ok = cfg.download_waveform_to_instrument(); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(out.rfind("file_header = ", 0), 0u);
    EXPECT_EQ(out.find("Download Waveform Failed!"), std::string::npos);

    write_text(dir.file("iq.csv"), "0.5,0.25\n-1,0\n0,0.75\n");
    cfg.set_source_file_type(1);
    cfg.load_ascii_file(dir.file("iq.csv"));
    std::vector<int> progress;
    // The progress callback is registered before build_iq_data so that every report of the build
    // is collected.
    cfg.set_progress_callback([&](int p) { progress.push_back(p); });
    cfg.build_iq_data();
    // For three samples the expected reports are exactly 33 and 100, so the intermediate report is
    // a whole-number percentage: 1 of 3 gives 33.
    EXPECT_EQ(progress, (std::vector<int>{33, 100}));
    ASSERT_TRUE(cfg.generate_iq_data(iq));
    EXPECT_EQ(iq.size(), 3u);
    EXPECT_EQ(cfg.get_total_sample_points(), 3u);
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg.save_waveform_file(dir.file("wave.ARB"))); });
    // The file must be larger than 3 samples times 4 bytes, so a file of that size or smaller
    // fails the check.
    EXPECT_GT(std::filesystem::file_size(dir.file("wave.ARB")), 3u * 4u);

    // No instrument session here: the download fails and says so.
    out = brimvale_test::capture_stdout([&] { ok = cfg.download_waveform_to_instrument(); });
    EXPECT_FALSE(ok);
    EXPECT_NE(out.find("cfg_toolkit_t::download_wavefrom_to_instrument Report : Download Waveform Failed!\n"),
              std::string::npos);
}

TEST(CfgToolkit, CallbacksSurvivePresetAndDieWithTheConfiguration)
{
    int updates = 0;
    // held is captured by value in the callback. After held.reset() below, only copies of the
    // callback keep the int alive, so watch expires exactly when every copy has been destroyed.
    auto held = std::make_shared<int>(0);
    const std::weak_ptr<int> watch = held;
    {
        cfg_toolkit_t cfg;
        cfg.set_callback([held, &updates](bool on) { updates += on ? 1 : 0; });
        held.reset();
        // preset runs after the callback is installed. The single update from the setter that
        // follows shows that preset kept the callback.
        cfg.preset();
        // The counter is cleared after preset so that notifications preset may raise are not
        // counted.
        updates = 0;
        cfg.set_mirror_spectrum_enable(true);
        EXPECT_EQ(updates, 1);
        EXPECT_FALSE(watch.expired());
    }
    // The model and the configuration each held a copy; both went with the configuration.
    EXPECT_TRUE(watch.expired());

    // A new callback replaces both copies of the old one.
    auto replaced = std::make_shared<int>(0);
    const std::weak_ptr<int> replaced_watch = replaced;
    cfg_toolkit_t cfg;
    // replaced is owned only by this first lambda, so replaced_watch expiring shows that the
    // second set_callback destroyed every copy of it.
    cfg.set_callback([replaced](bool) {});
    replaced.reset();
    cfg.set_callback([&updates](bool) { updates += 10; });
    EXPECT_TRUE(replaced_watch.expired());
    updates = 0;
    cfg.set_swap_iq_enable(true);
    // Exactly 10 after one setter: only the new callback ran, once.
    EXPECT_EQ(updates, 10);
}
