/*
 * Computes MD5 digests incrementally. update fills a 64-byte buffer and compresses each full
 * block; finish pads, appends the bit count and compresses the last one or two blocks.
 * _compress_block runs the 64 steps over the four state words and takes its message words from
 * _load_word. _load_word applies the sign-extended variant only to real message bytes, never to
 * padding or the length. The state, count and buffer live in the object, so all updates must come
 * before the single call to finish.
 */
#include "md5_digest.h"

#include <algorithm>
#include <cstring>

namespace dsq {

namespace {

// RFC 1321: per-step additive constants, rotation amounts and message-word order.
constexpr std::uint32_t k_sine_table[64] = {
    0xd76aa478, 0xe8c7b756, 0x242070db, 0xc1bdceee, 0xf57c0faf, 0x4787c62a, 0xa8304613, 0xfd469501,
    0x698098d8, 0x8b44f7af, 0xffff5bb1, 0x895cd7be, 0x6b901122, 0xfd987193, 0xa679438e, 0x49b40821,
    0xf61e2562, 0xc040b340, 0x265e5a51, 0xe9b6c7aa, 0xd62f105d, 0x02441453, 0xd8a1e681, 0xe7d3fbc8,
    0x21e1cde6, 0xc33707d6, 0xf4d50d87, 0x455a14ed, 0xa9e3e905, 0xfcefa3f8, 0x676f02d9, 0x8d2a4c8a,
    0xfffa3942, 0x8771f681, 0x6d9d6122, 0xfde5380c, 0xa4beea44, 0x4bdecfa9, 0xf6bb4b60, 0xbebfbc70,
    0x289b7ec6, 0xeaa127fa, 0xd4ef3085, 0x04881d05, 0xd9d4d039, 0xe6db99e5, 0x1fa27cf8, 0xc4ac5665,
    0xf4292244, 0x432aff97, 0xab9423a7, 0xfc93a039, 0x655b59c3, 0x8f0ccc92, 0xffeff47d, 0x85845dd1,
    0x6fa87e4f, 0xfe2ce6e0, 0xa3014314, 0x4e0811a1, 0xf7537e82, 0xbd3af235, 0x2ad7d2bb, 0xeb86d391};

// One row per round of 16 steps; within a round the amounts repeat with step % 4.
constexpr int k_rotations[4][4] = {{7, 12, 17, 22}, {5, 9, 14, 20}, {4, 11, 16, 23}, {6, 10, 15, 21}};

inline std::uint32_t _rotate_left(std::uint32_t x, int n)
{
    // n is always one of the table's amounts, 4 to 23, so neither shift reaches 0 or 32.
    return (x << n) | (x >> (32 - n));
}

// Message word w of a block; bytes from message_bytes on (padding, length) are never extended.
std::uint32_t _load_word(const std::uint8_t* block, int w, std::size_t message_bytes,
                         md5_digest_t::word_load_t load)
{
    std::uint32_t word = 0;
    for (int p = 0; p < 4; ++p) {
        // Byte p of word w lands in bits 8p to 8p+7, which makes the word little-endian.
        const std::size_t at = static_cast<std::size_t>(4 * w + p);
        std::uint32_t value = block[at];
        // For example, message bytes 01 80 00 00 give 0xFFFF8001, because 0x80 extends to
        // 0xFFFFFF80 and sets every higher bit. The same bytes loaded the standard way give
        // 0x00008001.
        if (load == md5_digest_t::word_load_t::sign_extended && at < message_bytes) {
            value = static_cast<std::uint32_t>(static_cast<std::int32_t>(static_cast<std::int8_t>(block[at])));
        }
        word |= value << (8 * p);
    }
    return word;
}

} // namespace

md5_digest_t::md5_digest_t(std::uint32_t start_word, word_load_t load)
    : state_{start_word, 0xefcdab89u, 0x98badcfeu, 0x10325476u}, buffer_{}, load_(load)
{
}

void md5_digest_t::_compress_block(const std::uint8_t* block, std::size_t message_bytes)
{
    std::uint32_t x[16];
    for (int w = 0; w < 16; ++w) {
        x[w] = _load_word(block, w, message_bytes, load_);
    }
    std::uint32_t a = state_[0], b = state_[1], c = state_[2], d = state_[3];
    for (int step = 0; step < 64; ++step) {
        // The round (0 to 3) picks the mixing function, the word order and the row of rotation
        // amounts.
        const int round = step / 16;
        std::uint32_t f = 0;
        int g = 0;
        switch (round) {
        case 0: f = (b & c) | (~b & d); g = step; break;
        // Example: step 16 reads word (5*16+1) % 16 = 1.
        case 1: f = (d & b) | (~d & c); g = (5 * step + 1) % 16; break;
        case 2: f = b ^ c ^ d; g = (3 * step + 5) % 16; break;
        default: f = c ^ (b | ~d); g = (7 * step) % 16; break;
        }
        const std::uint32_t rotated = _rotate_left(a + f + k_sine_table[step] + x[g], k_rotations[round][step % 4]);
        a = d;
        d = c;
        c = b;
        // The four words shift one place each step; only b takes the new mix.
        b = b + rotated;
    }
    // Adding the block's result to the state from before the block chains each block into the
    // next.
    state_[0] += a;
    state_[1] += b;
    state_[2] += c;
    state_[3] += d;
}

void md5_digest_t::update(const std::uint8_t* bytes, std::size_t count)
{
    // Counts every byte ever passed in, so finish can write the total length even though the
    // buffer holds at most 64 bytes.
    byte_count_ += count;
    while (count > 0) {
        // Example: with 60 bytes buffered and 10 new bytes, 4 complete the block, which is
        // compressed, and the other 6 start the next block.
        const std::size_t take = std::min<std::size_t>(64 - buffered_, count);
        std::memcpy(buffer_ + buffered_, bytes, take);
        buffered_ += take;
        bytes += take;
        count -= take;
        if (buffered_ == 64) {
            _compress_block(buffer_, 64);
            buffered_ = 0;
        }
    }
}

std::array<std::uint8_t, 16> md5_digest_t::finish()
{
    // The multiplication wraps modulo 2^64, as the standard length field does.
    std::uint64_t bit_count = byte_count_ * 8;
    if (load_ == word_load_t::sign_extended) {
        bit_count &= 0xffffffffu;   // the state-file digest keeps only the low word
    }
    // Message bytes still in the buffer; everything after them is padding or length.
    std::size_t message_bytes = buffered_;
    // There is always room for the 0x80 marker, because update never leaves 64 bytes in the
    // buffer.
    buffer_[buffered_++] = 0x80;
    // The last 8 bytes must hold the length. With 55 message bytes the marker ends at 56 and
    // everything fits; with 56 bytes the marker makes 57, so this block is compressed and the
    // length goes into a fresh block that holds no message bytes.
    if (buffered_ > 56) {
        std::memset(buffer_ + buffered_, 0, 64 - buffered_);
        _compress_block(buffer_, message_bytes);
        buffered_ = 0;
        message_bytes = 0;
    }
    std::memset(buffer_ + buffered_, 0, 56 - buffered_);
    for (int i = 0; i < 8; ++i) {
        // The bit count is written little-endian into bytes 56 to 63.
        buffer_[56 + i] = static_cast<std::uint8_t>(bit_count >> (8 * i));
    }
    _compress_block(buffer_, message_bytes);
    buffered_ = 0;

    std::array<std::uint8_t, 16> digest{};
    // Each state word is written little-endian, A first.
    for (int word = 0; word < 4; ++word) {
        for (int i = 0; i < 4; ++i) {
            digest[static_cast<std::size_t>(4 * word + i)] = static_cast<std::uint8_t>(state_[word] >> (8 * i));
        }
    }
    return digest;
}

std::array<std::uint8_t, 16> md5_digest_t::digest(const std::uint8_t* bytes, std::size_t count,
                                                  std::uint32_t start_word, word_load_t load)
{
    md5_digest_t context(start_word, load);
    context.update(bytes, count);
    return context.finish();
}

std::string md5_digest_t::to_hex(const std::array<std::uint8_t, 16>& digest)
{
    static const char k_digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(32);
    for (std::uint8_t byte : digest) {
        // High nibble first: 0x3c gives "3c".
        text.push_back(k_digits[byte >> 4]);
        text.push_back(k_digits[byte & 0x0f]);
    }
    return text;
}

} // namespace dsq
