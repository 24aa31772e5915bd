// LE generation: packet bits to GFSK samples with the burst's settling and ramp time, the
// impairments of a set, normalisation, ramps and idle time; single packets, distribution runs of
// full, partial and padding packets, and the Dirty Transmitter sets.
#include "signal_lib/lib_common_signal_process.h"
#include "bluetooth_le_parameters.h"

#include "bluetooth_generation_common.h"
#include "bluetooth_gfsk.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"

#include <algorithm>
#include <exception>
#include <new>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

// Class name that is put on the report lines.
constexpr const char* k_class = "bluetooth_le_parameters_t";
// Gaussian filter bandwidth-time product passed to the GFSK modulator.
constexpr fp64 k_bt = 0.5;

// Payloads take the override length while it lives, whatever ends the packet.
class payload_length_override_t {
public:
    // Sets the override when constructed and clears it when destroyed, so it ends even if
    // modulate_packet returns early or throws. Copying is deleted so that the override is cleared
    // only once.
    payload_length_override_t(bluetooth_le_packet_parameters& packet, int32 bytes) : packet_(packet)
    {
        packet_.set_payload_length_override(true, bytes);
    }
    ~payload_length_override_t() { packet_.set_payload_length_override(false, 0); }
    payload_length_override_t(const payload_length_override_t&) = delete;
    payload_length_override_t& operator=(const payload_length_override_t&) = delete;

private:
    bluetooth_le_packet_parameters& packet_;
};

} // namespace

// Wraps generate_run. On an exception, a failed step or a stop request, it empties out and frees
// its memory, so the caller gets either a whole waveform or nothing.
bool bluetooth_le_parameters_t::generate(lib_iq_data_arr_t& out)
{
    bool ok = false;
    try {
        ok = generate_run(out);
    } catch (const std::bad_alloc&) {
        report_line("BLE generate Protocol File  bad_alloc ");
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
    }
    return ok;
}

// The size, memory and oversampling checks run before any sample is made. The payload source is
// restarted so that each generation begins its sequence afresh. When the Dirty Transmitter state
// is on, it takes precedence over any distribution: sets whose state is false are skipped, and
// each enabled set sends number_of_packets_per_set packets.
bool bluetooth_le_parameters_t::generate_run(lib_iq_data_arr_t& out)
{
    if (get_oversampling_ratio() <= 0) {
        report(k_class, "generate", "The oversampling ratio must be positive!");
        return false;
    }
    const uint64 count = planned_sample_count();
    if (!is_within_sample_limit(count)) {
        report(k_class, "generate", "The waveform is too large to generate. please reduce the Sampling Rate.");
        return false;
    }
    if (!check_generation_memory(count, k_peak_bytes_per_sample, k_class, "generate"))
        return false;
    restart_payload_sequence();
    out.reserve(out.size() + std::size_t(count));
    if (dirty_transmitter_state) {
        // The payload runs on across the sets.
        for (const dirty_set_t& set : dirty_transmitter_param)
            if (set.state && !generate_packets(out, set, uint64(number_of_packets_per_set.value)))
                return false;
        return true;
    }
    // With no distribution, a single packet is sent using the normal-run impairments.
    if (const distribution_t* d = run_distribution())
        return generate_distribution_run(out, *d);
    return modulate_packet(out, normal_run_set());
}

// Presents the class's own frequency offset, modulation index and timing error as an enabled set,
// so the normal run and the Dirty Transmitter sets share one code path.
bluetooth_le_parameters_t::dirty_set_t bluetooth_le_parameters_t::normal_run_set() const
{
    return {true, frequency_offset.value, modulation_index.value, symbol_timing_error.value};
}

// A single-packet distribution sends one packet. A multiple-packet distribution sends the full
// packets, then a partial packet of partial_packets_length bits, then a padding packet with a
// zero-byte payload.
bool bluetooth_le_parameters_t::generate_distribution_run(lib_iq_data_arr_t& out, const distribution_t& distribution)
{
    const dirty_set_t set = normal_run_set();
    if (distribution.payload_distribution != distribution_t::k_multiple_packet)
        return modulate_packet(out, set);
    if (!generate_packets(out, set, distribution.number_of_full_packets))
        return false;
    if (distribution.number_of_partial_packets != 0) {
        if (!modulate_partial_packet(out, set, distribution.partial_packets_length))
            return false;
        report_line("param.PartialPacketsLength = ", distribution.partial_packets_length);
    }
    return distribution.number_of_padding_packets == 0 || modulate_partial_packet(out, set, 0);
}

bool bluetooth_le_parameters_t::modulate_partial_packet(lib_iq_data_arr_t& out, const dirty_set_t& set, uint64 bits)
{
    // Bits are rounded up to whole bytes: 9 bits gives 2 bytes, and 0 bits gives an empty payload.
    const payload_length_override_t override(*this, int32((bits + 7) / 8));
    return modulate_packet(out, set);
}

// When the payload restarts in every packet, all packets are identical, so only the first is
// modulated and its samples are copied count-1 times. When the payload is continuous, every packet
// is modulated in turn. A stop request is checked before each packet.
bool bluetooth_le_parameters_t::generate_packets(lib_iq_data_arr_t& out, const dirty_set_t& set, uint64 count)
{
    for (uint64 i = 0; i < count; ++i) {
        const std::size_t start = out.size();
        if (stop_requested() || !modulate_packet(out, set))
            return false;
        // The payload starts afresh in every packet: the samples repeat.
        if (i == 0 && count > 1 && !get_last_payload_continuous())
            return repeat_samples_from(out, start, count - 1);
    }
    return true;
}

bool bluetooth_le_parameters_t::modulate_packet(lib_iq_data_arr_t& out, const dirty_set_t& set)
{
    // Each packet is its burst followed by idle zeros; the zeros are left out when bursting is
    // off.
    return modulate_burst(out, set) && lib_common_signal_process_t::append_zeros_unless_stopped(out, std::size_t(idle_samples()));
}

// The burst goes straight into out; only the impairments, which work on whole arrays, take it
// aside. Normalisation and ramps then work on the burst's own samples.
bool bluetooth_le_parameters_t::modulate_burst(lib_iq_data_arr_t& out, const dirty_set_t& set)
{
    const uint32 ovs = uint32(get_oversampling_ratio());
    const uint64 per_us = symbols_per_microsecond();
    packet_bits_.clear();
    build_packet_bits(packet_bits_);
    // Settling and ramp times are converted from µs to symbols; for example, a ramp of 2 µs at 1
    // symbol/µs gives 2 symbols. Both are 0 when bursting is off.
    const std::size_t settling = bursting_active ? std::size_t(uint64(power_settling.value) * per_us) : 0;
    const std::size_t ramp = bursting_active ? std::size_t(uint64(power_ramp.value) * per_us) : 0;
    build_burst_symbols(packet_bits_, settling, ramp, symbols_);
    const std::size_t start = out.size();
    // The modulator is configured again for every burst, since each set has its own modulation
    // index.
    if (!modulator_.configure(set.modulation_index, ovs, k_bt, false) || !modulator_.modulate(symbols_, out))
        return false;
    const bluetooth_drift_t drift{frequency_drift_state, frequency_drift_type.value, frequency_drift_deviation.value,
                                  frequency_drift_rate.value};
    // The burst is copied aside only when some impairment is active; otherwise the modulated
    // samples stay as they are.
    if (set.frequency_offset != 0 || drift.state || set.symbol_timing_error != 0) {
        burst_.clear();
        if (!lib_common_signal_process_t::append_unless_stopped(burst_, out.data() + start, out.size() - start) ||
            !apply_transmitter_impairments(burst_, set.frequency_offset, drift, set.symbol_timing_error, sample_rate))
            return false;
        // The impaired samples overwrite the burst where it started in out.
        std::copy(burst_.begin(), burst_.end(), out.begin() + std::ptrdiff_t(start));
    }
    std::complex<fp64>* burst = out.data() + start;
    const std::size_t size = out.size() - start;
    // The peak is normalised over this burst only, not over the samples that came before it.
    common_lib::lib_normalization_t::max_normalize_range(burst, size);
    if (stop_requested())
        return false;
    // The ramp length in samples is the ramp in symbols times the oversampling ratio.
    return !bursting_active || apply_sine_ramp(burst, size, fp64(ramp) * ovs);
}

uint64 bluetooth_le_parameters_t::idle_samples() const
{
    if (!bursting_active)
        return 0;
    // Idle time is the interval less the settling and ramp times, floored at 0. For example, an
    // idle interval of 100, settling of 10 and ramp of 2, at 1 symbol/µs and oversampling 8, gives
    // 88 × 8 = 704 samples.
    const int32 idle = std::max(idle_interval.value - power_settling.value - power_ramp.value, 0);
    return uint64(idle) * symbols_per_microsecond() * uint64(get_oversampling_ratio());
}

} // namespace dsq
