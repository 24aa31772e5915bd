#pragma once
// A SUN OFDM PHY level with a settable oversampling ratio (the waveform level's slot) that counts
// its notifications, and reference pieces written from the standard's definitions: the CRC-8 of
// the PHR as a long division and the K = 7 convolutional code from its octal generators.
#include "_802_15_4_sun_ofdm_modulation_parameters.h"
#include "_802_15_4_sun_ofdm_waveform_parameters.h"

#include <cstdint>
#include <string>
#include <vector>

namespace iot_test {

class sun_ofdm_probe_t : public dsq::_802_15_4_sun_ofdm_modulation_parameters_t {
public:
    void notify_changed() override { ++notifications; }
    void update_sample_points() override { ++sample_point_updates; }
    dsq::uint32 get_oversampling_ratio() const override { return ratio; }
    dsq::uint32 get_number_of_frames() const override { return 1; }

    // What the waveform level does when its ratio changes.
    void set_ratio(dsq::uint32 r)
    {
        ratio = r;
        update_sample_rate();
        update_windowing_length_range();
    }
    // A PSDU of exactly `octets` octets: no MAC header, no FCS.
    void set_bare_frame_length(std::uint16_t octets)
    {
        set_mac_header_state(false);
        set_fcs_state(false);
        set_data_length(octets);
    }

    using _802_15_4_sun_ofdm_modulation_parameters_t::ofdm_option;
    using _802_15_4_sun_ofdm_modulation_parameters_t::windowing_length;

    dsq::uint32 ratio = 4;
    int notifications = 0;
    int sample_point_updates = 0;
};

// One recorded SUN OFDM waveform: its settings and the MD5 of its exact samples.
struct digest_row_t {
    dsq::sun_ofdm_option_t option;
    dsq::sun_ofdm_mcs_t mcs;
    dsq::uint32 ratio;
    dsq::uint32 windowing;
    bool stf_filter;
    dsq::sun_ofdm_filter_type_t filter;
    bool interleaving;
    std::uint16_t octets;
    dsq::uint32 idle_us;
    dsq::uint32 frames;
    bool continuous;
    const char* digest;
};

inline void configure(dsq::_802_15_4_sun_ofdm_waveform_parameters_t& w, const digest_row_t& row)
{
    w.set_option(row.option);
    w.set_mcs_level(row.mcs);
    w.set_oversampling_ratio(row.ratio);
    w.set_windowing_length(row.windowing);
    w.set_stf_filter_state(row.stf_filter);
    w.set_filter_type(row.filter);
    w.set_interleaving(row.interleaving);
    w.set_data_length(row.octets);
    w.set_idle_interval(row.idle_us);
    w.set_number_of_frames(row.frames);
    w.set_continuous_mode(row.continuous);
}

// The remainder of bits (first bit the highest power) times x^8 divided by x^8 + x^2 + x + 1,
// the first eight bits inverted first (the register preset to ones), the remainder inverted.
inline unsigned reference_hcs(std::vector<bool> bits)
{
    static const bool k_generator[9] = {1, 0, 0, 0, 0, 0, 1, 1, 1};
    for (std::size_t k = 0; k < 8 && k < bits.size(); ++k)
        bits[k] = !bits[k];
    const std::size_t message = bits.size();
    bits.resize(message + 8, false);
    for (std::size_t i = 0; i < message; ++i)
        if (bits[i])
            for (std::size_t g = 0; g < 9; ++g)
                bits[i + g] = bits[i + g] != k_generator[g];
    unsigned remainder = 0;
    for (std::size_t k = 0; k < 8; ++k)
        remainder = (remainder << 1) | (bits[message + k] ? 1u : 0u);
    return ~remainder & 0xFFu;
}

// Generator in octal as taps: bit 6 of the value weighs the current input, bit 6 - k the input
// of k steps ago.
inline bool generator_output(unsigned generator, const std::vector<bool>& input, std::size_t n)
{
    bool out = false;
    for (unsigned k = 0; k <= 6; ++k)
        if (((generator >> (6 - k)) & 1u) != 0 && n >= k)
            out = out != input[n - k];
    return out;
}

// Rate 1/2 from state 0 (outputs of 0133 and 0171 alternating), or punctured to 3/4 by sending
// a0 b0 a1 b2 of every three inputs.
inline std::vector<bool> reference_encode(const std::vector<bool>& input, bool puncture)
{
    std::vector<bool> out;
    for (std::size_t n = 0; n < input.size(); ++n) {
        const bool a = generator_output(0133, input, n);
        const bool b = generator_output(0171, input, n);
        const std::size_t phase = n % 3;
        if (!puncture || phase == 0) {
            out.push_back(a);
            out.push_back(b);
        } else if (phase == 1) {
            out.push_back(a);
        } else {
            out.push_back(b);
        }
    }
    return out;
}

// The noiseless inverse: each input is its generator's output with the earlier inputs' taps
// removed, from the 0133 bit where it was sent and from the 0171 bit otherwise.
inline std::vector<bool> reference_decode(const std::vector<bool>& coded, bool puncture)
{
    std::vector<bool> input;
    std::size_t pos = 0;
    while (pos < coded.size()) {
        const std::size_t n = input.size();
        const std::size_t phase = n % 3;
        const bool use_b = puncture && phase == 2;
        const bool sent = coded[pos]; // the 0133 bit, or the lone 0171 bit of a third input
        pos += (!puncture || phase == 0) ? 2 : 1;
        input.push_back(false);
        // With the current input 0 the generator gives the taps of the earlier inputs alone.
        input[n] = sent != generator_output(use_b ? 0171 : 0133, input, n);
    }
    return input;
}

// Where interleave sends each input bit of one block of n.
inline std::vector<std::size_t> interleaver_targets(std::size_t n, bool interleaving, int option, int mcs)
{
    std::vector<std::size_t> targets;
    for (std::size_t k = 0; k < n; ++k) {
        std::vector<bool> one(n, false);
        one[k] = true;
        dsq::_802_15_4_sun_ofdm_modulation_parameters_t::interleave(one, interleaving, option, mcs);
        std::size_t position = n;
        for (std::size_t j = 0; j < n; ++j)
            if (one[j])
                position = (position == n) ? j : n + 1; // n + 1: more than one bit set
        targets.push_back(position);
    }
    return targets;
}

inline std::vector<bool> deinterleave(const std::vector<bool>& bits, bool interleaving, int option, int mcs)
{
    const std::size_t n = std::size_t(dsq::_802_15_4_sun_ofdm_modulation_parameters_t::get_coded_bits_per_symbol(option, mcs)) *
                          (interleaving ? dsq::_802_15_4_sun_ofdm_modulation_parameters_t::get_mcs_parameters(mcs).repetition : 1u);
    const std::vector<std::size_t> targets = interleaver_targets(n, interleaving, option, mcs);
    std::vector<bool> out(bits.size());
    for (std::size_t first = 0; first < bits.size(); first += n)
        for (std::size_t k = 0; k < n; ++k)
            out[first + k] = bits[first + targets[k]];
    return out;
}

} // namespace iot_test
