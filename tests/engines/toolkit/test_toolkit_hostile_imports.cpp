// Imports of files made elsewhere, by accident or on purpose: pipes and devices, refused files,
// absurd element counts, text that stops half-way. None hangs, none costs the earlier import, and
// each refusal says in one line what was refused and why.
#include "cfg_toolkit.h"
#include "toolkit_ascii_reader.h"
#include "toolkit_import_model.h"
#include "toolkit_mat_reader.h"

#include "mat_file_builder.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <pugixml.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>

using dsq::toolkit_import_model_t;
using namespace mat_fixture;

namespace {

// Binary mode writes zero bytes and "\r" exactly as given. The temporary stream closes the file
// before the next statement reads it.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

std::string decimal_lines(std::size_t n)
{
    std::ostringstream text;
    for (std::size_t k = 0; k < n; ++k)
        text << 0.001 * double(k) << "," << -0.002 * double(k) << "\n";
    return text.str();
}

// Everything a MAT import left in the model, to compare before and after a refused one.
struct mat_snapshot_t {
    std::string path;
    std::vector<std::string> names;
    dsq::uint32 i_index = 0;
    dsq::uint32 q_index = 0;
    dsq::uint32 points = 0;
    dsq::lib_iq_data_arr_t iq;

    // Copies the path, names, indices, count and built samples at construction, so a later refused
    // import cannot reach the copies. Names are gathered by index up to the variable count.
    explicit mat_snapshot_t(const toolkit_import_model_t& m)
        : path(m.get_mat_file_path()), i_index(m.get_i_data_index()), q_index(m.get_q_data_index()),
          points(m.get_number_of_points()), iq(m.get_iq_data_ref())
    {
        for (dsq::uint32 k = 0; k < m.get_mat_variable_count(); ++k)
            names.push_back(m.get_mat_variable_name(k));
    }
    // Every field must match. Comparing the iq vectors also catches a refused import that cleared
    // or rebuilt the samples.
    bool operator==(const mat_snapshot_t& o) const
    {
        return path == o.path && names == o.names && i_index == o.i_index && q_index == o.q_index &&
               points == o.points && iq == o.iq;
    }
};

// A MAT header followed by count mi_matrix elements with empty contents. It raises the element
// count without giving any variable values.
bytes_t many_empty_arrays(std::size_t count)
{
    bytes_t out = header();
    for (std::size_t k = 0; k < count; ++k)
        append(out, element(mi_matrix, {}, false));
    return out;
}

} // namespace

// A reader that opened the pipe would wait in its open until the pipe's keeper lets it go, seconds
// later, and the keeper says so; a device or a folder read would not end in these lines.
TEST(ToolkitHostileImports, PipesAndDevicesAreRefusedWithoutWaiting)
{
    brimvale_test::temp_dir_t dir;
    brimvale_test::fifo_t fifo(dir.file("pipe.mat"));
    std::filesystem::create_directory(dir.file("folder.mat"));
    // Three paths that are not regular files: a named pipe, a directory and the zero device. Each
    // is handed to all three readers.
    for (const std::string& path : {fifo.path(), dir.file("folder.mat"), std::string("/dev/zero")}) {
        SCOPED_TRACE(path);
        std::vector<dsq::toolkit_mat_variable_t> records;
        dsq::uint32 lines = 7;
        dsq::toolkit_ascii_columns_t columns(2);
        const std::string out = brimvale_test::capture_stdout([&] {
            EXPECT_FALSE(dsq::toolkit_mat_reader_read(path, records));
            EXPECT_FALSE(dsq::toolkit_ascii_reader_count_lines(path, lines));
            EXPECT_FALSE(dsq::toolkit_ascii_reader_read_decimal(path, columns, 2));
        });
        // Each reader prints exactly one line naming the path as not a regular file, and nothing
        // else.
        EXPECT_EQ(out, "Error: Failed to open .mat file: " + path + " is not a regular file.\n"
                       "Error: Failed to open ascii/txt/dat file: " + path + " is not a regular file.\n"
                       "Error: Failed to open ascii/txt/dat file: " + path + " is not a regular file.\n");
        // The count keeps its starting 7, so a refused path leaves the output untouched.
        EXPECT_EQ(lines, 7u);
    }
    // had_to_release reports whether the fifo's keeper had to free a waiting opener. False shows
    // that no reader blocked on the pipe.
    EXPECT_FALSE(fifo.had_to_release()) << "a reader waited on the pipe";
}

TEST(ToolkitHostileImports, RecalledSectionsNamingPipesDoNotHang)
{
    brimvale_test::temp_dir_t dir;
    brimvale_test::fifo_t fifo(dir.file("source"));
    // Both source words are tried, and MatFilePath and AsciiFilePath name the same pipe. Whichever
    // path the recall follows, it meets the pipe.
    for (const char* type : {"Mat-File 5", "ASCII/CSV/DAT"}) {
        SCOPED_TRACE(type);
        pugi::xml_document doc;
        pugi::xml_node section = doc.append_child("ProtocolConfiguration");
        section.append_attribute("ProtocolType").set_value("Toolkit");
        pugi::xml_node import = section.append_child("WaveformImport");
        import.append_child("SourceFileType").text().set(type);
        import.append_child("MatFilePath").text().set(fifo.path().c_str());
        import.append_child("AsciiFilePath").text().set(fifo.path().c_str());
        dsq::cfg_toolkit_t cfg;
        // load_state returns true even so. The output must name the pipe as not a regular file,
        // and the MAT path stays stored.
        const std::string out = brimvale_test::capture_stdout([&] { EXPECT_TRUE(cfg.load_state(section)); });
        EXPECT_NE(out.find(fifo.path() + " is not a regular file."), std::string::npos) << out;
        EXPECT_EQ(cfg.get_mat_file_path(), fifo.path());
    }
    EXPECT_FALSE(fifo.had_to_release()) << "the recall waited on the pipe";
}

TEST(ToolkitHostileImports, RefusedMatFilesKeepTheEarlierImport)
{
    brimvale_test::temp_dir_t dir;
    std::vector<double> ramp(300);
    for (std::size_t k = 0; k < ramp.size(); ++k)
        ramp[k] = double(k) - 100.0;
    write(dir.file("good.mat"), file({real_double("i", ramp), real_double("q", std::vector<double>(300, 2.0))}));
    brimvale_test::fifo_t fifo(dir.file("pipe.mat"));
    // The header is cut to 60 bytes, short of the 128-byte header the refusal line names.
    bytes_t short_file = header();
    short_file.resize(60);
    // Each case gives a label, a path, optional bytes written to that path first, and the last
    // error line the import must print.
    const struct {
        const char* what;
        std::string path;
        std::optional<bytes_t> bytes;   // written to the path when given
        std::string line;
    } cases[] = {
        {"missing", dir.file("none.mat"), {}, "Error: Failed to open .mat file."},
        {"named pipe", fifo.path(), {}, "Error: Failed to open .mat file: " + fifo.path() + " is not a regular file."},
        {"device", "/dev/zero", {}, "Error: Failed to open .mat file: /dev/zero is not a regular file."},
        {"empty file", dir.file("empty.mat"), bytes_t{},
         "Error: Failed to read .mat file: it is shorter than the 128-byte MAT-file header."},
        {"short header", dir.file("short.mat"), short_file,
         "Error: Failed to read .mat file: it is shorter than the 128-byte MAT-file header."},
        {"text file", dir.file("text.mat"), bytes_t(200, 'x'),
         "Error: Failed to read .mat file: it does not begin with \"MATLAB 5.0 MAT-file\"."},
        {"version 7.3", dir.file("v73.mat"), header("MATLAB 7.3 MAT-file, Platform: GLNXA64"),
         "Error: MAT-file v7.3 (HDF5) is not supported; save it with -v7 or older"},
        {"big-endian", dir.file("be.mat"), file({real_double("x", {1})}, header("MATLAB 5.0 MAT-file", "MI")),
         "Error: Big-endian .mat files are not supported; save the file little-endian."},
        {"header without elements", dir.file("bare.mat"), header(),
         "Error: The .mat file holds no variables: " + dir.file("bare.mat")},
        {"too many elements", dir.file("many.mat"), many_empty_arrays(dsq::k_mat_max_records + 1),
         "Error: The .mat file holds more than 65536 elements; it is refused."},
        // Variables without values: nothing to import.
        {"only empty arrays", dir.file("empties.mat"), many_empty_arrays(3),
         "Error: No variable of the .mat file holds values: " + dir.file("empties.mat")},
        {"lying dimensions", dir.file("lying.mat"),
         file({matrix("x", {1, 100}, class_double, {mi_double, raw(std::vector<double>(2, 1.0))})}),
         "Error: No variable of the .mat file holds values: " + dir.file("lying.mat")},
        {"negative dimensions", dir.file("negative.mat"),
         file({matrix("x", {1, -4}, class_double, {mi_double, raw(std::vector<double>(4, 1.0))})}),
         "Error: No variable of the .mat file holds values: " + dir.file("negative.mat")},
    };
    // For each case a fresh model imports good.mat, picks variable 1 as Q and builds 300 samples
    // before the refused import. The snapshot therefore holds a complete earlier import that could
    // be lost.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases without bytes rely on the path alone: a missing file, the pipe or /dev/zero.
        if (c.bytes)
            write(c.path, *c.bytes);
        toolkit_import_model_t m;
        ASSERT_TRUE(m.load_mat_file(dir.file("good.mat")));
        m.set_q_data_index(1);
        m.build_iq_data();
        ASSERT_EQ(m.get_iq_data_ref().size(), 300u);
        const mat_snapshot_t before(m);
        bool ok = true;
        const std::string out = brimvale_test::capture_stdout([&] { ok = m.load_mat_file(c.path); });
        EXPECT_FALSE(ok);
        // The refusal is the last error said; the damaged elements' lines may follow it.
        const auto lines = brimvale_test::split_lines(out);
        // Searches from the end for the last line starting with "Error: ", since lines about
        // damaged elements may follow the refusal.
        const auto last_error = std::find_if(lines.rbegin(), lines.rend(),
                                             [](const std::string& line) { return line.rfind("Error: ", 0) == 0; });
        ASSERT_NE(last_error, lines.rend());
        EXPECT_EQ(*last_error, c.line);
        // The whole snapshot, samples included, must equal the one taken before the refused load.
        EXPECT_TRUE(mat_snapshot_t(m) == before) << "the earlier import changed";
    }
}

TEST(ToolkitHostileImports, RecordCountAndMemoryAreCapped)
{
    // Empty 8-byte arrays: each is a record of its own. At the cap the file is read; past it, it
    // is refused at once and the list stays as it was.
    for (const std::size_t count : {dsq::k_mat_max_records, dsq::k_mat_max_records + 1}) {
        const bytes_t bytes = many_empty_arrays(count);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        // records starts with one entry. A successful read appends count records, giving count +
        // 1. A refusal leaves the single entry, so the reader neither clears the caller's list nor
        // leaves it partly filled.
        std::vector<dsq::toolkit_mat_variable_t> records(1);
        bool ok = false;
        const std::string out =
            brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read_stream(in, bytes.size(), records); });
        EXPECT_EQ(ok, count == dsq::k_mat_max_records) << count;
        EXPECT_EQ(records.size(), ok ? count + 1 : 1u);
        // Looks at most at the last 70 characters of output, with min guarding shorter outputs.
        // "65536 elements" must appear there exactly when the read was refused.
        EXPECT_EQ(out.substr(out.size() - std::min<std::size_t>(out.size(), 70)).find("65536 elements") != std::string::npos,
                  !ok);
    }
    // The memory the records hold: two 1000-value variables need more than 10000 bytes.
    const bytes_t two = file({real_double("a", std::vector<double>(1000, 1.0)), real_double("b", std::vector<double>(1000, 2.0))});
    dsq::toolkit_mat_limits_t limits = dsq::toolkit_mat_reader_default_limits();
    limits.max_record_bytes = 10000;
    std::istringstream in(std::string(two.begin(), two.end()));
    std::vector<dsq::toolkit_mat_variable_t> records;
    bool ok = true;
    const std::string out =
        brimvale_test::capture_stdout([&] { ok = dsq::toolkit_mat_reader_read_stream(in, two.size(), records, limits); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(records.empty());
    EXPECT_EQ(out, "Error: The variables of the .mat file need more than 10000 bytes of memory; it is refused.\n");
}

TEST(ToolkitHostileImports, TextImportStopsAtABadLineAndSaysSo)
{
    const std::string good = decimal_lines(500);
    const struct {
        const char* what;
        std::string text;
        std::size_t samples;
        std::string warning;   // after "<file>, "
    } cases[] = {
        {"nan", good + "nan,0\n" + decimal_lines(10), 500, "line 501: \"nan\" is not a finite number in range; 500 samples kept."},
        {"inf in Q", good + "0.5,inf\n", 500, "line 501: \"inf\" is not a finite number in range; 500 samples kept."},
        {"1e999", good + "1e999,1\n", 500, "line 501: \"1e999\" is not a finite number in range; 500 samples kept."},
        {"a word", good + "end,of data\n", 500, "line 501: \"end\" is not a number; 500 samples kept."},
        {"10 MB line", decimal_lines(100) + std::string(10 << 20, '7') + "\n" + decimal_lines(5), 100,
         "line 101: the line is longer than 65536 bytes; 100 samples kept."},
        {"clean", good, 500, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        brimvale_test::temp_dir_t dir;
        const std::string path = dir.file("iq.csv");
        write_text(path, c.text);
        dsq::cfg_toolkit_t cfg;
        cfg.set_source_file_type(toolkit_import_model_t::k_source_ascii);
        // The file loads even though a later line is bad. build_iq_data then meets the stop and
        // keeps the samples before it.
        ASSERT_TRUE(cfg.load_ascii_file(path));
        const std::string out = brimvale_test::capture_stdout([&] { cfg.build_iq_data(); });
        EXPECT_EQ(cfg.get_total_sample_points(), c.samples);
        // The warning is the path, ", " and the stop text. Printed, it gets a "Warning: " prefix,
        // and exactly one such line must appear, or none for the clean file.
        const std::string warning = c.warning.empty() ? "" : path + ", " + c.warning;
        EXPECT_EQ(cfg.get_import_warning(), warning);
        std::vector<std::string> warnings;
        for (const std::string& line : brimvale_test::split_lines(out))
            if (line.rfind("Warning", 0) == 0)
                warnings.push_back(line);
        EXPECT_EQ(warnings, warning.empty() ? std::vector<std::string>{} : std::vector<std::string>{"Warning: " + warning});
    }
}

TEST(ToolkitHostileImports, TextRefusalsSayWhy)
{
    brimvale_test::temp_dir_t dir;
    // Both files contain zero bytes, nul.csv only on its second line. The test expects both to be
    // refused with the UTF-16 message when loaded.
    const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("1\0,\0002\0\n\0", 8);
    write_text(dir.file("utf16.csv"), utf16);
    write_text(dir.file("nul.csv"), std::string("1,2\n\0\0\0\n", 8));
    // Refused when the file is loaded: the earlier file and its count stay.
    const struct {
        std::string path;
        std::string line;
    } at_load[] = {
        {dir.file("utf16.csv"), "Error: UTF-16 text is not supported: " + dir.file("utf16.csv")},
        {dir.file("nul.csv"), "Error: UTF-16 text is not supported: " + dir.file("nul.csv")},
        {"/dev/zero", "Error: Failed to open ascii/txt/dat file: /dev/zero is not a regular file."},
    };
    write_text(dir.file("good.csv"), decimal_lines(3));
    for (const auto& c : at_load) {
        SCOPED_TRACE(c.path);
        toolkit_import_model_t m;
        // Each case starts from good.csv with 3 points. The refused load must keep that path and
        // that count.
        ASSERT_TRUE(m.load_ascii_file(dir.file("good.csv")));
        m.set_source_file_type(toolkit_import_model_t::k_source_ascii);
        bool ok = true;
        EXPECT_EQ(brimvale_test::capture_stdout([&] { ok = m.load_ascii_file(c.path); }), c.line + "\n");
        EXPECT_FALSE(ok);
        EXPECT_EQ(m.get_ascii_file_path(), dir.file("good.csv"));
        EXPECT_EQ(m.get_number_of_points(), 3u);
    }
    // Files that yield no sample are refused when loaded: the earlier file and its count stay, and
    // the reason (with the line that stopped the reading) is there for the window.
    const std::string nothing = "toolkit_import_model_t::load_ascii_file Report: Nothing to import: ";
    const struct {
        const char* what;
        std::string text;
        std::string reason;   // <path> stands for the file
    } no_sample[] = {
        {"empty file", "", "<path> holds no samples."},
        {"header line", "I,Q\n1,2\n", "<path>, line 1: \"I\" is not a number; 0 samples kept.\n<path> holds no samples."},
        {"missing Q", "1\n2\n3\n", "<path> has no Q values (no second column)."},
        {"Q shorter", "1,2\n3\n", "I and Q differ in length (2 and 1 samples)."},
    };
    for (const auto& c : no_sample) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file(std::string(c.what) + ".csv");
        write_text(path, c.text);
        toolkit_import_model_t m;
        m.set_source_file_type(toolkit_import_model_t::k_source_ascii);
        ASSERT_TRUE(m.load_ascii_file(dir.file("good.csv")));
        bool ok = true;
        const auto lines = brimvale_test::split_lines(brimvale_test::capture_stdout([&] { ok = m.load_ascii_file(path); }));
        EXPECT_FALSE(ok);
        EXPECT_EQ(m.get_ascii_file_path(), dir.file("good.csv"));
        EXPECT_EQ(m.get_number_of_points(), 3u);
        std::string expected = c.reason;
        // Replaces every "<path>" with the file's real path, searching again from the start after
        // each replacement.
        for (std::size_t at = expected.find("<path>"); at != std::string::npos; at = expected.find("<path>"))
            expected.replace(at, 6, path);
        // get_import_error holds the whole reason, both lines when there are two.
        EXPECT_EQ(m.get_import_error(), expected);
        ASSERT_FALSE(lines.empty());
        // Only the last line of the reason is printed after the prefix. When the reason has no
        // '\n', rfind returns npos and npos + 1 wraps to 0, so the whole reason is used.
        EXPECT_EQ(lines.back(), nothing + expected.substr(expected.rfind('\n') + 1));
    }
}

// "Number of Points" counts the samples kept, not the lines; the warning says the same count.
TEST(ToolkitHostileImports, TheCountIsTheSamplesKept)
{
    brimvale_test::temp_dir_t dir;
    // "blank last lines" expects 5 although the file has two extra blank lines. The count is
    // samples kept, whereas toolkit_ascii_reader_count_lines counts blank lines.
    const struct {
        const char* what;
        std::string text;
        std::uint32_t points;
        std::string warning;  // after "<file>, "
    } cases[] = {
        {"nan at line 101", decimal_lines(100) + "nan,0\n" + decimal_lines(1), 100,
         "line 101: \"nan\" is not a finite number in range; 100 samples kept."},
        {"blank last lines", decimal_lines(5) + "\n\n", 5, ""},
        {"clean", decimal_lines(7), 7, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = dir.file("iq.csv");
        write_text(path, c.text);
        toolkit_import_model_t m;
        m.set_source_file_type(toolkit_import_model_t::k_source_ascii);
        // Loading alone already sets the count to the samples kept. The nan case has 102 lines but
        // counts 100, and the warning is available before any build.
        brimvale_test::capture_stdout([&] { ASSERT_TRUE(m.load_ascii_file(path)); });
        EXPECT_EQ(m.get_number_of_points(), c.points);
        EXPECT_EQ(m.get_import_warning(), c.warning.empty() ? "" : path + ", " + c.warning);
        // Building afterwards must leave the count unchanged and give a total of sample points
        // equal to it.
        brimvale_test::capture_stdout([&] { m.build_iq_data(); });
        EXPECT_EQ(m.get_number_of_points(), c.points);
        EXPECT_EQ(m.get_total_sample_points(), c.points);
    }
}

TEST(ToolkitHostileImports, QComesFromTheQVariable)
{
    brimvale_test::temp_dir_t dir;
    // Same sizes, different values: only the values tell I from Q.
    write(dir.file("iq.mat"), file({real_double("i", {1.0, 0.5, -0.5, 0.0}), real_double("q", {0.0, -0.25, 0.25, 1.0}),
                                    real_double("other", {9, 9, 9, 9})}));
    toolkit_import_model_t m;
    ASSERT_TRUE(m.load_mat_file(dir.file("iq.mat")));
    m.set_i_data_index(0);
    m.set_q_data_index(1);
    m.build_iq_data();
    // Each expected sample pairs the "i" value as the real part with the "q" value as the
    // imaginary part.
    const dsq::lib_iq_data_arr_t expected{{1.0, 0.0}, {0.5, -0.25}, {-0.5, 0.25}, {0.0, 1.0}};
    ASSERT_EQ(m.get_iq_data_ref().size(), expected.size());
    // Compared within 1e-12 rather than exactly.
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_LT(std::abs(m.get_iq_data_ref()[n] - expected[n]), 1e-12) << n;
    // With the indices swapped, each sample's real and imaginary parts must trade places. This
    // shows that Q follows the chosen Q variable.
    m.set_i_data_index(1);
    m.set_q_data_index(0);
    m.build_iq_data();
    for (std::size_t n = 0; n < expected.size(); ++n)
        EXPECT_LT(std::abs(m.get_iq_data_ref()[n] - std::complex<double>(expected[n].imag(), expected[n].real())), 1e-12)
            << n;
}
