/*
 * Brings legacy advertising PDU records into line with a given advertising PDU type and writes
 * their fixed fields as bytes. Each normaliser looks up the header rule of the type and passes it
 * to normalise_adv_header. It then clamps every address to 48 bits and sets the header length from
 * the fields that follow the header. The append functions write the two header bytes and then the
 * fields in order, so the length byte matches the output only for a normalised record plus any
 * payload the caller appends afterwards.
 */
#include "bluetooth_le_adv_pdu.h"

#include <algorithm>

namespace dsq {

namespace {

// By advertising PDU type, in type order.
const le_adv_header_rule_t k_adv_header_rules[k_le_adv_pdu_types] = {
    {0, 45}, {1, 61}, {2, 41}, {6, 41}, {7, 41}, {7, 41}, {7, 33}, {7, 33},
    {3, 57}, {4, 41}, {3, 57}, {7, 41}, {5, 61}, {5, 57}, {8, 57},
};

constexpr std::uint8_t k_adv_data_limit = 31;
constexpr std::uint8_t k_scan_rsp_data_limit = 63;
constexpr std::uint8_t k_address_bytes = 6;
constexpr std::uint8_t k_ll_data_bytes = 22;

} // namespace

const le_adv_header_rule_t& le_adv_header_rule(int32 adv_pdu_type)
{
    // An out-of-range type is clamped rather than refused: a negative type uses the first rule and
    // anything past the end uses the last, so the lookup never reads outside the table.
    return k_adv_header_rules[std::clamp<int32>(adv_pdu_type, 0, k_le_adv_pdu_types - 1)];
}

void normalise_adv_data_pdu(bluetooth_le_adv_data_pdu_t& pdu, int32 adv_pdu_type)
{
    const le_adv_header_rule_t& rule = le_adv_header_rule(adv_pdu_type);
    normalise_adv_header(pdu.header, rule.pdu_type, rule.flag);
    pdu.adv_a = std::min(pdu.adv_a, k_le_max_address);
    // A scan response may carry up to 63 data bytes and every other type 31: a requested length of
    // 40 stays 40 for k_scan_rsp and becomes 31 otherwise.
    const std::uint8_t limit = adv_pdu_type == k_scan_rsp ? k_scan_rsp_data_limit : k_adv_data_limit;
    pdu.adv_data.data_payload_length = std::min(pdu.adv_data.data_payload_length, limit);
    clamp_adv_payload_type(pdu.adv_data);
    // The length counts AdvA plus the data, so it is at most 6 + 63 = 69 and always fits in a
    // byte.
    pdu.header.length = std::uint8_t(k_address_bytes + pdu.adv_data.data_payload_length);
}

void normalise_two_address_pdu(bluetooth_le_two_address_pdu_t& pdu, int32 adv_pdu_type)
{
    const le_adv_header_rule_t& rule = le_adv_header_rule(adv_pdu_type);
    normalise_adv_header(pdu.header, rule.pdu_type, rule.flag);
    pdu.first_address = std::min(pdu.first_address, k_le_max_address);
    pdu.second_address = std::min(pdu.second_address, k_le_max_address);
    // Two 6-byte addresses and no payload give a fixed length of 12.
    pdu.header.length = 2 * k_address_bytes;
}

void clamp_connection_window(std::uint16_t& interval, std::uint8_t& win_size, std::uint16_t& win_offset,
                             std::uint16_t& latency, std::uint16_t& timeout)
{
    interval = std::clamp<std::uint16_t>(interval, 6, 3200);
    // The interval is already at least 6 here, so widest lies between 5 and 8: interval 6 gives 5,
    // and interval 100 gives 8.
    const std::uint8_t widest = std::uint8_t(std::min(8, interval - 1));
    win_size = std::clamp<std::uint8_t>(win_size, 1, widest);
    win_offset = std::min(win_offset, interval);
    latency = std::min<std::uint16_t>(latency, 500);
    timeout = std::clamp<std::uint16_t>(timeout, 10, 3200);
}

void normalise_connect_pdu(bluetooth_le_connect_pdu_t& pdu, int32 adv_pdu_type)
{
    const le_adv_header_rule_t& rule = le_adv_header_rule(adv_pdu_type);
    normalise_adv_header(pdu.header, rule.pdu_type, rule.flag);
    pdu.init_a = std::min(pdu.init_a, k_le_max_address);
    pdu.adv_a = std::min(pdu.adv_a, k_le_max_address);
    bluetooth_le_ll_data_t& d = pdu.ll_data;
    // CRCInit is a 24-bit field, so a larger value is saturated rather than masked: 0x1000000
    // becomes 0xFFFFFF.
    d.crc_init = std::min<uint32>(d.crc_init, 0xFFFFFF);
    clamp_connection_window(d.interval, d.win_size, d.win_offset, d.latency, d.timeout);
    // ChM is written as 5 bytes below, so it is held to 40 bits.
    d.ch_m = std::min<uint64>(d.ch_m, 0xFFFFFFFFFFull);
    d.hop = std::clamp<std::uint8_t>(d.hop, 5, 16);
    // 6 + 6 + 22 = 34 bytes, matching what append_connect_pdu writes after the header.
    pdu.header.length = 2 * k_address_bytes + k_ll_data_bytes;
}

void append_adv_header(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_pdu_header_t& header)
{
    bytes.push_back(header.header);
    bytes.push_back(header.length);
}

void append_adv_data_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_data_pdu_t& pdu)
{
    append_adv_header(bytes, pdu.header);
    // Only the header and AdvA are written here; the advertising data is left to the caller.
    append_le_bytes(bytes, pdu.adv_a, k_address_bytes);
}

void append_two_address_pdu(std::vector<std::uint8_t>& bytes, const bluetooth_le_two_address_pdu_t& pdu)
{
    append_adv_header(bytes, pdu.header);
    append_le_bytes(bytes, pdu.first_address, k_address_bytes);
    append_le_bytes(bytes, pdu.second_address, k_address_bytes);
}

void append_connect_pdu(std::vector<std::uint8_t>& bytes, const bluetooth_le_connect_pdu_t& pdu)
{
    append_adv_header(bytes, pdu.header);
    append_le_bytes(bytes, pdu.init_a, k_address_bytes);
    append_le_bytes(bytes, pdu.adv_a, k_address_bytes);
    const bluetooth_le_ll_data_t& d = pdu.ll_data;
    append_le_bytes(bytes, d.aa, 4);
    append_le_bytes(bytes, d.crc_init, 3);
    append_le_bytes(bytes, d.win_size, 1);
    append_le_bytes(bytes, d.win_offset, 2);
    append_le_bytes(bytes, d.interval, 2);
    append_le_bytes(bytes, d.latency, 2);
    append_le_bytes(bytes, d.timeout, 2);
    append_le_bytes(bytes, d.ch_m, 5);
    // Hop takes the low five bits and SCA the bits above it; narrowing to a byte keeps only SCA's
    // three lowest bits.
    bytes.push_back(std::uint8_t((d.hop & 0x1F) | (uint32(d.sca) << 5)));
}

} // namespace dsq
