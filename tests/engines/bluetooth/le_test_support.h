#pragma once
// The LE packet level opened up for tests: its payload state, counters for the hooks the upper
// levels fill in, every PDU type by the selection that reaches it, and record edits that go
// through the builders.
#include "bluetooth_le_packet_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace le_test {

using namespace dsq;

class probe_t : public bluetooth_le_packet_parameters {
public:
    using base_t = bluetooth_le_packet_parameters;
    using base_t::access_address;
    using base_t::cte_info;
    using base_t::cte_present;
    using base_t::crc_preload;
    using base_t::idle_interval;
    using base_t::payload_read_position;
    using base_t::visit_adv_pdu;
    using base_t::visit_data_pdu;

    void recalculate() override { ++recalculations; }
    void update_sample_rate() override { ++sample_rate_updates; }
    void notify_changed() override { ++notifications; }

    // One packet of a fresh generation (payload sources from bit 0).
    std::vector<bool> packet_bits()
    {
        restart_payload_sequence();
        std::vector<bool> bits;
        build_packet_bits(bits);
        return bits;
    }
    std::vector<std::uint8_t> pdu_bytes()
    {
        restart_payload_sequence();
        std::vector<std::uint8_t> bytes;
        build_pdu(bytes);
        return bytes;
    }

    // Edits the stored record of a PDU type in place, then passes every record through its builder.
    template <typename edit_t>
    void edit_record(int32 channel, int32 type, edit_t&& edit)
    {
        if (channel == k_le_advertising)
            visit_adv_pdu(*this, type, edit);
        else if (channel == k_le_data)
            visit_data_pdu(*this, type, edit);
        else
            edit(test_pdu);
        rebuild_all_pdus();
    }

    void select(int32 channel, int32 type)
    {
        set_channel_type(channel);
        if (channel == k_le_advertising)
            set_advertising_packet_type(type);
        else if (channel == k_le_data)
            set_data_packet_type(type);
    }

    int recalculations = 0;
    int sample_rate_updates = 0;
    int notifications = 0;
};

struct pdu_case_t {
    const char* name;
    int32 channel;
    int32 type;
};

// Every PDU type: the 15 advertising, the 32 data-channel and the test PDU.
inline const std::vector<pdu_case_t>& every_pdu_type()
{
    static const std::vector<pdu_case_t> rows = {
        {"ADV_IND", k_le_advertising, 0},
        {"ADV_DIRECT_IND", k_le_advertising, 1},
        {"ADV_NONCONN_IND", k_le_advertising, 2},
        {"ADV_SCAN_IND", k_le_advertising, 3},
        {"ADV_EXT_IND", k_le_advertising, 4},
        {"AUX_ADV_IND", k_le_advertising, 5},
        {"AUX_SYNC_IND", k_le_advertising, 6},
        {"AUX_CHAIN_IND", k_le_advertising, 7},
        {"SCAN_REQ", k_le_advertising, 8},
        {"SCAN_RSP", k_le_advertising, 9},
        {"AUX_SCAN_REQ", k_le_advertising, 10},
        {"AUX_SCAN_RSP", k_le_advertising, 11},
        {"CONNECT_IND", k_le_advertising, 12},
        {"AUX_CONNECT_REQ", k_le_advertising, 13},
        {"AUX_CONNECT_RSP", k_le_advertising, 14},
        {"LL_Data", k_le_data, 0},
        {"LL_CONNECTION_UPDATE_IND", k_le_data, 1},
        {"LL_CHANNEL_MAP_IND", k_le_data, 2},
        {"LL_TERMINATE_IND", k_le_data, 3},
        {"LL_ENC_REQ", k_le_data, 4},
        {"LL_ENC_RSP", k_le_data, 5},
        {"LL_START_ENC_REQ", k_le_data, 6},
        {"LL_START_ENC_RSP", k_le_data, 7},
        {"LL_UNKNOWN_RSP", k_le_data, 8},
        {"LL_FEATURE_REQ", k_le_data, 9},
        {"LL_FEATURE_RSP", k_le_data, 10},
        {"LL_PAUSE_ENC_REQ", k_le_data, 11},
        {"LL_PAUSE_ENC_RSP", k_le_data, 12},
        {"LL_VERSION_IND", k_le_data, 13},
        {"LL_REJECT_IND", k_le_data, 14},
        {"LL_SLAVE_FEATURE_REQ", k_le_data, 15},
        {"LL_CONNECTION_PARAM_REQ", k_le_data, 16},
        {"LL_CONNECTION_PARAM_RSP", k_le_data, 17},
        {"LL_REJECT_EXT_IND", k_le_data, 18},
        {"LL_PING_REQ", k_le_data, 19},
        {"LL_PING_RSP", k_le_data, 20},
        {"LL_LENGTH_REQ", k_le_data, 21},
        {"LL_LENGTH_RSP", k_le_data, 22},
        {"LL_PHY_REQ", k_le_data, 23},
        {"LL_PHY_RSP", k_le_data, 24},
        {"LL_PHY_UPDATE_IND", k_le_data, 25},
        {"LL_MIN_USED_CHANNELS_IND", k_le_data, 26},
        {"LL_CTE_REQ", k_le_data, 27},
        {"LL_CTE_RSP", k_le_data, 28},
        {"LL_PERIODIC_SYNC_IND", k_le_data, 29},
        {"LL_CLOCK_ACCURACY_REQ", k_le_data, 30},
        {"LL_CLOCK_ACCURACY_RSP", k_le_data, 31},
        {"TEST", k_le_test, 0},
    };
    return rows;
}

// Bytes of a bit sequence from bit first on, first bit in bit 0; a partial last byte is dropped.
inline std::vector<std::uint8_t> bits_to_bytes(const std::vector<bool>& bits, std::size_t first = 0)
{
    std::vector<std::uint8_t> bytes;
    for (std::size_t i = first; i + 8 <= bits.size(); i += 8) {
        std::uint8_t byte = 0;
        for (unsigned k = 0; k < 8; ++k)
            byte = std::uint8_t(byte | (bits[i + k] << k));
        bytes.push_back(byte);
    }
    return bytes;
}

inline std::vector<bool> bytes_to_bits(const std::vector<std::uint8_t>& bytes)
{
    std::vector<bool> bits;
    for (const std::uint8_t byte : bytes)
        for (unsigned k = 0; k < 8; ++k)
            bits.push_back((byte >> k) & 1u);
    return bits;
}

} // namespace le_test
