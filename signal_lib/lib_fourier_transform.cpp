#include "lib_fourier_transform.h"

#include "lib_array_allocator.h"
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
#include <atomic>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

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
    uint32 rows = 1;
    const uint32 length = _windowed_transform(input, window_type, 1, work, "get_spectrum", false, rows);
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

// to[r + rows * (c ^ columns / 2)] = from[r * columns + c]: the transpose of rows x columns values
// (powers of two, columns at least 2) with the halves of the result swapped, in tiles shared among up
// to workers threads. False, to a mixture, when the work was asked to stop.
bool transpose_shifted(const fp64* from, fp64* to, uint32 rows, uint32 columns, int workers,
                       const lib_stop_request_t* request)
{
    constexpr std::int64_t k_tile = 4096;
    const std::int64_t tile_rows = std::min<std::int64_t>(rows, 64);
    // A tile lies within one half of the columns, so its columns stay next to each other.
    const std::int64_t tile_columns = std::min<std::int64_t>(columns / 2, k_tile / tile_rows);
    const std::int64_t row_tiles = rows / tile_rows;
    const std::int64_t tiles = row_tiles * (columns / tile_columns);
    const std::int64_t half = columns / 2;
    const std::int64_t step = std::min<std::int64_t>(rows, 8);
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1)
    for (std::int64_t t = 0; t < tiles; ++t) {
        if (is_stop_requested(request))
            continue;
        const std::int64_t first_row = (t % row_tiles) * tile_rows;
        const std::int64_t first_column = (t / row_tiles) * tile_columns;
        if (rows == 1) {
            std::copy_n(from + first_column, tile_columns, to + (first_column ^ half));
            continue;
        }
        // Eight rows at a time: each column's eight values make one cache line of the result.
        for (std::int64_t r = first_row; r < first_row + tile_rows; r += step) {
            for (std::int64_t c = first_column; c < first_column + tile_columns; ++c) {
                const fp64* source = from + r * columns + c;
                fp64* target = to + r + rows * (c ^ half);
                for (std::int64_t i = 0; i < step; ++i)
                    target[i] = source[i * columns];
            }
        }
    }
    return !is_stop_requested(request);
}

// The powers |X[(k + m/2) mod m]|^2 (the halves swapped) at the start of the spectrum's own array,
// read as m doubles, from a spectrum held as rows of m / rows (bin k1 + rows * k2 at
// k1 * (m / rows) + k2; one row: natural order); returns the largest (NaN never wins). The powers
// go first to the upper half, in the order they are held, from the top down (each write lands on
// points already read), then to their places in the lower half. False, the array a mixture, when
// the work was asked to stop.
bool shifted_powers_in_place(std::complex<fp64>* spectrum, uint32 m, uint32 rows, int workers, fp64& top)
{
    fp64* values = reinterpret_cast<fp64*>(spectrum);
    fp64* held = values + m;
    const lib_stop_request_t* request = current_stop_request();
    fp64 largest = 0.0;
    for (std::int64_t end = m; end > 0; end -= k_stop_block) {
        if (is_stop_requested(request))
            return false;
        for (std::int64_t i = end - 1, first = std::max<std::int64_t>(0, end - k_stop_block); i >= first; --i) {
            const fp64 power = std::norm(spectrum[i]);
            held[i] = power;
            largest = std::max(largest, power);
        }
    }
    top = largest;
    return transpose_shifted(held, values, rows, m / rows, workers, request);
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
        if (is_stop_requested(request))
            continue;
        const std::int64_t begin = b * k_block;
        levels_in_place(values + begin, std::min(k_block, std::int64_t(m) - begin), reference_db, floor_db);
    }
    return !is_stop_requested(request);
}

// Transforms of this many points and more go in four steps: a single one of 2^22 points takes
// tens of milliseconds, a four-step one as long, in pieces of a few.
constexpr uint32 k_default_four_step_length = uint32(1) << 22;
std::atomic<uint32> g_four_step_length{k_default_four_step_length};
// Points one piece of a four-step transform covers between two looks at the stop request.
constexpr uint32 k_piece_points = uint32(1) << 17;

// The exponent of a power of two.
unsigned log2_of(uint32 n)
{
    unsigned exponent = 0;
    while ((n >> exponent) > 1)
        ++exponent;
    return exponent;
}

std::complex<fp64> multiply(const std::complex<fp64>& a, const std::complex<fp64>& b)
{
    return {a.real() * b.real() - a.imag() * b.imag(), a.real() * b.imag() + a.imag() * b.real()};
}

// exp(-2 pi i t / n) for t < count, each from its own angle in long double: a root of a product
// of two entries is then within a few ulp.
std::vector<std::complex<fp64>> forward_roots(uint32 count, uint32 n)
{
    constexpr long double k_two_pi_long = 6.283185307179586476925286766559005768L;
    std::vector<std::complex<fp64>> roots(count);
    for (uint32 t = 0; t < count; ++t) {
        const long double angle = k_two_pi_long * static_cast<long double>(t) / static_cast<long double>(n);
        roots[t] = {static_cast<fp64>(std::cos(angle)), static_cast<fp64>(-std::sin(angle))};
    }
    return roots;
}

// The forward transform of n1 * n2 points (powers of two) in place, seen as n1 rows of n2: the
// columns transformed, the twiddles applied, the rows transformed. Bin k1 + n1 * k2 ends at
// k1 * n2 + k2 (the transpose is left to the reader).
class four_step_transform_t {
public:
    four_step_transform_t(std::complex<fp64>* data, uint32 n1, uint32 n2)
        : data(data), n1(n1), n2(n2), shift(log2_of(n2)), coarse(forward_roots(n1, n1)),
          fine(forward_roots(n2, n1 * n2)), columns(std::clamp<uint32>(k_piece_points / n1, 1, n2)),
          buffer(std::size_t(n1) * columns)
    {
    }

    // In pieces of about k_piece_points with a look at the stop request before each. False when
    // a transform failed (reported) or the work was asked to stop, the array a mixture.
    bool run()
    {
        for (uint32 first = 0; first < n2; first += columns) {
            if (stop_requested() || !_transform_columns(first))
                return false;
        }
        const uint32 rows = std::clamp<uint32>(k_piece_points / n2, 1, n1);
        for (uint32 first = 0; first < n1; first += rows) {
            if (stop_requested() || !engine.deal_batched_transform({n2, rows, 1, n2}, data + std::size_t(first) * n2,
                                                                   false))
                return false;
        }
        return true;
    }

private:
    // The columns from first on, through the buffer (n1 rows of that many, so that each copy
    // reads and writes whole runs): copied in, transformed there, copied back with their
    // twiddles exp(-2 pi i k1 j2 / n) at row k1, column j2. The exponent k1 * j2 < n splits
    // into (k1 * j2) / n2 (a root of n1) and (k1 * j2) mod n2 (a root of n).
    bool _transform_columns(uint32 first)
    {
        std::complex<fp64>* piece = buffer.data();
        for (uint32 k1 = 0; k1 < n1; ++k1)
            std::copy_n(data + std::size_t(k1) * n2 + first, columns, piece + std::size_t(k1) * columns);
        if (!engine.deal_batched_transform({n1, columns, columns, 1}, piece, false))
            return false;
        const uint32 mask = n2 - 1;
        for (uint32 k1 = 0; k1 < n1; ++k1) {
            const std::complex<fp64>* from = piece + std::size_t(k1) * columns;
            std::complex<fp64>* to = data + std::size_t(k1) * n2 + first;
            uint32 exponent = k1 * first;
            for (uint32 c = 0; c < columns; ++c, exponent += k1)
                to[c] = multiply(from[c], multiply(coarse[exponent >> shift], fine[exponent & mask]));
        }
        return true;
    }

    lib_fft_plan_manager_t& engine = lib_fft_plan_manager_t::get_instance();
    std::complex<fp64>* const data;
    const uint32 n1;
    const uint32 n2;
    const unsigned shift;
    const std::vector<std::complex<fp64>> coarse;
    const std::vector<std::complex<fp64>> fine;
    const uint32 columns;
    std::vector<std::complex<fp64>, lib_array_allocator_t<std::complex<fp64>>> buffer;
};

// Rows of a four-step transform of n points (a power of two): the square root, rounded down.
uint32 four_step_rows(uint32 n)
{
    return uint32(1) << (log2_of(n) / 2);
}

} // namespace

uint32 lib_fourier_transform_t::four_step_length()
{
    return g_four_step_length.load(std::memory_order_relaxed);
}

void lib_fourier_transform_t::set_four_step_length(uint32 n)
{
    g_four_step_length = n != 0 ? n : k_default_four_step_length;
}

uint32 lib_fourier_transform_t::_windowed_transform(const lib_iq_data_arr_t& input, int window_type, int workers,
                                                    lib_spectrum_work_t& work, const char* caller, bool in_place,
                                                    uint32& rows)
{
    rows = 1;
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
    // the array and run slower than one thread. A long one goes in four steps, which can stop
    // within milliseconds. Otherwise the cached plan of its length runs between the two arrays.
    bool transformed = false;
    if (!in_place) {
        transformed = lib_fft_plan_manager_t::get_instance().deal_unscaled_transform(length, work.get_input(),
                                                                                     work.get_output(), false);
    } else if (length >= four_step_length()) {
        rows = four_step_rows(length);
        transformed = four_step_transform_t(work.get_input(), rows, length / rows).run();
    } else {
        transformed = lib_fftw_plan_multi_thread_t::get_instance().deal_unscaled_forward(length, work.get_input(),
                                                                                         work.get_output(), 1);
    }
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
    uint32 rows = 1;
    const uint32 length = _windowed_transform(input, window_type, workers, work, "get_spectrum_db", true, rows);
    if (length == 0) {
        return nullptr;
    }
    fp64 top = 0.0;
    if (!shifted_powers_in_place(work.get_output(), length, rows, workers, top))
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
