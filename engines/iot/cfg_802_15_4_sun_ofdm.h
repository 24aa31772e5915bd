#pragma once
// The protocol configuration of IEEE 802.15.4 SUN OFDM waveforms (protocol type code 6): a thin
// facade over the generator and PN setup node it owns. Every parameter getter and setter forwards
// to the generator's member of the same name; generate, save and download run the generator on
// the calling thread.
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "cfg_iot_facade.h"

#include <cstdint>
#include <string>

namespace dsq {

class cfg_802_15_4_sun_ofdm_t : public cfg_iot_facade_t<_802_15_4_sun_ofdm_waveform_parameters_t> {
public:
    cfg_802_15_4_sun_ofdm_t() = default;
    // Adopts other's generator and node; other is left at its defaults.
    cfg_802_15_4_sun_ofdm_t& operator=(cfg_802_15_4_sun_ofdm_t&& other) = default;

    // The SUN OFDM state-file section: save writes the whole tree (false for an element not named
    // "ProtocolConfiguration"); load hands every value to the setters, those that set bounds
    // first, and refuses (false, nothing changed) another element, another protocol type or user
    // bits over the node's cap.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    // OFDM settings.
    void set_option(sun_ofdm_option_t option) { generator_->set_option(option); }
    sun_ofdm_option_t get_option() const { return generator_->get_option(); }
    std::uint8_t get_fft_size() const { return generator_->get_fft_size(); }
    void set_idle_interval(uint32 microseconds) { generator_->set_idle_interval(microseconds); }
    uint32 get_idle_interval() const { return generator_->get_idle_interval(); }
    void set_windowing_length(uint32 samples) { generator_->set_windowing_length(samples); }
    uint32 get_windowing_length() const { return generator_->get_windowing_length(); }
    void set_stf_filter_state(bool on) { generator_->set_stf_filter_state(on); }
    bool get_stf_filter_state() const { return generator_->get_stf_filter_state(); }
    void set_filter_type(sun_ofdm_filter_type_t type) { generator_->set_filter_type(type); }
    sun_ofdm_filter_type_t get_filter_type() const { return generator_->get_filter_type(); }
    // The alpha (Gaussian: BT) of the current filter type; 0.0 and no change without a filter.
    void set_filter_alpha(fp64 alpha) { generator_->set_filter_alpha(alpha); }
    fp64 get_filter_alpha() const { return generator_->get_filter_alpha(); }

    // Packet.
    void set_mcs_level(sun_ofdm_mcs_t mcs) { generator_->set_mcs_level(mcs); }
    sun_ofdm_mcs_t get_mcs_level() const { return generator_->get_mcs_level(); }
    std::string get_modulation_coding() const { return generator_->get_modulation_coding(); }
    void set_scrambler(sun_ofdm_scrambler_seed_t seed_index) { generator_->set_scrambler(seed_index); }
    sun_ofdm_scrambler_seed_t get_scrambler() const { return generator_->get_scrambler(); }
    void set_interleaving(bool on) { generator_->set_interleaving(on); }
    bool get_interleaving() const { return generator_->get_interleaving(); }
    void set_fcs_type(sun_ofdm_fcs_type_t type) { generator_->set_fcs_type(type); }
    sun_ofdm_fcs_type_t get_fcs_type() const { return generator_->get_fcs_type(); }
    void set_data_length(std::uint16_t octets) { generator_->set_data_length(octets); }
    std::uint16_t get_data_length() const { return generator_->get_data_length(); }
    std::uint16_t get_padding_bits() const { return generator_->get_padding_bits(); }
    std::uint16_t get_number_of_ofdm_symbols() const { return generator_->get_number_of_ofdm_symbols(); }
    sun_ofdm_phr_info_t get_phr_info() const { return generator_->get_phr_info(); }

private:
    void load_ofdm_settings(pugi::xml_node ofdm);
    void load_packet_settings(pugi::xml_node packet);
};

} // namespace dsq
