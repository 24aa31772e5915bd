#include "lib_spectrum_work.h"

#include "lib_fftw_functions.h"

#include <algorithm>
#include <cstring>

namespace dsq {
namespace common_lib {

namespace {
// The arrays are run through the cached plans of this engine, so they come from its allocator.
const auto& fftw = k_plan_manager_fftw;
} // namespace

lib_spectrum_work_t::~lib_spectrum_work_t()
{
    release();
}

bool lib_spectrum_work_t::reserve(uint32 n)
{
    if (n == length_ && input_ != nullptr)
        return true;
    release();
    if (n == 0)
        return false;
    input_ = reinterpret_cast<std::complex<fp64>*>(fftw.alloc_complex(n));
    output_ = reinterpret_cast<std::complex<fp64>*>(fftw.alloc_complex(n));
    if (input_ == nullptr || output_ == nullptr) {
        release();
        return false;
    }
    length_ = n;
    zeros_from_ = n; // nothing known yet
    return true;
}

void lib_spectrum_work_t::release()
{
    if (input_ != nullptr)
        fftw.free(input_);
    if (output_ != nullptr)
        fftw.free(output_);
    input_ = nullptr;
    output_ = nullptr;
    length_ = 0;
    zeros_from_ = 0;
}

void lib_spectrum_work_t::pad_input_from(std::size_t count)
{
    count = std::min<std::size_t>(count, length_);
    if (zeros_from_ > count)
        std::memset(static_cast<void*>(input_ + count), 0, (zeros_from_ - count) * sizeof(std::complex<fp64>));
    zeros_from_ = count;
}

} // namespace common_lib
} // namespace dsq
