#pragma once
// The protocol configuration of IEEE 802.15.4 SUN FSK waveforms (protocol type code 5): a thin
// facade over the generator and PN setup node it owns. Every parameter getter and setter forwards
// to the generator's member of the same name; generate, save and download run the generator on
// the calling thread.
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "cfg_iot_facade.h"

#include <cstdint>
#include <string>

namespace dsq {

class cfg_802_15_4_sun_fsk_t : public cfg_iot_facade_t<_802_15_4_sun_fsk_waveform_parameters_t> {
public:
    // The longest bit-list text a section may hold, in comma-separated pieces (the longest
    // preamble pattern).
    static constexpr std::size_t k_max_bit_list_pieces = 16000;

    cfg_802_15_4_sun_fsk_t() = default;
    // Adopts other's generator and node; other is left at its defaults.
    cfg_802_15_4_sun_fsk_t& operator=(cfg_802_15_4_sun_fsk_t&& other) = default;

    // The SUN FSK state-file section: save writes the whole tree (false for an element not named
    // "ProtocolConfiguration"); load hands every value to the setters, those that set bounds
    // first, and refuses (false, nothing changed) another element, another protocol type, a bit
    // list over k_max_bit_list_pieces or user bits over the node's cap.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    // FSK settings.
    void set_data_rate(fp64 kbps) { generator_->set_data_rate(kbps); }
    fp64 get_data_rate() const { return generator_->get_data_rate(); }
    void set_modulation_type(int32 type) { generator_->set_modulation_type(type); }
    int32 get_modulation_type() const { return generator_->get_modulation_type(); }
    void set_modulation_index(fp64 index) { generator_->set_modulation_index(index); }
    fp64 get_modulation_index() const { return generator_->get_modulation_index(); }
    void set_idle_interval_us(uint32 microseconds) { generator_->set_idle_interval_us(microseconds); }
    uint32 get_idle_interval_us() const { return generator_->get_idle_interval_us(); }
    void set_ramp_symbols(std::uint8_t symbols) { generator_->set_ramp_symbols(symbols); }
    std::uint8_t get_ramp_symbols() const { return generator_->get_ramp_symbols(); }
    void set_ramp_mode(int32 mode) { generator_->set_ramp_mode(mode); }
    int32 get_ramp_mode() const { return generator_->get_ramp_mode(); }

    // Packet.
    void set_preamble_sequence(const sun_fsk_bits_t& bits) { generator_->set_preamble_sequence(bits); }
    sun_fsk_bits_t get_preamble_sequence() const { return generator_->get_preamble_sequence(); }
    void set_preamble_length(std::uint16_t bits) { generator_->set_preamble_length(bits); }
    std::uint16_t get_preamble_length() const { return generator_->get_preamble_length(); }
    void set_sfd_index(bool second) { generator_->set_sfd_index(second); }
    bool get_sfd_index() const { return generator_->get_sfd_index(); }
    void set_sfd_customized(bool on) { generator_->set_sfd_customized(on); }
    bool get_sfd_customized() const { return generator_->get_sfd_customized(); }
    void set_sfd_sequence(const sun_fsk_bits_t& bits) { generator_->set_sfd_sequence(bits); }
    sun_fsk_bits_t get_sfd_sequence() const { return generator_->get_sfd_sequence(); }
    void set_mode_switch(bool on) { generator_->set_mode_switch(on); }
    bool get_mode_switch() const { return generator_->get_mode_switch(); }
    void set_normal_phr(std::uint16_t word) { generator_->set_normal_phr(word); }
    std::uint16_t get_normal_phr() const { return generator_->get_normal_phr(); }
    void set_mode_switch_phr(uint32 packed) { generator_->set_mode_switch_phr(packed); }
    uint32 get_mode_switch_phr() const { return generator_->get_mode_switch_phr(); }
    void set_fec_type(int32 type) { generator_->set_fec_type(type); }
    int32 get_fec_type() const { return generator_->get_fec_type(); }
    void set_interleaving_state(bool on) { generator_->set_interleaving_state(on); }
    bool get_interleaving_state() const { return generator_->get_interleaving_state(); }
    int32 get_padding_bits() const { return generator_->get_padding_bits(); }
    void set_data_length(std::uint16_t octets) { generator_->set_data_length(octets); }
    std::uint16_t get_data_length() const { return generator_->get_data_length(); }

private:
    void load_fsk_settings(pugi::xml_node packet_parent);
    void load_packet_settings(pugi::xml_node packet);
};

} // namespace dsq
