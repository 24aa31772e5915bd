#pragma once
// Largest-byte helpers of the resource grid and its picture, with SSE2 where the target has it
// (every x86-64) and plain loops elsewhere. The build's -O2 does not vectorise these loops itself.
#include <cstddef>
#include <cstdint>

// out[c] = max(a[c], b[c]) for c < n.
void byte_max_rows(const std::uint8_t* a, const std::uint8_t* b, std::uint8_t* out, std::size_t n);
// out[c] = max(in[2c], in[2c + 1]) for c < n (in holds 2n bytes).
void byte_max_pairs(const std::uint8_t* in, std::uint8_t* out, std::size_t n);
// The largest of in[0..n); `readable` bytes from `in` may be read (at least n).
std::uint8_t byte_max_span(const std::uint8_t* in, std::size_t n, std::size_t readable);
