#pragma once
// Common part of the single-carrier modulations: the settings shared by every family and the chain
// symbol data -> constellation points -> oversampling -> pulse shaping -> output normalisation.
#include "lib_filter.h"
#include "lib_modulation_config.h"
#include "lib_symbol_data.h"

#include <functional>

namespace dsq {
namespace common_lib {

class lib_modulation_base_t {
public:
    // The largest |I| or |Q| of every output: just below 0.9 on a 1/16384 grid (14745/16384).
    static constexpr fp64 k_output_peak = 0.89996337890625;

    explicit lib_modulation_base_t(int32 modulator_type);
    // The current constellation points into the object itself: a copy would point into the
    // original, so modulations are neither copied nor moved.
    lib_modulation_base_t(const lib_modulation_base_t&) = delete;
    lib_modulation_base_t& operator=(const lib_modulation_base_t&) = delete;

    virtual bool set_constellation_type(int32 type);
    virtual bool set_gray_code_enable(bool on);
    virtual bool set_filter_type(int32 type);
    // Samples per symbol, at least 2.
    virtual bool set_oversampling_ratio(uint32 ratio);
    // Runs the whole chain into the output. False, with the output empty, when a stage produced
    // no or too few samples, the waveform would exceed the sample limit or memory ran out.
    virtual bool deal_modulation();

    // Applies the first thirteen fields of the record; every step runs, the result is their
    // conjunction. A record of another modulator type changes nothing.
    bool set_modulation_config(const lib_modulation_config_t& config);
    int32 get_modulator_type() const { return modulator_type_; }
    bool _check_constellation_inst() const;

    bool set_data_source_type(int32 type) { return symbol_data_.set_data_source_type(type); }
    int32 get_data_source_type() const { return symbol_data_.get_data_source_type(); }
    bool set_symbol_length(int32 length) { return symbol_data_.set_symbol_length(length); }
    int32 get_symbol_length() const { return symbol_data_.get_symbol_length(); }
    bool set_custom_bit_arr(const std::vector<std::uint8_t>& bits) { return symbol_data_.set_bit_arr(bits); }
    const std::vector<std::uint8_t>& get_custom_bit_arr() const { return symbol_data_.get_bit_arr(); }

    bool set_symbol_rate(uint32 rate);
    uint32 get_symbol_rate() const { return symbol_rate_; }
    // Stored only when positive (above the zero floor) and finite.
    bool set_fsk_deviation(fp64 deviation);
    fp64 get_fsk_deviation() const { return fsk_deviation_; }

    int32 get_constellation_type() const;
    bool get_gray_code_enable() const;
    int32 get_bits_per_symbol() const;
    // The current constellation's map (an empty one without a constellation).
    const lib_constellation_map_t& get_constellation_map() const;
    bool set_constellation(const lib_iq_data_arr_t& points, bool normalise);
    bool set_constellation(uint32 symbol, std::complex<fp64> point, bool normalise);
    // Also makes the symbols as wide as the new map needs.
    bool set_constellation(const lib_constellation_map_t& map, bool normalise);

    int32 get_filter_type() const { return filter_.get_filter_type(); }
    bool set_filter_length(uint32 span) { return filter_.set_filter_length(span); }
    uint32 get_filter_length() const { return filter_.get_filter_length(); }
    bool set_filter_alpha(fp64 alpha) { return filter_.set_filter_alpha(alpha); }
    fp64 get_filter_alpha() const { return filter_.get_filter_alpha(); }
    uint32 get_oversampling_ratio() const { return oversampling_ratio_; }

    lib_iq_data_arr_t& get_modulated_data() { return output_; }
    // Sum of |x|^2 over the output in sample order, as an RMS over it adds it up.
    fp64 get_output_energy() const { return output_energy_; }
    const lib_iq_data_arr_t& get_modulated_data() const { return output_; }
    void clear_output() { output_.clear(); }

protected:
    // Modulations live by value in their owner and are never deleted through the base.
    ~lib_modulation_base_t() = default;

    // Makes the subclass's default constellation current.
    virtual void _set_constellation_inst() = 0;
    // Taps of the pulse-shaping filter; false (no taps) when the filter gives none.
    virtual bool _shaping_taps(lib_iq_data_arr_t& taps) const;
    // Pulse shaping with cyclic filtering; in and out may be the same array.
    bool _deal_pulse_shaping(const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out);
    // True when the oversampled stream only inserts zeros between the points: the shaping stage
    // then interpolates the points directly and the stream is never built.
    bool _shapes_points_directly() const;

    // Keeps the constellations' filter type (which picks their oversampling kind) in step with
    // the filter; subclass constructors call it for each of their constellations.
    void _sync_filter_type(lib_constellation_base_t& constellation) const;
    // Steps of set_modulation_config after the modulator type check.
    bool _apply_modulation_config(const lib_modulation_config_t& config);
    // Chain steps 2 to 5: symbols, points, oversampling into the oversampled stream (only the
    // points when they are shaped directly).
    bool _deal_symbols_to_samples();
    // Chain step 6: the oversampled stream (or the points) shaped into the output, with its checks.
    bool _deal_shaping_stage(const char* class_name);
    // Chain step 7: the largest component becomes k_output_peak, in one pass over the output;
    // peak is that component when already known (negative: not known). Sets the output energy.
    // False when the thread's stop request was raised (the output is then left half scaled).
    bool _deal_output_normalization(fp64 peak = -1.0);
    // Runs a chain body behind the common entry steps (empty the output, check the
    // constellation, refuse a waveform beyond the sample limit, catch memory exhaustion); the
    // output is emptied when the body fails.
    bool _run_chain(const char* class_name, const std::function<bool()>& body);
    // Samples the chain will produce: symbol length x oversampling ratio.
    uint64 _expected_sample_count() const;

    int32 modulator_type_;
    uint32 oversampling_ratio_ = 2;
    uint32 symbol_rate_ = 5000;
    fp64 fsk_deviation_ = 100.0;
    lib_symbol_data_t symbol_data_;
    lib_constellation_base_t* constellation_ = nullptr;
    lib_filter_t filter_;
    lib_iq_data_arr_t output_;
    // Working arrays of the chain, kept so that a regeneration of a similar size allocates (and
    // faults in) no fresh waveform-sized memory: the points and the oversampled stream (for
    // offset keying, the I and Q points interleaved at half the ratio).
    lib_iq_data_arr_t points_;
    lib_iq_data_arr_t oversampled_;
    fp64 shaped_peak_ = -1.0;  // largest component of the shaped output, when the shaping found it
    fp64 output_energy_ = 0.0;
};

} // namespace common_lib
} // namespace dsq
