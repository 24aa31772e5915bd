#pragma once
// Crest-factor reduction by peak cancellation: in every block the largest peak above the clip
// threshold becomes an impulse of its excess, the impulses are shaped by the mask filter and
// subtracted from the waveform; passes repeat until the peak-to-RMS ratio is below the target
// or the pass count runs out.
#include "lib_crest_factor_reduce_setting.h"

#include <utility>
#include <vector>

namespace dsq {
namespace common_lib {

class lib_crest_factor_reduce_t : public lib_crest_factor_reduce_setting_t {
public:
    // Mask filter design window: Blackman.
    static constexpr int32 k_mask_filter_window = 5;

    lib_crest_factor_reduce_t() = default;

    // Copies every setting, then normalises the mask to sample_rate; false when that fails.
    bool set_crest_factor_reduce_setting(fp64 sample_rate, const lib_crest_factor_reduce_setting_t& setting);
    const lib_crest_factor_reduce_setting_t& get_crest_factor_reduce_setting() const { return *this; }

    // Designs the taps from the normalised mask (responses in dB); the result is also kept as
    // the filter-valid flag.
    bool _generate_mask_filter();
    bool is_filter_valid() const { return filter_valid; }
    const lib_iq_data_arr_t& get_filter_data() const { return filter_taps; }

    // In place. Off: true, data untouched. A mask that is not normalised or a failed filter design
    // is reported and gives false with the data untouched. Asked to stop (the thread's request,
    // looked at between passes, blocks and filter blocks), false without a report, the data
    // partly reduced for the caller to discard.
    bool deal_crest_factor_reduce(lib_iq_data_arr_t& data);

    // Peak-to-RMS ratio in dB without the silent gaps (runs of three or more zero samples);
    // 0 when nothing remains.
    static fp64 _calc_data_papr(const lib_iq_data_arr_t& data);
    // 10^(target/20) x the RMS of the block without its silent gaps; 1 when nothing remains.
    static fp64 _calc_clip_threshold(const lib_iq_data_arr_t& block, fp64 target_db);
    // (start, length) of consecutive blocks of block_size samples; the last takes the rest.
    static void _split_data_block(uint32 block_size, std::size_t sample_count,
                                  std::vector<std::pair<std::size_t, std::size_t>>& blocks);
    // The arrays of a pass, kept from one pass to the next: the impulses and a window of their
    // filtered form.
    struct cancellation_buffers_t {
        lib_iq_data_arr_t impulses;
        lib_iq_data_arr_t filtered;
    };
    // One pass: at most one cancellation impulse per block, filtered and subtracted; false when
    // the filtering failed or the thread was asked to stop.
    bool _deal_peak_cancellation(lib_iq_data_arr_t& data, cancellation_buffers_t& buffers) const;

private:
    bool filter_valid = false;
    lib_iq_data_arr_t filter_taps;
};

} // namespace common_lib
} // namespace dsq
