#pragma once
// The PHY level of the IEEE 802.15.4 O-QPSK/BPSK generator: scheme, band, idle interval, the SHR
// and PHR octets, the payload length with its bounds, two impairments and the sample rate; and the
// frames: PPDU octets spread with the standard's chips, mapped, pulse-shaped, impaired, followed
// by their idle interval and normalised. The waveform level supplies the oversampling ratio and
// the number of frames (slots 5 and 6) and reports changes to the page.
#include "_802_15_4_mac_frame_formats.h"
#include "bounded_value.h"
#include "oqpsk_bpsk_block_writer.h"

#include <array>
#include <cstdint>
#include <vector>

namespace dsq {

enum oqpsk_bpsk_phy_scheme_t : int32 { k_phy_oqpsk = 0, k_phy_bpsk = 1 };
enum oqpsk_bpsk_frequency_band_t : int32 { k_band_780 = 0, k_band_868 = 1, k_band_915 = 2, k_band_2450 = 3 };

class _802_15_4_oqpsk_bpsk_modulation_parameters_t : public _802_15_4_mac_frame_formats_t {
public:
    // The largest PSDU of these PHYs (the 7-bit Frame Length) and their FCS.
    static constexpr uint32 k_max_psdu_octets = 127;
    static constexpr int32 k_fcs_octets = 2;

    // The chips of data symbol k (c0 in the most significant bit): 32 chips at 2450 MHz, 16 at
    // 780, 868 and 915 MHz; the 15 chips of a BPSK bit (c0 in bit 14).
    static const std::array<uint32, 16> k_chips_32;
    static const std::array<std::uint16_t, 16> k_chips_16;
    static const std::array<std::uint16_t, 2> k_bpsk_chips;

    _802_15_4_oqpsk_bpsk_modulation_parameters_t();

    void update_data_length_range() override;
    std::uint16_t get_data_length() const override { return data_length.value; }
    virtual uint32 get_oversampling_ratio() const { return 0; }
    virtual uint32 get_number_of_frames() const { return 0; }

    // Scheme moves the band into its bounds (BPSK: 868 and 915 MHz only).
    void set_phy_scheme(int32 scheme);
    int32 get_phy_scheme() const { return phy_scheme.value; }
    void set_frequency_band(int32 band);
    int32 get_frequency_band() const { return frequency_band.value; }
    void set_idle_interval_time(fp64 seconds);
    fp64 get_idle_interval_time() const { return idle_interval_time.value; }
    void set_data_length(std::uint16_t octets);
    std::uint16_t get_data_length_minimum() const { return data_length.minimum; }
    std::uint16_t get_data_length_maximum() const { return data_length.maximum; }
    void set_symbol_timing_error(int32 ppm);
    int32 get_symbol_timing_error() const { return symbol_timing_error.value; }
    void set_frequency_offset(fp64 hz);
    fp64 get_frequency_offset() const { return frequency_offset.value; }
    const std::uint8_t* get_preamble() const { return preamble.data(); }
    std::uint8_t get_sfd() const { return sfd; }
    std::uint8_t get_phr() const { return phr; }
    fp64 get_data_rate() const;
    fp64 get_sample_rate() const { return sample_rate; }
    // Chips of the scheme and band per PPDU bit (0 for a band without chips).
    uint32 get_chips_per_bit() const;
    // The idle interval in chip periods, by the rounding chain the counts rely on (needs a ratio).
    uint32 get_idle_interval_chips() const;
    // Samples of one frame: R x (chips of the PPDU + idle chips), in 64 bits.
    std::uint64_t get_frame_sample_points() const;

    // The frames of the waveform (out cleared first). False, out empty, when the predicted size is
    // over the sample limit, memory runs out or a frame cannot be built.
    bool generate(lib_iq_data_arr_t& out);
    // One frame appended to out: modulated PPDU, impairments, idle samples, normalised.
    bool generate_frame(lib_iq_data_arr_t& out);
    // Preamble, SFD, PHR, then the MPDU (whose FCS covers the MPDU only), appended.
    void build_ppdu(std::vector<std::uint8_t>& out);

    // O-QPSK at S = 2R samples per chip pair: half-sine (or, at 780 MHz, raised-cosine 0.8)
    // pulses, Q one chip later, wrapped round within the frame when circular. False, nothing
    // built, for R = 0.
    static bool modulate_oqpsk(const std::vector<std::uint8_t>& ppdu, int32 band, uint32 ratio, bool circular,
                               lib_iq_data_arr_t& out);
    // Differentially encoded bits, 15 chips each, raised cosine 1.0 at R samples per chip.
    static bool modulate_bpsk(const std::vector<std::uint8_t>& ppdu, uint32 ratio, lib_iq_data_arr_t& out);
    // Each point a half-sine arch of S samples starting at its own sample (out replaced).
    static void shape_half_sine(const lib_iq_data_arr_t& points, uint32 samples_per_point, lib_iq_data_arr_t& out);
    // Raised-cosine pulses (span 8, not normalised) centred on the points: points x S samples.
    static bool shape_raised_cosine(const lib_iq_data_arr_t& points, uint32 samples_per_point, fp64 roll_off,
                                    lib_iq_data_arr_t& out);
    // E(n) = b(n) xor E(n - 1) over the bits in sending order (each octet least significant first).
    static void differential_encode(std::vector<std::uint8_t>& octets);

protected:
    void update_phr();
    void update_frequency_band_range();
    void update_sample_rate();

    bounded_value_t<int32> phy_scheme{k_phy_oqpsk, k_phy_bpsk, k_phy_oqpsk, k_phy_oqpsk};
    bounded_value_t<fp64> idle_interval_time{0.0, 0.2, 0.0001, 0.0001};
    bounded_value_t<int32> frequency_band{k_band_780, k_band_2450, k_band_2450, k_band_2450};
    std::array<std::uint8_t, 4> preamble{0, 0, 0, 0};
    std::uint8_t sfd = 0xA7;
    std::uint8_t phr = 0;
    bounded_value_t<std::uint16_t> data_length{0, 114, 20, 20};
    bounded_value_t<int32> symbol_timing_error{-300, 300, 0, 0};
    bounded_value_t<fp64> frequency_offset{-200000.0, 200000.0, 0.0, 0.0};
    fp64 sample_rate = 0.0;

private:
    // Chip rate of the scheme and band (0 without one).
    fp64 chip_rate() const;
    // The unimpaired half-sine O-QPSK or BPSK frame of ppdu_buffer, normalised, with idle_samples
    // zeros, written straight into out.
    bool write_frame(uint32 ratio, uint32 idle_chips, std::size_t idle_samples, lib_iq_data_arr_t& out);

    // Kept across frames and generations: the PPDU octets and the samples of one frame.
    std::vector<std::uint8_t> ppdu_buffer;
    lib_iq_data_arr_t frame_buffer;
    oqpsk_bpsk_block_writer_t block_writer;
};

} // namespace dsq
