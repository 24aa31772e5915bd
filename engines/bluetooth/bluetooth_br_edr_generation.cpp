// BR/EDR generation: packet bits to IQ samples (GFSK, EDR guard and DPSK tail), impairments,
// burst ramps and idle time, and the single, multiple-packet and dirty-transmitter runs.
#include "signal_lib/lib_common_signal_process.h"
#include "bluetooth_br_edr_parameters.h"

#include "bluetooth_generation_common.h"
#include "bluetooth_gfsk.h"
#include "lib_filter.h"
#include "lib_impairments.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <cmath>
#include <exception>
#include <new>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

using common_lib::lib_normalization_t;
using info_t = br_edr_packet_type_info_t;

// Class name passed to report() so that messages from this file name the parameter class.
constexpr const char* k_class = "bluetooth_br_edr_parameters_t";
constexpr fp64 k_pi = 3.14159265358979323846;
// BT product handed to every gfsk_modulate call in this file.
constexpr fp64 k_bt = 0.5;
// Slot length in microseconds; append_idle_time multiplies it by ovs to get a sample count.
constexpr uint32 k_slot_us = 625;
// Number of samples taken from each side of the GFSK/PSK junction; the Bezier curve spans twice
// this, 10 samples.
constexpr std::size_t k_junction_half = 5;
// Zero NRZ symbols appended after the GFSK head, before the ramp-down multiplies its end.
constexpr std::size_t k_head_guard_symbols = 3;
// Zero symbols placed before the DPSK reference symbol; they fill the guard between the GFSK head
// and the PSK part.
constexpr std::size_t k_tail_guard_symbols = 2;

// Each '1' becomes true and every other character becomes false; an empty string gives an empty
// vector.
std::vector<bool> bits_of_text(const char* text)
{
    std::vector<bool> bits;
    for (; *text; ++text)
        bits.push_back(*text == '1');
    return bits;
}

// Works in doubles through full factorials, which are exact for the degree-9 curves built here (9!
// = 362880); it needs k <= n because n - k is unsigned.
fp64 binomial(unsigned n, unsigned k)
{
    const auto factorial = [](unsigned m) {
        fp64 f = 1.0;
        for (unsigned i = 2; i <= m; ++i)
            f *= i;
        return f;
    };
    return factorial(n) / (factorial(k) * factorial(n - k));
}

} // namespace

// The patterns are built once, on first use; any modulation other than k_d8psk gets the DQPSK
// pattern. At 2 and 3 bits per symbol, the 20 and 30 bits both make 10 symbols.
const std::vector<bool>& bluetooth_br_edr_parameters_t::edr_sync_bits(int32 modulation)
{
    static const std::vector<bool> dqpsk = bits_of_text("01110111011111010101");
    static const std::vector<bool> d8psk = bits_of_text("010111010111010111111010010010");
    return modulation == info_t::k_d8psk ? d8psk : dqpsk;
}

// Zero trailer bits: 4 for DQPSK and 6 for D8PSK, which is two symbols in either case.
const std::vector<bool>& bluetooth_br_edr_parameters_t::edr_trailer_bits(int32 modulation)
{
    static const std::vector<bool> dqpsk(4, false);
    static const std::vector<bool> d8psk(6, false);
    return modulation == info_t::k_d8psk ? d8psk : dqpsk;
}

// Wraps generate_run so that exceptions, stop requests and failures all end the same way. Either
// out holds a complete waveform, or it is emptied with its capacity released and seqn is put back
// as it was before the call. This also covers the seqn changes left behind when
// generate_multiple_packets returns early.
bool bluetooth_br_edr_parameters_t::generate(lib_iq_data_arr_t& out, uint32 ovs)
{
    const bool saved_seqn = seqn;
    bool ok = false;
    try {
        ok = generate_run(out, ovs);
    } catch (const std::bad_alloc&) {
        report_line("BR/EDR generate Protocol File  bad_alloc ");
        note_failure_reason("Out of memory!");
    } catch (const std::exception& e) {
        report(k_class, "generate", "Generation failed: ", e.what());
    }
    // A step that ended early on a stop request may have left its samples part done.
    if (ok && stop_requested())
        ok = false;
    if (!ok) {
        out.clear();
        out.shrink_to_fit();
        seqn = saved_seqn;
    }
    return ok;
}

bool bluetooth_br_edr_parameters_t::generate_run(lib_iq_data_arr_t& out, uint32 ovs)
{
    if (ovs == 0) {
        report(k_class, "generate", "The oversampling ratio must be positive!");
        return false;
    }
    // Packets can run one symbol past their nominal length: allow for it in the size check.
    const uint64 bound = planned_sample_count(ovs) + planned_packet_count() * ovs;
    if (!is_within_sample_limit(bound)) {
        report(k_class, "generate", "The waveform is too large to generate. please reduce the Sampling Rate.");
        return false;
    }
    if (!check_generation_memory(bound, k_peak_bytes_per_sample, k_class, "generate"))
        return false;
    // Reserves once for the bound, so the appends below normally do not reallocate a large buffer
    // partway through.
    out.reserve(out.size() + bound);
    // Set before any modulation, because apply_impairments and the hop offsets in
    // generate_multiple_packets read sample_rate.
    sample_rate = fp64(ovs) * symbol_rate;
    // The payload cursor starts at bit 0 with a length of user_payload_length bytes in bits, for
    // example 27 bytes giving 216.
    br_edr_payload_segment_t cursor{0, std::uint16_t(uint32(user_payload_length) * 8)};
    // Every enabled dirty-transmitter set appends number_of_packets_per_set packets in list order.
    // The cursor is shared, so a continuous payload carries on from one set to the next.
    if (dirty_transmitter_state) {
        for (const br_edr_dirty_transmitter_set_t& set : dirty_transmitter_param)
            if (set.state && !generate_dirty_set(out, set, cursor, number_of_packets_per_set.value, ovs))
                return false;
        return true;
    }
    // Outside dirty-transmitter mode, one always-enabled set is built from the page's own offset,
    // modulation index and timing error.
    const br_edr_dirty_transmitter_set_t set{true, frequency_offset.value, modulation_index.value,
                                             symbol_timing_error.value};
    if (payload_setting.payload_distribution == br_edr_payload_setting_t::k_single_packet)
        return generate_single_packet(out, set, cursor, ovs);
    // Refreshes hop_offsets, which make_packet reads by packet index.
    update_hop_plan();
    return generate_multiple_packets(out, set, cursor, ovs);
}

bool bluetooth_br_edr_parameters_t::generate_single_packet(lib_iq_data_arr_t& out,
                                                           const br_edr_dirty_transmitter_set_t& set,
                                                           const br_edr_payload_segment_t& cursor, uint32 ovs)
{
    bool ok = false;
    // Basic Rate and EDR packets sent with GFSK both become one GFSK bit stream; only EDR PSK
    // packets take the two-part path.
    if (bluetooth_mode.value == k_basic_rate) {
        std::vector<bool> bits;
        build_br_packet_bits(bits, cursor);
        ok = modulate_gfsk_packet(bits, out, set, ovs);
    } else {
        std::vector<bool> head, tail;
        build_edr_packet_bits(head, tail, cursor);
        if (modulation_type == info_t::k_gfsk) {
            head.insert(head.end(), tail.begin(), tail.end());
            ok = modulate_gfsk_packet(head, out, set, ovs);
        } else {
            ok = modulate_edr_psk_packet(head, tail, out, set, ovs);
        }
    }
    // Impairments are applied to everything in out, and so are the ramp and padding below; callers
    // that build packets pass a fresh vector for each packet.
    if (!ok || stop_requested() || !apply_impairments(out, set))
        return false;
    if (bursting_active) {
        // The ramp length in samples is ovs times power_ramp, so a ramp of 4 symbols at ovs 2 is 8
        // samples.
        if (!apply_sine_ramp(out, fp64(ovs) * power_ramp.value) || stop_requested())
            return false;
        return append_idle_time(out, ovs);
    }
    return true;
}

bool bluetooth_br_edr_parameters_t::apply_impairments(lib_iq_data_arr_t& out,
                                                      const br_edr_dirty_transmitter_set_t& set) const
{
    const bluetooth_drift_t drift{frequency_drift_state, frequency_drift_type.value, frequency_drift_deviation.value,
                                  frequency_drift_rate.value};
    return apply_transmitter_impairments(out, set.frequency_offset, drift, set.symbol_timing_error, sample_rate);
}

bool bluetooth_br_edr_parameters_t::append_idle_time(lib_iq_data_arr_t& out, uint32 ovs) const
{
    // Pads with zeros up to occupied_slots + 1 slots. For example, 1 slot at ovs 2 gives 2 * 625 *
    // 2 = 2500 samples, so a 1800-sample packet gets 700 zeros. A packet already at least that
    // long is left as it is.
    const uint64 window = (uint64(occupied_slots) + 1) * k_slot_us * ovs;
    return out.size() >= window || lib_common_signal_process_t::append_zeros_unless_stopped(out, std::size_t(window) - out.size());
}

bool bluetooth_br_edr_parameters_t::modulate_gfsk_packet(const std::vector<bool>& bits, lib_iq_data_arr_t& out,
                                                         const br_edr_dirty_transmitter_set_t& set, uint32 ovs) const
{
    std::vector<std::int8_t> symbols;
    // Settling and ramp symbols are added only while bursting is active; otherwise both lengths
    // are 0.
    build_burst_symbols(bits, bursting_active ? power_settling.value : 0, bursting_active ? power_ramp.value : 0,
                        symbols);
    if (!gfsk_modulate(symbols, set.modulation_index, ovs, k_bt, out, true) || stop_requested())
        return false;
    // Scales by the peak, so every packet leaves here at the same maximum level whatever the
    // modulation index.
    lib_normalization_t::max_normalize(out);
    return !stop_requested();
}

std::vector<fp64> bluetooth_br_edr_parameters_t::guard_ramp_down(uint32 ovs)
{
    std::vector<fp64> ramp;
    // The fall lasts about 3 * ovs samples. At ovs 1, step = pi/3 gives angles -pi/6 and pi/6, so
    // the ramp is {1, 0.75, 0.25}.
    const fp64 step = k_pi / (3.0 * fp64(ovs));
    const fp64 limit = k_pi / 2 - step;
    // False only when step is infinite or NaN, as with ovs 0; the result is then an empty ramp.
    if (!(limit >= -k_pi / 2))
        return ramp;
    ramp.reserve(3 * std::size_t(ovs));
    ramp.push_back(1.0);
    for (fp64 angle = -k_pi / 2 + step; limit >= angle; angle += step)
        ramp.push_back((1.0 - std::sin(angle)) * 0.5);
    return ramp;
}

void bluetooth_br_edr_parameters_t::dqpsk_modulate(const std::vector<bool>& bits,
                                                   std::vector<std::complex<fp64>>& symbols, fp64 start_phase)
{
    // Index b0 b1: 00 +pi/4, 01 +3pi/4, 10 -pi/4, 11 -3pi/4.
    static const fp64 increments[4] = {k_pi / 4, 3 * k_pi / 4, -k_pi / 4, -3 * k_pi / 4};
    fp64 phase = start_phase;
    symbols.reserve(symbols.size() + 1 + (bits.size() + 1) / 2);
    // The first symbol is the phase reference; each later symbol adds the increment for its bit
    // pair.
    symbols.push_back(std::polar(1.0, phase));
    for (std::size_t i = 0; i < bits.size(); i += 2) {
        // An odd number of bits pads the missing second bit with 0, giving 1 + ceil(bits / 2)
        // symbols in total.
        const unsigned b1 = i + 1 < bits.size() && bits[i + 1];
        phase += increments[(unsigned(bits[i]) << 1) | b1];
        symbols.push_back(std::polar(1.0, phase));
    }
}

void bluetooth_br_edr_parameters_t::d8psk_modulate(const std::vector<bool>& bits,
                                                   std::vector<std::complex<fp64>>& symbols, fp64 start_phase)
{
    // Index b0 b1 b2: 000 0, 001 +pi/4, 010 +3pi/4, 011 +pi/2, 100 -pi/4, 101 -pi/2, 110 pi, 111 -3pi/4.
    static const fp64 increments[8] = {0.0,       k_pi / 4,  3 * k_pi / 4, k_pi / 2,
                                       -k_pi / 4, -k_pi / 2, k_pi,         -3 * k_pi / 4};
    fp64 phase = start_phase;
    symbols.reserve(symbols.size() + 1 + (bits.size() + 2) / 3);
    symbols.push_back(std::polar(1.0, phase));
    for (std::size_t i = 0; i < bits.size(); i += 3) {
        // Missing trailing bits are read as 0, so 7 bits give 3 data symbols after the reference.
        const unsigned b1 = i + 1 < bits.size() && bits[i + 1];
        const unsigned b2 = i + 2 < bits.size() && bits[i + 2];
        phase += increments[(unsigned(bits[i]) << 2) | (b1 << 1) | b2];
        symbols.push_back(std::polar(1.0, phase));
    }
}

bool bluetooth_br_edr_parameters_t::psk_pulse_shape(const std::vector<std::complex<fp64>>& symbols,
                                                    lib_iq_data_arr_t& samples, uint32 ovs)
{
    lib_iq_data_arr_t taps;
    // Root raised cosine taps with roll-off 0.4 over 8 symbols, scaled so that they sum to 1.
    common_lib::lib_filter_t::_root_raised_cosine_filter(0.4, 8, ovs, taps, false);
    lib_normalization_t::sum_normalize(taps);
    samples.clear();
    // With no taps or no symbols the output stays empty; this counts as success unless a stop was
    // requested.
    if (taps.empty() || symbols.empty())
        return !stop_requested();
    // The convolution of the taps with the zero-stuffed symbols, without the first and last
    // 4 * ovs samples: output n sees only the symbols k whose stuffed position lies under a tap.
    const std::size_t r = ovs;
    const std::size_t span = taps.size() - 1; // 8 * ovs
    const std::size_t count = symbols.size() * r;
    samples.resize(count);
    for (std::size_t n = 0; n < count; ++n) {
        if (stop_requested_at(n))
            return false;
        // m is the position in the full convolution; the half-span shift drops the filter delay.
        // For example, at ovs 2 (span 16), n = 0 gives m = 8 and k runs 0..4, reading taps 8, 6,
        // 4, 2 and 0.
        const std::size_t m = n + span / 2;
        // Equals ceil((m - span) / r): the earliest symbol still under the filter. Before m passes
        // span, it starts from symbol 0.
        const std::size_t k_first = m > span ? (m - span + r - 1) / r : 0;
        const std::size_t k_last = std::min(m / r, symbols.size() - 1);
        std::complex<fp64> sum = 0.0;
        for (std::size_t k = k_first; k <= k_last; ++k)
            sum += taps[m - k * r] * symbols[k];
        samples[n] = sum;
    }
    return true;
}

lib_iq_data_arr_t bluetooth_br_edr_parameters_t::bezier_curve(const lib_iq_data_arr_t& points, std::size_t count)
{
    lib_iq_data_arr_t curve;
    curve.reserve(count);
    const unsigned order = points.empty() ? 0 : unsigned(points.size() - 1);
    for (std::size_t n = 0; n < count; ++n) {
        // t runs from 0 to 1 inclusive, so the curve starts at points.front() and ends at
        // points.back(). With count 1 only t = 0 is used, and with no points the result is count
        // zeros.
        const fp64 t = count > 1 ? fp64(n) / fp64(count - 1) : 0.0;
        std::complex<fp64> b = 0.0;
        for (unsigned k = 0; k <= order && !points.empty(); ++k)
            b += binomial(order, k) * std::pow(t, k) * std::pow(1.0 - t, order - k) * points[k];
        curve.push_back(b);
    }
    return curve;
}

void bluetooth_br_edr_parameters_t::build_dpsk_symbols(const std::vector<bool>& tail,
                                                       std::vector<std::complex<fp64>>& symbols) const
{
    std::vector<bool> bits;
    // Standard packets wrap the payload tail between the sync pattern and the zero trailer; other
    // data types modulate the tail bits as they are.
    if (packet_data_type.value == k_standard) {
        const std::vector<bool>& sync = edr_sync_bits(modulation_type);
        const std::vector<bool>& trailer = edr_trailer_bits(modulation_type);
        bits.reserve(sync.size() + tail.size() + trailer.size());
        bits.insert(bits.end(), sync.begin(), sync.end());
        bits.insert(bits.end(), tail.begin(), tail.end());
        bits.insert(bits.end(), trailer.begin(), trailer.end());
    } else {
        bits = tail;
    }
    // For example, DQPSK standard with a 16-bit tail gives 2 guard zeros, 1 reference and (20 + 16
    // + 4) / 2 = 20 data symbols, 23 in all.
    symbols.assign(k_tail_guard_symbols, 0.0);
    if (modulation_type == info_t::k_d8psk)
        d8psk_modulate(bits, symbols, 0.0);
    else
        dqpsk_modulate(bits, symbols, 0.0);
    // While bursting, zero symbols for the ramp length follow, so the pulse shaping decays into
    // the ramp region.
    if (bursting_active)
        symbols.insert(symbols.end(), power_ramp.value, 0.0);
}

void bluetooth_br_edr_parameters_t::smooth_junction(lib_iq_data_arr_t& g, lib_iq_data_arr_t& p)
{
    // The junction is left untouched when either side has fewer than 5 samples.
    if (g.size() < k_junction_half || p.size() < k_junction_half)
        return;
    // The 10 original samples around the boundary become control points of a degree-9 Bezier
    // curve. Because the curve passes through its end points, g's fifth-from-last sample and p's
    // fifth sample keep their values.
    lib_iq_data_arr_t control(g.end() - k_junction_half, g.end());
    control.insert(control.end(), p.begin(), p.begin() + k_junction_half);
    const lib_iq_data_arr_t curve = bezier_curve(control, 2 * k_junction_half);
    std::copy(curve.begin(), curve.begin() + k_junction_half, g.end() - k_junction_half);
    std::copy(curve.begin() + k_junction_half, curve.end(), p.begin());
}

bool bluetooth_br_edr_parameters_t::modulate_edr_psk_packet(const std::vector<bool>& head,
                                                            const std::vector<bool>& tail, lib_iq_data_arr_t& out,
                                                            const br_edr_dirty_transmitter_set_t& set,
                                                            uint32 ovs) const
{
    // Starts with power_settling zero symbols while bursting, so the head's settling time comes
    // first.
    std::vector<std::int8_t> nrz(bursting_active ? power_settling.value : 0, 0);
    bits_to_nrz(head, nrz);
    nrz.insert(nrz.end(), k_head_guard_symbols, 0);
    lib_iq_data_arr_t g;
    if (!gfsk_modulate(nrz, set.modulation_index, ovs, k_bt, g, true) || stop_requested())
        return false;
    const std::vector<fp64> fall = guard_ramp_down(ovs);
    const std::size_t fall_len = std::min(fall.size(), g.size());
    // Only the last fall_len samples are ramped; a head shorter than the ramp uses just the ramp's
    // first values.
    for (std::size_t i = 0; i < fall_len; ++i)
        g[g.size() - fall_len + i] *= fall[i];

    std::vector<std::complex<fp64>> symbols;
    build_dpsk_symbols(tail, symbols);
    lib_iq_data_arr_t p;
    if (!psk_pulse_shape(symbols, p, ovs))
        return false;
    // The taps sum to 1 and each output draws on only every ovs-th tap, so scaling by ovs brings
    // the PSK part roughly to the head's level.
    for (std::complex<fp64>& v : p)
        v *= fp64(ovs);
    smooth_junction(g, p);
    // Converts dB to an amplitude factor, for example 6 dB to about 1.995. It is applied after
    // smoothing, so the 5 smoothed PSK samples are scaled too.
    if (relative_power.value != 0.0) {
        const fp64 scale = std::pow(10.0, relative_power.value / 20.0);
        report_line("scale = ", scale);
        for (std::complex<fp64>& v : p)
            v *= scale;
    }
    out.reserve(out.size() + g.size() + p.size());
    out.insert(out.end(), g.begin(), g.end());
    out.insert(out.end(), p.begin(), p.end());
    // A single peak normalization over the joined waveform keeps the PSK/GFSK power ratio set just
    // above.
    lib_normalization_t::max_normalize(out);
    return !stop_requested();
}

bool bluetooth_br_edr_parameters_t::generate_dirty_set(lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set,
                                                       br_edr_payload_segment_t& cursor, uint32 count, uint32 ovs)
{
    lib_iq_data_arr_t packet;
    // With a non-continuous payload, one packet is built with seqn true and then appended count
    // times in all, through repeat_samples_from. A count of 0 builds the packet but appends
    // nothing.
    if (!payload_setting.payload_continuous) {
        const bool saved_seqn = seqn;
        seqn = true;
        const bool ok = generate_single_packet(packet, set, cursor, ovs);
        seqn = saved_seqn;
        if (!ok || count == 0)
            return ok;
        const std::size_t start = out.size();
        return lib_common_signal_process_t::append_unless_stopped(out, packet.data(), packet.size()) && repeat_samples_from(out, start, count - 1);
    }
    for (uint32 i = 0; i < count; ++i) {
        packet.clear();
        if (stop_requested() || !generate_single_packet(packet, set, cursor, ovs) ||
            !lib_common_signal_process_t::append_unless_stopped(out, packet.data(), packet.size()))
            return false;
        // A continuous payload moves the cursor on by one packet's bits, so each packet carries
        // the next stretch; seqn is not toggled here.
        cursor.offset += cursor.count;
    }
    return true;
}

bool bluetooth_br_edr_parameters_t::generate_multiple_packets(lib_iq_data_arr_t& out,
                                                              const br_edr_dirty_transmitter_set_t& set,
                                                              br_edr_payload_segment_t& cursor, uint32 ovs)
{
    const br_edr_payload_setting_t& plan = payload_setting;
    const uint32 full = plan.payload_num_of_full_packets;
    lib_iq_data_arr_t packet;
    // Packet j at its hop offset; a plan shorter than the run leaves the rest unhopped.
    const auto make_packet = [&](std::size_t j) {
        packet.clear();
        if (stop_requested() || !generate_single_packet(packet, set, cursor, ovs))
            return false;
        // Offsets come by packet index: full packets first, then the partial packet at index full,
        // then padding after it.
        const int32 offset = j < hop_offsets.size() ? hop_offsets[j] : 0;
        if (frequency_hopping_state && !common_lib::add_frequency_offset(packet, offset, sample_rate))
            return false;
        return lib_common_signal_process_t::append_unless_stopped(out, packet.data(), packet.size());
    };
    const bool saved_seqn = seqn;
    seqn = true;
    for (uint32 j = 0; j < full; ++j) {
        if (!make_packet(j))
            return false;
        // A continuous payload advances the cursor and alternates seqn for every full packet.
        if (plan.payload_continuous) {
            cursor.offset += cursor.count;
            seqn = !seqn;
        } else if (full > 1) {
            // A non-continuous payload builds packet 0 once and copies its samples for the other
            // full - 1 packets. All copies therefore share packet 0's hop offset and seqn.
            if (!repeat_samples_from(out, out.size() - packet.size(), full - 1))
                return false;
            break;
        } else {
            seqn = !seqn;
        }
    }
    if (plan.payload_num_of_partial_packets) {
        // The partial packet reuses the current cursor offset but carries only
        // payload_partial_packets_length bits.
        cursor.count = std::uint16_t(plan.payload_partial_packets_length);
        if (!make_packet(full))
            return false;
        report_line("m_PartialPacketsLength = ", plan.payload_partial_packets_length);
        if (plan.payload_continuous)
            cursor.offset += cursor.count;
    }
    if (plan.payload_num_of_padding_packets) {
        // Padding packets carry no payload (count 0) and use seqn false.
        seqn = false;
        cursor.count = 0;
        if (!make_packet(std::size_t(full) + (plan.payload_num_of_partial_packets ? 1 : 0)))
            return false;
    }
    // Restored only on success; early returns leave seqn changed until generate puts it back.
    seqn = saved_seqn;
    return true;
}

} // namespace dsq
