// The SUN OFDM section of ".state" and ".project" files: the waveform settings, the OFDM settings,
// the packet settings with the PSDU group, and the derived values (FFT size, padding, symbol
// counts, PHR summary) written for the reader's information only. Reading hands every value to the
// configuration's setters, those that set bounds before the values they bound.
#include "cfg_802_15_4_sun_ofdm.h"

#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <cstring>

namespace dsq {

using namespace state_xml;

namespace {

// Load and save compare the element name with this exact, case-sensitive string, so an element
// with any other name is left untouched and the call returns false.
const char* const k_section_name = "ProtocolConfiguration";

// The words written for "Option"; when reading, a word missing from this table leaves the current
// option, and with it the FFT size, unchanged.
const iot_word_table_t& option_names()
{
    static const iot_word_table_t table = {
        {k_ofdm_option_1, "Option1"}, {k_ofdm_option_2, "Option2"}, {k_ofdm_option_3, "Option3"}, {k_ofdm_option_4, "Option4"}};
    return table;
}

// Shared by the packet's "McsLevel" and the PHR summary's "PhrMcsLevel", so both levels are
// written with the same words.
const iot_word_table_t& mcs_names()
{
    static const iot_word_table_t table = {{k_ofdm_mcs0, "Mcs0"}, {k_ofdm_mcs1, "Mcs1"}, {k_ofdm_mcs2, "Mcs2"},
                                           {k_ofdm_mcs3, "Mcs3"}, {k_ofdm_mcs4, "Mcs4"}, {k_ofdm_mcs5, "Mcs5"},
                                           {k_ofdm_mcs6, "Mcs6"}};
    return table;
}

// The seed index in two binary digits, then the nine bits of its PSDU scrambler seed.
const iot_word_table_t& scrambler_names()
{
    static const iot_word_table_t table = {{k_ofdm_seed_0, "00_Seed000010111"},
                                           {k_ofdm_seed_1, "01_Seed000011100"},
                                           {k_ofdm_seed_2, "10_Seed101110111"},
                                           {k_ofdm_seed_3, "11_Seed101111100"}};
    return table;
}

const iot_word_table_t& fcs_type_names()
{
    // On load, "FcsType" must match one of these words exactly; any other word keeps the FCS type
    // already in force, and with it the bound on the payload length.
    static const iot_word_table_t table = {{k_ofdm_fcs_4_octets, "0_Octets4"}, {k_ofdm_fcs_2_octets, "1_Octets2"}};
    return table;
}

const iot_word_table_t& filter_type_names()
{
    // With "NoneFilter" in force, the alpha read next is not applied (the alpha setter makes no
    // change without a filter).
    static const iot_word_table_t table = {{k_ofdm_filter_none, "NoneFilter"},
                                           {k_ofdm_filter_gaussian, "GaussianFilter"},
                                           {k_ofdm_filter_root_nyquist, "RootNyquistFilter"},
                                           {k_ofdm_filter_nyquist, "NyquistFilter"}};
    return table;
}

// The PHR summary is written only: load_state reads nothing from "PhrSetupNode", since these
// values follow from the MCS, payload and FCS settings.
void save_phr_info(pugi::xml_node packet, const sun_ofdm_phr_info_t& phr)
{
    pugi::xml_node node = packet.append_child("PhrSetupNode");
    add_text(node, "PhrMcsLevel", iot_word_of(mcs_names(), phr.phr_mcs_level));
    add_text(node, "PhrModulationCoding", phr.phr_modulation_coding);
    add_integer(node, "PhrFrameLength", unsigned(phr.frame_length));
    add_integer(node, "PhrHcs", unsigned(phr.hcs));
    add_integer(node, "PhrPaddingBits", unsigned(phr.phr_padding_bits));
    add_integer(node, "PhrNumberOfOfdmSymbol", unsigned(phr.phr_number_of_ofdm_symbols));
}

} // namespace

bool cfg_802_15_4_sun_ofdm_t::save_state(pugi::xml_node element)
{
    // The name check comes before any append, so a refused element gets no attribute and no
    // children.
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // load_state maps this attribute back to a protocol type and refuses the section unless it is
    // SUN OFDM, so the name must come from the same protocol type table.
    element.append_attribute("ProtocolType") = get_protocol_type_name(protocol_type::ieee_802154_sun_ofdm).c_str();

    save_basic_setup_node(element);

    pugi::xml_node protocol = element.append_child("ProtocolSetupNode");
    pugi::xml_node ofdm = protocol.append_child("OfdmSettingNode");
    add_text(ofdm, "Option", iot_word_of(option_names(), get_option()));
    // Derived from the option and written only; load_ofdm_settings never reads "FftSize".
    add_integer(ofdm, "FftSize", unsigned(get_fft_size()));
    add_integer(ofdm, "IdleInterval", get_idle_interval());
    add_integer(ofdm, "WindowingLength", get_windowing_length());
    add_bool(ofdm, "StfFilterState", get_stf_filter_state());
    add_text(ofdm, "FilterType", iot_word_of(filter_type_names(), get_filter_type()));
    // Written for every filter type; with "NoneFilter" the getter gives 0.0.
    add_double(ofdm, "FilterAlpha", get_filter_alpha());

    pugi::xml_node packet = protocol.append_child("PacketSetupNode");
    add_text(packet, "McsLevel", iot_word_of(mcs_names(), get_mcs_level()));
    // Derived from the MCS level and written only, like the padding bits and symbol count below.
    add_text(packet, "ModulationCoding", get_modulation_coding());
    add_text(packet, "Scrambler", iot_word_of(scrambler_names(), get_scrambler()));
    add_bool(packet, "Interleaving", get_interleaving());
    add_text(packet, "FcsType", iot_word_of(fcs_type_names(), get_fcs_type()));
    // The PSDU group sits inside "PacketSetupNode", where load_packet_settings looks for it.
    save_psdu_setup_node(packet);
    add_integer(packet, "PaddingBits", unsigned(get_padding_bits()));
    add_integer(packet, "NumberOfOfdmSymbol", unsigned(get_number_of_ofdm_symbols()));
    save_phr_info(packet, get_phr_info());
    return true;
}

void cfg_802_15_4_sun_ofdm_t::load_ofdm_settings(pugi::xml_node ofdm)
{
    set_idle_interval(child_number<uint32>(ofdm, "IdleInterval"));
    set_windowing_length(child_number<uint32>(ofdm, "WindowingLength"));
    set_stf_filter_state(child_bool(ofdm, "StfFilterState"));
    // A missing or unknown "FilterType" word keeps the previous type, so the alpha below is then
    // applied to that type.
    apply_word(ofdm, "FilterType", filter_type_names(),
               [this](int32 v) { set_filter_type(sun_ofdm_filter_type_t(v)); });
    // After the filter type: the alpha belongs to the type in force.
    set_filter_alpha(child_double(ofdm, "FilterAlpha"));
}

void cfg_802_15_4_sun_ofdm_t::load_packet_settings(pugi::xml_node packet)
{
    // The MCS goes first among the packet settings; a missing or unknown word keeps the current
    // level.
    apply_word(packet, "McsLevel", mcs_names(), [this](int32 v) { set_mcs_level(sun_ofdm_mcs_t(v)); });
    apply_word(packet, "Scrambler", scrambler_names(),
               [this](int32 v) { set_scrambler(sun_ofdm_scrambler_seed_t(v)); });
    set_interleaving(child_bool(packet, "Interleaving"));
    apply_word(packet, "FcsType", fcs_type_names(), [this](int32 v) { set_fcs_type(sun_ofdm_fcs_type_t(v)); });
    // After the FCS type: the payload length is bounded by it.
    load_psdu_setup_node(packet.child("PsduSetupNode"));
}

bool cfg_802_15_4_sun_ofdm_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // Starts as the empty type, so a failed name lookup can never pass as SUN OFDM.
    int protocol = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &protocol) ||
        protocol != protocol_type::ieee_802154_sun_ofdm)
        return false;
    const pugi::xml_node protocol_node = element.child("ProtocolSetupNode");
    const pugi::xml_node packet = protocol_node.child("PacketSetupNode");
    // Every refusal happens before the first setter, so a refused section changes nothing.
    if (!psdu_setup_node_acceptable(packet.child("PsduSetupNode")))
        return false;

    // The option (FFT size) and the oversampling ratio bound the windowing length: both go first.
    const pugi::xml_node ofdm = protocol_node.child("OfdmSettingNode");
    apply_word(ofdm, "Option", option_names(), [this](int32 v) { set_option(sun_ofdm_option_t(v)); });
    // Carries the oversampling ratio, so it is read after the option and before the OFDM settings
    // that hold the windowing length.
    load_basic_setup_node(element.child("WaveformSetupNode"));
    load_ofdm_settings(ofdm);
    load_packet_settings(packet);
    // True once the checks pass, even if some children are missing; a missing or unknown word
    // leaves its value as it was.
    return true;
}

} // namespace dsq
