#pragma once
// One per-symbol rule of a cyclic prefix or suffix: the symbols it applies to, given as an
// index-list text, and the fraction of the symbol length those symbols get.
#include "signal_lib/lib_types.h"

#include <string>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_cyclic_length_t {
public:
    // The factor is clamped to [0, 1]; not a number gives 0.
    explicit custom_ofdm_cyclic_length_t(fp64 factor = 0.0);

    void set_length_factor(fp64 factor);
    fp64 get_length_factor() const { return length_factor; }

    // Reads the text between 0 and S - 1; its indices and normalised text replace the entry's.
    void set_symbol_index_list(int32 symbol_number, const std::string& text);
    // Keeps the values between 0 and S - 1, each once, in their order; the text is rewritten.
    void set_symbol_index_arr(int32 symbol_number, const std::vector<int32>& indices);
    // Drops the tokens of the text that hold no symbol below S, then reads the rest again.
    void rebound_symbol_index_list(int32 symbol_number);

    const std::vector<int32>& get_symbol_index_arr() const { return symbol_index_arr; }
    const std::string& get_symbol_index_list_string() const { return symbol_index_list_string; }

private:
    std::vector<int32> symbol_index_arr;
    std::string symbol_index_list_string;
    fp64 minimum_factor = 0.0;
    fp64 maximum_factor = 1.0;
    fp64 length_factor = 0.0;
};

} // namespace custom_ofdm_mod
} // namespace dsq
