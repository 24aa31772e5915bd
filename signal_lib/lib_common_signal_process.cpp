/*
 * Sample-array operations: a frequency shift whose phasor depends only on the absolute sample
 * index, detection and removal of runs of near-zero samples for real and complex arrays through
 * shared templates, and padding or growth of arrays. The *_unless_stopped variants work in blocks
 * of 65536 samples and call stop_requested before each block, returning false at the first request
 * and leaving the array partly processed or, for resize_unless_stopped, emptied.
 */
#include "lib_common_signal_process.h"

#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace common_lib {

namespace {
constexpr fp64 k_two_pi = 6.28318530717958647692;
// Samples handled between two looks at the stop request.
constexpr std::size_t k_block = std::size_t(1) << 16;

// Overloads that let the zero-run templates treat real and complex samples alike.
fp64 magnitude(fp64 x) { return std::fabs(x); }
fp64 magnitude(const std::complex<fp64>& x) { return plib_t::get_complex_amplitude(x); }

// True only when all count samples from start lie inside data and each magnitude is at most
// k_zero_floor; size 10, start 8, count 3 gives last 10 and false.
template <typename array_t>
bool zero_segment(const array_t& data, std::int64_t start, uint32 count)
{
    const std::int64_t last = std::int64_t(start) + std::int64_t(count) - 1;
    if (last >= std::int64_t(data.size()))
        return false;
    for (std::int64_t i = start; i <= last; ++i) {
        if (magnitude(data[std::size_t(i)]) > k_zero_floor)
            return false;
    }
    return true;
}

// Runs shorter than three are kept; once three zeros are found, they and every following zero are
// skipped. Example: 1,0,0,2,0,0,0,0,3 becomes 1,0,0,2,3.
template <typename array_t>
void remove_zero_runs(const array_t& in, array_t& out)
{
    out.clear();
    out.reserve(in.size());
    std::size_t i = 0;
    while (i < in.size()) {
        if (zero_segment(in, std::int64_t(i), 3)) { // 64-bit: no wrap on long arrays
            i += 3;
            while (i < in.size() && magnitude(in[i]) <= k_zero_floor)
                ++i;
        } else {
            out.push_back(in[i]);
            ++i;
        }
    }
}
} // namespace

namespace {
// The phasor is taken from the absolute index i, so shifting block by block gives the same samples
// as one pass over the whole array.
void shift_range(lib_iq_data_arr_t& data, std::size_t first, std::size_t end, fp64 step, fp64 phase)
{
    for (std::size_t i = first; i < end; ++i)
        data[i] *= lib_common_signal_process_t::shift_phasor(i, step, phase);
}
} // namespace

void lib_common_signal_process_t::frequency_shift(lib_iq_data_arr_t& data, fp64 f, fp64 phase)
{
    shift_range(data, 0, data.size(), shift_step(f), phase);
}

bool lib_common_signal_process_t::frequency_shift_unless_stopped(lib_iq_data_arr_t& data, fp64 f, fp64 phase)
{
    const fp64 step = shift_step(f);
    for (std::size_t first = 0; first < data.size(); first += k_block) {
        if (stop_requested())
            return false;
        shift_range(data, first, std::min(data.size(), first + k_block), step, phase);
    }
    return true;
}

fp64 lib_common_signal_process_t::shift_step(fp64 f)
{
    return k_two_pi * f;
}

// Each phasor is computed from i directly rather than by repeated rotation, so no rounding error
// builds up along a long waveform.
std::complex<fp64> lib_common_signal_process_t::shift_phasor(std::size_t i, fp64 step, fp64 phase)
{
    const fp64 theta = fp64(i) * step + phase;
    return {std::cos(theta), std::sin(theta)};
}

bool lib_common_signal_process_t::is_zero_segment(const std::vector<fp64>& data, int start, uint32 count)
{
    return zero_segment(data, start, count);
}

bool lib_common_signal_process_t::is_zero_segment(const lib_iq_data_arr_t& data, int start, uint32 count)
{
    return zero_segment(data, start, count);
}

void lib_common_signal_process_t::remove_zero_segments(const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out)
{
    remove_zero_runs(in, out);
}

void lib_common_signal_process_t::remove_zero_segments(const std::vector<fp64>& in, std::vector<fp64>& out)
{
    remove_zero_runs(in, out);
}

// Only grows: n of zero or less, or an array already that long, leaves it unchanged.
void lib_common_signal_process_t::pad_array_zero(lib_iq_data_arr_t& data, int n)
{
    if (n > 0 && data.size() < std::size_t(n))
        data.resize(std::size_t(n), {0.0, 0.0});
}

uint32 lib_common_signal_process_t::pad_array_crc(lib_iq_data_arr_t& data, uint32 n)
{
    // Empty input has nothing to repeat, so it becomes n zero samples.
    if (data.empty()) {
        report("lib_common_signal_process_t", "pad_array_crc", "Empty Data Array!");
        data.assign(n, {0.0, 0.0});
        return n;
    }
    const std::size_t length = data.size();
    if (length >= n)
        return uint32(length);
    // Length 3, n 7: ceil(7/3) = 3 copies, 9 samples, more than n.
    const std::size_t copies = std::size_t(std::ceil(fp64(n) / fp64(length)));
    // Grown first, then filled: inserting a range of the vector into itself is not allowed.
    data.resize(copies * length);
    for (std::size_t k = 1; k < copies; ++k)
        std::copy_n(data.begin(), length, data.begin() + std::ptrdiff_t(k * length));
    return uint32(data.size());
}

bool lib_common_signal_process_t::resize_unless_stopped(lib_iq_data_arr_t& data, std::size_t n)
{
    // Shrinking needs no stop check; growing reserves once so the block-wise appends never
    // reallocate.
    if (n <= data.size()) {
        data.resize(n);
        return true;
    }
    data.reserve(n);
    if (append_zeros_unless_stopped(data, n - data.size()))
        return true;
    data.clear();
    return false;
}

bool lib_common_signal_process_t::append_unless_stopped(lib_iq_data_arr_t& data, const std::complex<fp64>* from,
                                                        std::size_t count)
{
    for (std::size_t i = 0; i < count; i += k_block) {
        if (stop_requested())
            return false;
        // Inserted a block at a time so a stop request is seen within 65536 samples.
        data.insert(data.end(), from + i, from + i + std::min(k_block, count - i));
    }
    return true;
}

bool lib_common_signal_process_t::append_zeros_unless_stopped(lib_iq_data_arr_t& data, std::size_t count)
{
    const std::size_t end = data.size() + count;
    while (data.size() < end) {
        if (stop_requested())
            return false;
        data.resize(std::min(end, data.size() + k_block)); // value-initialised: zeros
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
