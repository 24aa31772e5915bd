#include "lib_ccdf_calculator.h"

#include "lib_report.h"
#include "plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_ccdf_calculator_t";
constexpr int k_default_point_number = 2001;
constexpr std::size_t k_summary_levels = 6;

// A curve needs two points at least (the step is R/(N-1)) and a positive range; NaN fails too.
bool is_valid_axis(int point_number, fp64 range_db)
{
    return point_number >= 2 && range_db > 0.0;
}

void report_axis_error(const char* function)
{
    report_line(k_class, "::", function, " Report : Error Amplitude Ratio Range!");
}
} // namespace

int lib_ccdf_calculator_t::get_default_point_number()
{
    return k_default_point_number;
}

void lib_ccdf_calculator_t::_deal_amplitude_histogram_analysis(int bins, fp64 low_db, fp64 high_db,
                                                                const lib_iq_data_arr_t& data,
                                                                std::vector<int32>& histogram)
{
    histogram.assign(std::size_t(std::max(bins, 0)) + 2, 0);
    if (bins < 1 || data.empty())
        return;

    std::vector<fp64> magnitudes;
    plib_t::get_complex_amplitude_arr(data, magnitudes);
    fp64 energy = 0.0;
    for (fp64 m : magnitudes)
        energy += m * m;
    const fp64 rms = std::sqrt(energy / fp64(magnitudes.size()));
    if (rms < k_zero_floor) {
        histogram[1] = int32(magnitudes.size());
        report_line(k_class, "::_deal_amplitude_histogram_analysis Report : Unexpected Input Data!");
        return;
    }

    const fp64 low = rms * plib_t::db_to_amplitude(low_db);
    const fp64 high = rms * plib_t::db_to_amplitude(high_db);
    const fp64 bin_width_db = (high_db - low_db) / bins;
    for (fp64 m : magnitudes) {
        // Written so that a magnitude or RMS that is not a number counts as below the lowest
        // level instead of reaching the conversion to a bin index.
        if (!(m >= low)) {
            ++histogram[0];
        } else if (m >= high) {
            ++histogram[std::size_t(bins) + 1];
        } else {
            // Rounding in the logarithm can put a level just inside the top edge onto bin K.
            const fp64 position =
                std::trunc((plib_t::amplitude_to_db(m / rms, k_zero_floor) - low_db) / bin_width_db);
            std::size_t index = 0;
            if (position >= 0.0 && position < fp64(bins)) {
                index = std::size_t(position);
            } else {
                report_line(position, ",", bins);
                index = position < 0.0 ? 0 : std::size_t(bins) - 1;
            }
            ++histogram[index + 1];
        }
    }
}

bool lib_ccdf_calculator_t::calculate_ccdf_data(const lib_iq_data_arr_t& data, int point_number,
                                                fp64 range_db, std::vector<fp64>& curve)
{
    curve.clear();
    if (!is_valid_axis(point_number, range_db)) {
        report_axis_error("calculate_ccdf_data");
        return false;
    }
    if (data.empty()) {
        report_line(k_class, "::calculate_ccdf_data Report : Empty Input Data!");
        return false;
    }

    const int bins = point_number - 1;
    std::vector<int32> histogram;
    _deal_amplitude_histogram_analysis(bins, 0.0, range_db, data, histogram);

    // Value k counts the samples at or above level k: the bins from k up, plus the overflow.
    curve.assign(std::size_t(point_number), 0.0);
    curve[std::size_t(bins)] = histogram[std::size_t(bins) + 1];
    for (int k = bins - 1; k >= 0; --k)
        curve[std::size_t(k)] = histogram[std::size_t(k) + 1] + curve[std::size_t(k) + 1];

    const fp64 count = fp64(data.size());
    for (fp64& value : curve)
        value /= count;
    return true;
}

bool lib_ccdf_calculator_t::calculate_ccdf_data(const lib_iq_data_arr_t& data, std::vector<fp64>& curve)
{
    return calculate_ccdf_data(data, k_default_point_number, k_default_range_db, curve);
}

bool lib_ccdf_calculator_t::generate_gaussian_ccdf_data(int point_number, fp64 range_db,
                                                        std::vector<fp64>& curve)
{
    curve.clear();
    if (!is_valid_axis(point_number, range_db)) {
        report_axis_error("generate_gaussian_ccdf_data");
        return false;
    }
    const fp64 step_db = range_db / (point_number - 1);
    curve.reserve(std::size_t(point_number));
    for (int i = 0; i < point_number; ++i)
        curve.push_back(std::erfc(plib_t::db_to_amplitude(i * step_db) / std::sqrt(2.0)));
    return true;
}

bool lib_ccdf_calculator_t::generate_gaussian_ccdf_data(std::vector<fp64>& curve)
{
    return generate_gaussian_ccdf_data(k_default_point_number, k_default_range_db, curve);
}

void lib_ccdf_calculator_t::get_ccdf_statistics(fp64 range_db, const std::vector<fp64>& curve,
                                                const lib_iq_data_arr_t& data,
                                                std::vector<fp64>& summary)
{
    summary.clear();
    // A one-point curve has no step; like an empty one it reaches no level.
    if (curve.size() >= 2) {
        const fp64 step_db = range_db / fp64(curve.size() - 1);
        fp64 threshold = 0.1;
        for (std::size_t n = 0; n < curve.size() && summary.size() < k_summary_levels; ++n) {
            if (curve[n] <= threshold) {
                // The level of the last point still above the threshold.
                summary.push_back((fp64(n) - 1.0) * step_db);
                threshold *= 0.1;
            }
        }
    }
    while (summary.size() < k_summary_levels)
        summary.push_back(range_db);
    summary.push_back(std::ceil(100.0 * plib_t::get_peak_to_rms_ratio(data)) / 100.0);
}

void lib_ccdf_calculator_t::get_ccdf_statistics(const std::vector<fp64>& curve,
                                                const lib_iq_data_arr_t& data,
                                                std::vector<fp64>& summary)
{
    get_ccdf_statistics(k_default_range_db, curve, data, summary);
}

} // namespace common_lib
} // namespace dsq
