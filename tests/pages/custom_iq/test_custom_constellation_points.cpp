/*
 * Checks the static helpers of the custom constellation dialog and the cell parser of its table
 * delegate without building a widget. make_points turns {i, q, symbol} triples into points with
 * their polar fields filled. The tests pass these through validation, the symbol map round trip,
 * snapping, free symbol lookup and the text format. Failures are tagged with the case's name or
 * input text.
 */
#include "ui_custom_table_delegate.h"
#include "ui_dialog_custom_constellation.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>

namespace {

using dialog_t = ui_dialog_custom_constellation_t;
using kind_t = custom_constellation_recall_t::kind_t;

custom_constellation_points_t make_points(std::initializer_list<std::array<double, 3>> rows)
{
    custom_constellation_points_t points;
    for (const auto& row : rows) {
        custom_constellation_point_t p;
        p.i = row[0];
        p.q = row[1];
        p.symbol = unsigned(row[2]);
        p.update_polar();
        points.push_back(p);
    }
    return points;
}

// Cases cover a count that is not a power of two (0 and 3 fail, 1 and 4 pass), a symbol used
// twice, a symbol at or above the point count, and two points nearer than 1e-12.
TEST(custom_constellation_validation, gives_the_first_fault)
{
    struct case_t {
        const char* name;
        custom_constellation_points_t points;
        QString error;
    };
    custom_constellation_points_t thirty_two;
    for (unsigned s = 0; s < 32; ++s)
        thirty_two.push_back(make_points({{double(s), 0.0, double(s)}})[0]);
    thirty_two[5].symbol = 32;  // shown as 20 in the table
    const case_t cases[] = {
        {"four distinct points", make_points({{1, 0, 0}, {0, 1, 1}, {-1, 0, 2}, {0, -1, 3}}), QString()},
        {"one point", make_points({{1, 0, 0}}), QString()},
        {"three points", make_points({{1, 0, 0}, {0, 1, 1}, {-1, 0, 2}}),
         "The number of constellation symbols must be the power of 2.\nCurrent symbol number is 3."},
        {"no points", {}, "The number of constellation symbols must be the power of 2.\nCurrent symbol number is 0."},
        {"repeated symbol", make_points({{1, 0, 0}, {0, 1, 1}, {-1, 0, 1}, {0, -1, 3}}),
         "Duplicate symbol definition of <1> exists."},
        {"symbol out of range", make_points({{1, 0, 0}, {0, 1, 1}, {-1, 0, 2}, {0, -1, 4}}),
         "The definition of symbol <4> is out of range.\nValid range: (0 ~ 3)"},
        {"decimal symbol in the message", thirty_two,
         "The definition of symbol <32> is out of range.\nValid range: (0 ~ 31)"},
        {"points closer than 1e-12", make_points({{0.5, 0.5, 0}, {0.5, 0.5 + 1e-13, 1}}),
         "Duplicate IQ definition exists."},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(dialog_t::validate_points(c.points), c.error) << c.name;
}

// Symbol 2 appears twice and the later row, (-3, 0), wins, so three rows give two entries. Back as
// points they come sorted by symbol: (0, 2) first with mag 2 and phase pi/2, then the symbol 2
// point with mag 3 and phase pi.
TEST(custom_constellation_points, map_round_trip_sorts_and_later_row_wins)
{
    const auto points = make_points({{1, 0, 2}, {0, 2, 0}, {-3, 0, 2}});
    const dsq::lib_constellation_map_t map = dialog_t::points_to_map(points);
    ASSERT_EQ(map.size(), 2u);
    EXPECT_EQ(map.at(2), std::complex<double>(-3, 0));
    const custom_constellation_points_t back = dialog_t::map_to_points(map);
    ASSERT_EQ(back.size(), 2u);
    EXPECT_EQ(back[0].symbol, 0u);
    EXPECT_DOUBLE_EQ(back[0].mag, 2);
    EXPECT_DOUBLE_EQ(back[0].phase, M_PI / 2);
    EXPECT_DOUBLE_EQ(back[1].mag, 3);
    EXPECT_DOUBLE_EQ(back[1].phase, M_PI);
}

// 6e-17 and -5e-13 snap to exactly 0 while 1e-3 stays. The polar fields follow the snapped values,
// so point 0's phase equals pi/2 and point 2's mag is 0.
TEST(custom_constellation_points, snaps_only_tiny_parts)
{
    auto points = make_points({{6e-17, 1, 0}, {1e-3, 2e-3, 1}, {-5e-13, -5e-13, 2}});
    dialog_t::snap_small_values(points);
    EXPECT_EQ(points[0].i, 0.0);
    EXPECT_DOUBLE_EQ(points[0].phase, M_PI / 2);
    EXPECT_EQ(points[1].i, 1e-3);
    EXPECT_EQ(points[2].i, 0.0);
    EXPECT_EQ(points[2].q, 0.0);
    EXPECT_EQ(points[2].mag, 0.0);
}

// Gives the lowest unused symbol: 0 for no points, and 2 when 0, 1 and 3 are taken.
TEST(custom_constellation_points, free_symbol_fills_the_first_gap)
{
    EXPECT_EQ(dialog_t::free_symbol({}), 0u);
    EXPECT_EQ(dialog_t::free_symbol(make_points({{0, 0, 0}, {1, 0, 1}, {2, 0, 3}})), 2u);
}

TEST(custom_constellation_text, writes_six_digits_and_lower_case_hex)
{
    const auto points = make_points({{0.70710678, -0.00001, 10}, {-1, 2.5e-7, 255}});
    EXPECT_EQ(dialog_t::points_to_text(points), QString("0.707107,-1e-05,a\n-1,2.5e-07,ff\n"));
    const custom_constellation_recall_t back = dialog_t::text_to_points(dialog_t::points_to_text(points));
    ASSERT_EQ(back.kind, kind_t::ok);
    ASSERT_EQ(back.points.size(), 2u);
    EXPECT_DOUBLE_EQ(back.points[0].i, 0.707107);
    EXPECT_DOUBLE_EQ(back.points[0].q, -1e-05);
    EXPECT_EQ(back.points[0].symbol, 10u);
    EXPECT_DOUBLE_EQ(back.points[1].q, 2.5e-7);
    EXPECT_EQ(back.points[1].symbol, 255u);
}

TEST(custom_constellation_text, reads_in_file_order_across_line_ends)
{
    // CRLF ends, blank lines and spaces around fields are accepted. Points keep file order (symbol
    // 1 first), and (-1, 0) gets phase pi on reading.
    const custom_constellation_recall_t crlf = dialog_t::text_to_points("1,0,1\r\n\r\n -1 , 0 ,0\r\n");
    ASSERT_EQ(crlf.kind, kind_t::ok);
    ASSERT_EQ(crlf.points.size(), 2u);
    EXPECT_EQ(crlf.points[0].symbol, 1u);
    EXPECT_EQ(crlf.points[1].i, -1.0);
    EXPECT_EQ(crlf.points[1].symbol, 0u);
    EXPECT_DOUBLE_EQ(crlf.points[1].phase, M_PI);
}

// Every bad text gives bad_line, no points and the zero-based line index, with blank lines
// counted; the index 2 of the second and fifth cases shows this. nan, inf and 1e999 are refused
// like non-numbers.
TEST(custom_constellation_text, bad_lines_name_their_line_from_zero)
{
    struct case_t {
        QString text;
        int line;
        QString error;
    };
    const case_t cases[] = {
        {"1;0;1\n", 0, "Incomplete data"},
        {"1,0,1\n\n1,0\n", 2, "Incomplete data"},
        {"1,0,1,2\n", 0, "Incomplete data"},
        {"x,0,1\n", 0, "Value 'I' parse error"},
        {"1,0,0\r\n\r\n1,nan,1\r\n", 2, "Value 'Q' parse error"},
        {"1,inf,1\n", 0, "Value 'Q' parse error"},
        {"1e999,0,1\n", 0, "Value 'I' parse error"},
        {"1,0,g\n", 0, "Value 'Symbol' parse error"},
        {"1,0,100000000\n", 0, "Value 'Symbol' parse error"},
    };
    for (const case_t& c : cases) {
        const custom_constellation_recall_t r = dialog_t::text_to_points(c.text);
        EXPECT_EQ(r.kind, kind_t::bad_line) << c.text.toStdString();
        EXPECT_EQ(r.line, c.line) << c.text.toStdString();
        EXPECT_EQ(r.error, c.error) << c.text.toStdString();
        EXPECT_TRUE(r.points.empty());
    }
}

// Exactly k_max_point_lines lines pass and one more gives too_large. Each line writes its symbol
// in hex so every line parses.
TEST(custom_constellation_text, refuses_empty_and_oversized_texts)
{
    EXPECT_EQ(dialog_t::text_to_points("").kind, kind_t::no_points);
    EXPECT_EQ(dialog_t::text_to_points("\r\n\n  \n").kind, kind_t::no_points);
    QString many;
    for (int k = 0; k < dialog_t::k_max_point_lines; ++k)
        many += QString("%1,0,%2\n").arg(k).arg(QString::number(k, 16));
    EXPECT_EQ(dialog_t::text_to_points(many).kind, kind_t::ok);
    EXPECT_EQ(dialog_t::text_to_points(many + "1,1,0\n").kind, kind_t::too_large);
}

// A stored value is clamped per column: 0 and 1 to -1e9 ~ 1e9, 2 to 0 ~ 1e9, 3 to -180 ~ 180. Text
// equal to the shown text, empty text, a lone minus or 1e999 returns false and leaves the -42
// sentinel untouched.
TEST(custom_table_delegate, parses_whole_numbers_and_limits_by_column)
{
    struct case_t {
        int column;
        QString text;
        QString shown;
        bool stored;
        double value;
    };
    const case_t cases[] = {
        {0, "2.5e-07", "1", true, 2.5e-07},  {0, "5e12", "1", true, 1e9},   {1, "-5e12", "1", true, -1e9},
        {2, "-2", "1", true, 0}, {2, "2e9", "1", true, 1e9}, {3, "400", "0", true, 180},
        {3, "-400", "0", true, -180},        {0, "0.707107", "0.707107", false, 0},
        {0, "1e999", "1", false, 0},         {0, "", "1", false, 0},        {0, "-", "1", false, 0},
    };
    for (const case_t& c : cases) {
        double value = -42;
        EXPECT_EQ(ui_custom_table_delegate_t::parse_cell_text(c.column, c.text, c.shown, value), c.stored)
            << c.text.toStdString();
        if (c.stored)
            EXPECT_DOUBLE_EQ(value, c.value) << c.text.toStdString();
        else
            EXPECT_EQ(value, -42) << c.text.toStdString();
    }
}

} // namespace
