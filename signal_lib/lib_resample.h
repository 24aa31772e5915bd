#pragma once
// Rational sample-rate conversion (up/down with a windowed-sinc low-pass) and the search for the
// factor pair that brings a waveform from one sample rate to another.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_resample_t {
public:
    // output = input resampled by up/down: ceil(N * up / down) samples. The ends are extended by
    // point reflection before filtering, so the edges do not ring. False (output empty) when the
    // input is empty, a factor is 0, or the work would exceed the shared sample limit, and
    // (reporting nothing) when the thread's stop request was raised.
    static bool deal_resampling(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                uint32 up, uint32 down);

    // Looks for up/down so that a waveform of sample_count samples at source_rate lands on
    // target_rate: true only for an exact pair (up * source_rate / down truncates to the target).
    // On false, up and down hold the best inexact pair found (1/1 when none); a caller must not
    // resample with them as if the target had been met.
    static bool _calc_resample_coef(uint32 sample_count, uint32 source_rate, uint32 target_rate,
                                    uint32& up, uint32& down);

    // The steps of deal_resampling; public so that they can be checked one by one.
    // output = reflected front part, input, reflected back part, each end count samples long.
    static void _extend_data_edges(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                   uint32 count);
    // Each sample is followed by up - 1 zero samples; data is emptied on a stop request.
    static void _deal_zero_insertion(lib_iq_data_arr_t& data, uint32 up);
    // Blackman-windowed sinc, cutoff 1.05 / max(up, down), 2 * half_length * max(up, down) + 1
    // taps (always odd, also when the designer's length bound shortens it).
    static void _design_resample_filter(lib_iq_data_arr_t& taps, uint32 up, uint32 down,
                                        uint32 half_length);
    // Filters the array in place with the taps above, cyclically and without delay.
    static bool _deal_resample_filter(lib_iq_data_arr_t& data, uint32 up, uint32 down,
                                      uint32 half_length);
    // Keeps samples 0, down, 2 * down, ...
    static void _deal_decimation(lib_iq_data_arr_t& data, uint32 down);
};

} // namespace common_lib
} // namespace dsq
