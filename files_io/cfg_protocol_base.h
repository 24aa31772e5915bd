#pragma once
// The interface of every protocol configuration and the protocol type codes with their fixed
// state-file texts.
#include "signal_lib/lib_types.h"

#include <pugixml.hpp>

#include <cstdint>
#include <functional>
#include <map>
#include <string>

namespace dsq {

// Protocol type codes (state files, the factory, the page table).
namespace protocol_type {
constexpr int empty = 0;
constexpr int bluetooth_le = 1;
constexpr int bluetooth_br_edr = 2;
constexpr int custom_ofdm = 3;
constexpr int ieee_802154_oqpsk_bpsk = 4;
constexpr int ieee_802154_sun_fsk = 5;
constexpr int ieee_802154_sun_ofdm = 6;
constexpr int itu_t_g9959 = 7;
constexpr int custom_iq = 8;
constexpr int toolkit = 9;
} // namespace protocol_type

// Called with true after every effective parameter change (the page starts blinking Update).
using change_callback_t = std::function<void(bool)>;

class cfg_protocol_base_t {
public:
    cfg_protocol_base_t() = default;
    virtual ~cfg_protocol_base_t() = default;
    // A configuration owns its generator; it is never copied.
    cfg_protocol_base_t(const cfg_protocol_base_t&) = delete;
    cfg_protocol_base_t& operator=(const cfg_protocol_base_t&) = delete;

    // Fills iq with the waveform of the current parameters; false when generation failed.
    virtual bool generate_iq_data(lib_iq_data_arr_t& iq) = 0;
    // Writes the ".ARB" file at path (save_arb_file); false when generation or writing failed.
    virtual bool save_waveform_file(const std::string& path) = 0;
    // Sends the waveform to the instrument session the download dialog opened; true when the whole
    // byte stream was written.
    virtual bool download_waveform_to_instrument() = 0;
    // Every parameter back to its default.
    virtual void preset() = 0;
    // Reads a "ProtocolConfiguration" element of this protocol; false, nothing changed, otherwise.
    virtual bool load_state(pugi::xml_node element) = 0;
    // Fills an empty "ProtocolConfiguration" element ("ProtocolType" attribute and children).
    virtual bool save_state(pugi::xml_node element) = 0;

    // The resource elements (grid cells, with what each costs) of all the sections of one file
    // together may reach what one section may hold.
    static constexpr std::uint64_t k_max_state_resource_elements = std::uint64_t{2} * 2000 * 16384;
    // At most how many resource elements load_state would build from element, read from its
    // texts without building any; above k_max_state_resource_elements for a section that
    // load_state would refuse anyway. 0 for protocols without resource grids.
    virtual std::uint64_t get_state_element_bound(pugi::xml_node element) const
    {
        static_cast<void>(element);
        return 0;
    }
};

// Code to state-file text, 0 "Empty Protocol" to 9 "Toolkit". Built on first use, never changed.
const std::map<int, std::string>& protocol_type_names();

// The text of a code; an unknown code gives "" and a report (never throws).
std::string get_protocol_type_name(int protocol_type);

// The code whose text equals text exactly (case-sensitive); false, output unchanged, otherwise.
bool get_protocol_type_by_name(const std::string& text, int* protocol_type);

} // namespace dsq
