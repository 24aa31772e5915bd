#pragma once
// The whole parameter set of one custom OFDM waveform: the numerology, the settings that act on
// the generated frame (frame count, power reference, mirror, crest-factor reduction, multicarrier
// copies) and the resource blocks with their frame map. The symbol number, FFT length and guards
// go through the wrappers here so that the frame map follows them; the sample rate and the
// oversampling ratio so that the crest-factor-reduction mask follows them.
#include "custom_ofdm_basic_setting.h"
#include "custom_ofdm_bounded.h"
#include "custom_ofdm_resource_manager.h"

#include "signal_lib/lib_crest_factor_reduce_setting.h"
#include "signal_lib/lib_multicarrier.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_setting_t {
public:
    enum : int32 {
        k_power_reference_first_symbol = 0, k_power_reference_preamble_symbol = 1,
        k_power_reference_all_symbol = 2, k_power_reference_all_burst_symbol = 3
    };

    // The baseband defaults over a 64-symbol, 64-point frame without blocks.
    custom_ofdm_setting_t();

    // The basic setting's own setters, except the five wrapped below.
    custom_ofdm_basic_setting_t& get_basic_setting() { return basic_setting; }
    const custom_ofdm_basic_setting_t& get_basic_setting() const { return basic_setting; }
    custom_ofdm_resource_manager_t& get_resource_manager() { return resource_manager; }
    const custom_ofdm_resource_manager_t& get_resource_manager() const { return resource_manager; }

    void set_waveform_frame_number(int32 frames);
    int32 get_waveform_frame_number() const { return waveform_frame_number.value; }
    void set_power_reference_type(int32 type) { power_reference_type = type; }
    int32 get_power_reference_type() const { return power_reference_type; }
    void set_mirror_spectrum_enable(bool enable) { mirror_spectrum_enable = enable; }
    bool get_mirror_spectrum_enable() const { return mirror_spectrum_enable; }

    // Each leaves the resource map and the IQ grid invalid, even when the value stays.
    void set_frame_symbol_number(int32 symbols);
    void set_fft_length(int32 request);
    void set_guard_lower_subcarrier(int32 count);
    void set_guard_upper_subcarrier(int32 count);
    // Each replaces the crest-factor-reduction mask by the reset mask.
    void set_system_sample_frequency(fp64 hertz);
    void set_oversampling_ratio(int32 ratio);

    void set_cfr_enable(bool enable) { cfr_setting.set_cfr_enable(enable); }
    bool get_cfr_enable() const { return cfr_setting.get_cfr_enable(); }
    void set_cfr_target(fp64 target_db) { cfr_setting.set_cfr_target(target_db); }
    fp64 get_cfr_target() const { return cfr_setting.get_cfr_target(); }
    void set_cfr_iteration_max(int32 passes);
    int32 get_cfr_iteration_max() const { return static_cast<int32>(cfr_setting.get_cfr_iteration_max()); }
    void set_cfr_cancel_percent(fp64 percent) { cfr_setting.set_cfr_cancel_percent(percent); }
    fp64 get_cfr_cancel_percent() const { return cfr_setting.get_cfr_cancel_percent(); }
    // False, keeping the mask, for an empty list.
    bool set_cfr_filter_mask(const common_lib::lib_filter_mask_t& mask);
    const common_lib::lib_filter_mask_t& get_cfr_filter_mask() const { return cfr_setting.get_filter_mask(); }
    // At most the samples per frame; a request of 0 or below gives the library's minimum.
    void set_cfr_block_size(int32 samples);
    int32 get_cfr_block_size() const;
    // (-c, -100 dB), (-a, 0 dB), (a, 0 dB), (c, -100 dB) with a = half the sample rate and
    // c = a, or 1.25 a from oversampling ratio 2 on.
    void reset_cfr_filter_mask();
    common_lib::lib_crest_factor_reduce_setting_t& get_cfr_setting() { return cfr_setting; }
    const common_lib::lib_crest_factor_reduce_setting_t& get_cfr_setting() const { return cfr_setting; }
    common_lib::lib_multicarrier_t& get_multicarrier() { return multicarrier; }
    const common_lib::lib_multicarrier_t& get_multicarrier() const { return multicarrier; }

    // (N x S + prefixes + suffixes at symbol length N) x R + idle samples.
    std::uint64_t get_samples_per_frame() const;
    std::uint64_t get_total_sample_points() const;
    // Seconds.
    fp64 get_waveform_length() const;

    // Frame count, oversampling ratio, mirror, crest-factor reduction and multicarrier back to
    // their defaults; the blocks and the rest of the numerology stay.
    void reset_baseband_setting();
    // The baseband defaults, then the 64-point layout.
    void preset();

    // An 802.11a-like frame: 64 points at 20 MHz, two training preambles, BPSK and 64QAM data
    // and four pilots with the standard's polarity sequence.
    void setup_64_point_ofdm();
    // One 10 ms LTE downlink radio frame of 25 resource blocks for cell identity 0.
    void setup_lte_downlink();

private:
    void _build_64_point_blocks();
    static void _get_64_point_subcarrier_list(std::vector<int32>& subcarriers);
    static std::vector<std::uint8_t> _get_64_point_pilot_bits(int32 pilot_symbols);

    void _build_lte_downlink_blocks();
    static void _build_lte_cell_rs_block(custom_ofdm_resource_block_t& block);
    static void _build_lte_sync_block(custom_ofdm_resource_block_t& block, bool primary);
    static void _build_lte_shared_channel_blocks(custom_ofdm_resource_block_t& pbch, custom_ofdm_resource_block_t& pdsch);
    static void _build_lte_control_blocks(custom_ofdm_resource_block_t& pcfich, custom_ofdm_resource_block_t& phich,
                                          custom_ofdm_resource_block_t& pdcch);
    static void _get_centered_subcarrier_list(int32 n, std::vector<int32>& subcarriers);
    static void _remove_reference_signal_subcarriers(std::vector<int32>& subcarriers);

    custom_ofdm_basic_setting_t basic_setting;
    custom_ofdm_bounded_t<int32> waveform_frame_number{1, 300, 1};
    int32 power_reference_type = k_power_reference_first_symbol;
    bool mirror_spectrum_enable = false;
    common_lib::lib_crest_factor_reduce_setting_t cfr_setting;
    common_lib::lib_multicarrier_t multicarrier;
    custom_ofdm_resource_manager_t resource_manager;
};

} // namespace custom_ofdm_mod
} // namespace dsq
