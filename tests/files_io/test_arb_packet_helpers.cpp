/*
 * Checks the packet helpers that reverse bit order within 8, 16, 24 or 32 bits, unpack bytes into
 * bits lowest bit first, read hex text into bytes and print integers as fixed-width hex.
 */
#include "arb_packet_helpers.h"

#include <gtest/gtest.h>

using namespace dsq;

TEST(ArbPacketHelpers, BitReversal)
{
    EXPECT_EQ(reverse_bits_24(1), 1u << 23);
    // 0x1234 is 0001 0010 0011 0100; read backwards it is 0010 1100 0100 1000, which is 0x2C48.
    EXPECT_EQ(reverse_bits_16(0x1234), 0x2C48u);
    EXPECT_EQ(reverse_bits_8(0x01), 0x80u);
    EXPECT_EQ(reverse_bits_8(0xB4), 0x2Du);
    EXPECT_EQ(reverse_bits_8(0x1FF), 0xFFu) << "bits above the width are dropped";
    // Only the low 16 bits, 0x0001, take part, so the result is 0x8000.
    EXPECT_EQ(reverse_bits_16(0xF0001), 0x8000u);
    EXPECT_EQ(reverse_bits_32(1), 0x80000000u);
    for (std::uint32_t v : {0x0u, 0x123456u, 0xABCDEFu, 0xFFFFFFu}) {
        EXPECT_EQ(reverse_bits_24(reverse_bits_24(v)), v);
    }
}

TEST(ArbPacketHelpers, BytesToBitsLeastSignificantFirst)
{
    // The vector starts with one bit, so the expected result shows that new bits are appended
    // after it and do not overwrite it.
    std::vector<bool> bits{true};
    byte_arr_to_bit_arr({0x01, 0xA0}, bits);
    // 0x01 gives 1 then seven zeros; 0xA0 is 1010 0000, which taken lowest bit first gives
    // 0,0,0,0,0,1,0,1.
    EXPECT_EQ(bits, (std::vector<bool>{true, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 0, 1}));
}

TEST(ArbPacketHelpers, HexTextToBytes)
{
    // With from_front false the byte order is reversed, so "A1B2C3" becomes C3 B2 A1.
    const struct {
        const char* text;
        bool from_front;
        std::vector<std::uint8_t> bytes;
    } cases[] = {{"A1B2C3", true, {0xA1, 0xB2, 0xC3}},
                 {"A1B2C3", false, {0xC3, 0xB2, 0xA1}},
                 {"0A0b", true, {0x0A, 0x0B}},
                 {"ff", false, {0xFF}},
                 {"", true, {}}};
    for (const auto& c : cases) {
        std::vector<std::uint8_t> bytes;
        EXPECT_TRUE(hex_string_to_byte_arr(c.text, bytes, c.from_front));
        EXPECT_EQ(bytes, c.bytes) << c.text;
    }
    // An odd digit count, a non-hex digit, a "0x" prefix and blanks are all refused, and the
    // vector keeps what it held.
    for (const char* bad : {"ABC", "G1", "0x12", "1 2 "}) {
        std::vector<std::uint8_t> bytes{0x55};
        EXPECT_FALSE(hex_string_to_byte_arr(bad, bytes, true)) << bad;
        EXPECT_EQ(bytes, std::vector<std::uint8_t>{0x55}) << "nothing appended";
    }
}

TEST(ArbPacketHelpers, IntegerToFixedWidthHex)
{
    const struct {
        std::int32_t value;
        int width;
        const char* text;
    } cases[] = {{255, 2, "FF"}, {255, 4, "00FF"}, {0x1234, 2, "34"}, {-1, 8, "FFFFFFFF"},
                 {0, 2, "00"},   {0xABC, 0, ""},   {7, -3, ""},       {0x7FFFFFFF, 8, "7FFFFFFF"}};
    // The width counts hex digits. A wider value keeps only its low digits, so 0x1234 at width 2
    // is "34". A negative value prints as its 32-bit two's complement, and a width of zero or less
    // gives empty text.
    for (const auto& c : cases) {
        EXPECT_EQ(int_to_hex_string(c.value, c.width), c.text) << c.value << " width " << c.width;
    }
}
