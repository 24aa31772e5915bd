/*
 * Wraps a bluetooth_br_edr_waveform_t. Apart from the two state-file overrides, each member is a
 * one-line inline call through generator_ that adds no checks or notification of its own, so
 * whatever range checking and change reporting exist belong to the generator. Getters are const
 * and return by value, so callers receive their own vectors, strings and records, and only three
 * setters return a result, each the generator's bool passed through unchanged.
 */
#pragma once
// The protocol configuration of Bluetooth BR/EDR waveforms (protocol type code 2): a thin facade
// over the generator it owns. Every parameter getter and setter forwards to the generator's
// member of the same name; generate, save and download run the generator on the calling thread;
// the state-file section stores every setting and recalls it so that the waveform generated
// afterwards is the one generated before saving.
#include "bluetooth_br_edr_waveform.h"
#include "cfg_bluetooth_facade.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace dsq {

class cfg_bluetooth_br_edr_t : public cfg_bluetooth_facade_t<bluetooth_br_edr_waveform_t> {
public:
    // Reads a BR/EDR section. False, nothing changed, for another element or protocol, or for a
    // user-bit text or hop sequence longer than their setters accept.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    // Waveform.
    void set_waveform_name(const std::string& name) { generator_->set_waveform_name(name); }
    std::string get_waveform_name() const { return generator_->get_waveform_name(); }
    void set_iq_map(int32 map) { generator_->set_iq_map(map); }
    int32 get_iq_map() const { return generator_->get_iq_map(); }
    void set_oversampling_ratio(uint32 ratio) { generator_->set_oversampling_ratio(ratio); }
    uint32 get_oversampling_ratio() const { return generator_->get_oversampling_ratio(); }
    // Read-only here: no setter exists for them, and they change only when the generator
    // recomputes them.
    uint64 get_total_sample_points() const { return generator_->get_total_sample_points(); }
    fp64 get_waveform_length() const { return generator_->get_waveform_length(); }

    // Burst, impairments, dirty transmitter and hopping.
    void set_bursting_active(bool on) { generator_->set_bursting_active(on); }
    bool get_bursting_active() const { return generator_->get_bursting_active(); }
    void set_power_ramp(uint32 us) { generator_->set_power_ramp(us); }
    uint32 get_power_ramp() const { return generator_->get_power_ramp(); }
    void set_power_settling(uint32 us) { generator_->set_power_settling(us); }
    uint32 get_power_settling() const { return generator_->get_power_settling(); }
    void set_modulation_index(fp64 index) { generator_->set_modulation_index(index); }
    fp64 get_modulation_index() const { return generator_->get_modulation_index(); }
    void set_frequency_drift_state(bool on) { generator_->set_frequency_drift_state(on); }
    bool get_frequency_drift_state() const { return generator_->get_frequency_drift_state(); }
    void set_frequency_drift_type(int32 type) { generator_->set_frequency_drift_type(type); }
    int32 get_frequency_drift_type() const { return generator_->get_frequency_drift_type(); }
    void set_frequency_drift_deviation(int32 hz) { generator_->set_frequency_drift_deviation(hz); }
    int32 get_frequency_drift_deviation() const { return generator_->get_frequency_drift_deviation(); }
    void set_frequency_drift_rate(int32 hz) { generator_->set_frequency_drift_rate(hz); }
    int32 get_frequency_drift_rate() const { return generator_->get_frequency_drift_rate(); }
    void set_frequency_offset(int32 hz) { generator_->set_frequency_offset(hz); }
    int32 get_frequency_offset() const { return generator_->get_frequency_offset(); }
    void set_symbol_timing_error(int32 ppm) { generator_->set_symbol_timing_error(ppm); }
    int32 get_symbol_timing_error() const { return generator_->get_symbol_timing_error(); }
    void set_relative_power(fp64 db) { generator_->set_relative_power(db); }
    fp64 get_relative_power() const { return generator_->get_relative_power(); }
    void set_dirty_transmitter_state(bool on) { generator_->set_dirty_transmitter_state(on); }
    bool get_dirty_transmitter_state() const { return generator_->get_dirty_transmitter_state(); }
    void set_number_of_packets_per_set(uint32 count) { generator_->set_number_of_packets_per_set(count); }
    uint32 get_number_of_packets_per_set() const { return generator_->get_number_of_packets_per_set(); }
    // One of the three setters that report back; the bool is the generator's answer, passed
    // through unchanged.
    bool set_dirty_transmitter_params(std::vector<br_edr_dirty_transmitter_set_t> sets)
    {
        return generator_->set_dirty_transmitter_params(sets);
    }
    // Returned by value: editing the vector changes nothing until it is passed back to
    // set_dirty_transmitter_params.
    std::vector<br_edr_dirty_transmitter_set_t> get_dirty_transmitter_params() const
    {
        return generator_->get_dirty_transmitter_params();
    }
    void set_frequency_hopping_state(bool on) { generator_->set_frequency_hopping_state(on); }
    bool get_frequency_hopping_state() const { return generator_->get_frequency_hopping_state(); }
    void set_hop_selection(int32 selection) { generator_->set_hop_selection(selection); }
    int32 get_hop_selection() const { return generator_->get_hop_selection(); }
    void set_hop_clk_state(uint32 clock) { generator_->set_hop_clk_state(clock); }
    uint32 get_hop_clk_state() const { return generator_->get_hop_clk_state(); }
    // Taken by const reference and forwarded as is; the bool is the generator's.
    bool set_user_hop_sequence(const std::vector<std::uint8_t>& channels)
    {
        return generator_->set_user_hop_sequence(channels);
    }
    std::vector<std::uint8_t> get_user_hop_sequence() const { return generator_->get_user_hop_sequence(); }
    void set_hop_channel(std::uint8_t channel) { generator_->set_hop_channel(channel); }
    std::uint8_t get_hop_channel() const { return generator_->get_hop_channel(); }

    // Packet.
    void set_bluetooth_mode(int32 mode) { generator_->set_bluetooth_mode(mode); }
    int32 get_bluetooth_mode() const { return generator_->get_bluetooth_mode(); }
    void set_transport_mode(int32 mode) { generator_->set_transport_mode(mode); }
    int32 get_transport_mode() const { return generator_->get_transport_mode(); }
    void set_br_sco_packet_type(int32 type) { generator_->set_br_sco_packet_type(type); }
    int32 get_br_sco_packet_type() const { return generator_->get_br_sco_packet_type(); }
    void set_br_esco_packet_type(int32 type) { generator_->set_br_esco_packet_type(type); }
    int32 get_br_esco_packet_type() const { return generator_->get_br_esco_packet_type(); }
    void set_br_acl_packet_type(int32 type) { generator_->set_br_acl_packet_type(type); }
    int32 get_br_acl_packet_type() const { return generator_->get_br_acl_packet_type(); }
    void set_edr_esco_packet_type(int32 type) { generator_->set_edr_esco_packet_type(type); }
    int32 get_edr_esco_packet_type() const { return generator_->get_edr_esco_packet_type(); }
    void set_edr_acl_packet_type(int32 type) { generator_->set_edr_acl_packet_type(type); }
    int32 get_edr_acl_packet_type() const { return generator_->get_edr_acl_packet_type(); }
    // Only getters: the facade offers no way to set occupied slots or modulation type, so they are
    // whatever the generator reports for the current settings.
    int32 get_occupied_slots() const { return generator_->get_occupied_slots(); }
    int32 get_modulation_type() const { return generator_->get_modulation_type(); }
    void set_packet_data_type(int32 type) { generator_->set_packet_data_type(type); }
    int32 get_packet_data_type() const { return generator_->get_packet_data_type(); }
    // bd_addr and the LAP, UAP and NAP forwarders below are independent calls here; any coupling
    // between them is the generator's, not the facade's.
    void set_bd_addr(uint64 address) { generator_->set_bd_addr(address); }
    uint64 get_bd_addr() const { return generator_->get_bd_addr(); }
    void set_lap(uint32 value) { generator_->set_lap(value); }
    uint32 get_lap() const { return generator_->get_lap(); }
    void set_uap(std::uint8_t value) { generator_->set_uap(value); }
    std::uint8_t get_uap() const { return generator_->get_uap(); }
    void set_nap(std::uint16_t value) { generator_->set_nap(value); }
    std::uint16_t get_nap() const { return generator_->get_nap(); }
    void set_lt_addr(std::uint8_t value) { generator_->set_lt_addr(value); }
    std::uint8_t get_lt_addr() const { return generator_->get_lt_addr(); }
    void set_flow(bool on) { generator_->set_flow(on); }
    bool get_flow() const { return generator_->get_flow(); }
    void set_areq(bool on) { generator_->set_areq(on); }
    bool get_areq() const { return generator_->get_areq(); }
    void set_seqn(bool on) { generator_->set_seqn(on); }
    bool get_seqn() const { return generator_->get_seqn(); }
    void set_user_payload_length(std::uint16_t bytes) { generator_->set_user_payload_length(bytes); }
    std::uint16_t get_user_payload_length() const { return generator_->get_user_payload_length(); }
    void set_total_symbol_num(uint32 symbols) { generator_->set_total_symbol_num(symbols); }
    uint32 get_total_symbol_num() const { return generator_->get_total_symbol_num(); }
    // Replaces the whole plan in one call. Its defaults pair 216 bits with a repetition of 216 /
    // 511, about 0.42, the stream length over the 511-bit period of PN9 (payload_data_type 0).
    void set_payload_setting(br_edr_payload_setting_t setting) { generator_->set_payload_setting(setting); }
    // A copy; operator!= from br_edr_packet_records.h tells whether passing a modified copy back
    // would change anything.
    br_edr_payload_setting_t get_payload_setting() const { return generator_->get_payload_setting(); }
    void set_data_whitening(bool on) { generator_->set_data_whitening(on); }
    bool get_data_whitening() const { return generator_->get_data_whitening(); }
    void set_llid(std::uint8_t value) { generator_->set_llid(value); }
    std::uint8_t get_llid() const { return generator_->get_llid(); }
    void set_payload_flow(bool on) { generator_->set_payload_flow(on); }
    bool get_payload_flow() const { return generator_->get_payload_flow(); }
    void set_fhs_eir(bool on) { generator_->set_fhs_eir(on); }
    bool get_fhs_eir() const { return generator_->get_fhs_eir(); }
    void set_fhs_sr(std::uint8_t value) { generator_->set_fhs_sr(value); }
    std::uint8_t get_fhs_sr() const { return generator_->get_fhs_sr(); }
    void set_fhs_class_of_device(uint32 value) { generator_->set_fhs_class_of_device(value); }
    uint32 get_fhs_class_of_device() const { return generator_->get_fhs_class_of_device(); }
    void set_fhs_clk(uint32 value) { generator_->set_fhs_clk(value); }
    uint32 get_fhs_clk() const { return generator_->get_fhs_clk(); }
    void set_fhs_page_scan_mode(std::uint8_t value) { generator_->set_fhs_page_scan_mode(value); }
    std::uint8_t get_fhs_page_scan_mode() const { return generator_->get_fhs_page_scan_mode(); }
    // The voice source is saved with the payload_data_type words, so 0, 1 and 2 are written as
    // PN9, PN15 and User.
    void set_voice_payload_data(int32 source) { generator_->set_voice_payload_data(source); }
    int32 get_voice_payload_data() const { return generator_->get_voice_payload_data(); }
    // The third setter with a result, passed through from the generator; get_user_defined_bits
    // returns the text as a new string.
    bool set_user_defined_bits(const std::string& text) { return generator_->set_user_defined_bits(text); }
    std::string get_user_defined_bits() const { return generator_->get_user_defined_bits(); }
    // A copy of a packet-type row (lengths in symbols, payload bytes, CRC, FEC, modulation) as the
    // generator reports it.
    br_edr_packet_type_info_t get_packet_type_info() const { return generator_->get_packet_type_info(); }
};

} // namespace dsq
