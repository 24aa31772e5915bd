/*
 * Builds window functions as IQ arrays with zero imaginary parts and multiplies sample arrays by
 * them. Each generator hands a per-sample formula to _fill_window, which clears the output,
 * evaluates the formula for each index over the span N - 1 and optionally normalises by the sum.
 * The cosine-sum windows share one evaluator driven by coefficient tables, and the Kaiser window
 * uses the polynomial Bessel approximation. window_into picks a window by type code, always
 * normalised, and applies it in 64k-sample blocks on OpenMP threads, looking at the stop request
 * between blocks.
 */
#include "lib_window_function.h"

#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>

namespace dsq {
namespace common_lib {

namespace {

constexpr fp64 k_two_pi = 6.283185307179586476925286766559;

// Position of sample i in a window of span d = N - 1, from -1 at the start to 1 at the end.
fp64 centred_position(uint32 i, fp64 d)
{
    // With N = 5, d = 4: i = 0 gives -1, i = 2 gives 0 and i = 4 gives 1.
    return (static_cast<fp64>(i) - d / 2.0) / (d / 2.0);
}

// Cosine-sum coefficient tables, c_0 first; built once on first use (thread-safe).
const std::vector<fp64>& hamming_coefficients()
{
    // Phase is 0 at the first sample, so c_0 + c_1 = 0.08 is the edge value and c_0 - c_1 = 1.0
    // the centre value.
    static const std::vector<fp64> table{0.54, -0.46};
    return table;
}

const std::vector<fp64>& hanning_coefficients()
{
    static const std::vector<fp64> table{0.5, -0.5};
    return table;
}

const std::vector<fp64>& blackman_coefficients()
{
    static const std::vector<fp64> table{0.42, -0.5, 0.08};
    return table;
}

const std::vector<fp64>& blackman_harris_coefficients()
{
    static const std::vector<fp64> table{0.35875, -0.48829, 0.14128, -0.01168};
    return table;
}

const std::vector<fp64>& flat_top_coefficients()
{
    static const std::vector<fp64> table{0.21557895, -0.41663158, 0.277263158, -0.083578947, 0.006947368};
    return table;
}

const std::vector<fp64>& five_term_cosine_coefficients()
{
    static const std::vector<fp64> table{0.3232153789, -0.47149214396, 0.17553412995, -0.0284969901,
                                         0.00126135709};
    return table;
}

// I0 approximations accurate to double precision (the published 53-bit minimax set).
// Small arguments, x < 7.75: I0 = 1 + a * P(a) with a = x^2 / 4.
const std::vector<fp64>& bessel_i0_small_coefficients()
{
    static const std::vector<fp64> table{
        1.00000000000000000e+00, 2.49999999999999909e-01, 2.77777777777782257e-02,
        1.73611111111023792e-03, 6.94444444453352521e-05, 1.92901234513219920e-06,
        3.93675991102510739e-08, 6.15118672704439289e-10, 7.59407002058973446e-12,
        7.59389793369836367e-14, 6.27767773636292611e-16, 4.34709704153272287e-18,
        2.63417742690109154e-20, 1.13943037744822825e-22, 9.07926920085624812e-25};
    return table;
}

// Medium arguments, 7.75 <= x < 500: I0 = e^x * Q(1/x) / sqrt(x).
const std::vector<fp64>& bessel_i0_medium_coefficients()
{
    static const std::vector<fp64> table{
        3.98942280401425088e-01,  4.98677850604961985e-02,  2.80506233928312623e-02,
        2.92211225165989227e-02,  4.44207299493659561e-02,  1.30970574605856719e-01,
        -3.35052280231727022e+00, 2.33025711583514727e+02,  -1.13366350697172355e+04,
        4.24057674317867331e+05,  -1.23157028595698731e+07, 2.80231938155267516e+08,
        -5.01883999713777929e+09, 7.08029243015109113e+10,  -7.84261082124811106e+11,
        6.76825737854096565e+12,  -4.49034849696138065e+13, 2.24155239966958995e+14,
        -8.13426467865659318e+14, 2.02391097391687777e+15,  -3.08675715295370878e+15,
        2.17587543863819074e+15};
    return table;
}

// Large arguments, x >= 500: I0 = R(1/x) / sqrt(x) * (e^(x/2))^2, split so e^x cannot overflow early.
const std::vector<fp64>& bessel_i0_large_coefficients()
{
    static const std::vector<fp64> table{3.98942280401432905e-01, 4.98677850491434560e-02,
                                         2.80506308916506102e-02, 2.92179096853915176e-02,
                                         4.53371208762579442e-02};
    return table;
}

// Non-positive lengths become 0, so an int length of -3 gives an empty window instead of wrapping
// to a huge unsigned count.
uint32 window_length(int n)
{
    return n > 0 ? static_cast<uint32>(n) : 0;
}

} // namespace

template <typename formula_t>
void lib_window_function_t::_fill_window(lib_iq_data_arr_t& output, uint32 n, bool normalize,
                                         const formula_t& formula)
{
    output.clear();
    output.reserve(n);
    if (n == 1) {
        output.emplace_back(1.0, 0.0); // every formula divides by N - 1
    } else {
        const fp64 span = static_cast<fp64>(n - 1);
        for (uint32 i = 0; i < n; ++i) {
            output.emplace_back(formula(i, span), 0.0);
        }
    }
    // Normalisation runs only after every sample exists, since its divisor is the sum over the
    // whole window.
    if (normalize) {
        lib_normalization_t::sum_normalize(output);
    }
}

void lib_window_function_t::_cosine_sum_window(lib_iq_data_arr_t& output, uint32 n, bool normalize,
                                               const std::vector<fp64>& coefficients)
{
    _fill_window(output, n, normalize, [&coefficients](uint32 i, fp64 span) {
        // Hanning with N = 5: i = 2 gives phase pi and 0.5 - 0.5 * cos(pi) = 1; i = 0 gives 0. The
        // k = 0 term is c_0 itself, since cos 0 = 1.
        const fp64 phase = k_two_pi * static_cast<fp64>(i) / span;
        fp64 sum = 0.0;
        for (std::size_t k = 0; k < coefficients.size(); ++k) {
            sum += coefficients[k] * std::cos(phase * static_cast<fp64>(k));
        }
        return sum;
    });
}

void lib_window_function_t::get_rectangle_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _fill_window(output, n, normalize, [](uint32, fp64) { return 1.0; });
}

void lib_window_function_t::get_hamming_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, hamming_coefficients());
}

void lib_window_function_t::get_hanning_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, hanning_coefficients());
}

void lib_window_function_t::generate_gauss_window(lib_iq_data_arr_t& output, uint32 n, bool normalize,
                                                  fp64 width_factor)
{
    // Filling with n zeros first means a rejected width factor still leaves an array of the
    // requested length; on success _fill_window clears and refills it.
    output.assign(n, std::complex<fp64>(0.0, 0.0));
    if (width_factor < 0.0 || std::fabs(width_factor) < k_zero_floor) {
        report("lib_window_function_t", "generate_gauss_window", "Width_factor should be positive!");
        return;
    }
    _fill_window(output, n, normalize, [width_factor](uint32 i, fp64 span) {
        // The width factor sets how many standard deviations the ends lie from the centre: with
        // 2.5 the end samples get exp(-3.125), about 0.044.
        const fp64 x = width_factor * centred_position(i, span);
        return std::exp(-0.5 * x * x);
    });
}

void lib_window_function_t::generate_kaiser_window(lib_iq_data_arr_t& output, int n, bool normalize, fp64 beta)
{
    // Rejected before _kaiser_window, so the output vector keeps whatever it held.
    if (beta < 0.0) {
        report("lib_window_function_t", "generate_kaiser_window", "Beta should be NOT Negative!");
        return;
    }
    _kaiser_window(output, n, normalize, beta);
}

void lib_window_function_t::_kaiser_window(lib_iq_data_arr_t& output, int n, bool normalize, fp64 beta)
{
    // Dividing by I0(beta) makes the centre sample, where r = 0, exactly 1; the end samples get 1
    // / I0(beta).
    const fp64 scale = _bessel_i0(beta);
    _fill_window(output, window_length(n), normalize, [beta, scale](uint32 i, fp64 span) {
        const fp64 r = centred_position(i, span);
        // max(0, ...) stops rounding that puts r slightly beyond plus or minus 1 from handing sqrt
        // a negative argument.
        return _bessel_i0(beta * std::sqrt(std::max(0.0, 1.0 - r * r))) / scale;
    });
}

void lib_window_function_t::get_blackman_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, blackman_coefficients());
}

void lib_window_function_t::get_blackman_harris_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, blackman_harris_coefficients());
}

void lib_window_function_t::get_flat_top_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, flat_top_coefficients());
}

void lib_window_function_t::get_five_term_cosine_window(lib_iq_data_arr_t& output, uint32 n, bool normalize)
{
    _cosine_sum_window(output, n, normalize, five_term_cosine_coefficients());
}

void lib_window_function_t::_generate_win_data_arr(lib_iq_data_arr_t& output, int type, int n, bool normalize)
{
    // The Kaiser case takes the signed n itself and clamps it through window_length inside
    // _kaiser_window, so every case sees the same length.
    const uint32 length = window_length(n);
    switch (type) {
    case k_rectangle: get_rectangle_window(output, length, normalize); break;
    case k_hamming: get_hamming_window(output, length, normalize); break;
    case k_hanning: get_hanning_window(output, length, normalize); break;
    case k_gauss: generate_gauss_window(output, length, normalize, k_default_gauss_width_factor); break;
    case k_kaiser: generate_kaiser_window(output, n, normalize, k_default_kaiser_beta); break;
    case k_blackman: get_blackman_window(output, length, normalize); break;
    case k_blackman_harris: get_blackman_harris_window(output, length, normalize); break;
    case k_flat_top: get_flat_top_window(output, length, normalize); break;
    case k_five_term_cosine: get_five_term_cosine_window(output, length, normalize); break;
    default:
        report_line("lib_window_function_t::_generate_win_data_arr Report : Error Window Function Type!");
        get_rectangle_window(output, length, normalize);
        break;
    }
}

void lib_window_function_t::apply_window_functon(lib_iq_data_arr_t& data, int type)
{
    window_into(data, type, data.data());
}

void lib_window_function_t::window_into(const lib_iq_data_arr_t& data, int type, std::complex<fp64>* out,
                                        int workers)
{
    // Worker counts below 1 become 1, which also switches off the parallel clause in
    // _weigh_blocks.
    workers = std::max(workers, 1);
    const std::size_t n = data.size();
    // Arrays of 0 or 1 samples pass through unweighted; when out is data itself nothing is
    // touched.
    if (n < 2) {
        report("lib_window_function_t", "apply_window_functon", "Input Data Array is Too Short!");
        if (out != data.data())
            std::copy(data.begin(), data.end(), out);
        return;
    }
    const std::complex<fp64>* in = data.data();
    // Above INT_MAX samples even the rectangle goes through the generic path below, whose window
    // is capped at INT_MAX samples.
    if (type == k_rectangle && n <= INT_MAX) {
        // The normalised rectangle is 1/N everywhere: one scaling pass instead of a window array
        // as long as the data (the spectrum preview windows millions of samples this way).
        const fp64 weight = 1.0 / static_cast<fp64>(n);
        _weigh_blocks(in, n, out, workers, [weight](std::size_t) { return weight; });
        return;
    }
    lib_iq_data_arr_t window;
    // The length is capped at INT_MAX because the generator takes an int; normalize is always true
    // here.
    _generate_win_data_arr(window, type, static_cast<int>(std::min<std::size_t>(n, INT_MAX)), true);
    // count equals n except when n exceeds INT_MAX; samples past count get no weight.
    const std::size_t count = std::min(window.size(), n);
    _weigh_blocks(in, count, out, workers, [&window](std::size_t i) { return window[i]; });
    // The unweighted tail is copied only into a separate buffer, and skipped after a stop so an
    // abandoned pass returns at once.
    if (out != data.data() && !stop_requested())
        std::copy(data.begin() + static_cast<std::ptrdiff_t>(count), data.end(), out + count);
}

template <typename weight_t>
void lib_window_function_t::_weigh_blocks(const std::complex<fp64>* in, std::size_t count, std::complex<fp64>* out,
                                          int workers, weight_t weight)
{
    // In blocks, so that a waveform of millions of samples ends soon after a stop request; the
    // threads are handed the request, as they have no scope of their own.
    constexpr std::int64_t k_block = std::int64_t(1) << 16;
    // Rounds up: 200000 samples make 4 blocks, the last holding 200000 - 3 * 65536 = 3392.
    const std::int64_t blocks = (std::int64_t(count) + k_block - 1) / k_block;
    // Read once on the calling thread and handed to the workers, which do not carry the caller's
    // stop scope.
    const lib_stop_request_t* request = current_stop_request();
#pragma omp parallel for schedule(static) num_threads(workers) if (workers > 1)
    for (std::int64_t b = 0; b < blocks; ++b) {
        // continue instead of break, because an OpenMP for loop cannot be left early; the
        // remaining blocks simply do no work.
        if (is_stop_requested(request))
            continue;
        // Clips the last block to count.
        const std::int64_t end = std::min(std::int64_t(count), (b + 1) * k_block);
        for (std::int64_t i = b * k_block; i < end; ++i)
            out[i] = in[i] * weight(std::size_t(i));
    }
}

fp64 lib_window_function_t::_bessel_i0(fp64 x)
{
    // I0 is even, so only the magnitude matters.
    x = std::fabs(x);
    // Three argument ranges, each with its own table; the default Kaiser beta of 6.0 falls in this
    // first range with a = 9.
    if (x < 7.75) {
        const fp64 a = x * x / 4.0;
        return 1.0 + a * _calc_polynomial(bessel_i0_small_coefficients(), a);
    }
    if (x < 500.0) {
        return std::exp(x) * _calc_polynomial(bessel_i0_medium_coefficients(), 1.0 / x) / std::sqrt(x);
    }
    // e^x alone overflows above about 709.78; multiplying the small factor R / sqrt(x) by e^(x/2)
    // twice keeps the intermediate finite for larger x.
    const fp64 half = std::exp(x / 2.0);
    return _calc_polynomial(bessel_i0_large_coefficients(), 1.0 / x) / std::sqrt(x) * half * half;
}

fp64 lib_window_function_t::_calc_polynomial(const std::vector<fp64>& coefficients, fp64 x)
{
    // An empty table is reported and gives 0.
    if (coefficients.empty()) {
        report("lib_window_function_t", "_calc_polynomial", "Empty coefficents array!");
        return 0.0;
    }
    fp64 value = 0.0;
    // Horner's rule from the highest coefficient: for {1, 2, 3} and x = 2 the value goes 3, 3 * 2
    // + 2 = 8, 8 * 2 + 1 = 17.
    for (auto c = coefficients.rbegin(); c != coefficients.rend(); ++c) {
        value = value * x + *c;
    }
    return value;
}

} // namespace common_lib
} // namespace dsq
