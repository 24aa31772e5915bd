#pragma once
// FIR filters by the window method: low-pass, high-pass, band-pass and band-stop responses from
// the settings of a design object, and filters sampled from a frequency mask.
//
// Frequencies are fractions of the Nyquist frequency (1 is half the sample rate). A frequency
// mask is an IQ array of points: frequency in the real part, gain in the imaginary part.
#include "lib_types.h"

namespace dsq {
namespace common_lib {

class lib_fir_filter_design_t {
public:
    // Response type codes.
    static constexpr int32 k_lowpass = 0;
    static constexpr int32 k_highpass = 1;
    static constexpr int32 k_bandpass = 2;
    static constexpr int32 k_bandstop = 3;

    lib_fir_filter_design_t() = default;

    void set_filter_type(int32 type) { filter_type = type; }
    int32 get_filter_type() const { return filter_type; }
    // Tap count, clamped to [0, 16384].
    void set_filter_length(int32 length);
    int32 get_filter_length() const { return filter_length; }
    // Tap count order + 1, clamped the same way.
    void set_filter_order(int32 order);
    // Clamped to [0, 1]; not a number gives 0.
    void set_cutoff_frequency(fp64 cutoff);
    fp64 get_cutoff_frequency() const { return cutoff; }
    // Band edges, each clamped to [-1, 1]; an edge that passes the other one takes it along.
    void set_low_band_edge(fp64 edge);
    fp64 get_low_band_edge() const { return low_band_edge; }
    void set_high_band_edge(fp64 edge);
    fp64 get_high_band_edge() const { return high_band_edge; }
    void set_window_type(int32 type) { window_type = type; }
    int32 get_window_type() const { return window_type; }
    // Values not above 0 are stored as 0.
    void set_kaiser_beta(fp64 beta);
    fp64 get_kaiser_beta() const { return kaiser_beta; }
    // Band-pass and band-stop designs are real when this is set and both edges are above 0.
    void set_real_filter(bool real) { real_filter_preference = real; }
    bool get_real_filter() const { return real_filter_preference; }

    // Designs the taps from the settings: ideal response times window.
    void generate_filter_data();
    const lib_iq_data_arr_t& get_filter_data() const { return filter_data; }
    bool is_filter_data_ready() const { return filter_data_ready; }
    bool is_real_filter() const { return real_filter; }
    void clear_filter_data();
    bool is_real_design() const;

    void _generate_ideal_filter_data();
    void _generate_window_data();
    void _generate_windowed_data();

    // Taps from a mask: the mask sampled at n frequencies (n a power of two, at least the point
    // count), inverse-transformed with time zero moved to tap n/2, times the window of the type
    // divided by its sum. False (no taps) for an empty mask or an illegal n.
    static bool generate_windowed_filter_data(int32 n, int32 window_type, const lib_iq_data_arr_t& mask,
                                              lib_iq_data_arr_t& taps);
    // The same with n the smallest 4 * 2^k not below four times the point count.
    static bool generate_mask_filter_data(const lib_iq_data_arr_t& mask, lib_iq_data_arr_t& taps, int32 window_type);
    // For masks whose responses are levels in dB: turned into gains 10^(dB/20), then designed.
    static bool generate_db_mask_filter_data(const lib_iq_data_arr_t& mask_db, lib_iq_data_arr_t& taps,
                                             int32 window_type);
    // Replaces each response in dB by its gain 10^(dB/20).
    static void mask_db_to_gain(lib_iq_data_arr_t& mask);
    // The mask as a staircase at n grid frequencies 2i/n - 1, in centred order.
    static void _interpolate_filter_mask(int32 n, const lib_iq_data_arr_t& mask, lib_iq_data_arr_t& spectrum);
    // Sorts the points by frequency, ties by gain.
    static void sort_filter_mask(lib_iq_data_arr_t& mask);

    // Ideal (unwindowed) responses of n samples centred on (n - 1)/2.
    static void _ideal_lowpass(int32 n, fp64 cutoff, lib_iq_data_arr_t& output);
    static void _ideal_highpass(int32 n, fp64 cutoff, lib_iq_data_arr_t& output);
    static void _ideal_bandpass(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output);
    static void _ideal_bandstop(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output);
    static void _ideal_complex_bandpass(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output);
    static void _ideal_complex_bandstop(int32 n, fp64 low_edge, fp64 high_edge, lib_iq_data_arr_t& output);

private:
    int32 filter_type = k_lowpass;
    int32 length_minimum = 0;
    int32 length_maximum = 16384;
    int32 filter_length = 32;
    bool real_filter_preference = true;
    fp64 cutoff_minimum = 0.0;
    fp64 cutoff_maximum = 1.0;
    fp64 cutoff = 0.5;
    fp64 low_edge_minimum = -1.0;
    fp64 low_edge_maximum = 1.0;
    fp64 low_band_edge = 0.25;
    fp64 high_edge_minimum = -1.0;
    fp64 high_edge_maximum = 1.0;
    fp64 high_band_edge = 0.75;
    int32 window_type = 5;
    fp64 kaiser_beta = 6.0;
    lib_iq_data_arr_t ideal_response;
    lib_iq_data_arr_t window_data;
    bool filter_data_ready = false;
    bool real_filter = true;
    lib_iq_data_arr_t filter_data;
};

} // namespace common_lib
} // namespace dsq
