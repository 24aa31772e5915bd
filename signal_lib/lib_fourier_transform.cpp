#include "lib_fourier_transform.h"

#include "lib_fft_plan_manager.h"
#include "lib_fftw_functions.h"
#include "lib_fftw_plan_multi_thread.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_simd.h"
#include "lib_spectrum_work.h"
#include "lib_stop_request.h"
#include "lib_window_function.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

#if defined(__GNUC__) && !defined(__clang__) && defined(__x86_64__) && defined(__GLIBC__) && \
    !defined(BRIMVALE_SANITIZED)
// glibc's vector logarithms (libmvec, within 4 ulp of the scalar one): the levels of a spectrum
// take a logarithm per bin, which is most of their cost. The build compiles this file without
// errno, so the loop can call them.
extern "C" __attribute__((simd("notinbranch"))) double log(double) noexcept;
#endif

namespace dsq {
namespace common_lib {

namespace {
constexpr uint32 k_spectrum_min_length = 4;
} // namespace

uint32 lib_fourier_transform_t::_transform_length(std::size_t input_length, uint32 requested)
{
    // An input beyond 32 bits maps to the largest length, which the engine then refuses as
    // shorter than its input.
    const uint32 input = static_cast<uint32>(
        std::min<std::size_t>(input_length, std::numeric_limits<uint32>::max()));
    return requested < input ? input : requested;
}

bool lib_fourier_transform_t::deal_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length)
{
    return lib_fft_plan_manager_t::get_instance().deal_transform(_transform_length(input.size(), length),
                                                                 input, output, false);
}

bool lib_fourier_transform_t::deal_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length)
{
    return lib_fft_plan_manager_t::get_instance().deal_transform(_transform_length(input.size(), length),
                                                                 input, output, true);
}

bool lib_fourier_transform_t::deal_multi_thread_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                    int thread_count, uint32 length)
{
    if (thread_count <= 0) {
        report_line("lib_fourier_transform_t::deal_multi_thread_fft Report : Illegal Thread Number!");
        return false;
    }
    return _deal_multi_thread(input, output, thread_count, length, false);
}

bool lib_fourier_transform_t::deal_multi_thread_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                     int thread_count, uint32 length)
{
    if (thread_count <= 0) {
        report_line("lib_fourier_transform_t::deal_multi_thread_ifft Report : Illegal Thread Number!");
        return false;
    }
    return _deal_multi_thread(input, output, thread_count, length, true);
}

bool lib_fourier_transform_t::_deal_multi_thread(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                                 int thread_count, uint32 length, bool backward)
{
    lib_fftw_plan_multi_thread_t& engine = lib_fftw_plan_multi_thread_t::get_instance();
    engine.set_thread_number(thread_count);
    const bool done = engine.deal_transform(_transform_length(input.size(), length), input, output, backward);
    engine.reset_thread_number();
    return done;
}

void lib_fourier_transform_t::fft_shift(lib_iq_data_arr_t& data)
{
    const std::size_t half = (data.size() + 1) / 2;
    std::rotate(data.begin(), data.begin() + static_cast<std::ptrdiff_t>(half), data.end());
}

bool lib_fourier_transform_t::get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                           bool normalize, int window_type)
{
    lib_spectrum_work_t work;
    const uint32 length = _windowed_transform(input, window_type, 1, work, "get_spectrum", false);
    if (length == 0) {
        return false; // reported; the output stays as it was
    }
    output.assign(work.get_output(), work.get_output() + length);
    fft_shift(output);
    if (normalize) {
        lib_normalization_t::amplitude_max_normalize(output);
    }
    return true;
}

uint32 lib_fourier_transform_t::spectrum_length(std::size_t n)
{
    // Beyond 32 bits the doubling cannot get there: 0 with the report.
    const uint32 count = static_cast<uint32>(std::min<std::size_t>(n, std::numeric_limits<uint32>::max()));
    const uint32 length = plib_t::get_pow2_multiple(count, k_spectrum_min_length);
    return is_fftw_length(length) ? length : 0;
}

namespace {

// Passes over a spectrum go in blocks of this many points: a stop request is looked at between
// them (the threads of a pass have no scope of their own: they are handed the request).
constexpr std::int64_t k_stop_block = std::int64_t(1) << 16;

bool is_stopped(const lib_stop_request_t* request)
{
    return request != nullptr && request->is_requested();
}

// The powers |X[(k + m/2) mod m]|^2 (the halves swapped) at the start of the spectrum's own array,
// read as m doubles; returns the largest (NaN never wins). First each bin's power goes to its own
// real part, then the powers move to their places: the upper half's from the top down (each read
// lies below every place written so far), the lower half's from above the first m doubles.
// False, the array a mixture, when the work was asked to stop.
bool shifted_powers_in_place(std::complex<fp64>* spectrum, uint32 m, int workers, fp64& top)
{
    const std::int64_t half = m / 2; // m is a power of two of at least 4
    const std::int64_t blocks = (std::int64_t(m) + k_stop_block - 1) / k_stop_block;
    fp64* values = reinterpret_cast<fp64*>(spectrum);
    const lib_stop_request_t* request = current_stop_request();
    fp64 largest = 0.0;
#pragma omp parallel for schedule(static) num_threads(workers) reduction(max : largest) if (workers > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (is_stopped(request))
            continue;
        const std::int64_t end = std::min(std::int64_t(m), (b + 1) * k_stop_block);
        for (std::int64_t j = b * k_stop_block; j < end; ++j) {
            const fp64 power = std::norm(spectrum[j]);
            values[2 * j] = power;
            largest = std::max(largest, power);
        }
    }
    top = largest;
    for (std::int64_t k = std::int64_t(m) - 1; k >= half; --k) {
        if (k % k_stop_block == 0 && is_stopped(request))
            return false;
        values[k] = values[2 * k - m];
    }
    const std::int64_t lower_blocks = (half + k_stop_block - 1) / k_stop_block;
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1)
    for (std::int64_t b = 0; b < lower_blocks; ++b) {
        if (is_stopped(request))
            continue;
        const std::int64_t end = std::min(half, (b + 1) * k_stop_block);
        for (std::int64_t k = b * k_stop_block; k < end; ++k)
            values[k] = values[2 * k + m];
    }
    return !is_stopped(request);
}

// 10*log10(p) as a multiple of the natural logarithm, which costs less than half of log10.
constexpr fp64 k_db_per_neper = 4.3429448190325182765; // 10 / ln(10)

// values[k] = max(10*log10(values[k]) - reference_db, floor_db) for count values, in place; NaN
// stays NaN.
BRIMVALE_SIMD_CLONES void levels_in_place(fp64* values, std::int64_t count, fp64 reference_db, fp64 floor_db)
{
#pragma omp simd
    for (std::int64_t k = 0; k < count; ++k) {
        const fp64 level = k_db_per_neper * std::log(values[k]) - reference_db;
        values[k] = std::max(level, floor_db);
    }
}

// The same on m values in blocks shared among up to workers threads; false, the values a
// mixture, when the work was asked to stop.
bool powers_to_db(fp64* values, uint32 m, fp64 reference_db, fp64 floor_db, int workers)
{
    constexpr std::int64_t k_block = 1 << 14;
    const std::int64_t blocks = (std::int64_t(m) + k_block - 1) / k_block;
    const lib_stop_request_t* request = current_stop_request();
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        if (is_stopped(request))
            continue;
        const std::int64_t begin = b * k_block;
        levels_in_place(values + begin, std::min(k_block, std::int64_t(m) - begin), reference_db, floor_db);
    }
    return !is_stopped(request);
}

} // namespace

uint32 lib_fourier_transform_t::_windowed_transform(const lib_iq_data_arr_t& input, int window_type, int workers,
                                                    lib_spectrum_work_t& work, const char* caller, bool in_place)
{
    const uint32 length = spectrum_length(input.size());
    if (length == 0) {
        report("lib_fourier_transform_t", caller, "Input too long for a spectrum: ", input.size());
        return 0;
    }
    if (!work.reserve(length, in_place)) {
        report("lib_fourier_transform_t", caller, "Not enough memory for the spectrum!");
        return 0;
    }
    lib_window_function_t::window_into(input, window_type, work.get_input(), workers);
    if (stop_requested())
        return 0;
    work.pad_input_from(input.size());
    // In place, the transform gets a plan of its own (cheap beside a transform) on one thread:
    // FFTW's threaded in-place plans of millions of points were seen to take a buffer as large as
    // the array and run slower than one thread. Otherwise the cached plan of its length runs
    // between the two arrays.
    const bool transformed =
        in_place ? lib_fftw_plan_multi_thread_t::get_instance().deal_unscaled_forward(length, work.get_input(),
                                                                                      work.get_output(), 1)
                 : lib_fft_plan_manager_t::get_instance().deal_unscaled_transform(length, work.get_input(),
                                                                                  work.get_output(), false);
    if (in_place)
        work.forget_input();
    if (!transformed || stop_requested()) {
        return 0;
    }
    return length;
}

fp64* lib_fourier_transform_t::get_spectrum_db(const lib_iq_data_arr_t& input, int window_type, fp64 floor_db,
                                               int workers, lib_spectrum_work_t& work)
{
    workers = std::max(workers, 1);
    const uint32 length = _windowed_transform(input, window_type, workers, work, "get_spectrum_db", true);
    if (length == 0) {
        return nullptr;
    }
    fp64 top = 0.0;
    if (!shifted_powers_in_place(work.get_output(), length, workers, top))
        return nullptr;
    fp64* levels = reinterpret_cast<fp64*>(work.get_output());
    // Levels relative to the strongest bin: the division of get_spectrum's normalisation becomes
    // a subtraction of its level.
    const bool normalize = lib_normalization_t::check_amplitude_max_divisor(std::sqrt(top));
    if (!powers_to_db(levels, length, normalize ? k_db_per_neper * std::log(top) : 0.0, floor_db, workers))
        return nullptr;
    return levels;
}

} // namespace common_lib
} // namespace dsq
