#include "lib_filter.h"

#include "lib_common_signal_process.h"
#include "lib_convolution.h"
#include "lib_fourier_transform.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

// The cyclic extension on each side of aligned filtering: a power-of-two multiple of the tap
// count (0 when there is none).
uint32 filter_extension(std::size_t taps)
{
    return plib_t::get_pow2_multiple(uint32(std::min<std::size_t>(taps, UINT32_MAX)), 4);
}

const char* const k_class = "lib_filter_t";
constexpr fp64 k_pi = 3.14159265358979323846;

// Fills taps with the N + 1 samples h(t), t = (i - N/2)/R symbol periods, of a symmetric
// pulse. N = span * R must be even; a refused length leaves no taps.
template <typename pulse_t>
void sample_pulse(uint32 span, uint32 oversampling, lib_iq_data_arr_t& taps, pulse_t pulse)
{
    taps.clear();
    const uint64 n = uint64(span) * oversampling;
    if (n % 2 != 0) {
        // The three symmetric generators share this one text.
        report(k_class, "_raised_consine_filter", "Illegal filter length : ", n);
        return;
    }
    if (!is_within_sample_limit(n + 1)) {
        report(k_class, "_raised_consine_filter", "Filter is too long : ", n);
        return;
    }
    taps.reserve(std::size_t(n + 1));
    const fp64 half = fp64(n / 2);
    for (uint64 i = 0; i <= n; ++i)
        taps.emplace_back(pulse((fp64(i) - half) / fp64(oversampling)), 0.0);
}

} // namespace

bool lib_filter_t::set_filter_type(int32 type)
{
    filter_type = type;
    _update_alpha_range();
    return true;
}

void lib_filter_t::_update_alpha_range()
{
    if (filter_type == k_filter_gaussian) {
        alpha_minimum = 0.1;
        alpha_maximum = 5.0;
    } else {
        alpha_minimum = 0.01;
        alpha_maximum = 1.0;
    }
    alpha = std::clamp(alpha, alpha_minimum, alpha_maximum);
}

bool lib_filter_t::set_filter_length(uint32 span)
{
    if (span <= 1) {
        report(k_class, "set_filter_length", "Filter length is too small!");
        return false;
    }
    filter_length = span;
    return true;
}

bool lib_filter_t::set_filter_alpha(fp64 value)
{
    // Written so that a NaN fails the first test and lands on the minimum.
    alpha = value >= alpha_minimum ? std::min(value, alpha_maximum) : alpha_minimum;
    return true;
}

bool lib_filter_t::set_oversampling_ratio(int32 ratio)
{
    // A ratio below 1 has no meaning for tap generation; it is refused like 0.
    if (ratio < 1)
        return false;
    oversampling_ratio = ratio;
    return true;
}

bool lib_filter_t::_generate_filter(lib_iq_data_arr_t& taps) const
{
    taps.clear();
    if (oversampling_ratio < 1)
        return false;
    const uint32 ratio = uint32(oversampling_ratio);
    if ((uint64(filter_length) * ratio) % 2 != 0) {
        report(k_class, "_generate_filter", "Filter length * Oversampling Rate should be even!");
        return false;
    }
    switch (filter_type) {
    case k_filter_raised_cosine:
        _raised_consine_filter(alpha, filter_length, ratio, taps, true);
        return true;
    case k_filter_root_cosine:
        _root_raised_cosine_filter(alpha, filter_length, ratio, taps, true);
        return true;
    case k_filter_gaussian:
        _gaussian_filter(alpha, filter_length, ratio, taps, true);
        return true;
    case k_filter_half_sine:
        _half_sine_filter(ratio, taps, true);
        return true;
    default:
        report_line(k_class, "::_generate_filter Report : Error Filter Type!");
        return false;
    }
}

bool lib_filter_t::deal_pulse_shaping(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool align) const
{
    if (filter_type == k_filter_none) {
        if (&output != &input)
            output = input;
        return true;
    }
    lib_iq_data_arr_t taps;
    if (!_generate_filter(taps) || taps.empty()) {
        if (&output != &input)
            output.clear();
        return false;
    }
    return deal_filter(input, taps, output, align);
}

void lib_filter_t::_raised_consine_filter(fp64 alpha, uint32 span, uint32 oversampling,
                                          lib_iq_data_arr_t& taps, bool normalise)
{
    const fp64 r = fp64(oversampling);
    sample_pulse(span, oversampling, taps, [alpha, r](fp64 t) {
        const fp64 denominator = 1.0 - 4.0 * alpha * alpha * t * t;
        if (std::fabs(k_pi * t) < k_zero_floor)
            return 1.0 / r;
        if (std::fabs(denominator) < k_zero_floor)
            return alpha / (2.0 * r) * std::sin(k_pi / (2.0 * alpha));
        return std::sin(k_pi * t) * std::cos(alpha * k_pi * t) / (k_pi * t * r * denominator);
    });
    if (normalise && !taps.empty())
        lib_normalization_t::filter_energy_normalize(taps);
}

void lib_filter_t::_root_raised_cosine_filter(fp64 alpha, uint32 span, uint32 oversampling,
                                              lib_iq_data_arr_t& taps, bool normalise)
{
    const fp64 r = fp64(oversampling);
    sample_pulse(span, oversampling, taps, [alpha, r](fp64 t) {
        const fp64 denominator = 1.0 - 16.0 * alpha * alpha * t * t;
        if (std::fabs(denominator) < k_zero_floor) { // t = +-1/(4 alpha)
            const fp64 a = (1.0 + alpha) * k_pi / (4.0 * alpha);
            const fp64 b = (alpha - 1.0) * k_pi / (4.0 * alpha);
            return ((1.0 + alpha) * k_pi * std::sin(a) - 4.0 * alpha * std::sin(b)
                    + (alpha - 1.0) * k_pi * std::cos(b))
                   / (2.0 * k_pi * r);
        }
        if (std::fabs(t) < k_zero_floor)
            return ((1.0 - alpha) * k_pi + 4.0 * alpha) / (k_pi * r);
        // 4a/(pi R) * [cos((1+a) pi t) + sin((1-a) pi t)/(4 a t)], with the factor 4a taken
        // into the bracket so that a roll-off of 0 gives the sinc pulse instead of 0 * infinity.
        return (4.0 * alpha * std::cos((1.0 + alpha) * k_pi * t) + std::sin((1.0 - alpha) * k_pi * t) / t)
               / (k_pi * r * denominator);
    });
    if (normalise && !taps.empty())
        lib_normalization_t::filter_energy_normalize(taps);
}

void lib_filter_t::_gaussian_filter(fp64 bt, uint32 span, uint32 oversampling,
                                    lib_iq_data_arr_t& taps, bool normalise)
{
    const fp64 sigma = 0.8325546111576977 / (2.0 * k_pi * bt); // sqrt(ln 2) / (2 pi BT)
    sample_pulse(span, oversampling, taps, [sigma](fp64 t) {
        const fp64 x = t / sigma;
        return std::exp(-x * x / 2.0) / (sigma * 2.5066282746310002); // sqrt(2 pi)
    });
    if (normalise && !taps.empty())
        lib_normalization_t::sum_normalize(taps);
}

void lib_filter_t::_half_sine_filter(uint32 oversampling, lib_iq_data_arr_t& taps, bool normalise)
{
    taps.clear();
    taps.reserve(oversampling);
    for (uint32 i = 0; i < oversampling; ++i)
        taps.emplace_back(std::sin(k_pi * fp64(i) / fp64(oversampling)), 0.0);
    if (normalise && !taps.empty())
        lib_normalization_t::filter_energy_normalize(taps);
}

bool lib_filter_t::deal_filter(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                               lib_iq_data_arr_t& output, bool align)
{
    if (align)
        return deal_filter_window(data, taps, 0, data.size(), output);
    if (data.empty() || taps.empty()) {
        report(k_class, "deal_filter", "Empty Data Array!");
        output.clear();
        return false;
    }
    if (filter_extension(taps.size()) == 0) {
        output.clear();
        return false;
    }
    // The first n samples of the convolution only see the first n data samples, so the cyclic
    // padding of short data changes nothing there: filter the data as it is.
    return lib_convolution_t::deal_fft_convolution_part(data, taps, 0, data.size(), output, true);
}

bool lib_filter_t::deal_filter_window(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                      std::size_t first, std::size_t count, lib_iq_data_arr_t& output)
{
    if (data.empty() || taps.empty()) {
        report(k_class, "deal_filter", "Empty Data Array!");
        output.clear();
        return false;
    }
    const std::size_t n = data.size();
    const std::size_t m = taps.size();
    const uint32 extension = filter_extension(m);
    if (extension == 0) {
        output.clear();
        return false;
    }
    // The prepared input of _prepare_input_data (the data repeated up to the extension length,
    // then extended cyclically by b samples on each side) is periodic in n: its sample p is
    // data[(p - b) mod n]. It is read that way instead of being built.
    const std::size_t b = extension;
    const std::size_t padded = n >= b ? n : (b + n - 1) / n * n;
    return lib_convolution_t::deal_periodic_fft_convolution_part(data, (n - b % n) % n, padded + 2 * b, taps,
                                                                 b + m / 2 + first, count, output, true);
}

void lib_filter_t::_prepare_input_data(lib_iq_data_arr_t& data, uint32 extension, bool align)
{
    if (data.empty()) {
        report(k_class, "_prepare_input_data", "Empty Data Array!");
        return;
    }
    lib_common_signal_process_t::pad_array_crc(data, extension);
    if (!align)
        return;
    // In place: shift the samples back by b, then copy the last b in front and the first b behind.
    const std::size_t b = extension;
    const std::size_t length = data.size(); // at least b after the padding
    data.resize(length + 2 * b);
    std::copy_backward(data.begin(), data.begin() + std::ptrdiff_t(length), data.begin() + std::ptrdiff_t(length + b));
    std::copy(data.begin() + std::ptrdiff_t(length), data.begin() + std::ptrdiff_t(length + b), data.begin());
    std::copy(data.begin() + std::ptrdiff_t(b), data.begin() + std::ptrdiff_t(2 * b),
              data.begin() + std::ptrdiff_t(length + b));
}

void lib_filter_t::dc_gain_normalize(lib_iq_data_arr_t& taps)
{
    if (taps.empty())
        return;
    lib_iq_data_arr_t spectrum;
    if (!lib_fourier_transform_t::deal_fft(taps, spectrum, 0) || spectrum.empty())
        return;
    const fp64 gain = std::abs(spectrum[0]);
    if (gain < k_zero_floor)
        return;
    const fp64 scale = 1.0 / gain;
    for (auto& tap : taps)
        tap *= scale;
}

} // namespace common_lib
} // namespace dsq
