#pragma once
// One OFDM symbol: subcarrier values placed in an oversampled inverse-FFT frame, transformed and
// extended by the cyclic prefix and suffix that the two extension records give that symbol.
#include "lib_ofdm_cyclic_extension.h"

namespace dsq {
namespace common_lib {

class lib_ofdm_symbol_data_generator_t {
public:
    lib_ofdm_symbol_data_generator_t() = default;

    // Powers of two only (1 included); other values are reported and refused.
    bool set_fft_length(uint32 length);
    uint32 get_fft_length() const { return fft_length; }
    // Stores the count and limits both extension records to it.
    void set_symbol_number(uint32 count);
    uint32 get_symbol_number() const { return symbol_number; }
    void set_oversampling_ratio(uint32 ratio) { oversampling_ratio = ratio; }
    uint32 get_oversampling_ratio() const { return oversampling_ratio; }

    // L = oversampling ratio x FFT length, the samples of a symbol without its extensions.
    uint64 get_oversampled_fft_length() const;
    uint64 get_cyclic_prefix_length(uint32 symbol_index) const;
    uint64 get_cyclic_suffix_length(uint32 symbol_index) const;
    // Prefix + L + suffix.
    uint64 get_symbol_length(uint32 symbol_index) const;

    // Taken (a copy limited to the symbol number) only when the record passes
    // check_cyclic_extension for the symbol number; otherwise false and nothing changes.
    bool set_cyclic_prefix_config(const lib_ofdm_cyclic_extension_t& prefix);
    bool set_cyclic_suffix_config(const lib_ofdm_cyclic_extension_t& suffix);
    const lib_ofdm_cyclic_extension_t& get_cyclic_prefix_config() const { return cyclic_prefix; }
    const lib_ofdm_cyclic_extension_t& get_cyclic_suffix_config() const { return cyclic_suffix; }
    // Both records back to factor 0 without entries.
    void reset_cyclic_extension();

    // The extended samples of symbol symbol_index from its subcarrier values, in ascending
    // frequency order (value M/2 of M on DC). output is emptied first.
    bool generate_symbol_data(uint32 symbol_index, const lib_iq_data_arr_t& subcarriers, lib_iq_data_arr_t& output) const;

    // The same extended symbol streamed to destination, which has room for
    // get_symbol_length(symbol_index) samples. bins and samples are the caller's work arrays of
    // L samples; bins is zero wherever no subcarrier value goes (it stays so between calls with
    // as many values). The caller fences (lib_common_container_t::stream_fence) after its last call.
    bool write_symbol_data(uint32 symbol_index, const lib_iq_data_arr_t& subcarriers, lib_iq_data_arr_t& bins,
                           lib_iq_data_arr_t& samples, std::complex<fp64>* destination) const;

    // The L samples of the symbol: the values centred in L bins, rotated so that the middle bin
    // comes first, inverse-transformed and multiplied by the oversampling ratio.
    bool _generate_symbol_sample_data(const lib_iq_data_arr_t& subcarriers, lib_iq_data_arr_t& output) const;
    // Puts the prefix (the last samples) in front and the suffix (the first samples) behind.
    bool _deal_cyclic_extension(uint32 symbol_index, lib_iq_data_arr_t& samples) const;

private:
    bool _set_extension(const lib_ofdm_cyclic_extension_t& source, lib_ofdm_cyclic_extension_t& target) const;

    uint32 fft_length = 64;
    uint32 symbol_number = 64;
    uint32 oversampling_ratio = 1;
    lib_ofdm_cyclic_extension_t cyclic_prefix{0.0};
    lib_ofdm_cyclic_extension_t cyclic_suffix{0.0};
};

} // namespace common_lib
} // namespace dsq
