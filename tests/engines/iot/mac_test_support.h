#pragma once
// A MAC level with a settable payload length that counts its range updates and notifications,
// and small helpers for octets written as "21 88 01".
#include "_802_15_4_mac_frame_formats.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace iot_test {

class mac_probe_t : public dsq::_802_15_4_mac_frame_formats_t {
public:
    void update_data_length_range() override { ++range_updates; }
    void notify_changed() override { ++notifications; }
    std::uint16_t get_data_length() const override { return data_length; }

    using _802_15_4_mac_frame_formats_t::set_mpdu_limits;

    std::vector<std::uint8_t> mpdu()
    {
        std::vector<std::uint8_t> out;
        build_mpdu(out);
        return out;
    }
    std::vector<std::uint8_t> mhr() const
    {
        std::vector<std::uint8_t> out;
        append_mhr_bytes(out);
        return out;
    }
    dsq::uint32 bit_position() const { return pn_bit_position; }

    std::uint16_t data_length = 0;
    int range_updates = 0;
    int notifications = 0;
};

// Upper-case octets separated by blanks.
inline std::string spaced_hex(const std::vector<std::uint8_t>& octets)
{
    std::string text;
    for (const std::uint8_t octet : octets) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02X", unsigned(octet));
        if (!text.empty())
            text += ' ';
        text += digits;
    }
    return text;
}

// Lower-case octets without blanks, "-" for none (a word of a line to a child process).
inline std::string compact_hex(const std::vector<std::uint8_t>& octets)
{
    if (octets.empty())
        return "-";
    std::string text;
    for (const std::uint8_t octet : octets) {
        char digits[4];
        std::snprintf(digits, sizeof digits, "%02x", unsigned(octet));
        text += digits;
    }
    return text;
}

// The octets of a text such as "21 88 01" (blanks ignored).
inline std::vector<std::uint8_t> octets_of(const std::string& text)
{
    std::string digits;
    for (const char c : text)
        if (c != ' ')
            digits += c;
    std::vector<std::uint8_t> octets;
    for (std::size_t i = 0; i + 1 < digits.size(); i += 2)
        octets.push_back(std::uint8_t(std::stoul(digits.substr(i, 2), nullptr, 16)));
    return octets;
}

// The user-bit text that sends these octets as payload (each least significant bit first).
inline std::string bit_text_of(const std::vector<std::uint8_t>& octets)
{
    std::string text;
    for (const std::uint8_t octet : octets)
        for (int k = 0; k < 8; ++k)
            text += ((octet >> k) & 1u) ? '1' : '0';
    return text;
}

// An MPDU of the payload alone (no MHR) and its 4-octet FCS.
inline std::vector<std::uint8_t> crc32_mpdu(const std::vector<std::uint8_t>& payload)
{
    mac_probe_t p;
    p.set_mac_header_state(false);
    p.set_fcs_length(4);
    p.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
    p.set_user_defined_bits(bit_text_of(payload));
    p.data_length = std::uint16_t(payload.size());
    return p.mpdu();
}

// PN9 of x^9 + x^5 + 1 as a recurrence, b[n + 9] = b[n] XOR b[n + 5], b[0..8] the seed's bits
// least significant first; 511 bits from the first bit the recurrence makes.
inline std::vector<bool> reference_pn9(unsigned seed)
{
    std::vector<bool> b;
    for (unsigned k = 0; k < 9; ++k)
        b.push_back(((seed >> k) & 1u) != 0);
    while (b.size() < 9 + 511)
        b.push_back(b[b.size() - 9] != b[b.size() - 4]);
    return std::vector<bool>(b.begin() + 9, b.end());
}

} // namespace iot_test
