#pragma once
// The 16-character "CheckCode" of a waveform header: an MD5-structured digest over eight header
// values and the first 512 sample bytes, with the project's own start word and character mapping
// (arb_key_store_t).
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dsq {

// At most this many sample bytes (the first 128 samples) enter the code.
constexpr std::size_t k_check_sample_bytes = 512;

// Code of the header values and the first min(512, count) encoded sample bytes (before scrambling).
std::string get_arb_check_code(const std::string& header, const std::uint8_t* samples, std::size_t count);

// The values of SoftwareName, SoftwareVersion, ProtocolType, ProtocolVersion, FileType, Version,
// FileName and IQData (cut to 512 characters), concatenated; a missing field adds nothing.
std::string collect_check_fields(const std::string& header);

// The digest with the configured start word, mapped to 16 digits and lower-case letters.
std::string calc_check_digest(const std::uint8_t* bytes, std::uint32_t length);

// The 16 raw digest bytes for a given start word (0x67452301 gives plain MD5; used by tests).
std::array<std::uint8_t, 16> calc_check_digest_bytes(const std::uint8_t* bytes, std::uint32_t length,
                                                     std::uint32_t start_word);

} // namespace dsq
