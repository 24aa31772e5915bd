/*
 * Holds the numerology, frame-level options, crest-factor reduction and multicarrier settings of
 * one OFDM waveform, and derives the frame and waveform sample counts from them. Setters that
 * touch the frame map or the reduction mask first let the basic setting take the request. They
 * then pass on the value it kept, so the resource manager and the mask see that value rather than
 * the raw request.
 */
#include "custom_ofdm_setting.h"

#include <algorithm>
#include <limits>

namespace dsq {
namespace custom_ofdm_mod {

custom_ofdm_setting_t::custom_ofdm_setting_t()
{
    reset_baseband_setting();
}

void custom_ofdm_setting_t::set_waveform_frame_number(int32 frames)
{
    waveform_frame_number.set(frames);
}

void custom_ofdm_setting_t::set_frame_symbol_number(int32 symbols)
{
    basic_setting.set_frame_symbol_number(symbols);
    // The manager gets the value the basic setting kept, not the raw request.
    resource_manager.set_symbol_number(basic_setting.get_frame_symbol_number());
}

void custom_ofdm_setting_t::set_fft_length(int32 request)
{
    basic_setting.set_fft_length(request);
    // The FFT length goes first, because the manager cuts its guards to it. The basic setting's
    // guards are then passed again, since they may have changed with the length.
    resource_manager.set_fft_length(basic_setting.get_fft_length());
    resource_manager.set_guard_lower_subcarrier(basic_setting.get_guard_lower_subcarrier());
    resource_manager.set_guard_upper_subcarrier(basic_setting.get_guard_upper_subcarrier());
}

void custom_ofdm_setting_t::set_guard_lower_subcarrier(int32 count)
{
    basic_setting.set_guard_lower_subcarrier(count);
    resource_manager.set_guard_lower_subcarrier(basic_setting.get_guard_lower_subcarrier());
}

void custom_ofdm_setting_t::set_guard_upper_subcarrier(int32 count)
{
    basic_setting.set_guard_upper_subcarrier(count);
    resource_manager.set_guard_upper_subcarrier(basic_setting.get_guard_upper_subcarrier());
}

void custom_ofdm_setting_t::set_system_sample_frequency(fp64 hertz)
{
    basic_setting.set_system_sample_frequency(hertz);
    reset_cfr_filter_mask();
}

void custom_ofdm_setting_t::set_oversampling_ratio(int32 ratio)
{
    basic_setting.set_oversampling_ratio(ratio);
    reset_cfr_filter_mask();
}

void custom_ofdm_setting_t::set_cfr_iteration_max(int32 passes)
{
    // The library counts passes unsigned: a negative request is its minimum, not 4 billion.
    cfr_setting.set_cfr_iteration_max(static_cast<uint32>(std::max(passes, 0)));
}

bool custom_ofdm_setting_t::set_cfr_filter_mask(const common_lib::lib_filter_mask_t& mask)
{
    if (mask.empty())
        return false;
    cfr_setting.set_filter_mask(mask);
    return true;
}

void custom_ofdm_setting_t::set_cfr_block_size(int32 samples)
{
    // A request of 0 or below reaches the library as 0, which it raises to its minimum.
    const std::uint64_t request = static_cast<std::uint64_t>(std::max(samples, 0));
    // The request is widened to 64 bits so that a frame of over 2^32 samples compares correctly.
    // The smaller value is at most the int32 request and so fits in uint32: a request of 1000 on
    // an 800-sample frame stores 800.
    cfr_setting.set_cfr_block_size(static_cast<uint32>(std::min(request, get_samples_per_frame())));
}

int32 custom_ofdm_setting_t::get_cfr_block_size() const
{
    const std::uint64_t stored = cfr_setting.get_cfr_block_size();
    // Clamped again when read, since the frame may have shrunk after the size was stored.
    const std::uint64_t size = std::min(stored, get_samples_per_frame());
    return static_cast<int32>(std::min<std::uint64_t>(size, std::numeric_limits<int32>::max()));
}

void custom_ofdm_setting_t::reset_cfr_filter_mask()
{
    const fp64 pass_edge = basic_setting.get_system_sample_frequency() / 2.0;
    // At 20 MHz the pass edges sit at ±10 MHz. Ratio 1 puts the stop edges on them too, while
    // ratio 2 moves them to ±12.5 MHz.
    const fp64 stop_edge = basic_setting.get_oversampling_ratio() < 2 ? pass_edge : 1.25 * pass_edge;
    cfr_setting.set_filter_mask({{-stop_edge, -100.0}, {-pass_edge, 0.0}, {pass_edge, 0.0}, {stop_edge, -100.0}});
}

std::uint64_t custom_ofdm_setting_t::get_samples_per_frame() const
{
    const int32 symbols = basic_setting.get_frame_symbol_number();
    const std::uint64_t fft_length = static_cast<std::uint64_t>(basic_setting.get_fft_length());
    // With N = 64, S = 2, a 16-sample prefix per symbol, no suffix, R = 2 and no idle samples,
    // this gives (128 + 32) × 2 = 320. Idle samples are added after the ratio, so they are not
    // oversampled.
    std::uint64_t per_ratio = fft_length * static_cast<std::uint64_t>(symbols);
    for (int32 s = 0; s < symbols; ++s)
        per_ratio += basic_setting.get_cyclic_prefix_config().get_length(s, fft_length) +
                     basic_setting.get_cyclic_suffix_config().get_length(s, fft_length);
    return per_ratio * static_cast<std::uint64_t>(basic_setting.get_oversampling_ratio()) +
           basic_setting.get_idle_sample_number();
}

std::uint64_t custom_ofdm_setting_t::get_total_sample_points() const
{
    return static_cast<std::uint64_t>(waveform_frame_number.value) * get_samples_per_frame();
}

fp64 custom_ofdm_setting_t::get_waveform_length() const
{
    return static_cast<fp64>(get_total_sample_points()) * basic_setting.get_output_sample_period();
}

void custom_ofdm_setting_t::reset_baseband_setting()
{
    set_waveform_frame_number(1);
    basic_setting.reset_oversampling_ratio();
    mirror_spectrum_enable = false;
    cfr_setting.set_cfr_enable(false);
    cfr_setting.set_cfr_target(8.0);
    cfr_setting.set_cfr_iteration_max(10);
    cfr_setting.set_cfr_cancel_percent(100.0);
    // Set after the oversampling ratio is reset, since its clamp reads the samples per frame,
    // which scale with that ratio. The mask below reads the ratio as well.
    set_cfr_block_size(1000);
    reset_cfr_filter_mask();
    multicarrier.set_multicarrier_enable(false);
    multicarrier.set_phase_random_enable(true);
    multicarrier.set_frequency_offset_arr({0.0});
    multicarrier.set_power_offset_arr({0.0});
}

void custom_ofdm_setting_t::preset()
{
    reset_baseband_setting();
    setup_64_point_ofdm();
}

} // namespace custom_ofdm_mod
} // namespace dsq
