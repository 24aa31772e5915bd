/*
 * Keeps the payload distribution of LE data and test PDUs consistent: the bit length of the
 * payload sequence, how many times its period repeats, and how many full, partial and padding
 * packets carry it. Each normaliser compares the edited record with the stored one to decide which
 * field the user changed. It then recomputes the other fields either from the data length or from
 * the repetition. le_payload_period gives the bit period that links repetition and length.
 */
#include "bluetooth_le_data_pdu.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace dsq {

namespace {

using distribution_t = bluetooth_le_payload_distribution_t;

constexpr uint32 k_max_uint32 = std::numeric_limits<uint32>::max();
constexpr std::uint8_t k_multiple_packet_length = 255;

bool is_prbs(int32 type)
{
    return type == k_le_prbs9 || type == k_le_prbs15 || type == k_le_pn9 || type == k_le_pn15;
}

bool is_fixed_pattern(int32 type)
{
    // Relies on the order of the payload-type constants: fixed patterns are the types strictly
    // between k_le_prbs9 and k_le_pn9 other than k_le_prbs15.
    return type > k_le_prbs9 && type < k_le_pn9 && type != k_le_prbs15;
}

fp64 periods(uint64 bits, uint64 period)
{
    // A zero period, from an empty user pattern or an unknown type, gives a repetition of 0 rather
    // than a division by zero.
    return period == 0 ? 0.0 : fp64(bits) / fp64(period);
}

// A repetition that is not a number, is negative or would need more than 32 bits of length.
void clamp_repetition(distribution_t& d, uint64 period)
{
    // The largest repetition whose length still fits in 32 bits; for period 511 it is about
    // 8405024.06. A NaN fails the >= test and becomes 0.
    const fp64 most = period == 0 ? 0.0 : fp64(k_max_uint32) / fp64(period);
    if (!(d.data_repetition >= 0.0))
        d.data_repetition = 0.0;
    else if (d.data_repetition > most)
        d.data_repetition = most;
}

bool other_change(const bluetooth_le_data_pdu_header_t& new_header, const distribution_t& d,
                  const bluetooth_le_data_pdu_header_t& old_header, const distribution_t& s)
{
    // The 1e-12 tolerance keeps repetitions that differ only by floating-point rounding from
    // counting as a change.
    return d.payload_data != s.payload_data || d.data_continuous != s.data_continuous ||
           std::fabs(d.data_repetition - s.data_repetition) > 1e-12 ||
           d.number_of_full_packets != s.number_of_full_packets ||
           d.number_of_partial_packets != s.number_of_partial_packets ||
           d.payload_distribution != s.payload_distribution || new_header.length != old_header.length;
}

bool single_to_multiple(const distribution_t& d, const distribution_t& s)
{
    return s.payload_distribution == distribution_t::k_single_packet &&
           d.payload_distribution == distribution_t::k_multiple_packet;
}

} // namespace

uint64 le_payload_period(int32 payload_type, uint64 user_bits)
{
    if (payload_type == k_le_prbs9 || payload_type == k_le_pn9)
        return 511;
    if (payload_type == k_le_prbs15 || payload_type == k_le_pn15)
        return 32767;
    if (payload_type == k_le_user)
        return user_bits;
    return is_fixed_pattern(payload_type) ? 8 : 0;
}

void update_payload_distribution(distribution_t& d, unsigned payload_bytes, le_distribution_given_t given,
                                 uint64 period)
{
    const uint64 packet_bits = 8 * uint64(payload_bytes);
    // A single packet holds exactly one packet of payload: 37 bytes give 296 bits, and with PN9 a
    // repetition of 296 / 511 ≈ 0.579.
    if (d.payload_distribution != distribution_t::k_multiple_packet) {
        d.data_continuous = true;
        d.number_of_full_packets = 1;
        d.data_length = uint32(std::min<uint64>(packet_bits, k_max_uint32));
        d.number_of_partial_packets = 0;
        d.number_of_padding_packets = 0;
        d.partial_packets_length = 0;
        d.data_repetition = periods(packet_bits, period);
        return;
    }
    if (is_fixed_pattern(d.payload_data) || d.payload_data == k_le_user || payload_bytes == 0)
        d.data_continuous = true;
    // A continuous PRBS is fixed at eight periods, so PN9 gives 8 * 511 = 4088 bits whatever was
    // asked.
    if (d.data_continuous && is_prbs(d.payload_data)) {
        d.data_repetition = 8.0;
        d.data_length = uint32(std::min<uint64>(8 * period, k_max_uint32));
    } else if (given == k_data_length_given) {
        d.data_repetition = periods(d.data_length, period);
    } else {
        clamp_repetition(d, period);
        // The length is rounded to whole bits and the repetition is recomputed from it: 2.5
        // periods of 511 is 1277.5, which rounds to 1278 bits, a repetition of about 2.50098.
        const fp64 bits = std::round(d.data_repetition * fp64(period));
        d.data_length = bits >= fp64(k_max_uint32) ? k_max_uint32 : uint32(bits);
        d.data_repetition = periods(d.data_length, period);
    }
    // An empty packet carries no data: one empty full packet plus one padding packet.
    if (payload_bytes == 0) {
        d.data_length = 0;
        d.number_of_full_packets = 1;
        d.number_of_partial_packets = 0;
        d.partial_packets_length = 0;
        d.number_of_padding_packets = 1;
        d.data_repetition = 0.0;
        return;
    }
    // For 4088 bits in 255-byte packets (2040 bits each) this gives 2 full packets and 1 partial
    // packet of 8 bits; 3 is odd, so 1 padding packet makes the count even.
    d.number_of_full_packets = uint32(d.data_length / packet_bits);
    d.partial_packets_length = uint32(d.data_length % packet_bits);
    d.number_of_partial_packets = d.partial_packets_length != 0 ? 1 : 0;
    d.number_of_padding_packets = (d.number_of_full_packets + d.number_of_partial_packets) % 2 == 1 ? 1 : 0;
    // The three-decimal rounding happens after the length is fixed, so the stored repetition can
    // differ slightly from length / period.
    d.data_repetition = std::round(d.data_repetition * 1000.0) / 1000.0;
}

void normalise_ll_data_pdu(bluetooth_le_ll_data_pdu_t& pdu, const bluetooth_le_ll_data_pdu_t& stored, uint64 user_bits)
{
    bluetooth_le_data_pdu_header_t& h = pdu.header;
    // LLID 0 becomes 1 and 3 becomes 2, so only 1 or 2 remain in the two low bits.
    unsigned llid = h.header & 3u;
    if (llid == 0)
        llid = 1;
    else if (llid == 3)
        llid = 2;
    // Keeps bits 2 to 5 of the old header, clears bits 6 and 7, and puts in the corrected LLID.
    h.header = std::uint8_t((h.header & 0x3C) | llid);
    if (llid == 2 && h.length == 0)
        h.length = 1;
    h.cte_info = clamp_cte_info(h.cte_info);

    distribution_t& d = pdu.payload;
    const distribution_t& s = stored.payload;
    d.payload_data = std::clamp<int32>(d.payload_data, k_le_pn9, k_le_user);
    const uint64 period = le_payload_period(d.payload_data, user_bits);
    clamp_repetition(d, period);
    // Only one change is acted on per call, in this order: a new data length, a switch from single
    // to multiple packets, a changed padding count, then any other payload or length change.
    if (d.data_length != s.data_length) {
        update_payload_distribution(d, h.length, k_data_length_given, period);
    } else if (single_to_multiple(d, s)) {
        h.length = k_multiple_packet_length;
        update_payload_distribution(d, h.length, k_data_repetition_given, period);
    } else if (d.number_of_padding_packets != s.number_of_padding_packets) {
        update_payload_distribution(d, h.length, k_data_repetition_given, period);
        // The padding count ends up opposite to the stored one, overriding the even-count rule
        // that update_payload_distribution applied.
        d.number_of_padding_packets = s.number_of_padding_packets ? 0 : 1;
    } else if (other_change(h, d, stored.header, s)) {
        update_payload_distribution(d, h.length, k_data_repetition_given, period);
    }
}

void normalise_test_pdu(bluetooth_le_test_pdu_t& pdu, const bluetooth_le_test_pdu_t& stored, uint64 user_bits)
{
    distribution_t& d = pdu.payload;
    const distribution_t& s = stored.payload;
    d.payload_data = std::clamp<int32>(d.payload_data, 0, 7);
    bluetooth_le_data_pdu_header_t& h = pdu.header;
    // The payload type is written into the header, and only the CP bit survives from the old
    // header.
    h.header = std::uint8_t((h.header & k_le_cp_bit) | d.payload_data);
    h.cte_info = clamp_cte_info(h.cte_info);

    const uint64 period = le_payload_period(d.payload_data, user_bits);
    clamp_repetition(d, period);
    if (d.data_length != s.data_length) {
        update_payload_distribution(d, h.length, k_data_length_given, period);
    } else if (single_to_multiple(d, s)) {
        h.length = k_multiple_packet_length;
        update_payload_distribution(d, h.length, k_data_repetition_given, period);
    } else if (d.number_of_padding_packets != s.number_of_padding_packets || other_change(h, d, stored.header, s)) {
        update_payload_distribution(d, h.length, k_data_repetition_given, period);
    }
    // Test PDUs never keep padding packets, whatever the recomputation above set.
    d.number_of_padding_packets = 0;
}

} // namespace dsq
