/*
 * Holds the MAC header records of five IEEE 802.15.4 frame kinds as hexadecimal texts, checks
 * them, and builds MPDU octets from the one mpdu_frame_type selects. Each record setter validates
 * the texts and, except for the general frame, forces the kind's Frame Type bits. It then tests
 * that the header leaves room for the largest FCS within the PHY's MPDU limit, stores the record
 * with its octet count, and recomputes the payload range before notifying. build_mpdu appends the
 * selected header, PN payload octets and a 2-octet or 4-octet FCS, least significant octet first.
 * set_mpdu_limits only stores the limits, which the fit tests and payload bounds read when they
 * next run.
 */
#include "_802_15_4_mac_frame_formats.h"

#include "files_io/arb_packet_helpers.h"
#include "iot_generation_common.h"
#include "lib_prbs_code.h"
#include "lib_report.h"

#include <zlib.h>

#include <algorithm>
#include <cstdlib>

namespace dsq {

namespace {

// Class name passed to report for every rejected record.
const char* const k_class = "_802_15_4_mac_frame_formats_t";

// Frame Type bits (the three least significant of Frame Control) of the kinds 1 to 4.
constexpr uint32 k_frame_type_mask = 0xFFF8;
// Values written into the low three bits by force_frame_type; the general frame keeps the bits it
// was given.
constexpr uint32 k_frame_type_beacon = 0;
constexpr uint32 k_frame_type_data = 1;
constexpr uint32 k_frame_type_ack = 2;
constexpr uint32 k_frame_type_command = 3;

// A validated four-digit Frame Control with the kind's Frame Type, as four upper-case digits.
void force_frame_type(std::string& frame_control, uint32 frame_type)
{
    // Callers pass only text already validated as four hex digits, so no end pointer is checked.
    // Example: "8821" as a command frame gives (0x8821 & 0xFFF8) | 3 = 0x8823.
    const auto value = uint32(std::strtoul(frame_control.c_str(), nullptr, 16));
    frame_control = int_to_hex_string(int32((value & k_frame_type_mask) | frame_type), 4);
}

mac_header_fields_t default_header(const char* frame_control)
{
    // The first field is the given Frame Control text; the rest take fixed texts, and the last is
    // left empty.
    return {frame_control, "01", "1234", "5678", "4321", "8765", ""};
}

template <typename record_t>
void append_record_octets(const record_t& record, std::vector<std::uint8_t>& out)
{
    // Each text is one number, most significant digit first: it goes out least significant octet first.
    record_t::visit(record, [&](const std::string& field) { hex_string_to_byte_arr(field, out, false); });
}

} // namespace

_802_15_4_mac_frame_formats_t::_802_15_4_mac_frame_formats_t() : lib_iot_prbs_code_t(k_iot_pn9)
{
    // Each default Frame Control text already carries its kind's Frame Type: 8820 beacon, 8821
    // data, 8822 ack, 8823 command. The general frame uses 8821.
    general_mac_frame.header = default_header("8821");
    data_frame.header = default_header("8821");
    mac_command_frame.header = default_header("8823");
    mac_command_frame.command_type = "00";
    ack_frame = {"8822", "01"};
    beacon_frame.header = default_header("8820");
    beacon_frame.superframe_spec = "0000";
    beacon_frame.gts_fields = "00";
    beacon_frame.pending_address = "00";
}

void _802_15_4_mac_frame_formats_t::set_mac_header_state(bool on)
{
    // An unchanged state returns without recomputing or notifying.
    if (on == mac_header_state)
        return;
    mac_header_state = on;
    _range_and_notify();
}

void _802_15_4_mac_frame_formats_t::set_mpdu_frame_type(int32 frame_type)
{
    // A true result from set_clamped ends the call with nothing recomputed.
    if (mpdu_frame_type.set_clamped(frame_type))
        return;
    _range_and_notify();
}

void _802_15_4_mac_frame_formats_t::set_continuous_mode(bool on)
{
    // Only the PN payload depends on this, so the payload range is left as it is.
    continuous_mode = on;
    notify_changed();
}

void _802_15_4_mac_frame_formats_t::set_fcs_state(bool on)
{
    fcs_state = on;
    _range_and_notify();
}

void _802_15_4_mac_frame_formats_t::set_fcs_length(int32 octets)
{
    // Stored as given; the payload range is recomputed because it subtracts the FCS octets.
    fcs_length = octets;
    _range_and_notify();
}

bool _802_15_4_mac_frame_formats_t::set_general_mac_frame(const mac_general_frame_t& frame)
{
    // No Frame Type is forced for the general frame: its Frame Control is taken as written.
    const bool valid = frame.header.check_general() && frame.ies.check();
    return _store_record(general_mac_frame, general_header_length, frame, valid, "set_general_mac_frame");
}

bool _802_15_4_mac_frame_formats_t::check_general_mac_frame(const mac_general_frame_t& frame) const
{
    // Runs the same tests as set_general_mac_frame, fit included, but stores and reports nothing.
    return frame.header.check_general() && frame.ies.check() && _mhr_fits(octet_count(frame));
}

bool _802_15_4_mac_frame_formats_t::set_mac_command_frame(const mac_command_frame_t& frame)
{
    // The command type must be exactly two hex digits.
    const bool valid = frame.header.check() && frame.ies.check() && is_hex_field(frame.command_type, {2});
    mac_command_frame_t stored = frame;
    // The Frame Type is forced only on valid input, because force_frame_type assumes four hex
    // digits. An invalid record goes to _store_record only to be reported.
    if (valid)
        force_frame_type(stored.header.frame_control, k_frame_type_command);
    return _store_record(mac_command_frame, command_header_length, stored, valid, "set_mac_command_frame");
}

bool _802_15_4_mac_frame_formats_t::set_data_frame(const mac_data_frame_t& frame)
{
    const bool valid = frame.header.check() && frame.ies.check();
    mac_data_frame_t stored = frame;
    if (valid)
        force_frame_type(stored.header.frame_control, k_frame_type_data);
    return _store_record(data_frame, data_header_length, stored, valid, "set_data_frame");
}

bool _802_15_4_mac_frame_formats_t::set_ack_frame(const mac_ack_frame_t& frame)
{
    // An ack record has only Frame Control and a sequence number, so no header-field check
    // applies.
    const bool valid = is_hex_field(frame.frame_control, {4}) && is_hex_field(frame.sequence_number, {2});
    mac_ack_frame_t stored = frame;
    if (valid)
        force_frame_type(stored.frame_control, k_frame_type_ack);
    return _store_record(ack_frame, ack_header_length, stored, valid, "set_ack_frame");
}

bool _802_15_4_mac_frame_formats_t::set_beacon_frame(const mac_beacon_frame_t& frame)
{
    const bool valid = frame.check_header() && is_hex_field(frame.superframe_spec, {4}) &&
                       is_even_hex_field(frame.gts_fields, 0) && is_even_hex_field(frame.pending_address, 0);
    mac_beacon_frame_t stored = frame;
    if (valid)
        force_frame_type(stored.header.frame_control, k_frame_type_beacon);
    return _store_record(beacon_frame, beacon_header_length, stored, valid, "set_beacon_frame");
}

template <typename record_t>
bool _802_15_4_mac_frame_formats_t::_store_record(record_t& stored, int32& header_length, const record_t& frame,
                                                   bool valid, const char* function)
{
    // Tests run in the order validity, fit, store. On either failure the stored record and its
    // header length stay as they were and false is returned.
    if (!valid) {
        report(k_class, function, "A field has a wrong digit count or a character that is no hexadecimal digit!");
        return false;
    }
    const std::size_t octets = octet_count(frame);
    if (!_mhr_fits(octets)) {
        report(k_class, function, "A MAC header of ", octets, " octets leaves no room for the FCS in an MPDU of at most ",
               max_mpdu_length, " octets!");
        return false;
    }
    stored = frame;
    // The accepted record's octet count becomes the header length that get_header_length returns
    // for its kind.
    header_length = int32(octets);
    _range_and_notify();
    return true;
}

// Example: with a 127-octet MPDU limit and a 4-octet largest FCS, headers up to 123 octets fit. A
// negative largest FCS counts as 0.
bool _802_15_4_mac_frame_formats_t::_mhr_fits(std::size_t octets) const
{
    // Compared without subtraction: a PHY limit below its FCS leaves room for no header at all.
    return octets + std::size_t(std::max(max_fcs_length, 0)) <= max_mpdu_length;
}

void _802_15_4_mac_frame_formats_t::_range_and_notify()
{
    // The range is recomputed before the notification, so the callback reads the new bounds.
    update_data_length_range();
    notify_changed();
}

void _802_15_4_mac_frame_formats_t::set_mpdu_limits(uint32 max_mpdu, int32 max_fcs)
{
    // Nothing is recomputed or notified here, and records already stored are not checked again.
    max_mpdu_length = max_mpdu;
    max_fcs_length = max_fcs;
}

void _802_15_4_mac_frame_formats_t::bound_payload_length(bounded_value_t<std::uint16_t>& length) const
{
    // An ack frame carries no payload, so all four bounds collapse to 0.
    if (mpdu_frame_type.value == k_mpdu_ack) {
        length.minimum = length.maximum = 0;
        length.value = length.default_value = 0;
        return;
    }
    // A MAC record never leaves less room than the largest FCS, so the maximum cannot go below 0;
    // the guard keeps it so for a PHY whose limits changed after the record was taken.
    const std::int64_t room = std::int64_t(max_mpdu_length) - get_mhr_octets() - get_fcs_octets();
    // Example: 127 - 23 - 2 = 102 octets of payload. A negative room becomes 0, and anything over
    // 65535 becomes 65535.
    const auto maximum = std::uint16_t(std::clamp<std::int64_t>(room, 0, 0xFFFF));
    length.minimum = 0;
    length.maximum = maximum;
    // Value and default are only lowered to the new maximum, never raised.
    length.value = std::min(length.value, maximum);
    length.default_value = std::min(length.default_value, maximum);
}

int32 _802_15_4_mac_frame_formats_t::get_header_length(int32 frame_type) const
{
    switch (frame_type) {
    case k_mpdu_general:
        return general_header_length;
    case k_mpdu_beacon:
        return beacon_header_length;
    case k_mpdu_data:
        return data_header_length;
    case k_mpdu_ack:
        return ack_header_length;
    case k_mpdu_mac_command:
        return command_header_length;
    // Any other kind counts as having no header.
    default:
        return 0;
    }
}

void _802_15_4_mac_frame_formats_t::build_mpdu(std::vector<std::uint8_t>& out)
{
    // out is not cleared: the octets append to what it holds, and the FCS below covers all of out.
    if (mac_header_state)
        append_mhr_bytes(out);
    append_payload_bytes(out, get_pn_type(), get_data_length(), continuous_mode);
    const int32 fcs_octets = get_fcs_octets();
    if (fcs_octets == 2) {
        // CRC-16 from a zero register, appended least significant octet first.
        const std::uint16_t c = calc_crc16(out, 0);
        out.push_back(std::uint8_t(c & 0xFF));
        out.push_back(std::uint8_t(c >> 8));
    } else if (fcs_octets == 4) {
        // CRC-32 from an all-ones register, appended least significant octet first.
        const uint32 c = calc_crc32(out, 0xFFFFFFFFu);
        for (int shift = 0; shift < 32; shift += 8)
            out.push_back(std::uint8_t(c >> shift));
    }
}

void _802_15_4_mac_frame_formats_t::append_mhr_bytes(std::vector<std::uint8_t>& out) const
{
    switch (mpdu_frame_type.value) {
    case k_mpdu_general:
        append_record_octets(general_mac_frame, out);
        break;
    case k_mpdu_beacon:
        append_record_octets(beacon_frame, out);
        break;
    case k_mpdu_data:
        append_record_octets(data_frame, out);
        break;
    case k_mpdu_ack:
        append_record_octets(ack_frame, out);
        break;
    case k_mpdu_mac_command:
        append_record_octets(mac_command_frame, out);
        break;
    // An unknown kind appends no header.
    default:
        break;
    }
}

void _802_15_4_mac_frame_formats_t::append_payload_bytes(std::vector<std::uint8_t>& out, int32 pn_type,
                                                         uint32 octet_count, bool continuous)
{
    // The shared helper receives this object's pn_restart_pending and pn_bit_position, the PN
    // state kept across calls.
    append_pn_payload_octets(*this, pn_type, octet_count, continuous, false, pn_restart_pending, pn_bit_position, out);
}

std::uint16_t _802_15_4_mac_frame_formats_t::calc_crc16(const std::vector<std::uint8_t>& octets, std::uint16_t initial)
{
    // Reflected CRC: each octet enters the low end, followed by eight right shifts with 0x8408,
    // the bit-reversed 0x1021. An empty input returns initial.
    uint32 c = initial;
    for (const std::uint8_t octet : octets) {
        c ^= octet;
        for (int k = 0; k < 8; ++k)
            c = (c & 1u) ? (c >> 1) ^ 0x8408u : c >> 1;
    }
    return std::uint16_t(c);
}

uint32 _802_15_4_mac_frame_formats_t::calc_crc32(const std::vector<std::uint8_t>& octets, uint32 initial)
{
    // zlib inverts the register on entry and on exit: handing it ~initial starts the register at
    // initial, and its result is the inverted register.
    uLong c = crc32_z(~initial & 0xFFFFFFFFu, octets.data(), octets.size());
    static const std::uint8_t k_zeros[4] = {0, 0, 0, 0};
    // Inputs shorter than four octets are extended with zero octets to four before the result is
    // taken, so a single octet gets three zeros.
    if (octets.size() < 4)
        c = crc32_z(c, k_zeros, 4 - octets.size());
    return uint32(c);
}

bool _802_15_4_mac_frame_formats_t::is_hex_string(const std::string& text)
{
    // An empty text passes, since all_of holds on an empty range. Either letter case is accepted.
    return std::all_of(text.begin(), text.end(), [](char ch) {
        return (ch >= '0' && ch <= '9') || (ch >= 'A' && ch <= 'F') || (ch >= 'a' && ch <= 'f');
    });
}

namespace {

// The mappers on packed bits or on a byte (0 or 1) per bit alike.
template <class bits_t>
void map_bpsk_bits(const bits_t& bits, lib_iq_data_arr_t& out)
{
    // Appends one sample per bit at unit amplitude on I: 1 maps to +1 and 0 to -1. A byte counts
    // as 1 when nonzero.
    const std::size_t first = out.size();
    out.resize(first + bits.size());
    std::complex<fp64>* to = out.data() + first;
    for (const bool bit : bits)
        *to++ = {bit ? 1.0 : -1.0, 0.0};
}

template <class bits_t>
void map_qpsk_bits(const bits_t& bits, lib_iq_data_arr_t& out)
{
    const auto level = [](bool bit) { return bit ? k_qpsk_level : -k_qpsk_level; };
    const std::size_t pairs = bits.size() / 2;
    const std::size_t first = out.size();
    out.resize(first + (bits.size() + 1) / 2);
    std::complex<fp64>* to = out.data() + first;
    auto bit = bits.begin();
    for (std::size_t i = 0; i < pairs; ++i) {
        const bool in_phase = *bit++;
        to[i] = {level(in_phase), level(*bit++)};
    }
    if (bits.size() % 2 != 0) {
        report_line("leftover = ", 1);
        to[pairs] = {level(bits.back()), level(false)};
    }
}

} // namespace

// The four public mappers only choose the bit container for the shared templates.
void _802_15_4_mac_frame_formats_t::map_bpsk(const std::vector<bool>& bits, lib_iq_data_arr_t& out)
{
    map_bpsk_bits(bits, out);
}

void _802_15_4_mac_frame_formats_t::map_bpsk_bytes(const std::vector<std::uint8_t>& bits, lib_iq_data_arr_t& out)
{
    map_bpsk_bits(bits, out);
}

void _802_15_4_mac_frame_formats_t::map_qpsk(const std::vector<bool>& bits, lib_iq_data_arr_t& out)
{
    map_qpsk_bits(bits, out);
}

void _802_15_4_mac_frame_formats_t::map_qpsk_bytes(const std::vector<std::uint8_t>& bits, lib_iq_data_arr_t& out)
{
    map_qpsk_bits(bits, out);
}

void _802_15_4_mac_frame_formats_t::make_pn9_sequence(std::vector<bool>& out, std::uint16_t& seed)
{
    constexpr std::size_t k_period = 511;
    // The seed is masked to nine bits in place, so the caller's value changes too.
    seed = std::uint16_t(seed & 0x1FF);
    out.clear();
    out.reserve(k_period + 1);
    if (seed == 0) { // the zero register stays zero (the library generator would start it at all ones)
        out.assign(k_period, false);
        return;
    }
    // x^9 + x^5 + 1 shifting right and sending bit 0 is the library's left-shifting register of the
    // reciprocal x^9 + x^4 + 1 sending its top bit, with the register mirrored.
    common_lib::lib_prbs_code_t generator;
    generator.set_user_polynomial_enable(true);
    generator.set_prbs_primitive_polynomial({9, 4});
    generator.set_prbs_seed(reverse_bits_16(seed) >> 7);
    // raw holds one period, and the rotation below wraps, so output bits 502 to 510 are raw[0] to
    // raw[8].
    std::vector<std::uint8_t> raw;
    // On a generator failure out stays empty, as it was cleared above.
    if (!generator.generate_prbs_bits(k_period, raw))
        return;
    // The first nine bits are the seed's own: the sequence starts with the first feedback bit.
    for (std::size_t k = 0; k < k_period; ++k)
        out.push_back(raw[(k + 9) % k_period] != 0);
}

} // namespace dsq
