#pragma once
// The program's one doorway to the discrete Fourier transform, and the spectrum of a waveform.
// Stateless and reentrant: any thread may call any operation at any time.
#include "lib_types.h"

#include <cstddef>

namespace dsq {
namespace common_lib {

class lib_spectrum_work_t;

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
    // False, output as it was, when the transform failed.
    static bool get_spectrum(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool normalize,
                             int window_type);

    // The length of get_spectrum's result for n input samples; 0 when no transform is that long.
    static uint32 spectrum_length(std::size_t n);
    // get_spectrum's normalised spectrum as levels for display: m = spectrum_length(N) values,
    // shifted order, level[k] = 10*log10(|X[k]|^2) - 10*log10(max |X|^2), at least floor_db; a
    // spectrum whose largest magnitude is below 1e-12 keeps its scale, with get_spectrum's report.
    // The levels equal get_spectrum's to rounding. Everything happens in one array of work: the
    // windowed input, the transform in place, the powers moved to their shifted places and turned
    // into levels (these passes on up to workers threads), so a spectrum needs 16 bytes per point.
    // Returns the levels, the first m doubles of work's array (the caller may detach it); null
    // when the array or the transform failed, or the work was asked to stop (between the passes
    // and every 64k points within them; a transform of four_step_length points or more in pieces
    // of a few milliseconds, with a look between them; a shorter one runs to its end).
    static fp64* get_spectrum_db(const lib_iq_data_arr_t& input, int window_type, fp64 floor_db, int workers,
                                 lib_spectrum_work_t& work);

    // The shortest spectrum get_spectrum_db transforms in four steps (transforms of its columns
    // and rows, seen as a matrix), which can stop between them.
    static uint32 four_step_length();
    // Test seam: sets that length (0 restores the default).
    static void set_four_step_length(uint32 n);

private:
    // The steps both spectra share: the input windowed (on up to workers threads) into work's
    // input, zero-padded to spectrum_length and transformed into work's output (the same array in
    // place). The length, or 0, reported under caller's name, when no transform or memory is there
    // (0 too, and work's arrays a mixture, when the work was asked to stop). The output holds bin
    // k1 + rows * k2 at k1 * (length / rows) + k2: rows is 1 (natural order) but for a transform
    // in place in four steps, whose last step (the transpose) is left to the reader.
    static uint32 _windowed_transform(const lib_iq_data_arr_t& input, int window_type, int workers,
                                      lib_spectrum_work_t& work, const char* caller, bool in_place, uint32& rows);
    static uint32 _transform_length(std::size_t input_length, uint32 requested);
    static bool _deal_multi_thread(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output,
                                   int thread_count, uint32 length, bool backward);
};

} // namespace common_lib
} // namespace dsq
