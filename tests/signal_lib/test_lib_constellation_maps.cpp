/*
 * Checks the constellation maps the library builds for each type code from 0 to 30.
 * make_constellation picks the family class for a code, and built_map runs it the way a caller
 * would: check the code, set Gray, update, then read the map. The helpers compare point sets in
 * any numbering, find nearest-neighbour pairs and count those whose symbols differ in more than
 * one bit, and give mean power and angle. Later tests pin exact QAM, ASK, PR-ASK, PSK, FSK and
 * APSK layouts, the messages printed for refused sizes, and the index ranges of the family
 * generator.
 */
#include "lib_common_type_cast.h"
#include "lib_constellation_apsk.h"
#include "lib_constellation_ask.h"
#include "lib_constellation_dpsk.h"
#include "lib_constellation_fsk.h"
#include "lib_constellation_generator.h"
#include "lib_constellation_hdpsk.h"
#include "lib_constellation_oqpsk.h"
#include "lib_constellation_pr_ask.h"
#include "lib_constellation_psk.h"
#include "lib_constellation_qam.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

using dsq::fp64;
using dsq::lib_constellation_map_t;
using dsq::uint32;
using namespace dsq::common_lib;
using brimvale_test::capture_stdout;
using point_t = std::complex<fp64>;

namespace {

// Used only by degrees to turn radians into degrees.
constexpr fp64 k_pi = 3.14159265358979323846;

// Codes named in the switch go to their own class, and the rest fall through to ranges. For
// example, 5 is not listed and is at most 6, so it builds PSK; 20 reaches the QAM branch; 26 and
// above build FSK.
std::unique_ptr<lib_constellation_base_t> make_constellation(uint32 type)
{
    const auto code = static_cast<dsq::int32>(type);
    switch (type) {
    case 0: return std::make_unique<lib_constellation_ask_t>(code);
    case 1: return std::make_unique<lib_constellation_pr_ask_t>(code);
    case 4: return std::make_unique<lib_constellation_oqpsk_t>(code);
    case 7: case 8: case 10: case 12: return std::make_unique<lib_constellation_dpsk_t>(code);
    case 9: case 11: return std::make_unique<lib_constellation_hdpsk_t>(code);
    case 13: case 14: return std::make_unique<lib_constellation_apsk_t>(code);
    default: break;
    }
    // Only codes 2, 3, 5 and 6 get here, because 0, 1 and 4 return from the switch.
    if (type <= 6)
        return std::make_unique<lib_constellation_psk_t>(code);
    // Codes 15 to 25 land here, because 7 to 14 are all handled in the switch.
    if (type <= 25)
        return std::make_unique<lib_constellation_qam_t>(code);
    return std::make_unique<lib_constellation_fsk_t>(code);
}

// EXPECT failures do not stop the function, so a failed update still returns whatever map the
// object holds, and the size checks that follow report it.
lib_constellation_map_t built_map(uint32 type, bool gray)
{
    auto constellation = make_constellation(type);
    EXPECT_TRUE(constellation->is_type_supported(static_cast<dsq::int32>(type))) << type;
    // The flag is set before update_constellation so that the rebuilt map uses the chosen
    // numbering.
    constellation->set_gray_code_enable(gray);
    EXPECT_TRUE(constellation->update_constellation()) << type;
    return constellation->get_constellation_map();
}

// Compares by the distance in the complex plane, so a point counts as near only when both
// coordinates agree closely.
bool near(const point_t& a, const point_t& b, fp64 tolerance = 1e-9)
{
    return std::abs(a - b) < tolerance;
}

// The points sorted, so that two numberings of one point set compare equal.
std::vector<point_t> point_set(const lib_constellation_map_t& map)
{
    std::vector<point_t> points;
    for (const auto& entry : map)
        points.push_back({std::round(entry.second.real() * 1e9) / 1e9, std::round(entry.second.imag() * 1e9) / 1e9});
    // Orders by real part, then by imaginary part, so that sorted lists of the same points are
    // identical.
    std::sort(points.begin(), points.end(), [](const point_t& a, const point_t& b) {
        return a.real() != b.real() ? a.real() < b.real() : a.imag() < b.imag();
    });
    return points;
}

fp64 smallest_distance(const lib_constellation_map_t& map)
{
    // Starts huge so the first pair replaces it; a map of fewer than two points returns 1e300.
    fp64 smallest = 1e300;
    for (auto a = map.begin(); a != map.end(); ++a)
        for (auto b = std::next(a); b != map.end(); ++b)
            smallest = std::min(smallest, std::abs(a->second - b->second));
    return smallest;
}

struct neighbour_count_t {
    int pairs = 0;
    int multi_bit = 0;
};

// Pairs of points at the smallest distance of the map, and how many of them differ in more
// than one symbol bit.
neighbour_count_t count_neighbours(const lib_constellation_map_t& map)
{
    const fp64 step = smallest_distance(map);
    neighbour_count_t count;
    for (auto a = map.begin(); a != map.end(); ++a)
        for (auto b = std::next(a); b != map.end(); ++b)
            if (std::abs(std::abs(a->second - b->second) - step) < 1e-9 * step) {
                ++count.pairs;
                // XOR keeps the bits in which the two symbols differ. For symbols 1 and 2 the XOR
                // is 3, with two bits set, so the pair counts as multi-bit; for 2 and 3 the XOR is
                // 1, which is fine.
                count.multi_bit += __builtin_popcount(a->first ^ b->first) != 1;
            }
    return count;
}

// Averages the squared magnitudes, so a map with unit RMS returns 1.
fp64 mean_power(const lib_constellation_map_t& map)
{
    fp64 sum = 0;
    for (const auto& entry : map)
        sum += std::norm(entry.second);
    return sum / map.size();
}

fp64 degrees(const point_t& p)
{
    fp64 angle = std::arg(p) * 180.0 / k_pi;
    // Moves negative angles into [0, 360), so -45 becomes 315; values within 1e-9 below zero stay
    // near 0 instead of becoming 360.
    return angle < -1e-9 ? angle + 360.0 : angle;
}

} // namespace

// Every built-in map, Gray on and off: size, symbols 0..size-1, distinct points, unit RMS (FSK:
// unit peak), the same point set in both numberings, and the free generator agreeing.
TEST(lib_constellation_maps, every_builtin_map_is_complete_distinct_and_normalised)
{
    // Covers all 31 type codes, including codes 26 and up, which are handled as FSK.
    for (uint32 type = 0; type <= 30; ++type) {
        const uint32 points = lib_common_type_cast_t::get_constellation_point(type);
        // Type 9 reports 4 points but its map holds 8, as the test default_map_by_type_code also
        // shows.
        const bool shifted = type == 9 || type == 11; // pi/M-DPSK keeps the 2M-point ring
        const uint32 size = shifted ? 2 * points : points;
        const bool fsk = type >= 26;
        std::vector<point_t> plain_points;
        for (bool gray : {false, true}) {
            lib_constellation_map_t map;
            const std::string out = capture_stdout([&] { map = built_map(type, gray); });
            // PR-ASK (type 1) with Gray is the only combination that prints anything; any other
            // output fails the test.
            EXPECT_EQ(out.empty(), !(type == 1 && gray)) << type << ": " << out;
            ASSERT_EQ(map.size(), size) << type;
            // The map's keys are ordered and unique, so size entries running from 0 to size-1
            // means the symbols are exactly 0..size-1 with no gaps.
            EXPECT_EQ(map.begin()->first, 0u) << type;
            EXPECT_EQ(map.rbegin()->first, size - 1) << type;
            EXPECT_EQ(lib_constellation_base_t::check_constellation_map_validity(map), 0) << type;
            // FSK maps hold frequencies on the real axis, scaled so the largest magnitude is 1
            // rather than to unit power.
            if (fsk) {
                fp64 peak = 0;
                for (const auto& entry : map)
                    peak = std::max(peak, std::abs(entry.second.real()));
                EXPECT_NEAR(peak, 1.0, 1e-12) << type;
            } else {
                EXPECT_NEAR(mean_power(map), 1.0, 1e-12) << type << " gray " << gray;
                // Only non-FSK codes are compared with the free generator, which returns an empty
                // map for type 27.
                lib_constellation_map_t generated;
                capture_stdout([&] { generated = generate_default_constellation_map(type, gray); });
                EXPECT_EQ(generated, map) << type;
            }
            // The first pass (Gray off) records the sorted points, and the Gray pass must match
            // them, so Gray only renumbers the points and never moves one.
            if (!gray) {
                plain_points = point_set(map);
            } else {
                EXPECT_EQ(point_set(map), plain_points) << type;
            }
        }
        auto constellation = make_constellation(type);
        // The point count comes from the object, not the map, so types 9 and 11 expect the base
        // count; bits per symbol is its log2, so 16 points give 4.
        EXPECT_EQ(constellation->get_point_number(), points) << type;
        EXPECT_EQ(constellation->get_bits_per_symbol(), static_cast<int>(std::log2(points))) << type;
    }
}

TEST(lib_constellation_maps, qam_gray_numbering_over_all_orders)
{
    // Orders with an odd exponent use the cross layout; 512 has s = sqrt(256) = 16, so 32 of its
    // neighbour pairs break Gray order.
    struct {
        uint32 type;
        uint32 count;
        int multi_bit_gray; // neighbour pairs that differ in more than one bit with Gray on
    } cases[] = {
        {15, 4, 0},     {16, 8, 0},     {17, 16, 0},     {18, 32, 8},       {19, 64, 0},    {20, 128, 16},
        {21, 256, 0},   {22, 512, 32},  {23, 1024, 0},   {24, 2048, 64},    {25, 4096, 0},
    };
    for (const auto& c : cases) {
        const lib_constellation_map_t gray = built_map(c.type, true);
        const lib_constellation_map_t plain = built_map(c.type, false);
        const neighbour_count_t gray_count = count_neighbours(gray);
        const neighbour_count_t plain_count = count_neighbours(plain);
        // A grid of n points has about 2n neighbour pairs; both numberings share the geometry.
        EXPECT_EQ(gray_count.pairs, plain_count.pairs) << c.count;
        // Every point has at least one nearest neighbour, so the pair count is at least the point
        // count.
        EXPECT_GE(gray_count.pairs, static_cast<int>(c.count)) << c.count;
        // Square and rectangular grids are fully Gray; the cross layouts only miss between the
        // added rows and the square (2 s pairs, s = sqrt(M/2)).
        EXPECT_EQ(gray_count.multi_bit, c.multi_bit_gray) << c.count;
        // The 4- and 8-point grids are left out of the strict comparison.
        if (c.count >= 16) {
            EXPECT_GT(plain_count.multi_bit, gray_count.multi_bit) << c.count;
        }
    }
}

TEST(lib_constellation_maps, square_and_rectangular_qam_layouts)
{
    // The square builder places unscaled points on a half-integer grid.
    lib_constellation_map_t map;
    ASSERT_TRUE(lib_constellation_qam_t::generate_square_constellation(16, map, false));
    // Without Gray, symbol k sits at column k&3 and row k>>2, counted from the top left, so 3 is
    // the top right and 12 is the bottom left.
    EXPECT_EQ(map.at(0), point_t(-1.5, 1.5));
    EXPECT_EQ(map.at(3), point_t(1.5, 1.5));
    EXPECT_EQ(map.at(12), point_t(-1.5, -1.5));
    ASSERT_TRUE(lib_constellation_qam_t::generate_square_constellation(16, map, true));
    // With Gray the columns run in the order of symbols 0, 1, 3, 2, so symbol 2 takes the right
    // edge.
    EXPECT_EQ(map.at(2), point_t(1.5, 1.5));
    EXPECT_EQ(map.at(3), point_t(0.5, 1.5));

    // The normalised 16QAM map is the same grid divided by sqrt(2.5).
    ASSERT_TRUE(lib_constellation_qam_t::generate_default_qam_constellation(16, map, false));
    // Each axis holds ±0.5 and ±1.5, with a mean square of (0.25 + 2.25) / 2 = 1.25; two axes give
    // 2.5.
    EXPECT_TRUE(near(map.at(0), point_t(-1.5, 1.5) / std::sqrt(2.5)));

    ASSERT_TRUE(lib_constellation_qam_t::generate_default_qam_constellation(8, map, false));
    const fp64 scale = std::sqrt(1.5); // mean power of the grid: 1.25 in I, 0.25 in Q
    for (uint32 i = 0; i < 8; ++i)
        EXPECT_TRUE(near(map.at(i) * scale, point_t((i & 3) - 1.5, 0.5 - (i >> 2)))) << i;
}

TEST(lib_constellation_maps, cross_qam_layouts_leave_out_the_corners)
{
    struct {
        uint32 count;
        uint32 side; // s: columns of the centre block
    } cases[] = {{32, 4}, {128, 8}, {512, 16}, {2048, 32}};
    for (const auto& c : cases) {
        for (bool gray : {false, true}) {
            lib_constellation_map_t map;
            ASSERT_TRUE(lib_constellation_qam_t::generate_cross_constellation(c.count, map, gray));
            ASSERT_EQ(map.size(), c.count);
            EXPECT_EQ(map.rbegin()->first, c.count - 1);
            EXPECT_EQ(lib_constellation_base_t::check_constellation_map_validity(map), 0);
            const fp64 half = c.side / 2.0;
            const fp64 reach = half + c.side / 4.0; // s/2 + e
            for (const auto& entry : map) {
                const fp64 i = std::abs(entry.second.real());
                const fp64 q = std::abs(entry.second.imag());
                // No point may lie beyond the centre block on both axes at once, so the corners
                // stay empty.
                EXPECT_FALSE(i > half && q > half) << c.count << " symbol " << entry.first;
                EXPECT_LT(std::max(i, q), reach) << c.count;
                // fmod of the magnitude is exactly 0.5 for every point on the half-integer grid.
                EXPECT_EQ(std::fmod(i, 1.0), 0.5) << c.count; // half-integer grid
            }
        }
    }
    // 32QAM with Gray: the rows at Q = +-2.5 hold symbols 0-3 and 16-19, the arms 4-7 and 20-23.
    lib_constellation_map_t map;
    lib_constellation_qam_t::generate_cross_constellation(32, map, true);
    for (uint32 k : {0u, 1u, 2u, 3u, 16u, 17u, 18u, 19u})
        EXPECT_EQ(std::abs(map.at(k).imag()), 2.5) << k;
    for (uint32 k = 4; k < 8; ++k) {
        EXPECT_EQ(map.at(k).real(), -2.5) << k;
        EXPECT_EQ(map.at(k + 16).real(), 2.5) << k;
    }
}

TEST(lib_constellation_maps, qam_builder_refusals)
{
    // Starts with one entry so the test can see that a refused call clears the output.
    lib_constellation_map_t map{{0, {1, 1}}};
    std::string out = capture_stdout(
        [&] { EXPECT_FALSE(lib_constellation_qam_t::generate_default_qam_constellation(6, map, false)); });
    EXPECT_EQ(out, "lib_constellation_qam_t::generate_default_qam_constellation Report: Illegal Constellation Point!\n");
    EXPECT_TRUE(map.empty());

    // Zero reaches the square builder, so its message comes first and the entry point then adds
    // "Error occurred!".
    out = capture_stdout([&] { EXPECT_FALSE(lib_constellation_qam_t::generate_default_qam_constellation(0, map, true)); });
    EXPECT_EQ(out, "Function generate_square_constellation in lib_constellation_qam Report: Illegal symbol number 0! "
                   "Must be square number and power of 2!\n"
                   "lib_constellation_qam_t::generate_default_qam_constellation Report: Error occurred!\n");
    EXPECT_TRUE(map.empty());

    for (uint32 count : {1u, 2u, 3u}) {
        out = capture_stdout(
            [&] { EXPECT_FALSE(lib_constellation_qam_t::generate_default_qam_constellation(count, map, false)); });
        EXPECT_NE(out.find("Illegal Constellation Point!"), std::string::npos) << count;
    }
    out = capture_stdout([&] { EXPECT_FALSE(lib_constellation_qam_t::generate_cross_constellation(2, map, true)); });
    // The cross builder prints only its own line, with no message from the entry point.
    EXPECT_EQ(out, "Function generate_cross_constellation in lib_constellation_qam Report: Illegal symbol number 2! "
                   "Half number must be square number and power of 2!\n");
}

TEST(lib_constellation_maps, ask_and_pr_ask_levels)
{
    lib_constellation_map_t map = built_map(0, false);
    // Type 0 has levels 1 and 2 with mean power (1 + 4) / 2 = 2.5, so they scale to 1/sqrt(2.5) ≈
    // 0.6325 and 2/sqrt(2.5) ≈ 1.2649.
    EXPECT_NEAR(map.at(0).real(), 0.6325, 1e-4);
    EXPECT_NEAR(map.at(1).real(), 1.2649, 1e-4);

    ASSERT_TRUE(lib_constellation_ask_t::generate_default_ask_constellation(4, map, false));
    for (uint32 k = 0; k < 4; ++k)
        EXPECT_TRUE(near(map.at(k), point_t((k + 1) / std::sqrt(7.5), 0))) << k;
    ASSERT_TRUE(lib_constellation_ask_t::generate_default_ask_constellation(4, map, true));
    // With Gray, the levels are taken by symbols 0, 1, 3 and 2 in order, so symbol 2 holds level
    // 4.
    EXPECT_TRUE(near(map.at(2), point_t(4 / std::sqrt(7.5), 0)));
    EXPECT_TRUE(near(map.at(3), point_t(3 / std::sqrt(7.5), 0)));

    // Gray-numbered ASK lines: neighbouring levels differ in one bit.
    for (uint32 count : {2u, 4u, 8u, 16u}) {
        ASSERT_TRUE(lib_constellation_ask_t::generate_default_ask_constellation(count, map, true));
        EXPECT_EQ(count_neighbours(map).multi_bit, 0) << count;
        // A line of count levels has count-1 adjacent pairs.
        EXPECT_EQ(count_neighbours(map).pairs, static_cast<int>(count) - 1) << count;
    }

    map = built_map(1, false);
    // The values are in ratio 1:10, which matches levels 0.1 and 1 divided by sqrt((0.01 + 1) /
    // 2).
    EXPECT_NEAR(map.at(0).real(), 0.1407, 1e-4);
    EXPECT_NEAR(map.at(1).real(), 1.4072, 1e-4);

    // The call prints both complaints, yet still returns true and builds the map.
    std::string out = capture_stdout([&] {
        EXPECT_TRUE(lib_constellation_pr_ask_t::generate_default_pr_ask_constellation(2, map, true, 1.5));
    });
    EXPECT_EQ(out, "lib_constellation_pr_ask_t::generate_default_pr_ask_constellation Report: "
                   "PR-ASK with Gray Code is NOT supported!\n"
                   "lib_constellation_pr_ask_t::generate_default_pr_ask_constellation Report: "
                   "Illegal modulation depth!\n");
    EXPECT_LT(map.at(0).real(), 0.0); // built with the given depth: level 1 - 1.5
    out = capture_stdout([&] {
        // A count of 4 is refused, and the map is left empty.
        EXPECT_FALSE(lib_constellation_pr_ask_t::generate_default_pr_ask_constellation(4, map, false, 0.9));
    });
    EXPECT_EQ(out, "lib_constellation_pr_ask_t::generate_default_pr_ask_constellation Report: "
                   "Illegal Constellation Point!\n");
    EXPECT_TRUE(map.empty());
}

TEST(lib_constellation_maps, psk_rings_and_gray_order)
{
    const lib_constellation_map_t qpsk = built_map(3, false);
    // QPSK gives the same map with and without Gray, and so does BPSK below.
    EXPECT_EQ(built_map(3, true), qpsk);
    // Each QPSK point has unit magnitude, at ±sqrt(0.5) on both axes.
    const fp64 r = std::sqrt(0.5);
    EXPECT_TRUE(near(qpsk.at(0), {-r, r}));
    EXPECT_TRUE(near(qpsk.at(1), {r, r}));
    EXPECT_TRUE(near(qpsk.at(2), {-r, -r}));
    EXPECT_TRUE(near(qpsk.at(3), {r, -r}));
    EXPECT_EQ(built_map(2, true), built_map(2, false));
    EXPECT_TRUE(near(built_map(2, false).at(0), {-1, 0}));

    const lib_constellation_map_t psk8 = built_map(5, true);
    // The ring position p holds the Gray code of p. For p = 7 that is 7 ^ 3 = 4, so symbol 4 sits
    // at 315°; for p = 2 it is 3, so symbol 3 sits at 90°.
    const std::pair<uint32, fp64> angles[] = {{0, 0}, {1, 45}, {3, 90}, {2, 135}, {4, 315}};
    for (const auto& [symbol, angle] : angles)
        EXPECT_NEAR(degrees(psk8.at(symbol)), angle, 1e-9) << symbol;

    // Gray rings (8PSK, 16PSK and the 2M-point rings of pi/M-DPSK): neighbours differ in one bit.
    for (uint32 type : {5u, 6u, 9u, 11u}) {
        const neighbour_count_t count = count_neighbours(built_map(type, true));
        EXPECT_EQ(count.multi_bit, 0) << type;
        // A ring of n points has n nearest-neighbour pairs, one per side.
        EXPECT_EQ(static_cast<std::size_t>(count.pairs), built_map(type, true).size()) << type;
        EXPECT_GT(count_neighbours(built_map(type, false)).multi_bit, 0) << type;
    }

    lib_constellation_map_t map{{0, {1, 1}}};
    // Both counts are refused with the same message, and the map is cleared each time.
    for (uint32 count : {6u, 0u}) {
        const std::string out = capture_stdout(
            [&] { EXPECT_FALSE(lib_constellation_psk_t::generate_default_psk_constellation(count, map, false)); });
        EXPECT_EQ(out, "lib_constellation_psk_t::generate_default_psk_constellation Report: "
                       "Illegal Constellation Point!\n");
        EXPECT_TRUE(map.empty());
    }
}

TEST(lib_constellation_maps, fsk_frequency_tables)
{
    struct {
        uint32 count;
        std::vector<fp64> frequencies; // by symbol, without Gray
    } cases[] = {
        {2, {-1, 1}},
        {4, {-1, -1.0 / 3, 1, 1.0 / 3}},
        {8, {-1, -5.0 / 7, -3.0 / 7, -1.0 / 7, 1, 5.0 / 7, 3.0 / 7, 1.0 / 7}},
        {16, {-1, -13.0 / 15, -11.0 / 15, -9.0 / 15, -7.0 / 15, -5.0 / 15, -3.0 / 15, -1.0 / 15,
              1, 13.0 / 15, 11.0 / 15, 9.0 / 15, 7.0 / 15, 5.0 / 15, 3.0 / 15, 1.0 / 15}},
    };
    for (const auto& c : cases) {
        lib_constellation_map_t map;
        ASSERT_TRUE(lib_constellation_fsk_t::generate_default_fsk_constellation(c.count, map, false));
        // The first half of the symbols rises from -1 in steps of 2/(M-1), and the second half
        // falls from +1; for M = 8, symbol 1 is -5/7 and symbol 5 is 5/7.
        for (uint32 k = 0; k < c.count; ++k)
            EXPECT_TRUE(near(map.at(k), {c.frequencies[k], 0})) << c.count << " symbol " << k;
        lib_constellation_map_t gray;
        ASSERT_TRUE(lib_constellation_fsk_t::generate_default_fsk_constellation(c.count, gray, true));
        for (uint32 k = 0; k < c.count; ++k)
            EXPECT_TRUE(near(gray.at(gray_encode(k)), map.at(k))) << c.count << " symbol " << k;
    }
    EXPECT_EQ(built_map(27, false), built_map(26, false)); // MSK uses the 2FSK map

    lib_constellation_map_t map;
    const std::string out = capture_stdout(
        [&] { EXPECT_TRUE(lib_constellation_fsk_t::generate_default_fsk_constellation(1, map, false)); });
    EXPECT_EQ(out, "lib_constellation_base_t::normalize Report: An EMPTY data map is to normalize!\n");
    EXPECT_TRUE(map.empty());
}

TEST(lib_constellation_maps, apsk_rings)
{
    const lib_constellation_map_t gray = built_map(14, true);
    // Symbol 17 sets the inner ring's radius; symbols 0 and 8 give the other rings' radii relative
    // to it.
    const fp64 inner = std::abs(gray.at(17));
    EXPECT_NEAR(degrees(gray.at(17)), 45.0, 1e-9);
    EXPECT_NEAR(degrees(gray.at(8)), 22.5, 1e-9);
    EXPECT_NEAR(std::abs(gray.at(0)) / inner, 2.84, 1e-12);
    EXPECT_NEAR(std::abs(gray.at(8)) / inner, 5.27, 1e-12);

    const lib_constellation_map_t plain16 = built_map(13, false);
    for (uint32 k = 12; k < 16; ++k)
        EXPECT_NEAR(degrees(plain16.at(k)), 45.0 + 90.0 * (k - 12), 1e-9) << k;
    EXPECT_NEAR(std::abs(plain16.at(0)) / std::abs(plain16.at(12)), 2.84, 1e-12);

    lib_constellation_map_t map{{0, {1, 1}}};
    const std::string out = capture_stdout(
        [&] { EXPECT_FALSE(lib_constellation_apsk_t::generate_default_apsk_constellation(64, map, false)); });
    EXPECT_EQ(out, "lib_constellation_apsk_t::generate_default_apsk_constellation Report: Illegal Constellation Point!\n");
    EXPECT_TRUE(map.empty());
}

TEST(lib_constellation_maps, default_map_by_type_code)
{
    // Type 9 yields its 8-point map, and type 27 yields an empty map from the free generator.
    EXPECT_EQ(generate_default_constellation_map(9, false).size(), 8u);
    EXPECT_TRUE(generate_default_constellation_map(27, false).empty());
    lib_constellation_map_t map{{0, {1, 1}}};
    // Code 31 is out of range, so the type-cast lookup reports the error and the result is empty.
    const std::string out = capture_stdout([&] { map = generate_default_constellation_map(31, false); });
    EXPECT_TRUE(map.empty());
    EXPECT_EQ(out, "lib_common_type_cast_t::get_constellation_point Report: Error Constellation Type!\n");
}

TEST(lib_constellation_maps, family_generator_indices)
{
    lib_constellation_map_t map;
    // The PSK indices go through 2 to 16 points twice, then 4 to 16 points.
    const uint32 psk_sizes[] = {2, 4, 8, 16, 2, 4, 8, 16, 4, 8, 16};
    for (uint32 index = 0; index <= 10; ++index) {
        ASSERT_TRUE(lib_constellation_generator_t::generate_default_psk_constellation(index, map, false));
        EXPECT_EQ(map.size(), psk_sizes[index]) << index;
        ASSERT_TRUE(lib_constellation_generator_t::generate_default_qam_constellation(index, map, true));
        // QAM index n gives 4 << n points, from 4 at index 0 to 4096 at index 10.
        EXPECT_EQ(map.size(), 4u << index) << index;
    }
    for (uint32 index = 0; index <= 3; ++index) {
        ASSERT_TRUE(lib_constellation_generator_t::generate_default_ask_constellation(index, map, false));
        EXPECT_EQ(map.size(), 2u << index);
        ASSERT_TRUE(lib_constellation_generator_t::generate_default_fsk_constellation(index, map, false));
        EXPECT_EQ(map.size(), 2u << index);
    }
    // FSK index 4 gives 2 points again.
    ASSERT_TRUE(lib_constellation_generator_t::generate_default_fsk_constellation(4, map, false));
    EXPECT_EQ(map.size(), 2u);
    ASSERT_TRUE(lib_constellation_generator_t::generate_default_apsk_constellation(1, map, false));
    EXPECT_EQ(map.size(), 32u);
    ASSERT_TRUE(lib_constellation_generator_t::generate_default_pr_ask_constellation(map, 0.5));
    // A depth of 0.5 gives levels 0.5 and 1, so their ratio survives normalisation.
    EXPECT_NEAR(map.at(0).real() / map.at(1).real(), 0.5, 1e-12);

    // Each out-of-range index prints one line, in the order of the calls.
    const std::string out = capture_stdout([&] {
        EXPECT_FALSE(lib_constellation_generator_t::generate_default_ask_constellation(4, map, false));
        EXPECT_FALSE(lib_constellation_generator_t::generate_default_psk_constellation(11, map, false));
        EXPECT_FALSE(lib_constellation_generator_t::generate_default_qam_constellation(11, map, false));
        EXPECT_FALSE(lib_constellation_generator_t::generate_default_apsk_constellation(2, map, false));
        EXPECT_FALSE(lib_constellation_generator_t::generate_default_fsk_constellation(5, map, false));
    });
    EXPECT_EQ(out, "lib_constellation_generator_t::generate_default_ask_constellation Report : Error ASK Type!\n"
                   "lib_constellation_generator_t::generate_default_psk_constellation Report : Error PSK Type!\n"
                   "lib_constellation_generator_t::generate_default_qam_constellation Report : Error QAM Type!\n"
                   "lib_constellation_generator_t::generate_default_apsk_constellation Report : Error APSK Type!\n"
                   "lib_constellation_generator_t::generate_default_fsk_constellation Report : Error FSK Type!\n");
}
