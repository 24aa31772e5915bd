// The G.9959 frames: frame octets to Manchester chips or NRZ symbols with their ramp symbols,
// continuous-phase FSK or GFSK with the phase closed for back-to-back frames, impairments,
// normalisation, power ramp and idle samples; the counts that predict them; the run of frames.
#include "signal_lib/lib_common_signal_process.h"
#include "ITU_T_G_9959_parameters.h"

#include "bluetooth_gfsk.h"
#include "files_io/arb_packet_helpers.h"
#include "iot_generation_common.h"
#include "lib_stop_request.h"

#include <cmath>
#include <algorithm>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

constexpr fp64 k_two_pi = 2.0 * M_PI;
// R1 is sent 20 kHz above the carrier.
constexpr fp64 k_r1_carrier_offset = 20000.0;
// The Gaussian filter spans 8 symbols.
constexpr int k_gaussian_span = 8;

// NRZ symbol of a bit: 0 -> +1 (upper frequency), 1 -> -1.
std::int8_t nrz_symbol(bool bit)
{
    return bit ? -1 : 1;
}

} // namespace

void ITU_T_G_9959_parameters_t::nrz_encode(const std::vector<std::uint8_t>& octets, std::vector<std::int8_t>& symbols)
{
    symbols.reserve(symbols.size() + 8 * octets.size());
    for (const std::uint8_t octet : octets)
        for (int k = 7; k >= 0; --k)
            symbols.push_back(nrz_symbol((octet >> k) & 1u));
}

void ITU_T_G_9959_parameters_t::manchester_encode(const std::vector<std::uint8_t>& octets,
                                                  std::vector<std::int8_t>& symbols)
{
    symbols.reserve(symbols.size() + 16 * octets.size());
    for (const std::uint8_t octet : octets) {
        for (int k = 7; k >= 0; --k) {
            const std::int8_t first = ((octet >> k) & 1u) ? 1 : -1;
            symbols.push_back(first);
            symbols.push_back(std::int8_t(-first));
        }
    }
}

void ITU_T_G_9959_parameters_t::make_ramp_bits(const std::vector<std::uint8_t>& octets, bool& up, bool& down) const
{
    switch (ramp_mode.value) {
    case k_ramp_first_last: {
        // The first and last bit on air; Manchester's first chip is the inverted bit's symbol.
        const bool invert = rate_type.value == k_g9959_r1;
        up = octets.empty() ? false : (((octets.front() >> 7) & 1u) != 0) != invert;
        down = octets.empty() ? false : ((octets.back() & 1u) != 0) != invert;
        break;
    }
    case k_ramp_one:
        up = down = true;
        break;
    default: // Zero; Center inserts no ramp symbols
        up = down = false;
        break;
    }
}

void ITU_T_G_9959_parameters_t::build_frame_bits(std::vector<std::uint8_t>& octets, std::vector<std::int8_t>& symbols)
{
    std::vector<std::uint8_t> pattern;
    hex_string_to_byte_arr(preamble_pattern, pattern, true);
    octets.assign(preamble_length.value, pattern.empty() ? std::uint8_t(0x55) : pattern.front());
    octets.push_back(sof.value);
    std::vector<std::uint8_t> mpdu;
    build_mpdu(mpdu);
    octets.insert(octets.end(), mpdu.begin(), mpdu.end());
    if (eof_state)
        octets.push_back(eof_octet);

    symbols.clear();
    const bool ramps = idle_interval_us.value != 0 && ramp_mode.value != k_ramp_center;
    bool up = false;
    bool down = false;
    if (ramps) {
        make_ramp_bits(octets, up, down);
        symbols.assign(ramp_symbols.value, nrz_symbol(up));
    }
    if (coding_type == k_g9959_manchester)
        manchester_encode(octets, symbols);
    else
        nrz_encode(octets, symbols);
    if (ramps)
        symbols.insert(symbols.end(), ramp_symbols.value, nrz_symbol(down));
}

fp64 ITU_T_G_9959_parameters_t::closing_slope(fp64 last_phase, std::size_t count)
{
    const fp64 n = fp64(count);
    const fp64 a = std::fmod(last_phase, k_two_pi) - M_PI;
    return a >= 0.0 ? (M_PI - a) / n : -(a + M_PI) / n;
}

bool ITU_T_G_9959_parameters_t::modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& out,
                                         fp64* top) const
{
    if (top)
        *top = 0.0;
    const uint32 ratio = get_oversampling_ratio();
    if (symbols.empty() || ratio == 0 || sample_rate <= 0.0)
        return true;
    gfsk_modulator_t& modulator = modulator_;
    const bool gaussian = modulation_type.value == k_g9959_gfsk;
    if (!modulator.configure_pulse(ratio, gaussian_bt.value, gaussian))
        return false;
    const fp64 c = k_two_pi * get_deviation() / sample_rate * frequency_deviation_scaling.value;
    modulator.set_phase_step(c);
    const bool idle = idle_interval_us.value != 0;
    const std::size_t count = modulator.samples(symbols.size());
    // Without idle time phase i gets i * d more, so that the frame ends near a multiple of 2 pi.
    fp64 d = 0.0;
    if (!idle) {
        fp64 sum = 0.0;
        if (!modulator.shaped_sum(symbols, sum))
            return false;
        d = closing_slope(c * sum, count);
    }
    // Center: the ramp zones stay at the carrier, before and after the frame.
    const std::size_t zone = idle && ramp_mode.value == k_ramp_center ? std::size_t(ratio) * ramp_symbols.value : 0;
    const std::size_t start = out.size();
    out.resize(start + zone + count + zone);
    std::complex<fp64>* frame = out.data() + start;
    std::fill(frame, frame + zone, std::complex<fp64>(1.0, 0.0));
    fp64 largest = 0.0;
    if (!modulator.modulate_into(symbols, d, 0, frame + zone, largest))
        return false;
    std::fill(frame + zone + count, frame + zone + count + zone, frame[zone + count - 1]);
    if (top)
        *top = zone != 0 ? std::max(largest, 1.0) : largest;
    return true;
}

bool ITU_T_G_9959_parameters_t::generate_frame(lib_iq_data_arr_t& out)
{
    const fp64 offset = frequency_offset.value + (rate_type.value == k_g9959_r1 ? k_r1_carrier_offset : 0.0);
    // Impairments work on a frame of their own; otherwise the frame is made in place at the end
    // of out.
    const bool impaired = int32(offset) != 0 || symbol_timing_error.value != 0;
    lib_iq_data_arr_t& frame = impaired ? frame_buffer : out;
    if (impaired)
        frame.clear();
    const std::size_t start = frame.size();
    build_frame_bits(octets_buffer, symbols_buffer);
    fp64 top = 0.0;
    if (stop_requested() || !modulate(symbols_buffer, frame, &top))
        return false;
    if (impaired && !apply_iot_impairments(frame, offset, symbol_timing_error.value, sample_rate))
        return false;
    // The largest |I| or |Q| found while the samples were written holds unless impaired.
    if (!normalize_iot_frame(frame.data() + start, frame.size() - start, impaired ? nullptr : &top))
        return false;
    if (idle_interval_us.value != 0) {
        const fp64 ramp = fp64(get_oversampling_ratio()) * ramp_symbols.value;
        if (stop_requested() || !apply_sine_ramp(frame.data() + start, frame.size() - start, ramp) ||
            !lib_common_signal_process_t::append_zeros_unless_stopped(frame, std::size_t(get_idle_symbols() * get_oversampling_ratio())))
            return false;
    }
    return !impaired || lib_common_signal_process_t::append_unless_stopped(out, frame.data(), frame.size());
}

std::uint64_t ITU_T_G_9959_parameters_t::get_idle_symbols() const
{
    const uint32 ratio = get_oversampling_ratio();
    if (idle_interval_us.value == 0 || ratio == 0)
        return 0;
    return std::uint64_t(std::ceil(fp64(idle_interval_us.value) / 1000000.0 * sample_rate / fp64(ratio)));
}

std::uint64_t ITU_T_G_9959_parameters_t::get_frame_sample_points() const
{
    const std::uint64_t ratio = get_oversampling_ratio();
    const std::uint64_t idle = get_idle_symbols();
    const std::uint64_t ramps = idle_interval_us.value != 0 ? 2u * ramp_symbols.value : 0;
    const std::uint64_t per_octet = coding_type == k_g9959_manchester ? 16 : 8;
    return (ramps + std::uint64_t(ppdu_length) * per_octet + idle) * ratio;
}

bool ITU_T_G_9959_parameters_t::generate(lib_iq_data_arr_t& out)
{
    static const iot_run_texts_t texts = {"ITU_T_G_9959_waveform_t", "Zwave Save Waveform Data To File  bad_alloc ",
                                          nullptr, k_g9959_peak_bytes_per_sample};
    pn_restart_pending = true;
    return run_iot_frames(out, texts, get_frame_sample_points(), get_number_of_frames(), continuous_mode,
                          [this](lib_iq_data_arr_t& frame) { return generate_frame(frame); });
}

} // namespace dsq
