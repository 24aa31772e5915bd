#pragma once
// The PHY level of the IEEE 802.15.4 SUN OFDM generator: options 1 to 4 and MCS0 to MCS6 with
// their symbol arithmetic, the PHY header with its check sequence, the payload limit, and the bit
// stages of one frame (scrambler, K = 7 convolutional code, interleaver, mapping, spreading). The
// waveform level supplies the oversampling ratio, the number of frames and the sample count
// (slots 6 to 8); while this level is constructed its own versions apply.
#include "_802_15_4_mac_frame_formats.h"
#include "bounded_value.h"
#include "sun_ofdm_tables.h"

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace dsq {

// The PHY header as it is sent now.
struct sun_ofdm_phr_info_t {
    int32 phr_mcs_level = 0;             // 0 for options 1 and 2, 1 for option 3, 2 for option 4
    std::string phr_modulation_coding;
    std::uint16_t frame_length = 0;      // PSDU octets
    std::uint8_t hcs = 0;
    std::uint8_t phr_padding_bits = 0;
    std::uint8_t phr_number_of_ofdm_symbols = 0;
};

// The symbol arithmetic of the PHR or of the PSDU.
struct sun_ofdm_frame_info_t {
    std::uint16_t coded_bits_per_symbol = 0;  // before frequency spreading
    fp64 data_bits_per_symbol = 0.0;
    std::uint16_t symbol_count = 0;
    std::uint16_t data_bits = 0;
    std::uint16_t pad_bits = 0;
};

// A piece of a frame as the windowing sees it.
struct sun_ofdm_frame_piece_t {
    std::size_t start;
    std::size_t length;
    std::size_t prefix;   // samples before the body the cyclic extension starts from
    bool negate_tail;     // the STF: its continuation after the end is negated
};

// The arrays one generation works in; reused, so a frame allocates nothing once they have grown.
struct sun_ofdm_frame_work_t {
    std::vector<std::uint8_t> phr_bits; // a byte per bit
    std::vector<std::uint8_t> psdu_bits;
    lib_iq_data_arr_t points;
    lib_iq_data_arr_t pilots;
    lib_iq_data_arr_t spectra;   // fft_size values per symbol
    lib_iq_data_arr_t bins;      // N x R, zero outside the subcarriers
    lib_iq_data_arr_t body;      // N x R
    lib_iq_data_arr_t frame;     // a frame that is filtered before it is appended
    lib_iq_data_arr_t symbol;    // one mapped, spread symbol
    lib_iq_data_arr_t junction;  // 2 x W
    std::vector<sun_ofdm_frame_piece_t> pieces;
    std::size_t bins_subcarriers = 0;  // the N that bins were laid out for
};

class _802_15_4_sun_ofdm_modulation_parameters_t : public _802_15_4_mac_frame_formats_t {
public:
    using ofdm_symbol_t = lib_iq_data_arr_t;

    _802_15_4_sun_ofdm_modulation_parameters_t();

    void update_data_length_range() override;
    std::uint16_t get_data_length() const override { return data_length.value; }
    virtual uint32 get_oversampling_ratio() const { return 4; }
    virtual uint32 get_number_of_frames() const { return 0; }
    // Recomputes the waveform level's sample count; nothing at this level.
    virtual void update_sample_points() {}

    void set_option(sun_ofdm_option_t option);
    sun_ofdm_option_t get_option() const { return ofdm_option.value; }
    std::uint8_t get_fft_size() const { return fft_size; }
    void set_idle_interval(uint32 microseconds);
    uint32 get_idle_interval() const { return idle_interval.value; }
    // Even samples; an odd value is raised by one after clamping, so the maximum stays reachable.
    void set_windowing_length(uint32 samples);
    uint32 get_windowing_length() const { return windowing_length.value; }
    uint32 get_windowing_length_maximum() const { return windowing_length.maximum; }
    void set_stf_filter_state(bool on);
    bool get_stf_filter_state() const { return stf_filter_state; }
    void set_filter_type(sun_ofdm_filter_type_t type);
    sun_ofdm_filter_type_t get_filter_type() const { return filter_type.value; }
    // The BT or roll-off of the current filter type; nothing for no filter.
    void set_filter_alpha(fp64 alpha);
    fp64 get_filter_alpha() const;
    void set_mcs_level(sun_ofdm_mcs_t mcs);
    sun_ofdm_mcs_t get_mcs_level() const { return mcs_level.value; }
    std::string get_modulation_coding() const { return modulation_coding; }
    void set_scrambler(sun_ofdm_scrambler_seed_t seed_index);
    sun_ofdm_scrambler_seed_t get_scrambler() const { return scrambler.value; }
    void set_interleaving(bool on);
    bool get_interleaving() const { return interleaving; }
    void set_fcs_type(sun_ofdm_fcs_type_t type);
    sun_ofdm_fcs_type_t get_fcs_type() const { return fcs_type.value; }
    void set_data_length(std::uint16_t octets);
    std::uint16_t get_data_length_minimum() const { return data_length.minimum; }
    std::uint16_t get_data_length_maximum() const { return data_length.maximum; }
    std::uint16_t get_padding_bits() const { return padding_bits; }
    std::uint16_t get_number_of_ofdm_symbols() const { return number_of_ofdm_symbols; }
    sun_ofdm_phr_info_t get_phr_info() const { return phr_info; }
    fp64 get_sample_rate() const { return sample_rate; }
    // The 36 PHR bits, bit 0 sent first.
    std::uint64_t get_phr_word() const { return phr_word; }

    // The option-1 coded bits per symbol of the MCS halved (option - 1) times; 0 for an unknown MCS.
    static int32 get_coded_bits_per_symbol(int32 option, int32 mcs);
    // The rate-table row; {1, 0/1, 1} for an unknown MCS.
    static sun_ofdm_mcs_params_t get_mcs_parameters(int32 mcs);
    sun_ofdm_frame_info_t get_phr_frame_info() const;
    sun_ofdm_frame_info_t get_psdu_frame_info() const;
    // PHR and PSDU symbols and the six of STF and LTF.
    uint32 get_frame_symbol_count() const;
    // CRC-8 x^8 + x^2 + x + 1 over the bits in order from register r, inverted (low 8 bits).
    static uint32 calc_hcs(const std::vector<bool>& bits, int32 r);

    // The bit stages of one frame. The PHR is coded and interleaved at the option's PHR MCS; the
    // PSDU (left alone when the MPDU is empty) is also scrambled first.
    void build_phr_coded_bits(std::vector<bool>& out) const;
    void build_phr_coded_bits(std::vector<std::uint8_t>& out) const; // a byte per bit
    void build_psdu_coded_bits(std::vector<bool>& out);
    void build_psdu_coded_bits(std::vector<std::uint8_t>& out); // a byte per bit
    // XOR with the current seed's 511-bit sequence from its first bit.
    void scramble(std::vector<bool>& bits);
    // Rate 1/2 (generators 133, 171 octal), or 3/4 punctured; bits 0 to 5 of state are the last
    // six inputs, most recent in bit 0. Punctured input must be whole groups of six.
    static void convolutional_encode(std::vector<bool>& bits, std::uint8_t& state, bool puncture);
    // Two-step block interleaver of one symbol, or of `repetition` symbols with interleaving.
    static void interleave(std::vector<bool>& bits, bool interleaving, int32 option, int32 mcs);
    // The same three stages on a byte (0 or 1) per bit, as the frames use them.
    using byte_bits_t = std::vector<std::uint8_t>;
    void scramble(byte_bits_t& bits);
    static void convolutional_encode(byte_bits_t& bits, std::uint8_t& state, bool puncture);
    static void interleave(byte_bits_t& bits, bool interleaving, int32 option, int32 mcs);
    // Gray 16-QAM on the grid +-1, +-3 (unscaled), four bits a point, I from the first two.
    static void map_16qam(const std::vector<bool>& bits, lib_iq_data_arr_t& out);
    // Mapped points cut into f.symbol_count symbols, each spread by p.repetition.
    static void map_and_spread(const std::vector<bool>& bits, std::vector<ofdm_symbol_t>& symbols,
                               const sun_ofdm_mcs_params_t& p, const sun_ofdm_frame_info_t& f);
    // The same symbols one at a time, each handed to take in symbol (points and symbol are work
    // arrays); returns their count.
    static std::size_t map_and_spread_each(const std::vector<std::uint8_t>& bits, const sun_ofdm_mcs_params_t& p,
                                           const sun_ofdm_frame_info_t& f, lib_iq_data_arr_t& points,
                                           ofdm_symbol_t& symbol, const std::function<void(const ofdm_symbol_t&)>& take);
    static void spread_2x(ofdm_symbol_t& symbol);
    static void spread_4x(ofdm_symbol_t& symbol);

    // All frames of the waveform in iq (cleared first): get_number_of_frames()
    // frames, each generated anew in continuous mode, else copies of the first. False, iq empty,
    // when the predicted size is over the sample limit or the generation fails.
    bool generate_waveform_data(lib_iq_data_arr_t& iq);
    // Samples of one frame as generate_frame makes it.
    uint64 get_frame_sample_count() const;

    // The symbol assembly. A frame is STF (four symbol durations), LTF (two), the PHR and PSDU
    // symbols and the idle samples: get_frame_symbol_count() x N x 5/4 x R + idle samples, with
    // or without windowing and filtering; normalised to a largest I or Q of 1. False, reported,
    // when a step (the STF filter, the frame filter, a transform) failed.
    bool generate_frame(lib_iq_data_arr_t& out);
    // Five symbol bodies: four of the STF pattern and a fifth with its second half negated;
    // false when the table or the STF filter failed.
    bool generate_stf(lib_iq_data_arr_t& out) const;
    // Half a body as double-length prefix, then two bodies.
    bool generate_ltf(lib_iq_data_arr_t& out) const;
    // PHR then PSDU symbols in time, each with its cyclic prefix of a quarter body.
    void generate_data_symbols(std::vector<ofdm_symbol_t>& out);
    // Data values onto the N = fft_size values at mapped (which must be zero) around the pilots.
    void map_subcarriers_into(const ofdm_symbol_t& symbol, const sun_ofdm_pilot_set_t& set,
                              const lib_iq_data_arr_t& values, std::complex<fp64>* mapped) const;
    // count pilot values from start on, wrapping around the 511.
    static void get_pilot_values(lib_iq_data_arr_t& out, uint32 start, uint32 count);
    // N subcarrier values (centred order) to one body of N x R samples; false when the transform failed.
    bool modulate_symbol(const lib_iq_data_arr_t& spectrum, lib_iq_data_arr_t& out) const;
    // False, frame unchanged, when the filter could not be applied.
    bool apply_frame_filter(lib_iq_data_arr_t& frame) const;
    // The idle interval in whole samples.
    uint32 get_idle_sample_count() const;

protected:
    void update_sample_rate();
    void update_fft_size();
    void update_windowing_length_range();
    void update_psdu_symbol_info();
    void update_phr_info();
    void update_frame_length();
    void build_phr_word();

    bounded_value_t<sun_ofdm_option_t> ofdm_option{k_ofdm_option_1, k_ofdm_option_4, k_ofdm_option_2, k_ofdm_option_2};
    std::uint8_t fft_size = 64;
    bounded_value_t<uint32> idle_interval{0, 200000, 1000, 1000};
    bounded_value_t<uint32> windowing_length{0, 64, 16, 16};
    bool stf_filter_state = true;
    bounded_value_t<sun_ofdm_filter_type_t> filter_type{k_ofdm_filter_none, k_ofdm_filter_nyquist, k_ofdm_filter_none,
                                                        k_ofdm_filter_none};
    bounded_value_t<fp64> gaussian_bt{0.1, 1.0, 0.6, 0.6};
    bounded_value_t<fp64> root_nyquist_alpha{0.01, 1.0, 0.5, 0.5};
    bounded_value_t<fp64> nyquist_alpha{0.01, 1.0, 0.5, 0.5};
    bounded_value_t<sun_ofdm_mcs_t> mcs_level{k_ofdm_mcs0, k_ofdm_mcs6, k_ofdm_mcs3, k_ofdm_mcs3};
    std::string modulation_coding;
    bounded_value_t<sun_ofdm_scrambler_seed_t> scrambler{k_ofdm_seed_0, k_ofdm_seed_3, k_ofdm_seed_0, k_ofdm_seed_0};
    bool interleaving = false;
    bounded_value_t<sun_ofdm_fcs_type_t> fcs_type{k_ofdm_fcs_4_octets, k_ofdm_fcs_2_octets, k_ofdm_fcs_4_octets,
                                                  k_ofdm_fcs_4_octets};
    bounded_value_t<std::uint16_t> data_length{0, 2047, 1024, 1024};
    std::uint16_t padding_bits = 0;
    std::uint16_t number_of_ofdm_symbols = 0;
    sun_ofdm_phr_info_t phr_info;
    fp64 sample_rate = 0.0;
    std::uint64_t phr_word = 0;
    // Cache of the scrambling sequence, rebuilt when the seed changes (0x1FF is no seed).
    std::vector<bool> scrambler_sequence;
    std::uint16_t scrambler_sequence_seed = 0x1FF;
    // Cache of the 2W-point Hanning window, rebuilt when W changes.
    lib_iq_data_arr_t window;
    uint32 window_half_length = 0;
    // Cache of the STF and LTF of preamble_key (option, ratio, STF filter): the same in every frame.
    lib_iq_data_arr_t stf_cache;
    lib_iq_data_arr_t ltf_cache;
    uint64 preamble_key = 0;
    fp64 preamble_largest = 0.0;
    uint64 preamble_largest_key = 0;
    uint32 preamble_largest_w = 0;
    // Work arrays kept across symbols, frames and generations.
    sun_ofdm_frame_work_t work;

private:
    using frame_piece_t = sun_ofdm_frame_piece_t;

    static const std::string& _mcs_text(int32 mcs);
    // The scrambling sequence of the current seed, made when the seed changed.
    const std::vector<bool>& _scrambling_sequence();
    // Samples of the frame appended to out; false, out as it was, when a step failed or the
    // work was asked to stop.
    bool _append_frame(lib_iq_data_arr_t& out);
    bool _refresh_preamble();
    // The subcarrier values of every PHR and PSDU symbol, fft_size values each, in work.spectra;
    // pilot values and sets run on from symbol to symbol, from the first PHR symbol on.
    std::size_t _map_frame_spectra();
    // The symbols of work.spectra with their prefixes appended to out; largest raised to their
    // largest |I| or |Q|.
    bool _modulate_symbols(std::size_t count, lib_iq_data_arr_t& out, fp64& largest);
    // The largest |I| or |Q| of the STF and LTF samples that windows of W leave alone.
    fp64 _preamble_largest(uint32 w);
    // One body of N x R samples of the centred values into work.body, unscaled; false when the
    // transform failed (then work.body holds the scaled body and scaled is set).
    bool _transform_body(const std::complex<fp64>* spectrum, bool& scaled);
    // The laid-out frame in work.frame filtered, normalised and appended to out; false when a
    // step failed or the work was asked to stop.
    bool _append_filtered_frame(lib_iq_data_arr_t& out);
    // _window_frame on a frame of STF, LTF, count symbols of symbol samples and idle samples.
    fp64 _window_laid_out_frame(std::complex<fp64>* frame, std::size_t count, std::size_t symbol, std::size_t idle);
    // The windowing of the laid-out pieces in place: the edges of every piece extended and
    // windowed, added to their neighbours; the last piece meets the first (across the idle
    // samples when idle is not 0). Returns the largest |I| or |Q| it wrote.
    fp64 _window_frame(std::complex<fp64>* frame, const std::vector<frame_piece_t>& pieces, std::size_t idle);
    void _window_junction(const std::complex<fp64>* frame, const frame_piece_t* earlier,
                          const frame_piece_t* later, std::complex<fp64>* sum) const;
    void _refresh_window(uint32 w);
    // One body of an STF or LTF table; false, reported, for an option without one.
    bool _modulate_preamble(const lib_iq_data_arr_t& sequence, lib_iq_data_arr_t& body) const;
};

} // namespace dsq
