/*
 * Static numeric helpers for samples, angles, levels and IQ arrays, with no shared state. Both
 * angle wraps go through wrap_by_periods. The array statistics build on get_complex_amplitude, the
 * RMS and the peak, and these return 0 with a report on an empty array. The thread rule turns the
 * OpenMP runtime's limit into a worker count.
 */
#include "plib.h"

#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <omp.h>

namespace dsq {
namespace common_lib {

namespace {
constexpr fp64 k_pi = 3.14159265358979323846;

bool is_integral(fp64 x)
{
    // The 1e-12 tolerance absorbs rounding in log2 and sqrt for exact cases.
    return std::fabs(x - std::round(x)) < k_zero_floor;
}

// Wraps into [-half, half) by whole periods. Angles more than 64 periods away are first brought
// near the range with fmod (exact), since stepping would take that many passes per call (a phase
// accumulator with a huge step calls this for every sample) and stops moving at all once a period
// falls below the angle's rounding step; an infinite angle has no wrapped value and gives NaN.
fp64 wrap_by_periods(fp64 angle, fp64 half, fp64 period)
{
    if (!std::isfinite(angle))
        return std::nan("");
    if (std::fabs(angle) > period * 64.0)
        angle = std::fmod(angle, period);
    while (angle < -half)
        angle += period;
    while (angle >= half)
        angle -= period;
    return angle;
}
} // namespace

bool plib_t::is_power_of_2(uint32 n)
{
    // 0 is excluded because log2(0) is minus infinity; 8 gives log2 = 3 and passes, 12 gives about
    // 3.585 and fails.
    return n != 0 && is_integral(std::log2(fp64(n)));
}

bool plib_t::is_perfect_square(uint32 n)
{
    // 0 and 1 count as perfect squares; 49 gives 7 and passes.
    return is_integral(std::sqrt(fp64(n)));
}

uint32 plib_t::get_pow2_multiple(uint32 n, uint32 base)
{
    if (n <= base)
        return base;
    // Doubling 0 never grows, and any base doubled past 2^31 wraps in 32 bits.
    if (base == 0 || n > (uint32{1} << 31)) {
        report("plib_t", "get_pow2_multiple", "Target ", n, " cannot be reached from base ", base, "!");
        return 0;
    }
    // With n <= 2^31 the last doubling stays below 2n <= 2^32.
    uint64 value = base;
    // The result is base times a power of 2, not itself a power of 2: n = 100 with base 3 runs 3,
    // 6, ..., 96 and ends at 192.
    while (value < n)
        value *= 2;
    return uint32(value);
}

uint32 plib_t::get_nearest_pow2(uint32 n, uint32 minimum)
{
    if (n <= minimum)
        return minimum;
    // Starts at 2^20 and keeps it when no k up to 20 reaches n, so a result above 2^20 can only
    // come from minimum.
    uint32 c = uint32{1} << 20;
    for (uint32 k = 0; k <= 20; ++k) {
        if ((uint32{1} << k) >= n) {
            c = uint32{1} << k;
            break;
        }
    }
    const uint32 half = c / 2;
    const uint64 d_up = c > n ? c - n : n - c;
    const uint64 d_down = n > half ? n - half : half - n;
    // n = 100: c = 128, half = 64, distances 28 and 36, giving 128; n = 96 ties at 32 and gets 64.
    return d_up >= d_down ? half : c;
}

fp64 plib_t::wrap_radian(fp64 angle)
{
    return wrap_by_periods(angle, k_pi, 2 * k_pi);
}

fp64 plib_t::wrap_degree(fp64 angle)
{
    return wrap_by_periods(angle, 180.0, 360.0);
}

fp64 plib_t::degree_to_radian(fp64 degrees)
{
    // Wraps first, so 270 degrees becomes -90 and gives -pi/2.
    return wrap_degree(degrees) * 2 * k_pi / 360.0;
}

fp64 plib_t::amplitude_to_db(fp64 value, fp64 floor)
{
    // The floor is applied before the log: value 0 with floor 1e-6 gives -120 dB.
    return 20.0 * std::log10(std::max(value, floor));
}

fp64 plib_t::db_to_amplitude(fp64 level_db)
{
    return std::pow(10.0, level_db / 20.0);
}

fp64 plib_t::get_complex_amplitude(const std::complex<fp64>& sample)
{
    return std::sqrt(sample.real() * sample.real() + sample.imag() * sample.imag());
}

std::complex<fp64> plib_t::get_conjugate(const std::complex<fp64>& sample)
{
    return {sample.real(), -sample.imag()};
}

fp64 plib_t::get_complex_phase(const std::complex<fp64>& sample)
{
    // A near-zero real part gives exactly plus or minus pi/2, and a sample near the origin gives
    // 0, whatever tiny components atan2 would see.
    if (std::fabs(sample.real()) < k_zero_floor) {
        if (std::fabs(sample.imag()) < k_zero_floor)
            return 0.0;
        return sample.imag() > 0 ? k_pi / 2 : -k_pi / 2;
    }
    return std::atan2(sample.imag(), sample.real());
}

void plib_t::add_complex_phase(fp64 phase, std::complex<fp64>& sample)
{
    // Multiplying by the unit phasor e^(j * phase) rotates the sample and keeps its magnitude.
    sample *= std::complex<fp64>(std::cos(phase), std::sin(phase));
}

fp64 plib_t::get_complex_array_rms(const lib_iq_data_arr_t& data)
{
    if (data.empty()) {
        report("plib_t", "get_complex_array_rms", "Empty data array to rms calculation!");
        return 0.0;
    }
    fp64 energy = 0.0;
    for (const auto& x : data)
        energy += x.real() * x.real() + x.imag() * x.imag();
    return std::sqrt(energy / fp64(data.size()));
}

fp64 plib_t::get_data_max_amplitude(const lib_iq_data_arr_t& data)
{
    if (data.empty()) {
        report("plib_t", "get_data_max_amplitude", "Empty data array to max amplitude search!");
        return 0.0;
    }
    fp64 peak = 0.0;
    for (const auto& x : data)
        peak = std::max(peak, get_complex_amplitude(x));
    return peak;
}

fp64 plib_t::get_peak_to_rms_ratio(const lib_iq_data_arr_t& data)
{
    if (data.empty()) {
        report("plib_t", "get_peak_to_rms_ratio", "Empty data array!");
        return 0.0;
    }
    const fp64 rms = get_complex_array_rms(data);
    // All-zero data gives 0 instead of dividing by a zero RMS.
    if (rms < k_zero_floor)
        return 0.0;
    const fp64 peak = get_data_max_amplitude(data);
    // In dB: constant-magnitude data gives a ratio of 1 and 0 dB; the clamp keeps the log finite.
    return 20.0 * std::log10(std::max(peak / rms, k_zero_floor));
}

void plib_t::get_complex_phase_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out)
{
    out.clear();
    out.reserve(data.size());
    for (const auto& x : data)
        out.push_back(get_complex_phase(x));
}

void plib_t::get_complex_amplitude_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out)
{
    out.clear();
    out.reserve(data.size());
    for (const auto& x : data)
        out.push_back(get_complex_amplitude(x));
}

void plib_t::get_amplitude_db_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out)
{
    out.clear();
    const fp64 peak = get_data_max_amplitude(data);
    if (data.empty())
        return;
    // When no sample rises above the floor, every entry gets the -200 dB floor value.
    if (peak < k_zero_floor) {
        out.assign(data.size(), -200.0);
        return;
    }
    out.reserve(data.size());
    for (const auto& x : data) {
        // Relative to the peak, so the strongest sample gives 0 dB and one at half its magnitude
        // about -6.02 dB.
        const fp64 v = get_complex_amplitude(x) / peak;
        out.push_back(v > k_zero_floor ? 20.0 * std::log10(v) : -200.0);
    }
}

uint32 plib_t::thread_number_for(int max_threads)
{
    // Two threads are left aside up to 10: 4 gives 2, 10 gives 8, anything above 10 stays at 8,
    // and 2 or fewer give 1.
    if (max_threads <= 2)
        return 1;
    if (max_threads <= 10)
        return uint32(max_threads - 2);
    return 8;
}

uint32 plib_t::get_thread_number()
{
    return thread_number_for(omp_get_max_threads());
}

} // namespace common_lib
} // namespace dsq
