#pragma once
// Integer oversampling without filtering. Rational resampling with a low-pass filter lives in
// lib_resample.h (included here, as the two are used together).
#include "lib_resample.h"
#include "lib_types.h"

namespace dsq {
namespace common_lib {

// How the samples between two input samples are filled.
enum lib_oversampling_type_t : int {
    k_oversampling_insert_zero = 0,
    k_oversampling_sample_hold = 1,
    k_oversampling_offset = 2,
};

class lib_oversampling_t {
public:
    // Oversamples by ratio in the way of type (0 insert zero, 1 sample-and-hold, 2 offset); any
    // other type leaves the output untouched. A stop request of the thread leaves it empty.
    static void deal_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                  lib_iq_data_arr_t& output, int type);
    // Every input sample followed by ratio - 1 zero samples.
    static void _deal_insert_zero_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                               lib_iq_data_arr_t& output);
    // Every input sample repeated ratio times.
    static void _deal_holder_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                          lib_iq_data_arr_t& output);
    // Offset (OQPSK-style): I at sample n * ratio, Q half a symbol later at n * ratio + ratio / 2,
    // zeros elsewhere. The ratio must be even and non-zero.
    static void deal_offset_oversampling(const lib_iq_data_arr_t& input, uint32 ratio,
                                         lib_iq_data_arr_t& output);
};

} // namespace common_lib
} // namespace dsq
