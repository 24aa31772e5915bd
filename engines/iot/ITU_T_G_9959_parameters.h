#pragma once
// The frame level of the ITU-T G.9959 (Z-Wave) generator: every parameter of a frame with its
// coupling rules (what the data rate fixes, the MAC header's Length field, the payload limit, the
// frame length on air), the MPDU octets with the XOR or CRC-16 checksum, and the frames as IQ
// samples (Manchester or NRZ symbols, FSK or GFSK, ramps, idle, impairments). The waveform level
// supplies the oversampling ratio and the number of frames.
//
// It is its own PN source: a pointer to the generator is the PN source the PN setup node edits.
#include "bluetooth_gfsk.h"
#include "bounded_value.h"
#include "iot_types.h"
#include "lib_iot_prbs_code.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

enum g9959_rate_type_t : int32 { k_g9959_r1 = 0, k_g9959_r2 = 1, k_g9959_r3 = 2 };
enum g9959_modulation_type_t : int32 { k_g9959_fsk = 0, k_g9959_gfsk = 1 };
enum g9959_coding_type_t : int32 { k_g9959_nrz = 0, k_g9959_manchester = 1 };
enum g9959_separation_t : int32 { k_g9959_40khz = 0, k_g9959_58khz = 1 };

// The MAC header as hexadecimal texts (the page's dialog and the state file exchange it);
// length is output only.
struct ITU_T_G_9959_mac_header_t {
    std::string home_id;
    std::string source_node_id;
    std::string frame_control;
    std::string length;
    std::string sequence_number;
    std::string destination_node_id;
};

class ITU_T_G_9959_parameters_t : public common_lib::lib_iot_prbs_code_t {
public:
    ITU_T_G_9959_parameters_t();
    virtual ~ITU_T_G_9959_parameters_t() = default;

    // Reports an effective parameter change (the waveform level calls the page's callback).
    virtual void notify_changed() {}
    virtual uint32 get_oversampling_ratio() const { return 0; }
    virtual uint32 get_number_of_frames() const { return 0; }

    // The rate fixes modulation, coding, separation, EOF and symbol rate, then the lengths.
    void set_rate_type(g9959_rate_type_t rate);
    g9959_rate_type_t get_rate_type() const { return rate_type.value; }
    // Another modulation for the same rate sticks until the next rate change.
    void set_modulation_type(g9959_modulation_type_t modulation);
    g9959_modulation_type_t get_modulation_type() const { return modulation_type.value; }
    g9959_coding_type_t get_coding_type() const { return coding_type; }
    g9959_separation_t get_separation() const { return separation; }
    void set_idle_interval_us(uint32 microseconds);
    uint32 get_idle_interval_us() const { return idle_interval_us.value; }
    void set_ramp_symbols(uint32 symbols);
    uint32 get_ramp_symbols() const { return ramp_symbols.value; }
    void set_ramp_mode(iot_ramp_mode_t mode);
    iot_ramp_mode_t get_ramp_mode() const { return ramp_mode.value; }
    uint32 get_ppdu_length() const { return ppdu_length; }
    void set_preamble_length(uint32 octets);
    uint32 get_preamble_length() const { return preamble_length.value; }
    void set_sof(std::uint8_t octet);
    std::uint8_t get_sof() const { return sof.value; }
    // Switching the header off switches the sequence-number state off too.
    void set_mac_header_state(bool on);
    bool get_mac_header_state() const { return mac_header_state; }
    void set_sequence_number_state(bool on);
    bool get_sequence_number_state() const { return sequence_number_state; }
    void set_data_length(std::uint8_t octets);
    std::uint8_t get_data_length() const { return data_length.value; }
    std::uint8_t get_data_length_maximum() const { return data_length.maximum; }
    void set_continuous_mode(bool on);
    bool get_continuous_mode() const { return continuous_mode; }
    void set_fcs_state(bool on);
    bool get_fcs_state() const { return fcs_state; }
    // Taken at R1 only; at R2 and R3 nothing is stored and nobody is notified.
    void set_eof(bool on);
    bool get_eof() const { return eof_state; }
    void set_symbol_timing_error(int32 ppm);
    int32 get_symbol_timing_error() const { return symbol_timing_error.value; }
    void set_frequency_offset(fp64 hz);
    fp64 get_frequency_offset() const { return frequency_offset.value; }
    void set_frequency_deviation_scaling(fp64 factor);
    fp64 get_frequency_deviation_scaling() const { return frequency_deviation_scaling.value; }
    void set_gaussian_bt(fp64 bt);
    fp64 get_gaussian_bt() const { return gaussian_bt.value; }
    fp64 get_sample_rate() const { return sample_rate; }

    // Parses the hexadecimal texts (the Length text is not read); a text without a leading digit
    // or a number over its 32-bit parse prints one line and changes nothing. The sequence number
    // is taken only while the sequence-number state is on.
    void set_mac_header(const ITU_T_G_9959_mac_header_t& header);
    ITU_T_G_9959_mac_header_t get_mac_header() const;

    // One frame's MPDU (out emptied first): header, payload, checksum as set.
    void build_mpdu(std::vector<std::uint8_t>& out);
    // n PN octets, first sequence bit most significant, from the current PN position.
    void append_payload_bytes(std::vector<std::uint8_t>& out, uint32 n);
    // CRC-16/AUG-CCITT: polynomial 0x1021, register 0x1D0F, most significant bit first.
    static std::uint16_t calc_crc16(const std::vector<std::uint8_t>& octets);
    // XOR of the octets with 0xFF.
    static std::uint8_t calc_xor_checksum(const std::vector<std::uint8_t>& octets);

    // Header, checksum and largest MPDU octets under the current settings (the same rule for
    // update_lengths and build_mpdu).
    uint32 get_header_octets() const;
    uint32 get_checksum_octets() const;
    uint32 get_max_mpdu_octets() const;
    // Symbols per second of the rate, and the FSK deviation (half the separation) in Hz.
    uint32 get_symbol_rate() const;
    fp64 get_deviation() const;

    // Counts of one frame as generate_frame makes it, in 64 bits.
    std::uint64_t get_idle_symbols() const;
    std::uint64_t get_frame_sample_points() const;

    // The frames of the waveform (out cleared first). False, out empty, when the predicted size is
    // over the sample limit or anything fails (reported).
    bool generate(lib_iq_data_arr_t& out);
    // One frame appended to out: symbols, FSK or GFSK, offset, timing error, normalisation, then
    // with an idle interval the power ramp and the silence.
    bool generate_frame(lib_iq_data_arr_t& out);
    // The frame octets (preamble, SOF, MPDU, EOF) and their symbols with the ramp symbols.
    void build_frame_bits(std::vector<std::uint8_t>& octets, std::vector<std::int8_t>& symbols);
    // The ramp-up and ramp-down bits of the ramp mode (FirstLast from the frame octets).
    void make_ramp_bits(const std::vector<std::uint8_t>& octets, bool& up, bool& down) const;
    // Symbols to unit phasors appended to out (continuous phase; closed without idle); top (when
    // given) receives the largest |I| or |Q| of the samples.
    bool modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& out, fp64* top = nullptr) const;
    // The slope d that, added as i * d to phase i of count phases, lands the last one near a
    // multiple of 2 pi.
    static fp64 closing_slope(fp64 last_phase, std::size_t count);
    // Octets, most significant bit first: bit 0 -> +1, bit 1 -> -1; Manchester: 1 -> +1 -1,
    // 0 -> -1 +1. Appended.
    static void nrz_encode(const std::vector<std::uint8_t>& octets, std::vector<std::int8_t>& symbols);
    static void manchester_encode(const std::vector<std::uint8_t>& octets, std::vector<std::int8_t>& symbols);

protected:
    void apply_rate_type();
    void update_lengths();
    void update_sample_rate();

    bool sequence_number_state = false;
    bounded_value_t<g9959_rate_type_t> rate_type{k_g9959_r1, k_g9959_r3, k_g9959_r1, k_g9959_r1};
    bounded_value_t<g9959_modulation_type_t> modulation_type{k_g9959_fsk, k_g9959_gfsk, k_g9959_fsk, k_g9959_fsk};
    g9959_coding_type_t coding_type = k_g9959_manchester;
    g9959_separation_t separation = k_g9959_40khz;
    bounded_value_t<uint32> idle_interval_us{0, 200000, 100, 100};
    bounded_value_t<uint32> ramp_symbols{1, 10, 4, 4};
    bounded_value_t<iot_ramp_mode_t> ramp_mode{k_ramp_first_last, k_ramp_zero, k_ramp_first_last, k_ramp_first_last};
    uint32 ppdu_length = 54;
    std::string preamble_pattern = "55";
    bounded_value_t<uint32> preamble_length{10, 100, 10, 10};
    bounded_value_t<std::uint8_t> sof{0x00, 0xFF, 0xF0, 0xF0};
    bool mac_header_state = true;
    uint32 home_id = 0x12345678;
    std::uint8_t source_node_id = 0x01;
    std::uint16_t frame_control = 0x3412;
    std::uint8_t length_field = 42;
    std::uint8_t sequence_number = 0x01;
    std::uint8_t destination_node_id = 0x01;
    bounded_value_t<std::uint8_t> data_length{0, 54, 32, 32};
    bool continuous_mode = true;
    bool fcs_state = true;
    bool eof_state = true;
    std::uint8_t eof_octet = 0x00;
    bounded_value_t<int32> symbol_timing_error{-300, 300, 0, 0};
    bounded_value_t<fp64> frequency_offset{-200000.0, 200000.0, 0.0, 0.0};
    bounded_value_t<fp64> frequency_deviation_scaling{0.5, 1.5, 1.0, 1.0};
    bounded_value_t<fp64> gaussian_bt{0.1, 10.0, 0.6, 0.6};
    fp64 sample_rate = 153600.0;
    bool pn_restart_pending = true;
    uint32 pn_bit_position = 0;
    // Scratch kept across frames: the frame that is impaired before it joins the waveform, the
    // octets and symbols of the frame and the modulator with its pulse and phase tables.
    lib_iq_data_arr_t frame_buffer;
    std::vector<std::uint8_t> octets_buffer;
    std::vector<std::int8_t> symbols_buffer;
    mutable gfsk_modulator_t modulator_;
};

} // namespace dsq
