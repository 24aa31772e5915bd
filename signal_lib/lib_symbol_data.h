#pragma once
// The data source of the single-carrier modulations: a bit sequence (PN generator or the user's
// custom bits) grouped into symbol indices, most significant bit first.
#include "lib_prbs_code.h"

namespace dsq {
namespace common_lib {

class lib_symbol_data_t {
public:
    // Data source 0..5 are the PN types of lib_prbs_code_t; 6 takes the custom bits.
    static constexpr int32 k_custom_bits = 6;

    lib_symbol_data_t() = default;

    bool set_data_source_type(int32 type);
    int32 get_data_source_type() const { return data_source_; }
    bool set_symbol_length(int32 length);
    int32 get_symbol_length() const { return symbol_length_; }
    bool set_bits_per_symbol(int32 bits);
    int32 get_bits_per_symbol() const { return bits_per_symbol_; }
    bool set_bit_arr(const std::vector<std::uint8_t>& bits);
    const std::vector<std::uint8_t>& get_bit_arr() const { return bits_; }
    const std::vector<uint32>& get_symbol_arr() const { return symbols_; }
    void clear();
    bool is_binary_bit_arr() const;

    // Bits from the data source, then symbol_length symbols of bits_per_symbol bits each.
    void generate_symbol_arr();
    void _generate_bit_arr();
    // Groups the bits cyclically from position start (mod the bit count) into symbol_count
    // symbols; the first bit of a symbol is its most significant.
    static void _generate_symbol_arr_by_bit_arr(std::vector<uint32>& out, const std::vector<std::uint8_t>& bits,
                                                uint32 symbol_count, uint32 bits_per_symbol, uint32 start);

private:
    int32 data_source_ = lib_prbs_code_t::k_pn9;
    int32 symbol_length_ = 512;
    int32 bits_per_symbol_ = 4;
    std::vector<std::uint8_t> bits_;
    std::vector<uint32> symbols_;
    lib_prbs_code_t prbs_;
};

} // namespace common_lib
} // namespace dsq
