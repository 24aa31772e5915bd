#pragma once
// Filtering of a zero-stuffed symbol stream (every symbol followed by ratio - 1 zeros) without
// building the stream: each output sample is the dot product of one phase of the taps with the
// symbols, so the inserted zeros cost nothing. The result is the one lib_filter_t::deal_filter
// gives on the stuffed stream, up to rounding.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_polyphase_interpolator_t {
public:
    // output = deal_filter(stuffed, taps, output, align), stuffed holding symbols[k] at k * ratio
    // and zeros elsewhere (symbols.size() * ratio samples). With align the stream is one period
    // of a periodic signal and the delay of floor(M/2) samples of the M taps is removed; without
    // it the output is the start of the plain convolution. Taps may be complex; real taps take a
    // faster loop. Shared among the library's workers. output may not be symbols or taps. Every
    // output sample is written, so an output of the right size is not cleared first. peak, when
    // given, receives the largest |I| or |Q| of the output. False, with the output empty and
    // nothing reported, when the thread's stop request was raised.
    static bool deal_interpolation(const lib_iq_data_arr_t& symbols, uint32 ratio, const lib_iq_data_arr_t& taps,
                                   lib_iq_data_arr_t& output, bool align, fp64* peak = nullptr);
};

} // namespace common_lib
} // namespace dsq
