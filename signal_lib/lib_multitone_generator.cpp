/*
 * Builds a multitone IQ waveform by placing unit-magnitude, random-phase tones in an otherwise
 * zero frequency frame and inverse-transforming it. Each setter writes its field, and then
 * _check_parameters clamps the tone count, the sample rate and both frequency ends into range,
 * with start and stop kept in order. Custom frequencies are checked separately and are accepted
 * only while custom mode is on. generate_multitone lists the tones, picks the FFT length from
 * their spacing, fills the bins, runs the inverse FFT and normalises the result with max_normalize
 * into m_iq_data.
 */
#include "lib_multitone_generator.h"

#include "lib_fourier_transform.h"
#include "lib_normalization.h"
#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <iterator>
#include <random>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_multitone_generator_t";
// Highest tone as a fraction of the sample rate; the custom list obeys 1.2 * f <= rate.
constexpr fp64 k_stop_frequency_divisor = 2.4;
constexpr fp64 k_max_bin_width_hz = 30000.0;
constexpr uint32 k_fft_lengths[] = {8192, 16384, 32768, 65536};
} // namespace

fp64 lib_multitone_generator_t::get_max_tone_frequency() const
{
    return m_sample_rate / k_stop_frequency_divisor;
}

void lib_multitone_generator_t::_check_parameters()
{
    m_tone_number = std::clamp<uint32>(m_tone_number, 1, k_max_tone_number);
    // The negated comparisons also turn a NaN into the lower bound.
    if (!(m_sample_rate > k_min_sample_rate))
        m_sample_rate = k_min_sample_rate;
    else if (m_sample_rate > k_max_sample_rate)
        m_sample_rate = k_max_sample_rate;
    // Both ends stay low enough that every tone bin lies inside the FFT frame.
    const fp64 highest = get_max_tone_frequency();
    // Start may stay at 0 while stop must be above 0 to be kept; e.g. at a 2.4 MHz sample rate
    // both ends are capped at 1 MHz.
    if (!(m_start_frequency >= 0.0))
        m_start_frequency = 0.0;
    else if (m_start_frequency > highest)
        m_start_frequency = highest;
    if (!(m_stop_frequency > 0.0))
        m_stop_frequency = 0.0;
    else if (m_stop_frequency > highest)
        m_stop_frequency = highest;
}

void lib_multitone_generator_t::set_sample_rate(fp64 rate)
{
    m_sample_rate = rate;
    _check_parameters();
}

void lib_multitone_generator_t::set_start_frequency(fp64 frequency)
{
    m_start_frequency = frequency;
    _check_parameters();
    // The start setter pushes stop up and the stop setter pulls start down, so the range never
    // inverts.
    if (m_start_frequency > m_stop_frequency)
        m_stop_frequency = m_start_frequency;
}

void lib_multitone_generator_t::set_stop_frequency(fp64 frequency)
{
    m_stop_frequency = frequency;
    _check_parameters();
    if (m_stop_frequency < m_start_frequency)
        m_start_frequency = m_stop_frequency;
}

void lib_multitone_generator_t::set_tone_number(uint32 count)
{
    m_tone_number = count;
    _check_parameters();
}

bool lib_multitone_generator_t::_check_custom_frequency_arr(const std::vector<fp64>& frequencies) const
{
    if (frequencies.empty() || frequencies.size() > k_max_tone_number)
        return false;
    for (fp64 f : frequencies) {
        if (!(f > 0.0))
            return false;
    }
    const fp64 largest = *std::max_element(frequencies.begin(), frequencies.end());
    // E.g. at a 12 MHz sample rate the largest accepted tone is 10 MHz.
    return 1.2 * largest <= m_sample_rate;
}

bool lib_multitone_generator_t::set_custom_frequency_arr(const std::vector<fp64>& frequencies)
{
    // Refused while custom mode is off.
    if (!m_custom_frequency || !_check_custom_frequency_arr(frequencies))
        return false;
    m_custom_frequencies = frequencies;
    return true;
}

bool lib_multitone_generator_t::set_multitone_config(const lib_multitone_generator_t& other)
{
    // Copied one field at a time, each followed by the clamps, so start and stop are capped
    // against the new sample rate; the rate must come first because those caps depend on it.
    m_sample_rate = other.m_sample_rate;
    _check_parameters();
    m_start_frequency = other.m_start_frequency;
    _check_parameters();
    m_stop_frequency = other.m_stop_frequency;
    _check_parameters();
    if (m_start_frequency > m_stop_frequency)
        m_start_frequency = m_stop_frequency;
    m_tone_number = other.m_tone_number;
    _check_parameters();
    m_single_side = other.m_single_side;
    m_custom_frequency = other.m_custom_frequency;
    if (!m_custom_frequency)
        return true;
    // A failing custom list keeps the previous list, but custom mode and the other settings are
    // already copied.
    if (!_check_custom_frequency_arr(other.m_custom_frequencies))
        return false;
    m_custom_frequencies = other.m_custom_frequencies;
    return true;
}

fp64 lib_multitone_generator_t::_calc_frequency_spacing() const
{
    if (m_custom_frequency && m_custom_frequencies.size() >= 2) {
        const auto range = std::minmax_element(m_custom_frequencies.begin(), m_custom_frequencies.end());
        // Half the mean spacing, e.g. custom tones at 1, 2 and 4 MHz give 3 MHz / 6 = 500 kHz.
        return (*range.second - *range.first) / (2.0 * fp64(m_custom_frequencies.size()));
    }
    return (m_stop_frequency - m_start_frequency) / (2.0 * fp64(m_tone_number));
}

uint32 lib_multitone_generator_t::_calc_fft_length() const
{
    // A bin no wider than a tenth of the tone spacing, nor than 30 kHz, if 65536 bins can do it.
    const fp64 limit = std::min(k_max_bin_width_hz, 0.1 * _calc_frequency_spacing());
    for (uint32 length : k_fft_lengths) {
        // E.g. a 10 MHz rate with 500 kHz spacing gives a limit of 30 kHz, and 8192 bins are about
        // 1.22 kHz wide, so 8192 is picked; a zero spacing always ends on 65536.
        if (m_sample_rate / length <= limit)
            return length;
    }
    return k_fft_lengths[std::size(k_fft_lengths) - 1];
}

void lib_multitone_generator_t::_generate_tone_frequency_arr(std::vector<fp64>& frequencies) const
{
    frequencies.clear();
    if (m_custom_frequency) {
        frequencies = m_custom_frequencies;
    } else if (m_tone_number >= 2) {
        const fp64 step = (m_stop_frequency - m_start_frequency) / (m_tone_number - 1);
        frequencies.reserve(m_tone_number);
        for (uint32 k = 0; k < m_tone_number; ++k)
            frequencies.push_back(m_start_frequency + k * step);
    } else {
        // A single tone sits midway between start and stop.
        frequencies.push_back((m_start_frequency + m_stop_frequency) / 2.0);
    }
}

bool lib_multitone_generator_t::generate_multitone()
{
    std::vector<fp64> frequencies;
    _generate_tone_frequency_arr(frequencies);
    const uint32 length = _calc_fft_length();
    const fp64 bin_width = m_sample_rate / length;
    lib_iq_data_arr_t frame(length, {0.0, 0.0});

    // An engine of this generation's own, so that concurrent generators never share one.
    std::mt19937 engine(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    std::size_t skipped = 0;
    for (fp64 f : frequencies) {
        // Tones snap to the nearest bin, so two tones closer than a bin share it and the later
        // tone's phase wins.
        const fp64 bin = std::round(f / bin_width);
        // A sample rate lowered after the custom list was accepted can push tones out of the frame.
        if (!(bin >= 0.0 && bin < fp64(length))) {
            ++skipped;
            continue;
        }
        const std::size_t k = std::size_t(bin);
        // One of the seven phases 0, 1, ..., 6 rad.
        const fp64 phase = fp64((engine() % 6283) / 1000);
        frame[k] = std::polar(1.0, phase);
        // Double-sided: the same value is mirrored into bin length - 1 - k.
        if (!m_single_side)
            frame[length - 1 - k] = frame[k];
    }
    if (skipped != 0)
        report(k_class, "generate_multitone", skipped, " tone(s) outside the frequency frame skipped!");

    m_iq_data.clear();
    if (!lib_fourier_transform_t::deal_ifft(frame, m_iq_data, 0)) {
        // Swapping with an empty array also releases the memory.
        lib_iq_data_arr_t().swap(m_iq_data);
        return false;
    }
    lib_normalization_t::max_normalize(m_iq_data);
    return true;
}

} // namespace common_lib
} // namespace dsq
