#include "lib_polyphase_interpolator.h"

#include "lib_report.h"
#include "lib_sample_limit.h"
#include "plib.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <cstring>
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
    lib_iq_data_arr_t sums;   // one phase's outputs of the unit
    lib_iq_data_arr_t block;  // the unit's outputs in stream order
};

// sums[i] = sum over l of taps[l] * window[i + longest - 1 - l], for count outputs.
void phase_sums(const interpolation_job_t& job, std::size_t r, std::size_t count, unit_buffers_t& b)
{
    const phase_taps_t& p = job.phases;
    const std::complex<fp64>* taps = p.taps.data() + r * p.longest;
    std::fill_n(b.sums.begin(), count, std::complex<fp64>());
    fp64* __restrict sums = reinterpret_cast<fp64*>(b.sums.data());
    for (std::size_t l = 0; l < p.length[r]; ++l) {
        const fp64* __restrict in = reinterpret_cast<const fp64*>(b.window.data() + (p.longest - 1 - l));
        const fp64 re = taps[l].real();
        if (p.real) {
#pragma omp simd
            for (std::size_t k = 0; k < 2 * count; ++k)
                sums[k] += re * in[k];
        } else {
            const fp64 im = taps[l].imag();
            for (std::size_t i = 0; i < count; ++i) {
                sums[2 * i] += re * in[2 * i] - im * in[2 * i + 1];
                sums[2 * i + 1] += re * in[2 * i + 1] + im * in[2 * i];
            }
        }
    }
}

// Outputs of stream positions [q0 R, q1 R) into their places (cyclically shifted by the delay).
void run_unit(const interpolation_job_t& job, std::size_t q0, std::size_t q1, unit_buffers_t& b)
{
    const phase_taps_t& p = job.phases;
    const std::size_t count = q1 - q0;
    const std::size_t ratio = p.ratio;
    const std::ptrdiff_t start = std::ptrdiff_t(q0) - std::ptrdiff_t(p.longest - 1);
    const bool inside = start >= 0 && q1 <= job.symbols.size();
    for (std::size_t i = 0; i < count + p.longest - 1; ++i)
        b.window[i] = inside ? job.symbols[std::size_t(start) + i] : job.symbol(start + std::ptrdiff_t(i));
    for (std::size_t r = 0; r < ratio; ++r) {
        phase_sums(job, r, count, b);
        for (std::size_t i = 0; i < count; ++i)
            b.block[i * ratio + r] = b.sums[i];
    }
    // Stream position u = q0 R + i goes to output u - delay, modulo n when cyclic (a plain
    // convolution has no delay).
    const std::size_t n = job.output.size();
    const std::size_t produced = count * ratio;
    std::size_t from = 0;
    std::size_t to = (q0 * ratio + n - job.delay % n) % n;
    while (from < produced && to < n) {
        const std::size_t run = std::min(produced - from, n - to);
        std::memcpy(static_cast<void*>(job.output.data() + to), b.block.data() + from, run * sizeof(b.block[0]));
        from += run;
        to = job.cyclic ? 0 : n;
    }
}

bool run_units(const interpolation_job_t& job)
{
    const std::size_t s = job.symbols.size();
    const std::size_t units = (s + k_chunk_symbols - 1) / k_chunk_symbols;
    const std::size_t window = k_chunk_symbols + job.phases.longest - 1;
    const bool parallel = job.output.size() >= k_parallel_min && units > 1;
    const int workers = parallel ? int(std::min<std::size_t>(units, plib_t::get_thread_number())) : 1;
    std::atomic<bool> out_of_memory{false};
#pragma omp parallel num_threads(workers)
    {
        try { // nothing may leave the parallel region
            unit_buffers_t b;
            b.window.resize(window);
            b.sums.resize(k_chunk_symbols);
            b.block.resize(k_chunk_symbols * job.phases.ratio);
#pragma omp for schedule(static)
            for (std::ptrdiff_t u = 0; u < std::ptrdiff_t(units); ++u) {
                const std::size_t q0 = std::size_t(u) * k_chunk_symbols;
                run_unit(job, q0, std::min(q0 + k_chunk_symbols, s), b);
            }
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
        }
    }
    return !out_of_memory;
}

} // namespace

bool lib_polyphase_interpolator_t::deal_interpolation(const lib_iq_data_arr_t& symbols, uint32 ratio,
                                                      const lib_iq_data_arr_t& taps, lib_iq_data_arr_t& output,
                                                      bool align)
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
        output.resize(std::size_t(n));
        const interpolation_job_t job{symbols, phases, align, align ? taps.size() / 2 : 0, output};
        if (run_units(job))
            return true;
    } catch (const std::bad_alloc&) {
    }
    lib_iq_data_arr_t().swap(output);
    report(k_class, "deal_interpolation", "Not enough memory for the interpolation!");
    return false;
}

} // namespace common_lib
} // namespace dsq
