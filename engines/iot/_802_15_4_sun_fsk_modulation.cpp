// The SUN FSK frames: frame bits to 2FSK or 4FSK levels with their ramp levels, Gaussian
// continuous-phase FSK with the phase closed for back-to-back frames, impairments, power ramp,
// idle samples and normalisation; the counts that predict them; the run of frames.
#include "signal_lib/lib_common_signal_process.h"
#include "_802_15_4_sun_fsk_modulation_parameters.h"

#include "bluetooth_gfsk.h"
#include "iot_generation_common.h"
#include "lib_report.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <cmath>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

constexpr fp64 k_two_pi = 2.0 * M_PI;

// Coded frames carry the PHR (16 bits) and the tail (3 bits) at rate 1/2.
constexpr std::uint64_t k_coded_phr_bits = 32;
constexpr std::uint64_t k_coded_tail_bits = 6;
constexpr std::uint64_t k_phr_bits = 16;

} // namespace

std::uint64_t _802_15_4_sun_fsk_modulation_parameters_t::get_frame_bits() const
{
    const std::uint64_t pattern = preamble_sequence.size();
    // Mirrors build_shr_bits by counting whole patterns only. Example: a 24-bit pattern with
    // preamble_length 100 gives 96 bits.
    const std::uint64_t preamble = pattern == 0 ? 0 : pattern * (preamble_length.value / pattern);
    // Frame Length (bits 5 to 15 of normal_phr) is in octets. A mode-switch frame has no PSDU.
    const std::uint64_t psdu = mode_switch ? 0 : 8u * (std::uint64_t(normal_phr) >> 5);
    const std::uint64_t padding = std::uint64_t(std::max(padding_bits, 0));
    std::uint64_t bits = sfd_sequence.size() + preamble;
    if (fec_type == k_sun_fsk_fec_none)
        bits += k_phr_bits + psdu + padding;
    else
        bits += 2 * psdu + k_coded_phr_bits + k_coded_tail_bits + 2 * padding;
    return bits;
}

std::uint64_t _802_15_4_sun_fsk_modulation_parameters_t::get_frame_symbols() const
{
    const std::uint64_t bits = get_frame_bits();
    // 4FSK carries two bits per level.
    std::uint64_t symbols = modulation_type == k_sun_fsk_4fsk ? bits / 2 : bits;
    // Ramp levels are counted only with an idle interval, matching modulate.
    if (idle_interval_us.value != 0)
        symbols += 2u * ramp_symbols.value;
    return symbols;
}

std::uint64_t _802_15_4_sun_fsk_modulation_parameters_t::get_idle_samples() const
{
    // Truncated toward zero. For example, 1000 us at 400000 Hz gives 400 samples, and 1 us at
    // 200000 Hz gives 0.
    return std::uint64_t(fp64(idle_interval_us.value) * sample_rate / 1000000.0);
}

std::uint64_t _802_15_4_sun_fsk_modulation_parameters_t::get_frame_sample_points() const
{
    // R samples per level plus the idle samples. get_total_sample_points multiplies this by the
    // number of frames.
    return get_frame_symbols() * get_oversampling_ratio() + get_idle_samples();
}

void _802_15_4_sun_fsk_modulation_parameters_t::map_symbols(const sun_fsk_bits_t& bits,
                                                            std::vector<std::int8_t>& levels) const
{
    levels.clear();
    if (modulation_type == k_sun_fsk_2fsk) {
        levels.reserve(bits.size());
        for (const bool bit : bits)
            levels.push_back(bit ? 1 : -1);
    } else if (modulation_type == k_sun_fsk_4fsk) {
        // Index: first bit x 2 + second bit.
        static const std::int8_t k_levels[4] = {-1, -3, 1, 3};
        // A lone last bit pairs with a 0, so 3 bits give 2 levels.
        levels.reserve((bits.size() + 1) / 2);
        for (std::size_t i = 0; i < bits.size(); i += 2) {
            const bool second = i + 1 < bits.size() && bits[i + 1];
            levels.push_back(k_levels[(bits[i] ? 2 : 0) + (second ? 1 : 0)]);
        }
    }
}

void _802_15_4_sun_fsk_modulation_parameters_t::build_ramp_symbols(const std::vector<std::int8_t>& levels,
                                                                   std::vector<std::int8_t>& up,
                                                                   std::vector<std::int8_t>& down) const
{
    std::int8_t first = 0;
    std::int8_t last = 0;
    switch (ramp_mode) {
    case k_ramp_first_last:
        // An empty frame ramps at level 0.
        first = levels.empty() ? 0 : levels.front();
        last = levels.empty() ? 0 : levels.back();
        break;
    case k_ramp_one:
        first = last = 1;
        break;
    case k_ramp_zero:
        first = last = -1;
        break;
    default: // centre: no deviation
        break;
    }
    up.assign(ramp_symbols.value, first);
    down.assign(ramp_symbols.value, last);
}

_802_15_4_sun_fsk_modulation_parameters_t::phase_closure_t
_802_15_4_sun_fsk_modulation_parameters_t::phase_closure(fp64 last_phase, std::size_t phases) const
{
    // Folds the final phase into [0, 2 pi).
    fp64 a = std::fmod(last_phase, k_two_pi);
    if (a < 0.0)
        a += k_two_pi;
    // Bends toward the nearer multiple of 2 pi. From pi upward, d is positive and lifts the phase
    // toward 2 pi; below pi, d is negative and pulls it toward 0. Example: a final phase of 7.0
    // folds to about 0.717, so d = -0.717 / phases.
    const fp64 d = a >= M_PI ? (k_two_pi - a) / fp64(phases) : -a / fp64(phases);
    // The flat part covers the preamble's samples, never more than the frame holds.
    const std::uint64_t preamble_samples = std::uint64_t(get_oversampling_ratio()) * preamble_length.value;
    // Example: R = 4 and preamble_length 32 give 128 flat phases, unless the frame has fewer.
    return {d, std::size_t(std::min<std::uint64_t>(preamble_samples, phases))};
}

bool _802_15_4_sun_fsk_modulation_parameters_t::fsk_modulate(const std::vector<std::int8_t>& levels,
                                                             lib_iq_data_arr_t& out, fp64* top) const
{
    fp64 largest = 0.0;
    if (!levels.empty()) {
        const uint32 ratio = get_oversampling_ratio();
        gfsk_modulator_t& modulator = modulator_;
        // The pulse is configured again for each frame from the current ratio and BT. A refused
        // setting ends the frame with false.
        if (!modulator.configure_pulse(ratio, gaussian_bt.value, true))
            return false;
        // Phase step per sample for a unit level is pi x index x scaling / R. Example: index 1,
        // scaling 1 and R = 4 give pi/4.
        const fp64 scale = M_PI * modulation_index.value * frequency_deviation_scaling.value / fp64(ratio);
        modulator.set_phase_step(scale);
        const std::size_t count = modulator.samples(levels.size());
        phase_closure_t closure;
        fp64 sum = 0.0;
        // Only back-to-back frames (no idle interval) get their phase closed. Otherwise the
        // closure keeps d = 0 and c = 0, so there is no bend.
        if (idle_interval_us.value == 0) {
            if (!modulator.shaped_sum(levels, sum))
                return false;
            // sum x scale is the phase reached at the frame's end, which the closure bends toward
            // a multiple of 2 pi.
            closure = phase_closure(sum * scale, count);
        }
        // Samples are written after whatever out already holds, from index start.
        const std::size_t start = out.size();
        out.resize(start + count);
        if (!modulator.modulate_into(levels, closure.d, closure.c, out.data() + start, largest))
            return false;
    }
    if (top)
        *top = largest;
    return true;
}

bool _802_15_4_sun_fsk_modulation_parameters_t::modulate(const sun_fsk_bits_t& bits, lib_iq_data_arr_t& out,
                                                         fp64* top) const
{
    // The member buffer is reused to spare an allocation per frame. It is mutable because modulate
    // is const.
    std::vector<std::int8_t>& levels = levels_buffer;
    map_symbols(bits, levels);
    if (idle_interval_us.value != 0) {
        std::vector<std::int8_t> up;
        std::vector<std::int8_t> down;
        build_ramp_symbols(levels, up, down);
        // Ramp-up levels go before the frame's levels and ramp-down levels after, so they are
        // shaped and modulated like frame levels.
        levels.insert(levels.begin(), up.begin(), up.end());
        levels.insert(levels.end(), down.begin(), down.end());
    }
    return fsk_modulate(levels, out, top);
}
bool _802_15_4_sun_fsk_modulation_parameters_t::generate_frame(lib_iq_data_arr_t& out)
{
    // Impairments work on a frame of its own; otherwise the frame is made in place at the end of
    // out (the same samples without a copy).
    const bool impaired = int32(frequency_offset.value) != 0 || symbol_timing_error.value != 0;
    lib_iq_data_arr_t& frame = impaired ? frame_buffer : out;
    if (impaired)
        frame.clear();
    // start marks where this frame begins within frame, so the ramp and normalisation touch only
    // its samples.
    const std::size_t start = frame.size();
    sun_fsk_bits_t& bits = bits_buffer;
    bits.clear();
    fp64 top = 0.0;
    // A stop request between building the bits and modulating ends the frame with false.
    if (!build_frame_bits(bits) || stop_requested() || !modulate(bits, frame, &top))
        return false;
    if (impaired && !apply_iot_impairments(frame, frequency_offset.value, symbol_timing_error.value, sample_rate))
        return false;
    // The ramp levels are there whenever an idle interval is set, even one shorter than a sample.
    if (idle_interval_us.value != 0 && sample_rate > 0.0) {
        // Ramp length in samples is R x ramp_symbols, for example 4 x 4 = 16.
        const fp64 ramp = fp64(get_oversampling_ratio()) * ramp_symbols.value;
        if (stop_requested() || !apply_sine_ramp(frame.data() + start, frame.size() - start, ramp) ||
            !lib_common_signal_process_t::append_zeros_unless_stopped(frame, std::size_t(get_idle_samples())))
            return false;
    }
    // The largest |I| or |Q| found while the samples were written holds while nothing changed them.
    const bool changed = impaired || idle_interval_us.value != 0;
    // Null makes the normalisation find the peak itself.
    if (!normalize_iot_frame(frame.data() + start, frame.size() - start, changed ? nullptr : &top))
        return false;
    // An unimpaired frame is already in out. An impaired one is copied over from frame_buffer.
    return !impaired || lib_common_signal_process_t::append_unless_stopped(out, frame.data(), frame.size());
}

bool _802_15_4_sun_fsk_modulation_parameters_t::generate(lib_iq_data_arr_t& out)
{
    static const iot_run_texts_t texts = {"_802_15_4_sun_fsk_modulation_parameters_t",
                                          "ERROR: SUN_FSK Genarate Waveform Data bad_alloc ",
                                          "ERROR: SUN_FSK Genarate Waveform Data out_of_range ",
                                          k_sun_fsk_peak_bytes_per_sample};
    request_pn_restart();
    // The run is given get_frame_sample_points as the size of each frame, so that count has to
    // agree with what generate_frame appends.
    return run_iot_frames(out, texts, get_frame_sample_points(), get_number_of_frames(), continuous_mode,
                          [this](lib_iq_data_arr_t& frame) { return generate_frame(frame); });
}

} // namespace dsq
