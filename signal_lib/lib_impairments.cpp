#include "lib_impairments.h"

#include "lib_common_signal_process.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

constexpr fp64 k_pi = 3.14159265358979323846;
constexpr fp64 k_two_pi = 2.0 * k_pi;

// The timing-error resamplers: 8-bit phase accumulators, 32-tap kernels centred on tap 16.
constexpr uint32 k_timing_accumulator_bits = 8;
constexpr std::size_t k_kernel_taps = 32;
constexpr std::size_t k_kernel_half = 16;
// Compression kernel table: 4096 phases of the 32 taps, one Blackman window over all of them.
constexpr std::size_t k_table_rows = 4096;
constexpr uint32 k_table_row_bits = 12;
constexpr fp64 k_table_window_span = 131071.0;
// The compression appends this many samples of the array's start to flush its kernel.
constexpr std::size_t k_compress_flush = 17;

using tap_row_t = std::array<fp64, k_kernel_taps>;
using accumulator_row_t = std::array<std::complex<fp64>, k_kernel_taps>;

template <typename... parts_t>
void report_refusal(const char* function, const parts_t&... message)
{
    report_line(function, " Report: ", message...);
}

bool is_valid_rate(fp64 rate)
{
    return std::isfinite(rate) && rate > 0.0;
}

// Blackman window with the coefficients 0.42, 0.5, 0.08 at point p of span length.
fp64 blackman_value(fp64 p, fp64 length)
{
    return 0.42 - 0.5 * std::cos(k_two_pi * p / length) + 0.08 * std::cos(2.0 * k_two_pi * p / length);
}

// One period of a drift profile, evaluated point by point so that callers never have to hold
// more of it than they use.
struct drift_profile_t {
    bool linear = true;
    fp64 span = 0.0;   // c: samples per ramp (Linear) or per period (Sine)
    fp64 top = 0.0;    // floor(c), the peak index of the triangle
    fp64 period = 0.0; // values in one period

    fp64 value(std::size_t e) const
    {
        const fp64 x = fp64(e);
        if (linear)
            return (x <= top ? x : 2.0 * top - x) / span;
        return (std::sin(k_two_pi * x / span - k_pi / 2.0) + 1.0) * 0.5;
    }
};

// Validates the profile parameters (reporting for function on refusal) and sizes the period.
bool make_drift_profile(drift_profile_t& profile, int32 shape, int32 drift_rate, fp64 sample_rate,
                        const char* function)
{
    if (!is_valid_rate(sample_rate)) {
        report_refusal(function, "Sample rate must be positive!");
        return false;
    }
    if (drift_rate <= 0) {
        report_refusal(function, "Drift rate must be positive!");
        return false;
    }
    profile.linear = shape == k_drift_shape_linear;
    if (profile.linear) {
        profile.span = sample_rate / fp64(drift_rate);
        profile.top = std::floor(profile.span);
        // A ramp needs at least one step: the rate may not exceed the sample rate.
        if (profile.top < 1.0) {
            report_refusal(function, "Linear drift rate above the sample rate!");
            return false;
        }
        profile.period = 2.0 * profile.top;
    } else {
        profile.span = 2.0 * sample_rate / fp64(drift_rate);
        profile.period = std::ceil(profile.span);
    }
    return true;
}

// Blackman-windowed sinc taps for the expansion at a count of c outputs per input.
void make_expand_taps(uint64 c, tap_row_t& taps)
{
    const fp64 length = fp64(k_kernel_taps * c - 1);
    for (std::size_t k = 0; k < k_kernel_taps; ++k) {
        const fp64 p = fp64(k * c);
        taps[k] = get_sinc_value(fp64(k_kernel_taps) * p / length - fp64(k_kernel_half)) *
                  blackman_value(p, length);
    }
}

// Table of the compression: row r, tap k holds the kernel at point r + 4096 k.
std::vector<fp64> make_compress_table()
{
    std::vector<fp64> table(k_table_rows * k_kernel_taps);
    for (std::size_t r = 0; r < k_table_rows; ++r) {
        for (std::size_t k = 0; k < k_kernel_taps; ++k) {
            const fp64 n = fp64(r + k_table_rows * k);
            table[r * k_kernel_taps + k] = get_sinc_value((n + 1.0) / fp64(k_table_rows) - fp64(k_kernel_half)) *
                                           blackman_value(n, k_table_window_span);
        }
    }
    return table;
}

bool check_resampler_input(uint32 bits, fp64 target_rate, fp64 sample_rate, std::size_t size,
                           std::size_t minimum, const char* function)
{
    if (bits < 1 || bits > 31) {
        report_refusal(function, "Accumulator bits must lie in 1 to 31!");
        return false;
    }
    if (!is_valid_rate(target_rate) || !is_valid_rate(sample_rate)) {
        report_refusal(function, "Sample rates must be positive!");
        return false;
    }
    if (size < minimum) {
        report_refusal(function, "At least ", minimum, " samples needed!");
        return false;
    }
    return true;
}

} // namespace

fp64 get_sinc_value(fp64 u)
{
    if (u > -1e-12 && u <= 1e-12)
        return 1.0;
    return std::sin(k_pi * u) / (k_pi * u);
}

bool add_frequency_offset(lib_iq_data_arr_t& data, int32 offset, fp64 sample_rate)
{
    if (offset == 0)
        return true;
    if (!is_valid_rate(sample_rate)) {
        report_refusal("add_frequency_offset", "Sample rate must be positive!");
        return false;
    }
    const fp64 omega = (fp64(offset) * k_two_pi) / sample_rate;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (stop_requested_at(i))
            return false;
        data[i] *= std::polar(1.0, fp64(i) * omega);
    }
    return true;
}

bool get_frequency_drift_profile(std::vector<fp64>& profile, int32 shape, int32 drift_rate, fp64 sample_rate)
{
    drift_profile_t drift;
    if (!make_drift_profile(drift, shape, drift_rate, sample_rate, "get_frequency_drift_profile"))
        return false;
    if (drift.period > fp64(max_waveform_samples())) {
        report_refusal("get_frequency_drift_profile", "Drift period too long!");
        return false;
    }
    const std::size_t count = std::size_t(drift.period);
    profile.reserve(profile.size() + count);
    for (std::size_t e = 0; e < count; ++e)
        profile.push_back(drift.value(e));
    return true;
}

bool add_frequency_drift(lib_iq_data_arr_t& data, int32 shape, int32 deviation, int32 drift_rate,
                         fp64 sample_rate)
{
    if (deviation == 0)
        return true;
    drift_profile_t drift;
    if (!make_drift_profile(drift, shape, drift_rate, sample_rate, "add_frequency_drift"))
        return false;
    if (data.empty())
        return true;
    // A period longer than the array is only needed up to the array's length.
    const std::size_t count = drift.period < fp64(data.size()) ? std::size_t(drift.period) : data.size();
    std::vector<fp64> profile(count);
    for (std::size_t e = 0; e < count; ++e) {
        if (stop_requested_at(e))
            return false;
        profile[e] = drift.value(e);
    }

    const fp64 omega = (fp64(deviation) * k_two_pi) / sample_rate;
    fp64 phase = 0.0;
    for (std::size_t i = 0; i < data.size(); ++i) {
        if (stop_requested_at(i))
            return false;
        phase += profile[i % count] * omega;
        data[i] *= std::polar(1.0, phase);
    }
    return true;
}

bool add_symbol_timing_error(lib_iq_data_arr_t& data, fp64 sample_rate, int32 error_ppm)
{
    if (error_ppm == 0)
        return true;
    if (!is_valid_rate(sample_rate)) {
        report_refusal("add_symbol_timing_error", "Sample rate must be positive!");
        return false;
    }
    // The target rate is a whole number of hertz held in 32 bits; errors at or beyond -1e6 ppm
    // (a rate of 0 or below) and rates beyond 32 bits cannot be resampled to.
    const fp64 target = (fp64(error_ppm) / 1e6 + 1.0) * sample_rate;
    if (!(target >= 1.0) || target >= 4294967296.0) {
        report_refusal("add_symbol_timing_error", "Timing error of ", error_ppm, " ppm out of range!");
        return false;
    }
    const fp64 target_rate = fp64(uint32(target));
    if (target_rate == sample_rate)
        return true;

    const std::size_t count = data.size();
    if (count < k_compress_flush) {
        report_refusal("add_symbol_timing_error", "At least ", k_compress_flush, " samples needed!");
        return false;
    }
    // A copy keeps the array unchanged on refusal; its room for the compression's flush samples
    // saves that extension a second whole-array copy.
    lib_iq_data_arr_t input;
    input.reserve(count + k_compress_flush);
    if (!lib_common_signal_process_t::append_unless_stopped(input, data.data(), count))
        return false;
    lib_iq_data_arr_t output;
    const bool done = sample_rate > target_rate
                          ? _timing_resample_expand(k_timing_accumulator_bits, target_rate, sample_rate, input,
                                                    output, count)
                          : _timing_resample_compress(k_timing_accumulator_bits, target_rate, sample_rate, input,
                                                      output);
    if (!done)
        return false;
    output.resize(count, {0.0, 0.0});
    data.swap(output);
    return true;
}

bool _timing_resample_compress(uint32 accumulator_bits, fp64 target_rate, fp64 sample_rate,
                               lib_iq_data_arr_t& input, lib_iq_data_arr_t& output)
{
    const char* function = "_timing_resample_compress";
    output.clear();
    if (!check_resampler_input(accumulator_bits, target_rate, sample_rate, input.size(), k_compress_flush,
                               function))
        return false;
    const uint64 modulus = (uint64{1} << accumulator_bits) - 1;
    // The step must move the accumulator and may not pass a whole cycle (the table has one row
    // per phase of one cycle).
    const fp64 step_value = std::round(sample_rate / target_rate * fp64(modulus));
    if (!(step_value >= 1.0) || step_value > fp64(modulus)) {
        report_refusal(function, "Rate ratio out of range!");
        return false;
    }
    const uint64 step = uint64(step_value);

    const lib_iq_data_arr_t head(input.begin(), input.begin() + k_compress_flush);
    input.insert(input.end(), head.begin(), head.end());
    // The same for every call: built once (thread-safe), not per burst.
    static const std::vector<fp64> table = make_compress_table();

    accumulator_row_t accumulated{};
    accumulator_row_t delayed{};
    uint64 phase = 0;
    output.reserve(input.size());
    for (std::size_t i = 0; i < input.size(); ++i) {
        if (stop_requested_at(i)) {
            output.clear();
            return false;
        }
        const std::complex<fp64>& x = input[i];
        phase += step;
        if (phase > modulus) {
            phase -= modulus;
            for (std::size_t j = k_kernel_taps - 1; j-- > 0;)
                delayed[j + 1] = delayed[j] + accumulated[j + 1];
            output.push_back(delayed[k_kernel_taps - 1]);
            accumulated.fill({0.0, 0.0});
        }
        const uint64 row = accumulator_bits <= k_table_row_bits ? phase << (k_table_row_bits - accumulator_bits)
                                                                 : phase >> (accumulator_bits - k_table_row_bits);
        const fp64* taps = &table[std::size_t(row) * k_kernel_taps];
        for (std::size_t k = 0; k < k_kernel_taps; ++k)
            accumulated[k] += taps[k] * x;
    }
    if (output.size() < k_kernel_half) {
        report_refusal(function, "Too few samples for the kernel!");
        output.clear();
        return false;
    }
    output.erase(output.begin(), output.begin() + k_kernel_half);
    return true;
}

bool _timing_resample_expand(uint32 accumulator_bits, fp64 target_rate, fp64 sample_rate,
                             lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, std::size_t max_output)
{
    const char* function = "_timing_resample_expand";
    output.clear();
    if (!check_resampler_input(accumulator_bits, target_rate, sample_rate, input.size(), k_kernel_half,
                               function))
        return false;
    const uint64 cycle = uint64{1} << accumulator_bits;
    // The step must move the accumulator and may not pass a whole cycle per output.
    const fp64 step_value = std::round(fp64(cycle) * target_rate / sample_rate);
    if (!(step_value >= 1.0) || step_value > fp64(cycle)) {
        report_refusal(function, "Rate ratio out of range!");
        return false;
    }
    const uint64 step = uint64(step_value);

    // Cyclic extension: the last 16 samples in front, the first 16 behind.
    const std::size_t count = input.size();
    lib_iq_data_arr_t extended;
    extended.reserve(count + 2 * k_kernel_half);
    extended.insert(extended.end(), input.end() - k_kernel_half, input.end());
    if (!lib_common_signal_process_t::append_unless_stopped(extended, input.data(), count))
        return false;
    extended.insert(extended.end(), input.begin(), input.begin() + k_kernel_half);
    input.swap(extended);

    uint64 outputs_per_input = (cycle + step - 1) / step;
    uint64 phase = 0;
    uint64 taps_count = 0;
    tap_row_t taps{};
    output.reserve(std::min(max_output, count));
    for (std::size_t i = 0; i < count; ++i) {
        if (stop_requested_at(i)) {
            output.clear();
            return false;
        }
        uint64 made = 0;
        do {
            if (output.size() >= max_output)
                return true;
            // The kernel depends only on the count; recompute it only when the count changes.
            if (taps_count != outputs_per_input) {
                make_expand_taps(outputs_per_input, taps);
                taps_count = outputs_per_input;
            }
            std::complex<fp64> y{0.0, 0.0};
            for (std::size_t m = 0; m < k_kernel_taps; ++m)
                y += taps[k_kernel_taps - 1 - m] * input[i + m];
            output.push_back(y);
            phase += step;
            if (phase >= cycle) {
                phase -= cycle;
                outputs_per_input = (cycle - phase + step - 1) / step;
            }
            ++made;
        } while (made < outputs_per_input);
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
