#pragma once
// MD5 as RFC 1321 defines it, with two variations that Brimvale's own formats use: a start word A
// of one's own (the waveform check code) and sign-extended loading of message bytes into their
// words with a 32-bit length field (the check text of state files). The context lives in the
// object, so every computation is re-entrant.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace dsq {

class md5_digest_t {
public:
    static constexpr std::uint32_t k_rfc_start_word = 0x67452301u;

    enum class word_load_t {
        standard,       // RFC 1321: bytes form little-endian words, 64-bit bit count
        sign_extended   // each message byte sign-extended and OR-ed into its word; the length
                        // field holds the low 32 bits of the bit count (padding is not extended)
    };

    explicit md5_digest_t(std::uint32_t start_word = k_rfc_start_word,
                          word_load_t load = word_load_t::standard);

    void update(const std::uint8_t* bytes, std::size_t count);
    // Pads, compresses the last block and returns A, B, C, D as 16 little-endian bytes. The object
    // is then spent; make a new one for the next message.
    std::array<std::uint8_t, 16> finish();

    // One-call form.
    static std::array<std::uint8_t, 16> digest(const std::uint8_t* bytes, std::size_t count,
                                               std::uint32_t start_word = k_rfc_start_word,
                                               word_load_t load = word_load_t::standard);
    // 32 lower-case hexadecimal digits of a digest.
    static std::string to_hex(const std::array<std::uint8_t, 16>& digest);

private:
    void _compress_block(const std::uint8_t* block, std::size_t message_bytes);

    std::uint32_t state_[4];
    std::uint64_t byte_count_ = 0;
    std::uint8_t buffer_[64];
    std::size_t buffered_ = 0;
    word_load_t load_;
};

} // namespace dsq
