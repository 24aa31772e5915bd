#pragma once
// What the O-QPSK/BPSK suites share: the standard's chip sequences written out, quiet generation,
// and a receiver for each PHY that turns samples back into PPDU octets.
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "test_support.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <string>
#include <vector>

namespace iot_test {

using generator_t = dsq::_802_15_4_oqpsk_bpsk_waveform_parameters_t;

// IEEE 802.15.4 O-QPSK symbol-to-chip mapping, 2450 MHz band, c0 first.
inline const std::vector<std::string>& chips_2450()
{
    static const std::vector<std::string> table = {
        "11011001110000110101001000101110", "11101101100111000011010100100010",
        "00101110110110011100001101010010", "00100010111011011001110000110101",
        "01010010001011101101100111000011", "00110101001000101110110110011100",
        "11000011010100100010111011011001", "10011100001101010010001011101101",
        "10001100100101100000011101111011", "10111000110010010110000001110111",
        "01111011100011001001011000000111", "01110111101110001100100101100000",
        "00000111011110111000110010010110", "01100000011101111011100011001001",
        "10010110000001110111101110001100", "11001001011000000111011110111000"};
    return table;
}

// The same for the 780, 868 and 915 MHz bands (16 chips).
inline const std::vector<std::string>& chips_sub_ghz()
{
    static const std::vector<std::string> table = {
        "0011111000100101", "0100111110001001", "0101001111100010", "1001010011111000",
        "0010010100111110", "1000100101001111", "1110001001010011", "1111100010010100",
        "0110101101110000", "0001101011011100", "0000011010110111", "1100000110101101",
        "0111000001101011", "1101110000011010", "1011011100000110", "1010110111000001"};
    return table;
}

// The BPSK PHY's 15 chips of bit value 0 (bit value 1 is the inverse).
inline const std::string& bpsk_chips_zero()
{
    static const std::string chips = "111101011001000";
    return chips;
}

// The generator's waveform with its report lines swallowed; false when generation failed.
inline bool quiet_iq(generator_t& g, dsq::lib_iq_data_arr_t& iq)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = g.get_iq_data(iq); });
    return ok;
}

// The PPDU octets of the first frame of the next generation.
inline std::vector<std::uint8_t> first_ppdu(generator_t& g)
{
    std::vector<std::uint8_t> octets;
    g.request_pn_restart();
    g.build_ppdu(octets);
    return octets;
}

// The index of the table row that correlates best with the soft chips from first (+ for chip 1).
inline unsigned best_row(const std::vector<std::string>& table, const std::vector<double>& soft, std::size_t first)
{
    unsigned best = 0;
    double best_score = -1e300;
    for (unsigned row = 0; row < table.size(); ++row) {
        double score = 0.0;
        for (std::size_t c = 0; c < table[row].size(); ++c)
            score += (table[row][c] == '1' ? 1.0 : -1.0) * soft[first + c];
        if (score > best_score) {
            best_score = score;
            best = row;
        }
    }
    return best;
}

// O-QPSK receiver: chip j is read from I (j even) or Q (j odd) at its pulse centre, sample
// (j + 1) R for the half-sine pulse and j R for the centred raised cosine, modulo the frame length
// (a frame without idle time wraps its last Q chip round); chip words are correlated with the
// literal table. Octets: two symbols each, low nibble first.
inline std::vector<std::uint8_t> demodulate_oqpsk(const dsq::lib_iq_data_arr_t& frame, std::size_t octets,
                                                  bool long_chips, bool raised_cosine, std::size_t ratio)
{
    const std::vector<std::string>& table = long_chips ? chips_2450() : chips_sub_ghz();
    const std::size_t per_symbol = table[0].size();
    const std::size_t chips = octets * 2 * per_symbol;
    std::vector<double> soft(chips);
    for (std::size_t j = 0; j < chips; ++j) {
        const std::size_t at = ((raised_cosine ? j : j + 1) * ratio) % frame.size();
        soft[j] = j % 2 == 0 ? frame[at].real() : frame[at].imag();
    }
    std::vector<std::uint8_t> out;
    for (std::size_t n = 0; n < octets; ++n) {
        const unsigned low = best_row(table, soft, (2 * n) * per_symbol);
        const unsigned high = best_row(table, soft, (2 * n + 1) * per_symbol);
        out.push_back(std::uint8_t(low | high << 4));
    }
    return out;
}

// BPSK receiver: the chips at their pulse centres (sample k R), 15 per bit correlated with the
// bit-0 sequence, then differential decoding b(n) = E(n) xor E(n - 1), E(-1) = 0.
inline std::vector<std::uint8_t> demodulate_bpsk(const dsq::lib_iq_data_arr_t& frame, std::size_t octets,
                                                 std::size_t ratio)
{
    const std::string& zero = bpsk_chips_zero();
    std::vector<std::uint8_t> out;
    unsigned previous = 0;
    for (std::size_t n = 0; n < octets; ++n) {
        unsigned octet = 0;
        for (unsigned b = 0; b < 8; ++b) {
            double score = 0.0;
            for (std::size_t c = 0; c < 15; ++c) {
                const std::size_t chip = (n * 8 + b) * 15 + c;
                score += (zero[c] == '1' ? 1.0 : -1.0) * frame[chip * ratio].real();
            }
            const unsigned encoded = score > 0 ? 0u : 1u;
            octet |= (encoded ^ previous) << b;
            previous = encoded;
        }
        out.push_back(std::uint8_t(octet));
    }
    return out;
}

} // namespace iot_test
