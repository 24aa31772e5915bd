#pragma once
// The program's one doorway to the discrete Fourier transform, and the spectrum of a waveform.
// Stateless and reentrant: any thread may call any operation at any time.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_fourier_transform_t {
public:
    // Forward transform, unscaled. Length: the input length when length is 0 or shorter than
    // the input, else length (the input zero-padded at its end).
    static bool deal_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length = 0);
    // Backward transform scaled by 1/L, L chosen like the forward length.
    static bool deal_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, uint32 length = 0);

    // The same on the multi-threaded engine with thread_count FFTW threads (at least 1).
    static bool deal_multi_thread_fft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                      int thread_count, uint32 length = 0);
    static bool deal_multi_thread_ifft(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                       int thread_count, uint32 length = 0);

    // Rotates in place so that bin 0 moves to index N/2 (rounded down).
    static void fft_shift(lib_iq_data_arr_t& data);

    // Windowed spectrum zero-padded to the smallest power of two of at least 4 and the input
    // length, in shifted order (DC at the middle), optionally divided by its largest magnitude.
    static void get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool normalize,
                             int window_type);
    // The same with the padded copy of the input made in work (distinct from input and output):
    // a caller that keeps work and output between spectra of one length reuses their memory.
    // False, output as it was, when the transform failed.
    static bool get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool normalize,
                             int window_type, lib_iq_data_arr_t& work);

private:
    static uint32 _transform_length(std::size_t input_length, uint32 requested);
    static bool _deal_multi_thread(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                   int thread_count, uint32 length, bool backward);
};

} // namespace common_lib
} // namespace dsq
