// The G.9959 section of ".state" and ".project" files: the waveform settings, the general
// settings, the packet settings with the impairments and the PSDU group with the MAC header.
// Reading hands every value to the setters, those that bound or gate others first: the rate
// before the modulation, EOF and payload; the header and sequence-number states before the header
// texts (the sequence number is taken only with its state on); the checksum state before the
// payload length.
#include "cfg_ITU_T_G_9959.h"

#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <cstring>

namespace dsq {

using namespace state_xml;

namespace {

// Both directions compare the element name exactly, so only an element named like this is written
// or read.
const char* const k_section_name = "ProtocolConfiguration";

// The rate words; on load, an unknown word keeps the current rate, and so the bounds it sets on
// modulation, EOF and payload.
const iot_word_table_t& rate_type_names()
{
    static const iot_word_table_t table = {{k_g9959_r1, "R1"}, {k_g9959_r2, "R2"}, {k_g9959_r3, "R3"}};
    return table;
}

const iot_word_table_t& modulation_type_names()
{
    static const iot_word_table_t table = {{k_g9959_fsk, "FSK"}, {k_g9959_gfsk, "GFSK"}};
    return table;
}

const iot_word_table_t& coding_type_names()
{
    static const iot_word_table_t table = {{k_g9959_nrz, "NRZ"}, {k_g9959_manchester, "Manchester"}};
    return table;
}

const iot_word_table_t& separation_names()
{
    static const iot_word_table_t table = {{k_g9959_40khz, "40KHz"}, {k_g9959_58khz, "58KHz"}};
    return table;
}

// The sequence-number state is written inside the header node beside the header texts, and
// load_psdu_setup reads it from there.
void save_mac_header(pugi::xml_node parent, const ITU_T_G_9959_mac_header_t& header, bool sequence_state)
{
    pugi::xml_node node = parent.append_child("MacHeaderSetupNode");
    add_text(node, "HomeID", header.home_id);
    add_text(node, "SourceNodeID", header.source_node_id);
    add_text(node, "FrameControl", header.frame_control);
    add_text(node, "Length", header.length);
    add_text(node, "SequenceNumber", header.sequence_number);
    add_text(node, "DestinationID", header.destination_node_id);
    add_bool(node, "SequenceNumberState", sequence_state);
}

// The initializer order must follow the header record's field order (home ID, source, frame
// control, length, sequence number, destination); reordering either one would put a text into the
// wrong field.
ITU_T_G_9959_mac_header_t load_mac_header(pugi::xml_node node)
{
    return {child_text(node, "HomeID"),         child_text(node, "SourceNodeID"),
            child_text(node, "FrameControl"),   child_text(node, "Length"),
            child_text(node, "SequenceNumber"), child_text(node, "DestinationID")};
}

} // namespace

bool cfg_ITU_T_G_9959_t::save_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    element.append_attribute("ProtocolType") = get_protocol_type_name(protocol_type::itu_t_g9959).c_str();

    // The returned "WaveformSetupNode" is where the marker node is appended, and load_state reads
    // the markers back from under that same node.
    pugi::xml_node waveform = save_basic_setup_node(element);
    pugi::xml_node markers = waveform.append_child("MarkerSetupNode");
    add_text(markers, "MarkerOneSource", iot_word_of(iot_marker_source_names(), get_marker_one_source()));
    add_text(markers, "MarkerTwoSource", iot_word_of(iot_marker_source_names(), get_marker_two_source()));

    pugi::xml_node protocol = element.append_child("ProtocolSetupNode");
    pugi::xml_node general = protocol.append_child("GeneralSettingNode");
    add_text(general, "RateType", iot_word_of(rate_type_names(), get_rate_type()));
    add_text(general, "ModulationType", iot_word_of(modulation_type_names(), get_modulation_type()));
    // The coding type and separation have no setters here: they are written only, and load_state
    // never reads them.
    add_text(general, "CodingType", iot_word_of(coding_type_names(), get_coding_type()));
    add_text(general, "Separation", iot_word_of(separation_names(), get_separation()));
    add_integer(general, "IdleIntervalus", get_idle_interval_us());
    add_integer(general, "RampSymbols", get_ramp_symbols());
    add_text(general, "RampMode", iot_word_of(iot_ramp_mode_names(), get_ramp_mode()));

    pugi::xml_node packet = protocol.append_child("PacketSetupNode");
    // Written only; the PPDU length is not read back.
    add_integer(packet, "PpduLength", get_ppdu_length());
    add_integer(packet, "PreambleLength", get_preamble_length());
    // Widened to int so that the SOF octet is written as a number, not a character.
    add_integer(packet, "SOF", int(get_sof()));
    add_bool(packet, "EOF", get_eof());
    pugi::xml_node impairments = packet.append_child("ImpairmentsNode");
    add_integer(impairments, "SymbolTimingError", get_symbol_timing_error());
    add_double(impairments, "FrequencyOffset", get_frequency_offset());
    add_double(impairments, "FrequencyDeviationScaling", get_frequency_deviation_scaling());
    add_double(impairments, "GaussianBt", get_gaussian_bt());

    // The G.9959 PSDU group sits under "ProtocolSetupNode", beside "PacketSetupNode", and is
    // written here with the G.9959 MAC header instead of the facade's 802.15.4 frame nodes.
    pugi::xml_node psdu = protocol.append_child("PsduSetupNode");
    add_bool(psdu, "MacHeaderState", get_mac_header_state());
    save_mac_header(psdu, get_mac_header(), get_sequence_number_state());
    add_integer(psdu, "DataLength", int(get_data_length()));
    add_bool(psdu, "ContinuousMode", get_continuous_mode());
    add_bool(psdu, "FcsState", get_fcs_state());
    // The PN setup node is written last in the PSDU group; load_psdu_settings reads it from the
    // same group.
    pn_setup->save_pn_setup_node(psdu);
    return true;
}

void cfg_ITU_T_G_9959_t::load_general_settings(pugi::xml_node general)
{
    // The rate first: it bounds the modulation applied next.
    apply_word(general, "RateType", rate_type_names(),
               [this](int32 v) { set_rate_type(g9959_rate_type_t(v)); });
    apply_word(general, "ModulationType", modulation_type_names(),
               [this](int32 v) { set_modulation_type(g9959_modulation_type_t(v)); });
    set_idle_interval_us(child_number<uint32>(general, "IdleIntervalus"));
    set_ramp_symbols(child_number<uint32>(general, "RampSymbols"));
    apply_word(general, "RampMode", iot_ramp_mode_names(), [this](int32 v) { set_ramp_mode(iot_ramp_mode_t(v)); });
}

void cfg_ITU_T_G_9959_t::load_psdu_settings(pugi::xml_node psdu)
{
    const pugi::xml_node header = psdu.child("MacHeaderSetupNode");
    // The header state goes first, then the sequence-number state, then the texts, so the sequence
    // number text is taken only when its state allows it.
    set_mac_header_state(child_bool(psdu, "MacHeaderState"));
    set_sequence_number_state(child_bool(header, "SequenceNumberState"));
    set_mac_header(load_mac_header(header));
    set_continuous_mode(child_bool(psdu, "ContinuousMode"));
    // The checksum state is applied here, before load_state sets the payload length it bounds.
    set_fcs_state(child_bool(psdu, "FcsState"));
    pn_setup->load_pn_setup_node(psdu);
}

bool cfg_ITU_T_G_9959_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // Starts as the empty type, so a failed lookup is never taken for G.9959.
    int protocol = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &protocol) ||
        protocol != protocol_type::itu_t_g9959)
        return false;
    const pugi::xml_node protocol_node = element.child("ProtocolSetupNode");
    const pugi::xml_node packet = protocol_node.child("PacketSetupNode");
    const pugi::xml_node psdu = protocol_node.child("PsduSetupNode");
    // The user-bit check runs before any setter, so a refused section leaves every value
    // unchanged.
    if (!psdu_setup_node_acceptable(psdu))
        return false;

    // General settings go first because the rate set there bounds the EOF and payload applied
    // later.
    load_general_settings(protocol_node.child("GeneralSettingNode"));
    set_preamble_length(child_number<uint32>(packet, "PreambleLength"));
    set_sof(child_number<std::uint8_t>(packet, "SOF"));
    load_psdu_settings(psdu);
    // EOF comes after the rate and the PSDU states.
    set_eof(child_bool(packet, "EOF"));
    // Last of the PSDU: bounded by the rate, header, sequence and checksum states just applied.
    set_data_length(child_number<std::uint8_t>(psdu, "DataLength"));
    const pugi::xml_node impairments = packet.child("ImpairmentsNode");
    // The impairments are independent of the bounds above and are applied after the packet and
    // PSDU values.
    set_symbol_timing_error(child_number<int32>(impairments, "SymbolTimingError"));
    set_frequency_offset(child_double(impairments, "FrequencyOffset"));
    set_frequency_deviation_scaling(child_double(impairments, "FrequencyDeviationScaling"));
    set_gaussian_bt(child_double(impairments, "GaussianBt"));
    const pugi::xml_node waveform = element.child("WaveformSetupNode");
    // Unlike SUN OFDM, the basic waveform settings are applied late, after every protocol value.
    load_basic_setup_node(waveform);
    const pugi::xml_node markers = waveform.child("MarkerSetupNode");
    // An unknown marker word keeps that marker's current source.
    apply_word(markers, "MarkerOneSource", iot_marker_source_names(), [this](int32 v) { set_marker_one_source(v); });
    apply_word(markers, "MarkerTwoSource", iot_marker_source_names(), [this](int32 v) { set_marker_two_source(v); });
    // True once the checks pass; a missing or unknown word leaves its value as it was.
    return true;
}

} // namespace dsq
