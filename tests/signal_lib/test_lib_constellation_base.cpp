/*
 * Tests the shared constellation machinery. It covers type-code lookups and Gray coding, the map
 * validity check with its result codes, and replacing whole maps or single points. It also covers
 * the user-defined custom constellation, type changes and settings copies, normalisation, and how
 * each class oversamples symbols. Concrete QAM, FSK and OQPSK objects exercise the base-class
 * behaviour, and each failing call is judged by its return value together with the exact report
 * text captured from standard output. The local helpers build numbered maps, find duplicates by
 * comparing every pair, and compute mean power.
 */
#include "lib_common_type_cast.h"
#include "lib_constellation_base.h"
#include "lib_constellation_custom.h"
#include "lib_constellation_fsk.h"
#include "lib_constellation_oqpsk.h"
#include "lib_constellation_qam.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <type_traits>

using dsq::fp64;
using dsq::lib_constellation_map_t;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;
using brimvale_test::capture_stdout;
using point_t = std::complex<fp64>;

namespace {

// Header line printed before every validity failure message; a valid map prints nothing.
const std::string k_validity = "lib_constellation_base_t::check_constellation_map_validity Report:\n";

// A map of the given points numbered 0, 1, 2, ...
lib_constellation_map_t numbered(const std::vector<point_t>& points)
{
    lib_constellation_map_t map;
    for (uint32 k = 0; k < points.size(); ++k)
        map[k] = points[k];
    return map;
}

bool brute_force_has_duplicate(const lib_constellation_map_t& map)
{
    for (auto a = map.begin(); a != map.end(); ++a)
        for (auto b = std::next(a); b != map.end(); ++b)
            if (std::abs(a->second.real() - b->second.real()) < 1e-12 &&
                std::abs(a->second.imag() - b->second.imag()) < 1e-12)
                return true;
    return false;
}

// Mean of |point|² over all entries, used to check that normalisation gives unit power.
fp64 mean_power(const lib_constellation_map_t& map)
{
    fp64 sum = 0;
    for (const auto& entry : map)
        sum += std::norm(entry.second);
    return sum / map.size();
}

} // namespace

TEST(lib_constellation_base, type_codes_point_counts_and_families)
{
    // Expected point counts, indexed by type codes 0 to 30.
    const uint32 points[] = {2, 2, 2, 4, 4, 8, 16, 2, 4, 4, 8, 8, 16, 16, 32, 4, 8, 16, 32, 64, 128, 256,
                             512, 1024, 2048, 4096, 2, 2, 4, 8, 16};
    for (uint32 type = 0; type <= 30; ++type) {
        EXPECT_EQ(lib_common_type_cast_t::get_constellation_point(type), points[type]) << type;
        // With a second argument of 0, bits per symbol equals log2 of the point count for each of
        // types 0 to 30.
        EXPECT_EQ(lib_common_type_cast_t::get_bits_per_symbol(type, 0),
                  static_cast<int>(std::log2(points[type]))) << type;
        // Types up to 25 report modulator type 0; types 26 to 30 report 1.
        EXPECT_EQ(lib_common_type_cast_t::get_modulator_type(type), type <= 25 ? 0u : 1u) << type;
    }
    // Type 31 has no fixed size. Its point count is 0 with a report, its bits come from the second
    // argument as a truncated log2 (48 gives 5), and its modulator type is 2.
    std::string out = capture_stdout([] { EXPECT_EQ(lib_common_type_cast_t::get_constellation_point(31), 0u); });
    EXPECT_EQ(out, "lib_common_type_cast_t::get_constellation_point Report: Error Constellation Type!\n");
    EXPECT_EQ(lib_common_type_cast_t::get_bits_per_symbol(31, 64), 6);
    EXPECT_EQ(lib_common_type_cast_t::get_bits_per_symbol(31, 48), 5); // truncated
    EXPECT_EQ(lib_common_type_cast_t::get_bits_per_symbol(31, 0), 0);
    EXPECT_EQ(lib_common_type_cast_t::get_modulator_type(31), 2u);
    // Codes 0 to 5 are valid PRBS types; 6 and 7 are not.
    for (uint32 code = 0; code <= 7; ++code)
        EXPECT_EQ(lib_common_type_cast_t::check_prbs_type(code), code <= 5) << code;

    lib_iq_data_arr_t complex_values{{9, 9}};
    lib_common_type_cast_t::real_to_complex_arr({1.5, -2}, complex_values);
    EXPECT_EQ(complex_values, (lib_iq_data_arr_t{{1.5, 0}, {-2, 0}}));
}

TEST(lib_constellation_base, gray_code_functions)
{
    EXPECT_EQ(gray_encode(2), 3u);
    EXPECT_EQ(gray_encode(3), 2u);
    // gray_decode must undo gray_encode across the whole 32-bit range, including values with the
    // top bit set.
    for (uint32 v : {0u, 1u, 5u, 1000u, 0x80000000u, 0xffffffffu, 0x12345678u})
        EXPECT_EQ(gray_decode(gray_encode(v)), v) << v;
    // Codes of consecutive inputs differ in exactly one bit for every value below 4096.
    for (uint32 v = 0; v < 4096; ++v)
        EXPECT_EQ(__builtin_popcount(gray_encode(v) ^ gray_encode(v + 1)), 1) << v;
}

TEST(lib_constellation_base, validity_check_codes_and_reports)
{
    struct {
        lib_constellation_map_t map;
        int code;
        std::string report;
    } cases[] = {
        {numbered({{1, 0}, {0, 1}, {-1, 0}}), -1,
         k_validity + "The number of constellation symbols must be the power of 2.\nCurrent symbol number is 3.\n"},
        {{}, -1,
         k_validity + "The number of constellation symbols must be the power of 2.\nCurrent symbol number is 0.\n"},
        {{{0, {1, 0}}, {1, {0, 1}}, {2, {-1, 0}}, {5, {0, -1}}}, -2, k_validity + "Error symbol definition: 5.\n"},
        {numbered({{1, 0}, {0, 1}, {1, 0}, {0, -1}}), -4, k_validity + "Duplicate IQ value for different symbols!\n"},
        {numbered({{1, 0}, {0, 1}, {1 + 5e-13, -5e-13}, {0, -1}}), -4,
         k_validity + "Duplicate IQ value for different symbols!\n"},
        {numbered({{1, 0}, {0, 1}, {1, 2e-12}, {0, -1}}), 0, ""},
        // Same I: the point at (0, 0) coincides with the first one, while the second one lies
        // exactly at the tolerance below it and must not hide the first.
        {numbered({{0, 0.5e-12}, {0, -1e-12}, {0, 0}, {5, 5}}), -4,
         k_validity + "Duplicate IQ value for different symbols!\n"},
        {numbered({{1, 0}, {0, std::nan("")}}), -3, k_validity + "Non-finite IQ value for symbol 1.\n"},
        {numbered({{0.25, -3}}), 0, ""},
    };
    for (const auto& c : cases) {
        int code = 99;
        const std::string out =
            capture_stdout([&] { code = lib_constellation_base_t::check_constellation_map_validity(c.map); });
        EXPECT_EQ(code, c.code) << c.report;
        EXPECT_EQ(out, c.report);
    }
}

TEST(lib_constellation_base, duplicate_search_agrees_with_all_pairs_on_clustered_maps)
{
    // Points on a coarse grid with jitter around the tolerance: many near misses in I and Q.
    std::mt19937 engine(7);
    std::uniform_int_distribution<int> cell(0, 15);
    std::uniform_real_distribution<fp64> jitter(-1.5e-12, 1.5e-12);
    int duplicates = 0;
    for (int round = 0; round < 300; ++round) {
        lib_constellation_map_t map;
        for (uint32 k = 0; k < 16; ++k)
            map[k] = {cell(engine) + jitter(engine), cell(engine) * 1e-12 + jitter(engine)};
        const bool expected = brute_force_has_duplicate(map);
        duplicates += expected;
        int code = 0;
        capture_stdout([&] { code = lib_constellation_base_t::check_constellation_map_validity(map); });
        // Only the −4 result is compared; any other code counts as no duplicate.
        EXPECT_EQ(code == -4, expected) << round;
    }
    // Requiring between 10 and 290 duplicate maps ensures both outcomes are exercised.
    EXPECT_GT(duplicates, 10);
    EXPECT_LT(duplicates, 290);
}

TEST(lib_constellation_base, large_maps_checked_quickly_and_oversized_maps_refused)
{
    lib_constellation_map_t grid;
    for (uint32 k = 0; k < 4096; ++k)
        grid[k] = {0.0, static_cast<fp64>(k)}; // one I column: the worst case for the I sweep
    // All 4096 points share I = 0 with distinct Q, so only Q separates them; a count of exactly
    // 4096 is accepted.
    EXPECT_EQ(lib_constellation_base_t::check_constellation_map_validity(grid), 0);
    // Key 4095 now repeats the point of key 17.
    grid[4095] = {0.0, 17.0};
    capture_stdout([&] { EXPECT_EQ(lib_constellation_base_t::check_constellation_map_validity(grid), -4); });

    lib_constellation_map_t huge;
    // 8192 points exceed the 4096 limit, giving code −5.
    for (uint32 k = 0; k < 8192; ++k)
        huge[k] = {static_cast<fp64>(k), 0.0};
    const std::string out =
        capture_stdout([&] { EXPECT_EQ(lib_constellation_base_t::check_constellation_map_validity(huge), -5); });
    EXPECT_EQ(out, k_validity + "The number of constellation symbols must not exceed 4096.\n"
                                "Current symbol number is 8192.\n");

    lib_constellation_custom_t custom;
    // The custom class refuses the oversized map and keeps its empty map.
    capture_stdout([&] { EXPECT_FALSE(custom.set_constellation(huge, false)); });
    EXPECT_TRUE(custom.get_constellation_map().empty());
}

TEST(lib_constellation_base, set_points_by_array_and_by_symbol)
{
    // Type 15 has 4 points in the table above, so an array written to it must have exactly 4
    // entries.
    lib_constellation_qam_t qam(15);
    ASSERT_TRUE(qam.update_constellation());
    const lib_constellation_map_t before = qam.get_constellation_map();

    // Failed array writes leave the map untouched.
    std::string out = capture_stdout([&] { EXPECT_FALSE(qam.set_constellation(lib_iq_data_arr_t(3), false)); });
    EXPECT_EQ(out, "lib_constellation_base_t::set_constellation Report: Constellation IQ data array size NOT EQUAL!\n");
    out = capture_stdout([&] { EXPECT_FALSE(qam.set_constellation(lib_iq_data_arr_t{}, false)); });
    EXPECT_EQ(out, "lib_constellation_base_t::set_constellation Report: "
                   "Constellation IQ data array or Constellation Map is EMPTY!\n");
    EXPECT_EQ(qam.get_constellation_map(), before);

    // Array entries go to symbols in order, so entry 2 lands on symbol 2.
    ASSERT_TRUE(qam.set_constellation(lib_iq_data_arr_t{{1, 0}, {2, 0}, {3, 0}, {4, 0}}, false));
    EXPECT_EQ(qam.get_constellation_map().at(2), point_t(3, 0));
    // With the flag set, the written map is scaled to unit mean power.
    ASSERT_TRUE(qam.set_constellation(lib_iq_data_arr_t{{1, 0}, {2, 0}, {3, 0}, {4, 0}}, true));
    EXPECT_NEAR(mean_power(qam.get_constellation_map()), 1.0, 1e-12);

    // A single-point write needs the symbol to exist already: key 7 is absent from the 4-point
    // map, and writing key 1 keeps the point count at 4.
    out = capture_stdout([&] { EXPECT_FALSE(qam.set_constellation(7u, point_t(1, 1), false)); });
    EXPECT_EQ(out, "lib_constellation_base_t::set_constellation Report: Symbol NOT FOUND!\n");
    ASSERT_TRUE(qam.set_constellation(1u, point_t(0, 5), false));
    EXPECT_EQ(qam.get_constellation_map().at(1), point_t(0, 5));
    EXPECT_EQ(qam.get_point_number(), 4u);

    // Regeneration discards the edits.
    qam.update_constellation();
    EXPECT_EQ(qam.get_constellation_map(), before);
}

TEST(lib_constellation_base, whole_map_replacement_and_custom_class)
{
    lib_constellation_custom_t custom;
    // A fresh custom object reports type 31, two points and one bit per symbol, although its map
    // is still empty.
    EXPECT_EQ(custom.get_constellation_type(), 31);
    EXPECT_EQ(custom.get_point_number(), 2u);
    EXPECT_EQ(custom.get_bits_per_symbol(), 1);

    std::vector<uint32> symbols{0, 1};
    lib_iq_data_arr_t out{{1, 1}};
    // Mapping symbols without a map fails and clears the output; only the presence of the report
    // in the captured text is checked.
    std::string text = capture_stdout([&] { EXPECT_FALSE(custom.get_symbol_iq_data(symbols, out)); });
    EXPECT_TRUE(out.empty());
    EXPECT_NE(text.find("lib_constellation_custom_t::get_symbol_iq_data Report: "
                        "Try to generate IQ signal with illegal custom constellation!\n"),
              std::string::npos);

    lib_constellation_map_t eight;
    for (uint32 k = 0; k < 8; ++k)
        eight[k] = {static_cast<fp64>(k), 1.0};
    // Point count and bits follow the size of the map set: 8 points, 3 bits.
    ASSERT_TRUE(custom.set_constellation(eight, false));
    EXPECT_EQ(custom.get_point_number(), 8u);
    EXPECT_EQ(custom.get_bits_per_symbol(), 3);
    EXPECT_FALSE(custom.update_constellation()); // the user's map survives regeneration
    // Setting type 31 again is accepted and also leaves the map in place.
    EXPECT_TRUE(custom.set_constellation_type(31));
    EXPECT_EQ(custom.get_constellation_map(), eight);

    symbols = {7, 0, 3};
    // Each symbol is looked up in the map, and the output keeps the input order.
    ASSERT_TRUE(custom.get_symbol_iq_data(symbols, out));
    EXPECT_EQ(out, (lib_iq_data_arr_t{{7, 1}, {0, 1}, {3, 1}}));

    lib_constellation_map_t illegal = eight;
    // Symbols 3 and 4 now share a point, so the map is rejected and the earlier map of eight
    // stays.
    illegal[3] = illegal[4];
    text = capture_stdout([&] { EXPECT_FALSE(custom.set_constellation(illegal, true)); });
    EXPECT_NE(text.find("lib_constellation_base_t::set_constellation Report: Constellation data Map is ILLEGAL!\n"),
              std::string::npos);
    EXPECT_EQ(custom.get_constellation_map(), eight);

    // 3 + 4i and −3 − 4i both have power 25; normalising scales them to unit power, and two points
    // give 1 bit.
    ASSERT_TRUE(custom.set_constellation(numbered({{3, 4}, {-3, -4}}), true));
    EXPECT_NEAR(mean_power(custom.get_constellation_map()), 1.0, 1e-12);
    EXPECT_EQ(custom.get_bits_per_symbol(), 1);
}

TEST(lib_constellation_base, missing_symbol_fails_the_whole_lookup)
{
    // Type 17 has 16 points with keys 0 to 15, so symbol 16 makes map::at throw. The exception is
    // caught and reported, and no partial output is kept.
    lib_constellation_qam_t qam(17);
    qam.update_constellation();
    const std::vector<uint32> symbols{1, 2, 16, 3};
    lib_iq_data_arr_t out;
    const std::string text = capture_stdout([&] { EXPECT_FALSE(qam.get_symbol_iq_data(symbols, out)); });
    EXPECT_TRUE(out.empty());
    EXPECT_EQ(text, "lib_constellation_base_t::get_symbol_iq_data exception:map::at\n");

    ASSERT_TRUE(qam.get_symbol_iq_data({15, 0}, out));
    EXPECT_EQ(out, (lib_iq_data_arr_t{qam.get_constellation_map().at(15), qam.get_constellation_map().at(0)}));
}

TEST(lib_constellation_base, type_changes_settings_and_normalisation_reports)
{
    lib_constellation_qam_t qam(15);
    // The QAM object refuses type 13, and its type stays 15.
    std::string out = capture_stdout([&] { EXPECT_FALSE(qam.set_constellation_type(13)); });
    EXPECT_EQ(out, "lib_constellation_base_t::set_constellation_type Report: constellation Type 13 Not supported!\n");
    EXPECT_EQ(qam.get_constellation_type(), 15);
    // Type 19 changes the size at once, to 64 points and 6 bits.
    ASSERT_TRUE(qam.set_constellation_type(19));
    EXPECT_EQ(qam.get_point_number(), 64u);
    EXPECT_EQ(qam.get_bits_per_symbol(), 6);
    EXPECT_TRUE(qam.get_constellation_map().empty()); // the map waits for update_constellation

    lib_constellation_fsk_t fsk(26);
    EXPECT_TRUE(fsk.set_gray_code_enable(true));
    fsk.set_filter_type(2);
    // copy_settings takes the Gray-code and filter settings from an object of another class.
    qam.copy_settings(fsk);
    EXPECT_TRUE(qam.get_gray_code_enable());
    EXPECT_EQ(qam.get_filter_type(), 2);
    qam.clear_constellation_map();
    EXPECT_TRUE(qam.get_constellation_map().empty());

    lib_constellation_map_t empty;
    out = capture_stdout([&] {
        // Both normalisation functions refuse an empty map and print the same report text.
        EXPECT_FALSE(lib_constellation_base_t::normalize(empty));
        EXPECT_FALSE(lib_constellation_base_t::normalize_by_max(empty));
    });
    EXPECT_EQ(out, "lib_constellation_base_t::normalize Report: An EMPTY data map is to normalize!\n"
                   "lib_constellation_base_t::normalize Report: An EMPTY data map is to normalize!\n");

    lib_constellation_map_t map = numbered({{1, -4}, {2, 0}});
    ASSERT_TRUE(lib_constellation_base_t::normalize_by_max(map));
    EXPECT_EQ(map, numbered({{0.25, -1}, {0.5, 0}}));

    static_assert(std::has_virtual_destructor<lib_constellation_base_t>::value, "deleted through the base");
}

TEST(lib_constellation_base, oversampling_kind_follows_class_and_filter)
{
    // Four-fold oversampling of two symbols gives 8 samples. zeros inserts three zero samples
    // after each symbol; held repeats each symbol four times.
    const lib_iq_data_arr_t in{{0.5, -1}, {1, 1}};
    const lib_iq_data_arr_t zeros{{0.5, -1}, {0, 0}, {0, 0}, {0, 0}, {1, 1}, {0, 0}, {0, 0}, {0, 0}};
    const lib_iq_data_arr_t held{{0.5, -1}, {0.5, -1}, {0.5, -1}, {0.5, -1}, {1, 1}, {1, 1}, {1, 1}, {1, 1}};
    lib_iq_data_arr_t out;

    lib_constellation_qam_t qam(15);
    qam.deal_oversampling(in, 4, out);
    EXPECT_EQ(out, zeros);
    // With the gaussian filter, QAM holds each symbol instead of inserting zeros.
    qam.set_filter_type(3); // gaussian
    qam.deal_oversampling(in, 4, out);
    EXPECT_EQ(out, held);

    // FSK holds without a filter or with a gaussian one, scaled so a symbol's samples sum to it.
    lib_constellation_fsk_t fsk(26);
    lib_iq_data_arr_t quarter = held;
    for (auto& sample : quarter)
        sample /= 4.0;
    for (int filter : {0, 3}) {
        fsk.set_filter_type(filter);
        fsk.deal_oversampling(in, 4, out);
        EXPECT_EQ(out, quarter) << filter;
    }
    // With root cosine, FSK inserts zeros without scaling, just like QAM.
    fsk.set_filter_type(2); // root cosine
    fsk.deal_oversampling(in, 4, out);
    EXPECT_EQ(out, zeros);

    // OQPSK: Q half a symbol after I.
    lib_constellation_oqpsk_t oqpsk(4);
    oqpsk.deal_oversampling(in, 4, out);
    const lib_iq_data_arr_t offset{{0.5, 0}, {0, 0}, {0, -1}, {0, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 0}};
    EXPECT_EQ(out, offset);
}
