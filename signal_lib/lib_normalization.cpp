#include "lib_normalization.h"

#include "lib_report.h"
#include "lib_simd.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <string>
#include <thread>

#if defined(__GNUC__) && defined(__x86_64__)
#include <immintrin.h>
#endif

namespace dsq {
namespace common_lib {

namespace {
const char* const k_class = "lib_normalization_t";

// values[i] /= divisor for n values. Division is exact whatever the vector width, so where the
// processor has AVX the same quotients come faster from the wider registers.
void divide_values(fp64* values, std::size_t n, fp64 divisor)
{
    for (std::size_t i = 0; i < n; ++i)
        values[i] /= divisor;
}

#if defined(__GNUC__) && defined(__x86_64__)
#define BRIMVALE_AVX_DIVIDE 1
__attribute__((target("avx"))) void divide_values_avx(fp64* values, std::size_t n, fp64 divisor)
{
    const __m256d d = _mm256_set1_pd(divisor);
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        _mm256_storeu_pd(values + i, _mm256_div_pd(_mm256_loadu_pd(values + i), d));
    for (; i < n; ++i)
        values[i] /= divisor;
}

// The same quotients without a division per value: q = x y with y = 1/d rounded, then
// q + (x - q d) y with both steps fused. With y correctly rounded and q within an ulp of x/d,
// that is x/d correctly rounded (Markstein's theorem), so the bits equal the division's; a zero
// quotient is kept as it is, which keeps the sign of a zero. Values of a normalisation lie far
// from the underflow range that the theorem excludes.
__attribute__((target("avx2,fma"))) void divide_values_fma(fp64* values, std::size_t n, fp64 divisor)
{
    const __m256d d = _mm256_set1_pd(divisor);
    const __m256d y = _mm256_set1_pd(1.0 / divisor);
    const __m256d zero = _mm256_setzero_pd();
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4) {
        const __m256d x = _mm256_loadu_pd(values + i);
        const __m256d q = _mm256_mul_pd(x, y);
        const __m256d corrected = _mm256_fmadd_pd(_mm256_fnmadd_pd(q, d, x), y, q);
        _mm256_storeu_pd(values + i, _mm256_blendv_pd(corrected, q, _mm256_cmp_pd(q, zero, _CMP_EQ_OQ)));
    }
    for (; i < n; ++i)
        values[i] /= divisor;
}
#endif

void divide_all(fp64* values, std::size_t n, fp64 divisor)
{
#ifdef BRIMVALE_AVX_DIVIDE
    if (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma")) {
        divide_values_fma(values, n, divisor);
        return;
    }
    if (__builtin_cpu_supports("avx")) {
        divide_values_avx(values, n, divisor);
        return;
    }
#endif
    divide_values(values, n, divisor);
}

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

// Both components of count samples scaled alike, a vector at a time (built for AVX2 as well, no
// fused multiply-add: both builds give the same bits).
BRIMVALE_SIMD_CLONES BRIMVALE_SIMD_LOOPS void scale_span(std::complex<fp64>* samples, std::size_t count,
                                                                  fp64 divisor, bool divide, fp64 factor)
{
    fp64* __restrict v = reinterpret_cast<fp64*>(samples);
    if (divide) {
        for (std::size_t k = 0; k < 2 * count; ++k)
            v[k] = v[k] / divisor * factor;
    } else {
        for (std::size_t k = 0; k < 2 * count; ++k)
            v[k] = v[k] * factor;
    }
}

fp64 add_energy(const std::complex<fp64>* samples, std::size_t count, fp64 energy)
{
    for (std::size_t k = 0; k < count; ++k)
        energy += samples[k].real() * samples[k].real() + samples[k].imag() * samples[k].imag();
    return energy;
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
    // The largest squared magnitude, then one root: the same maximum (the root is monotonic and
    // correctly rounded) without a root per sample.
    fp64 d2 = 0.0;
    for (const auto& x : data)
        d2 = std::max(d2, x.real() * x.real() + x.imag() * x.imag());
    const fp64 d = std::sqrt(d2);
    if (check_amplitude_max_divisor(d))
        divide_by(data, d, false, "amplitude_max_normalize", "max_amplitude");
}

bool lib_normalization_t::check_amplitude_max_divisor(fp64 d)
{
    if (d < k_zero_floor) {
        report(k_class, "amplitude_max_normalize", "Data array has a too small max_amplitude: ", d);
        return false;
    }
    return true;
}

void lib_normalization_t::max_normalize(lib_iq_data_arr_t& data)
{
    if (!check_not_empty(data, "max_normalize"))
        return;
    max_normalize_range(data.data(), data.size());
}

bool lib_normalization_t::max_normalize_range(std::complex<fp64>* data, std::size_t count)
{
    // An empty range is refused, and reported, by the overload.
    return max_normalize_range(data, count, get_max_component(data, count));
}

fp64 lib_normalization_t::get_max_component(const std::complex<fp64>* data, std::size_t count)
{
    // I and Q lie side by side: one pass over 2 * count plain numbers into four running maxima
    // (independent, so that they pipeline). A NaN never wins, as with std::max.
    const fp64* values = reinterpret_cast<const fp64*>(data);
    const std::size_t n = 2 * count;
    fp64 top[4] = {0.0, 0.0, 0.0, 0.0};
    std::size_t i = 0;
    for (; i + 4 <= n; i += 4)
        for (std::size_t j = 0; j < 4; ++j) {
            const fp64 x = std::fabs(values[i + j]);
            top[j] = x > top[j] ? x : top[j];
        }
    for (; i < n; ++i)
        top[0] = std::max(top[0], std::fabs(values[i]));
    return std::max({top[0], top[1], top[2], top[3]});
}

bool lib_normalization_t::max_normalize_range(std::complex<fp64>* data, std::size_t count, fp64 top)
{
    if (count == 0) {
        report(k_class, "max_normalize", "An EMPTY data array is to normalize!");
        return false;
    }
    if (!(top >= k_zero_floor)) {
        report(k_class, "max_normalize", "Data array has a too small ", "max_value", ": ", top);
        return false;
    }
    divide_all(reinterpret_cast<fp64*>(data), 2 * count, top);
    return true;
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

fp64 lib_normalization_t::scale_with_energy(lib_iq_data_arr_t& data, fp64 divisor, bool divide, fp64 factor,
                                            int workers)
{
    constexpr std::size_t k_chunk = std::size_t(1) << 14;
    const std::size_t n = data.size();
    const std::size_t chunks = (n + k_chunk - 1) / k_chunk;
    std::complex<fp64>* const samples = data.data();
    const lib_stop_request_t* const request = current_stop_request();
    const auto stopped = [request] { return is_stop_requested(request); };
    if (workers < 2 || chunks < 4) {
        fp64 energy = 0.0;
        for (std::size_t first = 0; first < n && !stopped(); first += k_chunk) {
            const std::size_t count = std::min(k_chunk, n - first);
            scale_span(samples + first, count, divisor, divide, factor);
            energy = add_energy(samples + first, count, energy);
        }
        return energy;
    }
    // Chunks are taken in order by whoever is free; worker 0 adds up each chunk once it is
    // scaled, and scales a chunk itself while the one it waits for is not ready.
    std::unique_ptr<std::atomic<bool>[]> ready(new std::atomic<bool>[chunks]());
    std::atomic<std::size_t> next{0};
    const auto scale_chunk = [&](std::size_t c) {
        const std::size_t first = c * k_chunk;
        if (!stopped())
            scale_span(samples + first, std::min(k_chunk, n - first), divisor, divide, factor);
        ready[c].store(true, std::memory_order_release);
    };
    fp64 energy = 0.0;
#pragma omp parallel num_threads(workers)
    {
        if (omp_get_thread_num() == 0) {
            for (std::size_t c = 0; c < chunks; ++c) {
                while (!ready[c].load(std::memory_order_acquire)) {
                    const std::size_t mine = next.fetch_add(1);
                    if (mine < chunks)
                        scale_chunk(mine);
                    else
                        std::this_thread::yield();
                }
                const std::size_t first = c * k_chunk;
                energy = add_energy(samples + first, std::min(k_chunk, n - first), energy);
            }
        } else {
            for (std::size_t c = next.fetch_add(1); c < chunks; c = next.fetch_add(1))
                scale_chunk(c);
        }
    }
    return energy;
}

} // namespace common_lib
} // namespace dsq
