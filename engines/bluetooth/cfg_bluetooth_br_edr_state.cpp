// The BR/EDR section of ".state" and ".project" files: every setting under its element, the
// enumerations as the words of their tables. A recall is staged on a copy of the generator and
// replaces it only when the whole section was read, so a refused or failed recall changes nothing.
#include "cfg_bluetooth_br_edr.h"

#include "bluetooth_word_tables.h"
#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "lib_report.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <locale>
#include <new>
#include <sstream>
#include <string_view>

namespace dsq {

using namespace state_xml; // the section's element texts

namespace {

using common_lib::lib_xml_common_t;
using generator_t = bluetooth_br_edr_waveform_t;
using plan_t = br_edr_payload_setting_t;

// Name that every report from this file gives as its source class.
const char* const k_class = "cfg_bluetooth_br_edr_t";
// Both save_state and load_state compare the element's name with this and return false for any
// other name, before they write to the node or touch the generator.
const char* const k_section_name = "ProtocolConfiguration";
// Prefix of the numbered set elements: set i is stored under this prefix followed by i in decimal,
// so the third set is DirtyTransmitterParam2. load_dirty_transmitter builds the same names to find
// the sets again.
const char* const k_dirty_param = "DirtyTransmitterParam";
// One more set than the setter accepts, so that a longer list is still refused by it.
constexpr uint64 k_max_dirty_sets_read = generator_t::k_dirty_set_count + 1;
// Fields per set text, in the order state, frequency offset, modulation index, symbol timing
// error. dirty_set_text writes them in this order and parse_dirty_set reads them in the same
// order.
constexpr std::size_t k_dirty_set_fields = 4;
// A recomputed plan settles within this many requests (forced padding needs the second).
constexpr int k_plan_requests = 3;

// ---- Writing ------------------------------------------------------------------------------------

std::string word_of(const bluetooth_word_table_t& table, int32 value)
{
    // The string starts empty and the table lookup fills in the word for the value.
    std::string word;
    lib_xml_common_t::get_enum_text(table, value, word);
    return word;
}

// Every enumeration is stored as its table word rather than its number, so the reader must look
// the word up in the same table, as child_word does.
void add_word(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, int32 value)
{
    add_text(parent, name, word_of(table, value));
}

// Six decimals, or 17 significant digits where six would lose the value; "." whatever the locale.
std::string modulation_index_text(fp64 index)
{
    // The classic locale keeps the decimal point a "." and adds no digit grouping, so the text
    // reads back the same under any machine locale.
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text.setf(std::ios::fixed);
    text.precision(6);
    text << index;
    // Round-trip check: the fixed text is parsed back and kept only if it gives exactly the same
    // double. For example, 0.32 prints "0.320000", which reads back as 0.32 and is kept. 0.1234567
    // prints "0.123457", which reads back as a different value, so full_precision_text is used
    // instead.
    return text_double(text.str()) == index ? text.str() : full_precision_text(index);
}

// A set becomes "state,offset,index,error". An active set with offset 100, index 0.32 and error
// -20 reads "1,100,0.320000,-20". std::to_string adds no grouping, so no field contains a comma
// that would break the split on reading.
std::string dirty_set_text(const br_edr_dirty_transmitter_set_t& set)
{
    return std::to_string(set.state ? 1 : 0) + "," + std::to_string(set.frequency_offset) + "," +
           modulation_index_text(set.modulation_index) + "," + std::to_string(set.symbol_timing_error);
}

// Channels are joined by commas with no trailing comma, so {3,15,78} gives "3,15,78" and an empty
// sequence gives an empty text. std::to_string promotes each std::uint8_t to a number, so the
// channel is never written as a character.
std::string hop_sequence_text(const std::vector<std::uint8_t>& channels)
{
    std::string text;
    for (std::size_t i = 0; i < channels.size(); ++i) {
        if (i != 0)
            text.push_back(',');
        text += std::to_string(channels[i]);
    }
    return text;
}

void save_basic_setup(pugi::xml_node parent, const cfg_bluetooth_br_edr_t& c)
{
    // The two-level path WaveformSetupNode/BasicSetupNode is the same one load_rf_settings reads
    // from.
    pugi::xml_node basic = parent.append_child("WaveformSetupNode").append_child("BasicSetupNode");
    add_text(basic, "WaveformName", c.get_waveform_name());
    add_word(basic, "IqMap", br_edr_word_tables().iq_map, c.get_iq_map());
    add_integer(basic, "OversamplingRatio", c.get_oversampling_ratio());
    add_integer(basic, "TotalSamplePoints", c.get_total_sample_points());
    add_double(basic, "WaveformLength", c.get_waveform_length());
}

void save_rf_groups(pugi::xml_node parent, const cfg_bluetooth_br_edr_t& c)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    pugi::xml_node bursting = parent.append_child("BurstingPowerRampNode");
    add_bool(bursting, "BurstingActive", c.get_bursting_active());
    add_integer(bursting, "PowerRamp", c.get_power_ramp());
    add_integer(bursting, "PowerSettling", c.get_power_settling());

    // This element name must match, letter for letter, the one load_rf_settings asks for, because
    // the reader finds children only by name.
    pugi::xml_node impairments = parent.append_child("ImpaimentsNode");
    add_double(impairments, "ModulationIndex", c.get_modulation_index());
    add_bool(impairments, "FrequencyDriftState", c.get_frequency_drift_state());
    add_word(impairments, "FrequencyDriftType", words.drift_type, c.get_frequency_drift_type());
    add_integer(impairments, "FrequencyDriftDeviation", c.get_frequency_drift_deviation());
    add_word(impairments, "FrequencyDriftRate", words.drift_rate, c.get_frequency_drift_rate());
    add_integer(impairments, "FrequencyOffset", c.get_frequency_offset());
    add_integer(impairments, "SymbolTimingError", c.get_symbol_timing_error());
    add_double(impairments, "RelativePower", c.get_relative_power());

    pugi::xml_node dirty = parent.append_child("DirtyTransmitterNode");
    add_bool(dirty, "DirtyTransmitterState", c.get_dirty_transmitter_state());
    add_integer(dirty, "NumberOfPacketsPerSet", c.get_number_of_packets_per_set());
    const std::vector<br_edr_dirty_transmitter_set_t> sets = c.get_dirty_transmitter_params();
    // The set count is written before the sets so a reader knows how many numbered elements to
    // look for. The sets are numbered from 0.
    add_integer(dirty, "DirtyTransmitterParamSize", uint64(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i)
        add_text(dirty, (k_dirty_param + std::to_string(i)).c_str(), dirty_set_text(sets[i]));

    pugi::xml_node hopping = parent.append_child("FrequencyHoppingNode");
    add_bool(hopping, "FrequencyHoppingState", c.get_frequency_hopping_state());
    add_word(hopping, "HopSelection", words.hop_selection, c.get_hop_selection());
    add_integer(hopping, "HopClkState", c.get_hop_clk_state());
    // The whole hop sequence is one comma-separated text rather than one element per channel.
    // parse_hop_sequence splits it again.
    add_text(hopping, "UserHopSequence", hop_sequence_text(c.get_user_hop_sequence()));
    add_integer(hopping, "HopChannel", int(c.get_hop_channel()));
}

void save_payload_setting(pugi::xml_node packet, const plan_t& plan)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    // The plan is nested under the packet element. Its two enumerations are stored as words, its
    // lengths as numbers.
    pugi::xml_node node = packet.append_child("PayloadSettingNode");
    add_word(node, "PayloadDistribution", words.payload_distribution, plan.payload_distribution);
    add_word(node, "PayloadDataType", words.payload_data_type, plan.payload_data_type);
    add_bool(node, "PayloadContinuous", plan.payload_continuous);
    add_double(node, "PayloadRepetition", plan.payload_repetition);
    add_integer(node, "PayloadLength", plan.payload_length);
    add_integer(node, "PayloadNumOfFullPackets", plan.payload_num_of_full_packets);
    // The partial and padding entries are written with add_bool, and read_payload_setting reads
    // them back with child_bool.
    add_bool(node, "PayloadNumOfPartialPackets", plan.payload_num_of_partial_packets);
    add_bool(node, "PayloadNumOfPaddingPackets", plan.payload_num_of_padding_packets);
    add_integer(node, "PayloadPartialPacketsLength", plan.payload_partial_packets_length);
}

void save_packet_setup(pugi::xml_node parent, const cfg_bluetooth_br_edr_t& c)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    pugi::xml_node packet = parent.append_child("PacketSetupNode");
    add_word(packet, "BluetoothMode", words.bluetooth_mode, c.get_bluetooth_mode());
    add_word(packet, "TransportMode", words.transport_mode, c.get_transport_mode());
    add_word(packet, "BrScoPacketType", words.br_sco_packet_type, c.get_br_sco_packet_type());
    add_word(packet, "BrEscoPacketType", words.br_esco_packet_type, c.get_br_esco_packet_type());
    add_word(packet, "BrAclPacketType", words.br_acl_packet_type, c.get_br_acl_packet_type());
    add_word(packet, "EdrEscoPacketType", words.edr_esco_packet_type, c.get_edr_esco_packet_type());
    add_word(packet, "EdrAclPacketType", words.edr_acl_packet_type, c.get_edr_acl_packet_type());
    add_integer(packet, "OccupiedSlots", c.get_occupied_slots());
    add_word(packet, "ModulationType", words.modulation_type, c.get_modulation_type());
    add_word(packet, "PacketDataType", words.packet_data_type, c.get_packet_data_type());
    add_integer(packet, "BdAddr", c.get_bd_addr());
    // Small address and flag fields here and below are widened with int() before writing.
    // load_packet_setup reads them back as std::uint8_t.
    add_integer(packet, "LtAddr", int(c.get_lt_addr()));
    add_bool(packet, "Flow", c.get_flow());
    add_bool(packet, "Areq", c.get_areq());
    add_bool(packet, "Seqn", c.get_seqn());
    add_integer(packet, "UserPayloadLength", c.get_user_payload_length());
    add_integer(packet, "TotalSymbolNum", c.get_total_symbol_num());
    // The plan sits between the totals and the remaining packet fields. Element order does not
    // matter to the reader, which looks children up by name.
    save_payload_setting(packet, c.get_payload_setting());
    add_bool(packet, "DataWhitening", c.get_data_whitening());
    add_integer(packet, "LLId", int(c.get_llid()));
    add_bool(packet, "PayloadFlow", c.get_payload_flow());
    add_bool(packet, "FhsEir", c.get_fhs_eir());
    add_integer(packet, "FhsSr", int(c.get_fhs_sr()));
    add_integer(packet, "FhsClassOfDevice", c.get_fhs_class_of_device());
    add_integer(packet, "FhsClk", c.get_fhs_clk());
    add_integer(packet, "FhsPageScanMode", int(c.get_fhs_page_scan_mode()));
    // The voice payload uses the same table as PayloadDataType.
    add_word(packet, "VoicePayloadData", words.payload_data_type, c.get_voice_payload_data());
    add_text(packet, "UserDefinedBits", c.get_user_defined_bits());
}

// ---- Reading ------------------------------------------------------------------------------------

// The value of the element's word, or false (value unchanged) when the word is not in the table.
bool child_word(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, int32& value)
{
    // Besides serving apply_word, this is called directly where a missing or unknown word must
    // fall back to a value already held, as the hop selection does in load_frequency_hopping.
    return lib_xml_common_t::get_enum_value(table, child_text(parent, name), value);
}

template <typename setter_t>
void apply_word(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, setter_t setter)
{
    // The setter runs only for a known word. An unknown or absent word leaves the setting that the
    // staged copy already holds.
    int32 value = 0;
    if (child_word(parent, name, table, value))
        setter(value);
}

// A leading decimal number (blanks and a sign allowed), saturated to [minimum, maximum]; text
// without digits reads 0.
std::int64_t leading_integer(std::string_view text, std::int64_t minimum, std::int64_t maximum)
{
    std::size_t at = 0;
    // Only spaces, tabs, CR and LF are skipped before the sign.
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t' || text[at] == '\r' || text[at] == '\n'))
        ++at;
    // Only a leading '-' makes the result negative, and exactly one sign character is consumed.
    const bool negative = at < text.size() && text[at] == '-';
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        ++at;
    std::int64_t magnitude = 0;
    // The cap keeps magnitude * 10 + 9 far below the std::int64_t limit. At most 2^40 (about
    // 1.1e12) times 10 is about 1.1e13, so long digit runs saturate instead of overflowing.
    constexpr std::int64_t k_cap = std::int64_t(1) << 40; // far beyond every field's range
    for (; at < text.size() && text[at] >= '0' && text[at] <= '9'; ++at)
        magnitude = std::min(k_cap, magnitude * 10 + (text[at] - '0'));
    // Reading stops at the first non-digit, so trailing text is ignored. Examples: "  -7x" gives
    // -7, "abc" gives 0, and "300" in [0, 255] gives 255.
    return std::clamp(negative ? -magnitude : magnitude, minimum, maximum);
}

// The four fields of a dirty-transmitter set text, in one pass; false for any other count.
bool split_dirty_fields(std::string_view text, std::string_view (&fields)[k_dirty_set_fields])
{
    // Each comma ends a field and the end of the text ends the last one, so n commas make n + 1
    // fields. "1,2,3,4" gives four fields. "1,2,3" gives three and fails at the end. "1,2,3,4,5"
    // fails when a fifth field appears, so fields is never written past its end. Empty fields such
    // as "1,,3,4" count and later read 0.
    std::size_t count = 0;
    std::size_t start = 0;
    // i runs one past the end so the last field is closed without needing a trailing comma.
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',')
            continue;
        if (count == k_dirty_set_fields)
            return false;
        fields[count++] = text.substr(start, i - start);
        start = i + 1;
    }
    return count == k_dirty_set_fields;
}

bool parse_dirty_set(std::string_view text, br_edr_dirty_transmitter_set_t& set)
{
    std::string_view f[k_dirty_set_fields];
    if (!split_dirty_fields(text, f))
        return false;
    // The integer fields saturate to the int32 range, so the casts below keep the value. For
    // example, "99999999999" becomes the int32 maximum.
    constexpr std::int64_t lo = std::numeric_limits<int32>::min();
    constexpr std::int64_t hi = std::numeric_limits<int32>::max();
    // Any nonzero leading integer turns the state on, so "2" and "-1" both count as active.
    set.state = leading_integer(f[0], lo, hi) != 0;
    set.frequency_offset = int32(leading_integer(f[1], lo, hi));
    // The index is parsed with text_double, the same parser that modulation_index_text checks its
    // text against.
    set.modulation_index = text_double(std::string(f[2]));
    set.symbol_timing_error = int32(leading_integer(f[3], lo, hi));
    // Once four fields exist the set is accepted. A field with no leading digits reads 0 rather
    // than rejecting the set.
    return true;
}

// Channels of a hop sequence text, each saturated to 255 (the setter clamps to the top channel);
// an empty part reads 0.
std::vector<std::uint8_t> parse_hop_sequence(std::string_view text)
{
    std::vector<std::uint8_t> channels;
    // The reserved size is the comma count plus one, which is exactly the number of parts the loop
    // pushes.
    channels.reserve(std::size_t(std::count(text.begin(), text.end(), ',')) + 1);
    std::size_t start = 0;
    for (std::size_t i = 0; i <= text.size(); ++i) {
        if (i < text.size() && text[i] != ',')
            continue;
        // "3,,300" gives {3,0,255}. An empty text still yields one part, so it gives the single
        // channel {0}.
        channels.push_back(std::uint8_t(leading_integer(text.substr(start, i - start), 0, 255)));
        start = i + 1;
    }
    return channels;
}

// False with one report when a text is longer than its setter accepts.
bool within_setter_caps(pugi::xml_node packet, pugi::xml_node hopping)
{
    // The text's length in characters is taken as its bit count. A missing element's text reads as
    // empty in pugixml, giving 0.
    const std::size_t bits = std::strlen(packet.child("UserDefinedBits").text().get());
    // Both checks run before any staging, so an over-long text refuses the whole recall and leaves
    // the generator untouched.
    if (bits > generator_t::k_max_user_bits) {
        report(k_class, "load_state", "UserDefinedBits holds ", bits, " bits, more than ", generator_t::k_max_user_bits,
               "!");
        return false;
    }
    const char* hops = hopping.child("UserHopSequence").text().get();
    // Channels are counted the way parse_hop_sequence splits them, commas plus one, so an empty
    // text counts as one channel.
    const std::size_t channels = std::size_t(std::count(hops, hops + std::strlen(hops), ',')) + 1;
    if (channels > generator_t::k_max_user_hops) {
        report(k_class, "load_state", "UserHopSequence holds ", channels, " channels, more than ",
               generator_t::k_max_user_hops, "!");
        return false;
    }
    return true;
}

// The stored plan, when both of its words are in their tables.
bool read_payload_setting(pugi::xml_node node, plan_t& plan)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    int32 distribution = 0;
    int32 source = 0;
    // Only the two words are checked. The remaining fields are read without checks, so a missing
    // one takes whatever value child_bool, child_double or child_number gives.
    if (!child_word(node, "PayloadDistribution", words.payload_distribution, distribution) ||
        !child_word(node, "PayloadDataType", words.payload_data_type, source))
        return false;
    // The plan is written only after both lookups succeed. On false, the caller ignores the plan.
    plan.payload_distribution = distribution;
    plan.payload_data_type = source;
    plan.payload_continuous = child_bool(node, "PayloadContinuous");
    plan.payload_repetition = child_double(node, "PayloadRepetition");
    plan.payload_length = child_number<uint32>(node, "PayloadLength");
    plan.payload_num_of_full_packets = child_number<uint32>(node, "PayloadNumOfFullPackets");
    plan.payload_num_of_partial_packets = child_bool(node, "PayloadNumOfPartialPackets");
    plan.payload_num_of_padding_packets = child_bool(node, "PayloadNumOfPaddingPackets");
    plan.payload_partial_packets_length = child_number<uint32>(node, "PayloadPartialPacketsLength");
    return true;
}

// Each length recomputes the other and a switch to multiple packets resets both, so the plan's
// distribution goes first, then the symbols, the payload only where the symbols did not give
// it, and the plan again until it stands (a forced padding flag needs a second request).
void load_lengths_and_plan(generator_t& g, pugi::xml_node packet)
{
    // Both stored lengths are read up front, because the generator's own lengths change as each
    // setter below recomputes the other.
    const std::uint16_t payload = child_number<std::uint16_t>(packet, "UserPayloadLength");
    const uint32 symbols = child_number<uint32>(packet, "TotalSymbolNum");
    plan_t plan;
    const bool have_plan = read_payload_setting(packet.child("PayloadSettingNode"), plan);
    // The plan goes first so its distribution is in force when the lengths are set.
    if (have_plan)
        g.set_payload_setting(plan);
    g.set_total_symbol_num(symbols);
    // If setting the symbols already produced the stored payload length, the payload setter is
    // skipped, since calling it would recompute the symbols again.
    if (g.get_user_payload_length() != payload)
        g.set_user_payload_length(payload);
    // The plan is re-requested up to k_plan_requests times, stopping as soon as the generator's
    // plan equals the stored one. Nothing happens when no readable plan was found.
    for (int i = 0; have_plan && i < k_plan_requests && g.get_payload_setting() != plan; ++i)
        g.set_payload_setting(plan);
}

void load_packet_setup(generator_t& g, pugi::xml_node packet)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    // The mode bounds the transport, the packet types reset the lengths and the plan.
    apply_word(packet, "BluetoothMode", words.bluetooth_mode, [&](int32 v) { g.set_bluetooth_mode(v); });
    apply_word(packet, "TransportMode", words.transport_mode, [&](int32 v) { g.set_transport_mode(v); });
    apply_word(packet, "BrScoPacketType", words.br_sco_packet_type, [&](int32 v) { g.set_br_sco_packet_type(v); });
    apply_word(packet, "BrEscoPacketType", words.br_esco_packet_type, [&](int32 v) { g.set_br_esco_packet_type(v); });
    apply_word(packet, "BrAclPacketType", words.br_acl_packet_type, [&](int32 v) { g.set_br_acl_packet_type(v); });
    apply_word(packet, "EdrEscoPacketType", words.edr_esco_packet_type,
               [&](int32 v) { g.set_edr_esco_packet_type(v); });
    apply_word(packet, "EdrAclPacketType", words.edr_acl_packet_type, [&](int32 v) { g.set_edr_acl_packet_type(v); });
    // The packet types and data type come before the lengths and plan, which they reset, and
    // before the addresses and flags.
    apply_word(packet, "PacketDataType", words.packet_data_type, [&](int32 v) { g.set_packet_data_type(v); });
    g.set_bd_addr(child_number<uint64>(packet, "BdAddr"));
    g.set_lt_addr(child_number<std::uint8_t>(packet, "LtAddr"));
    g.set_flow(child_bool(packet, "Flow"));
    g.set_areq(child_bool(packet, "Areq"));
    g.set_seqn(child_bool(packet, "Seqn"));
    // A user-bit plan is computed over the user bits: they go first. Without a text they stay.
    const char* bits = packet.child("UserDefinedBits").text().get();
    // An empty text leaves the user bits the copy already holds.
    if (*bits != '\0')
        g.set_user_defined_bits(bits);
    // The lengths and plan follow the packet types and user bits, so neither of those can reset
    // them afterwards.
    load_lengths_and_plan(g, packet);
    g.set_data_whitening(child_bool(packet, "DataWhitening"));
    g.set_llid(child_number<std::uint8_t>(packet, "LLId"));
    g.set_payload_flow(child_bool(packet, "PayloadFlow"));
    g.set_fhs_eir(child_bool(packet, "FhsEir"));
    g.set_fhs_sr(child_number<std::uint8_t>(packet, "FhsSr"));
    g.set_fhs_class_of_device(child_number<uint32>(packet, "FhsClassOfDevice"));
    g.set_fhs_clk(child_number<uint32>(packet, "FhsClk"));
    g.set_fhs_page_scan_mode(child_number<std::uint8_t>(packet, "FhsPageScanMode"));
    apply_word(packet, "VoicePayloadData", words.payload_data_type, [&](int32 v) { g.set_voice_payload_data(v); });
}

// Each hop setting is taken only in one hopping state and selection: every one is visited in
// turn, then the saved state and selection are put back.
void load_frequency_hopping(generator_t& g, pugi::xml_node hopping, const std::vector<std::uint8_t>& sequence)
{
    // The stored state and selection are read first, because the visits below overwrite both in
    // the generator.
    const bool state = child_bool(hopping, "FrequencyHoppingState");
    // The selection starts at the copy's current one. child_word's result is not checked, so an
    // unknown word keeps the current selection.
    int32 selection = g.get_hop_selection();
    child_word(hopping, "HopSelection", br_edr_word_tables().hop_selection, selection);
    // Hopping is turned on with the kernel selection so the clock state is taken.
    g.set_frequency_hopping_state(true);
    g.set_hop_selection(generator_t::k_selection_kernel);
    g.set_hop_clk_state(child_number<uint32>(hopping, "HopClkState"));
    // The user-defined selection must be active for the user sequence to be taken.
    g.set_hop_selection(generator_t::k_user_defined);
    g.set_user_hop_sequence(sequence);
    g.set_hop_selection(selection);
    // With hopping off, the fixed hop channel is taken.
    g.set_frequency_hopping_state(false);
    g.set_hop_channel(child_number<std::uint8_t>(hopping, "HopChannel"));
    // The stored state is put back last, after the selection was restored the line before.
    g.set_frequency_hopping_state(state);
}

void load_dirty_transmitter(generator_t& g, pugi::xml_node dirty)
{
    g.set_dirty_transmitter_state(child_bool(dirty, "DirtyTransmitterState"));
    g.set_number_of_packets_per_set(child_number<uint32>(dirty, "NumberOfPacketsPerSet"));
    // The count is capped at one more than the setter's set count. A huge stored size cannot make
    // the loop run long, while an over-long list still reaches the setter one set too long and is
    // refused there.
    const uint64 count = std::min(child_number<uint64>(dirty, "DirtyTransmitterParamSize"), k_max_dirty_sets_read);
    std::vector<br_edr_dirty_transmitter_set_t> sets;
    for (uint64 i = 0; i < count; ++i) {
        br_edr_dirty_transmitter_set_t set;
        // Missing or malformed set elements are skipped, so the list can come out shorter than the
        // stored count.
        if (parse_dirty_set(dirty.child((k_dirty_param + std::to_string(i)).c_str()).text().get(), set))
            sets.push_back(set);
    }
    g.set_dirty_transmitter_params(sets); // reports a list that is not ten sets long
}

void load_rf_settings(generator_t& g, pugi::xml_node element)
{
    const br_edr_word_tables_t& words = br_edr_word_tables();
    // Impairments, then the burst ramp, then the basic setup. Each group is found by name under
    // element, as the save functions place them.
    const pugi::xml_node impairments = element.child("ImpaimentsNode");
    g.set_modulation_index(child_double(impairments, "ModulationIndex"));
    g.set_frequency_drift_state(child_bool(impairments, "FrequencyDriftState"));
    apply_word(impairments, "FrequencyDriftType", words.drift_type, [&](int32 v) { g.set_frequency_drift_type(v); });
    g.set_frequency_drift_deviation(child_number<int32>(impairments, "FrequencyDriftDeviation"));
    apply_word(impairments, "FrequencyDriftRate", words.drift_rate, [&](int32 v) { g.set_frequency_drift_rate(v); });
    g.set_frequency_offset(child_number<int32>(impairments, "FrequencyOffset"));
    g.set_symbol_timing_error(child_number<int32>(impairments, "SymbolTimingError"));
    g.set_relative_power(child_double(impairments, "RelativePower"));

    const pugi::xml_node bursting = element.child("BurstingPowerRampNode");
    g.set_bursting_active(child_bool(bursting, "BurstingActive"));
    g.set_power_ramp(child_number<uint32>(bursting, "PowerRamp"));
    g.set_power_settling(child_number<uint32>(bursting, "PowerSettling"));

    const pugi::xml_node basic = element.child("WaveformSetupNode").child("BasicSetupNode");
    // The name is taken from the text as stored.
    g.set_waveform_name(child_text(basic, "WaveformName"));
    apply_word(basic, "IqMap", words.iq_map, [&](int32 v) { g.set_iq_map(v); });
    g.set_oversampling_ratio(child_number<uint32>(basic, "OversamplingRatio"));
}

} // namespace

bool cfg_bluetooth_br_edr_t::save_state(pugi::xml_node element)
{
    // Nothing is appended unless the element has the section's name.
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    try {
        // The attribute carries the protocol's registered name. load_state converts it back and
        // refuses any other protocol.
        element.append_attribute("ProtocolType")
            .set_value(get_protocol_type_name(protocol_type::bluetooth_br_edr).c_str());
        save_basic_setup(element, *this);
        save_rf_groups(element, *this);
        save_packet_setup(element, *this);
    } catch (const std::bad_alloc&) {
        report(k_class, "save_state", "Out of memory!");
        return false;
    }
    return true;
}

bool cfg_bluetooth_br_edr_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // A failed name lookup or a different protocol both return false before anything is read.
    int type = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &type) ||
        type != protocol_type::bluetooth_br_edr)
        return false;
    const pugi::xml_node packet = element.child("PacketSetupNode");
    const pugi::xml_node hopping = element.child("FrequencyHoppingNode");
    // Size limits are checked before the copy is made, so a refusal costs no allocation.
    if (!within_setter_caps(packet, hopping))
        return false;
    try {
        // Staged on a copy that notifies nobody; the page hears of the recall once.
        auto staged = std::make_unique<generator_t>(*generator_);
        // The copy is silenced so the many setters below notify no one. The staged order is
        // packet, hopping, dirty transmitter, then RF and basic settings.
        staged->set_callback(nullptr);
        load_packet_setup(*staged, packet);
        load_frequency_hopping(*staged, hopping, parse_hop_sequence(hopping.child("UserHopSequence").text().get()));
        load_dirty_transmitter(*staged, element.child("DirtyTransmitterNode"));
        load_rf_settings(*staged, element);
        // The page's callback is handed back before the swap so the new generator notifies from
        // then on.
        staged->set_callback(callback_);
        // The old generator is released only here. A bad_alloc thrown earlier leaves generator_ as
        // it was.
        generator_ = std::move(staged);
    } catch (const std::bad_alloc&) {
        report(k_class, "load_state", "Out of memory!");
        return false;
    }
    // A single notification with true follows the swap, outside the try, and only when a callback
    // is set.
    if (callback_)
        callback_(true);
    return true;
}

} // namespace dsq
