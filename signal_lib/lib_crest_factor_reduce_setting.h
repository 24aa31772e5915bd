#pragma once
// The user's crest-factor-reduction settings: on/off, target peak-to-average ratio, pass count,
// cancellation percentage, block size and the filter mask that shapes the cancellation pulses.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

// One point of a filter mask: frequency (Hz, or a fraction of the Nyquist frequency once
// normalised) and response in dB.
struct lib_filter_mask_point_t {
    fp64 frequency = 0.0;
    fp64 response = 0.0;

    bool operator==(const lib_filter_mask_point_t& other) const
    {
        return frequency == other.frequency && response == other.response;
    }
};

using lib_filter_mask_t = std::vector<lib_filter_mask_point_t>;

class lib_crest_factor_reduce_setting_t {
public:
    // Off, 8 dB, 10 passes, 100 %, blocks of 1000 samples, the mask of 80 MHz and 20 MHz.
    lib_crest_factor_reduce_setting_t();

    void set_cfr_enable(bool enable) { cfr_enable = enable; }
    bool get_cfr_enable() const { return cfr_enable; }
    // Setters clamp to the bounds; a value that is not a number becomes the minimum.
    void set_cfr_target(fp64 target_db);
    fp64 get_cfr_target() const { return cfr_target; }
    void set_cfr_iteration_max(uint32 passes);
    uint32 get_cfr_iteration_max() const { return cfr_iteration_max; }
    void set_cfr_cancel_percent(fp64 percent);
    fp64 get_cfr_cancel_percent() const { return cfr_cancel_percent; }
    void set_cfr_block_size(uint32 samples);
    uint32 get_cfr_block_size() const { return cfr_block_size; }

    // Replaces the whole mask (frequencies in Hz); no check.
    void set_filter_mask(const lib_filter_mask_t& mask);
    const lib_filter_mask_t& get_filter_mask() const { return filter_mask; }
    // The four-point mask (-E, -100 dB), (-B/2, 0 dB), (B/2, 0 dB), (E, -100 dB) with
    // E = max(F, 1.25 B/2). Refused (reported, mask unchanged) when B is below 1e-12 or F below B.
    bool init_filter_mask_data(fp64 outer_frequency, fp64 pass_bandwidth);
    // Divides the mask frequencies by half the sample rate. Refused (reported, mask unchanged)
    // when a point lies beyond the Nyquist frequency or the rate is not positive.
    bool deal_filter_mask_normalize(fp64 sample_rate);
    // True once deal_filter_mask_normalize succeeded on the current mask.
    bool is_filter_mask_normalized() const { return filter_mask_normalized; }
    // init_filter_mask_data; when it succeeds, also the flag off and the four values back to
    // their construction values.
    bool preset_setting(fp64 outer_frequency, fp64 pass_bandwidth);

private:
    bool cfr_enable = false;
    fp64 cfr_target_minimum = 3.0;
    fp64 cfr_target_maximum = 100.0;
    fp64 cfr_target = 8.0;
    uint32 cfr_iteration_minimum = 1;
    uint32 cfr_iteration_maximum = 20;
    uint32 cfr_iteration_max = 10;
    fp64 cfr_cancel_percent_minimum = 0.0;
    fp64 cfr_cancel_percent_maximum = 100.0;
    fp64 cfr_cancel_percent = 100.0;
    uint32 cfr_block_size_minimum = 20;
    uint32 cfr_block_size_maximum = 2147483647;
    uint32 cfr_block_size = 1000;
    lib_filter_mask_t filter_mask;
    bool filter_mask_normalized = false;
};

} // namespace common_lib
} // namespace dsq
