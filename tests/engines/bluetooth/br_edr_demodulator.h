#pragma once
// A small BR/EDR receiver for the tests: instantaneous frequency, GFSK decisions at the symbol
// centres, and for the EDR tail a matched root-raised-cosine filter followed by the phase step
// between symbols mapped back through the Gray tables.
#include "lib_filter.h"
#include "lib_types.h"

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstddef>
#include <vector>

namespace br_edr_test {

constexpr double k_pi = 3.14159265358979323846;

// Frequency in Hz of sample n against sample n - 1 (the sample before the first taken as 1).
inline double frequency_at(const dsq::lib_iq_data_arr_t& iq, std::size_t n, double fs)
{
    const std::complex<double> previous = n == 0 ? std::complex<double>(1.0, 0.0) : iq[n - 1];
    return std::arg(iq[n] * std::conj(previous)) * fs / (2 * k_pi);
}

// Lowest and highest instantaneous frequency over the samples [first, last) whose magnitude is
// above the floor (idle zeros and deep ramps have no usable phase).
struct frequency_range_t {
    double lowest = 1e300;
    double highest = -1e300;
    double centre() const { return (lowest + highest) / 2; }
    double span() const { return highest - lowest; }
};

inline frequency_range_t frequency_range(const dsq::lib_iq_data_arr_t& iq, std::size_t first, std::size_t last,
                                         double fs, double floor = 0.5)
{
    frequency_range_t r;
    for (std::size_t n = std::max<std::size_t>(first, 1); n < last; ++n) {
        if (std::abs(iq[n]) < floor || std::abs(iq[n - 1]) < floor)
            continue;
        const double f = frequency_at(iq, n, fs);
        r.lowest = std::min(r.lowest, f);
        r.highest = std::max(r.highest, f);
    }
    return r;
}

// GFSK: the sign of the frequency at the centre of each of count symbols, the first centred on
// sample first.
inline std::vector<bool> gfsk_demodulate(const dsq::lib_iq_data_arr_t& iq, std::size_t first, std::size_t count,
                                         unsigned ovs)
{
    std::vector<bool> bits;
    for (std::size_t k = 0; k < count; ++k) {
        const std::size_t n = first + k * ovs;
        if (n >= iq.size())
            break;
        bits.push_back(frequency_at(iq, n, 1.0) > 0.0);
    }
    return bits;
}

// The matched filter output at the centres of count symbols, the first centred on sample first.
inline std::vector<std::complex<double>> matched_symbols(const dsq::lib_iq_data_arr_t& iq, std::size_t first,
                                                         std::size_t count, unsigned ovs)
{
    dsq::lib_iq_data_arr_t taps;
    dsq::common_lib::lib_filter_t::_root_raised_cosine_filter(0.4, 8, ovs, taps, false);
    const long half = long(taps.size() / 2);
    std::vector<std::complex<double>> symbols;
    for (std::size_t k = 0; k < count; ++k) {
        const long centre = long(first + k * ovs);
        std::complex<double> sum = 0.0;
        for (long j = -half; j <= half; ++j) {
            const long n = centre + j;
            if (n >= 0 && n < long(iq.size()))
                sum += taps[std::size_t(j + half)].real() * iq[std::size_t(n)];
        }
        symbols.push_back(sum);
    }
    return symbols;
}

// Phase steps between consecutive symbols back to bits: DQPSK pairs or 8DPSK triples.
inline std::vector<bool> dpsk_demodulate(const std::vector<std::complex<double>>& symbols, bool eight)
{
    // Gray maps, by phase step in quarter-pi units from -3 to +4 (index step + 3).
    static const int dqpsk[8] = {3, -1, 2, -1, 0, -1, 1, -1};   // b0b1: -3pi/4 11, -pi/4 10, pi/4 00, 3pi/4 01
    static const int d8psk[8] = {7, 5, 4, 0, 1, 3, 2, 6};       // -3pi/4 111 ... pi 110
    std::vector<bool> bits;
    for (std::size_t k = 1; k < symbols.size(); ++k) {
        const double step = std::arg(symbols[k] * std::conj(symbols[k - 1]));
        int q = int(std::lround(step / (k_pi / 4)));
        if (q == -4)
            q = 4;
        const int value = eight ? d8psk[q + 3] : dqpsk[q + 3];
        const int width = eight ? 3 : 2;
        for (int b = width - 1; b >= 0; --b)
            bits.push_back(value >= 0 && ((value >> b) & 1));
    }
    return bits;
}

} // namespace br_edr_test
