// The pure conversions of the IoT trees: typed counts clamped before narrowing (negative counts as
// above every bound) and idle seconds to whole microseconds.
#include "iot_page_conversions.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>

namespace {

using namespace iot_page;

// Each entry is saturated to the target type's maximum, not truncated. For example, 300 gives 255
// in 8 bits but stays 300 in 16 bits, and 70000 gives 65535 in 16 bits. A negative entry such as
// -1 counts as above every bound, so it gives each type's maximum.
TEST(iot_page_conversions, typed_counts_saturate_before_narrowing)
{
    struct case_t {
        long long entry;
        unsigned to_8_bits;
        unsigned to_16_bits;
        std::uint32_t to_32_bits;
    };
    const case_t cases[] = {
        {300, 255, 300, 300},
        {256, 255, 256, 256},
        {70000, 255, 65535, 70000},
        {-1, 255, 65535, 4294967295u},
        {54, 54, 54, 54},
    };
    for (const case_t& c : cases) {
        EXPECT_EQ(unsigned_entry<std::uint8_t>(c.entry), c.to_8_bits) << c.entry;
        EXPECT_EQ(unsigned_entry<std::uint16_t>(c.entry), c.to_16_bits) << c.entry;
        EXPECT_EQ(unsigned_entry<std::uint32_t>(c.entry), c.to_32_bits) << c.entry;
    }
}

TEST(iot_page_conversions, idle_seconds_to_microseconds)
{
    // Any count that cannot be a uint32 number of microseconds maps to the maximum: a negative
    // value, NaN, or 4295 s, which is 4,295,000,000 µs and above 4,294,967,295. Rounding is half
    // away from zero, so 2.5 µs becomes 3.
    constexpr std::uint32_t max = std::numeric_limits<std::uint32_t>::max();
    struct case_t {
        double seconds;
        std::uint32_t us;
    };
    const case_t cases[] = {
        {1.0, 1000000},
        {-1.0, max},
        {4295.0, max},
        {std::nan(""), max},
        {0.0000025, 3},  // half away from zero
        {0.0001, 100},
        {0.0, 0},
    };
    for (const case_t& c : cases)
        EXPECT_EQ(seconds_to_us(c.seconds), c.us) << c.seconds;
}

// A count above the int range is shown as 2147483647, with the full count as the tooltip text. A
// count inside the range, such as 6992, is shown as it is, with an empty tooltip.
TEST(iot_page_conversions, sample_counts_beyond_the_spin_show_its_maximum_with_the_count_as_tooltip)
{
    EXPECT_EQ(sample_count_spin_value(6992), 6992);
    EXPECT_TRUE(sample_count_tooltip(6992).isEmpty());
    EXPECT_EQ(sample_count_spin_value(4294967296ull), 2147483647);
    EXPECT_EQ(sample_count_tooltip(4294967296ull), "4294967296");
}

// Seeds are written as upper-case hex limited to the low 16 bits, so 0x1ABCD gives "ABCD". Parsing
// accepts lower case, and an empty text gives 0. The MAC header row shows its byte count only when
// the header is on.
TEST(iot_page_conversions, seed_texts)
{
    EXPECT_EQ(seed_text(511), "1FF");
    EXPECT_EQ(seed_text(0x1ABCD), "ABCD");
    EXPECT_EQ(seed_of_text("1ff"), 511);
    EXPECT_EQ(seed_of_text(""), 0);
    EXPECT_EQ(mac_header_row_text(true, 11), "11 Bytes");
    EXPECT_EQ(mac_header_row_text(false, 11), "Off");
}

} // namespace
