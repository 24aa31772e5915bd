/*
 * Tests the conversions in plib_func_t: the code and text tables for PRBS, modulation, filter,
 * mode and sweep types, and the tables that map codes from one numbering to another. It also tests
 * the text forms of bit lists, LFM sweep segments, complex points and constellation maps. The text
 * readers leave their output untouched on failure, so each malformed case compares against the
 * previous value. The file ends with the min and max of a list and the search for the two indices
 * that bracket a value in a sorted list.
 */
#include "plib_func.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <random>

#include <cmath>
#include <limits>

using namespace dsq;
using dsq::common_lib::plib_func_t;
using brimvale_test::capture_stdout;

// The custom IQ lists' words: every code of every table with its text, in code order.
TEST(PlibFunc, TextTablesInCodeOrder)
{
    using table_t = std::map<int, std::string>;
    // Each text gets the table size before it is added as its code, so the first text is 0 and the
    // codes follow list order.
    const auto numbered = [](std::initializer_list<const char*> texts) {
        table_t table;
        for (const char* text : texts)
            table.emplace(int(table.size()), text);
        return table;
    };
    EXPECT_EQ(common_lib::prbs_type_names(), numbered({"PN7", "PN9", "PN15", "PN23", "PN31", "USER", "CUSTOM"}));
    EXPECT_EQ(common_lib::modulation_type_names(),
              numbered({"2ASK",   "PR-ASK", "BPSK",    "QPSK",    "OQPSK",   "8PSK",       "16PSK",  "DBPSK",
                        "DQPSK",  "PI/4-DQPSK", "D8PSK", "PI/8-D8PSK", "D16PSK", "16APSK", "32APSK", "4QAM",
                        "8QAM",   "16QAM",  "32QAM",   "64QAM",   "128QAM",  "256QAM",     "512QAM", "1024QAM",
                        "2048QAM", "4096QAM", "2FSK",  "MSK",     "4FSK",    "8FSK",       "16FSK",  "Multitone2"}));
    EXPECT_EQ(common_lib::filter_type_names(),
              numbered({"None", "Raised Cosine", "Root Cosine", "Gaussian", "Half Sine"}));
    EXPECT_EQ(common_lib::modulation_mode_names(), numbered({"APSK && QAM", "MFSK", "Multitone", "Custom", "LFM"}));
    EXPECT_EQ(common_lib::lfm_sweep_type_names(), numbered({"Triangle", "Up", "Down"}));
}

TEST(PlibFunc, CodesToTextsAndBack)
{
    EXPECT_EQ(plib_func_t::get_filter_type_name(3), "Gaussian");
    EXPECT_EQ(plib_func_t::get_prbs_type_name(2), "PN15");
    EXPECT_EQ(plib_func_t::get_prbs_type_name(6), "CUSTOM");
    EXPECT_EQ(plib_func_t::get_modulation_type_name(9), "PI/4-DQPSK");
    EXPECT_EQ(plib_func_t::get_modulation_type_name(25), "4096QAM");
    EXPECT_EQ(plib_func_t::get_modulation_type_name(31), "Multitone2");
    EXPECT_EQ(plib_func_t::get_modulation_mode_name(0), "APSK && QAM");
    EXPECT_EQ(plib_func_t::get_lfm_sweep_type_name(2), "Down");
    EXPECT_EQ(common_lib::modulation_type_names().size(), 32u);

    const struct {
        const std::map<int, std::string>& table;
        int (*by_name)(const std::string&);
    } lookups[] = {{common_lib::prbs_type_names(), plib_func_t::get_prbs_type_by_name},
                   {common_lib::modulation_type_names(), plib_func_t::get_modulation_type_by_name},
                   {common_lib::filter_type_names(), plib_func_t::get_filter_type_by_name}};
    for (const auto& lookup : lookups) {
        for (const auto& entry : lookup.table) {
            // Each text maps back to its own code by exact match.
            EXPECT_EQ(lookup.by_name(entry.second), entry.first) << entry.second;
        }
    }
    // Lookup is case-sensitive. Unknown text gives 0, the same code as the first entry, so a
    // result of 0 alone does not show that the text was known.
    EXPECT_EQ(plib_func_t::get_modulation_type_by_name("16qam"), 0) << "unknown text gives 0";
    EXPECT_EQ(plib_func_t::get_filter_type_by_name(""), 0);
}

TEST(PlibFunc, CodeWithoutTextGivesEmptyTextAndReport)
{
    const struct {
        std::string (*getter)(int);
        int code;
        const char* line;
    } cases[] = {
        {plib_func_t::get_modulation_type_name, 32, "plib_func_t::get_modulation_type_name Report: Unknown code 32.\n"},
        {plib_func_t::get_prbs_type_name, 7, "plib_func_t::get_prbs_type_name Report: Unknown code 7.\n"},
        {plib_func_t::get_filter_type_name, -1, "plib_func_t::get_filter_type_name Report: Unknown code -1.\n"},
        {plib_func_t::get_modulation_mode_name, 5, "plib_func_t::get_modulation_mode_name Report: Unknown code 5.\n"},
        {plib_func_t::get_lfm_sweep_type_name, 3, "plib_func_t::get_lfm_sweep_type_name Report: Unknown code 3.\n"},
    };
    for (const auto& c : cases) {
        std::string text = "x";
        // On an unknown code each getter prints one report line naming itself and the code, and
        // returns empty text.
        EXPECT_EQ(capture_stdout([&] { text = c.getter(c.code); }), c.line);
        EXPECT_EQ(text, "");
    }
}

TEST(PlibFunc, TransferTables)
{
    const std::uint32_t prbs[][2] = {{0, 0}, {1, 1}, {2, 3}, {3, 4}, {4, 5}, {5, 6}, {6, 6}, {7, 6}, {100, 6},
                                     {0xFFFFFFFFu, 6}};
    // PRBS codes 0 and 1 stay as they are and 2 to 4 move up by one. Every code from 5 up,
    // including the largest 32-bit value, becomes 6.
    for (const auto& p : prbs) EXPECT_EQ(plib_func_t::transfer_prbs_type(p[0]), p[1]) << p[0];

    EXPECT_EQ(plib_func_t::transfer_modulator_type(0), 0u);
    EXPECT_EQ(plib_func_t::transfer_modulator_type(1), 1u);
    EXPECT_EQ(plib_func_t::transfer_modulator_type(3), 2u);
    // Only 0, 1 and 3 are known modulator types, with 3 becoming 2. Any other type prints a report
    // and gives 0.
    for (int mode : {2, 4, -1}) {
        std::uint32_t result = 9;
        EXPECT_EQ(capture_stdout([&] { result = plib_func_t::transfer_modulator_type(mode); }),
                  "plib_func_t::transfer_modulator_type Report: Unexpected Modulator Type!\n");
        EXPECT_EQ(result, 0u);
    }

    for (std::uint32_t code = 0; code <= 30; ++code) EXPECT_EQ(plib_func_t::transfer_constellation_type(code), code);
    // Codes 0 to 30 pass unchanged and 32 becomes 31. Codes 31 and above 32 are reported and give
    // 0.
    EXPECT_EQ(plib_func_t::transfer_constellation_type(32), 31u);
    for (std::uint32_t code : {31u, 33u, 0xFFFFFFFFu}) {
        std::uint32_t result = 9;
        EXPECT_EQ(capture_stdout([&] { result = plib_func_t::transfer_constellation_type(code); }),
                  "plib_func_t::transfer_constellation_type Report: Unexpected Constellation Type!\n");
        EXPECT_EQ(result, 0u);
    }

    const std::uint32_t modes[][2] = {{0, 0}, {25, 0}, {26, 1}, {30, 1}, {31, 2}, {32, 3}, {1000, 3}};
    // By the name table, types up to 25 (through 4096QAM) are mode 0 and 26 to 30 (the FSK and MSK
    // types) mode 1. Type 31 (Multitone2) is mode 2, and anything from 32 up is mode 3.
    for (const auto& m : modes) EXPECT_EQ(plib_func_t::get_modulation_mode_by_type(m[0]), int(m[1])) << m[0];
}

TEST(PlibFunc, BitText)
{
    // Every character other than '0' becomes 1, so both the 'x' here and the blank below read as
    // 1.
    EXPECT_EQ(plib_func_t::string_to_bit_arr("10x0"), (std::vector<std::uint8_t>{1, 0, 1, 0}));
    EXPECT_EQ(plib_func_t::string_to_bit_arr(" 0"), (std::vector<std::uint8_t>{1, 0}));
    EXPECT_TRUE(plib_func_t::string_to_bit_arr("").empty());
}

TEST(PlibFunc, LfmSweepTextRoundTripsExactly)
{
    const std::vector<lfm_sweep_segment_t> segments = {
        {1e6, 2e6, 1e-3}, {1234567.8, -2.5e6, 0.1}, {0.0, 1.0 / 3.0, 2e-9}};
    const std::string text = plib_func_t::lfm_sweep_data_to_string(segments);
    // Values are written as plain numbers with a comma after each one, including the last value of
    // a segment when another segment follows.
    EXPECT_EQ(text.substr(0, 22), "1000000,2000000,0.001,");
    std::vector<lfm_sweep_segment_t> read;
    ASSERT_TRUE(plib_func_t::string_to_lfm_sweep_data(text, read));
    EXPECT_EQ(read, segments);

    EXPECT_EQ(plib_func_t::lfm_sweep_data_to_string({}), "");
    read = segments;
    // Empty text reads as an empty list and succeeds, replacing what the list held.
    EXPECT_TRUE(plib_func_t::string_to_lfm_sweep_data("", read));
    EXPECT_TRUE(read.empty());
}

TEST(PlibFunc, LfmSweepTextReadsOlderAndLooseForms)
{
    const struct {
        const char* text;
        std::vector<lfm_sweep_segment_t> segments;
    } cases[] = {{"1e+06,2e+06,0.001", {{1e6, 2e6, 1e-3}}},
                 {"1,2,3,", {{1, 2, 3}}},
                 {" 4, 5x,6", {{4, 5, 6}}},
                 {"1.23457e+06,0,1,-5,-6,0.5", {{1234570, 0, 1}, {-5, -6, 0.5}}}};
    // Older exponent forms, a trailing comma, leading blanks and trailing characters after a
    // number are all accepted. Six values make two segments.
    for (const auto& c : cases) {
        std::vector<lfm_sweep_segment_t> read;
        EXPECT_TRUE(plib_func_t::string_to_lfm_sweep_data(c.text, read)) << c.text;
        EXPECT_EQ(read, c.segments) << c.text;
    }
}

TEST(PlibFunc, MalformedLfmSweepTextKeepsThePreviousList)
{
    const std::vector<lfm_sweep_segment_t> previous = {{1, 2, 3}};
    // Reading fails when the values do not fill whole triples, when a field is empty or not a
    // number, or when a value overflows a double.
    for (const char* text : {"1,2", "1,,3", "a,b,c", "1,2,3,4", "1e999,2,3", ","}) {
        auto segments = previous;
        EXPECT_FALSE(plib_func_t::string_to_lfm_sweep_data(text, segments)) << text;
        EXPECT_EQ(segments, previous) << text;
    }
}

TEST(PlibFunc, PointTexts)
{
    EXPECT_EQ(plib_func_t::complex_to_string({0.707107, -0.707107}), "0.707107-0.707107j");
    EXPECT_EQ(plib_func_t::complex_to_string({1, 0}), "1.000000+0.000000j");
    // A negative-zero imaginary part still gets a '+' before its own "-0.000000".
    EXPECT_EQ(plib_func_t::complex_to_string({1, -0.0}), "1.000000+-0.000000j");

    const struct {
        const char* text;
        std::complex<double> point;
    } cases[] = {{"0.707107-0.707107j", {0.707107, -0.707107}}, {"1.000000+-0.000000j", {1, 0}},
                 {"1-1j", {1, -1}},     {"-2.5j", {0, -2.5}},   {"+2.5j", {0, 2.5}},
                 {"2.5", {2.5, 0}},     {"1e+06+2e-3j", {1e6, 2e-3}}, {" 3 + 4j", {3, 4}}};
    // The reader accepts the writer's "+-" form, a bare imaginary or bare real part, exponents,
    // and blanks around the sign.
    for (const auto& c : cases) {
        std::complex<double> point{9, 9};
        EXPECT_TRUE(plib_func_t::string_to_complex(c.text, point)) << c.text;
        EXPECT_EQ(point, c.point) << c.text;
    }
    // Text with no number, or a lone "j" with or without a sign, is refused, and the point keeps
    // its value.
    for (const char* bad : {"", "j", "abc", "-j"}) {
        std::complex<double> point{9, 9};
        EXPECT_FALSE(plib_func_t::string_to_complex(bad, point)) << bad;
        EXPECT_EQ(point, std::complex<double>(9, 9));
    }
}

TEST(PlibFunc, ConstellationTextRoundTrips)
{
    const lib_constellation_map_t map = {{0, {1, 1}}, {1, {-1, -1}}};
    const std::string text = plib_func_t::constellation_map_to_string(map);
    // Index and point alternate, separated by commas, with six decimals for these points.
    EXPECT_EQ(text, "0,1.000000+1.000000j,1,-1.000000-1.000000j");
    lib_constellation_map_t read;
    ASSERT_TRUE(plib_func_t::string_to_constellation_map(text, read));
    EXPECT_EQ(read, map);

    // The largest 32-bit index survives a round trip.
    const lib_constellation_map_t far = {{7, {0.5, -0.25}}, {4294967295u, {-0.125, 0.0}}};
    ASSERT_TRUE(plib_func_t::string_to_constellation_map(plib_func_t::constellation_map_to_string(far), read));
    EXPECT_EQ(read, far) << "every index the writer produces reads back";
    EXPECT_EQ(plib_func_t::constellation_map_to_string({}), "");
}

TEST(PlibFunc, ConstellationPointsKeepEveryBit)
{
    // Points that six decimals cannot hold (normalised maps, tiny and huge values) are written
    // with 17 significant digits and read back exactly.
    lib_constellation_map_t map = {{0, {0.70710678118654757, -0.70710678118654757}},
                                   {1, {1e-9, -3.0e-7}},
                                   {2, {-123456.789012345, 2.5e10}},
                                   {3, {1.0 / 3.0, 0.0}}};
    std::mt19937 engine(5);
    std::uniform_real_distribution<double> value(-2.0, 2.0);
    // 196 random points in [-2, 2) drawn from a fixed seed, so every run tests the same values.
    for (dsq::uint32 k = 4; k < 200; ++k)
        map[k] = {value(engine), value(engine)};
    lib_constellation_map_t read;
    ASSERT_TRUE(plib_func_t::string_to_constellation_map(plib_func_t::constellation_map_to_string(map), read));
    // The doubles are compared for exact equality, so any digit lost in the text would fail here.
    EXPECT_EQ(read, map);
}

TEST(PlibFunc, ConstellationTextReadingRules)
{
    const struct {
        const char* text;
        lib_constellation_map_t map;
    } cases[] = {{"3,0.5+0.5j,3,1-1j", {{3, {1, -1}}}},
                 {"0,-2.5j", {{0, {0, -2.5}}}},
                 {"0,2.5", {{0, {2.5, 0}}}},
                 {"5", {}},
                 {"", {}},
                 {"1,1+1j,2", {{1, {1, 1}}}},
                 {"-1,0.5+0j", {{4294967295u, {0.5, 0}}}}};
    // Reading replaces the old map, since entry 99 is gone afterwards. A repeated index keeps its
    // last point, a trailing index with no point is dropped, and -1 wraps to 4294967295.
    for (const auto& c : cases) {
        lib_constellation_map_t read = {{99, {9, 9}}};
        EXPECT_TRUE(plib_func_t::string_to_constellation_map(c.text, read)) << c.text;
        EXPECT_EQ(read, c.map) << c.text;
    }
}

TEST(PlibFunc, MalformedConstellationTextKeepsThePreviousMap)
{
    const lib_constellation_map_t previous = {{2, {0.5, 0.5}}};
    // An index outside the 32-bit range in either direction, an empty or blank field, or a point
    // that is not a number makes the whole read fail.
    for (const char* text : {"x,1+1j", "0, ,1,2", "0,1+1j,1,,", "4294967296,1+1j", "-2147483649,1", "0,abcj", "1,,2,3"}) {
        auto map = previous;
        EXPECT_FALSE(plib_func_t::string_to_constellation_map(text, map)) << text;
        EXPECT_EQ(map, previous) << text;
    }
}

TEST(PlibFunc, MinMax)
{
    const double largest = std::numeric_limits<double>::max();
    // An empty list gives the largest double as the minimum and its negative as the maximum.
    EXPECT_EQ(plib_func_t::get_min_max({}), std::make_pair(largest, -largest));
    EXPECT_EQ(plib_func_t::get_min_max({3.0, -1.0, 2.0}), std::make_pair(-1.0, 3.0));
}

TEST(PlibFunc, BracketIndices)
{
    const QVector<double> up = {0, 1, 2, 3, 4};
    const QVector<double> down = {4, 3, 2, 1, 0};
    const struct {
        const QVector<double>* values;
        double value;
        bool inside;
        int low, high;
    } cases[] = {{&up, 1.5, true, 1, 2},    {&up, 2, true, 2, 2},     {&up, 0, true, 0, 0},
                 {&up, 4, true, 4, 4},      {&up, 3.99, true, 3, 4},  {&up, -1, false, 0, 0},
                 {&up, 5, false, 4, 4},     {&down, 1.5, true, 2, 3}, {&down, 3, true, 1, 1},
                 {&down, 5, false, 0, 0},   {&down, -1, false, 4, 4}, {&up, std::nan(""), false, 0, 0}};
    // A value inside the list's range returns true with the indices of its neighbours, and both
    // indices are equal on an exact hit. A value outside the range returns false with both indices
    // on the nearer end, for rising and falling lists alike. NaN returns false with both indices
    // 0.
    for (const auto& c : cases) {
        int low = -1;
        int high = -1;
        EXPECT_EQ(plib_func_t::find_bracket_indices(*c.values, c.value, low, high), c.inside) << c.value;
        EXPECT_EQ(low, c.low) << c.value;
        EXPECT_EQ(high, c.high) << c.value;
    }
    int low = -1;
    int high = -1;
    // An empty list returns false with both indices 0. A one-element list holding the value
    // returns true with both indices 0.
    EXPECT_FALSE(plib_func_t::find_bracket_indices({}, 1.0, low, high));
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 0));
    EXPECT_TRUE(plib_func_t::find_bracket_indices({5.0}, 5.0, low, high));
    EXPECT_EQ(std::make_pair(low, high), std::make_pair(0, 0));
}
