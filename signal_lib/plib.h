#pragma once
// Small numeric operations on samples, angles, levels and whole IQ arrays.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class plib_t {
public:
    static bool is_power_of_2(uint32 n);
    static bool is_perfect_square(uint32 n);
    // Doubles base until it reaches n; 0 (with a report) when that can never happen.
    static uint32 get_pow2_multiple(uint32 n, uint32 base);
    static uint32 get_nearest_pow2(uint32 n, uint32 minimum);

    static fp64 wrap_radian(fp64 angle);
    static fp64 wrap_degree(fp64 angle);
    static fp64 degree_to_radian(fp64 degrees);
    static fp64 amplitude_to_db(fp64 value, fp64 floor);
    static fp64 db_to_amplitude(fp64 level_db);

    static fp64 get_complex_amplitude(const std::complex<fp64>& sample);
    static std::complex<fp64> get_conjugate(const std::complex<fp64>& sample);
    static fp64 get_complex_phase(const std::complex<fp64>& sample);
    static void add_complex_phase(fp64 phase, std::complex<fp64>& sample);

    static fp64 get_complex_array_rms(const lib_iq_data_arr_t& data);
    static fp64 get_data_max_amplitude(const lib_iq_data_arr_t& data);
    static fp64 get_peak_to_rms_ratio(const lib_iq_data_arr_t& data);
    static void get_complex_phase_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out);
    static void get_complex_amplitude_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out);
    static void get_amplitude_db_arr(const lib_iq_data_arr_t& data, std::vector<fp64>& out);

    // Worker count of the parallel convolution, from the OpenMP runtime's current limit.
    static uint32 get_thread_number();
    // The rule itself, for a runtime offering max_threads threads.
    static uint32 thread_number_for(int max_threads);
};

} // namespace common_lib
} // namespace dsq
