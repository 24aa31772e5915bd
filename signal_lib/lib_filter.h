#pragma once
// The pulse-shaping filter of a modulation (raised cosine, root raised cosine, Gaussian, half
// sine), its tap generators, and the FFT filtering that every filter of the library goes through.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_filter_t {
public:
    // Filter type codes.
    static constexpr int32 k_filter_none = 0;
    static constexpr int32 k_filter_raised_cosine = 1;
    static constexpr int32 k_filter_root_cosine = 2;
    static constexpr int32 k_filter_gaussian = 3;
    static constexpr int32 k_filter_half_sine = 4;

    lib_filter_t() = default;

    int32 get_filter_type() const { return filter_type; }
    uint32 get_filter_length() const { return filter_length; }
    fp64 get_filter_alpha() const { return alpha; }
    int32 get_oversampling_ratio() const { return oversampling_ratio; }

    // Any code is stored; the alpha range follows the type.
    bool set_filter_type(int32 type);
    // Span in symbols; 0 and 1 are refused.
    bool set_filter_length(uint32 span);
    // Clamped into the alpha range of the type; not a number gives the minimum.
    bool set_filter_alpha(fp64 value);
    // Samples per symbol; values below 1 are refused.
    bool set_oversampling_ratio(int32 ratio);

    // Taps of the stored filter, normalised. False (no taps) for type None, an unknown type or
    // an odd span x oversampling product.
    bool _generate_filter(lib_iq_data_arr_t& taps) const;
    // Filters input with the stored filter; type None copies it.
    bool deal_pulse_shaping(const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool align) const;

    // Tap generators: N = span * oversampling must be even; N + 1 taps centred on tap N/2
    // (half sine: one symbol of oversampling taps). normalise scales to unit energy (Gaussian:
    // unit sum).
    static void _raised_consine_filter(fp64 alpha, uint32 span, uint32 oversampling,
                                       lib_iq_data_arr_t& taps, bool normalise);
    static void _root_raised_cosine_filter(fp64 alpha, uint32 span, uint32 oversampling,
                                           lib_iq_data_arr_t& taps, bool normalise);
    static void _gaussian_filter(fp64 bt, uint32 span, uint32 oversampling,
                                 lib_iq_data_arr_t& taps, bool normalise);
    static void _half_sine_filter(uint32 oversampling, lib_iq_data_arr_t& taps, bool normalise);

    // Filters data with taps through the block FFT convolution; output has data's length.
    // With align the data is treated as one period of a periodic signal and the delay of
    // floor(M/2) samples of the M taps is removed; without it the output is the start of the
    // plain convolution. output may be data itself.
    static bool deal_filter(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps,
                            lib_iq_data_arr_t& output, bool align);
    // Samples [first, first + count) of what deal_filter with align gives (count samples in
    // output), so that a long result can be used a window at a time. output may not be data.
    static bool deal_filter_window(const lib_iq_data_arr_t& data, const lib_iq_data_arr_t& taps, std::size_t first,
                                   std::size_t count, lib_iq_data_arr_t& output);
    // Repeats data cyclically to at least extension samples; with align also puts its last
    // extension samples in front and its first extension samples behind it.
    static void _prepare_input_data(lib_iq_data_arr_t& data, uint32 extension, bool align);
    // Scales the taps so that their sum has magnitude 1 (unit gain at DC).
    static void dc_gain_normalize(lib_iq_data_arr_t& taps);

private:
    void _update_alpha_range();

    int32 filter_type = k_filter_root_cosine;
    uint32 filter_length = 32;
    fp64 alpha_minimum = 0.0;
    fp64 alpha_maximum = 1.0;
    fp64 alpha = 0.5;
    int32 oversampling_ratio = 2;
};

} // namespace common_lib
} // namespace dsq
