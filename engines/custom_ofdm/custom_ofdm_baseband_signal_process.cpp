#include "custom_ofdm_baseband_signal_process.h"

#include "custom_ofdm_common.h"

#include "signal_lib/lib_crest_factor_reduce.h"
#include "signal_lib/lib_multicarrier.h"
#include "signal_lib/lib_normalization.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/plib.h"

#include <algorithm>
#include <limits>
#include <new>
#include <sstream>

namespace dsq {
namespace custom_ofdm_mod {

template <typename... parts_t>
bool custom_ofdm_baseband_signal_process_t::_fail(const parts_t&... message)
{
    std::ostringstream text;
    (text << ... << message);
    last_failure = text.str();
    report("custom_ofdm_baseband_signal_process_t", "generate_baseband_signal", last_failure);
    return false;
}

bool custom_ofdm_baseband_signal_process_t::generate_baseband_signal()
{
    last_failure.clear();
    try {
        if (_generate())
            return true;
    } catch (const std::bad_alloc&) {
        _fail("Out of memory!");
    }
    _release_buffers();
    return false;
}

void custom_ofdm_baseband_signal_process_t::_clear_results()
{
    generated = false;
    frame_rms = 0.0;
    frame_length = 0;
    lib_iq_data_arr_t().swap(waveform);
}

void custom_ofdm_baseband_signal_process_t::_release_buffers()
{
    _clear_results();
    lib_iq_data_arr_t().swap(modulation_stage.get_output());
    setting.get_resource_manager().release_iq_grid();
}

bool custom_ofdm_baseband_signal_process_t::_generate()
{
    generated = false;
    modulation_stage.configure(setting);
    const std::uint64_t length = modulation_stage.get_frame_length();
    const std::uint64_t frames = static_cast<std::uint64_t>(setting.get_waveform_frame_number());
    if (length > std::numeric_limits<std::uint64_t>::max() / (frames + k_kept_frames) ||
        !is_within_sample_limit(length * frames)) {
        return _fail("Waveform of ", frames, " x ", length, " samples exceeds the sample limit of ",
                     max_waveform_samples(), "!");
    }
    // The grid, the frame and the waveform of the last Update are refilled in place when they may
    // stay beside this one's work; otherwise they go first, as they would add to its peak.
    const bool keep = is_within_memory(length * (frames + k_kept_frames), sizeof(std::complex<fp64>));
    if (!keep)
        _release_buffers();
    if (!is_within_memory(length * frames, k_peak_bytes_per_sample)) {
        return _fail("Waveform of ", frames, " x ", length, " samples needs more than the ", usable_memory_bytes(),
                     " bytes of memory available!");
    }
    custom_ofdm_resource_manager_t& resources = setting.get_resource_manager();
    const int32 symbols = setting.get_basic_setting().get_frame_symbol_number();
    const int32 fft_length = setting.get_basic_setting().get_fft_length();
    if (!resources.update_iq_grid() ||
        !custom_ofdm_common_t::check_payload_mapping_size(symbols, fft_length, resources.get_iq_grid())) {
        // This line keeps its own spacing, which logs are searched for.
        report_line("custom_ofdm_baseband_signal_process_t::generate_baseband_signal Report : Payload Mapping Error!");
        last_failure = "Payload Mapping Error!";
        return false;
    }
    const bool modulated = modulation_stage.modulate(resources.get_iq_grid());
    if (!keep)
        resources.release_iq_grid(); // the frame holds what the grid held
    if (!modulated) {
        last_failure = "Modulation Failed!"; // the stage has reported its reason
        return false;
    }
    if (!modulation_stage.finish())
        return _fail("Baseband Filter Failed!");
    lib_iq_data_arr_t& frame = modulation_stage.get_output();
    if (!_deal_frame_effects(frame))
        return false;
    frame_rms = common_lib::plib_t::get_complex_array_rms(frame);
    frame_length = frame.size();
    _repeat_frame(frame, frames, keep);
    generated = true;
    return true;
}

// A kept waveform of the right size takes the copies as it is; else the frame becomes the
// waveform and is repeated in place, so that no second copy of it is kept.
void custom_ofdm_baseband_signal_process_t::_repeat_frame(lib_iq_data_arr_t& frame, std::uint64_t frames, bool keep)
{
    const std::uint64_t total = frame_length * frames;
    if (keep && frames > 1 && waveform.size() == total) {
        for (std::uint64_t f = 0; f < frames; ++f)
            std::copy_n(frame.begin(), frame_length, waveform.begin() + std::ptrdiff_t(f * frame_length));
        return;
    }
    waveform.swap(frame);
    if (!keep || frames > 1)
        lib_iq_data_arr_t().swap(frame);
    waveform.resize(total);
    for (std::uint64_t f = 1; f < frames; ++f)
        std::copy_n(waveform.begin(), frame_length, waveform.begin() + std::ptrdiff_t(f * frame_length));
}

bool custom_ofdm_baseband_signal_process_t::_deal_frame_effects(lib_iq_data_arr_t& frame)
{
    const fp64 output_rate = setting.get_basic_setting().get_output_sample_rate();
    // A mask the reduction cannot use (beyond the Nyquist frequency) would leave the peaks as they
    // are while the waveform claims the reduction.
    common_lib::lib_crest_factor_reduce_t cfr;
    if (setting.get_cfr_setting().get_cfr_enable() &&
        (!cfr.set_crest_factor_reduce_setting(output_rate, setting.get_cfr_setting()) ||
         !cfr.deal_crest_factor_reduce(frame))) {
        return _fail("Crest Factor Reduction Failed!");
    }
    const common_lib::lib_multicarrier_t& carriers = setting.get_multicarrier();
    if (carriers.get_multicarrier_enable() && !carriers.deal_multicarrier(output_rate, frame, frame)) {
        return _fail("Multicarrier Failed!");
    }
    if (setting.get_mirror_spectrum_enable())
        for (auto& sample : frame)
            sample = common_lib::plib_t::get_conjugate(sample);
    common_lib::lib_normalization_t::amplitude_max_normalize(frame);
    return true;
}

bool custom_ofdm_baseband_signal_process_t::get_frame_data(lib_iq_data_arr_t& out) const
{
    out.clear();
    if (generated)
        out.assign(waveform.begin(), waveform.begin() + std::ptrdiff_t(frame_length));
    return generated;
}

bool custom_ofdm_baseband_signal_process_t::get_waveform_data(lib_iq_data_arr_t& out) const
{
    out.clear();
    if (generated)
        out = waveform;
    return generated;
}

} // namespace custom_ofdm_mod
} // namespace dsq
