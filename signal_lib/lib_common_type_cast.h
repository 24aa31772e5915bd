#pragma once
// Facts about the constellation and PN type codes: point counts, bits per symbol, families.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

// Constellation type codes shared by the constellations, modulations and engines.
enum lib_constellation_type_e : uint32 {
    k_const_2ask = 0, k_const_pr_ask = 1, k_const_bpsk = 2, k_const_qpsk = 3, k_const_oqpsk = 4,
    k_const_8psk = 5, k_const_16psk = 6, k_const_dbpsk = 7, k_const_dqpsk = 8,
    k_const_pi4_dqpsk = 9, k_const_d8psk = 10, k_const_pi8_d8psk = 11, k_const_d16psk = 12,
    k_const_16apsk = 13, k_const_32apsk = 14, k_const_4qam = 15, k_const_4096qam = 25,
    k_const_2fsk = 26, k_const_msk = 27, k_const_4fsk = 28, k_const_8fsk = 29, k_const_16fsk = 30,
    k_const_custom = 31,
};

class lib_common_type_cast_t {
public:
    // Point count of a built-in type; 0 with a report for codes above 30 (custom included).
    static uint32 get_constellation_point(uint32 type);
    // log2 of the point count, truncated; for the custom type log2 of custom_points.
    static int32 get_bits_per_symbol(uint32 type, int32 custom_points);
    // True for the PN types 0 (PN7) to 5 (PN31) of lib_prbs_code_t.
    static bool check_prbs_type(uint32 code);
    // 0 APSK/QAM (codes 0-25), 1 FSK (26-30), 2 custom (31 and above).
    static uint32 get_modulator_type(uint32 type);
    static void real_to_complex_arr(const std::vector<fp64>& in, lib_iq_data_arr_t& out);
};

} // namespace common_lib
} // namespace dsq
