/*
 * Maps the engine's integer codes onto library types through range checks and a lookup table.
 * Codes outside the known set produce a report and a fallback value. It also provides the
 * subcarrier numbering and the payload-grid size check for a frame. Every function is static and
 * keeps no state.
 */
#include "custom_ofdm_common.h"

#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_prbs_code.h"
#include "signal_lib/lib_report.h"

namespace dsq {
namespace custom_ofdm_mod {

using common_lib::lib_prbs_code_t;

namespace {

// The table is indexed by modulation code 0 to 11, so its twelve entries must stay in code order.
constexpr uint32 k_constellation_types[] = {
    common_lib::k_const_bpsk, common_lib::k_const_qpsk, common_lib::k_const_8psk, 17, 18, 19, 20, 21, 22, 23, 24, 25};

} // namespace

uint32 custom_ofdm_common_t::get_constellation_type(int32 modulation)
{
    // This range check guards the table index, so an out-of-range code never reads past the end of
    // the table.
    if (modulation < 0 || modulation > k_max_modulation_code) {
        report_line("custom_ofdm_common_t::get_constellation_type Report : Modulation Type Error!");
        return common_lib::k_const_bpsk;
    }
    return k_constellation_types[modulation];
}

bool custom_ofdm_common_t::is_psk_modulation(int32 modulation)
{
    // Codes 0 to 2 index the first three table entries.
    return modulation >= 0 && modulation <= 2;
}

bool custom_ofdm_common_t::is_qam_modulation(int32 modulation)
{
    // This covers every valid code above 2, so together with the PSK test each code 0 to 11 is
    // matched exactly once.
    return modulation >= 3 && modulation <= k_max_modulation_code;
}

int32 custom_ofdm_common_t::get_bits_per_symbol(int32 modulation)
{
    // An invalid code has already fallen back to BPSK with a report, so it yields BPSK's bit
    // count.
    return common_lib::lib_common_type_cast_t::get_bits_per_symbol(get_constellation_type(modulation), -1);
}

uint32 custom_ofdm_common_t::get_prbs_type(int32 bit_pattern)
{
    switch (bit_pattern) {
    case k_pattern_pn9:
        return lib_prbs_code_t::k_pn9;
    case k_pattern_pn15:
        return lib_prbs_code_t::k_pn15;
    case k_pattern_pn23:
        return lib_prbs_code_t::k_pn23;
    // The user-defined pattern (3) also lands here, because it has no PN generator type.
    default:
        report_line("custom_ofdm_common_t::get_prbs_type Report : Error PRBS Type!");
        return lib_prbs_code_t::k_pn9;
    }
}

void custom_ofdm_common_t::get_subcarrier_index_range(int32 fft_length, int32& lowest, int32& highest)
{
    // Integer division truncates: N = 64 gives -32 .. 31, and an odd N = 5 gives -2 .. 1.
    lowest = fft_length / -2;
    highest = fft_length / 2 - 1;
}

std::vector<int32> custom_ofdm_common_t::get_block_type_order()
{
    return {k_block_preamble, k_block_pilot, k_block_data};
}

bool custom_ofdm_common_t::check_payload_mapping_size(int32 symbol_number, int32 fft_length,
                                                      const std::vector<lib_iq_data_arr_t>& grid)
{
    // The sign test comes before the casts, so a negative count cannot wrap to a huge size.
    if (symbol_number < 0 || grid.size() != static_cast<std::size_t>(symbol_number))
        return false;
    // Zero symbols with an empty grid pass whatever the FFT length is.
    if (grid.empty())
        return true;
    if (fft_length < 0 || grid.front().size() != static_cast<std::size_t>(fft_length))
        return false;
    for (const lib_iq_data_arr_t& row : grid)
        if (row.size() != grid.front().size())
            return false;
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
