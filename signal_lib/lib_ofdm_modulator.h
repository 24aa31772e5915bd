#pragma once
// An OFDM frame from per-symbol subcarrier values: every symbol made by the symbol generator,
// cyclically extended by a transition window and tapered, overlap-added at its position, an idle
// interval at the end, and whatever sticks out of either end folded back onto the other end so
// that the frame repeats without a seam.
#include "lib_ofdm_symbol_data_generator.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace common_lib {

// One lib_iq_data_arr_t per symbol, each with that symbol's subcarrier values.
using lib_ofdm_payload_t = std::vector<lib_iq_data_arr_t>;

class lib_ofdm_modulator_t {
public:
    // Window method codes: the transitions centred on the symbol boundaries, or starting there.
    static constexpr uint32 k_window_center_at_boundary = 0;
    static constexpr uint32 k_window_start_at_boundary = 1;

    lib_ofdm_modulator_t() = default;

    bool set_fft_length(uint32 length);
    // 0 is refused.
    bool set_oversampling_ratio(uint32 ratio);
    // 0 is refused; both extension records are limited to the new count.
    bool set_symbol_number(uint32 count);
    // Idle samples at the end of the frame, before oversampling.
    void set_idle_sample_number(uint32 count) { idle_sample_number = count; }
    uint32 get_idle_sample_number() const { return idle_sample_number; }
    // Clamped to [0, 0.5]; not a number gives 0.
    void set_window_length_factor(fp64 factor);
    fp64 get_window_length_factor() const { return window_factor; }
    // k_window_center_at_boundary (0) or any other value for starting at the boundary.
    void set_window_method(uint32 method) { window_method = method; }
    uint32 get_window_method() const { return window_method; }
    bool set_cyclic_prefix_config(const lib_ofdm_cyclic_extension_t& prefix);
    bool set_cyclic_suffix_config(const lib_ofdm_cyclic_extension_t& suffix);
    const lib_ofdm_symbol_data_generator_t& get_symbol_data_generator() const { return symbol_generator; }

    // Sum of the symbol lengths plus oversampling ratio x idle samples, in 64 bits.
    uint64 get_frame_length() const;
    // round(L x window length factor), at most L / 2.
    uint64 get_window_length() const;
    // Start of symbol symbol_count: the sum of the lengths of the symbols before it.
    uint64 get_symbol_offset(uint32 symbol_count) const;
    // False for an empty payload, else _check_payload_data.
    bool check_payload_data(const lib_ofdm_payload_t& payload) const;

    // The frame without the fold-back (a stop request is looked at between symbols and while the
    // frame is cleared; a stop gives false and empty arrays, without a report): head_overflow holds what precedes the frame's start,
    // tail_overflow what follows its end (its sample k belongs after frame sample T - 1 + k).
    bool deal_ofdm_modulation(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame,
                              lib_iq_data_arr_t& head_overflow, lib_iq_data_arr_t& tail_overflow);
    // The whole frame; empty on failure or stop.
    bool generate_ofdm_signal(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame);

private:
    // The payload has the symbol number of symbols, all of one count between 1 and the FFT length.
    bool _check_payload_data(const lib_ofdm_payload_t& payload) const;
    void _generate_window_data();
    // frame gets length samples, zero from sample first on (those before it are the caller's to
    // overwrite). Made in blocks between which a stop request is looked at: false when it came.
    static bool _prepare_frame(lib_iq_data_arr_t& frame, std::size_t length, std::size_t first);
    // Without a transition window every symbol owns its own stretch of the frame: the symbols
    // are written straight into place, in parallel, and only the idle part is zeroed.
    bool _write_symbols_in_place(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame) const;
    // Multiplies data sample offset + k by factor k; false when data is too short.
    static bool _multiply_arr_at_offset(lib_iq_data_arr_t& data, const lib_iq_data_arr_t& factors, std::size_t offset);
    // Extends the symbol by the transition window and tapers it; returns its start relative to
    // the symbol's boundary (0 or -ceil(W/2)).
    std::int64_t _deal_symbol_window(uint32 symbol_index, lib_iq_data_arr_t& samples) const;
    // Adds the windowed symbol that starts at boundary to the frame, the parts outside the frame
    // to the overflows.
    bool _add_symbol_to_frame(uint32 symbol_index, uint64 boundary, lib_iq_data_arr_t& samples, lib_iq_data_arr_t& frame,
                              lib_iq_data_arr_t& head_overflow, lib_iq_data_arr_t& tail_overflow) const;

    uint32 idle_sample_number = 0;
    fp64 window_factor_minimum = 0.0;
    fp64 window_factor_maximum = 0.5;
    fp64 window_factor = 0.0;
    uint32 window_method = k_window_center_at_boundary;
    lib_iq_data_arr_t rising_window;
    lib_iq_data_arr_t falling_window;
    lib_ofdm_symbol_data_generator_t symbol_generator;
};

} // namespace common_lib
} // namespace dsq
