#include "custom_ofdm_baseband_signal_process.h"

#include "custom_ofdm_common.h"

#include "signal_lib/lib_common_signal_process.h"
#include "signal_lib/lib_crest_factor_reduce.h"
#include "signal_lib/lib_multicarrier.h"
#include "signal_lib/lib_normalization.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/plib.h"

#include <algorithm>
#include <limits>
#include <new>
#include <sstream>

namespace dsq {
namespace custom_ofdm_mod {

using common_lib::lib_common_signal_process_t;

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
    // A stop is no failure: its steps have reported nothing and it leaves no reason.
    if (stop_requested())
        last_failure.clear();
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
    if (stop_requested())
        return false;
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
    if (stop_requested() || !_repeat_frame(frame, frames, keep))
        return false;
    generated = true;
    return true;
}

// One frame becomes the waveform as it is. More are appended frame by frame to a buffer of the
// waveform's size (the kept one when it has that size): no sample is written twice.
bool custom_ofdm_baseband_signal_process_t::_repeat_frame(lib_iq_data_arr_t& frame, std::uint64_t frames, bool keep)
{
    if (frames == 1) {
        waveform.swap(frame);
        if (!keep)
            lib_iq_data_arr_t().swap(frame);
        return true;
    }
    const std::uint64_t total = frame_length * frames;
    if (!keep || waveform.size() != total)
        lib_iq_data_arr_t().swap(waveform);
    waveform.clear();
    waveform.reserve(std::size_t(total));
    for (std::uint64_t f = 0; f < frames; ++f)
        if (!lib_common_signal_process_t::append_unless_stopped(waveform, frame.data(), std::size_t(frame_length)))
            return false;
    if (!keep)
        lib_iq_data_arr_t().swap(frame);
    return true;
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
        for (std::size_t i = 0; i < frame.size(); ++i) {
            if (stop_requested_at(i))
                return false;
            frame[i] = common_lib::plib_t::get_conjugate(frame[i]);
        }
    if (stop_requested())
        return false;
    common_lib::lib_normalization_t::amplitude_max_normalize(frame);
    return !stop_requested();
}

bool custom_ofdm_baseband_signal_process_t::_copy_samples(std::size_t count, lib_iq_data_arr_t& out) const
{
    out.clear();
    if (!generated)
        return false;
    out.reserve(count);
    if (lib_common_signal_process_t::append_unless_stopped(out, waveform.data(), count))
        return true;
    out.clear();
    return false;
}

bool custom_ofdm_baseband_signal_process_t::get_frame_data(lib_iq_data_arr_t& out) const
{
    return _copy_samples(std::size_t(frame_length), out);
}

bool custom_ofdm_baseband_signal_process_t::get_waveform_data(lib_iq_data_arr_t& out) const
{
    return _copy_samples(waveform.size(), out);
}

} // namespace custom_ofdm_mod
} // namespace dsq
