#include "lib_resample.h"

#include "lib_common_signal_process.h"
#include "lib_filter.h"
#include "lib_fir_filter_design.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"
#include "lib_window_function.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_resample_t";
// Edge extension and filter half length for inputs longer than k_short_input samples.
constexpr std::size_t k_short_input = 20;
constexpr uint32 k_edge_extension = 20;
constexpr uint32 k_half_length = 10;
// Factor search bounds: i * N stays at most this many samples; j runs up to k_max_down.
constexpr fp64 k_max_search_samples = 1e7;
constexpr uint64 k_max_down = 1000;
constexpr fp64 k_accepted_error = 0.2;

// State of the factor search: the best pair accepted so far and its error.
struct coef_search_t {
    uint64 count;   // waveform length N
    fp64 target;    // target rate T
    uint32 up = 1;
    uint32 down = 1;
    fp64 best = 1.0;

    // Tries j = 1, 2, ... for up factor i, quotient g = floor(i*S / j), while g >= 0.8*T.
    // The error weight * |1/g - 1/T| / (1/g) = weight * |T - g| / T is the output-length error
    // in samples; its weight uses the down factor accepted so far. True for an exact pair.
    bool try_down_factors(uint64 i, uint64 product)
    {
        const fp64 lowest = 0.8 * target;
        for (uint64 j = 1; j <= k_max_down; ++j) {
            const uint64 g = product / j;
            if (fp64(g) < lowest)
                return false;
            const fp64 weight = fp64((i * count) / down);
            // Only quotients within this offset of T can be accepted (with a margin against
            // rounding); the others change nothing, so runs of them are skipped.
            const fp64 offset = weight > 0.0 ? k_accepted_error * target / weight * 1.01 + 2.0
                                             : std::numeric_limits<fp64>::infinity();
            if (fp64(g) > target + offset) {
                // Every j' < product / (T + offset + 1) has a quotient above T + offset too.
                const fp64 skip_to = std::floor(fp64(product) / (target + offset + 1.0)) - 2.0;
                if (skip_to > fp64(j))
                    j = uint64(std::min(skip_to, fp64(k_max_down)));
                continue;
            }
            if (fp64(g) < target - offset)
                return false; // the quotients only fall from here
            const fp64 inverse_g = 1.0 / fp64(g);
            const fp64 error = weight * std::fabs(inverse_g - 1.0 / target) / inverse_g;
            if (error <= k_accepted_error && error < best) {
                up = uint32(i);
                down = uint32(j);
                if (error < k_zero_floor)
                    return true;
                best = error;
            }
        }
        return false;
    }
};

bool check_resample_arguments(const lib_iq_data_arr_t& data, uint32 up, uint32 down)
{
    if (data.empty()) {
        report(k_class, "deal_resampling", "Empty input data array!");
        return false;
    }
    if (up == 0 || down == 0) {
        report(k_class, "deal_resampling", "Error resample parameters!");
        return false;
    }
    return true;
}
} // namespace

bool lib_resample_t::deal_resampling(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                     uint32 up, uint32 down)
{
    output.clear();
    if (!check_resample_arguments(input, up, down))
        return false;

    const std::size_t n = input.size();
    uint32 extension = k_edge_extension;
    uint32 half_length = k_half_length;
    if (n <= k_short_input) {
        half_length = uint32((n - 1) / 2);
        extension = 2 * half_length; // at most n - 1: the reflection stays inside the input
    }
    // The zero-inserted working array is the largest one; refuse before allocating it.
    const uint64 extended = uint64(n) + 2 * uint64(extension);
    if (extended > max_waveform_samples() / up) {
        report(k_class, "deal_resampling", "Resampled waveform is too large!");
        return false;
    }

    lib_iq_data_arr_t work;
    _extend_data_edges(input, work, extension);
    _deal_zero_insertion(work, up);
    // Each step ends early on a stop request; the half made work goes with this call.
    if (stop_requested() || !_deal_resample_filter(work, up, down, half_length) || stop_requested())
        return false;

    // Drop the extension again: n * up samples remain.
    const std::size_t trim = std::size_t(extension) * up;
    work.erase(work.end() - std::ptrdiff_t(trim), work.end());
    work.erase(work.begin(), work.begin() + std::ptrdiff_t(trim));
    // Zero insertion spread each sample's energy over up samples.
    for (auto& x : work)
        x *= fp64(up);
    _deal_decimation(work, down);
    output = std::move(work);
    return true;
}

void lib_resample_t::_extend_data_edges(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                        uint32 count)
{
    output.clear();
    if (input.empty())
        return;
    const std::size_t n = input.size();
    const std::size_t e = std::min<std::size_t>(count, n - 1);
    const auto first = input.front();
    const auto last = input.back();
    output.reserve(n + 2 * e);
    // Point reflection through each end sample keeps the signal and its slope continuous.
    for (std::size_t k = e; k >= 1; --k)
        output.push_back(2.0 * first - input[k]);
    output.insert(output.end(), input.begin(), input.end());
    for (std::size_t k = 1; k <= e; ++k)
        output.push_back(2.0 * last - input[n - 1 - k]);
}

void lib_resample_t::_deal_zero_insertion(lib_iq_data_arr_t& data, uint32 up)
{
    if (up <= 1 || data.empty())
        return;
    lib_iq_data_arr_t spread;
    if (!lib_common_signal_process_t::resize_unless_stopped(spread, data.size() * std::size_t(up))) {
        data.clear();
        return;
    }
    for (std::size_t n = 0; n < data.size(); ++n) {
        if (stop_requested_at(n)) {
            data.clear();
            return;
        }
        spread[n * up] = data[n];
    }
    data = std::move(spread);
}

void lib_resample_t::_design_resample_filter(lib_iq_data_arr_t& taps, uint32 up, uint32 down,
                                             uint32 half_length)
{
    const uint64 m = std::max(up, down);
    const uint64 wanted = 2 * uint64(half_length) * m + 1;
    lib_fir_filter_design_t design;
    design.set_filter_type(lib_fir_filter_design_t::k_lowpass);
    design.set_filter_length(int32(std::min<uint64>(wanted, std::numeric_limits<int32>::max())));
    // The designer's length bound is even; an odd count keeps the centre tap on a sample, so
    // that the cyclic filtering removes the delay exactly.
    if (design.get_filter_length() % 2 == 0)
        design.set_filter_length(design.get_filter_length() - 1);
    design.set_window_type(lib_window_function_t::k_blackman);
    design.set_cutoff_frequency(1.05 / fp64(m));
    design.generate_filter_data();
    taps = design.get_filter_data();
}

bool lib_resample_t::_deal_resample_filter(lib_iq_data_arr_t& data, uint32 up, uint32 down,
                                           uint32 half_length)
{
    if (!check_resample_arguments(data, up, down))
        return false;
    lib_iq_data_arr_t taps;
    _design_resample_filter(taps, up, down, half_length);
    return lib_filter_t::deal_filter(data, taps, data, true);
}

void lib_resample_t::_deal_decimation(lib_iq_data_arr_t& data, uint32 down)
{
    if (data.empty()) {
        report(k_class, "_deal_decimation", "Empty input data array!");
        return;
    }
    if (down == 0) {
        report(k_class, "_deal_decimation", "Error decimation paramter!");
        data.clear();
        return;
    }
    if (down == 1)
        return;
    std::size_t kept = 0;
    for (std::size_t n = 0; n < data.size(); n += down)
        data[kept++] = data[n];
    data.resize(kept);
}

bool lib_resample_t::_calc_resample_coef(uint32 sample_count, uint32 source_rate, uint32 target_rate,
                                         uint32& up, uint32& down)
{
    up = 1;
    down = 1;
    // Zero rates or lengths have no pair (and would keep the search from ending).
    if (sample_count != 0 && source_rate != 0 && target_rate != 0) {
        coef_search_t search{sample_count, fp64(target_rate)};
        const fp64 n = sample_count;
        // 64-bit products: i * source_rate passes 2^32 for high rates.
        for (uint64 i = 1; k_max_search_samples / n > fp64(i) && fp64(i) * n <= k_max_search_samples; ++i) {
            const uint64 product = i * source_rate;
            if (fp64(product) < 0.8 * search.target)
                continue;
            if (search.try_down_factors(i, product)) {
                up = search.up;
                down = search.down;
                return true;
            }
        }
        up = search.up;
        down = search.down;
    }
    report(k_class, "_calc_resample_coef", "Cannot find a proper sample rate!");
    return false;
}

} // namespace common_lib
} // namespace dsq
