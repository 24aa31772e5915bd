#pragma once
// The BR/EDR packet level opened up for tests: its assembly steps and plan, and counters for the
// hooks the upper levels fill in.
#include "bluetooth_br_edr_packet_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace br_edr_test {

class probe_t : public dsq::bluetooth_br_edr_packet_parameters_t {
public:
    using base_t = dsq::bluetooth_br_edr_packet_parameters_t;
    using base_t::append_source_bits;
    using base_t::build_access_code;
    using base_t::build_br_acl_packet;
    using base_t::build_dv_payload;
    using base_t::build_fhs_payload;
    using base_t::build_packet_header;
    using base_t::build_payload_header;
    using base_t::build_standard_payload;
    using base_t::compute_crc16;
    using base_t::compute_gf2_remainder;
    using base_t::compute_sync_word;
    using base_t::encode_fec_1_3;
    using base_t::encode_fec_2_3;
    using base_t::source_period;
    using base_t::whiten_bits;

    void update_packets_per_set() override { ++packets_per_set_updates; }
    void update_waveform_length() override { ++waveform_length_updates; }
    void notify_update() override { ++notifications; }

    int packets_per_set_updates = 0;
    int waveform_length_updates = 0;
    int notifications = 0;
};

// A packet type by the selection that reaches it.
struct selection_t {
    const char* name;
    int mode;
    int transport;
    int code;
};

// On a generator or on a configuration, which has the same setters.
template <typename params_t>
void select(params_t& p, const selection_t& s)
{
    p.set_bluetooth_mode(s.mode);
    p.set_transport_mode(s.transport);
    using base_t = dsq::bluetooth_br_edr_packet_parameters_t;
    if (s.mode == base_t::k_basic_rate) {
        if (s.transport == base_t::k_sco)
            p.set_br_sco_packet_type(s.code);
        else if (s.transport == base_t::k_esco)
            p.set_br_esco_packet_type(s.code);
        else
            p.set_br_acl_packet_type(s.code);
    } else if (s.transport == base_t::k_esco) {
        p.set_edr_esco_packet_type(s.code);
    } else {
        p.set_edr_acl_packet_type(s.code);
    }
}

inline std::string to_text(const std::vector<bool>& bits)
{
    std::string text;
    for (const bool b : bits)
        text.push_back(b ? '1' : '0');
    return text;
}

inline std::vector<bool> from_text(const std::string& text)
{
    std::vector<bool> bits;
    for (const char c : text)
        bits.push_back(c == '1');
    return bits;
}

constexpr int BR = 0;
constexpr int EDR = 1;
constexpr int SCO = 0;
constexpr int ESCO = 1;
constexpr int ACL = 2;

// Every packet type with the selection that reaches it, in table order (ID through its own
// selection in each pair further below).
inline const std::vector<selection_t>& every_packet_type()
{
    static const std::vector<selection_t> rows = {
        {"ID", BR, ACL, -1},       {"NULL", BR, ACL, 0},     {"POLL", BR, ACL, 1},     {"FHS", BR, ACL, 2},
        {"DM1", BR, ACL, 3},       {"DH1", BR, ACL, 4},      {"DM3", BR, ACL, 10},     {"DH3", BR, ACL, 11},
        {"DM5", BR, ACL, 14},      {"DH5", BR, ACL, 15},     {"AUX1", BR, ACL, 9},     {"2-DH1", EDR, ACL, 4},
        {"2-DH3", EDR, ACL, 10},   {"2-DH5", EDR, ACL, 14},  {"3-DH1", EDR, ACL, 8},   {"3-DH3", EDR, ACL, 11},
        {"3-DH5", EDR, ACL, 15},   {"HV1", BR, SCO, 5},      {"HV2", BR, SCO, 6},      {"HV3", BR, SCO, 7},
        {"DV", BR, SCO, 8},        {"EV3", BR, ESCO, 7},     {"EV4", BR, ESCO, 12},    {"EV5", BR, ESCO, 13},
        {"2-EV3", EDR, ESCO, 6},   {"2-EV5", EDR, ESCO, 12}, {"3-EV3", EDR, ESCO, 7},  {"3-EV5", EDR, ESCO, 13},
    };
    return rows;
}

} // namespace br_edr_test
