#include "lib_polyphase_interpolator.h"

#include "lib_common_signal_process.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_simd.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <new>

namespace dsq {
namespace common_lib {

namespace {

const char* const k_class = "lib_polyphase_interpolator_t";
// Symbols per work unit: the unit's output (times the ratio) stays in the cache while its
// phases are written.
constexpr std::size_t k_chunk_symbols = 512;
// Below this many output samples one worker is faster than a team.
constexpr std::size_t k_parallel_min = std::size_t(1) << 15;

// The filter split into its ratio phases: phase r holds taps r, r + R, r + 2R, ... in that order.
struct phase_taps_t {
    std::size_t ratio = 0;
    std::size_t longest = 0;               // taps of the longest phase
    std::vector<std::size_t> length;       // taps of each phase
    std::vector<std::complex<fp64>> taps;  // phase r at r * longest
    std::vector<fp64> real_taps;           // their real parts
    bool real = true;                      // every imaginary part is zero

    phase_taps_t(const lib_iq_data_arr_t& all, std::size_t r) : ratio(r)
    {
        longest = (all.size() + r - 1) / r;
        length.assign(r, 0);
        taps.assign(r * longest, {});
        for (std::size_t j = 0; j < all.size(); ++j) {
            taps[(j % r) * longest + j / r] = all[j];
            ++length[j % r];
            real = real && all[j].imag() == 0.0;
        }
        real_taps.reserve(taps.size());
        for (const auto& tap : taps)
            real_taps.push_back(tap.real());
    }
};

// What every work unit reads: the symbols, the phases and where outputs go.
struct interpolation_job_t {
    const lib_iq_data_arr_t& symbols;
    const phase_taps_t& phases;
    bool cyclic;         // symbols repeat outside [0, S); else they are zero there
    std::size_t delay;   // output t belongs to stream position t + delay
    lib_iq_data_arr_t& output;

    // Symbol k of the (periodic or zero-extended) sequence.
    std::complex<fp64> symbol(std::ptrdiff_t k) const
    {
        const std::ptrdiff_t s = std::ptrdiff_t(symbols.size());
        if (cyclic)
            return symbols[std::size_t(((k % s) + s) % s)];
        return k >= 0 && k < s ? symbols[std::size_t(k)] : std::complex<fp64>();
    }
};

// Per-worker scratch arrays, sized once per call.
struct unit_buffers_t {
    lib_iq_data_arr_t window; // symbols q0 - (longest - 1) ... q1 - 1
    lib_iq_data_arr_t sums;   // the unit's outputs, phase r at r * k_chunk_symbols
    fp64 peak = 0.0;          // largest |I| or |Q| written by this worker
};

// Real taps: the I and Q parts of the window are filtered alike, so the sums run over the
// interleaved doubles, a vector at a time; for every output the products are added in tap order.
// values = 2 * outputs. Built for AVX2 as well, picked at run time; no fused multiply-add, so
// both builds give the same bits.
BRIMVALE_SIMD_CLONES fp64 real_phase_sums(const fp64* __restrict taps,
                                                                       std::size_t length,
                                                                       const fp64* __restrict window,
                                                                       std::size_t last, std::size_t values,
                                                                       fp64* __restrict sums)
{
    // Eight sums at a time stay in registers while the taps go by.
    constexpr std::size_t k_lanes = 8;
    fp64 peaks[k_lanes] = {};
    std::size_t k = 0;
    for (; k + k_lanes <= values; k += k_lanes) {
        fp64 sum[k_lanes] = {};
        for (std::size_t l = 0; l < length; ++l) {
            const fp64 tap = taps[l];
            const fp64* in = window + k + 2 * (last - l);
            for (std::size_t j = 0; j < k_lanes; ++j)
                sum[j] += tap * in[j];
        }
        for (std::size_t j = 0; j < k_lanes; ++j) {
            sums[k + j] = sum[j];
            peaks[j] = std::max(peaks[j], std::fabs(sum[j]));
        }
    }
    for (; k < values; ++k) {
        fp64 sum = 0.0;
        for (std::size_t l = 0; l < length; ++l)
            sum += taps[l] * window[k + 2 * (last - l)];
        sums[k] = sum;
        peaks[0] = std::max(peaks[0], std::fabs(sum));
    }
    return *std::max_element(peaks, peaks + k_lanes);
}

// Complex taps: the full complex product, in the same tap order.
fp64 complex_phase_sums(const std::complex<fp64>* taps, std::size_t length, const std::complex<fp64>* window,
                        std::size_t last, std::size_t count, std::complex<fp64>* sums)
{
    fp64 peak = 0.0;
    for (std::size_t i = 0; i < count; ++i) {
        fp64 re = 0.0;
        fp64 im = 0.0;
        for (std::size_t l = 0; l < length; ++l) {
            const std::complex<fp64>& x = window[i + last - l];
            re += taps[l].real() * x.real() - taps[l].imag() * x.imag();
            im += taps[l].real() * x.imag() + taps[l].imag() * x.real();
        }
        sums[i] = {re, im};
        peak = std::max({peak, std::fabs(re), std::fabs(im)});
    }
    return peak;
}

// Outputs of stream positions [q0 R, q1 R): position u goes to output u - delay, modulo n when
// cyclic (a plain convolution has no delay).
void run_unit(const interpolation_job_t& job, std::size_t q0, std::size_t q1, unit_buffers_t& b)
{
    const phase_taps_t& p = job.phases;
    const std::size_t count = q1 - q0;
    const std::size_t ratio = p.ratio;
    const std::size_t last = p.longest - 1;
    const std::ptrdiff_t start = std::ptrdiff_t(q0) - std::ptrdiff_t(last);
    const bool inside = start >= 0 && q1 <= job.symbols.size();
    for (std::size_t i = 0; i < count + last; ++i)
        b.window[i] = inside ? job.symbols[std::size_t(start) + i] : job.symbol(start + std::ptrdiff_t(i));
    for (std::size_t r = 0; r < ratio; ++r) {
        std::complex<fp64>* sums = b.sums.data() + r * k_chunk_symbols;
        fp64 peak = 0.0;
        if (p.real) {
            peak = real_phase_sums(p.real_taps.data() + r * p.longest, p.length[r],
                                   reinterpret_cast<const fp64*>(b.window.data()), last, 2 * count,
                                   reinterpret_cast<fp64*>(sums));
        } else {
            peak = complex_phase_sums(p.taps.data() + r * p.longest, p.length[r], b.window.data(), last, count, sums);
        }
        b.peak = std::max(b.peak, peak);
    }
    // The phases interleaved into the output in stream order, each cache line written once.
    const std::size_t n = job.output.size();
    std::size_t t = (q0 * ratio + n - job.delay % n) % n;
    std::complex<fp64>* const out = job.output.data();
    for (std::size_t i = 0; i < count; ++i) {
        const std::complex<fp64>* column = b.sums.data() + i;
        if (t + ratio <= n) {
            for (std::size_t r = 0; r < ratio; ++r)
                out[t + r] = column[r * k_chunk_symbols];
            t += ratio;
            continue;
        }
        for (std::size_t r = 0; r < ratio; ++r, ++t) {
            if (t >= n)
                t -= n;
            out[t] = column[r * k_chunk_symbols];
        }
    }
}

// All units, shared among the library's workers; peak receives the largest |I| or |Q|. False
// when memory ran out or the caller's thread was asked to stop (the units left are skipped).
bool run_units(const interpolation_job_t& job, fp64& peak)
{
    const lib_stop_request_t* const request = current_stop_request();
    const std::size_t s = job.symbols.size();
    const std::size_t units = (s + k_chunk_symbols - 1) / k_chunk_symbols;
    const std::size_t window = k_chunk_symbols + job.phases.longest - 1;
    const bool parallel = job.output.size() >= k_parallel_min && units > 1;
    const int workers = parallel ? int(std::min<std::size_t>(units, plib_t::get_thread_number())) : 1;
    std::atomic<bool> out_of_memory{false};
    std::atomic<bool> stopped{false};
    fp64 largest = 0.0;
#pragma omp parallel num_threads(workers) reduction(max : largest)
    {
        try { // nothing may leave the parallel region
            unit_buffers_t b;
            b.window.resize(window);
            b.sums.resize(k_chunk_symbols * job.phases.ratio);
            // Units handed out a few at a time: a worker that the system holds back delays
            // only its own few.
#pragma omp for schedule(dynamic, 4)
            for (std::ptrdiff_t u = 0; u < std::ptrdiff_t(units); ++u) {
                if (stopped.load(std::memory_order_relaxed))
                    continue;
                if (is_stop_requested(request)) {
                    stopped.store(true, std::memory_order_relaxed);
                    continue;
                }
                const std::size_t q0 = std::size_t(u) * k_chunk_symbols;
                run_unit(job, q0, std::min(q0 + k_chunk_symbols, s), b);
            }
            largest = b.peak;
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
    }
    peak = largest;
    return !out_of_memory && !stopped;
}

} // namespace

bool lib_polyphase_interpolator_t::deal_interpolation(const lib_iq_data_arr_t& symbols, uint32 ratio,
                                                      const lib_iq_data_arr_t& taps, lib_iq_data_arr_t& output,
                                                      bool align, fp64* peak)
{
    if (symbols.empty() || taps.empty() || ratio == 0) {
        report(k_class, "deal_interpolation", "Empty Data Array!");
        output.clear();
        return false;
    }
    const uint64 n = uint64(symbols.size()) * ratio;
    if (!is_within_sample_limit(n)) {
        report(k_class, "deal_interpolation", "The waveform of ", n, " samples exceeds the limit of ",
               max_waveform_samples(), " samples!");
        output.clear();
        return false;
    }
    try {
        const phase_taps_t phases(taps, ratio);
        // Every sample is written by exactly one unit: sizing keeps the old values, no fill.
        if (!lib_common_signal_process_t::resize_unless_stopped(output, std::size_t(n)))
            return false;
        const interpolation_job_t job{symbols, phases, align, align ? taps.size() / 2 : 0, output};
        fp64 largest = 0.0;
        if (run_units(job, largest)) {
            if (peak != nullptr)
                *peak = largest;
            return true;
        }
        if (stop_requested()) {
            output.clear();
            return false;
        }
    } catch (const std::bad_alloc&) {
    }
    lib_iq_data_arr_t().swap(output);
    report(k_class, "deal_interpolation", "Not enough memory for the interpolation!");
    return false;
}

} // namespace common_lib
} // namespace dsq
