#pragma once
// Payload record of the LE control PDUs LL_CONNECTION_PARAM_REQ and LL_CONNECTION_PARAM_RSP and
// its serialiser.
#include <cstdint>
#include <vector>

namespace dsq {

struct bluetooth_le_conn_param_payload_t {
    std::uint8_t opcode = 0;
    std::uint16_t interval_min = 0;
    std::uint16_t interval_max = 0;
    std::uint16_t latency = 0;
    std::uint16_t timeout = 0;
    std::uint8_t preferred_periodicity = 0;
    std::uint16_t reference_conn_event_count = 0;
    std::uint16_t offset[6] = {0, 0, 0, 0, 0, 0};
};

// Appends the 24 octets in field order, 16-bit fields least significant octet first.
void append_conn_param_payload(const bluetooth_le_conn_param_payload_t& payload, std::vector<std::uint8_t>& bytes);

} // namespace dsq
