#pragma once
// RF level of the LE generator: burst shape (ramps, settling, idle time), transmitter
// impairments, the ten Dirty Transmitter sets and the sample rate, and the generation that turns
// packets into IQ samples: GFSK per packet, impairments, normalisation, ramps and idle time, over
// a single packet, a run of full, partial and padding packets, or the Dirty Transmitter sets.
#include "bluetooth_gfsk.h"
#include "bluetooth_le_dirty_transmitter_param.h"
#include "bluetooth_le_packet_parameters.h"

#include <cstdint>
#include <vector>

namespace dsq {

class bluetooth_le_parameters_t : public bluetooth_le_packet_parameters {
public:
    enum : int32 { k_drift_linear = 0, k_drift_sine = 1 };
    using dirty_set_t = bluetooth_le_dirty_transmitter_param_t;
    using distribution_t = bluetooth_le_payload_distribution_t;

    bluetooth_le_parameters_t();

    // Symbol rate by PHY, sample rate = symbol rate x get_oversampling_ratio(), then recalculate.
    void update_sample_rate() override;
    // Slot 5: samples per symbol; none at this level.
    virtual int32 get_oversampling_ratio() const { return 0; }

    bool get_bursting_active() const { return bursting_active; }
    int32 get_power_ramp() const { return power_ramp.value; }
    int32 get_power_settling() const { return power_settling.value; }
    const bounded_value_t<int32>& get_power_settling_bounds() const { return power_settling; }
    fp64 get_modulation_index() const { return modulation_index.value; }
    bool get_frequency_drift_state() const { return frequency_drift_state; }
    int32 get_frequency_drift_type() const { return frequency_drift_type.value; }
    int32 get_frequency_drift_deviation() const { return frequency_drift_deviation.value; }
    int32 get_frequency_drift_rate() const { return frequency_drift_rate.value; }
    int32 get_frequency_offset() const { return frequency_offset.value; }
    int32 get_symbol_timing_error() const { return symbol_timing_error.value; }
    bool get_dirty_transmitter_state() const { return dirty_transmitter_state; }
    int32 get_number_of_packets_per_set() const { return number_of_packets_per_set.value; }
    std::vector<dirty_set_t> get_dirty_transmitter_params() const { return dirty_transmitter_param; }
    fp64 get_symbol_rate() const { return symbol_rate; }
    fp64 get_sample_rate() const { return sample_rate; }

    void set_bursting_active(bool on);
    void set_power_ramp(int32 microseconds);
    // Bounds min(ramp, 20)..max(ramp, 20) first (value and default moved into them), then the set.
    void set_power_settling(int32 microseconds);
    void set_modulation_index(fp64 index);
    void set_frequency_drift_state(bool on);
    void set_frequency_drift_type(int32 type);
    void set_frequency_drift_deviation(int32 hz);
    void set_frequency_drift_rate(int32 hz);
    void set_frequency_offset(int32 hz);
    void set_symbol_timing_error(int32 ppm);
    void set_dirty_transmitter_state(bool on);
    void set_number_of_packets_per_set(int32 count);
    // Exactly ten sets, every modulation index a number, each clamped; otherwise refused (false,
    // the sets kept).
    bool set_dirty_transmitter_params(const std::vector<dirty_set_t>& sets);

    std::uint8_t count_active_dirty_sets() const;

    // Microseconds and samples of the whole waveform exactly as generate lays it out.
    uint64 planned_microseconds() const;
    uint64 planned_sample_count() const;

    // The most memory a generation holds at once per output sample (measured with
    // bench_generation_memory: 68, one packet with every impairment, the larger of heap and
    // resident-set peak; a quarter more): checked against the memory available before anything
    // is allocated.
    static constexpr uint64 k_peak_bytes_per_sample = 84;

    // Appends the whole waveform to out. False, out cleared, when the waveform would exceed the
    // sample limit or the memory available, memory runs out, a step refuses or the thread's stop
    // request was raised (lib_stop_request.h; nothing is reported then).
    bool generate(lib_iq_data_arr_t& out);
    // One packet with its burst, impairments, normalisation, ramps and idle time, appended.
    bool modulate_packet(lib_iq_data_arr_t& out, const dirty_set_t& set);
    // count packets; a payload that does not continue is modulated once and its samples repeated.
    bool generate_packets(lib_iq_data_arr_t& out, const dirty_set_t& set, uint64 count);
    // The packets of an LL_Data or test distribution with the impairments of the normal run.
    bool generate_distribution_run(lib_iq_data_arr_t& out, const distribution_t& distribution);
    // One packet carrying ceil(bits / 8) payload bytes; the header keeps its Length.
    bool modulate_partial_packet(lib_iq_data_arr_t& out, const dirty_set_t& set, uint64 bits);

protected:
    bool generate_run(lib_iq_data_arr_t& out);
    // One packet without its idle time, appended.
    bool modulate_burst(lib_iq_data_arr_t& out, const dirty_set_t& set);
    dirty_set_t normal_run_set() const;
    // The distribution the normal run follows: LL_Data on the data channel, the test packet of
    // type 0 on the test channel; null when the waveform is one packet.
    const distribution_t* run_distribution() const;
    uint64 symbols_per_microsecond() const;
    uint64 idle_samples() const;
    // Airtime of a packet of the run's PDU that carries payload_bytes bytes.
    uint64 run_packet_airtime(uint64 payload_bytes) const;
    void notify_when(bool condition);

    bool bursting_active = true;
    bounded_value_t<int32> power_ramp{0, 10, 6, 6};
    bounded_value_t<int32> power_settling{0, 20, 6, 6};
    bounded_value_t<fp64> modulation_index{0.45, 0.55, 0.5, 0.5};
    bool frequency_drift_state = false;
    bounded_value_t<int32> frequency_drift_type{k_drift_linear, k_drift_sine, k_drift_linear, k_drift_linear};
    bounded_value_t<int32> frequency_drift_deviation{-100000, 100000, 0, 0};
    bounded_value_t<int32> frequency_drift_rate{625, 1250, 1250, 1250};
    bounded_value_t<int32> frequency_offset{-100000, 100000, 0, 0};
    bounded_value_t<int32> symbol_timing_error{-50, 50, 0, 0};
    bool dirty_transmitter_state = false;
    bounded_value_t<int32> number_of_packets_per_set{1, 50, 1, 1};
    std::vector<dirty_set_t> dirty_transmitter_param;
    fp64 symbol_rate = 1e6;
    fp64 sample_rate = 0.0;

    // Working state of one packet, kept across packets and generations.
    std::vector<bool> packet_bits_;
    std::vector<std::int8_t> symbols_;
    lib_iq_data_arr_t burst_;
    gfsk_modulator_t modulator_;
};

} // namespace dsq
