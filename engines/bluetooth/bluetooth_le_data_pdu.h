#pragma once
// LL_Data and test PDU records with the distribution of their payload over several packets.
#include "bluetooth_le_pdu_header.h"

namespace dsq {

struct bluetooth_le_payload_distribution_t {
    enum : int32 { k_single_packet = 0, k_multiple_packet = 1 };

    int32 payload_distribution = k_single_packet;
    int32 payload_data = k_le_pn9;        // payload type
    bool data_continuous = true;
    fp64 data_repetition = 0.0;           // payload length in periods of the source
    uint32 data_length = 0;               // payload bits over all packets
    uint32 number_of_full_packets = 0;
    std::uint8_t number_of_partial_packets = 0; // 0 or 1
    std::uint8_t number_of_padding_packets = 0; // 0 or 1
    uint32 partial_packets_length = 0;    // bits
};

struct bluetooth_le_ll_data_pdu_t {
    bluetooth_le_data_pdu_header_t header{0x01, 31, 20};
    bluetooth_le_payload_distribution_t payload{bluetooth_le_payload_distribution_t::k_single_packet,
                                                k_le_pn9, true, 0.485, 248, 0, 0, 0, 0};
};

// Header byte 0: TYPE bits 0-3 (equal to the payload type), CP bit 5.
struct bluetooth_le_test_pdu_t {
    bluetooth_le_data_pdu_header_t header{0x00, 37, 20};
    bluetooth_le_payload_distribution_t payload{bluetooth_le_payload_distribution_t::k_single_packet,
                                                k_le_prbs9, true, 0.579, 296, 1, 0, 0, 0};
};

enum le_distribution_given_t { k_data_length_given, k_data_repetition_given };

// Period in bits of a payload source (user_bits for USER); 0 for an unknown type.
uint64 le_payload_period(int32 payload_type, uint64 user_bits);

// Lays the payload of packets of payload_bytes bytes out over full, partial and padding packets,
// from the data length or from the repetition, with the source period in bits.
void update_payload_distribution(bluetooth_le_payload_distribution_t& distribution, unsigned payload_bytes,
                                 le_distribution_given_t given, uint64 period);

// Builders: the new record made consistent, its distribution updated by what changed against the
// stored record.
void normalise_ll_data_pdu(bluetooth_le_ll_data_pdu_t& pdu, const bluetooth_le_ll_data_pdu_t& stored, uint64 user_bits);
void normalise_test_pdu(bluetooth_le_test_pdu_t& pdu, const bluetooth_le_test_pdu_t& stored, uint64 user_bits);

} // namespace dsq
