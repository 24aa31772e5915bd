#pragma once
// What the SUN FSK generation suites share: quiet generation, a frequency discriminator and a
// receiver that turns the samples of a frame back into its levels and bits.
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "test_support.h"

#include <cmath>
#include <complex>
#include <cstdint>
#include <vector>

namespace iot_test {

using sun_fsk_generator_t = dsq::_802_15_4_sun_fsk_waveform_parameters_t;

inline bool quiet_iq(sun_fsk_generator_t& g, dsq::lib_iq_data_arr_t& iq)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = g.get_iq_data(iq); });
    return ok;
}

// The frame bits of the next generation's first frame.
inline std::vector<bool> first_frame_bits(sun_fsk_generator_t& g)
{
    std::vector<bool> bits;
    g.request_pn_restart();
    g.build_frame_bits(bits);
    return bits;
}

// Phase step of every sample from the one before (sample 0: its own phase).
inline std::vector<double> phase_steps(const dsq::lib_iq_data_arr_t& iq)
{
    std::vector<double> steps;
    steps.reserve(iq.size());
    for (std::size_t n = 0; n < iq.size(); ++n)
        steps.push_back(n == 0 ? std::arg(iq[0]) : std::arg(iq[n] * std::conj(iq[n - 1])));
    return steps;
}

// The level of every symbol: the mean phase step over the middle half of the symbol in units of
// pi h s / R (the step of level 1).
inline std::vector<double> soft_levels(const dsq::lib_iq_data_arr_t& iq, std::size_t symbols, std::size_t ratio,
                                       double h_times_scaling)
{
    const std::vector<double> steps = phase_steps(iq);
    const double unit = M_PI * h_times_scaling / double(ratio);
    const std::size_t first = ratio / 4;
    const std::size_t last = std::max(first, 3 * ratio / 4);
    std::vector<double> levels;
    for (std::size_t k = 0; k < symbols; ++k) {
        double sum = 0.0;
        for (std::size_t q = first; q <= last; ++q)
            sum += steps[k * ratio + q];
        levels.push_back(sum / double(last - first + 1) / unit);
    }
    return levels;
}

// Levels back to bits: 2FSK by sign; 4FSK +3 11, +1 10, -1 00, -3 01 (first bit first).
inline std::vector<bool> bits_of_levels(const std::vector<double>& levels, bool four)
{
    std::vector<bool> bits;
    for (const double level : levels) {
        if (!four) {
            bits.push_back(level > 0.0);
            continue;
        }
        bits.push_back(level > 0.0);
        bits.push_back(std::abs(level) > 2.0);
    }
    return bits;
}

} // namespace iot_test
