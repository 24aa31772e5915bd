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
    const std::uint32_t length = static_cast<std::uint32_t>(key.size());
    // Stream index j = offset + i as unsigned 32 bits (wrapping at 2^32), key index j mod length.
    std::uint32_t j = static_cast<std::uint32_t>(offset);
    std::uint32_t k = j % length;
    for (std::uint32_t i = 0; i < count; ++i) {
        bytes[i] ^= static_cast<std::uint8_t>(key[k]);
        ++j;
        ++k;
        if (k == length || j == 0) {
            k = 0;
        }
    }
    std::fill(key.begin(), key.end(), '\0');   // no copy of the key outlives the call
}

} // namespace dsq
