#pragma once
// Scrambling of the waveform stream: exclusive-or with the 267-byte waveform key, indexed by the
// byte's offset in the stream. Applying it again at the same offsets restores the bytes.
#include <cstdint>
#include <string>

namespace dsq {

// Scrambles count bytes in place; the first byte sits at stream offset offset. Calling it for the
// header at 0 and then for the samples at the header's length equals one call over the stream.
void scramble_arb_bytes(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count);

// The same for a stream scrambled in many pieces: the key is fetched once, kept repeated so that
// runs of bytes take it from one contiguous array, and wiped when the object goes.
class arb_stream_scrambler_t {
public:
    arb_stream_scrambler_t();
    ~arb_stream_scrambler_t();
    arb_stream_scrambler_t(const arb_stream_scrambler_t&) = delete;
    arb_stream_scrambler_t& operator=(const arb_stream_scrambler_t&) = delete;

    void scramble(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count) const;

private:
    std::size_t length_ = 0; // of the key
    std::string repeated_;   // the key repeated to at least length_ + one run
};

} // namespace dsq
