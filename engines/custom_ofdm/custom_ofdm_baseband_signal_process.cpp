#include "custom_ofdm_baseband_signal_process.h"

#include "custom_ofdm_common.h"

#include "signal_lib/lib_crest_factor_reduce.h"
#include "signal_lib/lib_multicarrier.h"
#include "signal_lib/lib_normalization.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/plib.h"

#include <limits>
#include <new>

namespace dsq {
namespace custom_ofdm_mod {

bool custom_ofdm_baseband_signal_process_t::generate_baseband_signal()
{
    try {
        if (_generate())
            return true;
    } catch (const std::bad_alloc&) {
        report("custom_ofdm_baseband_signal_process_t", "generate_baseband_signal", "Out of memory!");
    }
    _clear_results();
    return false;
}

void custom_ofdm_baseband_signal_process_t::_clear_results()
{
    generated = false;
    frame_rms = 0.0;
    frame.clear();
    waveform.clear();
}

bool custom_ofdm_baseband_signal_process_t::_generate()
{
    _clear_results();
    modulation_stage.configure(setting);
    const std::uint64_t frame_length = modulation_stage.get_frame_length();
    const std::uint64_t frames = static_cast<std::uint64_t>(setting.get_waveform_frame_number());
    if (frame_length > std::numeric_limits<std::uint64_t>::max() / frames ||
        !is_within_sample_limit(frame_length * frames)) {
        report("custom_ofdm_baseband_signal_process_t", "generate_baseband_signal", "Waveform of ", frames, " x ",
               frame_length, " samples exceeds the sample limit of ", max_waveform_samples(), "!");
        return false;
    }
    custom_ofdm_resource_manager_t& resources = setting.get_resource_manager();
    const int32 symbols = setting.get_basic_setting().get_frame_symbol_number();
    const int32 fft_length = setting.get_basic_setting().get_fft_length();
    if (!resources.update_iq_grid() ||
        !custom_ofdm_common_t::check_payload_mapping_size(symbols, fft_length, resources.get_iq_grid())) {
        report_line("custom_ofdm_baseband_signal_process_t::generate_baseband_signal Report : Payload Mapping Error!");
        return false;
    }
    if (!modulation_stage.deal_modulation(resources.get_iq_grid()))
        return false;
    frame.swap(modulation_stage.get_output());
    if (!_deal_frame_effects())
        return false;
    frame_rms = common_lib::plib_t::get_complex_array_rms(frame);
    waveform.reserve(frame.size() * frames);
    for (std::uint64_t f = 0; f < frames; ++f)
        waveform.insert(waveform.end(), frame.begin(), frame.end());
    generated = true;
    return true;
}

bool custom_ofdm_baseband_signal_process_t::_deal_frame_effects()
{
    const fp64 output_rate = setting.get_basic_setting().get_output_sample_rate();
    // A mask the reduction cannot use (beyond the Nyquist frequency) would leave the peaks as they
    // are while the waveform claims the reduction.
    common_lib::lib_crest_factor_reduce_t cfr;
    if (setting.get_cfr_setting().get_cfr_enable() &&
        (!cfr.set_crest_factor_reduce_setting(output_rate, setting.get_cfr_setting()) ||
         !cfr.deal_crest_factor_reduce(frame))) {
        report("custom_ofdm_baseband_signal_process_t", "generate_baseband_signal", "Crest Factor Reduction Failed!");
        return false;
    }
    const common_lib::lib_multicarrier_t& carriers = setting.get_multicarrier();
    if (carriers.get_multicarrier_enable()) {
        lib_iq_data_arr_t combined;
        if (!carriers.deal_multicarrier(output_rate, frame, combined)) {
            report("custom_ofdm_baseband_signal_process_t", "generate_baseband_signal", "Multicarrier Failed!");
            return false;
        }
        frame.swap(combined);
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
        out = frame;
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
