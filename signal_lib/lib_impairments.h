#pragma once
// Transmitter impairments imposed on a finished baseband IQ array, in place and without changing
// its length: a constant carrier frequency offset, a periodic carrier frequency drift and a
// symbol clock that runs fast or slow.
//
// Inputs outside what the operations can process (a non-positive sample rate or drift rate, a
// "Linear" drift slower than one sample per ramp, a timing error that would need a zero step or
// an array too short for the resampling kernel) leave the array unchanged, with one report line,
// and give false.
//
// The per-sample passes look at the thread's stop request every 64k samples: asked to stop, they
// give false without a report, the array partly changed for the caller to discard.
#include "lib_types.h"

#include <cstddef>
#include <limits>
#include <vector>

namespace dsq {
namespace common_lib {

// Drift profile shapes: 0 is a triangle, any other value a raised cosine.
constexpr int32 k_drift_shape_linear = 0;
constexpr int32 k_drift_shape_sine = 1;

// Multiplies sample i by exp(j * i * 2 pi offset / sample_rate); an offset of 0 does nothing.
bool add_frequency_offset(lib_iq_data_arr_t& data, int32 offset, fp64 sample_rate);

// A carrier frequency that moves periodically between 0 and deviation Hz along the profile of
// the shape and drift rate; the first sample is unchanged. A deviation of 0 does nothing.
bool add_frequency_drift(lib_iq_data_arr_t& data, int32 shape, int32 deviation, int32 drift_rate,
                         fp64 sample_rate);

// One period of the drift profile (values 0 to about 1), appended to profile (given empty).
// Linear: 2 * floor(fs / rate) values; Sine: ceil(2 * fs / rate) values.
bool get_frequency_drift_profile(std::vector<fp64>& profile, int32 shape, int32 drift_rate, fp64 sample_rate);

// A symbol clock off by error_ppm parts per million: the array is resampled to
// (1 + error_ppm / 1e6) * sample_rate and brought back to its length (cut or zero-padded).
// An error of 0 does nothing.
bool add_symbol_timing_error(lib_iq_data_arr_t& data, fp64 sample_rate, int32 error_ppm);

// sin(pi u) / (pi u), 1 near u = 0.
fp64 get_sinc_value(fp64 u);

// The resamplers behind the timing error, with a phase accumulator of accumulator_bits bits
// (1 to 31). Both extend input in place and fill output (emptied first).
// Compression, for target_rate above sample_rate; needs at least 17 input samples and yields
// at most as many samples as the input had.
bool _timing_resample_compress(uint32 accumulator_bits, fp64 target_rate, fp64 sample_rate,
                               lib_iq_data_arr_t& input, lib_iq_data_arr_t& output);
// Expansion, for target_rate below sample_rate; needs at least 16 input samples and yields at
// least as many samples as the input had. It stops once max_output samples are made (the
// samples made are the same as without the cap).
bool _timing_resample_expand(uint32 accumulator_bits, fp64 target_rate, fp64 sample_rate,
                             lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                             std::size_t max_output = std::numeric_limits<std::size_t>::max());

} // namespace common_lib
} // namespace dsq
