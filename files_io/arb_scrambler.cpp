#include "arb_scrambler.h"

#include "arb_key_store.h"

#include <algorithm>

namespace dsq {

void scramble_arb_bytes(std::uint8_t* bytes, std::int32_t offset, std::uint32_t count)
{
    if (count == 0 || bytes == nullptr) {
        return;
    }
    std::string key = arb_key_store_t::assemble_waveform_key();
    const std::size_t length = key.size();
    // The key repeated, so that runs of up to k_run bytes take it from one contiguous array and
    // the exclusive-or goes a vector at a time.
    constexpr std::size_t k_run = 4096;
    std::string repeated;
    repeated.reserve(length + k_run);
    while (repeated.size() < length + k_run) {
        repeated += key;
    }
    // Stream index j = offset + i as unsigned 32 bits (wrapping at 2^32), key index j mod length.
    std::uint32_t j = static_cast<std::uint32_t>(offset);
    std::size_t k = j % length;
    const auto* pattern = reinterpret_cast<const std::uint8_t*>(repeated.data());
    for (std::uint32_t done = 0; done < count;) {
        // A run ends where the stream index wraps to 0, which starts the key again.
        std::uint64_t run = std::min<std::uint64_t>(count - done, k_run);
        if (j != 0) {
            run = std::min<std::uint64_t>(run, (std::uint64_t(1) << 32) - j);
        }
        std::uint8_t* out = bytes + done;
        const std::uint8_t* with = pattern + k;
        for (std::size_t i = 0; i < run; ++i) {
            out[i] ^= with[i];
        }
        done += static_cast<std::uint32_t>(run);
        j += static_cast<std::uint32_t>(run);
        k = j == 0 ? 0 : (k + run) % length;
    }
    // No copy of the key outlives the call.
    std::fill(repeated.begin(), repeated.end(), '\0');
    std::fill(key.begin(), key.end(), '\0');
}

} // namespace dsq
