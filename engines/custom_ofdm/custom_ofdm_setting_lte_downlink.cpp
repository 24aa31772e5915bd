// The LTE downlink quick setup of custom_ofdm_setting_t: one 10 ms radio frame of 25 resource
// blocks for physical cell identity 0 (normal cyclic prefix, antenna port 0), with the sequences
// of 3GPP TS 36.211 computed from their definitions.
#include "custom_ofdm_setting.h"

#include "signal_lib/plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace custom_ofdm_mod {

namespace {

using index_list_t = std::vector<int32>;

constexpr fp64 k_pi = 3.14159265358979323846;
// 300 subcarriers are 25 resource blocks of 12 and 50 REGs of 6; 140 symbols are 20 slots of 7 or
// 10 subframes of 14.
constexpr int32 k_used_subcarriers = 300;
constexpr int32 k_symbols = 140;
constexpr int32 k_symbols_per_slot = 7;
constexpr int32 k_symbols_per_subframe = 14;
constexpr int32 k_reg_count = 50;
constexpr int32 k_pss_root = 25;
// Values in the modulation word table: 0 BPSK, 1 QPSK, 3 16QAM.
constexpr int32 k_modulation_bpsk = 0;
constexpr int32 k_modulation_qpsk = 1;
constexpr int32 k_modulation_16qam = 3;

// Logical position of a used subcarrier: -150..-1, 1..150 as 0..299, without a gap at DC.
int32 logical_position(int32 index)
{
    // Example: -150 -> 0, -1 -> 149, 1 -> 150, 150 -> 299. subcarrier_of_position is the inverse,
    // so position 149 gives -1 and 150 gives 1.
    return index < 0 ? index + k_used_subcarriers / 2 : index + k_used_subcarriers / 2 - 1;
}

int32 subcarrier_of_position(int32 k)
{
    return k < k_used_subcarriers / 2 ? k - k_used_subcarriers / 2 : k - k_used_subcarriers / 2 + 1;
}

// 0, 14, ..., 126.
index_list_t subframe_starts()
{
    index_list_t out;
    for (int32 s = 0; s < k_symbols; s += k_symbols_per_subframe)
        out.push_back(s);
    return out;
}

// Reference-signal cells of one antenna-port-0 symbol kind: symbols first + 7 m, logical
// positions shift + 6 n.
custom_ofdm_resource_group_t reference_signal_group(int32 id, int32 first_symbol, int32 shift)
{
    custom_ofdm_resource_group_t group;
    group.group_id = id;
    // First symbol 0 gives 0, 7, ..., 133 and first symbol 4 gives 4, 11, ..., 137, 20 symbols
    // each; stepping by 6 over 300 positions gives 50 subcarriers per symbol.
    for (int32 s = first_symbol; s < k_symbols; s += k_symbols_per_slot)
        group.symbol_index_arr.push_back(s);
    for (int32 k = shift; k < k_used_subcarriers; k += 6)
        group.subcarrier_index_arr.push_back(subcarrier_of_position(k));
    return group;
}

// The six subcarriers of each REG in turn, ascending within a REG.
index_list_t reg_subcarriers(const index_list_t& regs)
{
    index_list_t out;
    // REG r covers logical positions 6r to 6r + 5, so REGs 0..49 tile all 300 positions.
    for (int32 r : regs)
        for (int32 k = 6 * r; k < 6 * r + 6; ++k)
            out.push_back(subcarrier_of_position(k));
    return out;
}

custom_ofdm_resource_group_t make_group(int32 id, index_list_t symbols, index_list_t subcarriers)
{
    custom_ofdm_resource_group_t group;
    group.group_id = id;
    group.symbol_index_arr = std::move(symbols);
    group.subcarrier_index_arr = std::move(subcarriers);
    return group;
}

// A PN9 bit block of the Data type with one point per cell, in the given order.
void make_bit_block(custom_ofdm_resource_block_t& block, const char* name, int32 modulation, fp64 rotation,
                    const std::vector<custom_ofdm_resource_group_t>& groups)
{
    block.reset_block(k_block_data);
    block.enable = true;
    block.name = name;
    block.set_payload_type(k_payload_bit_pattern);
    block.set_bit_pattern_type(k_pattern_pn9);
    block.set_modulation_type(modulation);
    block.set_boost_level(1.0);
    block.set_rotation_phase(rotation);
    block.set_resource_group_list(groups);
    block.set_mapping_order(k_given_order);
}

// d_u(n) for root 25, twice (symbols 6 and 76), evaluated as the definition reads.
lib_iq_data_arr_t primary_sync_values()
{
    lib_iq_data_arr_t values;
    for (int32 n = 0; n < 62; ++n) {
        // For n = 31..61 the product is (n + 1)(n + 2), so the 62 values are the length-63
        // sequence without its middle term, index 31.
        const fp64 product = n <= 30 ? fp64(n) * (n + 1) : fp64(n + 1) * (n + 2);
        const fp64 angle = -k_pi * k_pss_root * product / 63.0;
        values.emplace_back(std::cos(angle), std::sin(angle));
    }
    // The copy comes first because inserting a vector's own range into itself is not allowed.
    const lib_iq_data_arr_t once = values;
    values.insert(values.end(), once.begin(), once.end());
    return values;
}

// 31 values of x(i + 5) = sum of the tapped x(i + t) mod 2 from x(0..4) = 0, 0, 0, 0, 1, as 1 - 2x.
std::vector<int32> sync_m_sequence(std::initializer_list<int32> taps)
{
    std::vector<int32> x = {0, 0, 0, 0, 1};
    // Each pass appends x(i + 5) with i = size - 5, growing from 5 to 31 values; taps {2, 0} give
    // x(i + 5) = x(i + 2) + x(i) mod 2.
    while (x.size() < 31) {
        const std::size_t i = x.size() - 5;
        int32 sum = 0;
        for (int32 t : taps)
            sum += x[i + static_cast<std::size_t>(t)];
        x.push_back(sum % 2);
    }
    for (int32& v : x)
        v = 1 - 2 * v;
    return x;
}

// N_ID(1) = 0, N_ID(2) = 0: m0 = 0, m1 = 1; subframe 0 (symbol 5), then subframe 5 (symbol 75).
lib_iq_data_arr_t secondary_sync_values()
{
    const std::vector<int32> s = sync_m_sequence({2, 0});
    const std::vector<int32> c = sync_m_sequence({3, 0});
    const std::vector<int32> z = sync_m_sequence({4, 2, 1, 0});
    // n + shift stays below 34, so % 31 wraps only the few indices past 30.
    const auto at = [](const std::vector<int32>& seq, int32 n, int32 shift) { return seq[(n + shift) % 31]; };
    lib_iq_data_arr_t values(124);
    for (int32 n = 0; n < 31; ++n) {
        // s0 and z0 use shift m0 = 0, s1 and z1 use m1 = 1, c1 reads c shifted by 3. Even
        // positions carry s times c0, odd ones add c1 and z; the second half swaps s0 and s1 and
        // uses z1.
        const int32 s0 = at(s, n, 0), s1 = at(s, n, 1), c0 = at(c, n, 0), c1 = at(c, n, 3);
        const int32 z0 = at(z, n, 0), z1 = at(z, n, 1);
        values[2 * n] = s0 * c0;
        values[2 * n + 1] = s1 * c1 * z0;
        values[62 + 2 * n] = s1 * c0;
        values[63 + 2 * n] = s0 * c1 * z1;
    }
    return values;
}

// The Gold sequence c(n), n = 0..count-1, of one c_init (length-31 registers, N_c = 1600).
std::vector<std::uint8_t> gold_sequence(uint32 c_init, std::size_t count)
{
    // The registers run 1600 steps past count so c(n) reads entry n + 1600; each vector has length
    // + 31 entries because step i writes entry i + 31.
    const std::size_t length = count + 1600;
    std::vector<std::uint8_t> x1(length + 31, 0), x2(length + 31, 0);
    x1[0] = 1;
    // x1 starts as 1 then 30 zeros; x2 holds c_init bit i at entry i, least significant bit first.
    for (std::size_t i = 0; i < 31; ++i)
        x2[i] = static_cast<std::uint8_t>((c_init >> i) & 1u);
    for (std::size_t i = 0; i < length; ++i) {
        x1[i + 31] = (x1[i + 3] + x1[i]) % 2;
        x2[i + 31] = (x2[i + 3] + x2[i + 2] + x2[i + 1] + x2[i]) % 2;
    }
    std::vector<std::uint8_t> c(count);
    for (std::size_t n = 0; n < count; ++n)
        c[n] = (x1[n + 1600] + x2[n + 1600]) % 2;
    return c;
}

// For every reference-signal symbol ascending: r(85) .. r(134) of that symbol's sequence, the
// 25 centre resource blocks of the 110-block sequence. The 1/sqrt(2) is the block's boost.
lib_iq_data_arr_t cell_reference_values(const index_list_t& symbols)
{
    lib_iq_data_arr_t values;
    for (int32 symbol : symbols) {
        const uint32 slot = static_cast<uint32>(symbol / k_symbols_per_slot);
        const uint32 l = static_cast<uint32>(symbol % k_symbols_per_slot);
        // With cell identity 0 the initial value is 1024 (7 (slot + 1) + l + 1) + 1. Example:
        // symbol 4 is slot 0, l = 4, c_init = 1024 * 12 + 1 = 12289; symbol 7 is slot 1, l = 0,
        // c_init = 15361.
        const uint32 c_init = 1024u * (7u * (slot + 1u) + l + 1u) + 1u;
        // 440 bits cover the highest bit read, 2 * 134 + 1 = 269.
        const std::vector<std::uint8_t> c = gold_sequence(c_init, 440);
        for (std::size_t m = 85; m < 135; ++m)
            values.emplace_back(1.0 - 2.0 * c[2 * m], 1.0 - 2.0 * c[2 * m + 1]);
    }
    return values;
}

} // namespace

void custom_ofdm_setting_t::setup_lte_downlink()
{
    const int32 fft_length = static_cast<int32>(common_lib::plib_t::get_pow2_multiple(k_used_subcarriers, 4));
    set_fft_length(fft_length);
    set_frame_symbol_number(k_symbols);
    // The 301 bins are the 300 used subcarriers plus DC; for a length of 512 the lower guard is
    // 106 and the upper 512 - 106 - 301 = 105.
    const int32 lower_guard = (fft_length - (k_used_subcarriers + 1) + 1) / 2;
    set_guard_lower_subcarrier(lower_guard);
    set_guard_upper_subcarrier(fft_length - lower_guard - (k_used_subcarriers + 1));
    // Symbols 0, 7, ..., 133, the first of each slot, take length 0.078125; all others take the
    // default 0.0703125.
    custom_ofdm_cyclic_length_t slot_start(0.078125);
    index_list_t slot_starts;
    for (int32 s = 0; s < k_symbols; s += k_symbols_per_slot)
        slot_starts.push_back(s);
    slot_start.set_symbol_index_arr(k_symbols, slot_starts);
    basic_setting.set_cyclic_prefix_default_length(0.0703125);
    basic_setting.set_cyclic_prefix_length_config({slot_start});
    basic_setting.reset_cyclic_suffix(0.0);
    set_system_sample_frequency(7680000.0);
    basic_setting.set_frame_idle_interval(0.0);
    basic_setting.set_initial_phase(0.0);
    basic_setting.half_subcarrier_shift_enable = false;
    basic_setting.set_half_subcarrier_shift_value(1);
    basic_setting.reset_window();
    basic_setting.reset_baseband_filter();
    set_power_reference_type(k_power_reference_all_symbol);
    reset_cfr_filter_mask();
    _build_lte_downlink_blocks();
}

void custom_ofdm_setting_t::_get_centered_subcarrier_list(int32 n, std::vector<int32>& subcarriers)
{
    subcarriers.clear();
    // Even n gives n indices, -n/2..-1 and 1..n/2 (62 gives -31..31 without 0); odd n gives only n
    // - 1. Earlier contents are cleared first.
    for (int32 i = -n / 2; i <= n / 2; ++i)
        if (i != 0)
            subcarriers.push_back(i);
}

void custom_ofdm_setting_t::_remove_reference_signal_subcarriers(std::vector<int32>& subcarriers)
{
    // Positions divisible by 3 cover both reference shifts, 0 and 3, at once: in REG r, positions
    // 6r and 6r + 3 go, leaving four cells.
    subcarriers.erase(std::remove_if(subcarriers.begin(), subcarriers.end(),
                                     [](int32 index) { return logical_position(index) % 3 == 0; }),
                      subcarriers.end());
}

// P-SS (primary) on symbols 6 and 76, S-SS on 5 and 75: the centre 62 subcarriers.
void custom_ofdm_setting_t::_build_lte_sync_block(custom_ofdm_resource_block_t& block, bool primary)
{
    block.reset_block(k_block_preamble);
    block.enable = true;
    block.name = primary ? "P-SS" : "S-SS";
    block.set_payload_type(k_payload_iq_value);
    index_list_t centre;
    _get_centered_subcarrier_list(62, centre);
    block.set_resource_group_list({make_group(0, primary ? index_list_t{6, 76} : index_list_t{5, 75}, centre)});
    block.set_mapping_order(k_given_order);
    block.set_boost_level(1.0);
    block.set_payload_iq_data(primary ? primary_sync_values() : secondary_sync_values());
}

void custom_ofdm_setting_t::_build_lte_cell_rs_block(custom_ofdm_resource_block_t& block)
{
    block.reset_block(k_block_pilot);
    block.enable = true;
    block.name = "Cell-RS";
    block.set_payload_type(k_payload_iq_value);
    block.set_rotation_phase(0.0);
    const custom_ofdm_resource_group_t slot_start = reference_signal_group(1, 0, 0);
    const custom_ofdm_resource_group_t slot_fifth = reference_signal_group(2, 4, 3);
    block.set_resource_group_list({slot_start, slot_fifth});
    block.set_mapping_order(k_resource_order);
    block.set_boost_level(0.7071067811865475);
    index_list_t symbols = slot_start.symbol_index_arr;
    symbols.insert(symbols.end(), slot_fifth.symbol_index_arr.begin(), slot_fifth.symbol_index_arr.end());
    // The values follow the symbols of both groups in ascending order, 0, 4, 7, 11, ...: 40
    // symbols of 50 values, 2000 in all.
    std::sort(symbols.begin(), symbols.end());
    block.set_payload_iq_data(cell_reference_values(symbols));
}

void custom_ofdm_setting_t::_build_lte_downlink_blocks()
{
    custom_ofdm_resource_block_t pss(k_block_preamble);
    _build_lte_sync_block(pss, true);
    custom_ofdm_resource_block_t sss(k_block_preamble);
    _build_lte_sync_block(sss, false);
    custom_ofdm_resource_block_t cell_rs(k_block_pilot);
    _build_lte_cell_rs_block(cell_rs);
    custom_ofdm_resource_block_t pbch(k_block_data);
    custom_ofdm_resource_block_t pdsch(k_block_data);
    _build_lte_shared_channel_blocks(pbch, pdsch);
    custom_ofdm_resource_block_t pcfich(k_block_data);
    custom_ofdm_resource_block_t phich(k_block_data);
    custom_ofdm_resource_block_t pdcch(k_block_data);
    _build_lte_control_blocks(pcfich, phich, pdcch);

    // All eight blocks are built before the manager is cleared, then inserted in this order, which
    // differs from the build order.
    resource_manager.clear_resource_blocks();
    for (const custom_ofdm_resource_block_t* block : {&pss, &sss, &cell_rs, &pbch, &pdsch, &pdcch, &phich, &pcfich})
        resource_manager.insert_resource_block(*block, 0);
}

// PBCH on the centre 72 subcarriers of symbols 7 to 10; PDSCH everywhere else in symbols 3 to
// 13 of each subframe, around the synchronisation and broadcast symbols' centre 72 (group 2).
void custom_ofdm_setting_t::_build_lte_shared_channel_blocks(custom_ofdm_resource_block_t& pbch,
                                                             custom_ofdm_resource_block_t& pdsch)
{
    index_list_t centre_72, centre_300;
    _get_centered_subcarrier_list(72, centre_72);
    _get_centered_subcarrier_list(k_used_subcarriers, centre_300);
    // Symbols 7 and 8 keep 48 of the centre 72 cells; symbol 7 starts slot 1 and holds reference
    // cells. Symbols 9 and 10 keep all 72.
    index_list_t pbch_data = centre_72;
    _remove_reference_signal_subcarriers(pbch_data);
    make_bit_block(pbch, "PBCH", k_modulation_qpsk, 0.0,
                   {make_group(1, {7, 8}, pbch_data), make_group(2, {9, 10}, centre_72)});

    index_list_t sync_symbols = {6, 76, 5, 75, 7, 8, 9, 10};
    // Sorted to 5, 6, 7, 8, 9, 10, 75, 76, because binary_search needs ascending order.
    std::sort(sync_symbols.begin(), sync_symbols.end());
    index_list_t outer;
    // Keeps the 228 subcarriers outside -36..36.
    for (int32 index : centre_300)
        if (index < -36 || index > 36)
            outer.push_back(index);
    index_list_t data_symbols;
    // Subframe 0 gives 3, 4, 11, 12, 13 and subframe 5 gives 73, 74, 77 to 83; other subframes
    // keep all of 3 to 13. Symbols 0 to 2 are left to the control blocks.
    for (int32 start : subframe_starts())
        for (int32 s = start + 3; s <= start + 13; ++s)
            if (!std::binary_search(sync_symbols.begin(), sync_symbols.end(), s))
                data_symbols.push_back(s);
    make_bit_block(pdsch, "PDSCH", k_modulation_16qam, 0.0,
                   {make_group(2, sync_symbols, outer), make_group(1, data_symbols, centre_300)});
}

// The first symbol of each subframe: PCFICH REGs, three PHICH groups spread over the REGs the
// PCFICH leaves, PDCCH on the rest (also all of symbols 1 and 2); no reference-signal cells.
void custom_ofdm_setting_t::_build_lte_control_blocks(custom_ofdm_resource_block_t& pcfich,
                                                      custom_ofdm_resource_block_t& phich,
                                                      custom_ofdm_resource_block_t& pdcch)
{
    // Must stay ascending for upper_bound below. After removal each REG keeps 4 cells, 16 PCFICH
    // cells per subframe.
    const index_list_t pcfich_regs = {0, 12, 25, 37};
    index_list_t pcfich_cells = reg_subcarriers(pcfich_regs);
    _remove_reference_signal_subcarriers(pcfich_cells);
    make_bit_block(pcfich, "PCFICH", k_modulation_qpsk, 0.0, {make_group(0, subframe_starts(), pcfich_cells)});

    const int32 free_regs = k_reg_count - static_cast<int32>(pcfich_regs.size());
    index_list_t phich_regs;
    // free_regs = 46 gives positions 0, 15, 30; each moves up by the PCFICH REGs at or below it: 0
    // -> 1, 15 -> 17, 30 -> 33.
    for (int32 position : {0, free_regs / 3, 2 * free_regs / 3}) {
        const auto below = std::upper_bound(pcfich_regs.begin(), pcfich_regs.end(), position) - pcfich_regs.begin();
        phich_regs.push_back(position + static_cast<int32>(below));
    }
    index_list_t phich_cells = reg_subcarriers(phich_regs);
    _remove_reference_signal_subcarriers(phich_cells);
    make_bit_block(phich, "PHICH", k_modulation_bpsk, 45.0, {make_group(0, subframe_starts(), phich_cells)});

    index_list_t pdcch_regs;
    // The remaining 43 REGs give 172 cells in each subframe's first symbol.
    for (int32 r = 0; r < k_reg_count; ++r)
        if (std::find(pcfich_regs.begin(), pcfich_regs.end(), r) == pcfich_regs.end() &&
            std::find(phich_regs.begin(), phich_regs.end(), r) == phich_regs.end())
            pdcch_regs.push_back(r);
    index_list_t pdcch_cells = reg_subcarriers(pdcch_regs);
    _remove_reference_signal_subcarriers(pdcch_cells);
    index_list_t centre_300;
    _get_centered_subcarrier_list(k_used_subcarriers, centre_300);
    index_list_t control_symbols;
    // Symbols 1 and 2 of each subframe hold no reference cells here, so PDCCH takes all 300
    // subcarriers there.
    for (int32 start : subframe_starts()) {
        control_symbols.push_back(start + 1);
        control_symbols.push_back(start + 2);
    }
    make_bit_block(pdcch, "PDCCH", k_modulation_qpsk, 0.0,
                   {make_group(1, subframe_starts(), pdcch_cells), make_group(2, control_symbols, centre_300)});
}

} // namespace custom_ofdm_mod
} // namespace dsq
