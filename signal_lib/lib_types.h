#pragma once
// Types shared by the whole program.
#include "lib_array_allocator.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace dsq {

using fp64 = double;
using int32 = std::int32_t;
using uint32 = std::uint32_t;
using uint64 = std::uint64_t;

// An IQ sample array: I in the real part, Q in the imaginary part. Large ones are mappings of
// their own on huge pages (see lib_array_allocator.h).
using lib_iq_data_arr_t = std::vector<std::complex<fp64>, common_lib::lib_sample_allocator_t<std::complex<fp64>>>;

// Magnitudes, sums and energies below this count as zero.
constexpr fp64 k_zero_floor = 1e-12;

} // namespace dsq
