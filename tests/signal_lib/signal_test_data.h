#pragma once
// Test signals shared by the signal library suites.
#include "lib_types.h"

#include <algorithm>
#include <cmath>
#include <random>

namespace signal_test {

// Uniform I and Q in [-1, 1), reproducible from the seed.
inline dsq::lib_iq_data_arr_t random_samples(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    dsq::lib_iq_data_arr_t out(n);
    for (auto& sample : out)
        sample = {value(engine), value(engine)};
    return out;
}

// Complex Gaussian noise with unit variance per component.
inline dsq::lib_iq_data_arr_t complex_gaussian_noise(std::size_t n, unsigned seed)
{
    std::mt19937 engine(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    dsq::lib_iq_data_arr_t out(n);
    for (auto& sample : out)
        sample = {normal(engine), normal(engine)};
    return out;
}

// The final scaling of every modulated waveform puts its largest I or Q value here.
constexpr double k_modulation_peak = 0.89996337890625;

// The largest |I| or |Q| of the array.
inline double largest_component(const dsq::lib_iq_data_arr_t& data)
{
    double peak = 0.0;
    for (const auto& x : data)
        peak = std::max({peak, std::fabs(x.real()), std::fabs(x.imag())});
    return peak;
}

} // namespace signal_test
