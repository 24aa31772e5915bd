#pragma once
// The protocol configuration of ITU-T G.9959 (Z-Wave) waveforms (protocol type code 7): a thin
// facade over the generator and PN setup node it owns. Every parameter getter and setter forwards
// to the generator's member of the same name; generate, save and download run the generator on
// the calling thread.
#include "ITU_T_G_9959_waveform.h"
#include "cfg_iot_facade.h"

#include <cstdint>
#include <string>

namespace dsq {

class cfg_ITU_T_G_9959_t : public cfg_iot_facade_t<ITU_T_G_9959_waveform_t, cfg_protocol_base_t> {
public:
    cfg_ITU_T_G_9959_t() = default;
    // Adopts other's generator and node; other is left at its defaults.
    cfg_ITU_T_G_9959_t& operator=(cfg_ITU_T_G_9959_t&& other) = default;

    // The G.9959 state-file section: save writes the whole tree (false for an element not named
    // "ProtocolConfiguration"); load hands every value to the setters, those that bound others
    // first, and refuses (false, nothing changed) another element, another protocol type or user
    // bits over the node's cap.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    // General settings.
    void set_rate_type(g9959_rate_type_t rate) { generator_->set_rate_type(rate); }
    g9959_rate_type_t get_rate_type() const { return generator_->get_rate_type(); }
    void set_modulation_type(g9959_modulation_type_t type) { generator_->set_modulation_type(type); }
    g9959_modulation_type_t get_modulation_type() const { return generator_->get_modulation_type(); }
    g9959_coding_type_t get_coding_type() const { return generator_->get_coding_type(); }
    g9959_separation_t get_separation() const { return generator_->get_separation(); }
    void set_idle_interval_us(uint32 microseconds) { generator_->set_idle_interval_us(microseconds); }
    uint32 get_idle_interval_us() const { return generator_->get_idle_interval_us(); }
    void set_ramp_symbols(uint32 symbols) { generator_->set_ramp_symbols(symbols); }
    uint32 get_ramp_symbols() const { return generator_->get_ramp_symbols(); }
    void set_ramp_mode(iot_ramp_mode_t mode) { generator_->set_ramp_mode(mode); }
    iot_ramp_mode_t get_ramp_mode() const { return generator_->get_ramp_mode(); }

    // Packet.
    uint32 get_ppdu_length() const { return generator_->get_ppdu_length(); }
    void set_preamble_length(uint32 octets) { generator_->set_preamble_length(octets); }
    uint32 get_preamble_length() const { return generator_->get_preamble_length(); }
    void set_sof(std::uint8_t octet) { generator_->set_sof(octet); }
    std::uint8_t get_sof() const { return generator_->get_sof(); }
    void set_eof(bool on) { generator_->set_eof(on); }
    bool get_eof() const { return generator_->get_eof(); }

    // PSDU (the MAC header state, data mode and FCS state forward through the facade).
    void set_mac_header(ITU_T_G_9959_mac_header_t header) { generator_->set_mac_header(header); }
    ITU_T_G_9959_mac_header_t get_mac_header() const { return generator_->get_mac_header(); }
    void set_sequence_number_state(bool on) { generator_->set_sequence_number_state(on); }
    bool get_sequence_number_state() const { return generator_->get_sequence_number_state(); }
    void set_data_length(std::uint8_t octets) { generator_->set_data_length(octets); }
    std::uint8_t get_data_length() const { return generator_->get_data_length(); }

private:
    void load_general_settings(pugi::xml_node general);
    void load_psdu_settings(pugi::xml_node psdu);
};

} // namespace dsq
