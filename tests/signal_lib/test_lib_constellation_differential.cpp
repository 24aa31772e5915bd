/*
 * Tests constellations whose output points depend on a symbol's place in the sequence. For DPSK
 * and π/M DPSK, the first symbol is looked up in the map, and each later point is the previous one
 * rotated by an angle set by the symbol's raw value, so every output depends on all earlier
 * symbols. PR-ASK instead negates every second position. Failures clear the output and print a
 * report naming the class that refused.
 */
#include "lib_constellation_dpsk.h"
#include "lib_constellation_hdpsk.h"
#include "lib_constellation_pr_ask.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;
using brimvale_test::capture_stdout;

namespace {

constexpr fp64 k_pi = 3.14159265358979323846;

// Unit points at the given angles in degrees.
lib_iq_data_arr_t unit_points(const std::vector<fp64>& angles)
{
    lib_iq_data_arr_t points;
    for (fp64 angle : angles)
        points.push_back(std::polar(1.0, angle * k_pi / 180.0));
    return points;
}

// Checks that the sizes match, then compares point by point with an absolute tolerance of 1e-12.
void expect_points_near(const lib_iq_data_arr_t& actual, const lib_iq_data_arr_t& expected)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i)
        EXPECT_LT(std::abs(actual[i] - expected[i]), 1e-12) << "point " << i;
}

} // namespace

TEST(lib_constellation_differential, dpsk_steps_by_the_raw_symbol_value)
{
    // Angles accumulate: the first symbol gives the map point, and each later one adds symbol ×
    // 360 / M degrees. For DQPSK, {1, 1, 3, 0} gives 45, then +90, +270 and +0.
    struct {
        int type;
        bool gray;
        std::vector<uint32> symbols;
        std::vector<fp64> angles;
    } cases[] = {
        {8, false, {1, 1, 3, 0}, {45, 135, 405, 405}},  // DQPSK: symbol 1 of the map lies at 45 degrees
        {8, true, {1, 1, 3, 0}, {45, 135, 405, 405}},
        {7, false, {1, 1, 0, 1}, {0, 180, 180, 360}},   // DBPSK: symbol 1 at 0 degrees
        {10, false, {2, 1, 7}, {90, 135, 450}},         // D8PSK
        {10, true, {2, 1, 7}, {135, 180, 495}},         // Gray moves only the first point
        {12, false, {0, 15, 15}, {0, 337.5, 675}},      // D16PSK
        {8, false, {2, 9}, {-135, 675}},                // values above M still step
    };
    for (const auto& c : cases) {
        lib_constellation_dpsk_t dpsk(c.type);
        // Gray coding only changes where the first symbol sits on the map (D8PSK symbol 2 moves
        // from 90 to 135 degrees); later steps use the raw value, so DQPSK symbol 9 still adds 810
        // degrees.
        dpsk.set_gray_code_enable(c.gray);
        ASSERT_TRUE(dpsk.update_constellation());
        lib_iq_data_arr_t out;
        ASSERT_TRUE(dpsk.get_symbol_iq_data(c.symbols, out)) << c.type;
        expect_points_near(out, unit_points(c.angles));
    }
}

TEST(lib_constellation_differential, pi_over_m_dpsk_steps_by_odd_multiples)
{
    // Type 9 reports 4 symbols and 2 bits, yet its map holds 8 points.
    lib_constellation_hdpsk_t pi4(9);
    EXPECT_EQ(pi4.get_point_number(), 4u);
    EXPECT_EQ(pi4.get_bits_per_symbol(), 2);
    ASSERT_TRUE(pi4.update_constellation());
    EXPECT_EQ(pi4.get_constellation_map().size(), 8u);

    lib_iq_data_arr_t out;
    // Symbol s adds (2s + 1) × 180 / M degrees. With M = 4, symbol 0 adds 45 and symbol 3 adds
    // 315, so {0, 1, 2, 3} gives 0, 135, 360 and 675.
    ASSERT_TRUE(pi4.get_symbol_iq_data(std::vector<uint32>(9, 0), out));
    expect_points_near(out, unit_points({0, 45, 90, 135, 180, 225, 270, 315, 360}));
    ASSERT_TRUE(pi4.get_symbol_iq_data({0, 1, 2, 3}, out));
    expect_points_near(out, unit_points({0, 135, 360, 675}));
    ASSERT_TRUE(pi4.get_symbol_iq_data({3, 0}, out)); // the first point from the 8-point ring
    // Key 3 of the ring lies at 135 degrees, and symbol 0 then adds 45.
    expect_points_near(out, unit_points({135, 180}));

    lib_constellation_hdpsk_t pi8(11);
    ASSERT_TRUE(pi8.update_constellation());
    EXPECT_EQ(pi8.get_constellation_map().size(), 16u);
    // Type 11 has a 16-point map; symbol 7 adds 15 × 22.5 degrees.
    ASSERT_TRUE(pi8.get_symbol_iq_data({0, 7, 0}, out));
    expect_points_near(out, unit_points({0, 15 * 22.5, 16 * 22.5}));

    // A whole 8-point map sets the symbol count to 4.
    dsq::lib_constellation_map_t ring = pi8.get_constellation_map();
    // Keeping keys 0 to 7 leaves an 8-point ring.
    ring.erase(ring.find(8), ring.end());
    ASSERT_TRUE(pi8.set_constellation(ring, false));
    EXPECT_EQ(pi8.get_point_number(), 4u);
    EXPECT_EQ(pi8.get_bits_per_symbol(), 2);
}

TEST(lib_constellation_differential, empty_or_unknown_first_symbol_fails)
{
    lib_constellation_dpsk_t dpsk(8);
    lib_constellation_hdpsk_t hdpsk(9);
    dpsk.update_constellation();
    hdpsk.update_constellation();
    lib_iq_data_arr_t out{{1, 1}};
    std::string text = capture_stdout([&] {
        // Empty input fails in both classes, and the output is cleared.
        EXPECT_FALSE(dpsk.get_symbol_iq_data({}, out));
        EXPECT_FALSE(hdpsk.get_symbol_iq_data({}, out));
    });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(text, "lib_constellation_dpsk_t::get_symbol_iq_data Report: Symbol array is empty!\n"
                    "lib_constellation_hdpsk_t::get_symbol_iq_data Report: Symbol array is empty!\n");

    // The first symbol must exist in the map, and 4 is not among the four DQPSK keys; later
    // symbols are not looked up, as symbol 9 above shows.
    text = capture_stdout([&] { EXPECT_FALSE(dpsk.get_symbol_iq_data({4, 0}, out)); });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(text, "lib_constellation_dpsk_t::get_symbol_iq_data Report: Symbol 4 NOT FOUND!\n");
}

TEST(lib_constellation_differential, pr_ask_negates_every_second_symbol)
{
    lib_constellation_pr_ask_t pr_ask(1);
    ASSERT_TRUE(pr_ask.update_constellation());
    lib_iq_data_arr_t out;
    // Odd positions are negated, so a repeated symbol alternates in sign.
    ASSERT_TRUE(pr_ask.get_symbol_iq_data({1, 1, 1}, out));
    ASSERT_EQ(out.size(), 3u);
    EXPECT_NEAR(out[0].real(), 1.4072, 1e-4);
    EXPECT_NEAR(out[1].real(), -1.4072, 1e-4);
    EXPECT_NEAR(out[2].real(), 1.4072, 1e-4);

    ASSERT_TRUE(pr_ask.get_symbol_iq_data({0, 1, 0, 0}, out));
    const fp64 low = pr_ask.get_constellation_map().at(0).real();
    const fp64 high = pr_ask.get_constellation_map().at(1).real();
    // Position, not symbol value, decides the sign: the third 0 stays positive and the fourth is
    // negated.
    EXPECT_EQ(out, (lib_iq_data_arr_t{{low, 0}, {-high, 0}, {low, 0}, {-low, 0}}));

    // Symbol 2 is missing from the map, so map::at fails inside the base class and the report
    // names lib_constellation_base_t.
    const std::string text = capture_stdout([&] { EXPECT_FALSE(pr_ask.get_symbol_iq_data({0, 2}, out)); });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(text, "lib_constellation_base_t::get_symbol_iq_data exception:map::at\n");
}
