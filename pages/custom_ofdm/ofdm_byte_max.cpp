/*
 * Computes byte-wise maxima over two rows, over adjacent byte pairs and over one span. When
 * __SSE2__ is defined the work uses 16-byte SSE2 loads; otherwise it uses scalar loops. Each SSE2
 * routine handles whole 16-byte blocks first and then finishes the tail.
 */
#include "ofdm_byte_max.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>

namespace {

std::uint8_t horizontal_max(__m128i v)
{
    // Folds the upper half onto the lower at shifts of 8, 4, 2 and 1 bytes, so byte 0 ends up
    // holding the largest of all 16.
    v = _mm_max_epu8(v, _mm_srli_si128(v, 8));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 4));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 2));
    v = _mm_max_epu8(v, _mm_srli_si128(v, 1));
    return std::uint8_t(_mm_cvtsi128_si32(v) & 0xFF);
}

// Bytes 0..n-1 set (n <= 16).
__m128i head_mask(std::size_t n)
{
    alignas(16) static const std::uint8_t ones[32] = {0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF,
                                                      0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF};
    // ones holds 16 set bytes followed by 16 zeros, so loading at 16 - n puts n set bytes first: n
    // = 3 gives three 0xFF and then thirteen 0.
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(ones + 16 - n));
}

} // namespace

void byte_max_rows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n)
{
    std::size_t c = 0;
    for (; c + 16 <= n; c += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + c));
        const __m128i y = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + c));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_max_epu8(x, y));
    }
    for (; c < n; ++c)
        out[c] = std::max(a[c], b[c]);
}

void byte_max_pairs(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    const __m128i low = _mm_set1_epi16(0x00FF);
    std::size_t c = 0;
    // Each pass reads 32 input bytes and writes 16 results.
    for (; c + 16 <= n; c += 16) {
        const __m128i x0 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * c));
        const __m128i x1 = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + 2 * c + 16));
        // Each 16-bit lane holds a pair: its two bytes side by side, then their larger one.
        const __m128i m0 = _mm_max_epi16(_mm_and_si128(x0, low), _mm_srli_epi16(x0, 8));
        const __m128i m1 = _mm_max_epi16(_mm_and_si128(x1, low), _mm_srli_epi16(x1, 8));
        // The 16-bit maxima are at most 255, so the saturating pack keeps them exact.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + c), _mm_packus_epi16(m0, m1));
    }
    for (; c < n; ++c)
        out[c] = std::max(in[2 * c], in[2 * c + 1]);
}

std::uint8_t byte_max_span(const std::uint8_t* in, std::size_t n, std::size_t readable)
{
    if (n == 1)
        return in[0];
    // Starts at 0, the least byte, so n = 0 yields 0.
    __m128i top = _mm_setzero_si128();
    std::size_t c = 0;
    for (; c + 16 <= n; c += 16)
        top = _mm_max_epu8(top, _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c)));
    if (c < n) {
        // When the buffer allows it, reads one full block past the last whole one and zeroes the
        // bytes past n; zeros cannot raise an unsigned maximum.
        if (c + 16 <= readable) {
            const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + c));
            top = _mm_max_epu8(top, _mm_and_si128(tail, head_mask(n - c)));
        } else {
            // Otherwise the tail is scanned byte by byte and its maximum is broadcast to all
            // lanes.
            std::uint8_t rest = 0;
            for (; c < n; ++c)
                rest = std::max(rest, in[c]);
            top = _mm_max_epu8(top, _mm_set1_epi8(char(rest)));
        }
    }
    return horizontal_max(top);
}

#else

void byte_max_rows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n)
{
    for (std::size_t c = 0; c < n; ++c)
        out[c] = std::max(a[c], b[c]);
}

void byte_max_pairs(const std::uint8_t* in, std::uint8_t* out, std::size_t n)
{
    for (std::size_t c = 0; c < n; ++c)
        out[c] = std::max(in[2 * c], in[2 * c + 1]);
}

std::uint8_t byte_max_span(const std::uint8_t* in, std::size_t n, std::size_t)
{
    std::uint8_t top = 0;
    for (std::size_t c = 0; c < n; ++c)
        top = std::max(top, in[c]);
    return top;
}

#endif
