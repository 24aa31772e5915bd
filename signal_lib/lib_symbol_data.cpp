/*
 * Turns a bit source into symbol indices. The setters store values without checking them and
 * always return true; set_bit_arr only warns on empty custom bits, and negative lengths count as 0
 * later. generate_symbol_arr rebuilds the bits from the PN generator, or keeps the custom bits,
 * then groups them into symbols, wrapping around when there are too few. A stop request leaves the
 * symbols empty.
 */
#include "lib_symbol_data.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <new>

namespace dsq {
namespace common_lib {

namespace {

constexpr const char* k_class = "lib_symbol_data_t";

uint32 non_negative(int32 value)
{
    return value < 0 ? 0u : static_cast<uint32>(value);
}

} // namespace

bool lib_symbol_data_t::set_data_source_type(int32 type)
{
    data_source_ = type;
    return true;
}

bool lib_symbol_data_t::set_symbol_length(int32 length)
{
    symbol_length_ = length;
    return true;
}

bool lib_symbol_data_t::set_bits_per_symbol(int32 bits)
{
    bits_per_symbol_ = bits;
    return true;
}

bool lib_symbol_data_t::set_bit_arr(const std::vector<std::uint8_t>& bits)
{
    if (data_source_ == k_custom_bits && bits.empty())
        report(k_class, "set_bit_arr", "Warning! Empty Custom Bit Data!");
    bits_ = bits;
    return true;
}

void lib_symbol_data_t::clear()
{
    bits_.clear();
    symbols_.clear();
}

bool lib_symbol_data_t::is_binary_bit_arr() const
{
    // Grouping adds each byte as it is, so this is the check that every byte is 0 or 1; an empty
    // array passes.
    return std::none_of(bits_.begin(), bits_.end(), [](std::uint8_t bit) { return bit > 1; });
}

void lib_symbol_data_t::generate_symbol_arr()
{
    _generate_bit_arr();
    _generate_symbol_arr_by_bit_arr(symbols_, bits_, non_negative(symbol_length_), non_negative(bits_per_symbol_),
                                    0);
}

void lib_symbol_data_t::_generate_bit_arr()
{
    if (data_source_ == k_custom_bits)
        return;
    bits_.clear();
    const uint32 source = static_cast<uint32>(data_source_);
    // The sign test comes first, because a negative source would cast to a large value. A source
    // that is no PN type leaves the bits empty.
    if (data_source_ >= 0 && lib_common_type_cast_t::check_prbs_type(source)) {
        // Loading the type also loads the all-ones seed: every run starts the sequence afresh.
        prbs_.set_prbs_type(source);
        // One fresh bit per symbol bit, e.g. 4 * 512 = 2048; both factors are below 2^31, so the
        // 64-bit product cannot overflow.
        const uint64 count = uint64{non_negative(bits_per_symbol_)} * non_negative(symbol_length_);
        prbs_.generate_prbs_bits(count, bits_, true);
    }
    if (bits_.empty())
        report(k_class, "_generate_bit_arr", "Empty Bit Data!");
}

void lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(std::vector<uint32>& out,
                                                        const std::vector<std::uint8_t>& bits,
                                                        uint32 symbol_count, uint32 bits_per_symbol, uint32 start)
{
    out.clear();
    if (bits.empty()) {
        report(k_class, "_generate_symbol_arr_by_bit_arr", "Empty Bit Data For Symbolization!");
        return;
    }
    if (symbol_count == 0)
        return;
    // Every symbol becomes at least one sample: more than a waveform can hold is refused.
    if (!is_within_sample_limit(symbol_count)) {
        report(k_class, "_generate_symbol_arr_by_bit_arr", "Too many symbols requested: ", symbol_count, "!");
        return;
    }
    try {
        // Reserved in full first, so an allocation failure leaves out empty and push_back never
        // reallocates.
        out.reserve(symbol_count);
    } catch (const std::bad_alloc&) {
        report(k_class, "_generate_symbol_arr_by_bit_arr", "Not enough memory for ", symbol_count, " symbols!");
        return;
    }
    const std::size_t length = bits.size();
    // The modulo cannot divide by zero, since empty bits returned above.
    std::size_t p = start % length;
    for (uint32 n = 0; n < symbol_count; ++n) {
        // Looks at symbol 0 and at every 65536th after it; a stopped run leaves nothing partial.
        if (stop_requested_at(n)) {
            out.clear();
            return;
        }
        uint32 value = 0;
        for (uint32 b = 0; b < bits_per_symbol; ++b) {
            // Most significant bit first: bits 1,0,1 with 2 bits per symbol give 2, 3, 1, the
            // second symbol wrapping back to the first bit.
            value = value * 2 + bits[p];
            if (++p == length)
                p = 0;
        }
        out.push_back(value);
    }
}

} // namespace common_lib
} // namespace dsq
