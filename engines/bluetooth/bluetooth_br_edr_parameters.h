#pragma once
// RF level of the BR/EDR generator: burst shape, transmitter impairments, dirty-transmitter sets,
// frequency hopping (hop selection kernel and per-packet hop plan), and the generation that turns
// the packet bits into IQ samples: GFSK for Basic Rate, a GFSK head, guard and DPSK tail for
// Enhanced Data Rate, impairments, ramps, idle time and the three ways of stringing packets.
#include "bluetooth_br_edr_packet_parameters.h"
#include "br_edr_dirty_transmitter_set.h"

#include <array>
#include <complex>
#include <cstdint>
#include <vector>

namespace dsq {

class bluetooth_br_edr_parameters_t : public bluetooth_br_edr_packet_parameters_t {
public:
    enum : int32 { k_drift_linear = 0, k_drift_sine = 1 };
    enum : int32 { k_selection_kernel = 0, k_user_defined = 1 };
    static constexpr std::size_t k_dirty_set_count = 10;
    static constexpr std::size_t k_channel_count = 79;
    static constexpr std::size_t k_max_user_hops = 65536;
    static constexpr uint32 k_hop_clock_mask = 0x0FFFFFFF;

    bluetooth_br_edr_parameters_t();

    void update_packets_per_set() override;

    bool get_bursting_active() const { return bursting_active; }
    uint32 get_power_ramp() const { return power_ramp.value; }
    uint32 get_power_settling() const { return power_settling.value; }
    const bounded_value_t<uint32>& get_power_settling_bounds() const { return power_settling; }
    fp64 get_modulation_index() const { return modulation_index.value; }
    bool get_frequency_drift_state() const { return frequency_drift_state; }
    int32 get_frequency_drift_type() const { return frequency_drift_type.value; }
    int32 get_frequency_drift_deviation() const { return frequency_drift_deviation.value; }
    int32 get_frequency_drift_rate() const { return frequency_drift_rate.value; }
    int32 get_frequency_offset() const { return frequency_offset.value; }
    int32 get_symbol_timing_error() const { return symbol_timing_error.value; }
    fp64 get_relative_power() const { return relative_power.value; }
    bool get_dirty_transmitter_state() const { return dirty_transmitter_state; }
    uint32 get_number_of_packets_per_set() const { return number_of_packets_per_set.value; }
    std::vector<br_edr_dirty_transmitter_set_t> get_dirty_transmitter_params() const { return dirty_transmitter_param; }
    bool get_frequency_hopping_state() const { return frequency_hopping_state; }
    int32 get_hop_selection() const { return hop_selection.value; }
    uint32 get_hop_clk_state() const { return hop_clk_state.value; }
    std::vector<std::uint8_t> get_user_hop_sequence() const { return user_hop_sequence; }
    std::uint8_t get_hop_channel() const { return hop_channel.value; }
    fp64 get_symbol_rate() const { return symbol_rate; }
    fp64 get_sample_rate() const { return sample_rate; }
    const std::vector<int32>& get_hop_offsets() const { return hop_offsets; }

    void set_bursting_active(bool on);
    void set_power_ramp(uint32 microseconds);
    void set_power_settling(uint32 microseconds);
    void set_modulation_index(fp64 index);
    void set_frequency_drift_state(bool on);
    void set_frequency_drift_type(int32 type);
    void set_frequency_drift_deviation(int32 hz);
    void set_frequency_drift_rate(int32 hz);
    void set_frequency_offset(int32 hz);
    void set_symbol_timing_error(int32 ppm);
    void set_relative_power(fp64 db);
    void set_dirty_transmitter_state(bool on);
    void set_number_of_packets_per_set(uint32 count);
    // Exactly ten sets, every modulation index a number; otherwise refused (false, list kept).
    bool set_dirty_transmitter_params(const std::vector<br_edr_dirty_transmitter_set_t>& sets);
    void set_frequency_hopping_state(bool on);
    void set_hop_selection(int32 selection);
    void set_hop_clk_state(uint32 clock);
    // 1 to k_max_user_hops entries; others are refused (false, list kept). Ignored (true) while
    // the user sequence is not in force.
    bool set_user_hop_sequence(const std::vector<std::uint8_t>& channels);
    void set_hop_channel(std::uint8_t channel);

    // Channel 0 to 78 that the basic hop selection kernel picks for the low 28 bits of the
    // address and of the clock.
    std::uint8_t hop_selection_kernel(uint64 address, uint32 clock) const;
    // One channel per packet of a run: the user sequence repeated, or the kernel at the clock of
    // each packet (a packet takes its slots plus the return slot; the clock counts half-slots).
    std::vector<std::uint8_t> build_hop_channels(std::size_t packet_count) const;
    // Hop offsets in Hz from the centre channel, one per packet of the payload plan.
    void update_hop_plan();

    // Sample count of a run at ovs by the plan's formula (packet windows with bursting, else
    // the nominal packet lengths); packets in that run.
    uint64 planned_sample_count(uint32 ovs) const;
    uint64 planned_packet_count() const;

    // The most memory a generation holds at once per output sample (measured with
    // bench_generation_memory: 45, a DH5 packet with every impairment, the larger of heap and
    // resident-set peak; a quarter more): checked against the memory available before anything
    // is allocated.
    static constexpr uint64 k_peak_bytes_per_sample = 56;

    // Generates the whole waveform into out (given empty) at ovs samples per symbol. False, out
    // empty and SEQN as before, when the waveform is too large or beyond the memory available,
    // memory runs out, a step fails or the thread's stop request was raised (lib_stop_request.h;
    // nothing is reported then).
    bool generate(lib_iq_data_arr_t& out, uint32 ovs);

    // Differential phase symbols: the reference exp(j start_phase), then one symbol per bit pair
    // (DQPSK) or triple (8DPSK), a short last group filled with zeros.
    static void dqpsk_modulate(const std::vector<bool>& bits, std::vector<std::complex<fp64>>& symbols,
                               fp64 start_phase);
    static void d8psk_modulate(const std::vector<bool>& bits, std::vector<std::complex<fp64>>& symbols,
                               fp64 start_phase);
    // Root-raised-cosine shaping (roll-off 0.4, 8 symbols, unit tap-magnitude sum) of the
    // zero-stuffed symbols without the filter delay: symbols * ovs samples. False, samples to be
    // discarded, when asked to stop (lib_stop_request.h).
    static bool psk_pulse_shape(const std::vector<std::complex<fp64>>& symbols, lib_iq_data_arr_t& samples,
                                uint32 ovs);
    // The Bezier curve of the control points sampled at count equally spaced parameters 0 ... 1.
    static lib_iq_data_arr_t bezier_curve(const lib_iq_data_arr_t& points, std::size_t count);
    // The 3-microsecond fall of the EDR guard, from 1.0 towards 0.
    static std::vector<fp64> guard_ramp_down(uint32 ovs);
    // EDR synchronization sequence and trailer of a DPSK modulation type.
    static const std::vector<bool>& edr_sync_bits(int32 modulation);
    static const std::vector<bool>& edr_trailer_bits(int32 modulation);

protected:
    bool generate_single_packet(lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set,
                                const br_edr_payload_segment_t& cursor, uint32 ovs);
    bool generate_dirty_set(lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set,
                            br_edr_payload_segment_t& cursor, uint32 count, uint32 ovs);
    bool generate_multiple_packets(lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set,
                                   br_edr_payload_segment_t& cursor, uint32 ovs);
    bool modulate_gfsk_packet(const std::vector<bool>& bits, lib_iq_data_arr_t& out,
                              const br_edr_dirty_transmitter_set_t& set, uint32 ovs) const;
    bool modulate_edr_psk_packet(const std::vector<bool>& head, const std::vector<bool>& tail,
                                 lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set, uint32 ovs) const;
    // The DPSK symbols of the tail: 2 guard symbols, the reference, the data (with the
    // synchronization sequence and trailer for Standard packets) and, bursting, the ramp.
    void build_dpsk_symbols(const std::vector<bool>& tail, std::vector<std::complex<fp64>>& symbols) const;
    // Replaces the last 5 GFSK and the first 5 DPSK samples by the Bezier curve through them.
    static void smooth_junction(lib_iq_data_arr_t& g, lib_iq_data_arr_t& p);
    // Zeros up to the end of the window of the packet's slots plus the return slot; nothing
    // when the packet already fills it. False when asked to stop.
    bool append_idle_time(lib_iq_data_arr_t& out, uint32 ovs) const;

    bool generate_run(lib_iq_data_arr_t& out, uint32 ovs);
    bool apply_impairments(lib_iq_data_arr_t& out, const br_edr_dirty_transmitter_set_t& set) const;
    bool notify_when(bool condition);
    void rebound_power_settling();
    std::size_t enabled_dirty_sets() const;

    bool bursting_active = true;
    bounded_value_t<uint32> power_ramp{0, 10, 6, 6};
    bounded_value_t<uint32> power_settling{0, 20, 6, 6};
    bounded_value_t<fp64> modulation_index{0.05, 0.95, 0.315, 0.315};
    bool frequency_drift_state = false;
    bounded_value_t<int32> frequency_drift_type{k_drift_linear, k_drift_sine, k_drift_linear, k_drift_linear};
    bounded_value_t<int32> frequency_drift_deviation{-100000, 100000, 0, 0};
    bounded_value_t<int32> frequency_drift_rate{300, 10000, 1600, 1600};
    bounded_value_t<int32> frequency_offset{-100000, 100000, 0, 0};
    bounded_value_t<int32> symbol_timing_error{-50, 50, 0, 0};
    bounded_value_t<fp64> relative_power{-10.0, 10.0, 0.0, 0.0};
    bool dirty_transmitter_state = false;
    bounded_value_t<uint32> number_of_packets_per_set{1, 50, 1, 1};
    std::vector<br_edr_dirty_transmitter_set_t> dirty_transmitter_param;
    bool frequency_hopping_state = false;
    bounded_value_t<int32> hop_selection{k_selection_kernel, k_user_defined, k_selection_kernel, k_selection_kernel};
    bounded_value_t<uint32> hop_clk_state{0, k_hop_clock_mask, 0, 0};
    std::vector<std::uint8_t> user_hop_sequence;
    bounded_value_t<std::uint8_t> hop_channel{0, 78, 0, 0};
    std::array<std::uint8_t, k_channel_count> hop_register_bank{};
    fp64 symbol_rate = 1e6;
    fp64 sample_rate = 0.0;
    std::vector<int32> hop_offsets;
};

} // namespace dsq
