#pragma once
// The FFTW entry points the FFT engines use, bound before main runs. Each engine calls FFTW only
// through its own table, so the engines never depend on how FFTW is linked.
#include "lib_types.h"

#include <fftw3.h>

#include <cstddef>
#include <mutex>

namespace dsq {
namespace common_lib {

// Plain function pointers: the tables are constant-initialised, so they are bound before any
// other static initialiser runs and stay valid until the last destructor at exit.
struct lib_fftw_plan_manager_functions_t {
    fftw_complex* (*alloc_complex)(std::size_t count);
    fftw_plan (*plan_dft_1d)(int length, fftw_complex* in, fftw_complex* out, int sign, unsigned flags);
    fftw_plan (*plan_many_dft)(int rank, const int* n, int howmany, fftw_complex* in, const int* inembed,
                               int istride, int idist, fftw_complex* out, const int* onembed, int ostride,
                               int odist, int sign, unsigned flags);
    void (*execute_dft)(const fftw_plan plan, fftw_complex* in, fftw_complex* out);
    void (*free)(void* buffer);
    void (*destroy_plan)(fftw_plan plan);
    void (*cleanup)();
    int (*alignment_of)(double* address);
};

struct lib_fftw_multi_thread_functions_t {
    fftw_complex* (*alloc_complex)(std::size_t count);
    fftw_plan (*plan_dft_1d)(int length, fftw_complex* in, fftw_complex* out, int sign, unsigned flags);
    void (*execute)(const fftw_plan plan);
    void (*free)(void* buffer);
    void (*destroy_plan)(fftw_plan plan);
    void (*cleanup)();
    int (*init_threads)();
    void (*plan_with_nthreads)(int count);
};

extern const lib_fftw_plan_manager_functions_t k_plan_manager_fftw;
extern const lib_fftw_multi_thread_functions_t k_multi_thread_fftw;

// Every plan is made without measuring, so planning never touches the arrays.
constexpr unsigned k_fftw_plan_flags = FFTW_ESTIMATE;

// FFTW's planner (planning, destroying plans, cleanup, thread settings) is process-wide state
// that is not thread-safe: both engines hold this lock around every such call.
std::mutex& lib_fftw_planner_mutex();

// FFTW takes lengths as int: a transform length must be 1 ... INT_MAX.
bool is_fftw_length(uint32 n);

// Buffer steps shared by both engines. The input (at most n samples) goes to the start of the
// n-element buffer and the rest is zeroed: a longer transform zero-pads at the end.
void load_fftw_input(const lib_iq_data_arr_t& input, fftw_complex* buffer, uint32 n);
// Output becomes exactly the n results; a backward transform divides them by n.
void store_fftw_output(const fftw_complex* buffer, uint32 n, bool backward, lib_iq_data_arr_t& output);
// The division of a backward result by n, in place.
void scale_fftw_backward(std::complex<fp64>* data, uint32 n);

} // namespace common_lib
} // namespace dsq
