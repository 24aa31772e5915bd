#include "lib_fftw_functions.h"

#include <climits>
#include <cstring>

namespace dsq {
namespace common_lib {

const lib_fftw_plan_manager_functions_t k_plan_manager_fftw = {
    &fftw_alloc_complex, &fftw_plan_dft_1d, &fftw_plan_many_dft, &fftw_execute_dft,
    &fftw_free,          &fftw_destroy_plan, &fftw_cleanup,       &fftw_alignment_of,
};

// cleanup is bound for completeness; this engine never calls it, since it keeps no plans.
const lib_fftw_multi_thread_functions_t k_multi_thread_fftw = {
    &fftw_alloc_complex, &fftw_plan_dft_1d,  &fftw_execute,      &fftw_free,
    &fftw_destroy_plan,  &fftw_cleanup,      &fftw_init_threads, &fftw_plan_with_nthreads,
};

namespace {
// constexpr constructor: constant-initialised, so it outlives the engines destroyed at exit.
std::mutex g_planner_mutex;
} // namespace

std::mutex& lib_fftw_planner_mutex()
{
    return g_planner_mutex;
}

bool is_fftw_length(uint32 n)
{
    return n > 0 && n <= static_cast<uint32>(INT_MAX);
}

// std::complex<double> and fftw_complex share one layout (FFTW documents the equivalence).
void load_fftw_input(const lib_iq_data_arr_t& input, fftw_complex* buffer, uint32 n)
{
    const std::size_t count = input.size();
    if (count > 0) {
        std::memcpy(buffer, input.data(), count * sizeof(fftw_complex));
    }
    std::memset(buffer + count, 0, (n - count) * sizeof(fftw_complex));
}

namespace {
// to[i] = from[i] / n; from and to may be the same array.
void copy_divided(const std::complex<fp64>* from, std::complex<fp64>* to, uint32 n)
{
    const fp64 scale = static_cast<fp64>(n);
    if ((n & (n - 1)) == 0) {
        // 1/n is exact for a power of two, so the product equals the quotient bit for bit and
        // spares a division per value on the hot block-convolution path.
        const fp64 inverse = 1.0 / scale;
        for (uint32 i = 0; i < n; ++i) {
            to[i] = std::complex<fp64>(from[i].real() * inverse, from[i].imag() * inverse);
        }
        return;
    }
    for (uint32 i = 0; i < n; ++i) {
        to[i] = std::complex<fp64>(from[i].real() / scale, from[i].imag() / scale);
    }
}
} // namespace

void store_fftw_output(const fftw_complex* buffer, uint32 n, bool backward, lib_iq_data_arr_t& output)
{
    const auto* first = reinterpret_cast<const std::complex<fp64>*>(buffer);
    if (!backward) {
        output.assign(first, first + n); // one pass, also when output must grow
        return;
    }
    output.resize(n);
    copy_divided(first, output.data(), n);
}

void scale_fftw_backward(std::complex<fp64>* data, uint32 n)
{
    copy_divided(data, data, n);
}

} // namespace common_lib
} // namespace dsq
