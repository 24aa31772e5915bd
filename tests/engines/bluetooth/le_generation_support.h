#pragma once
// Setting up LE generators the way a user would, and a small LE receiver: the instantaneous
// frequency of the samples (phase step x sample rate / 2 pi) and GFSK decisions at the symbol
// centres.
#include "bluetooth_le_waveform.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace le_test {

using waveform_t = dsq::bluetooth_le_waveform_t;
using distribution_t = dsq::bluetooth_le_payload_distribution_t;
using dsq::lib_iq_data_arr_t;

constexpr double k_pi = 3.14159265358979323846;

// Payload sources of the test packet: 1 "11110000", 2 "10101010".
constexpr int k_pattern_11110000 = 1;
constexpr int k_pattern_10101010 = 2;

// Frequency in Hz of sample n against sample n - 1.
inline double frequency_at(const lib_iq_data_arr_t& iq, std::size_t n, double fs)
{
    return std::arg(iq[n] * std::conj(iq[n - 1])) * fs / (2 * k_pi);
}

// The sign of the frequency at the centre of count symbols, the first starting at sample first.
inline std::vector<bool> demodulate(const lib_iq_data_arr_t& iq, std::size_t first, std::size_t count, unsigned ovs)
{
    std::vector<bool> bits;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t n = first + k * ovs + ovs / 2;
        if (n >= iq.size())
            break;
        bits.push_back(frequency_at(iq, n, 1.0) > 0.0);
    }
    return bits;
}

// The bits of the next packet as the generation assembles them, from the start of a generation.
inline std::vector<bool> first_packet_bits(waveform_t& w)
{
    w.restart_payload_sequence();
    std::vector<bool> bits;
    w.build_packet_bits(bits);
    return bits;
}

inline lib_iq_data_arr_t generate(waveform_t& w)
{
    lib_iq_data_arr_t iq;
    EXPECT_TRUE(w.get_iq_data(iq));
    return iq;
}

// The test packet with the given payload source (single packet, 37 bytes).
inline void set_test_payload(waveform_t& w, int source)
{
    dsq::bluetooth_le_test_pdu_t pdu = w.get_test_pdu();
    pdu.payload.payload_data = source;
    w.set_test_pdu(pdu);
}

// LL_Data on the data channel, laid out over several packets: the switch to multiple packets
// first, then source, continuity, payload bytes per packet and the data length in bits.
inline void set_ll_data_run(waveform_t& w, int source, bool continuous, int packet_bytes, dsq::uint32 data_bits)
{
    w.set_channel_type(dsq::k_le_data);
    w.set_data_packet_type(dsq::k_ll_data);
    dsq::bluetooth_le_ll_data_pdu_t pdu = w.get_ll_data_pdu();
    pdu.payload.payload_distribution = distribution_t::k_multiple_packet;
    w.set_ll_data_pdu(pdu);
    pdu = w.get_ll_data_pdu();
    pdu.payload.payload_data = source;
    pdu.payload.data_continuous = continuous;
    w.set_ll_data_pdu(pdu);
    pdu = w.get_ll_data_pdu();
    pdu.header.length = std::uint8_t(packet_bytes);
    pdu.payload.data_length = data_bits;
    w.set_ll_data_pdu(pdu);
}

// Only the listed Dirty Transmitter sets enabled, and the Dirty Transmitter on.
inline void enable_dirty_sets(waveform_t& w, const std::vector<int>& enabled)
{
    auto sets = w.get_dirty_transmitter_params();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        sets[i].state = false;
        for (const int e : enabled)
            if (std::size_t(e) == i)
                sets[i].state = true;
    }
    EXPECT_TRUE(w.set_dirty_transmitter_params(sets));
    w.set_dirty_transmitter_state(true);
}

} // namespace le_test
