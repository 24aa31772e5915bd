/*
 * Declares one record for each LL control PDU layout. Several PDUs share a record and differ only
 * in the opcode, which the builder derives from the data PDU type. Each record holds a data header
 * and an opcode, followed by its fields in the order the serialiser writes them. A record's
 * opcode, header Length and LLID take their real values only after normalise_ll_control_pdu has
 * run with the intended type. Until then the opcode stays 0, so a record should be built before it
 * is serialised.
 */
#pragma once
// LL control PDU records (data-channel PDU types 1..31) with their builders and the serialisers
// of their opcode and fields.
#include "bluetooth_le_conn_param_payload.h"
#include "bluetooth_le_extended_pdu.h"
#include "bluetooth_le_pdu_header.h"

namespace dsq {

// LL_START_ENC_REQ/RSP, LL_PAUSE_ENC_REQ/RSP, LL_PING_REQ/RSP, LL_CTE_RSP: the opcode alone.
struct bluetooth_le_ll_control_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    // Stays 0 until the builder writes the type minus 1.
    std::uint8_t opcode = 0;
};

// LL_TERMINATE_IND, LL_REJECT_IND.
struct bluetooth_le_ll_error_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Written as a single byte after the opcode.
    std::uint8_t error_code = 0;
};

struct bluetooth_le_ll_connection_update_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Its defaults sit within the builder's clamps; instant 1 is the lowest value that
    // clamp_instant allows.
    std::uint8_t win_size = 1;
    std::uint16_t win_offset = 0;
    std::uint16_t interval = 6;
    std::uint16_t latency = 0;
    std::uint16_t timeout = 10;
    std::uint16_t instant = 1;
};

struct bluetooth_le_ll_channel_map_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // The default of 1 sets only bit 0 of the 37-bit channel map.
    uint64 ch_m = 1;
    std::uint16_t instant = 1;
};

struct bluetooth_le_ll_enc_req_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // The fields are serialised as 8, 2, 8 and 4 little-endian bytes.
    uint64 rand = 0;
    std::uint16_t ediv = 0;
    uint64 skd_m = 0;
    uint32 iv_m = 0;
};

struct bluetooth_le_ll_enc_rsp_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // The fields are serialised as 8 and 4 little-endian bytes.
    uint64 skd_s = 0;
    uint32 iv_s = 0;
};

struct bluetooth_le_ll_unknown_rsp_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Written as a single byte after the opcode.
    std::uint8_t unknown_type = 0;
};

// LL_FEATURE_REQ, LL_FEATURE_RSP, LL_SLAVE_FEATURE_REQ.
struct bluetooth_le_ll_feature_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Serialised as 8 little-endian bytes.
    uint64 feature_set = 0;
};

struct bluetooth_le_ll_version_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // One byte, followed by two 2-byte fields.
    std::uint8_t vers_nr = 0;
    std::uint16_t comp_id = 0;
    std::uint16_t sub_vers_nr = 0;
};

// LL_CONNECTION_PARAM_REQ, LL_CONNECTION_PARAM_RSP; the payload starts with the opcode.
bluetooth_le_conn_param_payload_t default_conn_param_payload();
struct bluetooth_le_ll_connection_param_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    // Holds its own opcode, which the builder sets and the serialiser writes first.
    bluetooth_le_conn_param_payload_t payload = default_conn_param_payload();
};

struct bluetooth_le_ll_reject_ext_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    std::uint8_t reject_opcode = 0;
    std::uint8_t error_code = 0;
};

// LL_LENGTH_REQ, LL_LENGTH_RSP.
struct bluetooth_le_ll_length_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // The defaults are the builder's lower bounds, 27 octets and 328.
    std::uint16_t max_rx_octets = 27;
    std::uint16_t max_rx_time = 328;
    std::uint16_t max_tx_octets = 27;
    std::uint16_t max_tx_time = 328;
};

// LL_PHY_REQ, LL_PHY_RSP.
struct bluetooth_le_ll_phy_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // The PHY values are capped at 7 by the builder.
    std::uint8_t tx_phys = 1;
    std::uint8_t rx_phys = 1;
};

struct bluetooth_le_ll_phy_update_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    std::uint8_t tx_phys = 1;
    std::uint8_t rx_phys = 1;
    std::uint16_t instant = 1;
};

struct bluetooth_le_ll_min_used_channels_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    std::uint8_t phys = 1;
    // The default of 2 is the builder's lower bound; the upper bound is 37.
    std::uint8_t min_used_channels = 2;
};

// cte_req: MinCTELenReq bits 0-4, CTETypeReq bits 6-7.
struct bluetooth_le_ll_cte_req_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Clamped by the same clamp_cte_info used for the header's CTEInfo.
    std::uint8_t cte_req = 20;
};

struct bluetooth_le_ll_periodic_sync_ind_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Serialised as 2 bytes directly after the opcode.
    std::uint16_t id = 0xFFFF;
    bluetooth_le_sync_info_t sync_info;
    std::uint16_t conn_event_count = 0;
    std::uint16_t last_pa_event_counter = 0;
    // The SID, the low bit of a_type and the low 3 bits of sca are packed into one byte.
    std::uint8_t sid = 0;
    std::uint8_t a_type = 0;
    // Only bits 0-2 reach the serialised byte.
    int32 sca = 0;
    std::uint8_t phy = 1;
    // Serialised as 6 bytes and capped at k_le_max_address by the builder.
    uint64 adv_a = 8;
    std::uint16_t sync_conn_event_counter = 0;
};

// LL_CLOCK_ACCURACY_REQ, LL_CLOCK_ACCURACY_RSP.
struct bluetooth_le_ll_clock_accuracy_pdu_t {
    bluetooth_le_data_pdu_header_t header;
    std::uint8_t opcode = 0;
    // Only its low byte is serialised.
    int32 sca = 0;
};

// Builders: LLID 3, Length and opcode of the data PDU type, CTEInfo clamped, then the field clamps.
void normalise_ll_control_pdu(bluetooth_le_ll_control_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_error_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_connection_update_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_channel_map_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_enc_req_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_enc_rsp_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_unknown_rsp_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_feature_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_version_ind_pdu_t& pdu, int32 data_pdu_type);
// Sets the opcode inside the payload rather than on the record.
void normalise_ll_control_pdu(bluetooth_le_ll_connection_param_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_reject_ext_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_length_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_phy_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_phy_update_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_min_used_channels_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_cte_req_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_periodic_sync_ind_pdu_t& pdu, int32 data_pdu_type);
void normalise_ll_control_pdu(bluetooth_le_ll_clock_accuracy_pdu_t& pdu, int32 data_pdu_type);

// The opcode and the fields after it (the data header comes from the caller).
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_control_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_error_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_connection_update_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_channel_map_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_enc_req_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_enc_rsp_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_unknown_rsp_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_feature_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_version_ind_pdu_t& pdu);
// Writes the whole payload, opcode included.
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_connection_param_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_reject_ext_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_length_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_phy_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_phy_update_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_min_used_channels_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_cte_req_pdu_t& pdu);
// The SID, AType and SCA share one byte in the output.
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_periodic_sync_ind_pdu_t& pdu);
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_clock_accuracy_pdu_t& pdu);

} // namespace dsq
