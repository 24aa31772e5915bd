#include "lib_convolution.h"

#include "lib_common_signal_process.h"
#include "lib_fourier_transform.h"
#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <omp.h>

#include <algorithm>
#include <atomic>
#include <new>

namespace dsq {
namespace common_lib {

namespace {

const char* const k_class = "lib_convolution_t";
std::atomic<bool> g_memory_failure_for_test{false};

// Plain complex product: std::complex's operator* adds NaN/infinity recovery that costs a
// library call per sample and changes nothing for finite values.
inline std::complex<fp64> multiply(const std::complex<fp64>& a, const std::complex<fp64>& b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// Where a convolution of n data samples with m taps is cut into FFT blocks, and which blocks
// touch the wanted output window [first, end).
struct block_layout_t {
    std::size_t length = 0;      // FFT length L, at least 2m
    std::size_t hop = 0;         // H = L/2 data samples per block
    std::size_t first_block = 0; // first block whose result reaches the window
    std::size_t end_block = 0;   // one past the last such block
};

bool make_layout(std::size_t n, std::size_t m, std::size_t first, std::size_t end, block_layout_t& layout)
{
    if (m > (std::size_t{1} << 30)) {
        report(k_class, "deal_fft_convolution", "Filter data array is too long!");
        return false;
    }
    layout.length = plib_t::get_pow2_multiple(uint32(2 * m), 32);
    layout.hop = layout.length / 2;
    const std::size_t hop = layout.hop;
    const std::size_t reach = hop + m - 1; // samples of the result a full block influences
    const std::size_t blocks = (n + hop - 1) / hop;
    layout.first_block = first < reach ? 0 : (first - reach) / hop + 1;
    layout.end_block = std::min(blocks, (end + hop - 1) / hop);
    return true;
}

// The block indices [begin, end) that worker w of a team of t takes: contiguous equal chunks,
// the first (count mod t) workers one block more (OpenMP's static schedule).
void worker_chunk(std::size_t first, std::size_t count, int w, int t, std::size_t& begin, std::size_t& end)
{
    const std::size_t share = count / std::size_t(t);
    const std::size_t extra = count % std::size_t(t);
    const std::size_t index = std::size_t(w);
    begin = first + index * share + std::min(index, extra);
    end = begin + share + (index < extra ? 1 : 0);
}

// The samples to convolve: sample p (p < length) is period[(p + offset) mod period.size()].
struct cyclic_source_t {
    const lib_iq_data_arr_t& period;
    std::size_t offset;
    std::size_t length;

    std::complex<fp64> at(std::size_t p) const { return period[(p + offset) % period.size()]; }

    // Samples [start, start + count) into out, in runs of contiguous memory.
    void copy(std::size_t start, std::size_t count, lib_iq_data_arr_t& out) const
    {
        out.resize(count);
        std::size_t index = (start + offset) % period.size();
        for (std::size_t done = 0; done < count;) {
            const std::size_t run = std::min(count - done, period.size() - index);
            std::copy_n(period.begin() + std::ptrdiff_t(index), run, out.begin() + std::ptrdiff_t(done));
            done += run;
            index = 0;
        }
    }
};

} // namespace

bool lib_convolution_t::deal_fft_convolution(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                             lib_iq_data_arr_t& output, bool parallel)
{
    const std::size_t total = taps.empty() ? data.size() : data.size() + taps.size() - 1;
    return deal_fft_convolution_part(data, taps, 0, total, output, parallel);
}

bool lib_convolution_t::deal_fft_convolution_part(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                                  std::size_t first, std::size_t count,
                                                  lib_iq_data_arr_t& output, bool parallel)
{
    return deal_periodic_fft_convolution_part(data, 0, data.size(), taps, first, count, output, parallel);
}

void lib_convolution_t::set_memory_failure_for_test(bool on)
{
    g_memory_failure_for_test.store(on, std::memory_order_relaxed);
}

bool lib_convolution_t::deal_periodic_fft_convolution_part(const lib_iq_data_arr_t& period, std::size_t offset,
                                                           std::size_t length, const lib_iq_data_arr_t& taps,
                                                           std::size_t first, std::size_t count,
                                                           lib_iq_data_arr_t& output, bool parallel)
{
    // The result is built in place; an output that is also an input goes through a scratch array.
    if (&output == &period || &output == &taps) {
        lib_iq_data_arr_t result;
        const bool ok =
            deal_periodic_fft_convolution_part(period, offset, length, taps, first, count, result, parallel);
        output.swap(result);
        return ok;
    }
    if (period.empty())
        length = 0;
    try {
        if (taps.empty()) { // no filter: the input itself
            report(k_class, "deal_fft_convolution", "Filter data array is too short!");
            first = std::min(first, length);
            output.clear();
            if (first < length)
                cyclic_source_t{period, offset, length}.copy(first, std::min(count, length - first), output);
            return false;
        }
        if (g_memory_failure_for_test.load(std::memory_order_relaxed))
            throw std::bad_alloc();
        return _convolve_blocks(period, offset, length, taps, first, count, output, parallel);
    } catch (const std::bad_alloc&) {
        output.clear();
        output.shrink_to_fit();
        report(k_class, "deal_fft_convolution", "Not enough memory for the convolution!");
        return false;
    }
}

namespace {

// What the workers of one convolution share: inputs read only, each output sample written by
// exactly one worker inside the parallel region.
struct block_job_t {
    const cyclic_source_t& source;
    const lib_iq_data_arr_t& taps_spectrum;
    const block_layout_t& layout;
    std::size_t first; // output window [first, end) of the full convolution
    std::size_t end;
    lib_iq_data_arr_t& output;
    const lib_stop_request_t* stop; // the caller's request: workers have no scope of their own
};

// Overlap-add of one half block: part[0 .. hop) belongs at index start of the full
// convolution; with carry (the second half of the block before), carry[k] + part[k] is stored;
// with accumulate, part is added to what is there.
void write_half(const block_job_t& job, std::size_t start, const std::complex<fp64>* part,
                const std::complex<fp64>* carry, bool accumulate)
{
    const std::size_t lo = std::max(job.first, start);
    const std::size_t hi = std::min(job.end, start + job.layout.hop);
    if (lo >= hi)
        return;
    std::complex<fp64>* out = job.output.data() + (lo - job.first);
    const std::complex<fp64>* in = part + (lo - start);
    const std::size_t count = hi - lo;
    if (accumulate) {
        for (std::size_t k = 0; k < count; ++k)
            out[k] += in[k];
    } else if (carry) {
        const std::complex<fp64>* before = carry + (lo - start);
        for (std::size_t k = 0; k < count; ++k)
            out[k] = before[k] + in[k];
    } else {
        std::copy(in, in + count, out);
    }
}

// Blocks [begin, end) of one worker, in order. Returns with the last block result in last
// (empty without blocks); false when a transform failed or the caller was asked to stop.
bool run_chunk(const block_job_t& job, std::size_t begin, std::size_t end, lib_iq_data_arr_t& last,
               const std::atomic<bool>& failed)
{
    const std::size_t length = job.layout.length;
    const std::size_t hop = job.layout.hop;
    lib_iq_data_arr_t block;
    lib_iq_data_arr_t spectrum;
    lib_iq_data_arr_t result;
    block.reserve(length);
    last.clear();
    for (std::size_t j = begin; j < end && !failed.load(std::memory_order_relaxed); ++j) {
        if (is_stop_requested(job.stop))
            return false;
        const std::size_t start = j * hop;
        job.source.copy(start, std::min(hop, job.source.length - start), block);
        block.resize(length); // zero-padded here, so the transform runs on the block itself
        if (!lib_fourier_transform_t::deal_fft(block, spectrum, uint32(length)))
            return false;
        for (std::size_t k = 0; k < length; ++k)
            spectrum[k] = multiply(spectrum[k], job.taps_spectrum[k]);
        if (!lib_fourier_transform_t::deal_ifft(spectrum, result, 0))
            return false;
        write_half(job, start, result.data(), j == begin ? nullptr : last.data() + hop, false);
        last.swap(result); // its second half overlaps the next block
    }
    return true;
}

// Runs the blocks of the job: with parallel set, shared among OpenMP workers in contiguous
// chunks. False when a transform failed; std::bad_alloc when memory ran out.
bool run_blocks(const block_job_t& job, bool parallel)
{
    const block_layout_t& layout = job.layout;
    const std::size_t blocks = layout.end_block - layout.first_block;
    const int workers = parallel ? int(std::min<std::size_t>(blocks, plib_t::get_thread_number())) : 1;
    // Each worker keeps its last block result; the second half of it is added after the region,
    // where the first half of the next worker's first block (or zero) has been written.
    std::vector<lib_iq_data_arr_t> carries(static_cast<std::size_t>(workers));
    std::vector<std::size_t> chunk_end(static_cast<std::size_t>(workers), 0);
    std::atomic<bool> failed{false};
    std::atomic<bool> out_of_memory{false};

    // num_threads rather than omp_set_num_threads: the caller's thread limit is left as it was,
    // so every call derives the same worker count from it.
#pragma omp parallel num_threads(workers)
    {
        const std::size_t w = std::size_t(omp_get_thread_num());
        std::size_t begin = 0;
        std::size_t stop = 0;
        worker_chunk(layout.first_block, blocks, int(w), omp_get_num_threads(), begin, stop);
        try { // nothing may leave the parallel region
            if (!run_chunk(job, begin, stop, carries[w], failed))
                failed = true;
            chunk_end[w] = stop;
        } catch (const std::bad_alloc&) {
            out_of_memory = true;
            failed = true;
        } catch (...) {
            failed = true;
        }
    }
    if (out_of_memory)
        throw std::bad_alloc(); // reported at the entry, like any other allocation failure
    if (failed)
        return false;
    for (std::size_t w = 0; w < carries.size(); ++w)
        if (!carries[w].empty())
            write_half(job, chunk_end[w] * layout.hop, carries[w].data() + layout.hop, nullptr, true);
    return true;
}

// Sizes the output to count samples without clearing what the blocks overwrite anyway: only
// [zero_from, count) is set to zero. A reused output buffer is not filled twice. False, the
// output empty, when the thread was asked to stop.
bool size_output(lib_iq_data_arr_t& output, std::size_t count, std::size_t zero_from)
{
    if (output.size() > count)
        output.resize(count);
    const std::size_t kept = output.size();
    // New samples are zero already.
    if (!lib_common_signal_process_t::resize_unless_stopped(output, count))
        return false;
    if (zero_from < kept)
        std::fill(output.begin() + std::ptrdiff_t(zero_from), output.begin() + std::ptrdiff_t(kept),
                  std::complex<fp64>());
    return true;
}

} // namespace

bool lib_convolution_t::_convolve_blocks(const lib_iq_data_arr_t& period, std::size_t offset, std::size_t length,
                                         const lib_iq_data_arr_t& taps, std::size_t first, std::size_t count,
                                         lib_iq_data_arr_t& output, bool parallel)
{
    const cyclic_source_t source{period, offset, length};
    const std::size_t total = length + taps.size() - 1;
    first = std::min(first, total);
    const std::size_t end = first + std::min(count, total - first);
    if (end == first) {
        output.clear();
        return true;
    }
    if (taps.size() == 1) { // one tap: the convolution is a plain scaling
        if (!size_output(output, end - first, end - first))
            return false;
        for (std::size_t t = first; t < end; ++t) {
            if (stop_requested_at(t - first)) {
                output.clear();
                return false;
            }
            output[t - first] = multiply(source.at(t), taps[0]);
        }
        return true;
    }
    block_layout_t layout;
    lib_iq_data_arr_t taps_spectrum;
    if (!make_layout(length, taps.size(), first, end, layout)
        || (layout.first_block < layout.end_block
            && !lib_fourier_transform_t::deal_fft(taps, taps_spectrum, uint32(layout.length)))) {
        output.clear();
        return false;
    }
    // The first halves of the blocks cover the window from first up to the end of the last
    // block; only what lies beyond (the tail after the data) starts from zero.
    const std::size_t covered = std::max(first, std::min(end, layout.end_block * layout.hop));
    if (!size_output(output, end - first, covered - first))
        return false;
    if (layout.first_block >= layout.end_block)
        return true; // only the zeros after empty data reach the window

    const block_job_t job{source, taps_spectrum, layout, first, end, output, current_stop_request()};
    if (!run_blocks(job, parallel)) {
        output.clear();
        return false;
    }
    return true;
}

void lib_convolution_t::deal_direct_convolution(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                                lib_iq_data_arr_t& output)
{
    if (taps.empty()) {
        if (&output != &data)
            output = data;
        return;
    }
    output = deal_complex_convolution(taps, data);
}

std::vector<fp64> get_cumulative_sum(const std::vector<fp64>& values)
{
    std::vector<fp64> result;
    result.reserve(values.size());
    fp64 sum = 0.0;
    for (std::size_t k = 0; k < values.size(); ++k) {
        sum = k == 0 ? values[0] : sum + values[k];
        result.push_back(sum);
    }
    return result;
}

namespace {

// result[i + j] += a[j] * b[i], with b in the outer loop: for every output index the products
// are added in ascending data order, as the direct definition reads.
template <typename array_t, typename product_t>
array_t convolve_direct(const array_t& a, const array_t& b, product_t product)
{
    if (a.empty() && b.empty())
        return {};
    array_t result(a.size() + b.size() - 1, typename array_t::value_type{});
    for (std::size_t i = 0; i < b.size(); ++i)
        for (std::size_t j = 0; j < a.size(); ++j)
            result[i + j] += product(a[j], b[i]);
    return result;
}

} // namespace

lib_iq_data_arr_t deal_complex_convolution(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b)
{
    return convolve_direct(a, b, multiply);
}

std::vector<fp64> deal_real_convolution(const std::vector<fp64>& a, const std::vector<fp64>& b)
{
    return convolve_direct(a, b, [](fp64 x, fp64 y) { return x * y; });
}

} // namespace common_lib
} // namespace dsq
