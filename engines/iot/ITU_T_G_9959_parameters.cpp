// The G.9959 parameters: setters with their recomputations, the rate rules, the length rules,
// the MAC header in text form and the MPDU octets with their checksum.
#include "ITU_T_G_9959_parameters.h"

#include "files_io/arb_packet_helpers.h"
#include "iot_generation_common.h"
#include "lib_report.h"

#include <cerrno>
#include <cstdlib>
#include <limits>

namespace dsq {

namespace {

// Largest MPDU in octets at R1 and R2, and at R3. update_lengths clamps the Length field to it and
// derives the payload maximum from it.
constexpr uint32 k_largest_mpdu_r1_r2 = 64;
constexpr uint32 k_largest_mpdu_r3 = 170;

// The outcome of parse_hex. set_mac_header stops at the first result that is not ok and reports
// which of the two failures it met.
enum class parse_result_t { ok, invalid_argument, out_of_range };

// Base-16 text to number with the standard conversion rules (white space, sign, 0x prefix, stop
// at the first non-digit); at least one digit, and the value within [lo, hi] of its parse.
template <typename number_t>
parse_result_t parse_hex(const std::string& text, number_t& value)
{
    const char* begin = text.c_str();
    char* end = nullptr;
    // strtoul and strtol set errno only on overflow, so it is cleared first to keep an earlier
    // ERANGE from failing this parse.
    errno = 0;
    if constexpr (std::is_unsigned_v<number_t>) {
        const unsigned long v = std::strtoul(begin, &end, 16);
        // When no digit is consumed, as with an empty text or "zz", the text is invalid. Trailing
        // text after the digits is ignored, so "12zz" gives 0x12.
        if (end == begin)
            return parse_result_t::invalid_argument;
        // The test against number_t catches values that fit unsigned long but not the target type,
        // where long is wider than 32 bits.
        if (errno == ERANGE || v > std::numeric_limits<number_t>::max())
            return parse_result_t::out_of_range;
        value = number_t(v);
    } else {
        const long v = std::strtol(begin, &end, 16);
        if (end == begin)
            return parse_result_t::invalid_argument;
        // For a signed target both ends are checked. Where long is 64 bits, "FFFFFFFF" exceeds the
        // int32 maximum and is out of range.
        if (errno == ERANGE || v > std::numeric_limits<number_t>::max() || v < std::numeric_limits<number_t>::min())
            return parse_result_t::out_of_range;
        value = number_t(v);
    }
    return parse_result_t::ok;
}

} // namespace

ITU_T_G_9959_parameters_t::ITU_T_G_9959_parameters_t() : lib_iot_prbs_code_t(k_iot_pn9)
{
    // Derives modulation, coding, separation, EOF, sample rate and lengths from the initial R1
    // rate, so they agree before any setter runs.
    apply_rate_type();
}

void ITU_T_G_9959_parameters_t::set_rate_type(g9959_rate_type_t rate)
{
    // A true result from set_clamped ends the call with nothing recomputed and no notification.
    if (rate_type.set_clamped(rate))
        return;
    // The dependents are recomputed before the single notification, so the callback already sees
    // the new rate's modulation, lengths and sample rate.
    apply_rate_type();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_modulation_type(g9959_modulation_type_t modulation)
{
    set_clamped_and_notify(*this, modulation_type, modulation);
}

void ITU_T_G_9959_parameters_t::set_idle_interval_us(uint32 microseconds)
{
    set_clamped_and_notify(*this, idle_interval_us, microseconds);
}

void ITU_T_G_9959_parameters_t::set_ramp_symbols(uint32 symbols)
{
    set_clamped_and_notify(*this, ramp_symbols, symbols);
}

void ITU_T_G_9959_parameters_t::set_ramp_mode(iot_ramp_mode_t mode)
{
    set_clamped_and_notify(*this, ramp_mode, mode);
}

void ITU_T_G_9959_parameters_t::set_preamble_length(uint32 octets)
{
    // The preamble enters only ppdu_length, which update_lengths recomputes.
    if (preamble_length.set_clamped(octets))
        return;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_sof(std::uint8_t octet)
{
    set_clamped_and_notify(*this, sof, octet);
}

void ITU_T_G_9959_parameters_t::set_data_length(std::uint8_t octets)
{
    // The payload length feeds both the Length field and ppdu_length.
    if (data_length.set_clamped(octets))
        return;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_symbol_timing_error(int32 ppm)
{
    set_clamped_and_notify(*this, symbol_timing_error, ppm);
}

void ITU_T_G_9959_parameters_t::set_frequency_offset(fp64 hz)
{
    set_clamped_and_notify(*this, frequency_offset, hz);
}

void ITU_T_G_9959_parameters_t::set_frequency_deviation_scaling(fp64 factor)
{
    set_clamped_and_notify(*this, frequency_deviation_scaling, factor);
}

void ITU_T_G_9959_parameters_t::set_gaussian_bt(fp64 bt)
{
    set_clamped_and_notify(*this, gaussian_bt, bt);
}

void ITU_T_G_9959_parameters_t::set_mac_header_state(bool on)
{
    // An unchanged state returns before any recomputation or notification.
    if (on == mac_header_state)
        return;
    mac_header_state = on;
    if (!on)
        sequence_number_state = false;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_sequence_number_state(bool on)
{
    // Stored even while the header is off. It then adds no header octet and does not select the
    // CRC until the header is on.
    sequence_number_state = on;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_fcs_state(bool on)
{
    fcs_state = on;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_eof(bool on)
{
    // At R2 and R3, eof_state stays as apply_rate_type set it, which is false.
    if (rate_type.value != k_g9959_r1)
        return;
    eof_state = on;
    update_lengths();
    notify_changed();
}

void ITU_T_G_9959_parameters_t::set_continuous_mode(bool on)
{
    // Only the payload source depends on this, so no lengths are recomputed.
    continuous_mode = on;
    notify_changed();
}

uint32 ITU_T_G_9959_parameters_t::get_symbol_rate() const
{
    // R1, which the default branch covers, runs at 19200 symbols per second.
    switch (rate_type.value) {
    case k_g9959_r2:
        return 40000;
    case k_g9959_r3:
        return 100000;
    default:
        return 19200;
    }
}

fp64 ITU_T_G_9959_parameters_t::get_deviation() const
{
    // A 58 kHz separation gives 29000 Hz; a 40 kHz separation gives 20000 Hz.
    return separation == k_g9959_58khz ? 29000.0 : 20000.0;
}

void ITU_T_G_9959_parameters_t::apply_rate_type()
{
    const bool r1 = rate_type.value == k_g9959_r1;
    const bool r3 = rate_type.value == k_g9959_r3;
    // No notification of its own: the rate setter notifies once.
    modulation_type.set_clamped(r3 ? k_g9959_gfsk : k_g9959_fsk);
    coding_type = r1 ? k_g9959_manchester : k_g9959_nrz;
    separation = r3 ? k_g9959_58khz : k_g9959_40khz;
    // Overwrites any set_eof choice: EOF is on at R1 and off at R2 and R3.
    eof_state = r1;
    update_sample_rate();
    update_lengths();
}

void ITU_T_G_9959_parameters_t::update_sample_rate()
{
    // Example: a ratio of 8 at R1 gives 8 * 19200 = 153600 samples per second.
    sample_rate = fp64(get_oversampling_ratio()) * fp64(get_symbol_rate());
}

uint32 ITU_T_G_9959_parameters_t::get_header_octets() const
{
    if (!mac_header_state)
        return 0;
    // Home ID 4, source 1, frame control 2, length 1 and destination 1 make 9 octets; the sequence
    // number adds a tenth.
    return sequence_number_state ? 10 : 9;
}

uint32 ITU_T_G_9959_parameters_t::get_checksum_octets() const
{
    if (!fcs_state)
        return 0;
    // The CRC goes with the sequence-number octet, which only a header carries.
    const bool crc = rate_type.value == k_g9959_r3 || (mac_header_state && sequence_number_state);
    // So with FCS on, R3 always uses CRC-16, while R1 and R2 use it only with header and sequence
    // number on and otherwise use one XOR octet.
    return crc ? 2 : 1;
}

uint32 ITU_T_G_9959_parameters_t::get_max_mpdu_octets() const
{
    return rate_type.value == k_g9959_r3 ? k_largest_mpdu_r3 : k_largest_mpdu_r1_r2;
}

void ITU_T_G_9959_parameters_t::update_lengths()
{
    // Example at the defaults (R1, header on, sequence off, FCS on, 32 payload octets, preamble
    // 10, EOF on): h = 9, k = 1, Length = 42, payload maximum 64 - 9 - 1 = 54, ppdu_length = 10 +
    // 1 + 9 + 32 + 1 + 1 = 54.
    const uint32 h = get_header_octets();
    const uint32 k = get_checksum_octets();
    const uint32 largest = get_max_mpdu_octets();
    // Masked to one octet and then clamped to the largest MPDU, so the field never exceeds 64 or
    // 170.
    const uint32 length = (h + data_length.value + k) & 0xFFu;
    length_field = std::uint8_t(length > largest ? largest : length);
    // h + k is at most 12 and largest is at least 64, so the bound cannot wrap. At R3 with header,
    // sequence number and CRC, it is 170 - 10 - 2 = 158.
    data_length.set_bounds(0, std::uint8_t(largest - h - k));
    // The 1 is the SOF octet; EOF adds one more only when eof_state is on.
    ppdu_length = preamble_length.value + 1 + h + data_length.value + k + (eof_state ? 1 : 0);
}

void ITU_T_G_9959_parameters_t::set_mac_header(const ITU_T_G_9959_mac_header_t& header)
{
    uint32 home = 0;
    int32 source = 0;
    int32 control = 0;
    int32 sequence = 0;
    int32 destination = 0;
    // All five texts are parsed into locals first, so a failure in any of them leaves every stored
    // field unchanged. Later parses are skipped after the first failure.
    parse_result_t result = parse_hex(header.home_id, home);
    if (result == parse_result_t::ok)
        result = parse_hex(header.source_node_id, source);
    if (result == parse_result_t::ok)
        result = parse_hex(header.frame_control, control);
    if (result == parse_result_t::ok)
        result = parse_hex(header.sequence_number, sequence);
    if (result == parse_result_t::ok)
        result = parse_hex(header.destination_node_id, destination);
    if (result == parse_result_t::invalid_argument) {
        report_line(" ITU_T_G_9959 Set Mac Header Invalid_argument");
        return;
    }
    if (result == parse_result_t::out_of_range) {
        report_line(" ITU_T_G_9959 Set Mac Header Out_of_range");
        return;
    }
    home_id = home;
    // Node IDs, sequence number and frame control are parsed as int32 and narrowed, so "1FF" as a
    // source node ID is stored as 0xFF.
    source_node_id = std::uint8_t(source);
    frame_control = std::uint16_t(control);
    destination_node_id = std::uint8_t(destination);
    // The parsed sequence number is dropped while the sequence-number state is off. The length
    // text is never read, because update_lengths owns length_field.
    if (sequence_number_state)
        sequence_number = std::uint8_t(sequence);
    notify_changed();
}

ITU_T_G_9959_mac_header_t ITU_T_G_9959_parameters_t::get_mac_header() const
{
    // Fixed digit counts: 8 for the home ID, 4 for frame control and 2 for the rest. Length comes
    // from the derived length_field.
    return {int_to_hex_string(int32(home_id), 8),           int_to_hex_string(source_node_id, 2),
            int_to_hex_string(frame_control, 4),            int_to_hex_string(length_field, 2),
            int_to_hex_string(sequence_number, 2),          int_to_hex_string(destination_node_id, 2)};
}

void ITU_T_G_9959_parameters_t::build_mpdu(std::vector<std::uint8_t>& out)
{
    out.clear();
    if (mac_header_state) {
        // Home ID goes most significant octet first, then frame control high octet first. The
        // header octets written match get_header_octets, 9 or 10.
        for (int shift = 24; shift >= 0; shift -= 8)
            out.push_back(std::uint8_t(home_id >> shift));
        out.push_back(source_node_id);
        out.push_back(std::uint8_t(frame_control >> 8));
        out.push_back(std::uint8_t(frame_control));
        out.push_back(length_field);
        if (sequence_number_state)
            out.push_back(sequence_number);
        out.push_back(destination_node_id);
    }
    append_payload_bytes(out, data_length.value);
    // The checksum covers every octet already in out, header and payload.
    const uint32 k = get_checksum_octets();
    if (k == 2) {
        const std::uint16_t crc = calc_crc16(out);
        // CRC-16 is sent high octet first.
        out.push_back(std::uint8_t(crc >> 8));
        out.push_back(std::uint8_t(crc));
    } else if (k == 1) {
        out.push_back(calc_xor_checksum(out));
    }
}

void ITU_T_G_9959_parameters_t::append_payload_bytes(std::vector<std::uint8_t>& out, uint32 n)
{
    // The payload draws on this object's pn_restart_pending and pn_bit_position, so consecutive
    // frames take their octets from the state the previous call left.
    append_pn_payload_octets(*this, get_pn_type(), n, continuous_mode, true, pn_restart_pending, pn_bit_position, out);
}

std::uint16_t ITU_T_G_9959_parameters_t::calc_crc16(const std::vector<std::uint8_t>& octets)
{
    // Each octet enters the top of the 16-bit register and eight shifts follow; the mask keeps the
    // register at 16 bits. An empty input returns 0x1D0F.
    uint32 c = 0x1D0F;
    for (const std::uint8_t octet : octets) {
        c ^= uint32(octet) << 8;
        for (int k = 0; k < 8; ++k)
            c = (c & 0x8000u) ? ((c << 1) ^ 0x1021u) & 0xFFFFu : (c << 1) & 0xFFFFu;
    }
    return std::uint16_t(c);
}

std::uint8_t ITU_T_G_9959_parameters_t::calc_xor_checksum(const std::vector<std::uint8_t>& octets)
{
    // Example: {0x0F} gives 0xF0, and an empty input gives 0xFF.
    std::uint8_t c = 0xFF;
    for (const std::uint8_t octet : octets)
        c = std::uint8_t(c ^ octet);
    return c;
}

} // namespace dsq
