#pragma once
// Plain records of the BR/EDR packet level: one row of the packet-type table, the payload
// distribution plan and the part of the data stream one packet carries.
#include "lib_types.h"

#include <cstdint>

namespace dsq {

struct br_edr_packet_type_info_t {
    enum : int { k_fec_none = 0, k_fec_1_3 = 1, k_fec_2_3 = 2 };
    enum : int { k_gfsk = 0, k_dqpsk = 1, k_d8psk = 2 };

    std::uint16_t min_length = 0;   // symbols with the smallest payload
    std::uint16_t max_length = 0;   // symbols with the largest payload
    std::uint8_t payload_header_bytes = 0;
    std::uint16_t min_payload = 0;  // payload data bytes
    std::uint16_t max_payload = 0;
    bool crc = false;
    int fec = k_fec_none;
    int modulation = k_gfsk;
};

inline bool operator==(const br_edr_packet_type_info_t& a, const br_edr_packet_type_info_t& b)
{
    return a.min_length == b.min_length && a.max_length == b.max_length &&
           a.payload_header_bytes == b.payload_header_bytes && a.min_payload == b.min_payload &&
           a.max_payload == b.max_payload && a.crc == b.crc && a.fec == b.fec && a.modulation == b.modulation;
}

struct br_edr_payload_setting_t {
    enum : int { k_single_packet = 0, k_multiple_packet = 1 };

    int payload_distribution = k_single_packet;
    int payload_data_type = 0; // 0 PN9, 1 PN15, 2 user bits
    bool payload_continuous = true;
    fp64 payload_repetition = 216.0 / 511.0; // stream length in periods of the source
    uint32 payload_length = 216;             // stream length in bits
    uint32 payload_num_of_full_packets = 1;
    bool payload_num_of_partial_packets = false;
    bool payload_num_of_padding_packets = false;
    uint32 payload_partial_packets_length = 0; // bits
};

inline bool operator==(const br_edr_payload_setting_t& a, const br_edr_payload_setting_t& b)
{
    return a.payload_distribution == b.payload_distribution && a.payload_data_type == b.payload_data_type &&
           a.payload_continuous == b.payload_continuous && a.payload_repetition == b.payload_repetition &&
           a.payload_length == b.payload_length && a.payload_num_of_full_packets == b.payload_num_of_full_packets &&
           a.payload_num_of_partial_packets == b.payload_num_of_partial_packets &&
           a.payload_num_of_padding_packets == b.payload_num_of_padding_packets &&
           a.payload_partial_packets_length == b.payload_partial_packets_length;
}

inline bool operator!=(const br_edr_payload_setting_t& a, const br_edr_payload_setting_t& b) { return !(a == b); }

// The bits of the data stream one packet carries.
struct br_edr_payload_segment_t {
    uint32 offset = 0;
    std::uint16_t count = 0;
};

} // namespace dsq
