// The SUN FSK section of ".state" and ".project" files: the waveform settings, the FSK settings,
// the packet settings with the bit lists and both PHRs, the PSDU group and the impairments.
// Reading hands every value to the configuration's setters, those that set bounds or replace the
// SFD before the values they bound or replace.
#include "cfg_802_15_4_sun_fsk.h"

#include "cfg_custom_ofdm_common.h"
#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

namespace dsq {

using namespace state_xml;

namespace {

using text_t = custom_ofdm_mod::cfg_custom_ofdm_common_t;

// Both save and load refuse an element of any other name.
const char* const k_section_name = "ProtocolConfiguration";

const iot_word_table_t& modulation_type_names()
{
    static const iot_word_table_t table = {{k_sun_fsk_2fsk, "2FSK"}, {k_sun_fsk_4fsk, "4FSK"}};
    return table;
}

const iot_word_table_t& fec_type_names()
{
    static const iot_word_table_t table = {
        {k_sun_fsk_fec_none, "NONE"}, {k_sun_fsk_fec_rsc, "RSC"}, {k_sun_fsk_fec_nrnsc, "NRNSC"}};
    return table;
}

// One bit field of a packed PHR: element name, first bit, width.
struct phr_field_t {
    const char* name;
    unsigned shift;
    unsigned width;
};

// Normal PHR bits: 0 for the mode switch, 3 for the FCS type, 4 for data whitening and 5 to 15 for
// the frame length; bits 1 and 2 are neither written nor read.
const phr_field_t k_normal_phr[] = {{"ModeSwitch", 0, 1}, {"FcsType", 3, 1}, {"DataWhitening", 4, 1}, {"FrameLength", 5, 11}};
// The mode-switch PHR fields together fill bits 0 to 15 of the packed value.
const phr_field_t k_mode_switch_phr[] = {{"ModeSwitch", 0, 1}, {"ModeSwitchParameter", 1, 2}, {"NewModeFec", 3, 1},
                                         {"NewMode", 4, 7},    {"Chacksum", 11, 4},           {"ParityChack", 15, 1}};
// The new-mode fields take bits 16 to 22 of the same packed value as the mode-switch PHR and are
// saved in a nested node.
const phr_field_t k_new_mode[] = {{"Page", 16, 1}, {"ModulationScheme", 17, 2}, {"Mode", 19, 4}};

// Each field is shifted down to bit 0 and masked to its width. For example, a normal PHR of 321
// gives ModeSwitch 1, FcsType 0, DataWhitening 0 and FrameLength 10 (321 >> 5).
template <std::size_t n>
void save_fields(pugi::xml_node node, const phr_field_t (&fields)[n], uint32 value)
{
    for (const phr_field_t& f : fields)
        add_integer(node, f.name, (value >> f.shift) & ((1u << f.width) - 1u));
}

// Each field is read with its width from child_bits, shifted up to its first bit and ORed in. For
// example, FrameLength 10 and ModeSwitch 1 rebuild 10 << 5 | 1 = 321.
template <std::size_t n>
uint32 load_fields(pugi::xml_node node, const phr_field_t (&fields)[n])
{
    uint32 value = 0;
    for (const phr_field_t& f : fields)
        value |= uint32(child_bits(node, f.name, f.width)) << f.shift;
    return value;
}

// Each bit becomes "1" or "0", joined by commas; for example, bits 1, 0, 1 give "1,0,1", which
// bit_list reads back unchanged.
std::string bit_list_text(const sun_fsk_bits_t& bits)
{
    std::vector<std::string> pieces;
    pieces.reserve(bits.size());
    for (const bool bit : bits)
        pieces.emplace_back(bit ? "1" : "0");
    std::string text;
    text_t::_join_string(pieces, text, ',');
    return text;
}

// Every piece one bit: 1 when its leading number is not 0 (a piece without one counts as 0).
sun_fsk_bits_t bit_list(pugi::xml_node parent, const char* name)
{
    std::vector<std::string> pieces;
    text_t::_split_string(child_text(parent, name), pieces, ',');
    sun_fsk_bits_t bits;
    bits.reserve(pieces.size());
    // For example, "1,0,2" gives the bits 1, 0, 1, since 2 is not 0.
    for (const std::string& piece : pieces) {
        std::int32_t value = 0;
        text_t::_string_to_int(piece, value);
        bits.push_back(value != 0);
    }
    return bits;
}

// Pieces counted before any is split off.
bool bit_list_acceptable(pugi::xml_node parent, const char* name)
{
    const char* text = parent.child(name).text().get();
    const std::size_t length = std::strlen(text);
    // The pieces number one more than the commas, so fewer than 16000 commas means at most 16000
    // pieces. A missing element has empty text, no commas, and passes.
    return std::size_t(std::count(text, text + length, ',')) < cfg_802_15_4_sun_fsk_t::k_max_bit_list_pieces;
}

} // namespace

bool cfg_802_15_4_sun_fsk_t::save_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    element.append_attribute("ProtocolType") = get_protocol_type_name(protocol_type::ieee_802154_sun_fsk).c_str();

    // The waveform node goes straight under the section, beside the protocol node and not inside
    // it.
    save_basic_setup_node(element);

    pugi::xml_node protocol = element.append_child("ProtocolSetupNode");
    pugi::xml_node fsk = protocol.append_child("FskSettingNode");
    add_double(fsk, "DataRate", get_data_rate());
    add_text(fsk, "ModulationType", iot_word_of(modulation_type_names(), get_modulation_type()));
    add_double(fsk, "ModulationIndex", get_modulation_index());
    add_integer(fsk, "IdleIntervalUs", get_idle_interval_us());
    add_integer(fsk, "RampSymbols", unsigned(get_ramp_symbols()));
    add_text(fsk, "RampMode", iot_word_of(iot_ramp_mode_names(), get_ramp_mode()));

    pugi::xml_node packet = protocol.append_child("PacketSetupNode");
    add_text(packet, "PreambleSequence", bit_list_text(get_preamble_sequence()));
    add_integer(packet, "PreambleLength", get_preamble_length());
    add_bool(packet, "SfdIndex", get_sfd_index());
    add_bool(packet, "SfdCustomized", get_sfd_customized());
    add_text(packet, "SfdSequence", bit_list_text(get_sfd_sequence()));
    add_bool(packet, "ModeSwitch", get_mode_switch());
    // The element name is spelled as the file format has it, and load_packet_settings reads the
    // same spelling.
    save_fields(packet.append_child("NormolPhrSetupNode"), k_normal_phr, get_normal_phr());
    pugi::xml_node mode_switch_phr = packet.append_child("ModeSwitchPhrSetupNode");
    save_fields(mode_switch_phr, k_mode_switch_phr, get_mode_switch_phr());
    // The one packed mode-switch value is written twice: its low fields into the node itself, and
    // its bits 16 to 22 into the nested new-mode node.
    save_fields(mode_switch_phr.append_child("ModeSwitchPhrNewModeSetupNode"), k_new_mode, get_mode_switch_phr());
    add_text(packet, "FecType", iot_word_of(fec_type_names(), get_fec_type()));
    add_bool(packet, "InterleavingState", get_interleaving_state());
    // Written for readers of the file only; load_packet_settings does not read it, and the
    // configuration has no setter for it.
    add_integer(packet, "PaddingBits", get_padding_bits());
    save_psdu_setup_node(packet);
    pugi::xml_node impairments = packet.append_child("ImpairmentsNode");
    add_integer(impairments, "SymbolTimingError", get_symbol_timing_error());
    add_double(impairments, "FrequencyOffset", get_frequency_offset());
    add_double(impairments, "FrequencyDeviationScaling", get_frequency_deviation_scaling());
    add_double(impairments, "GaussianBt", get_gaussian_bt());
    return true;
}

void cfg_802_15_4_sun_fsk_t::load_fsk_settings(pugi::xml_node fsk)
{
    // No range checks are made here; each value goes straight to the generator's setter.
    set_data_rate(child_double(fsk, "DataRate"));
    apply_word(fsk, "ModulationType", modulation_type_names(), [this](int32 v) { set_modulation_type(v); });
    set_modulation_index(child_double(fsk, "ModulationIndex"));
    set_idle_interval_us(child_number<uint32>(fsk, "IdleIntervalUs"));
    // RampSymbols is written as an unsigned number and read back as one octet.
    set_ramp_symbols(child_number<std::uint8_t>(fsk, "RampSymbols"));
    apply_word(fsk, "RampMode", iot_ramp_mode_names(), [this](int32 v) { set_ramp_mode(v); });
}

void cfg_802_15_4_sun_fsk_t::load_packet_settings(pugi::xml_node packet)
{
    // The FEC type and the SFD index select the standard SFD: they go before a custom one.
    apply_word(packet, "FecType", fec_type_names(), [this](int32 v) { set_fec_type(v); });
    set_interleaving_state(child_bool(packet, "InterleavingState"));
    set_preamble_sequence(bit_list(packet, "PreambleSequence"));
    set_preamble_length(child_number<std::uint16_t>(packet, "PreambleLength"));
    set_sfd_index(child_bool(packet, "SfdIndex"));
    set_sfd_customized(child_bool(packet, "SfdCustomized"));
    set_sfd_sequence(bit_list(packet, "SfdSequence"));
    set_mode_switch(child_bool(packet, "ModeSwitch"));
    // load_fields returns 32 bits. The normal table ends at bit 15, so narrowing to 16 bits loses
    // nothing it built.
    set_normal_phr(std::uint16_t(load_fields(packet.child("NormolPhrSetupNode"), k_normal_phr)));
    const pugi::xml_node mode_switch_phr = packet.child("ModeSwitchPhrSetupNode");
    // The two field groups hold separate bits (0 to 15 and 16 to 22), so ORing them rebuilds the
    // one packed value that save_state split.
    set_mode_switch_phr(load_fields(mode_switch_phr, k_mode_switch_phr) |
                        load_fields(mode_switch_phr.child("ModeSwitchPhrNewModeSetupNode"), k_new_mode));
    // After the PHR's FCS type: the payload length is bounded by it.
    load_psdu_setup_node(packet.child("PsduSetupNode"));
    const pugi::xml_node impairments = packet.child("ImpairmentsNode");
    set_symbol_timing_error(child_number<int32>(impairments, "SymbolTimingError"));
    set_frequency_offset(child_double(impairments, "FrequencyOffset"));
    set_frequency_deviation_scaling(child_double(impairments, "FrequencyDeviationScaling"));
    set_gaussian_bt(child_double(impairments, "GaussianBt"));
}

bool cfg_802_15_4_sun_fsk_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    int protocol = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &protocol) ||
        protocol != protocol_type::ieee_802154_sun_fsk)
        return false;
    const pugi::xml_node protocol_node = element.child("ProtocolSetupNode");
    const pugi::xml_node packet = protocol_node.child("PacketSetupNode");
    // All three size checks run before any setter, so a refused section leaves the configuration
    // untouched.
    if (!bit_list_acceptable(packet, "PreambleSequence") || !bit_list_acceptable(packet, "SfdSequence") ||
        !psdu_setup_node_acceptable(packet.child("PsduSetupNode")))
        return false;

    // The FSK settings are applied first, then the packet settings, and the waveform settings
    // last.
    load_fsk_settings(protocol_node.child("FskSettingNode"));
    load_packet_settings(packet);
    load_basic_setup_node(element.child("WaveformSetupNode"));
    return true;
}

} // namespace dsq
