/*
 * Clamps each numeric crest-factor setting into the bounds held in the object, and builds and
 * normalises the filter mask. init_filter_mask_data builds the mask in hertz, for the constructor
 * and for preset_setting alike. deal_filter_mask_normalize then rescales it to fractions of the
 * Nyquist frequency and raises the normalised flag. set_filter_mask and init_filter_mask_data both
 * lower the flag again, so normalisation must follow the last mask change.
 */
#include "lib_crest_factor_reduce_setting.h"

#include "lib_report.h"

#include <algorithm>
#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

constexpr fp64 k_default_outer_frequency = 80000000.0;
constexpr fp64 k_default_pass_bandwidth = 20000000.0;
constexpr fp64 k_stop_band_db = -100.0;
constexpr fp64 k_pass_band_db = 0.0;

fp64 clamp_real(fp64 value, fp64 minimum, fp64 maximum)
{
    // Written as a negated comparison so that NaN, for which every comparison is false, lands on
    // the minimum: clamp_real(NaN, 3, 100) gives 3, and 150 gives 100.
    if (!(value >= minimum))
        return minimum;
    return std::min(value, maximum);
}

uint32 clamp_count(uint32 value, uint32 minimum, uint32 maximum)
{
    return std::min(std::max(value, minimum), maximum);
}

} // namespace

lib_crest_factor_reduce_setting_t::lib_crest_factor_reduce_setting_t()
{
    // The defaults pass the legality check (B = 20e6, F - B = 60e6), so the ignored result is
    // always true here.
    init_filter_mask_data(k_default_outer_frequency, k_default_pass_bandwidth);
}

void lib_crest_factor_reduce_setting_t::set_cfr_target(fp64 target_db)
{
    cfr_target = clamp_real(target_db, cfr_target_minimum, cfr_target_maximum);
}

void lib_crest_factor_reduce_setting_t::set_cfr_iteration_max(uint32 passes)
{
    cfr_iteration_max = clamp_count(passes, cfr_iteration_minimum, cfr_iteration_maximum);
}

void lib_crest_factor_reduce_setting_t::set_cfr_cancel_percent(fp64 percent)
{
    cfr_cancel_percent = clamp_real(percent, cfr_cancel_percent_minimum, cfr_cancel_percent_maximum);
}

void lib_crest_factor_reduce_setting_t::set_cfr_block_size(uint32 samples)
{
    cfr_block_size = clamp_count(samples, cfr_block_size_minimum, cfr_block_size_maximum);
}

void lib_crest_factor_reduce_setting_t::set_filter_mask(const lib_filter_mask_t& mask)
{
    filter_mask = mask;
    filter_mask_normalized = false;
}

bool lib_crest_factor_reduce_setting_t::init_filter_mask_data(fp64 outer_frequency, fp64 pass_bandwidth)
{
    // The -1e-12 slack accepts F equal to B despite rounding.
    const bool legal = std::isfinite(outer_frequency) && std::isfinite(pass_bandwidth) && pass_bandwidth >= 1e-12 &&
                       outer_frequency - pass_bandwidth >= -1e-12;
    if (!legal) {
        report_line("lib_crest_factor_reduce_setting_t::init_filter_mask_data Report : Illegal input parameter!");
        return false;
    }
    const fp64 half_band = pass_bandwidth / 2.0;
    // Keeps the stop-band points outside the pass edges even when F is near zero; with the
    // defaults, half_band = 1e7 and edge = max(8e7, 1.25e7) = 8e7.
    const fp64 edge = std::max(outer_frequency, 1.25 * half_band);
    filter_mask = {{-edge, k_stop_band_db}, {-half_band, k_pass_band_db}, {half_band, k_pass_band_db}, {edge, k_stop_band_db}};
    filter_mask_normalized = false;
    return true;
}

bool lib_crest_factor_reduce_setting_t::deal_filter_mask_normalize(fp64 sample_rate)
{
    // Half the sample rate in double: any positive rate, however large, normalises exactly.
    const fp64 nyquist = sample_rate / 2.0;
    // Works on a copy and swaps only on success, so a refused rate leaves the mask and the flag as
    // they were; a 200e6 rate maps 8e7 Hz to 0.8, while a 100e6 rate gives 1.6 and is refused.
    lib_filter_mask_t normalized(filter_mask);
    bool legal = std::isfinite(nyquist) && nyquist > 0.0;
    for (auto point = normalized.begin(); legal && point != normalized.end(); ++point) {
        point->frequency /= nyquist;
        legal = std::fabs(point->frequency) <= 1.0;
    }
    if (!legal) {
        report_line("lib_crest_factor_reduce_setting_t::deal_filter_mask_normalize Report : Error Sample Rate!");
        return false;
    }
    filter_mask.swap(normalized);
    filter_mask_normalized = true;
    return true;
}

bool lib_crest_factor_reduce_setting_t::preset_setting(fp64 outer_frequency, fp64 pass_bandwidth)
{
    // On failure this returns before any other setting changes.
    if (!init_filter_mask_data(outer_frequency, pass_bandwidth))
        return false;
    set_cfr_enable(false);
    set_cfr_target(8.0);
    set_cfr_iteration_max(10);
    set_cfr_cancel_percent(100.0);
    set_cfr_block_size(1000);
    return true;
}

} // namespace common_lib
} // namespace dsq
