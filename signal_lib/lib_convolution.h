#pragma once
// Linear convolution: the block FFT convolution that every filter of the library runs on, and
// three small time-domain helpers for short arrays.
#include "lib_types.h"

#include <cstddef>

namespace dsq {
namespace common_lib {

class lib_convolution_t {
public:
    // output = full linear convolution of data and taps (n + M - 1 samples), by overlap-add of
    // FFT blocks shared among OpenMP workers when parallel is set. One tap scales the data;
    // no taps reports and copies the data. False when the convolution could not be made, and
    // (output empty, nothing reported) when the thread's stop request was raised.
    static bool deal_fft_convolution(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                     lib_iq_data_arr_t& output, bool parallel);

    // The same convolution, but only the count samples starting at index first are produced
    // (clipped to the end of the full result); blocks outside that window are never computed.
    static bool deal_fft_convolution_part(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                          std::size_t first, std::size_t count,
                                          lib_iq_data_arr_t& output, bool parallel);
    // The same for an input of length samples read cyclically from period: input sample p is
    // period[(p + offset) mod period.size()]. Filters periodic signals without building the
    // extended input.
    static bool deal_periodic_fft_convolution_part(const lib_iq_data_arr_t& period, std::size_t offset,
                                                   std::size_t length, const lib_iq_data_arr_t& taps,
                                                   std::size_t first, std::size_t count,
                                                   lib_iq_data_arr_t& output, bool parallel);

    // The same result by the direct double sum; empty taps copy the data.
    static void deal_direct_convolution(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                                        lib_iq_data_arr_t& output);

    // Test seam: while on, every FFT convolution fails as when its memory runs out, so that the
    // callers' failure paths can be driven without exhausting the machine.
    static void set_memory_failure_for_test(bool on);

private:
    static bool _convolve_blocks(const lib_iq_data_arr_t& period, std::size_t offset, std::size_t length,
                                 const lib_iq_data_arr_t& taps, std::size_t first, std::size_t count,
                                 lib_iq_data_arr_t& output, bool parallel);
};

// Element k is the sum of elements 0 ... k; an empty input gives an empty result.
std::vector<fp64> get_cumulative_sum(const std::vector<fp64>& values);

// Full linear convolution in the time domain (for short arrays). Both inputs empty give an
// empty result; exactly one empty input gives (length of the other - 1) zeros.
lib_iq_data_arr_t deal_complex_convolution(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b);
std::vector<fp64> deal_real_convolution(const std::vector<fp64>& a, const std::vector<fp64>& b);

} // namespace common_lib
} // namespace dsq
