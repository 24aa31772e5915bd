#pragma once
// The arrays one spectrum is transformed between, kept by its caller so that spectra of one
// length reuse their memory (fresh arrays of millions of samples cost more in page faults than
// the transform). Both come from FFTW's allocator, the alignment the cached plans were made for,
// so the plans run straight on them.
#include "lib_types.h"

#include <cstddef>

namespace dsq {
namespace common_lib {

class lib_spectrum_work_t {
public:
    lib_spectrum_work_t() = default;
    ~lib_spectrum_work_t();
    lib_spectrum_work_t(const lib_spectrum_work_t&) = delete;
    lib_spectrum_work_t& operator=(const lib_spectrum_work_t&) = delete;

    // Both arrays of exactly n samples, kept when they already are; false, nothing kept, when
    // the memory is not there.
    bool reserve(uint32 n);
    // Frees both arrays.
    void release();

    uint32 get_length() const { return length_; }
    std::complex<fp64>* get_input() const { return input_; }
    std::complex<fp64>* get_output() const { return output_; }

    // Makes the input the count samples already written at its start followed by zeros, writing
    // only the zeros that are not there yet.
    void pad_input_from(std::size_t count);

private:
    std::complex<fp64>* input_ = nullptr;
    std::complex<fp64>* output_ = nullptr;
    uint32 length_ = 0;
    // The input holds zeros from here to its end.
    std::size_t zeros_from_ = 0;
};

} // namespace common_lib
} // namespace dsq
