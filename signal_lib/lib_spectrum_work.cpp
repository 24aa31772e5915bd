#include "lib_spectrum_work.h"

#include "lib_array_allocator.h"

#include <algorithm>
#include <cstring>

namespace dsq {
namespace common_lib {

namespace {

// Aligned at least as FFTW's own allocations (the cached plans check it); large arrays are mappings
// of their own, so a spectrum's levels can keep just the part of the array they fill.
std::complex<fp64>* allocate_samples(uint32 n)
{
    return static_cast<std::complex<fp64>*>(lib_array_memory_t::allocate(std::size_t(n) * sizeof(std::complex<fp64>)));
}

void free_samples(std::complex<fp64>* samples, uint32 n)
{
    lib_array_memory_t::free(samples, std::size_t(n) * sizeof(std::complex<fp64>));
}

} // namespace

lib_spectrum_work_t::~lib_spectrum_work_t()
{
    release();
    lib_array_memory_t::free(spare_, spare_bytes_);
}

void lib_spectrum_work_t::adopt(void* memory, std::size_t bytes)
{
    lib_array_memory_t::free(spare_, spare_bytes_);
    spare_ = memory;
    spare_bytes_ = memory != nullptr ? bytes : 0;
}

bool lib_spectrum_work_t::reserve(uint32 n, bool in_place)
{
    if (n == length_ && input_ != nullptr && in_place == in_place_)
        return true;
    release();
    if (n == 0)
        return false;
    length_ = n;
    if (in_place && spare_ != nullptr) {
        // The adopted block, resized to this array: only a growth needs fresh pages.
        input_ = static_cast<std::complex<fp64>*>(
            lib_array_memory_t::resize(spare_, spare_bytes_, std::size_t(n) * sizeof(std::complex<fp64>)));
        if (input_ == nullptr)
            lib_array_memory_t::free(spare_, spare_bytes_);
        spare_ = nullptr;
        spare_bytes_ = 0;
    }
    if (input_ == nullptr)
        input_ = allocate_samples(n);
    output_ = in_place ? input_ : allocate_samples(n);
    if (input_ == nullptr || output_ == nullptr) {
        release();
        return false;
    }
    in_place_ = in_place;
    zeros_from_ = n; // nothing known yet
    return true;
}

void lib_spectrum_work_t::release()
{
    if (output_ != input_)
        free_samples(output_, length_);
    free_samples(input_, length_);
    input_ = nullptr;
    output_ = nullptr;
    length_ = 0;
    zeros_from_ = 0;
    in_place_ = false;
}

std::pair<void*, std::size_t> lib_spectrum_work_t::detach()
{
    if (!in_place_ || input_ == nullptr)
        return {nullptr, 0};
    const std::pair<void*, std::size_t> array{input_, std::size_t(length_) * sizeof(std::complex<fp64>)};
    input_ = nullptr;
    output_ = nullptr;
    release();
    return array;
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
