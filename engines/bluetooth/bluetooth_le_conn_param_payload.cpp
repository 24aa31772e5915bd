/*
 * Writes the connection-parameter payload field by field in declaration order, with 16-bit values
 * split low byte first, and checks none of the values.
 */
#include "bluetooth_le_conn_param_payload.h"

namespace dsq {

namespace {

void append_16(std::vector<std::uint8_t>& bytes, std::uint16_t value)
{
    bytes.push_back(std::uint8_t(value & 0xFF));
    bytes.push_back(std::uint8_t(value >> 8));
}

} // namespace

void append_conn_param_payload(const bluetooth_le_conn_param_payload_t& payload, std::vector<std::uint8_t>& bytes)
{
    bytes.push_back(payload.opcode);
    append_16(bytes, payload.interval_min);
    append_16(bytes, payload.interval_max);
    append_16(bytes, payload.latency);
    append_16(bytes, payload.timeout);
    bytes.push_back(payload.preferred_periodicity);
    append_16(bytes, payload.reference_conn_event_count);
    // The six offsets follow in array order as the last 12 of the 24 octets.
    for (const std::uint16_t offset : payload.offset)
        append_16(bytes, offset);
}

} // namespace dsq
