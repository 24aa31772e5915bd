/*
 * Tests the toolkit text reader's free functions: decimal and hexadecimal parsing from strings or
 * files into per-column vectors, line counting, and the limits on samples, line length and file
 * size. A parse appends to the columns the caller passes in. A failed conversion stops the reading
 * and fills a toolkit_ascii_stop_t with the line, the reason and the number of whole samples kept,
 * leaving the report to the caller. Failed opens and the sample and size refusals print one error
 * line each to stdout, which is captured here for exact comparison.
 */
#include "toolkit_ascii_reader.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

using dsq::toolkit_ascii_columns_t;

namespace {

// Binary mode keeps "\r", lone or in pairs, exactly as written. This matters for the line-end
// cases below.
void write_text(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary) << text;
}

struct decimal_read_t {
    bool ok = false;
    toolkit_ascii_columns_t columns{2};
    std::string out;
    dsq::toolkit_ascii_stop_t stop;
};

// Writes the text to a fresh temporary file and reads it with no sample limit (UINT64_MAX). The
// directory is removed on return, after the read and the capture have finished.
decimal_read_t read_decimal(const std::string& text, int n = 2)
{
    brimvale_test::temp_dir_t dir;
    write_text(dir.file("iq.csv"), text);
    decimal_read_t r;
    r.out = brimvale_test::capture_stdout([&] {
        r.ok = dsq::toolkit_ascii_reader_read_decimal(dir.file("iq.csv"), r.columns, n, UINT64_MAX, &r.stop);
    });
    return r;
}

using column_t = std::vector<double>;

} // namespace

TEST(ToolkitAsciiReader, FieldSplitting)
{
    const struct case_t {
        const char* text;
        column_t i;
        column_t q;
    } cases[] = {
        {"1.5,2.5\n", {1.5}, {2.5}},
        {"1.5 2.5\n", {1.5}, {2.5}},
        {"1.5\t2.5\n", {1.5}, {2.5}},
        {"1.5, 2.5\n", {1.5}, {2.5}},
        {"  1.5   2.5  \n", {1.5}, {2.5}},
        {"1.5,2.5,3.5\n", {1.5}, {2.5}},
        {"1.5 2.5 3.5\n", {1.5}, {2.5}},
        {"1.5;2.5\n", {1.5}, {}},
        {"1.5\n", {1.5}, {}},
        {"1.5,\n", {1.5}, {}},
        {"1.5,\r\n", {1.5}, {}}, // a CRLF line reads as its LF twin
        {"1.5,2.5\r\n-3,4e2\r\n", {1.5, -3}, {2.5, 400}},
        {"1,2\n\n   \n\t\n3,4", {1, 3}, {2, 4}},
        {"0x1p3 -.5e1\n", {8}, {-5}},
        {"", {}, {}},
        // Line ends of every kind, and an editor's UTF-8 byte-order mark.
        {"1 2\r3 4\r5 6", {1, 3, 5}, {2, 4, 6}},
        {"1,2\r3,4\r", {1, 3}, {2, 4}},
        {"1 2\n3 4\r\n5 6\r7 8\n", {1, 3, 5, 7}, {2, 4, 6, 8}},
        {"\xEF\xBB\xBF" "1,2\n3,4\n", {1, 3}, {2, 4}},
        {"\xEF\xBB\xBF" "1 2\r\n3 4", {1, 3}, {2, 4}},
    };
    // Every row must succeed and print nothing. Blank and whitespace-only lines are skipped, the
    // last line needs no line end, and a lone "\r" ends a line just as "\n" and "\r\n" do.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        const decimal_read_t r = read_decimal(c.text);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.columns[0], c.i);
        EXPECT_EQ(r.columns[1], c.q);
        EXPECT_EQ(r.out, "");
    }
}

TEST(ToolkitAsciiReader, ConversionFailuresStopAndKeepWhatWasRead)
{
    const char* const not_number = "is not a number";
    const char* const not_finite = "is not a finite number in range";
    const struct case_t {
        const char* text;
        column_t i;
        column_t q;
        std::uint64_t line;      // where the stop says the reading stopped
        std::string reason;
    } cases[] = {
        {"I,Q\n1,2\n", {}, {}, 1, std::string("\"I\" ") + not_number},
        {",\n", {}, {}, 1, std::string("\"\" ") + not_number},
        {"1,2\n3,x\n5,6\n", {1, 3}, {2}, 2, std::string("\"x\" ") + not_number},
        {"1,,2\n", {1}, {}, 1, std::string("\"\" ") + not_number},
        {"1,2\n3,nan\n", {1, 3}, {2}, 2, std::string("\"nan\" ") + not_finite},
        {"NaN 1\n", {}, {}, 1, std::string("\"NaN\" ") + not_finite},
        {"1 inf\n", {1}, {}, 1, std::string("\"inf\" ") + not_finite},
        {"-Infinity,1\n", {}, {}, 1, std::string("\"-Infinity\" ") + not_finite},
        {"1e999,1\n", {}, {}, 1, std::string("\"1e999\" ") + not_finite},
        {"1,1e-400\n", {1}, {}, 1, std::string("\"1e-400\" ") + not_finite},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.text);
        const decimal_read_t r = read_decimal(c.text);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.columns[0], c.i);
        EXPECT_EQ(r.columns[1], c.q);
        EXPECT_EQ(r.stop.line, c.line);
        EXPECT_EQ(r.stop.reason, c.reason);
        // In every row the Q length equals the number of complete I/Q pairs before the stop, and
        // kept must match it.
        EXPECT_EQ(r.stop.kept, c.q.size()) << "whole samples before the stop";
        EXPECT_EQ(r.out, "") << "the caller reports the stop";
    }
}

TEST(ToolkitAsciiReader, AppendsWithoutClearingAndHonoursTheColumnCount)
{
    // The columns start holding 9 and 8 to show that the parse appends. With n = 1, only the first
    // column receives 1 and 3, the first fields of each line, and the second keeps just 8. The
    // last argument, 100, is the value limit for this call.
    toolkit_ascii_columns_t columns{{9}, {8}};
    EXPECT_TRUE(dsq::toolkit_ascii_reader_parse_decimal("1 2\n3 4\n", columns, 1, 100));
    EXPECT_EQ(columns[0], (column_t{9, 1, 3}));
    EXPECT_EQ(columns[1], (column_t{8}));
    // n = 0 reads no column at all, so the first column stays at three values.
    EXPECT_TRUE(dsq::toolkit_ascii_reader_parse_decimal("1 2\n", columns, 0, 100));
    EXPECT_EQ(columns[0].size(), 3u);
    // Columns the caller did not supply are created.
    toolkit_ascii_columns_t none;
    // Parsing into an empty vector with n = 3 grows it to three columns, each getting one value;
    // the third gets 3.
    EXPECT_TRUE(dsq::toolkit_ascii_reader_parse_decimal("1,2,3\n", none, 3, 100));
    ASSERT_EQ(none.size(), 3u);
    EXPECT_EQ(none[2], (column_t{3}));
}

TEST(ToolkitAsciiReader, HexadecimalWords)
{
    // Reading the rows: "8000" is -32768 signed and 32768 unsigned. With swap, "3412" becomes
    // 0x1234 = 4660 and "00FF" becomes 0xFF00, which is -256 signed or 65280 unsigned. The
    // expected values keep only the low 16 bits of the parsed number: "1FFFF" gives 0xFFFF, that
    // is -1, and "-FFFF" is -65535, whose low bits 0x0001 give 1. Trailing non-hex characters end
    // the number ("12zz" gives 0x12).
    const struct case_t {
        const char* field;
        bool swap;
        bool is_unsigned;
        bool ok;
        double value;
    } cases[] = {
        {"7FFF", false, false, true, 32767},
        {"8000", false, false, true, -32768},
        {"8000", false, true, true, 32768},
        {"FFFF", false, false, true, -1},
        {"ffff", false, true, true, 65535},
        {"-1", false, false, true, -1},
        {"1FFFF", false, false, true, -1},
        {"3412", true, false, true, 4660},
        {"0x3412", true, true, true, 4660},
        {"00FF", true, false, true, -256},
        {"00FF", true, true, true, 65280},
        {"-FFFF", false, false, true, 1},
        {"  7fffffff", false, true, true, 65535},
        {"12zz", false, false, true, 0x12},
        {"FFFFFFFF", false, false, false, 0},
        {"-80000001", false, false, false, 0},
        {"zz", false, false, false, 0},
        {"", false, false, false, 0},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.field);
        // value starts at 12345 so that a refused conversion can be shown to leave it unchanged.
        double value = 12345;
        EXPECT_EQ(dsq::toolkit_ascii_reader_convert_hex(c.field, c.swap, c.is_unsigned, value), c.ok);
        EXPECT_EQ(value, c.ok ? c.value : 12345);
    }
}

TEST(ToolkitAsciiReader, HexadecimalFilesInBothByteOrders)
{
    brimvale_test::temp_dir_t dir;
    // Both separators and both line ends appear. Unswapped and signed, 0x8000 is -32768, 0xFF7F is
    // -129 and 0x0080 is 128. With swap, 0xFF7F becomes 0x7FFF and 0x0080 becomes 0x8000, which is
    // -32768 signed.
    write_text(dir.file("iq.txt"), "0102,FF7F\r\n8000 0080\n");
    const struct case_t {
        bool swap;
        bool is_unsigned;
        column_t i;
        column_t q;
    } cases[] = {
        {false, false, {0x0102, -32768}, {-129, 128}},
        {true, false, {0x0201, 128}, {0x7FFF, -32768}},
        {false, true, {0x0102, 0x8000}, {0xFF7F, 0x0080}},
        {true, true, {0x0201, 0x0080}, {0x7FFF, 0x8000}},
    };
    for (const case_t& c : cases) {
        toolkit_ascii_columns_t columns(2);
        EXPECT_TRUE(dsq::toolkit_ascii_reader_read_hex(dir.file("iq.txt"), columns, 2, c.swap, c.is_unsigned));
        EXPECT_EQ(columns[0], c.i);
        EXPECT_EQ(columns[1], c.q);
    }
}

TEST(ToolkitAsciiReader, LineCounts)
{
    brimvale_test::temp_dir_t dir;
    // Each row gives a text and its expected line count. A last line without its end still counts,
    // and blank lines count too ("1\n\n2\n" is 3). "\n", "\r\n" and a lone "\r" each end one line
    // ("1\n2\r\n3\r4" is 4), and the byte-order mark adds no line.
    const struct case_t {
        const char* text;
        dsq::uint32 count;
    } cases[] = {
        {"1\n2\n3", 3}, {"1\n\n2\n", 3}, {"", 0}, {"\n", 1}, {"1,2\r\n3,4\r\n", 2},
        {"1,2\r3,4\r5,6", 3}, {"1\r\r2\r", 3}, {"1\n2\r\n3\r4", 4}, {"\xEF\xBB\xBF" "1\n2\n", 2},
    };
    for (const case_t& c : cases) {
        write_text(dir.file("n.txt"), c.text);
        // count starts at 99, so a success that never wrote the result would fail the comparison.
        dsq::uint32 count = 99;
        EXPECT_TRUE(dsq::toolkit_ascii_reader_count_lines(dir.file("n.txt"), count));
        EXPECT_EQ(count, c.count) << c.text;
    }
}

TEST(ToolkitAsciiReader, MissingFileChangesNothing)
{
    dsq::uint32 count = 7;
    // Both start with known contents so the checks below can show that a failed open touches
    // neither the count nor the columns.
    toolkit_ascii_columns_t columns{{1}, {2}};
    const std::string out = brimvale_test::capture_stdout([&] {
        EXPECT_FALSE(dsq::toolkit_ascii_reader_count_lines("/nonexistent/iq.csv", count));
        EXPECT_FALSE(dsq::toolkit_ascii_reader_read_decimal("/nonexistent/iq.csv", columns, 2));
        EXPECT_FALSE(dsq::toolkit_ascii_reader_read_hex("/nonexistent/iq.csv", columns, 2, false, false));
    });
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(columns, (toolkit_ascii_columns_t{{1}, {2}}));
    EXPECT_EQ(out, "Error: Failed to open ascii/txt/dat file.\n"
                       "Error: Failed to open ascii/txt/dat file.\n"
                       "Error: Failed to open ascii/txt/dat file.\n");
}

TEST(ToolkitAsciiReader, Limits)
{
    // Too many values for a column: refused as a whole, the columns as they were.
    toolkit_ascii_columns_t columns{{42}, {}};
    std::string out = brimvale_test::capture_stdout([&] {
        // Limit 2 against three lines: the parse is refused as a whole rather than cut at two
        // samples.
        EXPECT_FALSE(dsq::toolkit_ascii_reader_parse_decimal("1,2\n3,4\n5,6\n", columns, 2, 2));
    });
    EXPECT_EQ(columns, (toolkit_ascii_columns_t{{42}, {}}));
    EXPECT_EQ(out, "Error: The ascii/txt/dat file holds too many samples.\n");
    // The limit counts the values this call adds, not the column's total. Two lines fit a limit of
    // 2 although the first column ends with three values, 42 plus the two new ones.
    EXPECT_TRUE(dsq::toolkit_ascii_reader_parse_hex("1,2\n3,4\n", columns, 2, false, false, 2));
    EXPECT_EQ(columns[0].size(), 3u);

    // An over-long line stops the reading; earlier lines stay, and the stop says where and why.
    toolkit_ascii_columns_t long_line(2);
    const std::string text = "1,2\n" + std::string(dsq::k_toolkit_ascii_max_line_bytes + 1, ' ') + "3,4\n";
    dsq::toolkit_ascii_stop_t stop;
    out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(dsq::toolkit_ascii_reader_parse_decimal(text, long_line, 2, 100, &stop)); });
    EXPECT_EQ(long_line, (toolkit_ascii_columns_t{{1}, {2}}));
    EXPECT_EQ(out, "");
    EXPECT_EQ(stop.line, 2u);
    EXPECT_EQ(stop.reason, "the line is longer than 65536 bytes");
    EXPECT_EQ(stop.kept, 1u);

    // A file above the size cap is not read at all (sparse: takes no disk space).
    brimvale_test::temp_dir_t dir;
    write_text(dir.file("huge.csv"), "1,2\n");
    // resize_file extends the file to one byte past the cap without writing data. Both calls
    // refuse it from its size alone, leaving count at 5 and the columns empty.
    std::filesystem::resize_file(dir.file("huge.csv"), dsq::toolkit_ascii_reader_max_file_bytes() + 1);
    dsq::uint32 count = 5;
    toolkit_ascii_columns_t untouched(2);
    out = brimvale_test::capture_stdout([&] {
        EXPECT_FALSE(dsq::toolkit_ascii_reader_count_lines(dir.file("huge.csv"), count));
        EXPECT_FALSE(dsq::toolkit_ascii_reader_read_decimal(dir.file("huge.csv"), untouched, 2));
    });
    EXPECT_EQ(count, 5u);
    EXPECT_TRUE(untouched[0].empty());
    EXPECT_EQ(out, "Error: The ascii/txt/dat file is too large to import.\n"
                   "Error: The ascii/txt/dat file is too large to import.\n");
}
