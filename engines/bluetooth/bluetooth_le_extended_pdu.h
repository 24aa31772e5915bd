#pragma once
// Extended advertising PDU records (ADV_EXT_IND, AUX_ADV_IND, AUX_SYNC_IND, AUX_CHAIN_IND,
// AUX_SCAN_RSP, AUX_CONNECT_RSP) and the SyncInfo field, with their builders and the serialisers
// of their fixed fields.
#include "bluetooth_le_pdu_header.h"

namespace dsq {

// Offset word: SyncPacketOffset bits 0-12, OffsetUnits bit 13, OffsetAdjust bit 14, bit 15 reserved.
struct bluetooth_le_sync_info_t {
    std::uint16_t offset_word = 8191;
    std::uint16_t interval = 16;
    uint64 ch_m = 0x1FFFFFFFFFull; // 37 bits
    uint32 sca = 0;                // 3 bits
    uint32 aa = 0x8E89BED6;
    uint32 crc_init = 0x555555;
    std::uint16_t event_counter = 0;
};

// Extended-header flag bits, in the order the fields are serialised.
enum : std::uint8_t {
    k_ext_adv_a = 0x01,
    k_ext_target_a = 0x02,
    k_ext_cte_info = 0x04,
    k_ext_adi = 0x08,
    k_ext_aux_ptr = 0x10,
    k_ext_sync_info = 0x20,
    k_ext_tx_power = 0x40,
};

struct bluetooth_le_extended_pdu_t {
    bluetooth_le_adv_pdu_header_t header;
    std::uint8_t extended_header_length = 63; // 0: no extended header
    int32 adv_mode = 0;                       // 0 non-connectable non-scannable, 1 connectable, 2 scannable
    std::uint8_t extended_header_state = 0x7F; // fields this PDU type allows
    std::uint8_t extended_header_flags = 0x7F; // fields present
    uint64 adv_a = 8;
    uint64 target_a = 8;
    std::uint8_t cte_info = 20;
    std::uint16_t adi = 0;             // AdvertisingDataID bits 0-11, AdvertisingSetID bits 12-15
    uint32 aux_ptr = uint32(8191) << 8; // ChannelIndex 0-5, CA 6, OffsetUnits 7, AUXOffset 8-20, AUXPHY 21-23
    bluetooth_le_sync_info_t sync_info;
    std::int8_t tx_power = 0;
    bluetooth_le_payload_setting_t acad{k_le_pn9, 254, false};
    bluetooth_le_payload_setting_t adv_data{k_le_pn9, 191, false};
};

constexpr unsigned k_le_sync_info_bytes = 18;

// Builder: the record made consistent with its extended advertising PDU type.
void normalise_extended_pdu(bluetooth_le_extended_pdu_t& pdu, int32 adv_pdu_type);
void normalise_sync_info(bluetooth_le_sync_info_t& sync_info);
// Whether the record serialises a CTEInfo field.
bool extended_pdu_has_cte(const bluetooth_le_extended_pdu_t& pdu);

// Header bytes, the AdvMode/length byte and, with an extended header, its flags and fields in flag
// order; ACAD and AdvData follow from the caller.
void append_extended_pdu_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_extended_pdu_t& pdu);
void append_sync_info(std::vector<std::uint8_t>& bytes, const bluetooth_le_sync_info_t& sync_info);

} // namespace dsq
