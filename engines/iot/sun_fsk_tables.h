#pragma once
// The fixed bit patterns and tables of the IEEE 802.15.4 SUN FSK PHY, shared by every generator:
// standard preambles and SFDs, the FEC tail tables, the pad patterns and the whitening sequence.
// Bit lists hold bit 0 (the first bit sent) first.
#include "lib_types.h"

#include <cstdint>
#include <map>
#include <vector>

namespace dsq {

enum sun_fsk_modulation_type_t : int32 { k_sun_fsk_2fsk = 0, k_sun_fsk_4fsk = 1 };
enum sun_fsk_fec_type_t : int32 { k_sun_fsk_fec_none = 0, k_sun_fsk_fec_rsc = 1, k_sun_fsk_fec_nrnsc = 2 };

using sun_fsk_bits_t = std::vector<bool>;

// 2FSK 01010101, 4FSK 0111011101110111.
const sun_fsk_bits_t& sun_fsk_standard_preamble(int32 modulation_type);
// The standard SFD of the modulation, uncoded or coded format, first or second value; the 4FSK
// values are the 2FSK ones with each 0 sent as 01 and each 1 as 11 (the outer levels only).
const sun_fsk_bits_t& sun_fsk_standard_sfd(int32 modulation_type, bool coded, bool second);
// Encoder state to the three input bits (sent bit 2 first) that bring it back to state 0.
const std::map<std::uint8_t, std::uint8_t>& sun_fsk_rsc_tail_table();
const std::map<std::uint8_t, std::uint8_t>& sun_fsk_nrnsc_tail_table();
// 5 bits 01011 or 13 bits 0101100001011 (any count but 5 gives the 13 bits).
const sun_fsk_bits_t& sun_fsk_pad_pattern(int32 padding_bits);
// 511 bits of PN9 from the all-ones register.
const sun_fsk_bits_t& sun_fsk_whitening_sequence();

} // namespace dsq
