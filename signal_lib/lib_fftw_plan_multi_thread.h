#pragma once
// An FFT engine that spreads one transform over several FFTW threads. It makes, runs and destroys
// a plan on every call and runs one transform at a time.
#include "lib_types.h"

#include <mutex>

namespace dsq {
namespace common_lib {

class lib_fftw_plan_multi_thread_t {
public:
    static lib_fftw_plan_multi_thread_t& get_instance();

    // Thread count of the plans made from now on (FFTW's setting is process-wide).
    void set_thread_number(int count);
    void reset_thread_number();
    // One transform of length n (input zero-padded at its end); the backward result is divided
    // by n. Input and output may be the same array.
    bool deal_transform(uint32 n, const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool backward);
    // One unnormalised forward transform of length n straight between the caller's arrays (or
    // in place in one) on thread_count FFTW threads. Only planning holds the planner lock, so transforms
    // of several callers run at once. False, nothing written, when no plan can be made.
    bool deal_unscaled_forward(uint32 n, const std::complex<fp64>* input, std::complex<fp64>* output,
                               int thread_count);

    lib_fftw_plan_multi_thread_t(const lib_fftw_plan_multi_thread_t&) = delete;
    lib_fftw_plan_multi_thread_t& operator=(const lib_fftw_plan_multi_thread_t&) = delete;

private:
    lib_fftw_plan_multi_thread_t();
    ~lib_fftw_plan_multi_thread_t();
    void _init_multi_thread_fftw();
    void _apply_thread_number(int count);

    std::mutex mutex;
    int32 thread_number = 1;
};

} // namespace common_lib
} // namespace dsq
