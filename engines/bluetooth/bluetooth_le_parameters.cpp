/*
 * Holds the RF-level LE settings (burst shape, impairments, Dirty Transmitter sets, symbol and
 * sample rate) and predicts the waveform's length. Each setter changes its field, recalculates
 * only where packet layout depends on the value, and notifies only when the change can alter the
 * output. planned_microseconds and planned_sample_count follow the layout generate uses: one
 * packet, a distribution run of full, partial and padding packets, or the Dirty Transmitter sets.
 */
#include "bluetooth_le_parameters.h"

#include "bluetooth_generation_common.h"

#include <algorithm>

namespace dsq {

namespace {

constexpr const char* k_class = "bluetooth_le_parameters_t";
constexpr int32 k_settling_reference = 20;
constexpr dirty_set_limits_t k_dirty_limits{100000, 0.45, 0.55, 50};

const bluetooth_le_dirty_transmitter_param_t k_default_sets[] = {
    {true, 100000, 0.50, 50},  {false, 19000, 0.48, -50}, {false, -3000, 0.46, 50},  {false, 1000, 0.52, 50},
    {false, 52000, 0.53, 50},  {false, 0, 0.54, -50},     {false, -56000, 0.47, -50}, {false, 97000, 0.50, -50},
    {false, -25000, 0.45, -50}, {false, -100000, 0.55, 50},
};

// Returns true only when the flag actually changed, so callers skip recalculation and notification
// on repeated values.
bool store(bool& member, bool value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

} // namespace

bluetooth_le_parameters_t::bluetooth_le_parameters_t()
    : dirty_transmitter_param(std::begin(k_default_sets), std::end(k_default_sets))
{
    // Inside the constructor this resolves to this class's get_oversampling_ratio, which returns
    // 0, so sample_rate starts at 0.
    bluetooth_le_parameters_t::update_sample_rate();
}

void bluetooth_le_parameters_t::notify_when(bool condition)
{
    if (condition)
        notify_changed();
}

void bluetooth_le_parameters_t::update_sample_rate()
{
    // PHY values other than these three leave symbol_rate as it was. With LE 2M and a ratio of 8,
    // sample_rate becomes 16e6.
    if (packet_format.value == k_le_2m)
        symbol_rate = 2e6;
    else if (packet_format.value == k_le_1m || packet_format.value == k_le_coded)
        symbol_rate = 1e6;
    sample_rate = symbol_rate * get_oversampling_ratio();
    recalculate();
}

void bluetooth_le_parameters_t::set_bursting_active(bool on)
{
    if (!store(bursting_active, on))
        return;
    recalculate();
    notify_changed();
}

void bluetooth_le_parameters_t::set_dirty_transmitter_state(bool on)
{
    if (!store(dirty_transmitter_state, on))
        return;
    recalculate();
    notify_changed();
}

void bluetooth_le_parameters_t::set_power_ramp(int32 microseconds)
{
    // A true result from set_clamped ends the call, as in every setter here. Only a false result
    // goes on.
    if (power_ramp.set_clamped(microseconds))
        return;
    // Re-applies the current settling value so its bounds follow the new ramp.
    set_power_settling(power_settling.value);
    notify_when(bursting_active);
}

void bluetooth_le_parameters_t::set_power_settling(int32 microseconds)
{
    // With ramp 6 the bounds become 6..20, and with ramp 10 they become 10..20.
    power_settling.set_bounds(std::min(power_ramp.value, k_settling_reference),
                              std::max(power_ramp.value, k_settling_reference));
    if (!power_settling.set_clamped(microseconds))
        notify_when(bursting_active);
}

void bluetooth_le_parameters_t::set_modulation_index(fp64 index)
{
    if (!modulation_index.set_clamped(index))
        notify_changed();
}

void bluetooth_le_parameters_t::set_frequency_drift_state(bool on)
{
    // Drift only shapes the output with a nonzero deviation, and the type and rate only matter
    // while drift is on.
    if (store(frequency_drift_state, on))
        notify_when(frequency_drift_deviation.value != 0);
}

void bluetooth_le_parameters_t::set_frequency_drift_type(int32 type)
{
    if (!frequency_drift_type.set_clamped(type))
        notify_when(frequency_drift_deviation.value != 0 && frequency_drift_state);
}

void bluetooth_le_parameters_t::set_frequency_drift_deviation(int32 hz)
{
    if (!frequency_drift_deviation.set_clamped(hz))
        notify_when(frequency_drift_state);
}

void bluetooth_le_parameters_t::set_frequency_drift_rate(int32 hz)
{
    if (!frequency_drift_rate.set_clamped(hz))
        notify_when(frequency_drift_deviation.value != 0 && frequency_drift_state);
}

void bluetooth_le_parameters_t::set_frequency_offset(int32 hz)
{
    if (!frequency_offset.set_clamped(hz))
        notify_changed();
}

void bluetooth_le_parameters_t::set_symbol_timing_error(int32 ppm)
{
    if (!symbol_timing_error.set_clamped(ppm))
        notify_changed();
}

void bluetooth_le_parameters_t::set_number_of_packets_per_set(int32 count)
{
    if (number_of_packets_per_set.set_clamped(count))
        return;
    recalculate();
    // Packet layout is recalculated regardless, but listeners hear of it only while the sets are
    // in use.
    notify_when(dirty_transmitter_state);
}

bool bluetooth_le_parameters_t::set_dirty_transmitter_params(const std::vector<dirty_set_t>& sets)
{
    // Normalises a copy so that a refused list leaves the current sets untouched.
    std::vector<dirty_set_t> copy = sets;
    if (!normalise_dirty_sets(copy, k_class, k_dirty_limits))
        return false;
    dirty_transmitter_param = std::move(copy);
    recalculate();
    notify_when(dirty_transmitter_state);
    return true;
}

std::uint8_t bluetooth_le_parameters_t::count_active_dirty_sets() const
{
    return std::uint8_t(count_enabled_sets(dirty_transmitter_param));
}

const bluetooth_le_payload_distribution_t* bluetooth_le_parameters_t::run_distribution() const
{
    if (channel_type.value == k_le_test && test_packet_type == 0)
        return &test_pdu.payload;
    if (channel_type.value == k_le_data && data_packet_type.value == k_ll_data)
        return &ll_data_pdu.payload;
    return nullptr;
}

uint64 bluetooth_le_parameters_t::symbols_per_microsecond() const
{
    // 1.5e6 splits the two rates: LE 2M gives 2, and LE 1M and Coded give 1.
    return symbol_rate > 1.5e6 ? 2 : 1;
}

uint64 bluetooth_le_parameters_t::run_packet_airtime(uint64 payload_bytes) const
{
    const bluetooth_le_data_pdu_header_t& header =
        channel_type.value == k_le_test ? test_pdu.header : ll_data_pdu.header;
    // Two header bytes plus one when le_header_cp is set. For example, 27 payload bytes with it
    // set make 30.
    const uint64 pdu_bytes = payload_bytes + 2 + (le_header_cp(header) ? 1 : 0);
    return uint64(airtime_for(pdu_bytes, get_cte_duration()));
}

uint64 bluetooth_le_parameters_t::planned_microseconds() const
{
    // Idle time is added after each packet only while bursting.
    const uint64 gap = bursting_active ? uint64(idle_interval.value) : 0;
    const uint64 period = uint64(packet_length) + gap;
    if (dirty_transmitter_state)
        return period * uint64(number_of_packets_per_set.value) * count_active_dirty_sets();
    const distribution_t* d = run_distribution();
    if (!d || d->payload_distribution != distribution_t::k_multiple_packet)
        return period;
    uint64 total = period * d->number_of_full_packets;
    if (d->number_of_partial_packets != 0)
        total += run_packet_airtime((uint64(d->partial_packets_length) + 7) / 8) + gap;
    if (d->number_of_padding_packets != 0)
        total += run_packet_airtime(0) + gap;
    return total;
}

uint64 bluetooth_le_parameters_t::planned_sample_count() const
{
    const int32 ovs = get_oversampling_ratio();
    // A ratio of 0 or below, as at this level, gives no samples. For example, 1000 µs at 2 symbols
    // per µs with a ratio of 4 gives 8000.
    return ovs <= 0 ? 0 : planned_microseconds() * symbols_per_microsecond() * uint64(ovs);
}

} // namespace dsq
