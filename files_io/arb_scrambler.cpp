#include "arb_scrambler.h"

#include "arb_key_store.h"
#include "signal_lib/lib_simd.h"

#include <algorithm>

namespace dsq {

namespace {
// Bytes scrambled per run of the key array; the runs go a vector at a time.
constexpr std::size_t k_run = 4096;

BRIMVALE_SIMD_LOOPS void xor_run(std::uint8_t* __restrict out,
                                                                   const std::uint8_t* __restrict with,
                                                                   std::size_t count)
{
    for (std::size_t i = 0; i < count; ++i) {
        out[i] ^= with[i];
    }
}
} // namespace

void scramble_arb_bytes(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count)
{
    if (count == 0 || bytes == nullptr) {
        return;
    }
    arb_stream_scrambler_t().scramble(bytes, offset, count);
}

arb_stream_scrambler_t::arb_stream_scrambler_t()
{
    std::string key = arb_key_store_t::assemble_waveform_key();
    length_ = key.size();
    if (length_ != 0) {
        repeated_.reserve(length_ + k_run + length_);
        while (repeated_.size() < length_ + k_run) {
            repeated_ += key;
        }
    }
    std::fill(key.begin(), key.end(), '\0');
}

arb_stream_scrambler_t::~arb_stream_scrambler_t()
{
    std::fill(repeated_.begin(), repeated_.end(), '\0'); // no copy of the key outlives the object
}

void arb_stream_scrambler_t::scramble(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count) const
{
    if (count == 0 || bytes == nullptr || length_ == 0) {
        return;
    }
    // Stream index j = offset + i as unsigned 32 bits (wrapping at 2^32, where the key starts
    // again), key index j mod length.
    std::uint32_t j = static_cast<std::uint32_t>(offset);
    std::size_t k = j % length_;
    const auto* pattern = reinterpret_cast<const std::uint8_t*>(repeated_.data());
    for (std::uint32_t done = 0; done < count;) {
        std::uint64_t run = std::min<std::uint64_t>(count - done, k_run);
        if (j != 0) {
            run = std::min<std::uint64_t>(run, (std::uint64_t(1) << 32) - j);
        }
        xor_run(bytes + done, pattern + k, run);
        done += static_cast<std::uint32_t>(run);
        j += static_cast<std::uint32_t>(run);
        k = j == 0 ? 0 : (k + run) % length_;
    }
}

} // namespace dsq
