/*
 * Checks the hexadecimal text fields of the MAC records, either against a set of allowed digit
 * counts or as an optional even-length run. The record checks combine these per field.
 */
#include "mac_frame_records.h"

#include "_802_15_4_mac_frame_formats.h"

#include <algorithm>

namespace dsq {

bool is_hex_field(const std::string& text, std::initializer_list<std::size_t> digit_counts)
{
    // The length is tested first, so "12A" against {0, 2} fails before any hex test.
    return std::find(digit_counts.begin(), digit_counts.end(), text.size()) != digit_counts.end() &&
           _802_15_4_mac_frame_formats_t::is_hex_string(text);
}

bool is_even_hex_field(const std::string& text, std::size_t minimum_digits)
{
    // An empty text means the field is absent and passes without the length or hex tests.
    if (text.empty())
        return true;
    return text.size() % 2 == 0 && text.size() >= minimum_digits &&
           _802_15_4_mac_frame_formats_t::is_hex_string(text);
}

bool mac_header_fields_t::check_tail() const
{
    // Every list here contains 0, so each of these header fields may be absent; the address fields
    // also take 16 digits.
    return is_hex_field(sequence_number, {0, 2}) && is_hex_field(dest_pan_id, {0, 4}) &&
           is_hex_field(dest_address, {0, 4, 16}) && is_hex_field(src_pan_id, {0, 4}) &&
           is_hex_field(src_address, {0, 4, 16}) && is_hex_field(aux_security_header, {0, 10, 12, 20, 28});
}

bool mac_header_fields_t::check_general() const
{
    return is_hex_field(frame_control, {2, 4}) && check_tail();
}

bool mac_header_fields_t::check() const
{
    return is_hex_field(frame_control, {4}) && check_tail();
}

bool mac_ie_fields_t::check() const
{
    return is_even_hex_field(header_ies, 4) && is_even_hex_field(payload_ies, 4);
}

bool mac_beacon_frame_t::check_header() const
{
    return header.check() && is_hex_field(header.sequence_number, {2});
}

} // namespace dsq
