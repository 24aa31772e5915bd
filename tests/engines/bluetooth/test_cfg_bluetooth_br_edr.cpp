// The BR/EDR configuration: the facade over its generator (preset, callback, generate, save,
// download) and its state section (tree, words, reading rules).
#include "bluetooth_word_tables.h"
#include "br_edr_generation_support.h"
#include "br_edr_section_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using namespace br_edr_test;
using dsq::lib_iq_data_arr_t;

// Direct children in document order, so comparing against an expected vector checks both the names
// and their order.
std::vector<std::string> child_names(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.emplace_back(child.name());
    return names;
}

// Loads the section into cfg with its output captured.
bool load(cfg_t& cfg, const section_t& section, std::string* out = nullptr)
{
    bool ok = false;
    // ok is set inside the lambda because capture_stdout hands back the printed text, not the
    // lambda's result.
    const std::string text = brimvale_test::capture_stdout([&] { ok = cfg.load_state(section.element); });
    if (out)
        *out = text;
    return ok;
}

// ---- Facade -------------------------------------------------------------------------------------

TEST(cfg_br_edr, preset_restores_defaults_and_keeps_the_callback)
{
    cfg_t fresh;
    // A configuration that was never touched gives the reference XML that preset must reproduce.
    const std::string defaults = saved_xml(fresh);
    cfg_t cfg;
    int calls = 0;
    // A notification with changed true adds 1 and one with false adds 100, so a single false
    // notification shows as a jump of 100.
    cfg.set_callback([&calls](bool changed) { calls += changed ? 1 : 100; });
    select(cfg, {"3-EV5", EDR, ESCO, 13});
    cfg.set_waveform_name("edited");
    cfg.set_lt_addr(5);
    cfg.set_frequency_hopping_state(true);
    ASSERT_NE(saved_xml(cfg), defaults);
    const int before = calls;
    // The edits must have notified at least once; otherwise the equalities below would prove
    // nothing.
    ASSERT_GT(before, 0);

    cfg.preset();
    EXPECT_EQ(before, calls); // the preset itself notifies nobody
    EXPECT_EQ(saved_xml(cfg), defaults);
    cfg.set_lt_addr(3);
    // The callback survives the preset: the next setter notifies exactly once.
    EXPECT_EQ(before + 1, calls);

    // With the callback cleared, neither the setters nor the preset may reach the old lambda, so
    // calls stays at before + 1.
    cfg.set_callback(nullptr);
    cfg.set_lt_addr(4);
    cfg.preset();
    cfg.set_lt_addr(2);
    EXPECT_EQ(before + 1, calls);
}

TEST(cfg_br_edr, setters_forward_and_clamped_values_come_back)
{
    cfg_t cfg;
    // 9 is clamped to the LtAddr maximum 7. Below, an oversampling ratio of 1 is raised to the
    // minimum 2.
    cfg.set_lt_addr(9);
    EXPECT_EQ(7, cfg.get_lt_addr());
    cfg.set_oversampling_ratio(1);
    EXPECT_EQ(2u, cfg.get_oversampling_ratio());
    // The 48-bit address splits into LAP (low 24 bits, 0x789ABC), UAP (next 8 bits, 0x56) and NAP
    // (top 16 bits, 0x1234).
    cfg.set_bd_addr(0x123456789ABCull);
    EXPECT_EQ(0x789ABCu, cfg.get_lap());
    EXPECT_EQ(0x56, cfg.get_uap());
    EXPECT_EQ(0x1234, cfg.get_nap());
    // Replacing only the NAP rewrites the top 16 bits: 0xBEEF joined to 0x56 and 0x789ABC gives
    // 0xBEEF56789ABC.
    cfg.set_nap(0xBEEF);
    EXPECT_EQ(0xBEEF56789ABCull, cfg.get_bd_addr());
    select(cfg, {"DM1", BR, ACL, 3});
    EXPECT_EQ(17, cfg.get_packet_type_info().max_payload);
    EXPECT_EQ(dsq::br_edr_packet_type_info_t::k_fec_2_3, cfg.get_packet_type_info().fec);
}

TEST(cfg_br_edr, generate_replaces_what_the_array_held)
{
    cfg_t cfg;
    // The array starts with seven samples of (5, 5). Afterwards its size must equal the total
    // sample points, so those samples must not remain alongside the new ones.
    lib_iq_data_arr_t iq(7, {5.0, 5.0});
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = cfg.generate_iq_data(iq); });
    ASSERT_TRUE(ok);
    EXPECT_EQ(cfg.get_total_sample_points(), iq.size());
}

// A plan of tens of thousands of one-byte packets: refused before anything is allocated.
void make_oversized(cfg_t& cfg)
{
    // The high ratio multiplies the samples of every one of the many one-byte packets the
    // multiple-packet plan produces.
    cfg.set_oversampling_ratio(100);
    set_plan(cfg, dsq::br_edr_payload_setting_t::k_multiple_packet, 1, true);
    cfg.set_user_payload_length(1);
}

TEST(cfg_br_edr, a_failed_generation_writes_and_sends_nothing)
{
    brimvale_test::temp_dir_t folder;
    cfg_t cfg;
    make_oversized(cfg);
    const std::string fresh_path = folder.file("fresh.ARB");
    const std::string kept_path = folder.file("kept.ARB");
    {
        // The temporary stream is flushed and closed at the end of this block, so "earlier" is on
        // disk before the saves are attempted.
        std::ofstream(kept_path) << "earlier";
    }
    bool saved = true;
    bool kept = true;
    bool sent = true;
    const std::string out = brimvale_test::capture_stdout([&] {
        saved = cfg.save_waveform_file(fresh_path);
        // A refused save onto an existing file must leave its old contents rather than truncate
        // it.
        kept = cfg.save_waveform_file(kept_path);
        sent = cfg.download_waveform_to_instrument();
    });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(kept);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(std::filesystem::exists(fresh_path));
    std::ifstream in(kept_path);
    EXPECT_EQ("earlier", std::string(std::istreambuf_iterator<char>(in), {}));
    // Neither a download state report nor an md5_value line may appear, so the refusal comes
    // before the stages that print them.
    EXPECT_EQ(std::string::npos, out.find("download state")) << out;
    EXPECT_EQ(std::string::npos, out.find("md5_value")) << out;
}

TEST(cfg_br_edr, download_without_an_instrument_is_false_with_state_zero)
{
    cfg_t cfg;
    bool sent = true;
    const std::string out = brimvale_test::capture_stdout([&] { sent = cfg.download_waveform_to_instrument(); });
    EXPECT_FALSE(sent);
    // With no instrument reachable, the download reports state 0 on a line of its own.
    EXPECT_NE(std::string::npos, out.find("download state = 0\n")) << out;
}

// ---- Saved tree ---------------------------------------------------------------------------------

TEST(cfg_br_edr_section, default_tree_order_and_texts)
{
    cfg_t cfg;
    const section_t s(cfg);
    // The protocol is named by the ProtocolType attribute of the section element; the loader
    // checks this same attribute.
    EXPECT_STREQ("Bluetooth BR/EDR", s.element.attribute("ProtocolType").value());
    EXPECT_EQ((std::vector<std::string>{"WaveformSetupNode", "BurstingPowerRampNode", "ImpaimentsNode",
                                        "DirtyTransmitterNode", "FrequencyHoppingNode", "PacketSetupNode"}),
              child_names(s.element));
    EXPECT_EQ((std::vector<std::string>{"BasicSetupNode"}), child_names(s.at("WaveformSetupNode")));
    EXPECT_EQ((std::vector<std::string>{"WaveformName", "IqMap", "OversamplingRatio", "TotalSamplePoints",
                                        "WaveformLength"}),
              child_names(s.at("WaveformSetupNode/BasicSetupNode")));
    EXPECT_EQ((std::vector<std::string>{"BurstingActive", "PowerRamp", "PowerSettling"}),
              child_names(s.at("BurstingPowerRampNode")));
    EXPECT_EQ((std::vector<std::string>{"ModulationIndex", "FrequencyDriftState", "FrequencyDriftType",
                                        "FrequencyDriftDeviation", "FrequencyDriftRate", "FrequencyOffset",
                                        "SymbolTimingError", "RelativePower"}),
              child_names(s.at("ImpaimentsNode")));
    // Three header elements come first, then ten numbered sets, matching the
    // DirtyTransmitterParamSize of 10 checked below.
    std::vector<std::string> dirty = {"DirtyTransmitterState", "NumberOfPacketsPerSet", "DirtyTransmitterParamSize"};
    for (int i = 0; i < 10; ++i)
        dirty.push_back("DirtyTransmitterParam" + std::to_string(i));
    EXPECT_EQ(dirty, child_names(s.at("DirtyTransmitterNode")));
    EXPECT_EQ((std::vector<std::string>{"FrequencyHoppingState", "HopSelection", "HopClkState", "UserHopSequence",
                                        "HopChannel"}),
              child_names(s.at("FrequencyHoppingNode")));
    EXPECT_EQ((std::vector<std::string>{"BluetoothMode", "TransportMode", "BrScoPacketType", "BrEscoPacketType",
                                        "BrAclPacketType", "EdrEscoPacketType", "EdrAclPacketType", "OccupiedSlots",
                                        "ModulationType", "PacketDataType", "BdAddr", "LtAddr", "Flow", "Areq",
                                        "Seqn", "UserPayloadLength", "TotalSymbolNum", "PayloadSettingNode",
                                        "DataWhitening", "LLId", "PayloadFlow", "FhsEir", "FhsSr",
                                        "FhsClassOfDevice", "FhsClk", "FhsPageScanMode", "VoicePayloadData",
                                        "UserDefinedBits"}),
              child_names(s.at("PacketSetupNode")));
    EXPECT_EQ((std::vector<std::string>{"PayloadDistribution", "PayloadDataType", "PayloadContinuous",
                                        "PayloadRepetition", "PayloadLength", "PayloadNumOfFullPackets",
                                        "PayloadNumOfPartialPackets", "PayloadNumOfPaddingPackets",
                                        "PayloadPartialPacketsLength"}),
              child_names(s.at("PacketSetupNode/PayloadSettingNode")));

    // Paths are relative to the section element, and the expected texts are the exact strings the
    // format stores, compared character for character.
    const std::pair<const char*, const char*> texts[] = {
        {"WaveformSetupNode/BasicSetupNode/WaveformName", ""},
        {"WaveformSetupNode/BasicSetupNode/IqMap", "Nomal"},
        {"WaveformSetupNode/BasicSetupNode/OversamplingRatio", "10"},
        {"WaveformSetupNode/BasicSetupNode/TotalSamplePoints", "12500"},
        {"BurstingPowerRampNode/BurstingActive", "true"},
        {"BurstingPowerRampNode/PowerRamp", "6"},
        {"ImpaimentsNode/ModulationIndex", "0.315"},
        {"ImpaimentsNode/FrequencyDriftType", "Linear"},
        {"ImpaimentsNode/FrequencyDriftRate", "1600Hz"},
        {"ImpaimentsNode/RelativePower", "0"},
        {"DirtyTransmitterNode/DirtyTransmitterState", "false"},
        {"DirtyTransmitterNode/DirtyTransmitterParamSize", "10"},
        {"DirtyTransmitterNode/DirtyTransmitterParam0", "1,75000,0.280000,-20"},
        {"DirtyTransmitterNode/DirtyTransmitterParam9", "1,-75000,0.350000,20"},
        {"FrequencyHoppingNode/HopSelection", "SelectionKernel"},
        {"FrequencyHoppingNode/UserHopSequence", "0,1,2,3,4,5,6,7,8,9"},
        {"FrequencyHoppingNode/HopChannel", "0"},
        {"PacketSetupNode/BluetoothMode", "BasicRate"},
        {"PacketSetupNode/TransportMode", "ACL"},
        {"PacketSetupNode/BrScoPacketType", "DM1"},
        {"PacketSetupNode/BrEscoPacketType", "EV3"},
        {"PacketSetupNode/BrAclPacketType", "DH1"},
        {"PacketSetupNode/EdrEscoPacketType", "ID"},
        {"PacketSetupNode/EdrAclPacketType", "2-DH1"},
        {"PacketSetupNode/OccupiedSlots", "1"},
        {"PacketSetupNode/ModulationType", "GFSK"},
        {"PacketSetupNode/PacketDataType", "Standard"},
        {"PacketSetupNode/BdAddr", "8"},
        {"PacketSetupNode/LtAddr", "1"},
        {"PacketSetupNode/Flow", "true"},
        {"PacketSetupNode/UserPayloadLength", "27"},
        {"PacketSetupNode/TotalSymbolNum", "366"},
        {"PacketSetupNode/PayloadSettingNode/PayloadDistribution", "SinglePacket"},
        {"PacketSetupNode/PayloadSettingNode/PayloadDataType", "PN9"},
        {"PacketSetupNode/PayloadSettingNode/PayloadLength", "216"},
        {"PacketSetupNode/LLId", "2"},
        {"PacketSetupNode/VoicePayloadData", "PN9"},
        {"PacketSetupNode/UserDefinedBits", "00000000"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.second, s.text(t.first)) << t.first;
}

TEST(cfg_br_edr_section, edr_setup_words_and_numbers)
{
    cfg_t cfg;
    select(cfg, {"3-EV5", EDR, ESCO, 13});
    // Code 1 is saved as "Invert" here, and hop selection 1 below as "UserDefined".
    cfg.set_iq_map(1);
    cfg.set_frequency_drift_rate(10000);
    cfg.set_frequency_hopping_state(true);
    cfg.set_hop_selection(1);
    cfg.set_user_hop_sequence({0, 1, 2, 78});
    cfg.set_lt_addr(6);
    // Markup characters check escaping: the element text reads back as given, while the serialized
    // XML holds the escaped entities.
    cfg.set_waveform_name("a & <b>");
    const section_t s(cfg);
    const std::pair<const char*, const char*> texts[] = {
        {"WaveformSetupNode/BasicSetupNode/WaveformName", "a & <b>"},
        {"WaveformSetupNode/BasicSetupNode/IqMap", "Invert"},
        {"ImpaimentsNode/FrequencyDriftRate", "10000Hz"},
        {"FrequencyHoppingNode/FrequencyHoppingState", "true"},
        {"FrequencyHoppingNode/HopSelection", "UserDefined"},
        {"FrequencyHoppingNode/UserHopSequence", "0,1,2,78"},
        {"PacketSetupNode/BluetoothMode", "EnhancedDataRate"},
        {"PacketSetupNode/TransportMode", "eSCO"},
        {"PacketSetupNode/EdrEscoPacketType", "3-EV5"},
        {"PacketSetupNode/OccupiedSlots", "3"},
        {"PacketSetupNode/ModulationType", "D8PSK"},
        {"PacketSetupNode/UserPayloadLength", "540"},
        {"PacketSetupNode/TotalSymbolNum", "1590"},
        {"PacketSetupNode/LtAddr", "6"},
    };
    for (const auto& t : texts)
        EXPECT_EQ(t.second, s.text(t.first)) << t.first;
    // The escaped form is searched in the raw XML, since text() would already show it unescaped.
    EXPECT_NE(std::string::npos, s.xml().find("<WaveformName>a &amp; &lt;b&gt;</WaveformName>"));
}

// ---- Word tables --------------------------------------------------------------------------------

struct word_case_t {
    // One word table together with the setter and getter of the field it names. Values pass
    // through int, so one loop can cover every field stored by word.
    const char* path;
    const dsq::bluetooth_word_table_t& (*table)();
    std::function<void(cfg_t&, int)> set;
    std::function<int(const cfg_t&)> get;
};

template <dsq::bluetooth_word_table_t dsq::br_edr_word_tables_t::*member>
const dsq::bluetooth_word_table_t& table_of()
{
    return dsq::br_edr_word_tables().*member;
}

void set_plan_field(cfg_t& c, int dsq::br_edr_payload_setting_t::*field, int v)
{
    dsq::br_edr_payload_setting_t plan = c.get_payload_setting();
    plan.*field = v;
    c.set_payload_setting(plan);
}

const std::vector<word_case_t>& word_cases()
{
    using t = dsq::br_edr_word_tables_t;
    using plan_t = dsq::br_edr_payload_setting_t;
    // Built on the first call and kept for the run. VoicePayloadData reuses the payload_data_type
    // table, so both elements share its words.
    static const std::vector<word_case_t> cases = {
        {"WaveformSetupNode/BasicSetupNode/IqMap", table_of<&t::iq_map>, [](cfg_t& c, int v) { c.set_iq_map(v); },
         [](const cfg_t& c) { return int(c.get_iq_map()); }},
        {"ImpaimentsNode/FrequencyDriftType", table_of<&t::drift_type>,
         [](cfg_t& c, int v) { c.set_frequency_drift_type(v); },
         [](const cfg_t& c) { return int(c.get_frequency_drift_type()); }},
        {"ImpaimentsNode/FrequencyDriftRate", table_of<&t::drift_rate>,
         [](cfg_t& c, int v) { c.set_frequency_drift_rate(v); },
         [](const cfg_t& c) { return int(c.get_frequency_drift_rate()); }},
        {"FrequencyHoppingNode/HopSelection", table_of<&t::hop_selection>,
         [](cfg_t& c, int v) {
             // Hopping is switched on before the selection is set, as the other hopping edits in
             // these tests also do.
             c.set_frequency_hopping_state(true);
             c.set_hop_selection(v);
         },
         [](const cfg_t& c) { return int(c.get_hop_selection()); }},
        {"PacketSetupNode/BluetoothMode", table_of<&t::bluetooth_mode>,
         [](cfg_t& c, int v) { c.set_bluetooth_mode(v); }, [](const cfg_t& c) { return int(c.get_bluetooth_mode()); }},
        {"PacketSetupNode/TransportMode", table_of<&t::transport_mode>,
         [](cfg_t& c, int v) { c.set_transport_mode(v); }, [](const cfg_t& c) { return int(c.get_transport_mode()); }},
        {"PacketSetupNode/BrScoPacketType", table_of<&t::br_sco_packet_type>,
         [](cfg_t& c, int v) { c.set_br_sco_packet_type(v); },
         [](const cfg_t& c) { return int(c.get_br_sco_packet_type()); }},
        {"PacketSetupNode/BrEscoPacketType", table_of<&t::br_esco_packet_type>,
         [](cfg_t& c, int v) { c.set_br_esco_packet_type(v); },
         [](const cfg_t& c) { return int(c.get_br_esco_packet_type()); }},
        {"PacketSetupNode/BrAclPacketType", table_of<&t::br_acl_packet_type>,
         [](cfg_t& c, int v) { c.set_br_acl_packet_type(v); },
         [](const cfg_t& c) { return int(c.get_br_acl_packet_type()); }},
        {"PacketSetupNode/EdrEscoPacketType", table_of<&t::edr_esco_packet_type>,
         [](cfg_t& c, int v) { c.set_edr_esco_packet_type(v); },
         [](const cfg_t& c) { return int(c.get_edr_esco_packet_type()); }},
        {"PacketSetupNode/EdrAclPacketType", table_of<&t::edr_acl_packet_type>,
         [](cfg_t& c, int v) { c.set_edr_acl_packet_type(v); },
         [](const cfg_t& c) { return int(c.get_edr_acl_packet_type()); }},
        {"PacketSetupNode/PacketDataType", table_of<&t::packet_data_type>,
         [](cfg_t& c, int v) { c.set_packet_data_type(v); },
         [](const cfg_t& c) { return int(c.get_packet_data_type()); }},
        {"PacketSetupNode/PayloadSettingNode/PayloadDistribution", table_of<&t::payload_distribution>,
         [](cfg_t& c, int v) { set_plan_field(c, &plan_t::payload_distribution, v); },
         [](const cfg_t& c) { return c.get_payload_setting().payload_distribution; }},
        {"PacketSetupNode/PayloadSettingNode/PayloadDataType", table_of<&t::payload_data_type>,
         [](cfg_t& c, int v) { set_plan_field(c, &plan_t::payload_data_type, v); },
         [](const cfg_t& c) { return c.get_payload_setting().payload_data_type; }},
        {"PacketSetupNode/VoicePayloadData", table_of<&t::payload_data_type>,
         [](cfg_t& c, int v) { c.set_voice_payload_data(v); },
         [](const cfg_t& c) { return int(c.get_voice_payload_data()); }},
    };
    return cases;
}

TEST(cfg_br_edr_section, every_word_saves_and_loads_its_value)
{
    for (const word_case_t& c : word_cases()) {
        // An empty table would let the inner loop pass without checking anything.
        ASSERT_FALSE(c.table().empty()) << c.path;
        for (const auto& [value, word] : c.table()) {
            // Fresh configurations for every pair keep one value from leaking into the next check.
            cfg_t saving;
            c.set(saving, value);
            ASSERT_EQ(value, c.get(saving)) << c.path << " " << word;
            EXPECT_EQ(word, section_t(saving).text(c.path)) << c.path;

            cfg_t template_cfg;
            section_t s(template_cfg);
            // Only this one path is rewritten, so the loaded value comes from that word alone
            // among default siblings.
            s.set(c.path, word);
            cfg_t loading;
            ASSERT_TRUE(load(loading, s));
            EXPECT_EQ(value, c.get(loading)) << c.path << " " << word;
        }
    }
}

TEST(cfg_br_edr_section, modulation_type_is_saved_from_the_packet_type)
{
    // ModulationType is written from the selected packet: BR packets give GFSK, 2-prefixed EDR
    // packets DQPSK, and 3-prefixed EDR packets D8PSK.
    const std::pair<selection_t, const char*> cases[] = {
        {{"DH5", BR, ACL, 15}, "GFSK"}, {{"2-DH3", EDR, ACL, 10}, "DQPSK"}, {{"3-EV3", EDR, ESCO, 7}, "D8PSK"}};
    for (const auto& [selection, word] : cases) {
        cfg_t cfg;
        select(cfg, selection);
        EXPECT_EQ(word, section_t(cfg).text("PacketSetupNode/ModulationType")) << selection.name;
    }
}

TEST(cfg_br_edr_section, a_value_without_a_word_saves_empty_and_changes_no_table)
{
    // A copy taken before saving an unknown code, to show that saving does not add an entry for
    // it.
    const dsq::bluetooth_word_table_t before = dsq::br_edr_word_tables().br_sco_packet_type;
    cfg_t cfg;
    cfg.set_br_sco_packet_type(4); // no SCO packet has code 4
    // 700 Hz has no drift-rate word either, so both elements save empty text.
    cfg.set_frequency_drift_rate(700);
    const section_t s(cfg);
    EXPECT_EQ("", s.text("PacketSetupNode/BrScoPacketType"));
    EXPECT_EQ("", s.text("ImpaimentsNode/FrequencyDriftRate"));
    EXPECT_EQ(before, dsq::br_edr_word_tables().br_sco_packet_type);
    // An empty word still matches nothing on the way back.
    cfg_t loading;
    ASSERT_TRUE(load(loading, s));
    // Nothing matched, so the defaults of a fresh configuration remain: SCO type 3 and 1600 Hz.
    EXPECT_EQ(3, loading.get_br_sco_packet_type());
    EXPECT_EQ(1600, loading.get_frequency_drift_rate());
}

// ---- Reading rules ------------------------------------------------------------------------------

struct reading_case_t {
    // before may be null; the runner then loads into an untouched configuration.
    const char* name;
    std::function<void(cfg_t&)> before;      // the configuration before the load
    std::function<void(section_t&)> edit;    // the section loaded (saved from a fresh one)
    std::function<void(const cfg_t&)> check; // after the load
};

// Each case edits a section saved from a fresh configuration and loads it into another one, so
// only the edited elements differ from the defaults.
const reading_case_t k_reading_cases[] = {
    {"edr_with_sco_ends_with_esco", nullptr,
     [](section_t& s) {
         // EDR has no SCO transport, so the loaded configuration ends up with eSCO instead.
         s.set("PacketSetupNode/BluetoothMode", "EnhancedDataRate");
         s.set("PacketSetupNode/TransportMode", "SCO");
     },
     [](const cfg_t& c) {
         EXPECT_EQ(EDR, c.get_bluetooth_mode());
         EXPECT_EQ(ESCO, c.get_transport_mode());
     }},
    {"unmatched_words_keep_values", [](cfg_t& c) { c.set_iq_map(1); c.set_frequency_drift_rate(500); },
     [](section_t& s) {
         // None of these words is in its element's table: "Normal", "1600" without its unit, and
         // an EDR packet name in the BR ACL element. Together with the removed element, they leave
         // the earlier values untouched.
         s.set("WaveformSetupNode/BasicSetupNode/IqMap", "Normal");
         s.set("ImpaimentsNode/FrequencyDriftRate", "1600");
         s.set("PacketSetupNode/BrAclPacketType", "2-DH1");
         s.remove("PacketSetupNode/VoicePayloadData");
     },
     [](const cfg_t& c) {
         EXPECT_EQ(1, c.get_iq_map());
         EXPECT_EQ(500, c.get_frequency_drift_rate());
         EXPECT_EQ(4, c.get_br_acl_packet_type());
     }},
    {"missing_numbers_go_to_their_bounds", nullptr,
     [](section_t& s) {
         // A missing number reads as zero and is then clamped: oversampling rises to its minimum
         // 2, and LtAddr stays at 0. A missing name reads as empty.
         s.remove("WaveformSetupNode/BasicSetupNode/OversamplingRatio");
         s.remove("WaveformSetupNode/BasicSetupNode/WaveformName");
         s.remove("PacketSetupNode/LtAddr");
     },
     [](const cfg_t& c) {
         EXPECT_EQ(2u, c.get_oversampling_ratio());
         EXPECT_EQ("", c.get_waveform_name());
         EXPECT_EQ(0, c.get_lt_addr());
     }},
    {"missing_user_bits_keep_the_bits", [](cfg_t& c) { c.set_user_defined_bits("101"); },
     [](section_t& s) { s.remove("PacketSetupNode/UserDefinedBits"); },
     [](const cfg_t& c) { EXPECT_EQ("101", c.get_user_defined_bits()); }},
    {"foreign_source_word_keeps_the_whole_plan",
     [](cfg_t& c) { set_plan(c, dsq::br_edr_payload_setting_t::k_multiple_packet, 1, false, 1000); },
     [](section_t& s) {
         // USER is not a PayloadDataType word, so the whole plan set before the load (multiple
         // packets, type 1, length 1000) is kept. The PayloadLength 5000 beside it is ignored as
         // well.
         s.set("PacketSetupNode/PayloadSettingNode/PayloadDataType", "USER");
         s.set("PacketSetupNode/PayloadSettingNode/PayloadLength", "5000");
     },
     [](const cfg_t& c) {
         EXPECT_EQ(dsq::br_edr_payload_setting_t::k_multiple_packet, c.get_payload_setting().payload_distribution);
         EXPECT_EQ(1, c.get_payload_setting().payload_data_type);
         EXPECT_EQ(1000u, c.get_payload_setting().payload_length);
     }},
    {"numbers_saturate_to_the_setter_type", nullptr,
     [](section_t& s) {
         // Each number saturates, then is clamped. 256 becomes the maximum 7. -99999999999 becomes
         // -100000. 4294967297 becomes 50. "0x1234" is read as hex 4660. -1 becomes 0.
         s.set("PacketSetupNode/LtAddr", "256");
         s.set("PacketSetupNode/LLId", "99999999999999999999999");
         s.set("PacketSetupNode/UserPayloadLength", "65537");
         s.set("ImpaimentsNode/FrequencyOffset", "-99999999999");
         s.set("ImpaimentsNode/SymbolTimingError", "4294967297");
         s.set("PacketSetupNode/BdAddr", "0x1234");
         s.set("PacketSetupNode/FhsSr", "-1");
         // Only the first character of a boolean is read, so "T" switches hopping on.
         s.set("FrequencyHoppingNode/FrequencyHoppingState", "T");
         s.set("FrequencyHoppingNode/HopSelection", "UserDefined");
         // The sequence reads as 78, 0, 0, 7, 2: 300 clamps to 78, -4 to 0, the empty field reads
         // as 0, and "7x" keeps its leading 7.
         s.set("FrequencyHoppingNode/UserHopSequence", "300,-4,,7x,2");
     },
     [](const cfg_t& c) {
         EXPECT_EQ(7, c.get_lt_addr());
         EXPECT_EQ(3, c.get_llid());
         EXPECT_EQ(-100000, c.get_frequency_offset());
         EXPECT_EQ(50, c.get_symbol_timing_error());
         EXPECT_EQ(4660u, c.get_bd_addr());
         EXPECT_EQ(0, c.get_fhs_sr());
         EXPECT_EQ((std::vector<std::uint8_t>{78, 0, 0, 7, 2}), c.get_user_hop_sequence());
     }},
    {"booleans_read_by_their_first_character", nullptr,
     [](section_t& s) {
         // '0' is false, 'y' and '1' and 'T' are true, and both an empty text and 'n' read as
         // false.
         s.set("PacketSetupNode/Flow", "0");
         s.set("PacketSetupNode/Areq", "yes");
         s.set("PacketSetupNode/Seqn", "1");
         s.set("PacketSetupNode/DataWhitening", "T");
         s.set("BurstingPowerRampNode/BurstingActive", "");
         s.set("PacketSetupNode/PayloadFlow", "no");
     },
     [](const cfg_t& c) {
         EXPECT_FALSE(c.get_flow());
         EXPECT_TRUE(c.get_areq());
         EXPECT_TRUE(c.get_seqn());
         EXPECT_TRUE(c.get_data_whitening());
         EXPECT_FALSE(c.get_bursting_active());
         EXPECT_FALSE(c.get_payload_flow());
     }},
    {"eleven_sets_with_one_malformed_give_ten", nullptr,
     [](section_t& s) {
         // Eleven sets are declared: set 3 has only three fields and an extra set 10 is appended.
         // The malformed set is dropped and the sets after it move up one place, leaving ten.
         s.set("DirtyTransmitterNode/DirtyTransmitterParamSize", "11");
         s.set("DirtyTransmitterNode/DirtyTransmitterParam3", "1,2,3");
         s.at("DirtyTransmitterNode").append_child("DirtyTransmitterParam10").text().set("0,-5000,0.5,7");
     },
     [](const cfg_t& c) {
         const auto sets = c.get_dirty_transmitter_params();
         ASSERT_EQ(10u, sets.size());
         EXPECT_EQ(-42000, sets[5].frequency_offset); // set 6 of the defaults moved up
         // The appended set's leading 0 reads as state false.
         EXPECT_EQ((dsq::br_edr_dirty_transmitter_set_t{false, -5000, 0.5, 7}), sets[9]);
     }},
};

// GoogleTest prints a parameter through PrintTo when it has to, so failures show the case name
// instead of raw bytes.
void PrintTo(const reading_case_t& c, std::ostream* os)
{
    *os << c.name;
}

class cfg_br_edr_reading : public ::testing::TestWithParam<reading_case_t> {};

TEST_P(cfg_br_edr_reading, applies_the_element_rules)
{
    // The section always comes from a fresh configuration, but the load goes into cfg, which
    // before may have edited.
    const reading_case_t& c = GetParam();
    cfg_t fresh;
    section_t s(fresh);
    c.edit(s);
    cfg_t cfg;
    if (c.before)
        c.before(cfg);
    ASSERT_TRUE(load(cfg, s));
    c.check(cfg);
}

// Each case name becomes the test name suffix, so names must be unique and made of letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(cases, cfg_br_edr_reading, ::testing::ValuesIn(k_reading_cases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(cfg_br_edr_section, derived_elements_are_ignored)
{
    cfg_t cfg;
    select(cfg, {"DH3", BR, ACL, 11});
    section_t s(cfg);
    const std::string saved = s.xml();
    // Rewriting these derived elements must change nothing: the loaded configuration saves exactly
    // the XML it was loaded from.
    s.set("WaveformSetupNode/BasicSetupNode/TotalSamplePoints", "1");
    s.set("WaveformSetupNode/BasicSetupNode/WaveformLength", "99");
    s.set("PacketSetupNode/OccupiedSlots", "5");
    s.set("PacketSetupNode/ModulationType", "D8PSK");
    cfg_t loaded;
    ASSERT_TRUE(load(loaded, s));
    EXPECT_EQ(saved, saved_xml(loaded));
}

TEST(cfg_br_edr_section, a_set_count_other_than_ten_is_refused_by_the_setter)
{
    cfg_t cfg;
    section_t s(cfg);
    s.set("DirtyTransmitterNode/DirtyTransmitterParamSize", "3");
    cfg_t loaded;
    // Ten value-initialized sets differ from the defaults, so finding them unchanged after the
    // load shows that nothing from the section was applied.
    loaded.set_dirty_transmitter_params(std::vector<dsq::br_edr_dirty_transmitter_set_t>(10));
    std::string out;
    // A count of 3 reaches the setter, which refuses it with an error line. The load as a whole
    // still reports success.
    ASSERT_TRUE(load(loaded, s, &out));
    EXPECT_EQ(std::vector<dsq::br_edr_dirty_transmitter_set_t>(10), loaded.get_dirty_transmitter_params());
    EXPECT_NE(std::string::npos, out.find("error: Dirty Transmitter set number != 10\n")) << out;
}

TEST(cfg_br_edr_section, other_elements_and_protocols_are_refused_unchanged)
{
    cfg_t cfg;
    section_t s(cfg);
    s.set("PacketSetupNode/LtAddr", "5");
    cfg_t loaded;
    int calls = 0;
    loaded.set_callback([&calls](bool) { ++calls; });
    const std::string before = saved_xml(loaded);
    s.element.attribute("ProtocolType").set_value("Bluetooth LE");
    // Three refusals: a different protocol, no ProtocolType attribute, and an element with another
    // name.
    EXPECT_FALSE(load(loaded, s));
    s.element.remove_attribute("ProtocolType");
    EXPECT_FALSE(load(loaded, s));
    s.element.append_attribute("ProtocolType").set_value("Bluetooth BR/EDR");
    s.element.set_name("Protocol");
    EXPECT_FALSE(load(loaded, s));
    EXPECT_EQ(before, saved_xml(loaded));
    // A refused load neither changes the settings nor notifies the callback.
    EXPECT_EQ(0, calls);

    pugi::xml_document doc;
    // Saving into an element named Other is refused and writes no child into it.
    EXPECT_FALSE(cfg.save_state(doc.append_child("Other")));
    EXPECT_FALSE(doc.first_child().first_child());
}

TEST(cfg_br_edr_section, a_load_notifies_the_page_once)
{
    cfg_t cfg;
    select(cfg, {"2-DH5", EDR, ACL, 14});
    const section_t s(cfg);
    cfg_t loaded;
    int calls = 0;
    loaded.set_callback([&calls](bool changed) { calls += changed ? 1 : 100; });
    ASSERT_TRUE(load(loaded, s));
    // One notification with changed true for the whole load, not one per element.
    EXPECT_EQ(1, calls);
    loaded.set_lt_addr(3); // the callback stays installed on the recalled generator
    EXPECT_EQ(2, calls);
}

} // namespace
