#pragma once
// The codes and constant tables of the IEEE 802.15.4 SUN OFDM PHY, shared by every generator:
// option, MCS, scrambler seed, FCS and frame-filter codes, the rate table and the MCS texts.
#include "lib_types.h"

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace dsq {

enum sun_ofdm_option_t : int32 { k_ofdm_option_1 = 1, k_ofdm_option_2 = 2, k_ofdm_option_3 = 3, k_ofdm_option_4 = 4 };

// MCS0 to MCS6.
enum sun_ofdm_mcs_t : int32 { k_ofdm_mcs0 = 0, k_ofdm_mcs1, k_ofdm_mcs2, k_ofdm_mcs3, k_ofdm_mcs4, k_ofdm_mcs5, k_ofdm_mcs6 };

// The PHR Scrambler field; it selects one of the four PSDU scrambler seeds.
enum sun_ofdm_scrambler_seed_t : int32 { k_ofdm_seed_0 = 0, k_ofdm_seed_1, k_ofdm_seed_2, k_ofdm_seed_3 };

enum sun_ofdm_fcs_type_t : int32 { k_ofdm_fcs_4_octets = 0, k_ofdm_fcs_2_octets = 1 };

enum sun_ofdm_filter_type_t : int32 {
    k_ofdm_filter_none = 0,
    k_ofdm_filter_gaussian = 1,
    k_ofdm_filter_root_nyquist = 2,
    k_ofdm_filter_nyquist = 3,
};

// The coding of one MCS.
struct sun_ofdm_mcs_params_t {
    int32 bits_per_subcarrier = 1;      // 1 BPSK, 2 QPSK, 4 16-QAM
    std::uint16_t rate_numerator = 0;
    std::uint16_t rate_denominator = 1;
    std::uint8_t repetition = 1;        // frequency spreading factor 1, 2 or 4

    bool is_rate_3_4() const { return rate_numerator == 3 && rate_denominator == 4; }
};

// The seven texts of the rate table, keyed by MCS.
const std::map<std::uint8_t, std::string>& sun_ofdm_mcs_texts();

// The 9-bit PSDU scrambler register of a seed index (0x017, 0x01C, 0x177, 0x17C; 0x017 otherwise).
std::uint16_t sun_ofdm_scrambler_register(int32 seed_index);

// The frequency-domain STF and LTF of an option: N values in centred order (element b is
// subcarrier b - N/2), all +1, -1 or 0. Empty for an option outside 1 to 4.
const lib_iq_data_arr_t& sun_ofdm_stf_sequence(int32 option);
const lib_iq_data_arr_t& sun_ofdm_ltf_sequence(int32 option);
// The STF's power boost: sqrt(active subcarriers / STF subcarriers); 0 for an unknown option.
fp64 sun_ofdm_stf_scale(int32 option);

using sun_ofdm_pilot_set_t = std::vector<std::int8_t>;
// The pilot subcarrier sets of an option in the order symbols use them (13, 7, 7, 4 sets of
// 8, 4, 2, 2 ascending subcarriers). Empty for an option outside 1 to 4.
const std::vector<sun_ofdm_pilot_set_t>& sun_ofdm_pilot_sets(int32 option);
// The 511 pilot values: PN9 from the all-ones register, bit 0 as -1 and bit 1 as +1.
const lib_iq_data_arr_t& sun_ofdm_pilot_sequence();

} // namespace dsq
