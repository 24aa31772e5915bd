#pragma once
// The page's accessors of the frame-wide settings: frame count, oversampling, mirror,
// crest-factor reduction and multicarrier copies, with the derived sample count and length.
#include "cfg_custom_ofdm_facet.h"

#include <cstdint>
#include <string>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class cfg_custom_ofdm_baseband_facet_t : public cfg_custom_ofdm_facet_t {
public:
    using cfg_custom_ofdm_facet_t::cfg_custom_ofdm_facet_t;

    void set_waveform_frame_number(int32 frames);
    int32 get_waveform_frame_number() const { return setting().get_waveform_frame_number(); }
    // The crest-factor-reduction mask follows the ratio and counts as a change.
    void set_oversampling_ratio(int32 ratio);
    int32 get_oversampling_ratio() const { return basic().get_oversampling_ratio(); }
    void set_mirror_spectrum_enable(bool enable);
    bool get_mirror_spectrum_enable() const { return setting().get_mirror_spectrum_enable(); }

    void set_cfr_enable(bool enable);
    bool get_cfr_enable() const { return setting().get_cfr_enable(); }
    void set_cfr_target(fp64 target_db);
    fp64 get_cfr_target() const { return setting().get_cfr_target(); }
    void set_cfr_iteration_max(int32 passes);
    int32 get_cfr_iteration_max() const { return setting().get_cfr_iteration_max(); }
    void set_cfr_cancel_percent(fp64 percent);
    fp64 get_cfr_cancel_percent() const { return setting().get_cfr_cancel_percent(); }
    void set_cfr_block_size(int32 samples);
    int32 get_cfr_block_size() const { return setting().get_cfr_block_size(); }
    // False, mask kept, for an empty list.
    bool set_cfr_filter_mask(const common_lib::lib_filter_mask_t& mask);
    const common_lib::lib_filter_mask_t& get_cfr_filter_mask() const { return setting().get_cfr_filter_mask(); }

    void set_multicarrier_enable(bool enable);
    bool get_multicarrier_enable() const { return setting().get_multicarrier().get_multicarrier_enable(); }
    void set_multicarrier_phase_random(bool enable);
    bool get_multicarrier_phase_random() const { return setting().get_multicarrier().get_phase_random_enable(); }
    // False, nothing changed, for an empty list.
    bool set_multicarrier_frequency_offsets(const std::vector<fp64>& hertz);
    const std::vector<fp64>& get_multicarrier_frequency_offsets() const
    {
        return setting().get_multicarrier().get_frequency_offset_arr();
    }
    bool set_multicarrier_power_offsets(const std::vector<fp64>& db);
    const std::vector<fp64>& get_multicarrier_power_offsets() const
    {
        return setting().get_multicarrier().get_power_offset_arr();
    }

    // Frame number x samples per frame.
    std::uint64_t get_total_sample_points() const { return setting().get_total_sample_points(); }
    // Seconds.
    fp64 get_waveform_length() const { return setting().get_waveform_length(); }
    int32 get_multicarrier_count() const { return setting().get_multicarrier().get_carrier_number(); }
    std::string get_multicarrier_frequency_offset_text() const;
    std::string get_multicarrier_power_offset_text() const;

private:
    bool _store_multicarrier_lists(const std::vector<fp64>& values, bool frequencies);
};

} // namespace custom_ofdm_mod
} // namespace dsq
