#pragma once
// One period of a multitone signal, synthesised in the frequency domain: unit tones with random
// phases in the bins of an FFT frame, mirrored about the middle unless single-sided.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

class lib_multitone_generator_t {
public:
    static constexpr uint32 k_max_tone_number = 10000;
    static constexpr fp64 k_min_sample_rate = 1000.0;
    static constexpr fp64 k_max_sample_rate = 1e10;

    lib_multitone_generator_t() = default;

    void set_sample_rate(fp64 rate);
    fp64 get_sample_rate() const { return m_sample_rate; }
    // Raises the stop frequency to the start frequency when needed.
    void set_start_frequency(fp64 frequency);
    fp64 get_start_frequency() const { return m_start_frequency; }
    // Lowers the start frequency to the stop frequency when needed.
    void set_stop_frequency(fp64 frequency);
    fp64 get_stop_frequency() const { return m_stop_frequency; }
    void set_tone_number(uint32 count);
    uint32 get_tone_number() const { return m_tone_number; }
    void set_single_side_enable(bool enable) { m_single_side = enable; }
    bool get_single_side_enable() const { return m_single_side; }
    void set_custom_frequency_enable(bool enable) { m_custom_frequency = enable; }
    bool get_custom_frequency_enable() const { return m_custom_frequency; }
    // False (list kept) unless the custom flag is on and the list passes the check.
    bool set_custom_frequency_arr(const std::vector<fp64>& frequencies);
    const std::vector<fp64>& get_custom_frequency_arr() const { return m_custom_frequencies; }

    // Copies the other's settings through the clamps; the custom list only when it passes.
    bool set_multitone_config(const lib_multitone_generator_t& other);

    // Rebuilds the output; false, output empty, when its transform fails.
    bool generate_multitone();
    const lib_iq_data_arr_t& get_iq_data() const { return m_iq_data; }

    // Highest tone frequency the clamps allow at the current sample rate.
    fp64 get_max_tone_frequency() const;
    // Frequency spacing and FFT frame length of the next generation.
    fp64 _calc_frequency_spacing() const;
    uint32 _calc_fft_length() const;
    void _generate_tone_frequency_arr(std::vector<fp64>& frequencies) const;
    bool _check_custom_frequency_arr(const std::vector<fp64>& frequencies) const;

private:
    void _check_parameters();

    fp64 m_sample_rate = 2000000.0;
    fp64 m_start_frequency = 0.0;
    fp64 m_stop_frequency = 1000000.0;
    uint32 m_tone_number = 2;
    bool m_single_side = false;
    bool m_custom_frequency = false;
    std::vector<fp64> m_custom_frequencies;
    lib_iq_data_arr_t m_iq_data;
};

} // namespace common_lib
} // namespace dsq
