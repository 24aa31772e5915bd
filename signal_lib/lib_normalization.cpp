#include "lib_normalization.h"

#include "lib_report.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace dsq {
namespace common_lib {

namespace {
const char* const k_class = "lib_normalization_t";

// Shared steps: refuse an empty array, refuse a too small divisor, else divide every value.
template <typename array_t>
bool check_not_empty(const array_t& data, const char* function)
{
    if (!data.empty())
        return true;
    report(k_class, function, "An EMPTY data array is to normalize!");
    return false;
}

template <typename array_t>
void divide_by(array_t& data, fp64 divisor, bool too_small, const char* function, const char* measure)
{
    if (too_small) {
        report(k_class, function, "Data array has a too small ", measure, ": ", divisor);
        return;
    }
    for (auto& x : data)
        x /= divisor;
}

fp64 energy_of(const std::vector<fp64>& data)
{
    fp64 sum = 0.0;
    for (fp64 x : data)
        sum += x * x;
    return sum;
}

fp64 energy_of(const lib_iq_data_arr_t& data)
{
    fp64 sum = 0.0;
    for (const auto& x : data)
        sum += x.real() * x.real() + x.imag() * x.imag();
    return sum;
}

template <typename array_t>
void energy_normalize(array_t& data)
{
    if (!check_not_empty(data, "filter_energy_normalize"))
        return;
    const fp64 d = std::sqrt(energy_of(data));
    divide_by(data, d, std::fabs(d) < k_zero_floor, "filter_energy_normalize", "erengy");
}
} // namespace

void lib_normalization_t::rms_normalize(lib_iq_data_arr_t& data)
{
    if (!check_not_empty(data, "rms_normalize"))
        return;
    const fp64 d = plib_t::get_complex_array_rms(data);
    divide_by(data, d, std::fabs(d) < k_zero_floor, "rms_normalize", "rms");
}

void lib_normalization_t::filter_energy_normalize(std::vector<fp64>& data)
{
    energy_normalize(data);
}

void lib_normalization_t::filter_energy_normalize(lib_iq_data_arr_t& data)
{
    energy_normalize(data);
}

void lib_normalization_t::sum_normalize(std::vector<fp64>& data)
{
    if (!check_not_empty(data, "sum_normalize"))
        return;
    fp64 d = 0.0;
    for (fp64 x : data)
        d += x;
    divide_by(data, d, std::fabs(d) < k_zero_floor, "sum_normalize", "sum");
}

void lib_normalization_t::sum_normalize(lib_iq_data_arr_t& data)
{
    if (!check_not_empty(data, "sum_normalize"))
        return;
    fp64 d = 0.0;
    for (const auto& x : data)
        d += plib_t::get_complex_amplitude(x);
    divide_by(data, d, std::fabs(d) < k_zero_floor, "sum_normalize", "sum");
}

void lib_normalization_t::amplitude_max_normalize(lib_iq_data_arr_t& data)
{
    if (!check_not_empty(data, "amplitude_max_normalize"))
        return;
    fp64 d = 0.0;
    for (const auto& x : data)
        d = std::max(d, plib_t::get_complex_amplitude(x));
    divide_by(data, d, d < k_zero_floor, "amplitude_max_normalize", "max_amplitude");
}

void lib_normalization_t::max_normalize(lib_iq_data_arr_t& data)
{
    fp64 d = 0.0;
    for (const auto& x : data)
        d = std::max({d, std::fabs(x.real()), std::fabs(x.imag())});
    if (check_max_divisor(data, d))
        divide_by(data, d, false, "max_normalize", "max_value");
}

bool lib_normalization_t::check_max_divisor(const lib_iq_data_arr_t& data, fp64 d)
{
    if (!check_not_empty(data, "max_normalize"))
        return false;
    if (d < k_zero_floor) {
        report(k_class, "max_normalize", "Data array has a too small max_value: ", d);
        return false;
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
