// The page conversions between typed or shown texts and the configuration's arguments.
#include "bluetooth_page_conversions.h"

#include <gtest/gtest.h>

#include <cmath>

#include <cstdint>
#include <vector>

using namespace bluetooth_page;

// A 0x or 0X prefix is optional. Empty text, a bare prefix or any non-hex character gives 0. More
// than 64 bits gives UINT64_MAX. Narrowing saturates instead of truncating: 0x100 gives 0xFF as a
// uint8_t, not 0x00.
TEST(bluetooth_page_conversions, hex_text_saturates_into_the_argument_width)
{
    const struct {
        const char* text;
        std::uint64_t value;
        std::uint32_t u32;
        std::uint8_t u8;
    } cases[] = {
        {"1f", 0x1F, 0x1F, 0x1F},
        {"0x1F", 0x1F, 0x1F, 0x1F},
        {"0X00ab", 0xAB, 0xAB, 0xAB},
        {"zz", 0, 0, 0},
        {"", 0, 0, 0},
        {"0x", 0, 0, 0},
        {"12g", 0, 0, 0},
        {"0x100000008", 0x100000008ULL, 0xFFFFFFFFu, 0xFF},
        {"0x100", 0x100, 0x100, 0xFF},
        {"123456789abcdef0123", UINT64_MAX, 0xFFFFFFFFu, 0xFF}, // wider than 64 bits
    };
    for (const auto& c : cases) {
        EXPECT_EQ(hex_text_value(c.text), c.value) << c.text;
        EXPECT_EQ(hex_text_to<std::uint32_t>(c.text), c.u32) << c.text;
        EXPECT_EQ(hex_text_to<std::uint8_t>(c.text), c.u8) << c.text;
    }
}

// Values are clamped to the target type's range. For example, 256 gives 255 as a uint8_t instead
// of wrapping to 0, and -1 gives 0.
TEST(bluetooth_page_conversions, spin_values_saturate_rather_than_wrap)
{
    EXPECT_EQ(saturate<std::uint8_t>(256), 255);
    EXPECT_EQ(saturate<std::uint8_t>(300), 255);
    EXPECT_EQ(saturate<std::uint8_t>(-1), 0);
    EXPECT_EQ(saturate<std::uint16_t>(70000), 65535);
    EXPECT_EQ(saturate<std::uint32_t>(-5), 0u);
    EXPECT_EQ(saturate<std::int32_t>(5000000000LL), INT32_MAX);
    EXPECT_EQ(saturate<std::int32_t>(-5000000000LL), INT32_MIN);
    EXPECT_EQ(saturate<int>(7), 7);
}

// hz_to_khz truncates toward zero, so 1500 gives 1, -1500 gives -1 and 999 gives 0. khz_to_hz
// multiplies by 1000 and clamps: 2147484 kHz would be 2147484000 Hz, above INT32_MAX (2147483647),
// so it gives INT32_MAX.
TEST(bluetooth_page_conversions, kilohertz_spin_boxes)
{
    const struct {
        std::int32_t hz;
        int khz;
    } shown[] = {{1500, 1}, {-1500, -1}, {2500, 2}, {999, 0}, {-100000, -100}};
    for (const auto& c : shown)
        EXPECT_EQ(hz_to_khz(c.hz), c.khz) << c.hz;
    const struct {
        int khz;
        std::int32_t hz;
    } written[] = {{3, 3000}, {-3, -3000}, {2147484, INT32_MAX}, {-2147484, INT32_MIN}, {INT32_MAX, INT32_MAX}};
    for (const auto& c : written)
        EXPECT_EQ(khz_to_hz(c.khz), c.hz) << c.khz;
}

// The result is rounded to the nearest microsecond: 2.5 µs gives 3, 2.4999 µs gives 2 and 0.1 µs
// gives 0. Negative values, NaN and -inf give 0. 3000 s is 3e9 µs, beyond INT32_MAX, so it gives
// INT32_MAX, as +inf does.
TEST(bluetooth_page_conversions, seconds_to_whole_microseconds)
{
    const struct {
        double seconds;
        std::int32_t microseconds;
    } cases[] = {{0.0015, 1500},       {2.5e-6, 3},          {2.4999e-6, 2},       {-0.005, 0},
                 {1e-7, 0},            {3000.0, INT32_MAX},  {std::nan(""), 0},    {-INFINITY, 0},
                 {INFINITY, INT32_MAX}};
    for (const auto& c : cases)
        EXPECT_EQ(seconds_to_microseconds(c.seconds), c.microseconds) << c.seconds;
    EXPECT_DOUBLE_EQ(microseconds_to_seconds(1500), 0.0015);
}

// Channels are separated by commas, and empty fields are dropped. Spaces around numbers are
// accepted. A non-number or a negative value gives 0, and anything above 255, however long, gives
// 255. The reverse conversion joins with commas and no spaces.
TEST(bluetooth_page_conversions, hop_sequence_texts)
{
    const struct {
        const char* text;
        std::vector<std::uint8_t> channels;
    } cases[] = {
        {"3,,7,", {3, 7}}, {"90", {90}}, {"", {}}, {"300", {255}}, {"a,5", {0, 5}}, {"-4", {0}},
        {" 1, 2 ", {1, 2}}, {"99999999999999999999999", {255}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(hop_sequence_from_text(c.text), c.channels) << c.text;
    EXPECT_EQ(hop_sequence_text({1, 5, 78}), "1,5,78");
    EXPECT_EQ(hop_sequence_text({}), "");
}
