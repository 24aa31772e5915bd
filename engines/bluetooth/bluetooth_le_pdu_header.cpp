/*
 * Helpers that bring LE PDU header fields into range and serialise integers for packet building.
 */
#include "bluetooth_le_pdu_header.h"

#include <algorithm>

namespace dsq {

void normalise_adv_header(bluetooth_le_adv_pdu_header_t& header, std::uint8_t pdu_type, std::uint8_t flag)
{
    // Keeps the header's upper nibble and puts pdu_type in the lower one.
    std::uint8_t byte0 = std::uint8_t((header.header & 0xF0) | (pdu_type & 0x0F));
    // Mask bits 1-4 guard header bits 4-7.
    for (unsigned bit = 1; bit <= 4; ++bit)
        if ((flag & (1u << bit)) == 0)
            byte0 = std::uint8_t(byte0 & ~(1u << (bit + 3)));
    header.header = byte0;
    // Flag bit 5 keeps the length, and without it the length becomes 0.
    if ((flag & 0x20) == 0)
        header.length = 0;
    header.flag = std::uint8_t(flag & 0x3F);
}

std::uint8_t clamp_cte_info(std::uint8_t cte_info)
{
    // The top two bits pass through, and the time is clamped to 2..20.
    const unsigned time = std::clamp(le_cte_time(cte_info), 2u, 20u);
    return std::uint8_t((cte_info & 0xC0) | time);
}

void clamp_adv_payload_type(bluetooth_le_payload_setting_t& setting)
{
    setting.data_payload_type = std::clamp<int32>(setting.data_payload_type, k_le_pn9, k_le_user);
}

void empty_payload_setting(bluetooth_le_payload_setting_t& setting)
{
    setting.data_payload_length = 0;
    setting.data_payload_type = k_le_pn9;
}

void append_le_bytes(std::vector<std::uint8_t>& bytes, uint64 value, unsigned count)
{
    // Least significant byte first, so 0x1234 with count 2 appends 0x34 then 0x12.
    for (unsigned i = 0; i < count; ++i)
        bytes.push_back(std::uint8_t(value >> (8 * i)));
}

} // namespace dsq
