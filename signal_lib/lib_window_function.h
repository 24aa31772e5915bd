#pragma once
// The nine window functions of the library, built as IQ arrays with zero imaginary parts, and
// windowing of an IQ array. Stateless and reentrant.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

class lib_window_function_t {
public:
    // Window type codes.
    static constexpr int k_rectangle = 0;
    static constexpr int k_hamming = 1;
    static constexpr int k_hanning = 2;
    static constexpr int k_gauss = 3;
    static constexpr int k_kaiser = 4;
    static constexpr int k_blackman = 5;
    static constexpr int k_blackman_harris = 6;
    static constexpr int k_flat_top = 7;
    static constexpr int k_five_term_cosine = 8;
    // Parameters of the windows chosen by type code.
    static constexpr fp64 k_default_gauss_width_factor = 2.5;
    static constexpr fp64 k_default_kaiser_beta = 6.0;

    // Every generator empties its output first. A one-sample window is [1]. With normalize set
    // the window is divided by the sum of its magnitudes.
    static void get_rectangle_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    static void get_hamming_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    static void get_hanning_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    // A width factor below 0 or of magnitude below 1e-12 gives n zeros (reported).
    static void generate_gauss_window(lib_iq_data_arr_t& output, uint32 n, bool normalize, fp64 width_factor);
    // A negative beta is reported and leaves the output as it was.
    static void generate_kaiser_window(lib_iq_data_arr_t& output, int n, bool normalize, fp64 beta);
    static void _kaiser_window(lib_iq_data_arr_t& output, int n, bool normalize, fp64 beta);
    static void get_blackman_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    static void get_blackman_harris_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    static void get_flat_top_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);
    static void get_five_term_cosine_window(lib_iq_data_arr_t& output, uint32 n, bool normalize);

    // The window of a type code with its default parameter; an unknown code gives the rectangle.
    static void _generate_win_data_arr(lib_iq_data_arr_t& output, int type, int n, bool normalize);
    // Multiplies the data by the normalised window of its length; fewer than 2 samples stay.
    static void apply_window_functon(lib_iq_data_arr_t& data, int type);
    // The same written to out (data.size() samples, or data itself), shared among up to workers
    // threads: a caller that needs the windowed copy elsewhere makes it in the one pass. Fewer
    // than 2 samples are copied as they are. A stop request leaves out unfinished (looked at every
    // 64k samples): the caller looks at stop_requested() afterwards.
    static void window_into(const lib_iq_data_arr_t& data, int type, std::complex<fp64>* out, int workers = 1);

    // out[i] = in[i] * weight(i) for count samples on up to workers threads, in blocks between
    // which a stop request is looked at.
    template <typename weight_t>
    static void _weigh_blocks(const std::complex<fp64>* in, std::size_t count, std::complex<fp64>* out, int workers,
                              weight_t weight);

    // Modified Bessel function of the first kind, order 0 (even in x).
    static fp64 _bessel_i0(fp64 x);
    // c_0 + c_1*x + ... + c_K*x^K; 0 (reported) for an empty table.
    static fp64 _calc_polynomial(const std::vector<fp64>& coefficients, fp64 x);

private:
    static void _cosine_sum_window(lib_iq_data_arr_t& output, uint32 n, bool normalize,
                                   const std::vector<fp64>& coefficients);
    template <typename formula_t>
    static void _fill_window(lib_iq_data_arr_t& output, uint32 n, bool normalize, const formula_t& formula);
};

} // namespace common_lib
} // namespace dsq
