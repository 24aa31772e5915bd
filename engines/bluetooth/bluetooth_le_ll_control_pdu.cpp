/*
 * Builds and serialises LL control PDUs. Each normalise_ll_control_pdu overload sets the data
 * header to LLID 3 and takes the Length for the PDU type from a table. It then derives the opcode
 * as the type minus 1, clamps CTEInfo and clamps the fields that are specific to the record. The
 * append_ll_control_fields overloads write the opcode and the fields in a fixed order, with
 * multi-byte values going through append_le_bytes; the caller writes the header before them. Each
 * Length in the table counts the opcode byte together with the field bytes of its type.
 */
#include "bluetooth_le_ll_control_pdu.h"

#include "bluetooth_le_adv_pdu.h"

#include <algorithm>

namespace dsq {

namespace {

// Length (opcode included) by data PDU type 1..31.
constexpr std::uint8_t k_control_lengths[k_le_data_pdu_types] = {
    0, 12, 8, 2, 23, 13, 1, 1, 2, 9, 9, 1, 1, 6, 2, 9, 24, 24, 3, 1, 1, 9, 9, 3, 3, 5, 3, 2, 1, 35, 2, 2,
};

// LLID value that marks an LL control PDU in bits 0-1 of header byte 0.
constexpr std::uint8_t k_llid_control = 3;

// The type is clamped to 1..k_le_data_pdu_types-1 and then reduced by 1: type 4 gives opcode 3,
// and type 0 gives opcode 0, the same as type 1.
std::uint8_t opcode_of(int32 type)
{
    return std::uint8_t(std::clamp<int32>(type, 1, k_le_data_pdu_types - 1) - 1);
}

// Bits 2-5 of header byte 0 are kept, the LLID bits 0-1 are set to 3, and bits 6-7 are cleared, so
// a header byte of 0xFF becomes 0x3F. Type 1 gets Length 12, which is 1 opcode byte plus the 11
// field bytes written for a connection update.
void normalise_control_header(bluetooth_le_data_pdu_header_t& header, int32 type)
{
    header.header = std::uint8_t((header.header & 0x3C) | k_llid_control);
    header.length = k_control_lengths[std::clamp<int32>(type, 1, k_le_data_pdu_types - 1)];
    header.cte_info = clamp_cte_info(header.cte_info);
}

// Shared by every record that has its own header and opcode members.
template <typename record_t>
void normalise_common(record_t& pdu, int32 type)
{
    normalise_control_header(pdu.header, type);
    pdu.opcode = opcode_of(type);
}

// Instant 0 becomes 1, anything past 0x7FFF becomes 0x7FFF.
std::uint16_t clamp_instant(std::uint16_t instant)
{
    return std::clamp<std::uint16_t>(instant, 1, 0x7FFF);
}

// Offsets above 3200 become 3200, except 0xFFFF, which is kept; default_conn_param_payload uses
// that value for its unused offset slots.
std::uint16_t clamp_offset(std::uint16_t offset)
{
    return offset <= 3200 || offset == 0xFFFF ? offset : 3200;
}

} // namespace

// The fields set here lie inside the ranges the connection-parameter builder clamps to, so
// normalising a default payload leaves them unchanged.
bluetooth_le_conn_param_payload_t default_conn_param_payload()
{
    bluetooth_le_conn_param_payload_t p;
    p.interval_min = 6;
    p.interval_max = 3200;
    p.timeout = 10;
    p.reference_conn_event_count = 1;
    p.offset[0] = 3;
    // The first offset is 3, and the remaining five offset slots are set to 0xFFFF.
    for (int i = 1; i < 6; ++i)
        p.offset[i] = 0xFFFF;
    return p;
}

// These records need nothing past the header and opcode; their other fields are written exactly as
// stored.
void normalise_ll_control_pdu(bluetooth_le_ll_control_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_error_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_enc_req_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_enc_rsp_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_unknown_rsp_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_feature_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_version_ind_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_reject_ext_ind_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }
void normalise_ll_control_pdu(bluetooth_le_ll_clock_accuracy_pdu_t& pdu, int32 type) { normalise_common(pdu, type); }

void normalise_ll_control_pdu(bluetooth_le_ll_connection_update_ind_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    // The window, interval, latency and timeout are clamped together by one helper, since the
    // ranges of these fields can depend on one another.
    clamp_connection_window(pdu.interval, pdu.win_size, pdu.win_offset, pdu.latency, pdu.timeout);
    pdu.instant = clamp_instant(pdu.instant);
}

void normalise_ll_control_pdu(bluetooth_le_ll_channel_map_ind_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    // The channel map is capped at 37 bits. The instant is only capped at 0x7FFF here, so unlike
    // clamp_instant a 0 is kept.
    pdu.ch_m = std::min<uint64>(pdu.ch_m, 0x1FFFFFFFFFull);
    pdu.instant = std::min<std::uint16_t>(pdu.instant, 0x7FFF);
}

void normalise_ll_control_pdu(bluetooth_le_ll_connection_param_pdu_t& pdu, int32 type)
{
    // The opcode lives inside the payload rather than on the record, so normalise_common cannot be
    // used.
    normalise_control_header(pdu.header, type);
    bluetooth_le_conn_param_payload_t& p = pdu.payload;
    p.opcode = opcode_of(type);
    p.interval_min = std::clamp<std::uint16_t>(p.interval_min, 6, 3200);
    p.interval_max = std::clamp<std::uint16_t>(p.interval_max, 6, 3200);
    p.latency = std::min<std::uint16_t>(p.latency, 500);
    p.timeout = std::clamp<std::uint16_t>(p.timeout, 10, 3200);
    for (std::uint16_t& offset : p.offset)
        offset = clamp_offset(offset);
}

void normalise_ll_control_pdu(bluetooth_le_ll_length_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    // The octet counts are clamped to 27..251 and the times to 328..17040.
    pdu.max_rx_octets = std::clamp<std::uint16_t>(pdu.max_rx_octets, 27, 251);
    pdu.max_tx_octets = std::clamp<std::uint16_t>(pdu.max_tx_octets, 27, 251);
    pdu.max_rx_time = std::clamp<std::uint16_t>(pdu.max_rx_time, 328, 17040);
    pdu.max_tx_time = std::clamp<std::uint16_t>(pdu.max_tx_time, 328, 17040);
}

void normalise_ll_control_pdu(bluetooth_le_ll_phy_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    // The PHY fields are capped rather than masked, so a value of 9 becomes 7, not 1.
    pdu.tx_phys = std::min<std::uint8_t>(pdu.tx_phys, 7);
    pdu.rx_phys = std::min<std::uint8_t>(pdu.rx_phys, 7);
}

void normalise_ll_control_pdu(bluetooth_le_ll_phy_update_ind_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    pdu.tx_phys = std::min<std::uint8_t>(pdu.tx_phys, 7);
    pdu.rx_phys = std::min<std::uint8_t>(pdu.rx_phys, 7);
    pdu.instant = clamp_instant(pdu.instant);
}

void normalise_ll_control_pdu(bluetooth_le_ll_min_used_channels_ind_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    pdu.phys = std::min<std::uint8_t>(pdu.phys, 7);
    // The channel count is clamped to 2..37.
    pdu.min_used_channels = std::clamp<std::uint8_t>(pdu.min_used_channels, 2, 37);
}

void normalise_ll_control_pdu(bluetooth_le_ll_cte_req_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    pdu.cte_req = clamp_cte_info(pdu.cte_req);
}

void normalise_ll_control_pdu(bluetooth_le_ll_periodic_sync_ind_pdu_t& pdu, int32 type)
{
    normalise_common(pdu, type);
    normalise_sync_info(pdu.sync_info);
    pdu.sid = std::min<std::uint8_t>(pdu.sid, 15);
    // The SID is capped at 4 bits, since it shares its serialised byte with a_type and SCA; the
    // PHY is capped at 5.
    pdu.phy = std::min<std::uint8_t>(pdu.phy, 5);
    pdu.adv_a = std::min(pdu.adv_a, k_le_max_address);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_control_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_error_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.error_code);
}

// Writes 1+1+2+2+2+2+2 = 12 bytes, matching the table Length for type 1.
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_connection_update_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.win_size);
    append_le_bytes(bytes, pdu.win_offset, 2);
    append_le_bytes(bytes, pdu.interval, 2);
    append_le_bytes(bytes, pdu.latency, 2);
    append_le_bytes(bytes, pdu.timeout, 2);
    append_le_bytes(bytes, pdu.instant, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_channel_map_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    // The 37-bit channel map takes 5 bytes.
    append_le_bytes(bytes, pdu.ch_m, 5);
    append_le_bytes(bytes, pdu.instant, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_enc_req_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    // Writes 1+8+2+8+4 = 23 bytes, matching the table Length for type 4.
    append_le_bytes(bytes, pdu.rand, 8);
    append_le_bytes(bytes, pdu.ediv, 2);
    append_le_bytes(bytes, pdu.skd_m, 8);
    append_le_bytes(bytes, pdu.iv_m, 4);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_enc_rsp_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    append_le_bytes(bytes, pdu.skd_s, 8);
    append_le_bytes(bytes, pdu.iv_s, 4);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_unknown_rsp_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.unknown_type);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_feature_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    append_le_bytes(bytes, pdu.feature_set, 8);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_version_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.vers_nr);
    append_le_bytes(bytes, pdu.comp_id, 2);
    append_le_bytes(bytes, pdu.sub_vers_nr, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_connection_param_pdu_t& pdu)
{
    // The payload writes its own opcode, so none is pushed here.
    append_conn_param_payload(pdu.payload, bytes);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_reject_ext_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.reject_opcode);
    bytes.push_back(pdu.error_code);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_length_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    append_le_bytes(bytes, pdu.max_rx_octets, 2);
    append_le_bytes(bytes, pdu.max_rx_time, 2);
    append_le_bytes(bytes, pdu.max_tx_octets, 2);
    append_le_bytes(bytes, pdu.max_tx_time, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_phy_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.tx_phys);
    bytes.push_back(pdu.rx_phys);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_phy_update_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.tx_phys);
    bytes.push_back(pdu.rx_phys);
    append_le_bytes(bytes, pdu.instant, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_min_used_channels_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.phys);
    bytes.push_back(pdu.min_used_channels);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_cte_req_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    bytes.push_back(pdu.cte_req);
}

// Writes 1+2+18+2+2+1+1+6+2 = 35 bytes, matching the table Length for type 29. The packed byte
// puts SID in bits 0-3, AType in bit 4 and SCA in bits 5-7; for example, SID 3, AType 1 and SCA 2
// give 0x03|0x10|0x40 = 0x53.
void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_periodic_sync_ind_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    append_le_bytes(bytes, pdu.id, 2);
    append_sync_info(bytes, pdu.sync_info);
    append_le_bytes(bytes, pdu.conn_event_count, 2);
    append_le_bytes(bytes, pdu.last_pa_event_counter, 2);
    // Each sub-field keeps to its own bits.
    bytes.push_back(std::uint8_t((pdu.sid & 0x0F) | ((pdu.a_type & 1u) << 4) | ((uint32(pdu.sca) & 7u) << 5)));
    bytes.push_back(pdu.phy);
    append_le_bytes(bytes, pdu.adv_a, 6);
    append_le_bytes(bytes, pdu.sync_conn_event_counter, 2);
}

void append_ll_control_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_ll_clock_accuracy_pdu_t& pdu)
{
    bytes.push_back(pdu.opcode);
    // Only the low byte of the int32 sca is written.
    bytes.push_back(std::uint8_t(pdu.sca));
}

} // namespace dsq
