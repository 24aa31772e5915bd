#include "lib_crest_factor_reduce.h"

#include "lib_common_signal_process.h"
#include "lib_filter.h"
#include "lib_fir_filter_design.h"
#include "lib_report.h"
#include "plib.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace common_lib {

bool lib_crest_factor_reduce_t::set_crest_factor_reduce_setting(fp64 sample_rate,
                                                                const lib_crest_factor_reduce_setting_t& setting)
{
    lib_crest_factor_reduce_setting_t::operator=(setting);
    return deal_filter_mask_normalize(sample_rate);
}

bool lib_crest_factor_reduce_t::_generate_mask_filter()
{
    lib_iq_data_arr_t mask;
    mask.reserve(get_filter_mask().size());
    for (const auto& point : get_filter_mask())
        mask.emplace_back(point.frequency, point.response);
    filter_valid = lib_fir_filter_design_t::generate_db_mask_filter_data(mask, filter_taps, k_mask_filter_window);
    return filter_valid;
}

bool lib_crest_factor_reduce_t::deal_crest_factor_reduce(lib_iq_data_arr_t& data)
{
    if (!get_cfr_enable())
        return true;
    // A mask still in hertz would be read as fractions of the Nyquist frequency.
    if (!is_filter_mask_normalized()) {
        report("lib_crest_factor_reduce_t", "deal_crest_factor_reduce", "Filter Mask Not Normalized!");
        return false;
    }
    if (!_generate_mask_filter()) {
        report_line("lib_crest_factor_reduce_t::deal_crest_factor_reduce Report : Filter Generation Failed!");
        return false;
    }
    for (uint32 pass = 0; pass < get_cfr_iteration_max(); ++pass) {
        if (get_cfr_target() > _calc_data_papr(data))
            break;
        if (!_deal_peak_cancellation(data))
            return false;
    }
    return true;
}

fp64 lib_crest_factor_reduce_t::_calc_data_papr(const lib_iq_data_arr_t& data)
{
    lib_iq_data_arr_t sounding;
    lib_common_signal_process_t::remove_zero_segments(data, sounding);
    return sounding.empty() ? 0.0 : plib_t::get_peak_to_rms_ratio(sounding);
}

fp64 lib_crest_factor_reduce_t::_calc_clip_threshold(const lib_iq_data_arr_t& block, fp64 target_db)
{
    lib_iq_data_arr_t sounding;
    lib_common_signal_process_t::remove_zero_segments(block, sounding);
    if (sounding.empty())
        return 1.0;
    return plib_t::db_to_amplitude(target_db) * plib_t::get_complex_array_rms(sounding);
}

void lib_crest_factor_reduce_t::_split_data_block(uint32 block_size, std::size_t sample_count,
                                                  std::vector<std::pair<std::size_t, std::size_t>>& blocks)
{
    blocks.clear();
    if (block_size == 0)
        return;
    for (std::size_t start = 0; start < sample_count; start += block_size)
        blocks.emplace_back(start, std::min<std::size_t>(block_size, sample_count - start));
}

bool lib_crest_factor_reduce_t::_deal_peak_cancellation(lib_iq_data_arr_t& data) const
{
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    _split_data_block(get_cfr_block_size(), data.size(), blocks);
    lib_iq_data_arr_t correction(data.size(), {0.0, 0.0});
    const fp64 share = get_cfr_cancel_percent() / 100.0;
    lib_iq_data_arr_t block;
    std::vector<fp64> magnitudes;
    for (const auto& range : blocks) {
        const auto first = data.begin() + std::ptrdiff_t(range.first);
        block.assign(first, first + std::ptrdiff_t(range.second));
        const fp64 threshold = _calc_clip_threshold(block, get_cfr_target());
        plib_t::get_complex_amplitude_arr(block, magnitudes);
        const std::size_t peak = std::size_t(std::max_element(magnitudes.begin(), magnitudes.end()) - magnitudes.begin());
        const fp64 excess = magnitudes[peak] - threshold;
        if (excess > 0.0)
            correction[range.first + peak] = std::polar(excess * share, plib_t::get_complex_phase(block[peak]));
    }
    if (!lib_filter_t::deal_filter(correction, filter_taps, correction, true)) {
        report("lib_crest_factor_reduce_t", "_deal_peak_cancellation", "Correction filtering failed!");
        return false;
    }
    for (std::size_t i = 0; i < data.size(); ++i)
        data[i] -= correction[i];
    return true;
}

} // namespace common_lib
} // namespace dsq
