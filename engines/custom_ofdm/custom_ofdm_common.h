#pragma once
// Codes and conversions shared by the whole OFDM engine: block, payload, bit-pattern and mapping
// order codes, the OFDM modulation codes (0 BPSK .. 11 4096QAM) as library constellation types,
// the bit patterns as PN generator types, and the subcarrier numbering of an FFT length.
#include "signal_lib/lib_types.h"

#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

enum custom_ofdm_block_type_e : int32 { k_block_preamble = 0, k_block_pilot = 1, k_block_data = 2 };
enum custom_ofdm_payload_type_e : int32 { k_payload_bit_pattern = 0, k_payload_iq_value = 1 };
enum custom_ofdm_bit_pattern_e : int32 {
    k_pattern_pn9 = 0, k_pattern_pn15 = 1, k_pattern_pn23 = 2, k_pattern_user_defined = 3
};
enum custom_ofdm_mapping_order_e : int32 { k_given_order = 0, k_resource_order = 1 };

class custom_ofdm_common_t {
public:
    static constexpr int32 k_max_modulation_code = 11;

    // Library constellation type of a modulation code; any other code: a report and BPSK (2).
    static uint32 get_constellation_type(int32 modulation);
    static bool is_psk_modulation(int32 modulation);
    static bool is_qam_modulation(int32 modulation);
    static int32 get_bits_per_symbol(int32 modulation);
    // PN generator type of a bit-pattern code (PN9, PN15, PN23); any other code: a report and PN9.
    static uint32 get_prbs_type(int32 bit_pattern);
    // Subcarriers of an FFT length run from N / -2 (toward zero) to N / 2 - 1.
    static void get_subcarrier_index_range(int32 fft_length, int32& lowest, int32& highest);
    // The order in which block types fill the frame: Preamble, Pilot, Data.
    static std::vector<int32> get_block_type_order();
    // True when the grid has exactly S rows and, unless S is 0, the first row has N values and
    // every other row as many as the first.
    static bool check_payload_mapping_size(int32 symbol_number, int32 fft_length,
                                           const std::vector<lib_iq_data_arr_t>& grid);
};

} // namespace custom_ofdm_mod
} // namespace dsq
