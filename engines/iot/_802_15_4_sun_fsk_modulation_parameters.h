#pragma once
// The PHY level of the IEEE 802.15.4 SUN FSK generator: every PHY parameter with its coupling
// rules (preamble, SFD, PHR and mode-switch PHR, FEC, interleaving and pad bits, payload range,
// sample rate) and the bits of one frame (SHR, PHR, PSDU, FEC, interleaver, whitening). The
// waveform level supplies the oversampling ratio and the number of frames (slots 5 and 6).
#include "_802_15_4_mac_frame_formats.h"
#include "bluetooth_gfsk.h"
#include "bounded_value.h"
#include "iot_types.h"
#include "sun_fsk_tables.h"

#include <cstdint>
#include <map>
#include <vector>

namespace dsq {

class _802_15_4_sun_fsk_modulation_parameters_t : public _802_15_4_mac_frame_formats_t {
public:
    // The longest preamble pattern taken: the longest preamble there is.
    static constexpr std::size_t k_max_preamble_pattern_bits = 16000;

    _802_15_4_sun_fsk_modulation_parameters_t();

    void update_data_length_range() override;
    std::uint16_t get_data_length() const override { return data_length.value; }
    virtual uint32 get_oversampling_ratio() const { return 0; }
    virtual uint32 get_number_of_frames() const { return 0; }

    void set_data_rate(fp64 kbps);
    fp64 get_data_rate() const { return data_rate.value; }
    // 0 2FSK or 1 4FSK; other codes are ignored.
    void set_modulation_type(int32 modulation_type);
    int32 get_modulation_type() const { return modulation_type; }
    void set_modulation_index(fp64 index);
    fp64 get_modulation_index() const { return modulation_index.value; }
    void set_idle_interval_us(uint32 microseconds);
    uint32 get_idle_interval_us() const { return idle_interval_us.value; }
    void set_ramp_symbols(std::uint8_t symbols);
    std::uint8_t get_ramp_symbols() const { return ramp_symbols.value; }
    // An iot_ramp_mode_t code; other codes are ignored.
    void set_ramp_mode(int32 ramp_mode);
    int32 get_ramp_mode() const { return ramp_mode; }
    // Padded with 0 bits to whole octets (empty: the standard pattern); the length is then
    // aligned to whole patterns. A pattern over k_max_preamble_pattern_bits is refused.
    void set_preamble_sequence(const sun_fsk_bits_t& pattern);
    sun_fsk_bits_t get_preamble_sequence() const { return preamble_sequence; }
    void set_preamble_length(std::uint16_t bits);
    std::uint16_t get_preamble_length() const { return preamble_length.value; }
    void set_sfd_index(bool second);
    bool get_sfd_index() const { return sfd_index; }
    // Never notifies; turning it off puts the standard SFD back.
    void set_sfd_customized(bool on);
    bool get_sfd_customized() const { return sfd_customized; }
    // Taken only while customised: cut or padded with 0 bits to 16 (2FSK) or 32 (4FSK) bits.
    void set_sfd_sequence(const sun_fsk_bits_t& sfd);
    sun_fsk_bits_t get_sfd_sequence() const { return sfd_sequence; }
    void set_mode_switch(bool on);
    bool get_mode_switch() const { return mode_switch; }
    // Only FCS Type (bit 3) and Data Whitening (bit 4) are taken; Frame Length is derived.
    void set_normal_phr(std::uint16_t word);
    std::uint16_t get_normal_phr() const { return normal_phr; }
    // The packed value: PHR fields in bits 0 to 15 (check bits derived), new-mode byte in 16 to 23.
    void set_mode_switch_phr(uint32 packed);
    uint32 get_mode_switch_phr() const { return mode_switch_phr | uint32(new_mode) << 16; }
    std::uint16_t get_mode_switch_phr_tx() const { return mode_switch_phr_tx; }
    // 0 NONE, 1 RSC, 2 NRNSC; other codes are ignored.
    void set_fec_type(int32 fec_type);
    int32 get_fec_type() const { return fec_type; }
    void set_interleaving_state(bool on);
    bool get_interleaving_state() const { return interleaving_state; }
    int32 get_padding_bits() const { return padding_bits; }
    void set_data_length(std::uint16_t octets);
    void set_symbol_timing_error(int32 ppm);
    int32 get_symbol_timing_error() const { return symbol_timing_error.value; }
    void set_frequency_offset(fp64 hz);
    fp64 get_frequency_offset() const { return frequency_offset.value; }
    void set_frequency_deviation_scaling(fp64 factor);
    fp64 get_frequency_deviation_scaling() const { return frequency_deviation_scaling.value; }
    void set_gaussian_bt(fp64 bt);
    fp64 get_gaussian_bt() const { return gaussian_bt.value; }
    fp64 get_sample_rate() const { return sample_rate; }
    // The payload octets allowed now.
    std::uint16_t get_data_length_minimum() const { return data_length.minimum; }
    std::uint16_t get_data_length_maximum() const { return data_length.maximum; }

    // BCH(15,11) check of the eleven transmitted mode-switch bits (b0 at bit 0, sent first,
    // taken as the highest power), generator x^4 + x + 1.
    static std::uint8_t mode_switch_checksum(std::uint16_t bits);
    // Exclusive OR of the eleven bits.
    static bool parity_bit(std::uint16_t bits);

    // Counts of one frame as generate_frame makes it, in 64 bits: the frame bits (whole preamble
    // patterns only), the levels (with the ramp levels when there is an idle interval), the idle
    // samples and the samples (levels x R + idle samples).
    std::uint64_t get_frame_bits() const;
    std::uint64_t get_frame_symbols() const;
    std::uint64_t get_idle_samples() const;
    std::uint64_t get_frame_sample_points() const;

    // The frames of the waveform (out cleared first). False, out empty, when the predicted size is
    // over the sample limit, memory runs out or a frame cannot be built.
    bool generate(lib_iq_data_arr_t& out);
    // One frame appended to out: levels, Gaussian CP-FSK, impairments, power ramp and idle samples,
    // normalised on its own.
    bool generate_frame(lib_iq_data_arr_t& out);
    // The frame's levels with the ramp levels around them (with an idle interval), modulated;
    // top (when given) receives the largest |I| or |Q| of the samples.
    bool modulate(const sun_fsk_bits_t& bits, lib_iq_data_arr_t& out, fp64* top = nullptr) const;
    // 2FSK: 0 -> -1, 1 -> +1. 4FSK, pairs from the first bit: 00 -1, 01 -3, 10 +1, 11 +3 (a lone
    // last bit b as b0). Replaces levels.
    void map_symbols(const sun_fsk_bits_t& bits, std::vector<std::int8_t>& levels) const;
    // ramp_symbols copies of the ramp-up and of the ramp-down level of the ramp mode.
    void build_ramp_symbols(const std::vector<std::int8_t>& levels, std::vector<std::int8_t>& up,
                            std::vector<std::int8_t>& down) const;
    // Gaussian-shaped, continuous-phase FSK of the levels (phase closed without an idle interval),
    // appended to out; top (when given) receives the largest |I| or |Q| of the samples. False when
    // the shaping refuses its settings.
    bool fsk_modulate(const std::vector<std::int8_t>& levels, lib_iq_data_arr_t& out, fp64* top = nullptr) const;
    // The bend that lands the last of `phases` phases one step short of a multiple of 2 pi: flat
    // over the preamble's samples (at most all of them), then growing linearly; phase i gets
    // c x d below c, i x d from c on.
    struct phase_closure_t {
        fp64 d = 0.0;
        std::size_t c = 0;
        fp64 correction(std::size_t i) const { return i < c ? fp64(c) * d : fp64(i) * d; }
    };
    phase_closure_t phase_closure(fp64 last_phase, std::size_t phases) const;

    // One frame's bits appended: SHR, PHR and PSDU (coded, interleaved and whitened as set).
    // False only when the interleaver refuses a list.
    bool build_frame_bits(sun_fsk_bits_t& out);
    void build_shr_bits(sun_fsk_bits_t& out) const;
    void build_phr_bits(sun_fsk_bits_t& out) const;
    void build_psdu_bits(sun_fsk_bits_t& out);
    // Codes PHR and PSDU, appends the coded tail and pad bits to the PSDU and interleaves both
    // when interleaving is on.
    bool fec_encode(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu) const;
    // From state 0 through PHR, PSDU, the tail that returns the encoder to 0 (filled in) and pad.
    static void rsc_encode_frame(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu, sun_fsk_bits_t& tail, sun_fsk_bits_t& pad);
    static void nrnsc_encode_frame(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu, sun_fsk_bits_t& tail, sun_fsk_bits_t& pad);
    // Rate 1/2, constraint length 4: each input bit gives two output bits; the state runs on.
    static void rsc_encode(sun_fsk_bits_t& bits, std::uint8_t& state);
    static void nrnsc_encode(sun_fsk_bits_t& bits, std::uint8_t& state);
    // Permutes the pairs within every 32-bit block; a length that is no multiple of 32 is
    // refused (false, reported) before any bit moves.
    static bool interleave(sun_fsk_bits_t& bits);
    // XOR with the 511-bit whitening sequence, restarted at every frame.
    static void whiten_psdu(sun_fsk_bits_t& bits);

protected:
    void update_sample_rate();
    void apply_modulation_to_preamble();
    void align_preamble_length();
    void select_standard_sfd();
    void update_fcs_length_from_phr();
    void update_phr_frame_length();
    void update_interleaving_for_fec();
    void update_padding_bits();

    bounded_value_t<fp64> data_rate{2.4, 400.0, 100.0, 100.0};
    int32 modulation_type = k_sun_fsk_2fsk;
    bounded_value_t<fp64> modulation_index{0.33, 2.0, 1.0, 1.0};
    bounded_value_t<uint32> idle_interval_us{0, 200000, 1000, 1000};
    bounded_value_t<std::uint8_t> ramp_symbols{1, 10, 4, 4};
    int32 ramp_mode = k_ramp_first_last;
    sun_fsk_bits_t preamble_sequence = sun_fsk_standard_preamble(k_sun_fsk_2fsk);
    bounded_value_t<std::uint16_t> preamble_length{32, 8000, 32, 32};
    bool sfd_index = false;
    bool sfd_customized = false;
    sun_fsk_bits_t sfd_sequence = sun_fsk_standard_sfd(k_sun_fsk_2fsk, false, false);
    bool mode_switch = false;
    std::uint16_t normal_phr = 0;
    std::uint16_t mode_switch_phr = 0;
    std::uint8_t new_mode = 0;
    int32 fec_type = k_sun_fsk_fec_none;
    bool interleaving_state = false;
    int32 padding_bits = 0;
    bounded_value_t<std::uint16_t> data_length{0, 2047, 1024, 1024};
    bounded_value_t<int32> symbol_timing_error{-300, 300, 0, 0};
    bounded_value_t<fp64> frequency_offset{-200000.0, 200000.0, 0.0, 0.0};
    bounded_value_t<fp64> frequency_deviation_scaling{0.5, 1.5, 1.0, 1.0};
    bounded_value_t<fp64> gaussian_bt{0.1, 1.0, 0.5, 0.5};
    fp64 sample_rate = 0.0;
    std::uint16_t mode_switch_phr_tx = 0;
    // Kept across frames: a frame that is impaired before it joins the waveform, the bits and
    // levels of the frame being modulated and the modulator with its pulse and phase tables.
    lib_iq_data_arr_t frame_buffer;
    mutable std::vector<std::int8_t> levels_buffer;
    sun_fsk_bits_t bits_buffer;
    mutable gfsk_modulator_t modulator_;

private:
    // Pad bits only with interleaving: 5 or 13 so that whole blocks are coded, else none.
    void _refresh_padding_bits();
    static void _encode_frame(void (*encode)(sun_fsk_bits_t&, std::uint8_t&),
                              const std::map<std::uint8_t, std::uint8_t>& tail_table, sun_fsk_bits_t& phr,
                              sun_fsk_bits_t& psdu, sun_fsk_bits_t& tail, sun_fsk_bits_t& pad);
};

} // namespace dsq
