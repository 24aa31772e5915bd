/*
 * Designs FIR taps by the window method: an ideal response of filter_length samples is built for
 * the stored type and edges, multiplied sample by sample with a window, and kept in filter_data.
 * Band-pass, high-pass and band-stop responses are all made from the one low-pass prototype, moved
 * to their band by a real cosine or a complex shift and summed where a band has two parts. Designs
 * from a frequency mask skip the settings: the mask is sampled on a grid, inverse-transformed,
 * centred and windowed. The setters keep cutoff and edges in range, so generate_filter_data can be
 * called after any of them.
 */
#include "lib_fir_filter_design.h"

#include "lib_common_signal_process.h"
#include "lib_fourier_transform.h"
#include "lib_report.h"
#include "lib_window_function.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace dsq {
namespace common_lib {

namespace {

const char* const k_class = "lib_fir_filter_design_t";
constexpr fp64 k_pi = 3.14159265358979323846;

// Clamps into [low, high]; a value that is not a number gives low.
fp64 clamp_value(fp64 value, fp64 low, fp64 high)
{
    // A NaN fails the comparison and so takes low; values inside the range pass through min
    // unchanged.
    return value >= low ? std::min(value, high) : low;
}

// Strict ordering of frequencies or gains that also holds for NaN (placed last), so that
// sorting a mask read from outside can never misbehave.
bool less_nan_last(fp64 a, fp64 b)
{
    // NaN is never less than anything, and anything that is not NaN is less than NaN, so two NaNs
    // compare equal and std::sort keeps a strict weak ordering.
    if (std::isnan(a))
        return false;
    return std::isnan(b) || a < b;
}

bool same_value(fp64 a, fp64 b)
{
    return !less_nan_last(a, b) && !less_nan_last(b, a);
}

// The integer centre used to move low-pass prototypes to their band.
fp64 integer_centre(int32 n)
{
    // Integer division: n = 32 gives 15, n = 33 gives 16.
    return fp64((n - 1) / 2);
}

// Multiplies sample i by 2 cos(pi f (i - c)): moves a low-pass prototype to centre f.
void modulate_to_band(lib_iq_data_arr_t& data, fp64 centre)
{
    // The cosine splits the prototype into copies at +centre and -centre, each of the prototype's
    // half width, so the result stays real.
    const fp64 c = integer_centre(int32(data.size()));
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] *= 2.0 * std::cos(k_pi * centre * (fp64(i) - c));
}

void add_into(lib_iq_data_arr_t& sum, const lib_iq_data_arr_t& part)
{
    for (std::size_t i = 0; i < sum.size() && i < part.size(); ++i)
        sum[i] += part[i];
}

} // namespace

void lib_fir_filter_design_t::set_filter_length(int32 length)
{
    // Length 0 is allowed and yields empty responses and no taps.
    filter_length = std::clamp(length, length_minimum, length_maximum);
}

void lib_fir_filter_design_t::set_filter_order(int32 order)
{
    // Widened to 64 bits so that order INT32_MAX plus one cannot overflow before clamping; it
    // gives 16384.
    const int64_t taps = int64_t(order) + 1;
    filter_length = int32(std::clamp<int64_t>(taps, length_minimum, length_maximum));
}

void lib_fir_filter_design_t::set_cutoff_frequency(fp64 value)
{
    cutoff = clamp_value(value, cutoff_minimum, cutoff_maximum);
}

void lib_fir_filter_design_t::set_low_band_edge(fp64 edge)
{
    low_band_edge = clamp_value(edge, low_edge_minimum, low_edge_maximum);
    // An edge that crosses the other drags it along: edges 0.25 and 0.75, low set to 0.9, leave
    // both at 0.9.
    if (low_band_edge > high_band_edge)
        high_band_edge = clamp_value(low_band_edge, high_edge_minimum, high_edge_maximum);
}

void lib_fir_filter_design_t::set_high_band_edge(fp64 edge)
{
    high_band_edge = clamp_value(edge, high_edge_minimum, high_edge_maximum);
    if (high_band_edge < low_band_edge)
        low_band_edge = clamp_value(high_band_edge, low_edge_minimum, low_edge_maximum);
}

void lib_fir_filter_design_t::set_kaiser_beta(fp64 beta)
{
    // A NaN beta fails the comparison and is stored as 0.
    kaiser_beta = beta > 0.0 ? beta : 0.0;
}

void lib_fir_filter_design_t::clear_filter_data()
{
    ideal_response.clear();
    window_data.clear();
    filter_data.clear();
    filter_data_ready = false;
    // Reset to true because a later design sets it again from is_real_design.
    real_filter = true;
}

bool lib_fir_filter_design_t::is_real_design() const
{
    if (filter_type == k_lowpass || filter_type == k_highpass)
        return true;
    // A band with an edge at or below 0 reaches negative frequencies, so it needs complex taps.
    return real_filter_preference && low_band_edge > 0.0 && high_band_edge > 0.0;
}

void lib_fir_filter_design_t::generate_filter_data()
{
    clear_filter_data();
    _generate_ideal_filter_data();
    _generate_window_data();
    _generate_windowed_data();
    // Set even when filter_data ends empty, as it does for length 0 or an unknown type, so callers
    // also check its size.
    filter_data_ready = true;
}

void lib_fir_filter_design_t::_generate_ideal_filter_data()
{
    ideal_response.clear();
    // Chosen before the switch so that is_real_filter tells which branch built the response.
    real_filter = is_real_design();
    const int32 n = filter_length;
    if (real_filter) {
        switch (filter_type) {
        case k_lowpass: _ideal_lowpass(n, cutoff, ideal_response); return;
        case k_highpass: _ideal_highpass(n, cutoff, ideal_response); return;
        case k_bandpass: _ideal_bandpass(n, low_band_edge, high_band_edge, ideal_response); return;
        case k_bandstop: _ideal_bandstop(n, low_band_edge, high_band_edge, ideal_response); return;
        default: break;
        }
    } else if (filter_type == k_bandpass) {
        _ideal_complex_bandpass(n, low_band_edge, high_band_edge, ideal_response);
        return;
    } else if (filter_type == k_bandstop) {
        _ideal_complex_bandstop(n, low_band_edge, high_band_edge, ideal_response);
        return;
    }
    // Reached for unknown codes, and for a complex design of a low-pass or high-pass type, which
    // is_real_design never produces; ideal_response stays empty.
    report_line("lib_fir_fitler_design_t::_generate_ideal_filter_data Report : Error FIR Filter Type!");
}

void lib_fir_filter_design_t::_generate_window_data()
{
    window_data.clear();
    const int32 n = filter_length;
    if (n <= 0)
        return;
    if (window_type == lib_window_function_t::k_kaiser)
        lib_window_function_t::generate_kaiser_window(window_data, n, false, kaiser_beta);
    else
        lib_window_function_t::_generate_win_data_arr(window_data, window_type, n, false);
}

void lib_fir_filter_design_t::_generate_windowed_data()
{
    filter_data.clear();
    const std::size_t n = filter_length > 0 ? std::size_t(filter_length) : 0;
    // A length mismatch, as after an unknown type, leaves filter_data empty instead of reading out
    // of range.
    if (n == 0 || ideal_response.size() != n || window_data.size() != n)
        return;
    filter_data.reserve(n);
    for (std::size_t i = 0; i < n; ++i)
        filter_data.push_back(ideal_response[i] * window_data[i]);
}

void lib_fir_filter_design_t::_ideal_lowpass(int32 n, fp64 cutoff, lib_iq_data_arr_t& output)
{
    output.clear();
    if (n <= 0)
        return;
    output.assign(std::size_t(n), std::complex<fp64>(0.0, 0.0));
    // A cutoff within k_zero_floor of 0 leaves all taps zero, which also avoids 0/0 nowhere else
    // guarded.
    if (std::fabs(cutoff) < k_zero_floor)
        return;
    const fp64 centre = (fp64(n) - 1.0) / 2.0;
    for (int32 i = 0; i < n; ++i) {
        const fp64 m = fp64(i) - centre;
        // The centre tap takes the limit cutoff of sin(pi f m)/(pi m); for n = 5 and cutoff 0.5
        // the taps are about 0, 0.318, 0.5, 0.318, 0.
        output[std::size_t(i)] = std::fabs(m) < k_zero_floor ? cutoff : std::sin(k_pi * cutoff * m) / (k_pi * m);
    }
}

void lib_fir_filter_design_t::_ideal_highpass(int32 n, fp64 cutoff, lib_iq_data_arr_t& output)
{
    // The pass band [cutoff, 1] has half width (1 - cutoff)/2 and centre (1 + cutoff)/2: cutoff
    // 0.5 gives half width 0.25 at centre 0.75.
    const fp64 half_band = (1.0 - cutoff) / 2.0;
    _ideal_lowpass(n, half_band, output);
    modulate_to_band(output, half_band + cutoff);
}

void lib_fir_filter_design_t::_ideal_bandpass(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output)
{
    // Edges 0.25 and 0.75 give a prototype of half width 0.25 moved to centre 0.5.
    const fp64 half_band = (high_edge - low_edge) / 2.0;
    _ideal_lowpass(n, half_band, output);
    modulate_to_band(output, low_edge + half_band);
}

void lib_fir_filter_design_t::_ideal_bandstop(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output)
{
    lib_iq_data_arr_t upper;
    // The stop band is what the low-pass below low_edge and the high-pass above high_edge both
    // leave out.
    _ideal_lowpass(n, low_edge, output);
    _ideal_highpass(n, high_edge, upper);
    add_into(output, upper);
}

void lib_fir_filter_design_t::_ideal_complex_bandpass(int32 n, fp64 low_edge, fp64 high_edge,
                                                      lib_iq_data_arr_t& output)
{
    const fp64 half_band = (high_edge - low_edge) / 2.0;
    // Fractions of Nyquist are halved into cycles per sample: edges 0.25 and 0.75 give centre 0.5,
    // a shift of 0.25.
    const fp64 shift = (low_edge + half_band) / 2.0; // cycles per sample
    _ideal_lowpass(n, half_band, output);
    // The third argument is minus the phase the shift reaches at the integer centre of the taps.
    lib_common_signal_process_t::frequency_shift(output, shift, -2.0 * k_pi * shift * integer_centre(n));
}

void lib_fir_filter_design_t::_ideal_complex_bandstop(int32 n, fp64 low_edge, fp64 high_edge,
                                                      lib_iq_data_arr_t& output)
{
    lib_iq_data_arr_t upper;
    // The two pass bands cover [-1, low_edge] and [high_edge, 1], so the stop band is the stretch
    // between the edges.
    _ideal_complex_bandpass(n, -1.0, low_edge, output);
    _ideal_complex_bandpass(n, high_edge, 1.0, upper);
    add_into(output, upper);
}

void lib_fir_filter_design_t::sort_filter_mask(lib_iq_data_arr_t& mask)
{
    std::sort(mask.begin(), mask.end(), [](const std::complex<fp64>& a, const std::complex<fp64>& b) {
        // Ties in frequency are ordered by gain, with NaN gains after the others.
        if (!same_value(a.real(), b.real()))
            return less_nan_last(a.real(), b.real());
        return less_nan_last(a.imag(), b.imag());
    });
}

void lib_fir_filter_design_t::_interpolate_filter_mask(int32 n, const lib_iq_data_arr_t& mask,
                                                       lib_iq_data_arr_t& spectrum)
{
    spectrum.clear();
    if (n <= 0)
        return;
    spectrum.assign(std::size_t(n), std::complex<fp64>(0.0, 0.0));
    if (mask.empty())
        return;
    lib_iq_data_arr_t points;
    points.reserve(mask.size());
    // Points with a NaN frequency are dropped; NaN gains are kept and pass into the spectrum.
    std::copy_if(mask.begin(), mask.end(), std::back_inserter(points),
                 [](const std::complex<fp64>& point) { return !std::isnan(point.real()); });
    if (points.empty()) // no point has a usable frequency
        return;
    sort_filter_mask(points);
    const auto below = [](const std::complex<fp64>& point, fp64 f) { return less_nan_last(point.real(), f); };
    const auto above = [](fp64 f, const std::complex<fp64>& point) { return less_nan_last(f, point.real()); };
    for (int32 i = 0; i < n; ++i) {
        // The grid runs from -1 up to 1 - 2/n; n = 4 gives -1, -0.5, 0, 0.5.
        const fp64 f = 2.0 * fp64(i) / fp64(n) - 1.0;
        fp64 gain = 0.0;
        // At or outside the end frequencies the end point's gain holds alone, even where other
        // points share that frequency.
        if (f <= points.front().real()) {
            gain = points.front().imag();
        } else if (f >= points.back().real()) {
            gain = points.back().imag();
        } else {
            // Between points the gain is the mean of the two neighbours, not a line between them:
            // points (-0.5, 0) and (0.5, 1) give 0, 0, 0.5, 1 on the grid of n = 4.
            const auto k = std::lower_bound(points.begin(), points.end(), f, below);
            if (k->real() == f) // the points at exactly f: first and last of them
                gain = (k->imag() + (std::upper_bound(k, points.end(), f, above) - 1)->imag()) / 2.0;
            else
                gain = ((k - 1)->imag() + k->imag()) / 2.0;
        }
        spectrum[std::size_t(i)] = std::complex<fp64>(gain, 0.0);
    }
}

bool lib_fir_filter_design_t::generate_windowed_filter_data(int32 n, int32 window_type,
                                                            const lib_iq_data_arr_t& mask, lib_iq_data_arr_t& taps)
{
    taps.clear();
    if (mask.empty()) {
        report_line(k_class, "::generate_windowed_filter_data Report : Filter Mask Data Array is Too Short!");
        return false;
    }
    // n must be at least the point count so that each point can fall near its own grid frequency.
    if (n <= 0 || !plib_t::is_power_of_2(uint32(n)) || std::size_t(n) < mask.size()) {
        report_line(k_class, "::generate_windowed_filter_data Report : Illegal Filter Data Length!");
        return false;
    }
    lib_iq_data_arr_t spectrum;
    _interpolate_filter_mask(n, mask, spectrum);
    // For even n this rotates by n/2, moving grid frequency 0 from index n/2 to index 0.
    lib_fourier_transform_t::fft_shift(spectrum); // 0 Hz to index 0
    if (!lib_fourier_transform_t::deal_ifft(spectrum, taps, 0)) {
        taps.clear();
        return false;
    }
    // The inverse transform puts time zero at index 0 and negative times at the end; rotating
    // by n/2 centres the response, where the window and deal_filter's delay removal expect it.
    lib_fourier_transform_t::fft_shift(taps);
    lib_window_function_t::apply_window_functon(taps, window_type);
    return true;
}

bool lib_fir_filter_design_t::generate_mask_filter_data(const lib_iq_data_arr_t& mask, lib_iq_data_arr_t& taps,
                                                        int32 window_type)
{
    // Capping the count at 2^28 keeps 4 * points within 32 bits; an empty mask still reaches the
    // empty-mask check and report.
    const std::size_t points = std::min<std::size_t>(mask.size(), std::size_t{1} << 28);
    const uint32 n = plib_t::get_pow2_multiple(uint32(4 * points), 4);
    return generate_windowed_filter_data(int32(std::min<uint32>(n, INT32_MAX)), window_type, mask, taps);
}

bool lib_fir_filter_design_t::generate_db_mask_filter_data(const lib_iq_data_arr_t& mask_db, lib_iq_data_arr_t& taps,
                                                           int32 window_type)
{
    // Works on a copy, so the caller's mask keeps its dB values.
    lib_iq_data_arr_t mask(mask_db);
    mask_db_to_gain(mask);
    return generate_mask_filter_data(mask, taps, window_type);
}

void lib_fir_filter_design_t::mask_db_to_gain(lib_iq_data_arr_t& mask)
{
    // Frequencies in the real parts are left as they are.
    for (auto& point : mask)
        point.imag(plib_t::db_to_amplitude(point.imag()));
}

} // namespace common_lib
} // namespace dsq
