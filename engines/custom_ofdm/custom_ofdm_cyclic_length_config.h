#pragma once
// The cyclic prefix or suffix of every symbol of a frame: a default factor of the symbol length
// and entries that give listed symbols other factors (the first entry listing a symbol decides).
// No symbol is listed by two entries, and every entry lists a symbol of the frame.
#include "custom_ofdm_cyclic_length.h"

#include <cstdint>
#include <map>
#include <vector>

namespace dsq {
namespace common_lib {
class lib_ofdm_cyclic_extension_t;
}

namespace custom_ofdm_mod {

class custom_ofdm_cyclic_length_config_t {
public:
    // The default factor is clamped to [0, 1]; not a number gives 0.
    explicit custom_ofdm_cyclic_length_config_t(fp64 default_factor = 0.0);

    void set_default_factor(fp64 factor);
    fp64 get_default_factor() const { return default_factor; }
    // Sets the default factor and removes every entry.
    void reset(fp64 factor);

    fp64 get_factor(int32 symbol_index) const;
    // factor x n rounded to the nearest sample, halves away from zero.
    std::uint64_t get_length(int32 symbol_index, std::uint64_t symbol_length) const;
    void get_length_map(int32 symbol_number, std::uint64_t symbol_length,
                        std::map<int32, std::uint64_t>& lengths) const;

    // Copies of the entries re-bounded to S, the empty ones dropped, replace the entries; false
    // (nothing changed) when a symbol is listed by two of them.
    bool set_entries(int32 symbol_number, const std::vector<custom_ofdm_cyclic_length_t>& entries);
    const std::vector<custom_ofdm_cyclic_length_t>& get_entries() const { return entries_; }
    // Re-bounds every entry to S and drops those left empty, for good.
    void set_symbol_number(int32 symbol_number);

    // True when a symbol is listed by two entries; repeated receives each such symbol once.
    static bool find_duplicate_symbols(const std::vector<custom_ofdm_cyclic_length_t>& entries,
                                       std::vector<int32>& repeated);
    // Fills the library's extension record; false when the record refuses the entries.
    bool to_cyclic_extension(int32 symbol_number, common_lib::lib_ofdm_cyclic_extension_t& extension) const;

private:
    fp64 minimum_factor = 0.0;
    fp64 maximum_factor = 1.0;
    fp64 default_factor = 0.0;
    std::vector<custom_ofdm_cyclic_length_t> entries_;
};

} // namespace custom_ofdm_mod
} // namespace dsq
