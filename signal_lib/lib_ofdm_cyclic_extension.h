#pragma once
// The cyclic prefix or suffix of the symbols of an OFDM frame: a default fraction of the symbol's
// sample count, and per-symbol fractions for lists of symbol indices.
//
// Once entries are set through set_extension_entry_arr or limited by _limit_extension_entry_arr,
// every entry has at least one index, every index is below the symbol count of that call, and no
// index appears in two entries.
#include "lib_ofdm_cyclic_extension_entry.h"

#include <map>
#include <vector>

namespace dsq {
namespace common_lib {

class lib_ofdm_cyclic_extension_t {
public:
    // The default factor is clamped to [0, 1]; not a number gives 0.
    explicit lib_ofdm_cyclic_extension_t(fp64 default_factor = 0.0);

    // Clamps and stores the default factor and removes every entry.
    void set_default_factor(fp64 factor);
    // Clamps and stores the default factor; the entries stay.
    void update_default_factor(fp64 factor);
    fp64 get_default_factor() const { return default_factor; }
    const std::vector<lib_ofdm_cyclic_extension_entry_t>& get_extension_entry_arr() const { return entry_arr; }

    // Copies of the entries limited to symbol_count, the empty ones dropped, replace the entries.
    // False (entries unchanged) when a symbol index appears in two of them.
    bool set_extension_entry_arr(uint32 symbol_count, const std::vector<lib_ofdm_cyclic_extension_entry_t>& entries);
    // True when every index is below symbol_count and no index appears in two entries.
    bool check_cyclic_extension(uint32 symbol_count) const;
    // The indices that appear in an entry and in an earlier one (entry order, then list order).
    bool _get_repeated_symbol_index_arr(std::vector<uint32>& repeated) const;
    // Drops the indices not below symbol_count and the entries left empty.
    void _limit_extension_entry_arr(uint32 symbol_count);

    // Factor of the first entry listing the symbol, else the default factor.
    fp64 get_symbol_factor(uint32 symbol_index) const;
    // round(factor * sample_count), halves away from zero; at most sample_count.
    uint64 get_symbol_extension_length(uint32 symbol_index, uint64 sample_count) const;
    // Extension lengths of symbols 0 to symbol_count - 1 (map emptied first).
    void get_extension_length_map(uint32 symbol_count, uint64 sample_count, std::map<uint32, uint64>& lengths) const;

    // Prefix length + sample_count + suffix length of one symbol.
    static uint64 get_symbol_length(uint32 symbol_index, uint64 sample_count, const lib_ofdm_cyclic_extension_t& prefix,
                                    const lib_ofdm_cyclic_extension_t& suffix);
    // Sum of the symbol lengths of symbols 0 to symbol_count - 1.
    static uint64 get_total_length(uint32 symbol_count, uint64 sample_count, const lib_ofdm_cyclic_extension_t& prefix,
                                   const lib_ofdm_cyclic_extension_t& suffix);

private:
    fp64 default_factor_minimum = 0.0;
    fp64 default_factor_maximum = 1.0;
    fp64 default_factor = 0.0;
    std::vector<lib_ofdm_cyclic_extension_entry_t> entry_arr;
};

} // namespace common_lib
} // namespace dsq
