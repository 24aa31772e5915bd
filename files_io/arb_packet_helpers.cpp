/*
 * Converts between bit orders, bit lists and hexadecimal text for packet fields. Bit reversal and
 * bit expansion work one bit at a time. The hexadecimal parser checks the whole text before
 * appending anything, so a failed call leaves the output vector untouched.
 */
#include "arb_packet_helpers.h"

namespace dsq {

namespace {

std::uint32_t _reverse_low_bits(std::uint32_t value, int width)
{
    std::uint32_t result = 0;
    for (int k = 0; k < width; ++k) {
        // Bit k of the input goes in first and is then shifted up width-1-k places, so value 0x01
        // with width 8 gives 0x80.
        result = (result << 1) | ((value >> k) & 1u);
    }
    return result;
}

int _hex_digit(char c)
{
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

} // namespace

std::uint32_t reverse_bits_8(std::uint32_t value) { return _reverse_low_bits(value, 8); }
std::uint32_t reverse_bits_16(std::uint32_t value) { return _reverse_low_bits(value, 16); }
std::uint32_t reverse_bits_24(std::uint32_t value) { return _reverse_low_bits(value, 24); }
std::uint32_t reverse_bits_32(std::uint32_t value) { return _reverse_low_bits(value, 32); }

void byte_arr_to_bit_arr(const std::vector<std::uint8_t>& bytes, std::vector<bool>& bits)
{
    bits.reserve(bits.size() + 8 * bytes.size());
    for (std::uint8_t byte : bytes) {
        for (int k = 0; k < 8; ++k) {
            // Least significant bit first: byte 0x06 appends 0,1,1,0,0,0,0,0.
            bits.push_back(((byte >> k) & 1u) != 0);
        }
    }
}

bool hex_string_to_byte_arr(const std::string& text, std::vector<std::uint8_t>& bytes, bool from_front)
{
    // Checked whole first, so a bad text appends nothing rather than a partial field.
    if (text.size() % 2 != 0) {
        return false;
    }
    for (char c : text) {
        if (_hex_digit(c) < 0) {
            return false;
        }
    }
    const std::size_t pairs = text.size() / 2;
    bytes.reserve(bytes.size() + pairs);
    for (std::size_t n = 0; n < pairs; ++n) {
        // From the back, "A1B2" reads the pair at index 2 ("B2") and then the pair at index 0
        // ("A1").
        const std::size_t at = from_front ? 2 * n : text.size() - 2 * (n + 1);
        bytes.push_back(static_cast<std::uint8_t>(_hex_digit(text[at]) * 16 + _hex_digit(text[at + 1])));
    }
    return true;
}

std::string int_to_hex_string(std::int32_t value, int width)
{
    if (width <= 0) {
        return std::string();
    }
    static const char k_digits[] = "0123456789ABCDEF";
    std::string text;
    // A negative value prints as its 32-bit two's complement, so -1 with width 8 gives "FFFFFFFF".
    auto bits = static_cast<std::uint32_t>(value);
    do {
        text.insert(text.begin(), k_digits[bits & 0xfu]);
        bits >>= 4;
    } while (bits != 0);
    const auto wanted = static_cast<std::size_t>(width);
    if (text.size() < wanted) {
        text.insert(0, wanted - text.size(), '0');
    } else if (text.size() > wanted) {
        text.erase(0, text.size() - wanted);
    }
    return text;
}

} // namespace dsq
