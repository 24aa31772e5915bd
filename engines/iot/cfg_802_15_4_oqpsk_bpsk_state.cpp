// The O-QPSK/BPSK section of ".state" and ".project" files: the waveform settings, the packet
// settings with the PPDU octets (written only), the PSDU group and the impairments. Reading hands
// every value to the configuration's setters, the values that set bounds before those they bound.
#include "cfg_802_15_4_oqpsk_bpsk.h"

#include "files_io/arb_packet_helpers.h"
#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <cstring>

namespace dsq {

using namespace state_xml;

namespace {

// Both save and load refuse an element of any other name, so callers must pass the section element
// itself.
const char* const k_section_name = "ProtocolConfiguration";

// The words written for each scheme number; iot_word_of converts on save, and apply_word converts
// back on load.
const iot_word_table_t& phy_scheme_names()
{
    static const iot_word_table_t table = {{k_phy_oqpsk, "OQPSK"}, {k_phy_bpsk, "BPSK"}};
    return table;
}

// Band words, used the same way as the scheme words.
const iot_word_table_t& frequency_band_names()
{
    static const iot_word_table_t table = {
        {k_band_780, "780MHz"}, {k_band_868, "868MHz"}, {k_band_915, "915MHz"}, {k_band_2450, "2450MHz"}};
    return table;
}

// Each octet becomes two hex digits, in array order; for example, octets 0x12 and 0x34 give
// "1234", and a count of zero gives an empty string.
std::string hex_octets(const std::uint8_t* octets, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count; ++i)
        text += int_to_hex_string(std::int32_t(octets[i]), 2);
    return text;
}

} // namespace

bool cfg_802_15_4_oqpsk_bpsk_t::save_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // The protocol is written as its name, and load_state accepts the section only when this name
    // maps back to the O-QPSK/BPSK type.
    element.append_attribute("ProtocolType") = get_protocol_type_name(protocol_type::ieee_802154_oqpsk_bpsk).c_str();

    // The marker node is nested inside the waveform node that save_basic_setup_node returns, and
    // load_state looks for it at that same path.
    pugi::xml_node waveform = save_basic_setup_node(element);
    pugi::xml_node marker = waveform.append_child("MarkerSetupNode");
    add_text(marker, "MarkerOneSource", iot_word_of(iot_marker_source_names(), get_marker_one_source()));
    add_text(marker, "MarkerTwoSource", iot_word_of(iot_marker_source_names(), get_marker_two_source()));

    pugi::xml_node packet = element.append_child("PacketSetupNode");
    add_text(packet, "PhyScheme", iot_word_of(phy_scheme_names(), get_phy_scheme()));
    add_double(packet, "IdleIntervalTime", get_idle_interval_time());
    add_text(packet, "FrequencyBand", iot_word_of(frequency_band_names(), get_frequency_band()));
    pugi::xml_node ppdu = packet.append_child("PpduSetupNode");
    // get_preamble must point at four or more octets; exactly four are written.
    add_text(ppdu, "Preamble", hex_octets(get_preamble(), 4));
    // The one-octet values are copied into locals so that their addresses can go to hex_octets.
    const std::uint8_t sfd = get_sfd();
    const std::uint8_t phr = get_phr();
    add_text(ppdu, "Sfd", hex_octets(&sfd, 1));
    add_text(ppdu, "Phr", hex_octets(&phr, 1));
    // The PSDU group sits inside the PPDU node, which is why load_state finds it at
    // PacketSetupNode/PpduSetupNode/PsduSetupNode.
    save_psdu_setup_node(ppdu);
    pugi::xml_node impairments = packet.append_child("ImpairmentsNode");
    add_integer(impairments, "SymbolTimingError", get_symbol_timing_error());
    add_double(impairments, "FrequencyOffset", get_frequency_offset());
    return true;
}

bool cfg_802_15_4_oqpsk_bpsk_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    int protocol = protocol_type::empty;
    // An unknown name and a known but different protocol are refused in the same way, before
    // anything is changed.
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &protocol) ||
        protocol != protocol_type::ieee_802154_oqpsk_bpsk)
        return false;
    const pugi::xml_node packet = element.child("PacketSetupNode");
    const pugi::xml_node psdu = packet.child("PpduSetupNode").child("PsduSetupNode");
    // This is checked before any setter runs, so a refused section leaves the configuration as it
    // was.
    if (!psdu_setup_node_acceptable(psdu))
        return false;

    // The scheme bounds the band.
    apply_word(packet, "PhyScheme", phy_scheme_names(), [this](int32 v) { set_phy_scheme(v); });
    set_idle_interval_time(child_double(packet, "IdleIntervalTime"));
    apply_word(packet, "FrequencyBand", frequency_band_names(), [this](int32 v) { set_frequency_band(v); });
    load_psdu_setup_node(psdu);
    const pugi::xml_node impairments = packet.child("ImpairmentsNode");
    set_symbol_timing_error(child_number<int32>(impairments, "SymbolTimingError"));
    set_frequency_offset(child_double(impairments, "FrequencyOffset"));

    // The waveform settings and markers are applied only after all the packet settings.
    const pugi::xml_node waveform = element.child("WaveformSetupNode");
    load_basic_setup_node(waveform);
    const pugi::xml_node marker = waveform.child("MarkerSetupNode");
    apply_word(marker, "MarkerOneSource", iot_marker_source_names(), [this](int32 v) { set_marker_one_source(v); });
    apply_word(marker, "MarkerTwoSource", iot_marker_source_names(), [this](int32 v) { set_marker_two_source(v); });
    return true;
}

} // namespace dsq
