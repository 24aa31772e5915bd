#pragma once
// Helpers of the waveform-file tests: reading a written file and undoing its scrambling.
#include "arb_scrambler.h"

#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace arb_test {

inline std::vector<std::uint8_t> read_file_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<std::uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The plain stream of scrambled bytes (scrambling is its own inverse at the same offsets).
inline std::vector<std::uint8_t> unscramble(std::vector<std::uint8_t> bytes)
{
    dsq::scramble_arb_bytes(bytes.data(), 0, static_cast<std::uint32_t>(bytes.size()));
    return bytes;
}

inline std::vector<std::uint8_t> bytes_of(const std::string& text)
{
    return std::vector<std::uint8_t>(text.begin(), text.end());
}

} // namespace arb_test
