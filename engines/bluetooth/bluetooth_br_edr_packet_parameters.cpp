/*
 * Keeps the settings of one BR/EDR packet and the lengths derived from them. A fixed table gives
 * each packet type its length and payload limits, header size, CRC, FEC and modulation, and
 * per-pair lists map a type code to a row. A setter that changes nothing returns early. Otherwise
 * it reruns the derivations in a set order (mode rules, packet type row, length limits, payload
 * setting) and then calls notify_update. The assembly builders read the row and lengths kept here.
 */
#include "bluetooth_br_edr_packet_parameters.h"

#include "lib_prbs_code.h"
#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsq {

namespace {

using info_t = br_edr_packet_type_info_t;
using setting_t = br_edr_payload_setting_t;

constexpr const char* k_class = "bluetooth_br_edr_packet_parameters_t";
// Short flags for the table's crc column. The row lengths agree with payload_bytes_to_symbols. DM1
// with 17 bytes gives 126 + 15 * ceil((136 + 8 + 16) / 10) = 366, and 2-DH1 with 0 bytes gives 144
// + (16 + 16) / 2 = 160.
constexpr bool Y = true;
constexpr bool N = false;

// Rows in table order: ID, NULL, POLL, FHS, DM1, DH1, DM3, DH3, DM5, DH5, AUX1, 2-DH1, 2-DH3,
// 2-DH5, 3-DH1, 3-DH3, 3-DH5, HV1, HV2, HV3, DV, EV3, EV4, EV5, 2-EV3, 2-EV5, 3-EV3, 3-EV5.
const info_t k_rows[] = {
    {68, 68, 0, 0, 0, N, info_t::k_fec_none, info_t::k_gfsk},
    {126, 126, 0, 0, 0, N, info_t::k_fec_none, info_t::k_gfsk},
    {126, 126, 0, 0, 0, N, info_t::k_fec_none, info_t::k_gfsk},
    {366, 366, 0, 0, 0, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {171, 366, 1, 0, 17, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {150, 366, 1, 0, 27, Y, info_t::k_fec_none, info_t::k_gfsk},
    {186, 1626, 2, 0, 121, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {158, 1622, 2, 0, 183, Y, info_t::k_fec_none, info_t::k_gfsk},
    {186, 2871, 2, 0, 224, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {158, 2870, 2, 0, 339, Y, info_t::k_fec_none, info_t::k_gfsk},
    {134, 366, 1, 0, 29, N, info_t::k_fec_none, info_t::k_gfsk},
    {160, 376, 2, 0, 54, Y, info_t::k_fec_none, info_t::k_dqpsk},
    {160, 1628, 2, 0, 367, Y, info_t::k_fec_none, info_t::k_dqpsk},
    {160, 2876, 2, 0, 679, Y, info_t::k_fec_none, info_t::k_dqpsk},
    {155, 376, 2, 0, 83, Y, info_t::k_fec_none, info_t::k_d8psk},
    {155, 1627, 2, 0, 552, Y, info_t::k_fec_none, info_t::k_d8psk},
    {155, 2878, 2, 0, 1021, Y, info_t::k_fec_none, info_t::k_d8psk},
    {366, 366, 0, 10, 10, N, info_t::k_fec_1_3, info_t::k_gfsk},
    {366, 366, 0, 20, 20, N, info_t::k_fec_2_3, info_t::k_gfsk},
    {366, 366, 0, 30, 30, N, info_t::k_fec_none, info_t::k_gfsk},
    {251, 356, 1, 0, 9, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {150, 382, 0, 1, 30, Y, info_t::k_fec_none, info_t::k_gfsk},
    {171, 1596, 0, 1, 120, Y, info_t::k_fec_2_3, info_t::k_gfsk},
    {150, 1582, 0, 1, 180, Y, info_t::k_fec_none, info_t::k_gfsk},
    {156, 392, 0, 1, 60, Y, info_t::k_fec_none, info_t::k_dqpsk},
    {156, 1592, 0, 1, 360, Y, info_t::k_fec_none, info_t::k_dqpsk},
    {152, 390, 0, 1, 90, Y, info_t::k_fec_none, info_t::k_d8psk},
    {152, 1590, 0, 1, 540, Y, info_t::k_fec_none, info_t::k_d8psk},
};

// One code-to-row entry. No list maps anything to row 0, so lookup_packet_type_row returns row 0
// only for codes a list does not hold.
struct code_row_t {
    int32 code;
    std::size_t row;
};

// Packet type code -> table row per mode/transport pair, in pair order.
const std::vector<code_row_t> k_lookups[] = {
    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {5, 17}, {6, 18}, {7, 19}, {8, 20}},
    {{0, 1}, {1, 2}, {7, 21}, {12, 22}, {13, 23}},
    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 5}, {9, 10}, {10, 6}, {11, 7}, {14, 8}, {15, 9}},
    {{0, 1}, {1, 2}, {6, 24}, {7, 26}, {12, 25}, {13, 27}},
    {{0, 1}, {1, 2}, {2, 3}, {3, 4}, {4, 11}, {8, 14}, {9, 10}, {10, 12}, {11, 15}, {14, 13}, {15, 16}},
};

constexpr uint32 k_max_uint32 = std::numeric_limits<uint32>::max();

// Caps a 64-bit bit count so that payload_length saturates instead of wrapping.
uint32 clamp_to_32_bits(uint64 value)
{
    return value > k_max_uint32 ? k_max_uint32 : uint32(value);
}

// Integer division rounded up, for example ceil_div(24, 10) = 3 blocks of the 2/3 code.
uint64 ceil_div(uint64 a, uint64 b)
{
    return (a + b - 1) / b;
}

// NaN, infinities and negative repetitions fail this check, so callers fall back to deriving
// repetition from length.
bool usable_repetition(fp64 repetition)
{
    return std::isfinite(repetition) && repetition >= 0.0;
}

// Clamps in 64-bit signed arithmetic before narrowing. A negative payload estimate lands on the
// minimum instead of wrapping.
template <typename value_t>
value_t clamp_to(std::int64_t value, value_t minimum, value_t maximum)
{
    return value_t(std::clamp<std::int64_t>(value, minimum, maximum));
}

} // namespace

// The PN sources are generated before apply_packet_type_change because that call ends in
// update_payload_setting, which reads their lengths. The user bits default to eight zeros so the
// user source is never empty.
bluetooth_br_edr_packet_parameters_t::bluetooth_br_edr_packet_parameters_t()
{
    user_defined_bits.assign(8, 0);
    common_lib::lib_prbs_code_t prbs;
    prbs.set_prbs_type(common_lib::lib_prbs_code_t::k_pn9);
    prbs.generate_prbs_period(pn9_source);
    prbs.set_prbs_type(common_lib::lib_prbs_code_t::k_pn15);
    prbs.generate_prbs_period(pn15_source);

    // Mode rules come first so that the transport mode is valid for the mode before the row is
    // looked up.
    apply_mode_rules();
    apply_packet_type_change();
    // Splits bd_addr into LAP from bits 0-23, UAP from bits 24-31 and NAP from bits 32-47.
    lap.set_clamped(uint32(bd_addr.value & 0xFFFFFF));
    uap.set_clamped(std::uint8_t((bd_addr.value >> 24) & 0xFF));
    nap.set_clamped(std::uint16_t((bd_addr.value >> 32) & 0xFFFF));
    update_payload_setting(payload_setting, 0);
}

std::size_t bluetooth_br_edr_packet_parameters_t::lookup_packet_type_row(int pair, int32 code)
{
    for (const code_row_t& entry : k_lookups[pair])
        if (entry.code == code)
            return entry.row;
    return 0;
}

const br_edr_packet_type_info_t& bluetooth_br_edr_packet_parameters_t::packet_type_row(std::size_t row)
{
    return k_rows[row];
}

std::string bluetooth_br_edr_packet_parameters_t::get_user_defined_bits() const
{
    std::string text;
    text.reserve(user_defined_bits.size());
    for (const std::uint8_t bit : user_defined_bits)
        text.push_back(bit ? '1' : '0');
    return text;
}

// EDR with SCO, and any unknown mode, give k_no_packet_type.
int32 bluetooth_br_edr_packet_parameters_t::get_current_packet_type() const
{
    if (bluetooth_mode.value == k_basic_rate) {
        switch (transport_mode.value) {
        case k_sco: return br_sco_packet_type.value;
        case k_esco: return br_esco_packet_type.value;
        case k_acl: return br_acl_packet_type.value;
        default: return k_no_packet_type;
        }
    }
    if (bluetooth_mode.value == k_enhanced_data_rate) {
        if (transport_mode.value == k_esco)
            return edr_esco_packet_type.value;
        if (transport_mode.value == k_acl)
            return edr_acl_packet_type.value;
    }
    return k_no_packet_type;
}

// Basic rate allows SCO through ACL, while EDR starts at eSCO. Clamping moves an EDR setting on
// SCO to the lowest allowed value, and the default is clamped the same way.
void bluetooth_br_edr_packet_parameters_t::apply_mode_rules()
{
    transport_mode.minimum = bluetooth_mode.value == k_basic_rate ? k_sco : k_esco;
    transport_mode.maximum = k_acl;
    transport_mode.value = std::clamp(transport_mode.value, transport_mode.minimum, transport_mode.maximum);
    transport_mode.default_value =
        std::clamp(transport_mode.default_value, transport_mode.minimum, transport_mode.maximum);
}

// Each type change resets payload length and symbol count to the new row's maxima before the
// length limits run.
void bluetooth_br_edr_packet_parameters_t::apply_packet_type_change()
{
    std::size_t row = 0;
    if (bluetooth_mode.value == k_basic_rate) {
        if (transport_mode.value == k_sco)
            row = lookup_packet_type_row(k_pair_br_sco, br_sco_packet_type.value);
        else if (transport_mode.value == k_esco)
            row = lookup_packet_type_row(k_pair_br_esco, br_esco_packet_type.value);
        else
            row = lookup_packet_type_row(k_pair_br_acl, br_acl_packet_type.value);
    } else if (transport_mode.value == k_esco) {
        row = lookup_packet_type_row(k_pair_edr_esco, edr_esco_packet_type.value);
    } else {
        row = lookup_packet_type_row(k_pair_edr_acl, edr_acl_packet_type.value);
    }
    packet_type_info = k_rows[row];
    user_payload_length = packet_type_info.max_payload;
    total_symbol_num = packet_type_info.max_length;

    const int32 code = get_current_packet_type();
    // Codes from k_id_packet to 9 take one slot, 10-13 three and 14-15 five. Any other code is
    // reported and leaves occupied_slots as it was.
    if (code >= k_id_packet && code <= 9)
        occupied_slots = 1;
    else if (code >= 10 && code <= 13)
        occupied_slots = 3;
    else if (code == 14 || code == 15)
        occupied_slots = 5;
    else
        report_line("Packet ID error");
    update_waveform_length();
    modulation_type = packet_type_info.modulation;
    apply_length_limits();
    update_packets_per_set();
}

// Clamps both lengths to the row and splits the symbols into GFSK and PSK bit counts. For DQPSK, s
// = 160 gives 2 * 160 - 262 = 58. For D8PSK at a row limit, s = 155 gives (465 - 429) / 8 * 8 + 36
// = 68; between the limits, s = 156 gives 3 * 156 - 393 = 75. Negative counts become 0.
void bluetooth_br_edr_packet_parameters_t::apply_length_limits()
{
    const info_t& row = packet_type_info;
    user_payload_length = std::clamp(user_payload_length, row.min_payload, row.max_payload);
    total_symbol_num = std::clamp<uint32>(total_symbol_num, row.min_length, row.max_length);
    const std::int64_t s = total_symbol_num;
    std::int64_t psk = 0;
    if (row.modulation == info_t::k_gfsk) {
        gfsk_bit_count = total_symbol_num;
    } else if (row.modulation == info_t::k_dqpsk) {
        gfsk_bit_count = 126;
        psk = 2 * s - 262;
    } else {
        gfsk_bit_count = 126;
        psk = (s == row.min_length || s == row.max_length) ? (3 * s - 429) / 8 * 8 + 36 : 3 * s - 393;
    }
    psk_bit_count = uint32(std::max<std::int64_t>(psk, 0));
    // Mode 4 keeps the current payload_length and recomputes repetition from it.
    update_payload_setting(payload_setting, 4);
    update_waveform_length();
}

// Adds payload header and CRC to the data bits and expands the total by the FEC. GFSK rows add
// 126; PSK rows divide by 2 or 3 bits per symbol and add 144. Example: DM3 with 121 bytes gives
// 968 + 16 + 16 = 1000, then 1500, then 1626, the row maximum.
uint64 bluetooth_br_edr_packet_parameters_t::payload_bytes_to_symbols(uint64 bytes) const
{
    const int32 code = get_current_packet_type();
    if (code == k_id_packet)
        return 68;
    if (code == 2)
        return 366;
    // Code 8 in basic rate uses the DV layout: 206 bits ahead of the data field, plus an 8-bit
    // header and 16-bit CRC under the 2/3 code. 0 bytes give 251 and 9 bytes give 356, the DV row
    // limits.
    if (code == 8 && bluetooth_mode.value == k_basic_rate)
        return 206 + 15 * ceil_div(8 * bytes + 24, 10);
    const info_t& row = packet_type_info;
    uint64 b = 8 * bytes + 8 * uint64(row.payload_header_bytes) + (row.crc ? 16 : 0);
    if (row.fec == info_t::k_fec_1_3)
        b *= 3;
    else if (row.fec == info_t::k_fec_2_3)
        b = 15 * ceil_div(b, 10);
    if (row.modulation == info_t::k_dqpsk)
        return 144 + ceil_div(b, 2);
    if (row.modulation == info_t::k_d8psk)
        return 144 + ceil_div(b, 3);
    return 126 + b;
}

// Inverse of payload_bytes_to_symbols, rounding down. The 2/3 code keeps only whole 15-bit blocks:
// DM1 at 366 symbols gives 240, then 160, then 160 - 8 - 16 = 136 bits. Short lengths give
// negative results, which callers clamp.
std::int64_t bluetooth_br_edr_packet_parameters_t::symbols_to_payload_bits(uint32 symbols) const
{
    const int32 code = get_current_packet_type();
    const std::int64_t s = symbols;
    if (code == k_id_packet || code == 2)
        return 0;
    if (code == 8 && bluetooth_mode.value == k_basic_rate)
        return (s - 206) / 15 * 10 - 24;
    const info_t& row = packet_type_info;
    std::int64_t a = row.modulation == info_t::k_dqpsk   ? 2 * (s - 144)
                     : row.modulation == info_t::k_d8psk ? 3 * (s - 144)
                                                         : s - 126;
    if (row.fec == info_t::k_fec_1_3)
        a /= 3;
    else if (row.fec == info_t::k_fec_2_3)
        a = a / 15 * 10;
    return a - 8 * std::int64_t(row.payload_header_bytes) - (row.crc ? 16 : 0);
}

// An unknown source has period 0, which makes every repetition derived from it 0.
uint64 bluetooth_br_edr_packet_parameters_t::source_period(int source) const
{
    switch (source) {
    case k_pn9: return pn9_source.size();
    case k_pn15: return pn15_source.size();
    case k_user: return user_defined_bits.size();
    default: return 0;
    }
}

// Brings a payload setting in line with the packet lengths and the source period. Only mode 4 is
// told apart from the others. In multiple-packet mode, mode 4 derives repetition from length; any
// other mode derives length from a usable repetition.
void bluetooth_br_edr_packet_parameters_t::update_payload_setting(br_edr_payload_setting_t& setting, int mode) const
{
    const uint64 period = source_period(setting.payload_data_type);
    const auto periods_of = [period](uint64 bits) { return period == 0 ? 0.0 : fp64(bits) / fp64(period); };
    const bool multiple = setting.payload_distribution == setting_t::k_multiple_packet;
    // All-data mode has no partial or padding packets. Its length is whole packets of gfsk plus
    // psk bits, for example (126 + 58) * 2 = 368 for two DQPSK packets.
    if (packet_data_type.value == k_all_data) {
        setting.payload_continuous = true;
        setting.payload_num_of_partial_packets = false;
        setting.payload_num_of_padding_packets = false;
        setting.payload_partial_packets_length = 0;
        if (setting.payload_num_of_full_packets == 0)
            setting.payload_num_of_full_packets = 1;
        const uint64 packet_bits = uint64(gfsk_bit_count) + psk_bit_count;
        if (!multiple)
            setting.payload_num_of_full_packets = 1;
        setting.payload_length = clamp_to_32_bits(packet_bits * setting.payload_num_of_full_packets);
        setting.payload_repetition = periods_of(setting.payload_length);
        return;
    }

    // In standard mode each packet carries user_payload_length bytes.
    const uint64 packet_bits = uint64(user_payload_length) * 8;
    if (setting.payload_data_type == k_user || packet_bits == 0)
        setting.payload_continuous = true;
    // Single-packet distribution is exactly one packet's data.
    if (!multiple) {
        setting.payload_continuous = true;
        setting.payload_length = uint32(packet_bits);
        setting.payload_num_of_full_packets = 1;
        setting.payload_num_of_partial_packets = false;
        setting.payload_num_of_padding_packets = false;
        setting.payload_partial_packets_length = 0;
        setting.payload_repetition = periods_of(packet_bits);
        return;
    }
    // A continuous PN source is fixed at 8 source periods, 8 * period bits.
    if (setting.payload_continuous && setting.payload_data_type != k_user) {
        setting.payload_repetition = period == 0 ? 0.0 : 8.0;
        setting.payload_length = clamp_to_32_bits(8 * period);
    } else if (mode == 4 || !usable_repetition(setting.payload_repetition)) {
        setting.payload_repetition = periods_of(setting.payload_length);
    } else {
        // Rounds repetition times period to whole bits and caps the result at the 32-bit maximum.
        const fp64 bits = std::round(setting.payload_repetition * fp64(period));
        setting.payload_length = bits >= fp64(k_max_uint32) ? k_max_uint32 : uint32(bits);
        setting.payload_repetition = periods_of(setting.payload_length);
    }
    if (packet_bits == 0) {
        setting.payload_length = 0;
        setting.payload_num_of_full_packets = 1;
        setting.payload_num_of_partial_packets = false;
        setting.payload_partial_packets_length = 0;
        setting.payload_num_of_padding_packets = true;
        setting.payload_repetition = 0.0;
        return;
    }
    // Example: length 1000 with 216-bit packets gives 4 full packets plus a 136-bit partial. That
    // is 5 packets, which is odd, so padding is set.
    setting.payload_num_of_full_packets = uint32(setting.payload_length / packet_bits);
    setting.payload_partial_packets_length = uint32(setting.payload_length % packet_bits);
    // Repetition is kept to three decimal places.
    setting.payload_repetition = std::round(setting.payload_repetition * 1000.0) / 1000.0;
    setting.payload_num_of_partial_packets = setting.payload_partial_packets_length != 0;
    const uint64 packets = uint64(setting.payload_num_of_full_packets) + (setting.payload_num_of_partial_packets ? 1 : 0);
    setting.payload_num_of_padding_packets = packets % 2 == 1;
}

// set_clamped returns true when the value did not change, as store below relies on, so an
// unchanged value skips recomputing and notifying.
void bluetooth_br_edr_packet_parameters_t::set_bluetooth_mode(int32 mode)
{
    if (bluetooth_mode.set_clamped(mode))
        return;
    apply_mode_rules();
    apply_packet_type_change();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_transport_mode(int32 mode)
{
    if (transport_mode.set_clamped(mode))
        return;
    apply_mode_rules();
    apply_packet_type_change();
    notify_update();
}

// A packet type change redoes the row, the lengths and the payload setting, but not the mode
// rules.
void bluetooth_br_edr_packet_parameters_t::set_br_sco_packet_type(int32 type)
{
    if (br_sco_packet_type.set_clamped(type))
        return;
    apply_packet_type_change();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_br_esco_packet_type(int32 type)
{
    if (br_esco_packet_type.set_clamped(type))
        return;
    apply_packet_type_change();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_br_acl_packet_type(int32 type)
{
    if (br_acl_packet_type.set_clamped(type))
        return;
    apply_packet_type_change();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_edr_esco_packet_type(int32 type)
{
    if (edr_esco_packet_type.set_clamped(type))
        return;
    apply_packet_type_change();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_edr_acl_packet_type(int32 type)
{
    if (edr_acl_packet_type.set_clamped(type))
        return;
    apply_packet_type_change();
    notify_update();
}

// A data type change returns to one full packet and to the row's maximum lengths.
void bluetooth_br_edr_packet_parameters_t::set_packet_data_type(int32 type)
{
    if (packet_data_type.set_clamped(type))
        return;
    payload_setting.payload_num_of_full_packets = 1;
    total_symbol_num = packet_type_info.max_length;
    user_payload_length = packet_type_info.max_payload;
    apply_length_limits();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_bd_addr(uint64 address)
{
    if (bd_addr.set_clamped(address))
        return;
    lap.set_clamped(uint32(bd_addr.value & 0xFFFFFF));
    uap.set_clamped(std::uint8_t((bd_addr.value >> 24) & 0xFF));
    nap.set_clamped(std::uint16_t((bd_addr.value >> 32) & 0xFFFF));
    notify_update();
}

namespace {

// Stores one address part, then rebuilds bd_addr from all three parts. part is the same object as
// one of lap, uap or nap, so the rebuilt address already includes the new value. It returns false
// when the part did not change.
template <typename value_t>
bool compose_address(bounded_value_t<value_t>& part, value_t value, bounded_value_t<uint64>& bd_addr,
                     const bounded_value_t<uint32>& lap, const bounded_value_t<std::uint8_t>& uap,
                     const bounded_value_t<std::uint16_t>& nap)
{
    if (part.set_clamped(value))
        return false;
    // This is the inverse of the split in set_bd_addr: NAP at bits 32-47, UAP at bits 24-31, LAP
    // at bits 0-23.
    const uint64 address = (uint64(nap.value) << 32) | (uint64(uap.value) << 24) | lap.value;
    if (address != bd_addr.value)
        bd_addr.set_clamped(address);
    return true;
}

} // namespace

void bluetooth_br_edr_packet_parameters_t::set_lap(uint32 value)
{
    if (compose_address(lap, value, bd_addr, lap, uap, nap))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_uap(std::uint8_t value)
{
    if (compose_address(uap, value, bd_addr, lap, uap, nap))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_nap(std::uint16_t value)
{
    if (compose_address(nap, value, bd_addr, lap, uap, nap))
        notify_update();
}

namespace {

// Bounded store; true when the value changed.
template <typename value_t, typename arg_t>
bool store(bounded_value_t<value_t>& member, arg_t value)
{
    return !member.set_clamped(value_t(value));
}

// Plain bools have no bounds, so store simply compares and assigns.
bool store(bool& member, bool value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

void bluetooth_br_edr_packet_parameters_t::set_lt_addr(std::uint8_t value)
{
    if (store(lt_addr, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_llid(std::uint8_t value)
{
    if (store(llid, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_fhs_sr(std::uint8_t value)
{
    if (store(fhs_sr, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_fhs_page_scan_mode(std::uint8_t value)
{
    if (store(fhs_page_scan_mode, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_fhs_class_of_device(uint32 value)
{
    if (store(fhs_class_of_device, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_fhs_clk(uint32 value)
{
    if (store(fhs_clk, value))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_voice_payload_data(int32 source)
{
    if (store(voice_payload_data, source))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_flow(bool on)
{
    if (store(flow, on))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_areq(bool on)
{
    if (store(areq, on))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_seqn(bool on)
{
    if (store(seqn, on))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_data_whitening(bool on)
{
    if (store(data_whitening, on))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_payload_flow(bool on)
{
    if (store(payload_flow, on))
        notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_fhs_eir(bool on)
{
    if (store(fhs_eir, on))
        notify_update();
}

// Clamps the byte count to the row. It then derives the symbol count from it, clamped to the row
// lengths, before the length limits split the bits.
void bluetooth_br_edr_packet_parameters_t::set_user_payload_length(std::uint16_t bytes)
{
    const info_t& row = packet_type_info;
    user_payload_length = std::clamp(bytes, row.min_payload, row.max_payload);
    total_symbol_num = uint32(std::clamp<uint64>(payload_bytes_to_symbols(user_payload_length), row.min_length,
                                                 row.max_length));
    apply_length_limits();
    notify_update();
}

void bluetooth_br_edr_packet_parameters_t::set_total_symbol_num(uint32 symbols)
{
    const info_t& row = packet_type_info;
    total_symbol_num = std::clamp<uint32>(symbols, row.min_length, row.max_length);
    // The payload is derived from the already clamped symbol count. Division by 8 truncates toward
    // zero, and clamp_to lifts negative values to min_payload.
    user_payload_length = clamp_to(symbols_to_payload_bits(total_symbol_num) / 8, row.min_payload, row.max_payload);
    apply_length_limits();
    notify_update();
}

// Handles the first matching change in this order: length, single-to-multiple distribution,
// padding flag in standard mode, then any other payload field.
void bluetooth_br_edr_packet_parameters_t::set_payload_setting(const br_edr_payload_setting_t& setting)
{
    const setting_t old = payload_setting;
    payload_setting = setting;
    setting_t& next = payload_setting;
    // A non-finite or negative repetition is replaced by the previous value.
    if (!usable_repetition(next.payload_repetition))
        next.payload_repetition = old.payload_repetition;
    // A new length wins, and repetition is recomputed from it.
    if (next.payload_length != old.payload_length) {
        update_payload_setting(next, 4);
    } else if (old.payload_distribution == setting_t::k_single_packet &&
               next.payload_distribution == setting_t::k_multiple_packet) {
        // Switching from single to multiple packets restarts from the row's maximum lengths.
        user_payload_length = packet_type_info.max_payload;
        total_symbol_num = packet_type_info.max_length;
        apply_length_limits();
        update_payload_setting(next, 0);
    } else if (next.payload_num_of_padding_packets != old.payload_num_of_padding_packets &&
               packet_data_type.value == k_standard) {
        update_payload_setting(next, 7);
        // The recompute overwrites the padding flag, so this restores the toggled value that was
        // requested.
        next.payload_num_of_padding_packets = !old.payload_num_of_padding_packets;
    } else if (next.payload_data_type != old.payload_data_type ||
               next.payload_continuous != old.payload_continuous ||
               next.payload_num_of_full_packets != old.payload_num_of_full_packets ||
               next.payload_num_of_partial_packets != old.payload_num_of_partial_packets ||
               std::fabs(next.payload_repetition - old.payload_repetition) > 1e-12) {
        // Mode 3 derives length from repetition when it is usable, otherwise repetition from
        // length.
        update_payload_setting(next, 3);
    }
    notify_update();
}

// Text that is empty or longer than k_max_user_bits is reported and rejected, and the stored bits
// stay as they were. Any character other than '0' is stored as 1.
bool bluetooth_br_edr_packet_parameters_t::set_user_defined_bits(const std::string& text)
{
    if (text.empty() || text.size() > k_max_user_bits) {
        report(k_class, "set_user_defined_bits", "User bits must hold 1 to ", k_max_user_bits,
               " characters, not ", text.size(), "!");
        return false;
    }
    user_defined_bits.clear();
    user_defined_bits.reserve(text.size());
    for (const char c : text)
        user_defined_bits.push_back(c == '0' ? 0 : 1);
    notify_update();
    return true;
}

} // namespace dsq
