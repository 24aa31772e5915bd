#pragma once
// Small bit and hexadecimal helpers that the packet builders (Bluetooth, IEEE 802.15.4, G.9959) use.
#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

// The low N bits of the value in reverse order (bit k becomes bit N-1-k); higher bits are zero.
std::uint32_t reverse_bits_8(std::uint32_t value);
std::uint32_t reverse_bits_16(std::uint32_t value);
std::uint32_t reverse_bits_24(std::uint32_t value);
std::uint32_t reverse_bits_32(std::uint32_t value);

// Appends 8 bits per byte, least significant bit first.
void byte_arr_to_bit_arr(const std::vector<std::uint8_t>& bytes, std::vector<bool>& bits);

// Appends one byte per pair of hexadecimal digits, taken from the front ("A1B2" -> A1 B2) or from
// the back ("A1B2" -> B2 A1). A text of odd length or with a non-hexadecimal character appends
// nothing and gives false.
bool hex_string_to_byte_arr(const std::string& text, std::vector<std::uint8_t>& bytes, bool from_front);

// Upper-case hexadecimal of the value as unsigned 32 bits, padded with '0' or cut to its last
// width characters ((0x1234, 2) -> "34"); width 0 or less gives "".
std::string int_to_hex_string(std::int32_t value, int width);

} // namespace dsq
