// The custom OFDM section of ".state" and ".project" files: the waveform-level settings, the
// numerology and the resource blocks, with enumerations as words and lists as list texts.
#include "cfg_custom_ofdm_common.h"
#include "cfg_custom_ofdm_file_process.h"
#include "custom_ofdm_word_tables.h"

#include "files_io/cfg_protocol_base.h"
#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "signal_lib/lib_out_of_memory_watch.h"
#include "signal_lib/lib_report.h"

#include <algorithm>
#include <cstring>
#include <new>
#include <utility>

namespace dsq {
namespace custom_ofdm_mod {

using namespace state_xml; // the section's element texts

namespace {

using common_lib::lib_xml_common_t;
using list_texts_t = cfg_custom_ofdm_common_t;

// save_state, load_state and get_state_element_bound each return early for an element of any other
// name.
const char* const k_section_name = "ProtocolConfiguration";
// Prefix of every report load_state and its cap checks write.
const char* const k_load_report = "cfg_custom_ofdm_file_process_t::load_state Report : ";
// More coefficients than this many fields cannot be a filter the setter takes.
constexpr std::size_t k_max_filter_fields = 2 * std::size_t{custom_ofdm_basic_setting_t::k_max_filter_length};

// Writers and readers use the same tables, so a value written as a word is looked up in the table
// it came from.
const custom_ofdm_word_tables_t& words()
{
    return custom_ofdm_word_tables();
}

// ---- Writing ------------------------------------------------------------------------------------

void add_word(pugi::xml_node parent, const char* name, const custom_ofdm_word_table_t& table, int32 value)
{
    std::string word;
    lib_xml_common_t::get_enum_text(table, value, word); // a value without a word is written as ""
    add_text(parent, name, word);
}

// Stored lists keep every bit of their values; the display precisions would not.
std::string float_list_text(const std::vector<fp64>& values)
{
    std::string text;
    list_texts_t::float_list_to_string(values, text, list_texts_t::k_full_precision);
    return text;
}

std::string freq_list_text(const std::vector<fp64>& values)
{
    std::string text;
    list_texts_t::freq_list_to_string(values, text, list_texts_t::k_full_precision);
    return text;
}

std::string complex_list_text(const lib_iq_data_arr_t& values)
{
    std::string text;
    list_texts_t::complex_list_to_string(values, text, list_texts_t::k_full_precision);
    return text;
}

void save_cfr(pugi::xml_node parent, const custom_ofdm_setting_t& s)
{
    // The mask is written as one FilterMaskResponse per point: the frequency as an attribute and
    // the response as the element text. read_cfr reads the same shape back.
    pugi::xml_node cfr = parent.append_child("CrestFactorReduction");
    add_bool(cfr, "CfrEnable", s.get_cfr_enable());
    add_double(cfr, "CfrTarget", s.get_cfr_target());
    add_integer(cfr, "CfrIterationMax", s.get_cfr_iteration_max());
    add_double(cfr, "CfrCancelPercent", s.get_cfr_cancel_percent());
    add_integer(cfr, "CfrBlockSize", s.get_cfr_block_size());
    pugi::xml_node mask = cfr.append_child("CfrFilterMask");
    // Points are written in stored order; the reader appends them in file order, so the order
    // survives a round trip.
    for (const common_lib::lib_filter_mask_point_t& point : s.get_cfr_filter_mask()) {
        pugi::xml_node response = mask.append_child("FilterMaskResponse");
        response.append_attribute("FilterMaskFrequency").set_value(full_precision_text(point.frequency).c_str());
        response.text().set(full_precision_text(point.response).c_str());
    }
}

void save_multicarrier(pugi::xml_node parent, const common_lib::lib_multicarrier_t& multicarrier)
{
    // Both offset arrays are written as list texts at full precision; read_multicarrier parses
    // them back with the matching freq and float list readers.
    pugi::xml_node node = parent.append_child("Multicarrier");
    add_bool(node, "MulticarrierEnable", multicarrier.get_multicarrier_enable());
    add_bool(node, "MulticarrierPhaseRandom", multicarrier.get_phase_random_enable());
    add_text(node, "MulticarrierFrequencyOffset", freq_list_text(multicarrier.get_frequency_offset_arr()));
    add_text(node, "MulticarrierPowerOffset", float_list_text(multicarrier.get_power_offset_arr()));
}

void save_cyclic(pugi::xml_node parent, const char* name, fp64 default_factor,
                 const std::vector<custom_ofdm_cyclic_length_t>& entries)
{
    // Prefix and suffix share this shape. The default factor comes first, then one
    // CyclicLengthFactorValue per entry.
    pugi::xml_node node = parent.append_child(name);
    add_double(node, "CyclicDefaultLength", default_factor);
    pugi::xml_node list = node.append_child("CyclicLengthConfig");
    for (const custom_ofdm_cyclic_length_t& entry : entries) {
        pugi::xml_node value = list.append_child("CyclicLengthFactorValue");
        const std::string& symbols = entry.get_symbol_index_list_string();
        // The symbol list goes in an attribute and the factor in the text, which is where
        // read_cyclic looks for them.
        value.append_attribute("CyclicLengthSymbolIndexListString").set_value(symbols.c_str());
        value.text().set(full_precision_text(entry.get_length_factor()).c_str());
    }
}

void save_filter(pugi::xml_node parent, const custom_ofdm_basic_setting_t& b)
{
    // The filter type is written as a word; read_filter sets it last, after the coefficients and
    // length.
    pugi::xml_node filter = parent.append_child("BasebandFilter");
    add_bool(filter, "BasebandFilterEnable", b.baseband_filter_enable);
    add_word(filter, "BasebandFilterType", words().baseband_filter_type, b.baseband_filter_type);
    add_integer(filter, "BasebandFilterLength", b.get_baseband_filter_length());
    add_double(filter, "BasebandFilterCutoffFrequency", b.get_baseband_filter_cutoff_frequency());
    add_text(filter, "BasebandFilterUserData", complex_list_text(b.get_baseband_filter_user_data()));
}

void save_basic_setting(pugi::xml_node parent, const custom_ofdm_setting_t& s)
{
    const custom_ofdm_basic_setting_t& b = s.get_basic_setting();
    // This node is appended to the section element itself, next to BasebandSetting rather than
    // inside it.
    pugi::xml_node node = parent.append_child("BasicSetting");
    add_double(node, "FrameIdleInterval", b.get_frame_idle_interval());
    add_double(node, "SystemSampleFrequency", b.get_system_sample_frequency());
    add_integer(node, "OversamplingRatio", b.get_oversampling_ratio());
    add_double(node, "InitialPhase", b.get_initial_phase());
    add_bool(node, "HalfSubcarrierShiftEnable", b.half_subcarrier_shift_enable);
    add_integer(node, "HalfSubcarrierShiftValue", b.get_half_subcarrier_shift_value());
    add_integer(node, "FftLength", b.get_fft_length());
    save_cyclic(node, "CyclicPrefixConfig", b.get_cyclic_prefix_default_length(), b.get_cyclic_prefix_length_config());
    save_cyclic(node, "CyclicSuffixConfig", b.get_cyclic_suffix_default_length(), b.get_cyclic_suffix_length_config());
    add_integer(node, "GuardLowerSubcarrier", b.get_guard_lower_subcarrier());
    add_integer(node, "GuardUpperSubcarrier", b.get_guard_upper_subcarrier());
    add_integer(node, "FrameSymbolNumber", b.get_frame_symbol_number());
    // The power reference type is read from the whole setting s, not from b, and
    // read_basic_setting sets it back through s.
    add_word(node, "PowerReferenceType", words().power_reference_type, s.get_power_reference_type());
    save_filter(node, b);
    add_double(node, "WindowBeta", b.get_window_beta());
    add_word(node, "WindowMethod", words().window_method, b.window_method);
}

void save_block(pugi::xml_node parent, const custom_ofdm_resource_block_t& block)
{
    // One ResourceBlock per block. Enumerations are written as words, the payload bits as a bit
    // text and the IQ payload as a complex list text.
    pugi::xml_node node = parent.append_child("ResourceBlock");
    add_bool(node, "ResourceBlockEnable", block.enable);
    add_text(node, "ResourceBlockName", block.name);
    add_word(node, "ResourceBlockType", words().block_type, block.get_block_type());
    add_word(node, "ResourceBlockPayloadType", words().payload_type, block.get_payload_type());
    add_word(node, "ResourceBlockBitPatternType", words().bit_pattern_type, block.get_bit_pattern_type());
    add_word(node, "ResourceBlockModulationType", words().modulation_type, block.get_modulation_type());
    add_double(node, "ResourceBlockBoostLevel", block.get_boost_level());
    add_double(node, "ResourceBlockRotationPhase", block.get_rotation_phase());
    add_bool(node, "ResourceBlockDftSpreadEnable", block.dft_spread_enable);
    std::string bits;
    // bit_array_to_string's text is what string_to_bit_array parses in read_block.
    list_texts_t::bit_array_to_string(block.get_payload_bit_data(), bits);
    add_text(node, "ResourceBlockPayloadBitData", bits);
    add_text(node, "ResourceBlockPayloadIqData", complex_list_text(block.get_payload_iq_data()));
    add_word(node, "ResourceGroupMappingOrder", words().mapping_order, block.get_mapping_order());
    // The group lists are stored as the texts the user typed. The reader resolves them again
    // against the numerology it has just read.
    add_text(node, "ResourceGroupSymbolIndexListString", block.get_symbol_index_list_string());
    add_text(node, "ResourceGroupSubcarrierIndexListString", block.get_subcarrier_index_list_string());
}

// ---- Reading ------------------------------------------------------------------------------------

int32 child_int(pugi::xml_node parent, const char* name)
{
    // A number reader fixed to int32, used for every integer field of the section.
    return child_number<int32>(parent, name);
}

// A word outside the table, or a missing element, reads as value 0.
int32 child_word(pugi::xml_node parent, const char* name, const custom_ofdm_word_table_t& table)
{
    int32 value = 0;
    lib_xml_common_t::get_enum_value(table, child_text(parent, name), value);
    return value;
}

// The list entries of a node: its child elements, whatever their names.
template <typename visit_t>
void for_each_entry(pugi::xml_node node, visit_t visit)
{
    // Comments and text nodes are skipped. Element names are not checked, so any child element
    // counts as one entry here and in count_entries.
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            visit(child);
}

std::size_t count_entries(pugi::xml_node node)
{
    // A missing list node yields an empty range, so it counts 0.
    std::size_t count = 0;
    for_each_entry(node, [&count](pugi::xml_node) { ++count; });
    return count;
}

// quiet suppresses the report. get_state_element_bound uses it so that the refusal is reported
// once, by load_state.
bool within_cap(std::size_t count, std::size_t cap, const char* what, bool quiet)
{
    if (count <= cap)
        return true;
    if (!quiet)
        report_line(k_load_report, "Too many ", what, "!");
    return false;
}

// The lists whose entries the reader builds, counted before any of them is built.
bool check_list_caps(pugi::xml_node section, bool quiet = false)
{
    using facet_t = cfg_custom_ofdm_file_process_t;
    // Only counts are taken here; nothing is parsed or allocated before all three caps pass.
    const pugi::xml_node basic = section.child("BasicSetting");
    // Prefix and suffix lists are capped separately, so the larger one decides. With 1500 prefix
    // entries and 2500 suffix entries, 2500 exceeds 2000 and the section is refused.
    const std::size_t cyclic = std::max(count_entries(basic.child("CyclicPrefixConfig").child("CyclicLengthConfig")),
                                        count_entries(basic.child("CyclicSuffixConfig").child("CyclicLengthConfig")));
    const pugi::xml_node cfr = section.child("BasebandSetting").child("CrestFactorReduction");
    // The && chain stops at the first cap that fails, so at most one report is written.
    return within_cap(cyclic, facet_t::k_max_cyclic_entries, "Cyclic Length Entries", quiet) &&
           within_cap(count_entries(section.child("ResourceBlockList")), facet_t::k_max_resource_blocks,
                      "Resource Blocks", quiet) &&
           within_cap(count_entries(cfr.child("CfrFilterMask")), facet_t::k_max_mask_points, "Filter Mask Points", quiet);
}

// The elements the blocks' texts give at the stored numerology, before any block is built; the
// count stops once it is past the cap.
std::uint64_t block_element_bound(pugi::xml_node list, int32 symbol_number, int32 fft_length)
{
    // Sums the bound of each block's group texts without building any block.
    std::uint64_t total = 0;
    for_each_entry(list, [&](pugi::xml_node block) {
        // Once the total has passed the cap, later blocks are skipped. The result stays above the
        // cap, which is all the callers test, and the remaining texts are never parsed.
        if (total > cfg_custom_ofdm_file_process_t::k_max_resource_elements)
            return;
        // The bound uses the symbol count and FFT length read from the same section, not the
        // configuration's current ones.
        total += custom_ofdm_resource_group_list_t::get_text_element_bound(
            symbol_number, child_text(block, "ResourceGroupSymbolIndexListString"), fft_length,
            child_text(block, "ResourceGroupSubcarrierIndexListString"));
    });
    return total;
}

bool check_element_cap(pugi::xml_node list, int32 symbol_number, int32 fft_length)
{
    // This check always reports, unlike check_list_caps in quiet mode. load_state calls it after
    // the basic setting is read and before any block is built.
    if (block_element_bound(list, symbol_number, fft_length) <= cfg_custom_ofdm_file_process_t::k_max_resource_elements)
        return true;
    report_line(k_load_report, "Too many Resource Elements!");
    return false;
}

void read_cyclic(pugi::xml_node node, custom_ofdm_basic_setting_t& b, bool prefix)
{
    // The default factor is handed to the setter together with the entries once the whole list has
    // been read.
    const fp64 default_factor = child_double(node, "CyclicDefaultLength");
    std::vector<custom_ofdm_cyclic_length_t> entries;
    for_each_entry(node.child("CyclicLengthConfig"), [&](pugi::xml_node value) {
        // Each entry starts from factor 0.0 and takes the stored factor and symbol list in turn.
        custom_ofdm_cyclic_length_t entry(0.0);
        entry.set_length_factor(text_double(value.text().get()));
        // The symbol list is checked against b's frame symbol number. read_basic_setting therefore
        // sets that number before it calls read_cyclic.
        entry.set_symbol_index_list(b.get_frame_symbol_number(),
                                    value.attribute("CyclicLengthSymbolIndexListString").value());
        entries.push_back(std::move(entry));
    });
    // prefix chooses which default and list setters receive the values; the parsing is the same
    // for both.
    if (prefix) {
        b.set_cyclic_prefix_default_length(default_factor);
        b.set_cyclic_prefix_length_config(entries);
    } else {
        b.set_cyclic_suffix_default_length(default_factor);
        b.set_cyclic_suffix_length_config(entries);
    }
}

// The coefficients and the length go in while the type is still the preset's (never
// UserDefined), the type last: so a designed filter gets its stored length back, and a
// UserDefined one keeps its stored length rather than the preset's.
void read_filter(pugi::xml_node node, custom_ofdm_basic_setting_t& b)
{
    b.baseband_filter_enable = child_bool(node, "BasebandFilterEnable");
    const std::string text = child_text(node, "BasebandFilterUserData");
    lib_iq_data_arr_t coefficients;
    // A text of more fields than a filter can have is refused without reading it.
    if (std::size_t(std::count(text.begin(), text.end(), ',')) < k_max_filter_fields)
        list_texts_t::get_complex_list(text, coefficients);
    // The user data is stored even when empty, before the length, as the comment above requires.
    b.set_baseband_filter_user_data(coefficients);
    b.set_baseband_filter_length(child_int(node, "BasebandFilterLength"));
    b.set_baseband_filter_cutoff_frequency(child_double(node, "BasebandFilterCutoffFrequency"));
    b.baseband_filter_type = child_word(node, "BasebandFilterType", words().baseband_filter_type);
}

// Rates before the mask-free values, the FFT length before the guards, the symbol count before
// the cyclic entries bounded by it.
void read_basic_setting(pugi::xml_node node, custom_ofdm_setting_t& s)
{
    // Some values go through the whole setting s and others straight into b. The order of the
    // calls follows the dependencies named above.
    custom_ofdm_basic_setting_t& b = s.get_basic_setting();
    b.set_frame_idle_interval(child_double(node, "FrameIdleInterval"));
    s.set_system_sample_frequency(child_double(node, "SystemSampleFrequency"));
    s.set_oversampling_ratio(child_int(node, "OversamplingRatio"));
    b.set_initial_phase(child_double(node, "InitialPhase"));
    b.half_subcarrier_shift_enable = child_bool(node, "HalfSubcarrierShiftEnable");
    b.set_half_subcarrier_shift_value(child_int(node, "HalfSubcarrierShiftValue"));
    // set_fft_length runs before the guard subcarriers so the guards are taken against the stored
    // FFT length.
    s.set_fft_length(child_int(node, "FftLength"));
    s.set_guard_lower_subcarrier(child_int(node, "GuardLowerSubcarrier"));
    s.set_guard_upper_subcarrier(child_int(node, "GuardUpperSubcarrier"));
    s.set_frame_symbol_number(child_int(node, "FrameSymbolNumber"));
    s.set_power_reference_type(child_word(node, "PowerReferenceType", words().power_reference_type));
    b.set_window_beta(child_double(node, "WindowBeta"));
    b.window_method = child_word(node, "WindowMethod", words().window_method);
    // The cyclic lists are read after FrameSymbolNumber because read_cyclic checks their symbol
    // lists against b.get_frame_symbol_number().
    read_cyclic(node.child("CyclicPrefixConfig"), b, true);
    read_cyclic(node.child("CyclicSuffixConfig"), b, false);
    // The filter is read last, after the rates and the oversampling ratio.
    read_filter(node.child("BasebandFilter"), b);
}

// Types before the payload data, the payload data before the group lists. Data that a setter
// refuses as unused is kept as it was saved.
void read_block(pugi::xml_node node, int32 symbol_number, int32 fft_length, custom_ofdm_resource_block_t& block)
{
    block.enable = child_bool(node, "ResourceBlockEnable");
    block.name = child_text(node, "ResourceBlockName");
    // The block type is set first; the payload, bit pattern and modulation types follow before any
    // payload data.
    block.set_block_type(child_word(node, "ResourceBlockType", words().block_type));
    block.set_payload_type(child_word(node, "ResourceBlockPayloadType", words().payload_type));
    block.set_bit_pattern_type(child_word(node, "ResourceBlockBitPatternType", words().bit_pattern_type));
    block.set_modulation_type(child_word(node, "ResourceBlockModulationType", words().modulation_type));
    block.set_boost_level(child_double(node, "ResourceBlockBoostLevel"));
    block.set_rotation_phase(child_double(node, "ResourceBlockRotationPhase"));
    block.dft_spread_enable = child_bool(node, "ResourceBlockDftSpreadEnable");
    std::vector<std::uint8_t> bits;
    list_texts_t::string_to_bit_array(child_text(node, "ResourceBlockPayloadBitData"), bits);
    // If the setter refuses the bits, they are moved into the block unchanged. The move happens
    // only in that branch, so bits is still whole when restore runs.
    if (!block.set_payload_bit_data(bits))
        block.restore_payload_bit_data(std::move(bits));
    lib_iq_data_arr_t values;
    list_texts_t::get_complex_list(child_text(node, "ResourceBlockPayloadIqData"), values);
    // The IQ payload follows the same rule: a refused list is restored as saved rather than
    // dropped.
    if (!block.set_payload_iq_data(values))
        block.restore_payload_iq_data(std::move(values));
    block.set_mapping_order(child_word(node, "ResourceGroupMappingOrder", words().mapping_order));
    // symbol_number and fft_length come from read_blocks, which reads them from the freshly read
    // basic setting, so the group lists match the section's own numerology.
    block.set_symbol_index_list_string(symbol_number, child_text(node, "ResourceGroupSymbolIndexListString"));
    block.set_subcarrier_index_list_string(fft_length, child_text(node, "ResourceGroupSubcarrierIndexListString"));
}

// Built in place: a copied block would keep only the user's data.
void read_blocks(pugi::xml_node list, custom_ofdm_setting_t& s)
{
    // The numerology is taken once; read_basic_setting must already have run on s.
    const int32 symbol_number = s.get_basic_setting().get_frame_symbol_number();
    const int32 fft_length = s.get_basic_setting().get_fft_length();
    std::vector<custom_ofdm_resource_block_t> blocks;
    // reserve uses the same element count for_each_entry will visit, so emplace_back never
    // reallocates while blocks are filled.
    blocks.reserve(count_entries(list));
    for_each_entry(list, [&](pugi::xml_node node) {
        // Each block is constructed as a k_block_preamble block, and read_block then overwrites
        // its type and fields.
        blocks.emplace_back(k_block_preamble);
        read_block(node, symbol_number, fft_length, blocks.back());
    });
    // The whole list is handed over by move; the manager receives only the blocks built here.
    s.get_resource_manager().take_resource_block_list(std::move(blocks));
}

void read_cfr(pugi::xml_node node, custom_ofdm_setting_t& s)
{
    // The scalar CFR values are set first, the filter mask after them.
    s.set_cfr_enable(child_bool(node, "CfrEnable"));
    s.set_cfr_target(child_double(node, "CfrTarget"));
    s.set_cfr_iteration_max(child_int(node, "CfrIterationMax"));
    s.set_cfr_cancel_percent(child_double(node, "CfrCancelPercent"));
    s.set_cfr_block_size(child_int(node, "CfrBlockSize"));
    common_lib::lib_filter_mask_t mask;
    for_each_entry(node.child("CfrFilterMask"), [&mask](pugi::xml_node point) {
        // The frequency is read from the attribute and the response from the element text,
        // mirroring save_cfr.
        mask.push_back({text_double(point.attribute("FilterMaskFrequency").value()), text_double(point.text().get())});
    });
    s.set_cfr_filter_mask(mask); // an empty mask is refused: the one of the rates stays
}

void read_multicarrier(pugi::xml_node node, common_lib::lib_multicarrier_t& multicarrier)
{
    // Both flags are set before the two offset arrays.
    multicarrier.set_multicarrier_enable(child_bool(node, "MulticarrierEnable"));
    multicarrier.set_phase_random_enable(child_bool(node, "MulticarrierPhaseRandom"));
    std::vector<fp64> values;
    list_texts_t::get_freq_list(child_text(node, "MulticarrierFrequencyOffset"), values);
    multicarrier.set_frequency_offset_arr(values);
    list_texts_t::get_float_list(child_text(node, "MulticarrierPowerOffset"), values);
    multicarrier.set_power_offset_arr(values);
}

} // namespace

bool cfg_custom_ofdm_file_process_t::save_state(pugi::xml_node element)
{
    // A wrong name returns false with nothing written and no report.
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // Only allocation failure is caught. Children appended before the failure stay in element, and
    // the call returns false.
    try {
        const custom_ofdm_setting_t& s = setting();
        // load_state checks this attribute against custom_ofdm before reading anything else.
        element.append_attribute("ProtocolType").set_value(get_protocol_type_name(protocol_type::custom_ofdm).c_str());
        pugi::xml_node baseband = element.append_child("BasebandSetting");
        add_text(baseband, "WaveformName", waveform_name);
        add_text(baseband, "WaveformComment", waveform_comment);
        add_integer(baseband, "WaveformFrameNumber", s.get_waveform_frame_number());
        add_bool(baseband, "MirrorSpectrumEnable", s.get_mirror_spectrum_enable());
        // Four MarkerSourceType entries with MarkerSourceIndex 1 to 4. load_state matches them by
        // that index, not by position.
        pugi::xml_node markers = baseband.append_child("MarkerSourceList");
        for (int32 marker = 1; marker <= k_marker_count; ++marker) {
            pugi::xml_node source = markers.append_child("MarkerSourceType");
            source.append_attribute("MarkerSourceIndex").set_value(marker);
            // Written as the int it is read as, so that every code reads back the same.
            source.text().set(static_cast<int32>(get_marker_source(marker)));
        }
        save_cfr(baseband, s);
        save_multicarrier(baseband, s.get_multicarrier());
        // BasicSetting and ResourceBlockList sit beside BasebandSetting under the section element,
        // which is where load_state and get_state_element_bound look for them.
        save_basic_setting(element, s);
        pugi::xml_node list = element.append_child("ResourceBlockList");
        for (const custom_ofdm_resource_block_t& block : s.get_resource_manager().get_resource_block_list())
            save_block(list, block);
        return true;
    } catch (const std::bad_alloc&) {
        report_line("cfg_custom_ofdm_file_process_t::save_state Report : Out of Memory!");
        return false;
    }
}

std::uint64_t cfg_custom_ofdm_file_process_t::get_state_element_bound(pugi::xml_node element)
{
    // A section past its list caps builds nothing: load_state refuses it with its own report.
    if (std::strcmp(element.name(), k_section_name) != 0 || !check_list_caps(element, true))
        return 0;
    try {
        // The numerology as the reader clamps it, with its cyclic entries and filter.
        custom_ofdm_setting_t fresh;
        // Preset and then read, as load_state does, so the symbol count and FFT length are the
        // values load_state would use.
        fresh.preset();
        read_basic_setting(element.child("BasicSetting"), fresh);
        const custom_ofdm_basic_setting_t& b = fresh.get_basic_setting();
        return block_element_bound(element.child("ResourceBlockList"), b.get_frame_symbol_number(), b.get_fft_length());
    } catch (const std::bad_alloc&) {
        // On running out of memory the result is one past the cap, so the caller treats the
        // section as refused.
        return k_max_resource_elements + 1;
    }
}

// Read into a fresh setting and taken over at the end: a refused section changes nothing, and
// the page hears of the change once, when it happens.
bool cfg_custom_ofdm_file_process_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    int type = protocol_type::empty;
    // A name that is not recognised, or any protocol other than custom_ofdm, returns false without
    // a report.
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &type) ||
        type != protocol_type::custom_ofdm)
        return false;
    // The list caps are checked before anything is built; a failure writes its own report.
    if (!check_list_caps(element))
        return false;
    // The setters absorb running out of memory to keep their values whole; a section read with
    // one of them short would come back damaged and look complete.
    const lib_out_of_memory_watch_t memory;
    try {
        custom_ofdm_setting_t fresh;
        // fresh starts from the preset values, and everything is read into it; the live
        // configuration is not touched before the commit.
        fresh.preset();
        // The basic setting comes first because both the element cap and the blocks need its
        // symbol count and FFT length.
        read_basic_setting(element.child("BasicSetting"), fresh);
        const pugi::xml_node list = element.child("ResourceBlockList");
        // A refused section returns here. fresh is discarded and no change report is made.
        if (!check_element_cap(list, fresh.get_basic_setting().get_frame_symbol_number(),
                               fresh.get_basic_setting().get_fft_length()))
            return false;
        read_blocks(list, fresh);

        const pugi::xml_node baseband = element.child("BasebandSetting");
        // Name and comment wait in locals until the commit.
        std::string name = child_text(baseband, "WaveformName");
        std::string comment = child_text(baseband, "WaveformComment");
        fresh.set_waveform_frame_number(child_int(baseband, "WaveformFrameNumber"));
        fresh.set_mirror_spectrum_enable(child_bool(baseband, "MirrorSpectrumEnable"));
        std::vector<uint32> markers = marker_sources; // markers the file does not name stay
        for_each_entry(baseband.child("MarkerSourceList"), [&markers](pugi::xml_node source) {
            // A missing index reads as 0, and any number outside 1 to 4 is ignored, so duplicates
            // keep the last one in file order.
            const int marker = source.attribute("MarkerSourceIndex").as_int(0);
            if (marker >= 1 && marker <= k_marker_count)
                markers[std::size_t(marker - 1)] = static_cast<uint32>(source.text().as_int(0));
        });
        read_cfr(baseband.child("CrestFactorReduction"), fresh);
        read_multicarrier(baseband.child("Multicarrier"), fresh.get_multicarrier());
        // An absorbed failure is turned into a throw so that it reaches the same handler and
        // nothing is committed.
        if (memory.seen())
            throw std::bad_alloc();

        // Commit. The setting is moved in first; the three swaps that follow exchange contents and
        // need no new storage.
        setting() = std::move(fresh);
        waveform_name.swap(name);
        waveform_comment.swap(comment);
        marker_sources.swap(markers);
    } catch (const std::bad_alloc&) {
        report_line(k_load_report, "Out of Memory!");
        return false;
    }
    // Outside the try, so notify runs once and only after a full commit.
    notify();
    return true;
}

} // namespace custom_ofdm_mod
} // namespace dsq
