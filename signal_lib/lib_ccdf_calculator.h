#pragma once
// CCDF of the sample amplitudes of a waveform relative to its RMS amplitude, a Gaussian
// reference curve on the same axis and the summary figures shown beside the curves.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

// Axis of a curve of N points over R dB: point k stands for the amplitude ratio 10^(k*s/20),
// s = R/(N-1). Curve value k is the fraction of samples at or above RMS * 10^(k*s/20).
class lib_ccdf_calculator_t {
public:
    static int get_default_point_number();   // 2001
    static constexpr fp64 k_default_range_db = 20.0;

    // False, with an empty curve, for an axis of fewer than two points or no positive range,
    // and for empty data.
    static bool calculate_ccdf_data(const lib_iq_data_arr_t& data, int point_number, fp64 range_db,
                                    std::vector<fp64>& curve);
    static bool calculate_ccdf_data(const lib_iq_data_arr_t& data, std::vector<fp64>& curve);

    // Value i = erfc(10^(i*s/20)/sqrt(2)): the probability that a real Gaussian variable exceeds
    // that ratio of its standard deviation in magnitude. False (empty curve) for a bad axis.
    static bool generate_gaussian_ccdf_data(int point_number, fp64 range_db, std::vector<fp64>& curve);
    static bool generate_gaussian_ccdf_data(std::vector<fp64>& curve);

    // summary = the levels in dB where the curve falls to 10 %, 1 %, ... 0.0001 % (range_db for
    // a level never reached), then the peak-to-RMS ratio of data in dB rounded up to 0.01.
    static void get_ccdf_statistics(fp64 range_db, const std::vector<fp64>& curve,
                                    const lib_iq_data_arr_t& data, std::vector<fp64>& summary);
    static void get_ccdf_statistics(const std::vector<fp64>& curve, const lib_iq_data_arr_t& data,
                                    std::vector<fp64>& summary);

    // histogram[0]: below low_db; [1 .. bins]: the bins; [bins + 1]: at or above high_db
    // (levels relative to the RMS amplitude).
    static void _deal_amplitude_histogram_analysis(int bins, fp64 low_db, fp64 high_db,
                                                   const lib_iq_data_arr_t& data,
                                                   std::vector<int32>& histogram);
};

} // namespace common_lib
} // namespace dsq
