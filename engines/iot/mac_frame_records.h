#pragma once
// The MAC frame records of the IEEE 802.15.4 generators. Every field is a text of hexadecimal
// digits holding the field's value most significant digit first (it is sent least significant
// octet first); n digits stand for n/2 octets and an empty text for an absent field. The records
// travel by value between the generators, the state-file nodes and the MAC-header dialogs.
//
// Each record's visit(record, fn) calls fn on its fields in the order they are sent, which is
// also the order of their state-file elements (k_field_count of them).
#include "iot_types.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <vector>

namespace dsq {

struct mac_header_fields_t {
    static constexpr std::size_t k_field_count = 7;

    std::string frame_control;
    std::string sequence_number;
    std::string dest_pan_id;
    std::string dest_address;
    std::string src_pan_id;
    std::string src_address;
    std::string aux_security_header;

    // The digit counts of sequence number (0 or 2) through auxiliary security header.
    bool check_tail() const;
    // check_tail and a Frame Control of 2 or 4 digits (the general frame).
    bool check_general() const;
    // check_tail and a Frame Control of exactly 4 digits.
    bool check() const;

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        fn(self.frame_control);
        fn(self.sequence_number);
        fn(self.dest_pan_id);
        fn(self.dest_address);
        fn(self.src_pan_id);
        fn(self.src_address);
        fn(self.aux_security_header);
    }
};

struct mac_ie_fields_t {
    static constexpr std::size_t k_field_count = 2;

    std::string header_ies;
    std::string payload_ies;

    // Each IE text empty or of an even count of at least 4 digits.
    bool check() const;

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        fn(self.header_ies);
        fn(self.payload_ies);
    }
};

// The general (kind 0) and data (kind 2) frames: header and IEs. Distinct types, so that one is
// never handed to the other's setter.
template <mpdu_frame_type_t kind>
struct mac_ie_frame_t {
    static constexpr std::size_t k_field_count = 9;

    mac_header_fields_t header;
    mac_ie_fields_t ies;

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        mac_header_fields_t::visit(self.header, fn);
        mac_ie_fields_t::visit(self.ies, fn);
    }
};

using mac_general_frame_t = mac_ie_frame_t<k_mpdu_general>;
using mac_data_frame_t = mac_ie_frame_t<k_mpdu_data>;

struct mac_command_frame_t {
    static constexpr std::size_t k_field_count = 10;

    mac_header_fields_t header;
    mac_ie_fields_t ies;
    std::string command_type; // Command Frame Identifier

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        mac_header_fields_t::visit(self.header, fn);
        mac_ie_fields_t::visit(self.ies, fn);
        fn(self.command_type);
    }
};

struct mac_ack_frame_t {
    static constexpr std::size_t k_field_count = 2;

    std::string frame_control;
    std::string sequence_number;

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        fn(self.frame_control);
        fn(self.sequence_number);
    }
};

struct mac_beacon_frame_t {
    static constexpr std::size_t k_field_count = 10;

    mac_header_fields_t header;
    std::string superframe_spec;
    std::string gts_fields;
    std::string pending_address;

    // The header of a beacon: Frame Control of 4 and Sequence Number of exactly 2 digits, the
    // rest as check_tail.
    bool check_header() const;

    template <typename self_t, typename fn_t>
    static void visit(self_t& self, fn_t&& fn)
    {
        mac_header_fields_t::visit(self.header, fn);
        fn(self.superframe_spec);
        fn(self.gts_fields);
        fn(self.pending_address);
    }
};

// The record's texts in visit order.
template <typename record_t>
std::vector<std::string> field_texts(const record_t& record)
{
    std::vector<std::string> texts;
    texts.reserve(record_t::k_field_count);
    record_t::visit(record, [&](const std::string& field) { texts.push_back(field); });
    return texts;
}

// The octets the record's fields occupy in the MAC header.
template <typename record_t>
std::size_t octet_count(const record_t& record)
{
    std::size_t octets = 0;
    record_t::visit(record, [&](const std::string& field) { octets += field.size() / 2; });
    return octets;
}

// A hexadecimal text whose digit count is one of the given counts.
bool is_hex_field(const std::string& text, std::initializer_list<std::size_t> digit_counts);
// A hexadecimal text that is empty or of an even count of at least minimum_digits digits.
bool is_even_hex_field(const std::string& text, std::size_t minimum_digits);

} // namespace dsq
