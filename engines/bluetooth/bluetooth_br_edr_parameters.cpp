/*
 * Implements the RF level of the BR/EDR generator: its setters, the hop selection kernel, the
 * per-packet hop plan and the planned packet and sample counts. Setters go through store, which
 * returns the negation of the bounded value's set_clamped result (read as "changed"); they notify
 * only when something changed and the affected feature is in force. The constructor fills the
 * register bank that the kernel's index maps to a channel. build_hop_channels feeds
 * update_hop_plan. The planned counts read payload_setting, occupied_slots and total_symbol_num,
 * which the packet level keeps.
 */
#include "bluetooth_br_edr_parameters.h"

#include "bluetooth_generation_common.h"
#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

namespace dsq {

namespace {

constexpr const char* k_class = "bluetooth_br_edr_parameters_t";
// Limits handed to normalise_dirty_sets when a new list of dirty-transmitter sets is accepted.
constexpr int32 k_max_dirty_offset = 200000;
constexpr int32 k_max_dirty_timing = 50;
constexpr fp64 k_min_index = 0.05;
constexpr fp64 k_max_index = 0.95;
constexpr std::uint8_t k_top_channel = 78;
constexpr uint32 k_slot_us = 625;

// Ten default sets, the count that set_dirty_transmitter_params is documented to require.
const br_edr_dirty_transmitter_set_t k_default_sets[] = {
    {true, 75000, 0.28, -20},  {true, 14000, 0.30, -20},  {true, -2000, 0.29, 20}, {true, 1000, 0.32, 20},
    {true, 39000, 0.33, 20},   {true, 0, 0.34, -20},      {true, -42000, 0.29, -20}, {true, 74000, 0.31, -20},
    {true, -19000, 0.28, -20}, {true, -75000, 0.35, 20},
};

// Bounded store; true when the value changed.
template <typename value_t, typename arg_t>
bool store(bounded_value_t<value_t>& member, arg_t value)
{
    return !member.set_clamped(value_t(value));
}

bool store(bool& member, bool value)
{
    if (member == value)
        return false;
    member = value;
    return true;
}

uint32 bits_of(uint64 value, unsigned high, unsigned low)
{
    // Extracts bits high down to low inclusive, shifted to bit 0; for example, bits_of(clock, 6,
    // 2) yields a 5-bit value.
    return uint32((value >> low) & ((uint64(1) << (high - low + 1)) - 1));
}

// Bits of the address at the given positions, the first the most significant.
uint32 gather(uint64 address, std::initializer_list<unsigned> positions)
{
    // The first listed position becomes the most significant bit. gather(a, {8, 6, 4, 2, 0}) packs
    // the even address bits 8 to 0 into five bits.
    uint32 value = 0;
    for (const unsigned p : positions)
        value = (value << 1) | uint32((address >> p) & 1u);
    return value;
}

uint32 swap_bits(uint32 z, unsigned a, unsigned b)
{
    // x is 1 only when the two bits differ; XOR-ing x into both positions then exchanges them, and
    // equal bits stay as they are.
    const uint32 x = ((z >> a) ^ (z >> b)) & 1u;
    return z ^ ((x << a) | (x << b));
}

} // namespace

bluetooth_br_edr_parameters_t::bluetooth_br_edr_parameters_t()
    : dirty_transmitter_param(std::begin(k_default_sets), std::end(k_default_sets))
{
    // The default user sequence is channels 0 to 9.
    for (std::uint8_t c = 0; c < 10; ++c)
        user_hop_sequence.push_back(c);
    // The bank holds the even channels 0 to 78 (40 entries) and then the odd channels 1 to 77
    // (39), filling all 79 slots. Kernel index 0 to 39 gives an even channel, and 40 to 78 an odd
    // one.
    std::size_t k = 0;
    for (std::uint8_t c = 0; c <= k_top_channel; c += 2)
        hop_register_bank[k++] = c;
    for (std::uint8_t c = 1; c < k_top_channel; c += 2)
        hop_register_bank[k++] = c;
}

bool bluetooth_br_edr_parameters_t::notify_when(bool condition)
{
    if (condition)
        notify_update();
    return condition;
}

void bluetooth_br_edr_parameters_t::update_packets_per_set()
{
    // Only the listed codes change the count; any other mode, transport and code combination keeps
    // the current value. For example, Basic Rate ACL with code 4 gives 16.
    const int32 code = get_current_packet_type();
    uint32 count = 0;
    if (bluetooth_mode.value == k_enhanced_data_rate) {
        if (transport_mode.value == k_esco && (code == 6 || code == 7 || code == 12 || code == 13))
            count = 20;
        else if (transport_mode.value == k_acl &&
                 (code == 4 || code == 8 || code == 10 || code == 11 || code == 14 || code == 15))
            count = 20;
    } else if (bluetooth_mode.value == k_basic_rate && transport_mode.value == k_acl) {
        count = code == 4 ? 16 : code == 11 ? 8 : code == 15 ? 6 : 0;
    }
    if (count != 0)
        number_of_packets_per_set.set_clamped(count);
}

void bluetooth_br_edr_parameters_t::set_bursting_active(bool on)
{
    if (!store(bursting_active, on))
        return;
    // Bursting changes the sample count, so the length is recomputed before listeners are told.
    update_waveform_length();
    notify_update();
}

void bluetooth_br_edr_parameters_t::set_power_ramp(uint32 microseconds)
{
    if (!store(power_ramp, microseconds))
        return;
    // Re-applies the current settling so that its bounds follow the new ramp and the value is
    // clamped into them. The ramp affects output only while bursting.
    set_power_settling(power_settling.value);
    notify_when(bursting_active);
}

void bluetooth_br_edr_parameters_t::rebound_power_settling()
{
    const uint32 top = 20;
    // power_ramp never exceeds 10, so the bounds become [ramp, 20]; a ramp of 6 gives 6 to 20.
    power_settling.set_bounds(std::min(power_ramp.value, top), std::max(power_ramp.value, top));
}

void bluetooth_br_edr_parameters_t::set_power_settling(uint32 microseconds)
{
    // Bounds are refreshed first so the new value is clamped against the current ramp.
    rebound_power_settling();
    if (store(power_settling, microseconds))
        notify_when(bursting_active);
}

void bluetooth_br_edr_parameters_t::set_modulation_index(fp64 index)
{
    if (store(modulation_index, index))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_frequency_drift_state(bool on)
{
    if (store(frequency_drift_state, on))
        notify_when(frequency_drift_deviation.value != 0);
}

void bluetooth_br_edr_parameters_t::set_frequency_drift_type(int32 type)
{
    if (store(frequency_drift_type, type))
        notify_when(frequency_drift_deviation.value != 0 && frequency_drift_state);
}

void bluetooth_br_edr_parameters_t::set_frequency_drift_deviation(int32 hz)
{
    if (store(frequency_drift_deviation, hz))
        notify_when(frequency_drift_state);
}

void bluetooth_br_edr_parameters_t::set_frequency_drift_rate(int32 hz)
{
    if (store(frequency_drift_rate, hz))
        notify_when(frequency_drift_deviation.value != 0 && frequency_drift_state);
}

void bluetooth_br_edr_parameters_t::set_frequency_offset(int32 hz)
{
    if (store(frequency_offset, hz))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_symbol_timing_error(int32 ppm)
{
    if (store(symbol_timing_error, ppm))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_relative_power(fp64 db)
{
    if (store(relative_power, db))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_dirty_transmitter_state(bool on)
{
    if (store(dirty_transmitter_state, on))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_number_of_packets_per_set(uint32 count)
{
    if (store(number_of_packets_per_set, count))
        notify_when(dirty_transmitter_state);
}

bool bluetooth_br_edr_parameters_t::set_dirty_transmitter_params(const std::vector<br_edr_dirty_transmitter_set_t>& sets)
{
    // The list is normalised on a copy, so a refused list leaves the stored one untouched.
    std::vector<br_edr_dirty_transmitter_set_t> copy = sets;
    if (!normalise_dirty_sets(copy, k_class, {k_max_dirty_offset, k_min_index, k_max_index, k_max_dirty_timing}))
        return false;
    dirty_transmitter_param = std::move(copy);
    notify_when(dirty_transmitter_state);
    return true;
}

void bluetooth_br_edr_parameters_t::set_frequency_hopping_state(bool on)
{
    if (store(frequency_hopping_state, on))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_hop_selection(int32 selection)
{
    // The selection is ignored while hopping is off; the clock below is taken only while the
    // kernel is in force.
    if (frequency_hopping_state && store(hop_selection, selection))
        notify_update();
}

void bluetooth_br_edr_parameters_t::set_hop_clk_state(uint32 clock)
{
    if (frequency_hopping_state && hop_selection.value == k_selection_kernel && store(hop_clk_state, clock))
        notify_update();
}

bool bluetooth_br_edr_parameters_t::set_user_hop_sequence(const std::vector<std::uint8_t>& channels)
{
    if (!frequency_hopping_state || hop_selection.value != k_user_defined)
        return true;
    if (channels.empty() || channels.size() > k_max_user_hops) {
        report(k_class, "set_user_hop_sequence", "A hop sequence must hold 1 to ", k_max_user_hops,
               " channels, not ", channels.size(), "!");
        return false;
    }
    user_hop_sequence = channels;
    // Entries above channel 78 are clamped to 78.
    for (std::uint8_t& c : user_hop_sequence)
        c = std::min(c, k_top_channel);
    notify_update();
    return true;
}

void bluetooth_br_edr_parameters_t::set_hop_channel(std::uint8_t channel)
{
    // A fixed channel is taken only while hopping is off.
    if (!frequency_hopping_state && store(hop_channel, channel))
        notify_update();
}

std::uint8_t bluetooth_br_edr_parameters_t::hop_selection_kernel(uint64 address, uint32 clock) const
{
    // x is clock bits 6 to 2, and y1 is clock bit 1. y2 adds 32 in the odd half-slot.
    const uint32 x = bits_of(clock, 6, 2);
    const uint32 y1 = bits_of(clock, 1, 1);
    const uint32 y2 = 32 * y1;
    const uint32 a = bits_of(address, 27, 23) ^ bits_of(clock, 25, 21);
    const uint32 b = bits_of(address, 22, 19);
    const uint32 c = gather(address, {8, 6, 4, 2, 0}) ^ bits_of(clock, 20, 16);
    const uint32 d = bits_of(address, 18, 10) ^ bits_of(clock, 15, 7);
    const uint32 e = gather(address, {13, 11, 9, 7, 5, 3, 1});
    // f steps by 16 channels per increment of clock bits 27 to 7, modulo 79.
    const uint32 f = (16 * bits_of(clock, 27, 7)) % 79;

    // z is a 5-bit value: the address-and-clock sum modulo 32, XOR b.
    uint32 z = ((x + a) % 32) ^ b;
    // Builds 14 control bits. c sits in the top five and is inverted when y1 is set; d is the low
    // nine.
    const uint32 p = ((c ^ (y1 ? 31u : 0u)) << 9) | d;
    // Exchanged bit pairs for control bits P13 down to P0.
    static const unsigned pairs[14][2] = {{1, 2}, {0, 3}, {1, 3}, {2, 4}, {0, 3}, {1, 4}, {3, 4},
                                          {0, 2}, {1, 3}, {0, 4}, {3, 4}, {1, 2}, {2, 3}, {0, 1}};
    // Iteration i tests control bit 13 - i, so row 0 of the pairs table belongs to P13.
    for (unsigned i = 0; i < 14; ++i)
        if ((p >> (13 - i)) & 1u)
            z = swap_bits(z, pairs[i][0], pairs[i][1]);
    // k lies in 0 to 78 and indexes the register bank.
    const uint32 k = (z + e + f + y2) % 79;
    return hop_register_bank[k];
}

std::vector<std::uint8_t> bluetooth_br_edr_parameters_t::build_hop_channels(std::size_t packet_count) const
{
    std::vector<std::uint8_t> channels;
    if (hop_selection.value == k_user_defined) {
        if (user_hop_sequence.empty())
            return channels;
        channels.reserve(packet_count);
        // The user sequence repeats cyclically and is cut at packet_count. A 3-entry sequence for
        // 7 packets takes 3, 3, then 1 entries.
        while (channels.size() < packet_count) {
            const std::size_t take = std::min(user_hop_sequence.size(), packet_count - channels.size());
            channels.insert(channels.end(), user_hop_sequence.begin(), user_hop_sequence.begin() + take);
        }
        return channels;
    }
    channels.reserve(packet_count);
    // Each packet advances the half-slot clock by twice its slots plus the return slot; a 1-slot
    // packet steps by 4.
    const uint64 step = 2 * (uint64(occupied_slots) + 1);
    for (std::size_t j = 0; j < packet_count; ++j) {
        // The clock wraps at 28 bits.
        const uint32 clock = uint32((hop_clk_state.value + uint64(j) * step) & k_hop_clock_mask);
        channels.push_back(hop_selection_kernel(bd_addr.value, clock));
    }
    return channels;
}

void bluetooth_br_edr_parameters_t::update_hop_plan()
{
    const br_edr_payload_setting_t& s = payload_setting;
    // One entry per full packet, plus one for a partial packet and one for a padding packet when
    // present.
    const std::size_t n = std::size_t(s.payload_num_of_full_packets) + (s.payload_num_of_partial_packets ? 1 : 0) +
                          (s.payload_num_of_padding_packets ? 1 : 0);
    hop_offsets.clear();
    if (!frequency_hopping_state) {
        hop_offsets.assign(n, 0);
        return;
    }
    const std::vector<std::uint8_t> channels = build_hop_channels(n);
    // An empty channel list leaves hop_offsets empty rather than zero-filled.
    if (channels.empty())
        return;
    const auto range = std::minmax_element(channels.begin(), channels.end());
    const int32 lowest = std::min<int32>(*range.first, k_top_channel);
    // The centre is the integer midpoint of the lowest and highest channel used. Channels 10 and
    // 20 give centre 15 and offsets of -5 MHz and +5 MHz.
    const int32 centre = (int32(*range.second) + lowest) / 2;
    hop_offsets.reserve(channels.size());
    for (const std::uint8_t c : channels)
        hop_offsets.push_back((int32(c) - centre) * 1000000);
}

std::size_t bluetooth_br_edr_parameters_t::enabled_dirty_sets() const
{
    return count_enabled_sets(dirty_transmitter_param);
}

uint64 bluetooth_br_edr_parameters_t::planned_packet_count() const
{
    // With dirty transmitter on, every enabled set sends number_of_packets_per_set packets.
    if (dirty_transmitter_state)
        return uint64(number_of_packets_per_set.value) * enabled_dirty_sets();
    const br_edr_payload_setting_t& s = payload_setting;
    return uint64(s.payload_num_of_full_packets) + (s.payload_num_of_partial_packets ? 1 : 0) +
           (s.payload_num_of_padding_packets ? 1 : 0);
}

uint64 bluetooth_br_edr_parameters_t::planned_sample_count(uint32 ovs) const
{
    if (bursting_active) {
        // Each packet fills its slots plus the return slot, 625 µs each, at ovs samples per
        // microsecond (1 Msymbol/s). One slot at ovs 8 gives 10000 samples.
        const uint64 window = (uint64(occupied_slots) + 1) * k_slot_us * ovs;
        return window * planned_packet_count();
    }
    // Without bursting, a packet lasts total_symbol_num symbols.
    const uint64 nominal = uint64(ovs) * total_symbol_num;
    if (dirty_transmitter_state)
        return nominal * planned_packet_count();
    const br_edr_payload_setting_t& s = payload_setting;
    const uint64 partial = s.payload_num_of_partial_packets ? 1 : 0;
    const uint64 padding = s.payload_num_of_padding_packets ? 1 : 0;
    // Full packets use the nominal length. The partial packet's length comes from its bit length
    // divided by 8, and a padding packet is sized as an empty payload.
    return nominal * s.payload_num_of_full_packets +
           payload_bytes_to_symbols(s.payload_partial_packets_length / 8) * partial * ovs +
           payload_bytes_to_symbols(0) * padding * ovs;
}

} // namespace dsq
