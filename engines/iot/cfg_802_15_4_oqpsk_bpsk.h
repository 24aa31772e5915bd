#pragma once
// The protocol configuration of IEEE 802.15.4 O-QPSK/BPSK waveforms (protocol type code 4): a thin
// facade over the generator and PN setup node it owns. Every parameter getter and setter forwards
// to the generator's member of the same name; generate, save and download run the generator on
// the calling thread.
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "cfg_iot_facade.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace dsq {

class cfg_802_15_4_oqpsk_bpsk_t : public cfg_iot_facade_t<_802_15_4_oqpsk_bpsk_waveform_parameters_t> {
public:
    cfg_802_15_4_oqpsk_bpsk_t() = default;
    // Adopts other's generator and node; other is left at its defaults.
    cfg_802_15_4_oqpsk_bpsk_t& operator=(cfg_802_15_4_oqpsk_bpsk_t&& other) = default;

    // The O-QPSK/BPSK state-file section: save writes the whole tree (false for an element not
    // named "ProtocolConfiguration"); load hands every value to the setters, and refuses (false,
    // nothing changed) another element, another protocol type or user bits over the node's cap.
    bool load_state(pugi::xml_node element) override;
    bool save_state(pugi::xml_node element) override;

    // PHY.
    void set_phy_scheme(int32 scheme) { generator_->set_phy_scheme(scheme); }
    int32 get_phy_scheme() const { return generator_->get_phy_scheme(); }
    void set_idle_interval_time(fp64 seconds) { generator_->set_idle_interval_time(seconds); }
    fp64 get_idle_interval_time() const { return generator_->get_idle_interval_time(); }
    fp64 get_data_rate() const { return generator_->get_data_rate(); }
    void set_frequency_band(int32 band) { generator_->set_frequency_band(band); }
    int32 get_frequency_band() const { return generator_->get_frequency_band(); }
    const std::uint8_t* get_preamble() const { return generator_->get_preamble(); }
    std::uint8_t get_sfd() const { return generator_->get_sfd(); }
    std::uint8_t get_phr() const { return generator_->get_phr(); }
    // The payload in octets, at most 127: a larger value saturates at 255 before the clamp.
    void set_data_length(uint32 octets) { generator_->set_data_length(std::uint8_t(std::min<uint32>(octets, 255))); }
    std::uint8_t get_data_length() const { return std::uint8_t(generator_->get_data_length()); }
};

} // namespace dsq
