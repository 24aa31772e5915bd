#pragma once
// Scales an array in place so that one of its measures becomes 1.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_normalization_t {
public:
    static void rms_normalize(lib_iq_data_arr_t& data);
    static void filter_energy_normalize(std::vector<fp64>& data);
    static void filter_energy_normalize(lib_iq_data_arr_t& data);
    static void sum_normalize(std::vector<fp64>& data);
    static void sum_normalize(lib_iq_data_arr_t& data);
    static void amplitude_max_normalize(lib_iq_data_arr_t& data);
    // The check of amplitude_max_normalize for a largest magnitude d found elsewhere: false, with
    // the same report, when d is too small to divide by.
    static bool check_amplitude_max_divisor(fp64 d);
    // Largest |I| or |Q| becomes 1: the last step of every waveform generator.
    static void max_normalize(lib_iq_data_arr_t& data);
    // The checks of max_normalize for a largest component d found elsewhere: false, with the
    // same report, when data is empty or d is too small to divide by.
    static bool check_max_divisor(const lib_iq_data_arr_t& data, fp64 d);
    // data[k] = data[k] / divisor * factor (no division when divide is false), shared among up to
    // workers threads. Returns the energy of the result added in sample order from 0, the sum a
    // sequential RMS makes: one worker adds it up behind the others as they scale. When the
    // thread's stop request is raised the chunks left are skipped: the caller then discards data.
    static fp64 scale_with_energy(lib_iq_data_arr_t& data, fp64 divisor, bool divide, fp64 factor, int workers);
    // The same on count samples in place (one burst inside a longer waveform); false, reported and
    // unchanged, when the range is empty or too small to divide by.
    static bool max_normalize_range(std::complex<fp64>* data, std::size_t count);
    // The same with the largest |I| or |Q| already known (found while the samples were written):
    // one pass. False, reported and unchanged, when the range is empty or top too small.
    static bool max_normalize_range(std::complex<fp64>* data, std::size_t count, fp64 top);
    // The largest |I| or |Q| of count samples (0 for none).
    static fp64 get_max_component(const std::complex<fp64>* data, std::size_t count);
};

} // namespace common_lib
} // namespace dsq
