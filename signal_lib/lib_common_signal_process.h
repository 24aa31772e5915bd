#pragma once
// Frequency shift, zero-segment detection and removal, and padding of sample arrays.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_common_signal_process_t {
public:
    // Multiplies sample i by exp(j(2*pi*f*i + phase)); f in cycles per sample.
    static void frequency_shift(lib_iq_data_arr_t& data, fp64 f, fp64 phase);
    // The same for a whole waveform, a block at a time with a look at the thread's stop request
    // before each: false when asked to stop (the samples then partly shifted, for the caller to
    // discard). Filter taps, which may outlive a stopped generation, use frequency_shift.
    static bool frequency_shift_unless_stopped(lib_iq_data_arr_t& data, fp64 f, fp64 phase);
    // The pieces of frequency_shift for callers that combine several shifts per sample: the
    // phase step of f, and the phasor sample i is multiplied by.
    static fp64 shift_step(fp64 f);
    static std::complex<fp64> shift_phasor(std::size_t i, fp64 step, fp64 phase);

    static bool is_zero_segment(const std::vector<fp64>& data, int start, uint32 count);
    static bool is_zero_segment(const lib_iq_data_arr_t& data, int start, uint32 count);

    // Drops every run of three or more consecutive zero samples.
    static void remove_zero_segments(const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out);
    static void remove_zero_segments(const std::vector<fp64>& in, std::vector<fp64>& out);

    static void pad_array_zero(lib_iq_data_arr_t& data, int n);
    // Repeats the array cyclically until it holds at least n samples; returns the new length.
    static uint32 pad_array_crc(lib_iq_data_arr_t& data, uint32 n);
    // Sizes data to n samples (new ones zero) a block at a time, looking at the thread's stop
    // request between blocks: the first fill of a large array is seconds of page faults. False,
    // with data empty, when asked to stop.
    static bool resize_unless_stopped(lib_iq_data_arr_t& data, std::size_t n);
    // Appends count samples from from (not data's own) a block at a time, looking at the stop
    // request before each: a copy into fresh memory is as slow as a first fill. False when asked
    // to stop, with data holding part of them.
    static bool append_unless_stopped(lib_iq_data_arr_t& data, const std::complex<fp64>* from, std::size_t count);
    // Appends count zero samples the same way.
    static bool append_zeros_unless_stopped(lib_iq_data_arr_t& data, std::size_t count);
};

} // namespace common_lib
} // namespace dsq
