#include "lib_common_container.h"
#include "lib_common_signal_process.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>

using dsq::common_lib::lib_common_container_t;
using dsq::common_lib::lib_common_signal_process_t;
using dsq::lib_iq_data_arr_t;

namespace {
lib_iq_data_arr_t from_reals(const std::vector<double>& values)
{
    lib_iq_data_arr_t out;
    for (double v : values)
        out.emplace_back(v, 0.0);
    return out;
}
} // namespace

TEST(lib_common_signal_process, frequency_shift_rotates_each_sample)
{
    lib_iq_data_arr_t data(8, {1.0, 0.0});
    // Sample i is rotated by 2π · 0.125 · i + 0.5 radians, so the frequency is in cycles per
    // sample and the phase in radians; at 0.125 the rotation repeats every 8 samples.
    lib_common_signal_process_t::frequency_shift(data, 0.125, 0.5);
    for (std::size_t i = 0; i < data.size(); ++i) {
        const double theta = double(i) * 2 * M_PI * 0.125 + 0.5;
        EXPECT_NEAR(data[i].real(), std::cos(theta), 1e-12);
        EXPECT_NEAR(data[i].imag(), std::sin(theta), 1e-12);
    }
}

TEST(lib_common_signal_process, zero_segment_checks)
{
    const std::vector<double> real = {1, 0, 0, 1e-13, 2};
    // Arguments are start and length: samples 1 to 3 are 0, 0 and 1e-13, and 1e-13 still counts as
    // zero.
    EXPECT_TRUE(lib_common_signal_process_t::is_zero_segment(real, 1, 3));
    EXPECT_FALSE(lib_common_signal_process_t::is_zero_segment(real, 2, 3));
    // A segment that would run past the end (3 + 3 > 5) is rejected rather than clipped.
    EXPECT_FALSE(lib_common_signal_process_t::is_zero_segment(real, 3, 3)); // does not fit
    // A zero-length segment counts as zero.
    EXPECT_TRUE(lib_common_signal_process_t::is_zero_segment(real, 0, 0));
    EXPECT_TRUE(lib_common_signal_process_t::is_zero_segment(from_reals(real), 1, 3));
}

TEST(lib_common_signal_process, remove_zero_segments_drops_runs_of_three_or_more)
{
    // Runs of three or more zeros are removed and shorter runs stay; all-zero or empty input gives
    // an empty output.
    struct { std::vector<double> in, out; } cases[] = {
        {{1, 0, 0, 1, 0, 0, 0, 0, 2}, {1, 0, 0, 1, 2}},
        {{1, 0, 0, 0}, {1}},
        {{0, 0, 0, 0, 0}, {}},
        {{0, 0}, {0, 0}},
        {{}, {}},
    };
    for (const auto& c : cases) {
        // Seeding the output with 9 shows that it is overwritten, not appended to.
        std::vector<double> real_out = {9};
        lib_common_signal_process_t::remove_zero_segments(c.in, real_out);
        EXPECT_EQ(real_out, c.out);
        lib_iq_data_arr_t iq_out;
        lib_common_signal_process_t::remove_zero_segments(from_reals(c.in), iq_out);
        EXPECT_EQ(iq_out, from_reals(c.out));
    }
}

TEST(lib_common_signal_process, pad_array_zero_only_grows)
{
    lib_iq_data_arr_t data = {{1, 1}};
    lib_common_signal_process_t::pad_array_zero(data, 3);
    EXPECT_EQ(data, (lib_iq_data_arr_t{{1, 1}, {0, 0}, {0, 0}}));
    // A target below the current size leaves the array as it is.
    lib_common_signal_process_t::pad_array_zero(data, 2);
    EXPECT_EQ(data.size(), 3u);
}

TEST(lib_common_signal_process, pad_array_crc_repeats_whole_copies)
{
    const lib_iq_data_arr_t three = {{1, 0}, {2, 0}, {3, 0}};
    lib_iq_data_arr_t data = three;
    // Whole copies are appended until the target is reached, so a target of 7 gives 9, the next
    // multiple of 3; the new length is returned.
    EXPECT_EQ(lib_common_signal_process_t::pad_array_crc(data, 7), 9u);
    ASSERT_EQ(data.size(), 9u);
    for (std::size_t i = 0; i < 9; ++i)
        EXPECT_EQ(data[i], three[i % 3]);

    data = three;
    EXPECT_EQ(lib_common_signal_process_t::pad_array_crc(data, 3), 3u);
    EXPECT_EQ(data, three);

    lib_iq_data_arr_t empty;
    dsq::uint32 length = 0;
    const auto out = brimvale_test::capture_stdout(
        [&] { length = lib_common_signal_process_t::pad_array_crc(empty, 4); });
    // An empty array has nothing to repeat, so it is filled with zeros up to the target and a
    // report is printed.
    EXPECT_EQ(length, 4u);
    EXPECT_EQ(empty, lib_iq_data_arr_t(4));
    EXPECT_EQ(out, "lib_common_signal_process_t::pad_array_crc Report: Empty Data Array!\n");
}

TEST(lib_common_container, map_keys_values_and_write_back)
{
    std::map<int, std::complex<double>> map = {{5, {1, 0}}, {-2, {2, 0}}, {7, {3, 0}}};
    std::vector<int> keys = {99};
    // Keys come back in the map's ascending order and replace the old contents.
    lib_common_container_t::get_map_key_arr(map, keys);
    EXPECT_EQ(keys, (std::vector<int>{-2, 5, 7}));
    std::vector<std::complex<double>> values;
    lib_common_container_t::get_map_value_arr(map, values);
    EXPECT_EQ(values, (std::vector<std::complex<double>>{{2, 0}, {1, 0}, {3, 0}}));

    // Values are written in ascending key order, so keys −2, 5 and 7 receive the three entries in
    // turn.
    EXPECT_TRUE(lib_common_container_t::set_map_value_arr({{0, 1}, {0, 2}, {0, 3}}, map));
    EXPECT_EQ(map[-2], std::complex<double>(0, 1));
    EXPECT_EQ(map[7], std::complex<double>(0, 3));

    const auto before = map;
    bool ok = true;
    const auto out = brimvale_test::capture_stdout(
        [&] { ok = lib_common_container_t::set_map_value_arr({{0, 1}, {0, 2}}, map); });
    EXPECT_FALSE(ok);
    EXPECT_EQ(map, before);
    EXPECT_EQ(out, "lib_common_container_t::set_map_value_arr Report: Value Array size is NOT EQUAL to data map!\n");
}

TEST(lib_common_container, values)
{
    EXPECT_EQ(lib_common_container_t::get_max_value({3, 9, 2, 9}), 9u);
    EXPECT_FALSE(lib_common_container_t::has_repeated_value({5}));
    EXPECT_FALSE(lib_common_container_t::has_repeated_value({}));
    EXPECT_FALSE(lib_common_container_t::has_repeated_value({1, 2, 3}));
    EXPECT_TRUE(lib_common_container_t::has_repeated_value({3, 1, 3}));

    std::vector<int> destination = {3};
    // Only values missing from the destination are appended, and each only once: 3 is already
    // there and the second 2 is skipped.
    lib_common_container_t::append_missing_values({2, 2, 3}, destination);
    EXPECT_EQ(destination, (std::vector<int>{3, 2}));
}
