#include "lib_crest_factor_reduce.h"

#include "lib_common_signal_process.h"
#include "lib_filter.h"
#include "lib_fir_filter_design.h"
#include "lib_report.h"
#include "lib_stop_request.h"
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
    cancellation_buffers_t buffers; // shared by the passes
    for (uint32 pass = 0; pass < get_cfr_iteration_max(); ++pass) {
        if (stop_requested())
            return false;
        if (get_cfr_target() > _calc_data_papr(data))
            break;
        if (!_deal_peak_cancellation(data, buffers))
            return false;
    }
    return true;
}

namespace {

using iq_t = std::complex<fp64>;

// Samples of filtered correction made and subtracted at a time.
constexpr std::size_t k_filter_window = std::size_t{1} << 20;

// What the peak-to-RMS measures need of the samples outside the silent gaps (runs of three or
// more samples of magnitude at most k_zero_floor): their energy, count and peak, summed in order
// as the array functions do over the samples kept. peak_at is the first largest magnitude of all
// the samples, gaps included. Read in place: nothing is copied, so a pass costs the same
// whatever the block size.
struct sounding_t {
    fp64 energy = 0.0;
    std::size_t count = 0;
    fp64 peak = 0.0;
    std::size_t peak_at = 0;
    fp64 peak_all = -1.0;

    void add(const iq_t& x, fp64 magnitude)
    {
        energy += x.real() * x.real() + x.imag() * x.imag();
        ++count;
        peak = std::max(peak, magnitude);
    }
    fp64 rms() const { return std::sqrt(energy / fp64(count)); }
};

sounding_t measure_sounding(const iq_t* x, std::size_t n)
{
    sounding_t s;
    std::size_t i = 0;
    while (i < n) {
        const fp64 magnitude = plib_t::get_complex_amplitude(x[i]);
        if (magnitude > s.peak_all) {
            s.peak_all = magnitude;
            s.peak_at = i;
        }
        if (magnitude > k_zero_floor) {
            s.add(x[i], magnitude);
            ++i;
            continue;
        }
        std::size_t end = i + 1;
        while (end < n && plib_t::get_complex_amplitude(x[end]) <= k_zero_floor)
            ++end;
        const bool gap = end - i >= 3;
        for (; i < end; ++i) {
            const fp64 small = plib_t::get_complex_amplitude(x[i]);
            if (small > s.peak_all) {
                s.peak_all = small;
                s.peak_at = i;
            }
            if (!gap)
                s.add(x[i], small);
        }
    }
    return s;
}

fp64 papr_of(const sounding_t& s)
{
    if (s.count == 0)
        return 0.0;
    const fp64 rms = s.rms();
    if (rms < k_zero_floor)
        return 0.0;
    return 20.0 * std::log10(std::max(s.peak / rms, k_zero_floor));
}

fp64 threshold_of(const sounding_t& s, fp64 target_db)
{
    return s.count == 0 ? 1.0 : plib_t::db_to_amplitude(target_db) * s.rms();
}

} // namespace

fp64 lib_crest_factor_reduce_t::_calc_data_papr(const lib_iq_data_arr_t& data)
{
    return papr_of(measure_sounding(data.data(), data.size()));
}

fp64 lib_crest_factor_reduce_t::_calc_clip_threshold(const lib_iq_data_arr_t& block, fp64 target_db)
{
    return threshold_of(measure_sounding(block.data(), block.size()), target_db);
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

bool lib_crest_factor_reduce_t::_deal_peak_cancellation(lib_iq_data_arr_t& data, cancellation_buffers_t& buffers) const
{
    lib_iq_data_arr_t& correction = buffers.impulses;
    const std::size_t block_size = std::max<std::size_t>(get_cfr_block_size(), 1);
    // Zeros, sized a block at a time: the first pass faults in a whole waveform's memory.
    correction.clear();
    if (!lib_common_signal_process_t::resize_unless_stopped(correction, data.size()))
        return false;
    const fp64 share = get_cfr_cancel_percent() / 100.0;
    for (std::size_t start = 0; start < data.size(); start += block_size) {
        if (stop_requested())
            return false;
        const std::size_t length = std::min(block_size, data.size() - start);
        const sounding_t block = measure_sounding(data.data() + start, length);
        const fp64 excess = block.peak_all - threshold_of(block, get_cfr_target());
        if (excess > 0.0)
            correction[start + block.peak_at] =
                std::polar(excess * share, plib_t::get_complex_phase(data[start + block.peak_at]));
    }
    // Filtered a window at a time: the filtered impulses never take a whole waveform's memory.
    for (std::size_t first = 0; first < data.size(); first += k_filter_window) {
        const std::size_t count = std::min(k_filter_window, data.size() - first);
        if (!lib_filter_t::deal_filter_window(correction, filter_taps, first, count, buffers.filtered)) {
            report("lib_crest_factor_reduce_t", "_deal_peak_cancellation", "Correction filtering failed!");
            return false;
        }
        for (std::size_t i = 0; i < count; ++i)
            data[first + i] -= buffers.filtered[i];
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
