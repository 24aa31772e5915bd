#pragma once
// The arrays one spectrum is transformed between, kept by its caller so that spectra of one
// length reuse their memory (fresh arrays of millions of samples cost more in page faults than
// the transform). Both are aligned as FFTW's own allocations, the alignment the cached plans
// were made for, so the plans run straight on them.
#include "lib_types.h"

#include <cstddef>
#include <utility>

namespace dsq {
namespace common_lib {

class lib_spectrum_work_t {
public:
    lib_spectrum_work_t() = default;
    ~lib_spectrum_work_t();
    lib_spectrum_work_t(const lib_spectrum_work_t&) = delete;
    lib_spectrum_work_t& operator=(const lib_spectrum_work_t&) = delete;

    // Both arrays of exactly n samples, kept when they already are; false, nothing kept, when
    // the memory is not there. In place, input and output are one array (half the memory, for
    // transforms that may overwrite their input).
    bool reserve(uint32 n, bool in_place = false);
    // Frees both arrays.
    void release();

    uint32 get_length() const { return length_; }
    std::complex<fp64>* get_input() const { return input_; }
    std::complex<fp64>* get_output() const { return output_; }

    // Makes the input the count samples already written at its start followed by zeros, writing
    // only the zeros that are not there yet.
    void pad_input_from(std::size_t count);
    // After a transform in place: the input holds no zeros any more.
    void forget_input() { zeros_from_ = length_; }
    // Hands an in-place array over: the caller frees it with lib_array_memory_t::free and
    // the byte count returned; the work is empty afterwards. (null, 0) without such an array.
    std::pair<void*, std::size_t> detach();
    // Takes a block of bytes from lib_array_memory_t (an earlier spectrum's detached array) to
    // make the next in-place array from: its pages are already there.
    void adopt(void* memory, std::size_t bytes);

private:
    std::complex<fp64>* input_ = nullptr;
    std::complex<fp64>* output_ = nullptr;
    uint32 length_ = 0;
    bool in_place_ = false;
    // An adopted block not made into an array yet.
    void* spare_ = nullptr;
    std::size_t spare_bytes_ = 0;
    // The input holds zeros from here to its end.
    std::size_t zeros_from_ = 0;
};

} // namespace common_lib
} // namespace dsq
