#pragma once
// The LE PDU headers and the payload setting shared by the PDU records, with the rules that every
// record builder applies to them.
#include "lib_types.h"

#include <cstdint>
#include <vector>

namespace dsq {

enum bluetooth_le_channel_type_t : int32 { k_le_advertising = 0, k_le_data = 1, k_le_test = 2 };
enum bluetooth_le_phy_t : int32 { k_le_1m = 0, k_le_2m = 1, k_le_coded = 2 };

enum bluetooth_le_adv_pdu_type_t : int32 {
    k_adv_ind = 0,
    k_adv_direct_ind = 1,
    k_adv_nonconn_ind = 2,
    k_adv_scan_ind = 3,
    k_adv_ext_ind = 4,
    k_aux_adv_ind = 5,
    k_aux_sync_ind = 6,
    k_aux_chain_ind = 7,
    k_scan_req = 8,
    k_scan_rsp = 9,
    k_aux_scan_req = 10,
    k_aux_scan_rsp = 11,
    k_connect_ind = 12,
    k_aux_connect_req = 13,
    k_aux_connect_rsp = 14,
};
constexpr int32 k_le_adv_pdu_types = 15;

// Data-channel PDU types: 0 is LL_Data, type k (1..31) the control PDU with opcode k - 1.
enum bluetooth_le_data_pdu_type_t : int32 {
    k_ll_data = 0,
    k_ll_connection_update_ind,
    k_ll_channel_map_ind,
    k_ll_terminate_ind,
    k_ll_enc_req,
    k_ll_enc_rsp,
    k_ll_start_enc_req,
    k_ll_start_enc_rsp,
    k_ll_unknown_rsp,
    k_ll_feature_req,
    k_ll_feature_rsp,
    k_ll_pause_enc_req,
    k_ll_pause_enc_rsp,
    k_ll_version_ind,
    k_ll_reject_ind,
    k_ll_slave_feature_req,
    k_ll_connection_param_req,
    k_ll_connection_param_rsp,
    k_ll_reject_ext_ind,
    k_ll_ping_req,
    k_ll_ping_rsp,
    k_ll_length_req,
    k_ll_length_rsp,
    k_ll_phy_req,
    k_ll_phy_rsp,
    k_ll_phy_update_ind,
    k_ll_min_used_channels_ind,
    k_ll_cte_req,
    k_ll_cte_rsp,
    k_ll_periodic_sync_ind,
    k_ll_clock_accuracy_req,
    k_ll_clock_accuracy_rsp,
};
constexpr int32 k_le_data_pdu_types = 32;

// Payload sources: 0 PRBS9, 1 "11110000", 2 "10101010", 3 PRBS15, 4 "11111111", 5 "00000000",
// 6 "00001111", 7 "01010101", 8 PN9, 9 PN15, 10 the user bits.
enum bluetooth_le_payload_type_t : int32 {
    k_le_prbs9 = 0,
    k_le_prbs15 = 3,
    k_le_pn9 = 8,
    k_le_pn15 = 9,
    k_le_user = 10,
};

// Byte 0: PDU_Type bits 0-3, reserved bit 4, ChSel bit 5, TxAdd bit 6, RxAdd bit 7. flag is the
// mask of the fields that apply: bit 0 PDU_Type, 1 reserved, 2 ChSel, 3 TxAdd, 4 RxAdd, 5 Length.
struct bluetooth_le_adv_pdu_header_t {
    std::uint8_t header = 0;
    std::uint8_t length = 0; // payload bytes
    std::uint8_t flag = 0;
};

// Byte 0: LLID bits 0-1 (TYPE bits 0-3 in the test PDU), NESN bit 2, SN bit 3, MD bit 4, CP bit 5.
// cte_info: CTETime bits 0-4 (units of 8 microseconds), reserved bit 5, CTEType bits 6-7.
struct bluetooth_le_data_pdu_header_t {
    std::uint8_t header = 0;
    std::uint8_t length = 0;
    std::uint8_t cte_info = 20;
};

struct bluetooth_le_payload_setting_t {
    int32 data_payload_type = k_le_pn9;
    std::uint8_t data_payload_length = 0; // bytes
    bool data_continues_mode = false;
};

constexpr std::uint8_t k_le_cp_bit = 0x20;

inline bool le_header_cp(const bluetooth_le_data_pdu_header_t& header)
{
    return (header.header & k_le_cp_bit) != 0;
}

inline unsigned le_cte_time(std::uint8_t cte_info)
{
    return cte_info & 0x1Fu;
}

// PDU_Type and Flag as given; every header field outside the mask cleared.
void normalise_adv_header(bluetooth_le_adv_pdu_header_t& header, std::uint8_t pdu_type, std::uint8_t flag);
// CTETime into 2..20, the reserved bit cleared, CTEType kept.
std::uint8_t clamp_cte_info(std::uint8_t cte_info);
// Payload type into 8..10 (PN9, PN15, USER).
void clamp_adv_payload_type(bluetooth_le_payload_setting_t& setting);
// A field that a PDU type does not carry: no bytes, PN9.
void empty_payload_setting(bluetooth_le_payload_setting_t& setting);

// Little-endian fields of the PDU serialisers.
void append_le_bytes(std::vector<std::uint8_t>& bytes, uint64 value, unsigned count);

} // namespace dsq
