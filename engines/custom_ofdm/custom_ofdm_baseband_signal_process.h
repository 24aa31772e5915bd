#pragma once
// The custom OFDM generator: the frame from the setting's resource blocks (modulation stage),
// then crest-factor reduction, multicarrier copies, mirror and peak normalisation; the waveform
// is the frame repeated the setting's frame number of times.
#include "custom_ofdm_modulation_stage.h"
#include "custom_ofdm_setting.h"

#include <cstdint>
#include <string>

namespace dsq {
namespace custom_ofdm_mod {

class custom_ofdm_baseband_signal_process_t {
public:
    custom_ofdm_baseband_signal_process_t() = default;

    // At most this many bytes per output sample are in use at once while a waveform is made
    // (the frame, the grid at one sample per cell, the filter's or the reduction's second array);
    // a generation that would not fit in the memory available is refused before it allocates.
    static constexpr std::uint64_t k_peak_bytes_per_sample = 40;
    // The last Update's grid, frame and waveform stay for the next one (refilled in place, no new
    // pages) when memory holds this many frames besides the waveform's own.
    static constexpr std::uint64_t k_kept_frames = 3;

    // False, every result empty, when the grid does not match the numerology, the waveform would
    // exceed the sample limit or the memory available, or memory runs out. A stop request is
    // looked at between the steps, symbols and frames and within the long loops: a stop gives
    // false, every result empty and no failure reason, as if nothing had been generated.
    bool generate_baseband_signal();
    bool is_generated() const { return generated; }
    // Why the last generation failed, as its report said it ("Payload Mapping Error!", ...);
    // empty after a success.
    const std::string& get_last_failure() const { return last_failure; }
    // Copies into the caller's vector (cleared first); the generated flag. A stop request during
    // the copy gives false and out empty.
    bool get_frame_data(lib_iq_data_arr_t& out) const;
    bool get_waveform_data(lib_iq_data_arr_t& out) const;
    // Read-only view of the repeated frames, valid while generated.
    const lib_iq_data_arr_t& get_waveform() const { return waveform; }
    std::uint64_t get_frame_length() const { return generated ? frame_length : 0; }
    fp64 get_frame_rms() const { return frame_rms; }
    custom_ofdm_setting_t& get_setting() { return setting; }
    const custom_ofdm_setting_t& get_setting() const { return setting; }

private:
    bool _generate();
    // Results gone; with _release_buffers, the kept grid and frame too.
    void _clear_results();
    void _release_buffers();
    // CFR, carriers, mirroring and normalisation of the frame; false when the CFR or the carriers
    // failed or a stop request came.
    bool _deal_frame_effects(lib_iq_data_arr_t& frame);
    // False when a stop request came (the waveform partly made).
    bool _repeat_frame(lib_iq_data_arr_t& frame, std::uint64_t frames, bool keep);
    bool _copy_samples(std::size_t count, lib_iq_data_arr_t& out) const;
    // Reports the failure and keeps its message for get_last_failure; false.
    template <typename... parts_t>
    bool _fail(const parts_t&... message);

    bool generated = false;
    fp64 frame_rms = 0.0;
    std::uint64_t frame_length = 0;
    std::string last_failure;
    lib_iq_data_arr_t waveform; // the frame, repeated
    custom_ofdm_setting_t setting;
    custom_ofdm_modulation_stage_t modulation_stage;
};

} // namespace custom_ofdm_mod
} // namespace dsq
