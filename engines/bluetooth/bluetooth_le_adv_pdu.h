#pragma once
// Legacy advertising PDU records (advertising data, two addresses, connection request) with their
// builders and the serialisers of their fixed fields.
#include "bluetooth_le_pdu_header.h"

namespace dsq {

constexpr uint64 k_le_max_address = 0xFFFFFFFFFFFFull;

// ADV_IND, ADV_NONCONN_IND, ADV_SCAN_IND, SCAN_RSP (adv_data holds ScanRspData there).
struct bluetooth_le_adv_data_pdu_t {
    bluetooth_le_adv_pdu_header_t header;
    uint64 adv_a = 8;
    bluetooth_le_payload_setting_t adv_data{k_le_pn9, 31, false};
};

// ADV_DIRECT_IND: AdvA, TargetA; SCAN_REQ and AUX_SCAN_REQ: ScanA, AdvA.
struct bluetooth_le_two_address_pdu_t {
    bluetooth_le_adv_pdu_header_t header;
    uint64 first_address = 8;
    uint64 second_address = 8;
};

// LLData of a connection request.
struct bluetooth_le_ll_data_t {
    uint32 aa = 0;
    uint32 crc_init = 0x555555;
    std::uint8_t win_size = 1;
    std::uint16_t win_offset = 0;
    std::uint16_t interval = 6;
    std::uint16_t latency = 0;
    std::uint16_t timeout = 10;
    uint64 ch_m = 1;
    std::uint8_t hop = 5;
    int32 sca = 0;
};

// CONNECT_IND, AUX_CONNECT_REQ.
struct bluetooth_le_connect_pdu_t {
    bluetooth_le_adv_pdu_header_t header;
    uint64 init_a = 8;
    uint64 adv_a = 8;
    bluetooth_le_ll_data_t ll_data;
};

// PDU_Type and header-field mask of an advertising PDU type (0..14).
struct le_adv_header_rule_t {
    std::uint8_t pdu_type;
    std::uint8_t flag;
};
const le_adv_header_rule_t& le_adv_header_rule(int32 adv_pdu_type);

// Builders: the record made consistent with its advertising PDU type.
void normalise_adv_data_pdu(bluetooth_le_adv_data_pdu_t& pdu, int32 adv_pdu_type);
void normalise_two_address_pdu(bluetooth_le_two_address_pdu_t& pdu, int32 adv_pdu_type);
void normalise_connect_pdu(bluetooth_le_connect_pdu_t& pdu, int32 adv_pdu_type);
// Interval 6..3200, WinSize 1..min(8, Interval - 1), WinOffset up to Interval, Latency up to 500,
// Timeout 10..3200 (shared with LL_CONNECTION_UPDATE_IND).
void clamp_connection_window(std::uint16_t& interval, std::uint8_t& win_size, std::uint16_t& win_offset,
                             std::uint16_t& latency, std::uint16_t& timeout);

// Serialisers: the two header bytes and the fixed fields (the payload follows from the caller).
void append_adv_header(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_pdu_header_t& header);
void append_adv_data_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_adv_data_pdu_t& pdu);
void append_two_address_pdu(std::vector<std::uint8_t>& bytes, const bluetooth_le_two_address_pdu_t& pdu);
void append_connect_pdu(std::vector<std::uint8_t>& bytes, const bluetooth_le_connect_pdu_t& pdu);

} // namespace dsq
