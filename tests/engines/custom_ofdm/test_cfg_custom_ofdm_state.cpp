// The custom OFDM section of state files: its tree, order and attributes, the word tables both
// ways, the effects of the reading order, full-precision values, and the caps that refuse hostile
// sections before anything is built.
#include "custom_ofdm_section_support.h"
#include "custom_ofdm_word_tables.h"

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

namespace {

using namespace custom_ofdm_section;
using dsq::uint32;
using names_t = std::vector<std::string>;

// Only element children are collected, in document order, so text or comment nodes cannot upset
// the order checks below.
names_t child_names(pugi::xml_node node)
{
    names_t names;
    for (pugi::xml_node child : node.children())
        if (child.type() == pugi::node_element)
            names.push_back(child.name());
    return names;
}

// Attribute names in document order. The tree checks compare the whole vector, so an extra
// attribute fails them.
names_t attribute_names(pugi::xml_node node)
{
    names_t names;
    for (pugi::xml_attribute attribute : node.attributes())
        names.push_back(attribute.name());
    return names;
}

// n distinct filter coefficients.
dsq::lib_iq_data_arr_t lib_iq(int n)
{
    dsq::lib_iq_data_arr_t values;
    for (int i = 0; i < n; ++i)
        values.emplace_back(0.1 * (i + 1), -0.01 * i);
    return values;
}

// The exact children of each saved ResourceBlock, in the order the saver must write them.
const names_t k_block_children = {
    "ResourceBlockEnable", "ResourceBlockName", "ResourceBlockType", "ResourceBlockPayloadType",
    "ResourceBlockBitPatternType", "ResourceBlockModulationType", "ResourceBlockBoostLevel",
    "ResourceBlockRotationPhase", "ResourceBlockDftSpreadEnable", "ResourceBlockPayloadBitData",
    "ResourceBlockPayloadIqData", "ResourceGroupMappingOrder", "ResourceGroupSymbolIndexListString",
    "ResourceGroupSubcarrierIndexListString"};

// A cyclic config is saved as its default length followed by a list with one
// CyclicLengthFactorValue per entry, in entry order. Each entry carries its symbol text as its
// only attribute and its length factor as its text.
void expect_cyclic_tree(pugi::xml_node node, const std::vector<ofdm::custom_ofdm_cyclic_length_t>& entries)
{
    EXPECT_EQ(child_names(node), (names_t{"CyclicDefaultLength", "CyclicLengthConfig"}));
    const pugi::xml_node list = node.child("CyclicLengthConfig");
    ASSERT_EQ(child_names(list), names_t(entries.size(), "CyclicLengthFactorValue"));
    int i = 0;
    for (pugi::xml_node entry : list.children()) {
        EXPECT_EQ(attribute_names(entry), names_t{"CyclicLengthSymbolIndexListString"});
        EXPECT_EQ(entry.attribute("CyclicLengthSymbolIndexListString").value(),
                  entries[std::size_t(i)].get_symbol_index_list_string());
        // i advances only after the factor is compared, so both checks of an entry use the same
        // index.
        EXPECT_EQ(entry.text().as_double(), entries[std::size_t(i++)].get_length_factor());
    }
}

// Checks the whole saved tree against the configuration. At every level it checks element names
// and order and the only allowed attributes. It also checks that list entries (markers, mask
// points, cyclic entries, blocks) mirror the configuration one to one.
void expect_section_tree(cfg_custom_ofdm_t& cfg)
{
    const auto document = section_document(cfg);
    const pugi::xml_node section = section_of(*document);
    ofdm::custom_ofdm_setting_t& s = setting_of(cfg);
    EXPECT_EQ(attribute_names(section), names_t{"ProtocolType"});
    EXPECT_STREQ(section.attribute("ProtocolType").value(), "Custom OFDM");
    EXPECT_EQ(child_names(section), (names_t{"BasebandSetting", "BasicSetting", "ResourceBlockList"}));

    const pugi::xml_node baseband = section.child("BasebandSetting");
    EXPECT_EQ(child_names(baseband), (names_t{"WaveformName", "WaveformComment", "WaveformFrameNumber",
                                              "MirrorSpectrumEnable", "MarkerSourceList", "CrestFactorReduction",
                                              "Multicarrier"}));
    int marker = 1;
    for (pugi::xml_node source : baseband.child("MarkerSourceList").children()) {
        EXPECT_STREQ(source.name(), "MarkerSourceType");
        EXPECT_EQ(attribute_names(source), names_t{"MarkerSourceIndex"});
        EXPECT_EQ(source.attribute("MarkerSourceIndex").as_int(), marker);
        // Each MarkerSourceType carries its 1-based number as an attribute and its source value as
        // text, read from cfg.files.
        EXPECT_EQ(source.text().as_uint(), cfg.files.get_marker_source(marker++));
    }
    // The loop leaves marker at 5, which proves exactly four marker sources were saved.
    EXPECT_EQ(marker, 5);
    const pugi::xml_node cfr = baseband.child("CrestFactorReduction");
    EXPECT_EQ(child_names(cfr), (names_t{"CfrEnable", "CfrTarget", "CfrIterationMax", "CfrCancelPercent",
                                         "CfrBlockSize", "CfrFilterMask"}));
    const auto& mask = s.get_cfr_filter_mask();
    // The mask list must have one FilterMaskResponse per mask point, with the frequency as an
    // attribute and the response as text.
    ASSERT_EQ(child_names(cfr.child("CfrFilterMask")), names_t(mask.size(), "FilterMaskResponse"));
    int point = 0;
    for (pugi::xml_node response : cfr.child("CfrFilterMask").children()) {
        EXPECT_EQ(attribute_names(response), names_t{"FilterMaskFrequency"});
        EXPECT_EQ(response.attribute("FilterMaskFrequency").as_double(), mask[std::size_t(point)].frequency);
        EXPECT_EQ(response.text().as_double(), mask[std::size_t(point++)].response);
    }
    EXPECT_EQ(child_names(baseband.child("Multicarrier")),
              (names_t{"MulticarrierEnable", "MulticarrierPhaseRandom", "MulticarrierFrequencyOffset",
                       "MulticarrierPowerOffset"}));

    const pugi::xml_node basic = section.child("BasicSetting");
    EXPECT_EQ(child_names(basic),
              (names_t{"FrameIdleInterval", "SystemSampleFrequency", "OversamplingRatio", "InitialPhase",
                       "HalfSubcarrierShiftEnable", "HalfSubcarrierShiftValue", "FftLength", "CyclicPrefixConfig",
                       "CyclicSuffixConfig", "GuardLowerSubcarrier", "GuardUpperSubcarrier", "FrameSymbolNumber",
                       "PowerReferenceType", "BasebandFilter", "WindowBeta", "WindowMethod"}));
    expect_cyclic_tree(basic.child("CyclicPrefixConfig"), s.get_basic_setting().get_cyclic_prefix_length_config());
    expect_cyclic_tree(basic.child("CyclicSuffixConfig"), s.get_basic_setting().get_cyclic_suffix_length_config());
    EXPECT_EQ(child_names(basic.child("BasebandFilter")),
              (names_t{"BasebandFilterEnable", "BasebandFilterType", "BasebandFilterLength",
                       "BasebandFilterCutoffFrequency", "BasebandFilterUserData"}));

    const auto& blocks = s.get_resource_manager().get_resource_block_list();
    const pugi::xml_node list = section.child("ResourceBlockList");
    // One ResourceBlock element per block, in the manager's order, which the name check below
    // confirms.
    ASSERT_EQ(child_names(list), names_t(blocks.size(), "ResourceBlock"));
    std::size_t b = 0;
    for (pugi::xml_node block : list.children()) {
        EXPECT_EQ(child_names(block), k_block_children);
        EXPECT_TRUE(block.attributes().empty());
        EXPECT_EQ(block.child("ResourceBlockName").text().get(), blocks[b++].name);
    }
}

// first_element_by_path gives an empty node when the path is missing, and its text reads as "", so
// a missing element fails the comparison instead of crashing.
std::string text_at(pugi::xml_node section, const char* path)
{
    return section.first_element_by_path(path).text().get();
}

// The default configuration saves the 64-point layout: FFT length 64, 64 symbols, a cyclic default
// of 0.25, a 20 MHz sample rate, and five blocks named in a fixed order.
TEST(CustomOfdmSection, DefaultSectionHasTheTreeOrderAndValuesOfThe64PointLayout)
{
    cfg_custom_ofdm_t cfg;
    SCOPED_TRACE("default");
    expect_section_tree(cfg);
    const auto document = section_document(cfg);
    const pugi::xml_node section = section_of(*document);
    EXPECT_EQ(text_at(section, "BasicSetting/FftLength"), "64");
    EXPECT_EQ(text_at(section, "BasicSetting/FrameSymbolNumber"), "64");
    EXPECT_EQ(text_at(section, "BasicSetting/CyclicPrefixConfig/CyclicDefaultLength"), "0.25");
    EXPECT_EQ(text_at(section, "BasicSetting/SystemSampleFrequency"), "20000000");
    // Reals keep every bit: 17 significant digits, exponent form below 1e-4.
    EXPECT_EQ(text_at(section, "BasicSetting/WindowBeta"), "0.0050000000000000001");
    // 4e-6 lies below 1e-4, so it is written in exponent form, and the 17 digits show the double's
    // exact nearest decimal.
    EXPECT_EQ(text_at(section, "BasicSetting/FrameIdleInterval"), "3.9999999999999998e-06");
    names_t names;
    for (pugi::xml_node block : section.child("ResourceBlockList").children())
        names.push_back(block.child("ResourceBlockName").text().get());
    EXPECT_EQ(names, (names_t{"Preamble1", "Preamble2", "Data1", "Data2", "Pilot"}));
}

TEST(CustomOfdmSection, LteAndEveryElementSectionsHaveTheTreeOrderAndAttributes)
{
    // Every setup from setup_cases must produce the same tree shape as the default. Their printing
    // is captured so it does not clutter the test log.
    for (const setup_case_t& c : setup_cases()) {
        SCOPED_TRACE(c.name);
        cfg_custom_ofdm_t cfg;
        brimvale_test::capture_stdout([&] { c.setup(cfg); });
        expect_section_tree(cfg);
    }
}

// ---- Word tables ----------------------------------------------------------------------------------

struct word_case_t {
    // Path of the element below the section. The word_cases entries store c_str pointers into a
    // static vector so that they stay valid after word_cases returns.
    const char* path;
    const ofdm::custom_ofdm_word_table_t& table;
    // The words in value order, so words[v] must be the text saved for value v.
    names_t words;
    std::function<void(cfg_custom_ofdm_t&, int32)> set;
    std::function<int32(cfg_custom_ofdm_t&)> get;
};

// The word cases treat get_resource_block(1) as the block saved first, since they read and write
// it through the path of the first ResourceBlock element.
ofdm::custom_ofdm_resource_block_t& first_block(cfg_custom_ofdm_t& cfg)
{
    return setting_of(cfg).get_resource_manager().get_resource_block(1);
}

std::vector<word_case_t> word_cases()
{
    const ofdm::custom_ofdm_word_tables_t& t = ofdm::custom_ofdm_word_tables();
    const char* block = "ResourceBlockList/ResourceBlock/";
    const auto at = [block](const char* name) { return std::string(block) + name; };
    // Static, so the c_str pointers taken from these strings outlive the call and the returned
    // cases.
    static std::vector<std::string> paths = {at("ResourceBlockType"), at("ResourceBlockPayloadType"),
                                             at("ResourceBlockBitPatternType"), at("ResourceBlockModulationType"),
                                             at("ResourceGroupMappingOrder")};
    return {
        {"BasicSetting/PowerReferenceType", t.power_reference_type,
         {"FirstSymbol", "PreambleSymbol", "All_Symbol", "All_Burst_Symbol"},
         [](cfg_custom_ofdm_t& c, int32 v) { setting_of(c).set_power_reference_type(v); },
         [](cfg_custom_ofdm_t& c) { return setting_of(c).get_power_reference_type(); }},
        {"BasicSetting/WindowMethod", t.window_method, {"CenterAtSymbolBoundary", "StartAtSymbolBoundary"},
         [](cfg_custom_ofdm_t& c, int32 v) { setting_of(c).get_basic_setting().window_method = v; },
         [](cfg_custom_ofdm_t& c) { return setting_of(c).get_basic_setting().window_method; }},
        {"BasicSetting/BasebandFilter/BasebandFilterType", t.baseband_filter_type,
         {"Rectangle", "Hanning", "FlatTop", "Blackman", "UserDefined"},
         [](cfg_custom_ofdm_t& c, int32 v) { setting_of(c).get_basic_setting().baseband_filter_type = v; },
         [](cfg_custom_ofdm_t& c) { return setting_of(c).get_basic_setting().baseband_filter_type; }},
        {paths[0].c_str(), t.block_type, {"Preamble", "Pilot", "Data"},
         [](cfg_custom_ofdm_t& c, int32 v) { first_block(c).set_block_type(v); },
         [](cfg_custom_ofdm_t& c) { return first_block(c).get_block_type(); }},
        {paths[1].c_str(), t.payload_type, {"BitPattern", "IqValue"},
         [](cfg_custom_ofdm_t& c, int32 v) { first_block(c).set_payload_type(v); },
         [](cfg_custom_ofdm_t& c) { return first_block(c).get_payload_type(); }},
        {paths[2].c_str(), t.bit_pattern_type, {"PN9", "PN15", "PN23", "UserDefined"},
         [](cfg_custom_ofdm_t& c, int32 v) { first_block(c).set_bit_pattern_type(v); },
         [](cfg_custom_ofdm_t& c) { return first_block(c).get_bit_pattern_type(); }},
        {paths[3].c_str(), t.modulation_type,
         {"BPSK", "QPSK", "8PSK", "16QAM", "32QAM", "64QAM", "128QAM", "256QAM", "512QAM", "1024QAM", "2048QAM",
          "4096QAM"},
         [](cfg_custom_ofdm_t& c, int32 v) { first_block(c).set_modulation_type(v); },
         [](cfg_custom_ofdm_t& c) { return first_block(c).get_modulation_type(); }},
        {paths[4].c_str(), t.mapping_order, {"GivenOrder", "ResourceOrder"},
         [](cfg_custom_ofdm_t& c, int32 v) { first_block(c).set_mapping_order(v); },
         [](cfg_custom_ofdm_t& c) { return first_block(c).get_mapping_order(); }},
    };
}

// For each table, the word for every value is checked three ways: in the table, in the saved text,
// and when read back. A lower-case word or a missing element then has to load as value 0.
TEST(CustomOfdmSection, EveryWordTableWorksBothWays)
{
    for (const word_case_t& c : word_cases()) {
        SCOPED_TRACE(c.path);
        ASSERT_EQ(c.table.size(), c.words.size());
        for (int32 value = 0; value < int32(c.words.size()); ++value) {
            SCOPED_TRACE(c.words[std::size_t(value)]);
            EXPECT_EQ(c.table.at(value), c.words[std::size_t(value)]);
            cfg_custom_ofdm_t saved;
            c.set(saved, value);
            const auto document = section_document(saved);
            const pugi::xml_node element = section_of(*document).first_element_by_path(c.path);
            EXPECT_EQ(element.text().get(), c.words[std::size_t(value)]);

            // The word read back, from a section where the value differs.
            c.set(saved, value == 0 ? 1 : 0);
            const auto other = section_document(saved);
            const std::string& word = c.words[std::size_t(value)];
            section_of(*other).first_element_by_path(c.path).text().set(word.c_str());
            cfg_custom_ofdm_t loaded;
            ASSERT_TRUE(load_quietly(loaded, section_of(*other)));
            EXPECT_EQ(c.get(loaded), value);
        }
        // A word in other letter case, or none at all, reads as value 0.
        for (const bool remove : {false, true}) {
            cfg_custom_ofdm_t saved;
            // The last word is used because its value is nonzero in every table. A result of 0
            // then shows the lower-case word was not matched, since matching is case-sensitive.
            c.set(saved, int32(c.words.size()) - 1);
            const auto document = section_document(saved);
            pugi::xml_node element = section_of(*document).first_element_by_path(c.path);
            std::string word = c.words.back();
            for (char& ch : word)
                ch = char(std::tolower(static_cast<unsigned char>(ch)));
            if (remove)
                element.parent().remove_child(element);
            else
                element.text().set(word.c_str());
            cfg_custom_ofdm_t loaded;
            ASSERT_TRUE(load_quietly(loaded, section_of(*document)));
            EXPECT_EQ(c.get(loaded), 0) << (remove ? "missing" : word);
        }
    }
}

// A value with no word in the table still saves its element, with empty text, rather than leaving
// the element out.
TEST(CustomOfdmSection, AValueWithoutAWordIsSavedAsEmptyText)
{
    cfg_custom_ofdm_t cfg;
    setting_of(cfg).set_power_reference_type(9);
    const auto document = section_document(cfg);
    const pugi::xml_node element = section_of(*document).first_element_by_path("BasicSetting/PowerReferenceType");
    ASSERT_TRUE(element);
    EXPECT_STREQ(element.text().get(), "");
}

// ---- Reading order and missing elements -----------------------------------------------------------

struct order_case_t {
    const char* name;
    std::function<void(cfg_custom_ofdm_t&)> prepare;       // on the saved configuration
    std::function<void(pugi::xml_node)> edit;                // on its section
    std::function<void(cfg_custom_ofdm_t&)> before_load;   // on the loading configuration
    std::function<void(cfg_custom_ofdm_t& saved, cfg_custom_ofdm_t& loaded)> check;
};

void no_prepare(cfg_custom_ofdm_t&) {}
void no_edit(pugi::xml_node) {}

// ASSERT_TRUE here returns only from this helper, so a missing path fails the test but the case's
// later steps still run.
void remove_at(pugi::xml_node section, const char* path)
{
    pugi::xml_node element = section.first_element_by_path(path);
    ASSERT_TRUE(element) << path;
    element.parent().remove_child(element);
}

std::vector<order_case_t> order_cases()
{
    using basic_t = ofdm::custom_ofdm_basic_setting_t;
    // Each case changes the saved configuration or its saved section and then checks what a fresh
    // load gives. This exposes effects of the order in which elements are read, and of elements
    // that are missing.
    return {
        {"the CFR mask survives the rate and the ratio read before it",
         [](cfg_custom_ofdm_t& c) {
             setting_of(c).set_system_sample_frequency(30.72e6);
             setting_of(c).set_oversampling_ratio(8);
             setting_of(c).set_cfr_filter_mask({{-1e6, -60.0}, {0.0, 0.0}, {1e6, -60.0}});
         },
         no_edit, no_prepare,
         [](cfg_custom_ofdm_t& saved, cfg_custom_ofdm_t& loaded) {
             EXPECT_EQ(setting_of(loaded).get_cfr_filter_mask(), setting_of(saved).get_cfr_filter_mask());
             EXPECT_EQ(setting_of(loaded).get_basic_setting().get_oversampling_ratio(), 8);
         }},
        {"a designed filter gets its length back after the coefficients",
         [](cfg_custom_ofdm_t& c) {
             basic_t& b = setting_of(c).get_basic_setting();
             b.set_baseband_filter_user_data(lib_iq(5));
             b.set_baseband_filter_length(40);
         },
         no_edit, no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             const basic_t& b = setting_of(loaded).get_basic_setting();
             EXPECT_EQ(b.baseband_filter_type, basic_t::k_filter_blackman);
             EXPECT_EQ(b.get_baseband_filter_length(), 40);
             EXPECT_EQ(b.get_baseband_filter_user_data(), lib_iq(5));
         }},
        {"a UserDefined filter keeps its saved length",
         [](cfg_custom_ofdm_t& c) {
             basic_t& b = setting_of(c).get_basic_setting();
             b.set_baseband_filter_user_data(lib_iq(7));
             b.baseband_filter_type = basic_t::k_filter_user_defined;
         },
         no_edit, no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             const basic_t& b = setting_of(loaded).get_basic_setting();
             EXPECT_EQ(b.baseband_filter_type, basic_t::k_filter_user_defined);
             EXPECT_EQ(b.get_baseband_filter_length(), 7);
             EXPECT_EQ(b.get_baseband_filter_user_data(), lib_iq(7));
         }},
        {"marker numbers outside 1 to 4 are ignored, markers not named keep their values", no_prepare,
         [](pugi::xml_node section) {
             pugi::xml_node list = section.first_element_by_path("BasebandSetting/MarkerSourceList");
             while (list.first_child())
                 list.remove_child(list.first_child());
             for (const auto& entry : {std::make_pair(0, 9), std::make_pair(5, 9), std::make_pair(2, 11)}) {
                 pugi::xml_node source = list.append_child("MarkerSourceType");
                 source.append_attribute("MarkerSourceIndex").set_value(entry.first);
                 source.text().set(entry.second);
             }
         },
         [](cfg_custom_ofdm_t& c) {
             for (int32 marker = 1; marker <= 4; ++marker)
                 c.files.set_marker_source(marker, uint32(marker));
         },
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             const std::vector<uint32> expected = {1, 11, 3, 4};
             for (int32 marker = 1; marker <= 4; ++marker)
                 EXPECT_EQ(loaded.files.get_marker_source(marker), expected[std::size_t(marker - 1)]) << marker;
         }},
        {"a missing FFT length reads 0, the smallest length, and bounds the subcarrier lists", no_prepare,
         [](pugi::xml_node section) { remove_at(section, "BasicSetting/FftLength"); }, no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             EXPECT_EQ(setting_of(loaded).get_basic_setting().get_fft_length(), 4);
             for (const auto& block : setting_of(loaded).get_resource_manager().get_resource_block_list())
                 for (const auto& element : block.get_resource_element_list()) {
                     EXPECT_GE(element.subcarrier_index, -2) << block.name;
                     EXPECT_LE(element.subcarrier_index, 1) << block.name;
                 }
         }},
        {"a Data block without payload type gets BitPattern", no_prepare,
         [](pugi::xml_node section) {
             section.first_element_by_path("ResourceBlockList/ResourceBlock/ResourceBlockType").text().set("Data");
             remove_at(section, "ResourceBlockList/ResourceBlock/ResourceBlockPayloadType");
         },
         no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             EXPECT_EQ(first_block(loaded).get_block_type(), ofdm::k_block_data);
             EXPECT_EQ(first_block(loaded).get_payload_type(), ofdm::k_payload_bit_pattern);
         }},
        {"a foreign child of the block list is a block of missing elements", no_prepare,
         [](pugi::xml_node section) {
             // Of the five default blocks, the last two are removed and a foreign element is
             // added. The foreign element loads as a fourth block with every element missing:
             // disabled, unnamed, Preamble, BitPattern, and boost 0.1.
             pugi::xml_node list = section.child("ResourceBlockList");
             list.remove_child(list.last_child());
             list.remove_child(list.last_child());
             list.append_child("Foreign");
         },
         no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             const auto& blocks = setting_of(loaded).get_resource_manager().get_resource_block_list();
             ASSERT_EQ(blocks.size(), 4u);
             EXPECT_EQ(blocks[2].name, "Data1");
             const ofdm::custom_ofdm_resource_block_t& foreign = blocks[3];
             EXPECT_FALSE(foreign.enable);
             EXPECT_EQ(foreign.name, "");
             EXPECT_EQ(foreign.get_block_type(), ofdm::k_block_preamble);
             EXPECT_EQ(foreign.get_payload_type(), ofdm::k_payload_bit_pattern);
             EXPECT_EQ(foreign.get_boost_level(), 0.1);
         }},
        {"a huge symbol count loads clamped and bounds the lists by the stored count", no_prepare,
         [](pugi::xml_node section) {
             // The symbol count of 2e9 is clamped to 2000. The symbol texts naming 0 through
             // 1999999999 are then clipped to the 2000 stored symbols, so they save back as
             // "0:1999".
             section.first_element_by_path("BasicSetting/FrameSymbolNumber").text().set("2000000000");
             pugi::xml_node entry = section.first_element_by_path("BasicSetting/CyclicPrefixConfig/CyclicLengthConfig")
                                        .append_child("CyclicLengthFactorValue");
             entry.append_attribute("CyclicLengthSymbolIndexListString").set_value("0:1999999999");
             entry.text().set("0.5");
             section.first_element_by_path("ResourceBlockList/ResourceBlock/ResourceGroupSymbolIndexListString")
                 .text()
                 .set("0:1999999999");
         },
         no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             const basic_t& b = setting_of(loaded).get_basic_setting();
             EXPECT_EQ(b.get_frame_symbol_number(), 2000);
             ASSERT_EQ(b.get_cyclic_prefix_length_config().size(), 1u);
             EXPECT_EQ(b.get_cyclic_prefix_length_config()[0].get_symbol_index_list_string(), "0:1999");
             EXPECT_EQ(b.get_cyclic_prefix_length_config()[0].get_symbol_index_arr().size(), 2000u);
             EXPECT_EQ(first_block(loaded).get_symbol_index_list_string(), "0:1999");
         }},
        {"frame count 7 comes back", [](cfg_custom_ofdm_t& c) { setting_of(c).set_waveform_frame_number(7); },
         no_edit, no_prepare,
         [](cfg_custom_ofdm_t&, cfg_custom_ofdm_t& loaded) {
             EXPECT_EQ(setting_of(loaded).get_waveform_frame_number(), 7);
         }},
        {"lists keep every digit",
         [](cfg_custom_ofdm_t& c) {
             // Values with many digits in every list-valued field must come back equal after
             // saving and loading.
             first_block(c).set_payload_iq_data({{0.7071, -0.7071}, {1.0 / 3.0, -2e-7}});
             setting_of(c).get_multicarrier().set_frequency_offset_arr({1234567.891011, -0.1});
             setting_of(c).get_multicarrier().set_power_offset_arr({-1.123456789, -0.3});
             setting_of(c).get_basic_setting().set_baseband_filter_user_data({{0.123456789012345, 1e-9}});
         },
         no_edit, no_prepare,
         [](cfg_custom_ofdm_t& saved, cfg_custom_ofdm_t& loaded) {
             EXPECT_EQ(first_block(loaded).get_payload_iq_data(), first_block(saved).get_payload_iq_data());
             EXPECT_EQ(setting_of(loaded).get_multicarrier().get_frequency_offset_arr(),
                       setting_of(saved).get_multicarrier().get_frequency_offset_arr());
             EXPECT_EQ(setting_of(loaded).get_multicarrier().get_power_offset_arr(),
                       setting_of(saved).get_multicarrier().get_power_offset_arr());
             EXPECT_EQ(setting_of(loaded).get_basic_setting().get_baseband_filter_user_data(),
                       setting_of(saved).get_basic_setting().get_baseband_filter_user_data());
         }},
    };
}

TEST(CustomOfdmSection, ReadingOrderAndMissingElements)
{
    // Steps in order: prepare the saved configuration, save it, edit the section, prepare the
    // loading configuration, load, and compare.
    for (const order_case_t& c : order_cases()) {
        SCOPED_TRACE(c.name);
        cfg_custom_ofdm_t saved;
        c.prepare(saved);
        const auto document = section_document(saved);
        c.edit(section_of(*document));
        cfg_custom_ofdm_t loaded;
        c.before_load(loaded);
        ASSERT_TRUE(load_quietly(loaded, section_of(*document)));
        c.check(saved, loaded);
    }
}

// A section holding only its ProtocolType attribute must still load. Every missing field takes the
// value its empty text reads as, and the name "before" is replaced by "". So a missing element
// resets a field instead of keeping its old value, unlike an unnamed marker.
TEST(CustomOfdmSection, ASectionOfOnlyTheProtocolTypeLoadsTheDefaultsOfTheTextForms)
{
    pugi::xml_document document;
    pugi::xml_node section = document.append_child("ProtocolConfiguration");
    section.append_attribute("ProtocolType").set_value("Custom OFDM");
    cfg_custom_ofdm_t cfg;
    cfg.files.set_waveform_name("before");
    ASSERT_TRUE(load_quietly(cfg, section));
    const ofdm::custom_ofdm_setting_t& s = setting_of(cfg);
    EXPECT_EQ(cfg.files.get_waveform_name(), "");
    EXPECT_EQ(s.get_waveform_frame_number(), 1);
    EXPECT_EQ(s.get_basic_setting().get_fft_length(), 4);
    EXPECT_EQ(s.get_basic_setting().get_frame_symbol_number(), 1);
    EXPECT_EQ(s.get_basic_setting().get_system_sample_frequency(), 1000.0);
    EXPECT_EQ(s.get_resource_manager().get_block_count(), 0);
    EXPECT_FALSE(s.get_multicarrier().get_phase_random_enable());
}

// A wrong element or protocol changes nothing and reports no change.
TEST(CustomOfdmSection, ForeignSectionsAreRefusedUnchanged)
{
    // Three variants are refused: a different protocol, a different element name, and a protocol
    // that differs only in letter case.
    cfg_custom_ofdm_t source;
    source.update.setup_lte_downlink();
    const auto document = section_document(source);
    pugi::xml_document foreign;
    foreign.append_copy(section_of(*document)).attribute("ProtocolType").set_value("Custom IQ");
    pugi::xml_document renamed;
    renamed.append_copy(section_of(*document)).set_name("ProtocolConfigurations");
    pugi::xml_document unknown;
    unknown.append_copy(section_of(*document)).attribute("ProtocolType").set_value("Custom ofdm");
    for (pugi::xml_node section : {foreign.first_child(), renamed.first_child(), unknown.first_child()}) {
        SCOPED_TRACE(section.name() + std::string(" ") + section.attribute("ProtocolType").value());
        cfg_custom_ofdm_t cfg;
        // A waveform is generated first so the configuration is in a settled state. The refused
        // load must then leave the saved text, the modified flag and the callback count as they
        // were, and print nothing.
        brimvale_test::capture_stdout([&] { ASSERT_TRUE(cfg.output.generate_waveform()); });
        int calls = 0;
        cfg.set_callback([&calls](bool) { ++calls; });
        const std::string before = section_text(cfg);
        std::string output;
        EXPECT_FALSE(load_quietly(cfg, section, &output));
        EXPECT_EQ(output, "");
        EXPECT_EQ(section_text(cfg), before);
        EXPECT_FALSE(cfg.is_modified());
        EXPECT_EQ(calls, 0);
    }
    pugi::xml_document target;
    cfg_custom_ofdm_t cfg;
    // save_state into an element named "Section" returns false and writes neither attributes nor
    // children.
    EXPECT_FALSE(cfg.save_state(target.append_child("Section")));
    EXPECT_TRUE(target.child("Section").attributes().empty());
    EXPECT_TRUE(target.child("Section").children().empty());
}

// A load reports its change once, at the take-over.
TEST(CustomOfdmSection, ALoadReportsOneChange)
{
    cfg_custom_ofdm_t source;
    source.update.setup_lte_downlink();
    const auto document = section_document(source);
    cfg_custom_ofdm_t cfg;
    brimvale_test::capture_stdout([&] { ASSERT_TRUE(cfg.output.generate_waveform()); });
    std::vector<bool> calls;
    cfg.set_callback([&calls](bool value) { calls.push_back(value); });
    ASSERT_TRUE(load_quietly(cfg, section_of(*document)));
    // The callback fires exactly once, with true, and the loaded configuration then saves the same
    // text as its source.
    EXPECT_EQ(calls, std::vector<bool>{true});
    EXPECT_EQ(section_text(cfg), section_text(source));
}

// ---- Hostile sections -----------------------------------------------------------------------------

struct hostile_case_t {
    const char* name;
    std::function<void(pugi::xml_node)> build;
    // The text that follows the load_state report prefix on the single line printed.
    const char* report;
};

// Appends count empty elements. Every field of such an element is missing, so it costs little text
// but still counts toward the caps.
void append_entries(pugi::xml_node parent, const char* name, int count)
{
    for (int i = 0; i < count; ++i)
        parent.append_child(name);
}

// count blocks over the whole grid of 2000 symbols at FFT length 16384, each from two short texts.
void full_grid_blocks(pugi::xml_node section, int count, const char* symbols, const char* subcarriers)
{
    section.first_element_by_path("BasicSetting/FrameSymbolNumber").text().set("2000");
    section.first_element_by_path("BasicSetting/FftLength").text().set("16384");
    pugi::xml_node list = section.child("ResourceBlockList");
    for (int i = 0; i < count; ++i) {
        pugi::xml_node block = list.append_child("ResourceBlock");
        block.append_child("ResourceGroupSymbolIndexListString").text().set(symbols);
        block.append_child("ResourceGroupSubcarrierIndexListString").text().set(subcarriers);
    }
}

// The symbol text of groups first..last, each over all 2000 symbols.
std::string groups_over_every_symbol(int first, int last)
{
    std::string text;
    for (int id = first; id <= last; ++id)
        text += "{" + std::to_string(id) + "|0:1999},";
    return text;
}

std::vector<hostile_case_t> hostile_cases()
{
    const std::string report = "cfg_custom_ofdm_file_process_t::load_state Report : ";
    return {
        {"1025 blocks", [](pugi::xml_node s) { append_entries(s.child("ResourceBlockList"), "ResourceBlock", 1020); },
         "Too many Resource Blocks!"},
        {"2001 cyclic suffix entries",
         [](pugi::xml_node s) {
             append_entries(s.first_element_by_path("BasicSetting/CyclicSuffixConfig/CyclicLengthConfig"),
                            "CyclicLengthFactorValue", 2001);
         },
         "Too many Cyclic Length Entries!"},
        {"1025 mask points",
         [](pugi::xml_node s) {
             // The default points plus 1021 appended make one more than the 1024 accepted at the
             // caps.
             pugi::xml_node mask = s.first_element_by_path("BasebandSetting/CrestFactorReduction/CfrFilterMask");
             append_entries(mask, "FilterMaskResponse", 1021);
         },
         "Too many Filter Mask Points!"},
        {"three full grids", [](pugi::xml_node s) { full_grid_blocks(s, 3, "0:1999", "-8192:8191"); },
         "Too many Resource Elements!"},
        {"full grids on 1000 blocks, in groups",
         [](pugi::xml_node s) { full_grid_blocks(s, 1000, "{1|0:999},{2|1000:1999}", "{1|-8192:-1},{2|0:8191}"); },
         "Too many Resource Elements!"},
        {"groups that carry only symbol texts",
         [](pugi::xml_node s) {
             // 40 groups over every symbol, each spread over the common subcarriers: 40 grids of
             // cells, though they share one grid.
             full_grid_blocks(s, 1, groups_over_every_symbol(1, 40).c_str(), "-512:511");
             s.first_element_by_path("BasicSetting/FftLength").text().set("1024");
         },
         "Too many Resource Elements!"},
        {"repeated series over the grid",
         [](pugi::xml_node s) { full_grid_blocks(s, 1000, "0:1:0:2000", "-8192:1:-8192:16384"); },
         "Too many Resource Elements!"},
        {"groups that share no cell, their symbol indices past the cap",
         [](pugi::xml_node s) {
             // 10000 groups over every symbol, none with a subcarrier: no cell at all, yet each
             // block spreads 20,000,000 symbol indices (80,000,000 for the four).
             full_grid_blocks(s, 4, groups_over_every_symbol(2, 10001).c_str(), "{1|0}");
         },
         "Too many Resource Elements!"},
    };
}

TEST(CustomOfdmSection, HostileSectionsAreRefusedBeforeAnythingIsBuilt)
{
    // The target is an LTE downlink setup with a generated waveform. A refused load must print
    // only the one report line and leave the saved text, the modified flag and the callback count
    // unchanged.
    for (const hostile_case_t& c : hostile_cases()) {
        SCOPED_TRACE(c.name);
        cfg_custom_ofdm_t saved;
        const auto document = section_document(saved);
        c.build(section_of(*document));
        cfg_custom_ofdm_t cfg;
        cfg.update.setup_lte_downlink();
        brimvale_test::capture_stdout([&] { ASSERT_TRUE(cfg.output.generate_waveform()); });
        int calls = 0;
        cfg.set_callback([&calls](bool) { ++calls; });
        const std::string before = section_text(cfg);
        std::string output;
        EXPECT_FALSE(load_quietly(cfg, section_of(*document), &output));
        EXPECT_EQ(output, std::string("cfg_custom_ofdm_file_process_t::load_state Report : ") + c.report + "\n");
        EXPECT_EQ(section_text(cfg), before);
        EXPECT_FALSE(cfg.is_modified());
        EXPECT_EQ(calls, 0);
    }
}

// Right at the caps a section loads.
TEST(CustomOfdmSection, SectionsAtTheCapsLoad)
{
    cfg_custom_ofdm_t saved;
    const auto document = section_document(saved);
    pugi::xml_node section = section_of(*document);
    // The elements reach each cap exactly: 5 default blocks plus 1019 makes 1024 blocks, 2000
    // prefix entries each name one symbol, and the mask reaches 1024 points.
    section.first_element_by_path("BasicSetting/FrameSymbolNumber").text().set("2000");
    append_entries(section.child("ResourceBlockList"), "ResourceBlock", 1019);
    pugi::xml_node prefix = section.first_element_by_path("BasicSetting/CyclicPrefixConfig/CyclicLengthConfig");
    for (int i = 0; i < 2000; ++i) {
        pugi::xml_node entry = prefix.append_child("CyclicLengthFactorValue");
        // set_value(i) writes the number i as text, so each entry names a single symbol from 0
        // through 1999.
        entry.append_attribute("CyclicLengthSymbolIndexListString").set_value(i);
        entry.text().set("0.5");
    }
    append_entries(section.first_element_by_path("BasebandSetting/CrestFactorReduction/CfrFilterMask"),
                   "FilterMaskResponse", 1020);
    cfg_custom_ofdm_t cfg;
    ASSERT_TRUE(load_quietly(cfg, section));
    EXPECT_EQ(setting_of(cfg).get_resource_manager().get_block_count(), 1024);
    EXPECT_EQ(setting_of(cfg).get_basic_setting().get_cyclic_prefix_length_config().size(), 2000u);
    EXPECT_EQ(setting_of(cfg).get_cfr_filter_mask().size(), 1024u);
}

// The element bound read from the texts: never below what the list builds, equal for groups
// that share no cell, every shared cell counted for each group that visits it.
TEST(CustomOfdmSection, ElementBoundOfGroupTexts)
{
    const struct {
        int32 symbols;
        int32 fft_length;
        const char* symbol_text;
        const char* subcarrier_text;
        std::uint64_t bound;
    } cases[] = {
        {64, 64, "0:9", "0:3", 40},
        {64, 64, "{1|0:1},{2|5}", "{1|0:3},{2|-7:-6}", 10},
        {64, 64, "0,{1|5:6}", "{1|1:2},3", 9},                // group 0 spreads into group 1
        {64, 64, "0:99", "-40:40", 64 * 64},                 // bounded by S and N
        {64, 64, "100", "0:3", 4},                           // refused: group 0 keeps symbol 0
        {64, 64, "0:1:0:64", "0", 64},                       // repeats counted once
        {20, 16, "{1|0:19},{2|0:19}", "{1|-8:7},{2|-8:7}", 2 * 20 * 16},
        {2000, 16, "{1|0:1999},{2|0:1999},{3|0:1999}", "0", 3 * 2000}, // symbol texts alone
        {20, 16384, "0", "{1|-8192:8191},{2|-8192:8191}", 2 * 16384},     // subcarrier texts alone
        {2000, 1024, "{2|0:1999},{3|0:1999}", "{1|0}", 2 * 2000},         // groups sharing no cell
    };
    // In the second case, group 1 has 2 symbols × 4 subcarriers and group 2 has 1 × 2, so the
    // bound is 8 + 2 = 10. In the seventh case, two groups each over all 20 × 16 cells count 640,
    // because a shared cell is counted once per group.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.symbol_text) + " x " + c.subcarrier_text);
        // get_text_element_bound works only from the counts and texts, without building a list.
        // This lets a load refuse a section before allocating anything.
        const std::uint64_t bound = ofdm::custom_ofdm_resource_group_list_t::get_text_element_bound(
            c.symbols, c.symbol_text, c.fft_length, c.subcarrier_text);
        EXPECT_EQ(bound, c.bound);
        ofdm::custom_ofdm_resource_group_list_t list;
        list.set_symbol_index_list_string(c.symbols, c.symbol_text);
        list.set_subcarrier_index_list_string(c.fft_length, c.subcarrier_text);
        // The bound must never undercount. It is checked here against the list actually built from
        // the same texts.
        EXPECT_GE(bound, list.get_resource_element_list().size());
    }
}

} // namespace
