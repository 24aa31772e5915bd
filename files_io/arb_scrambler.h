#pragma once
// Scrambling of the waveform stream: exclusive-or with the 267-byte waveform key, indexed by the
// byte's offset in the stream. Applying it again at the same offsets restores the bytes.
#include <cstdint>

namespace dsq {

// Scrambles count bytes in place; the first byte sits at stream offset offset. Calling it for the
// header at 0 and then for the samples at the header's length equals one call over the stream.
void scramble_arb_bytes(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count);

} // namespace dsq
