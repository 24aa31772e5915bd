// The LE state-file section: tree, words, recall order, round trips and hostile input.
#include "cfg_bluetooth_le.h"
#include "cfg_bluetooth_br_edr.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <vector>
#include <sstream>
#include <string>

namespace {

using dsq::cfg_bluetooth_le_t;

// Owns a pugixml document holding one "ProtocolConfiguration" element that save_state fills at
// construction. Tests edit the element's text by slash-separated path, then hand the element to
// load_state or serialise the whole document to compare text.
struct le_section_t {
    pugi::xml_document doc;
    pugi::xml_node element;

    // Saving happens here, so a section reflects the configuration as it was at construction;
    // later changes to cfg do not reach it.
    explicit le_section_t(cfg_bluetooth_le_t& cfg)
    {
        element = doc.append_child("ProtocolConfiguration");
        EXPECT_TRUE(cfg.save_state(element));
    }
    // Paths are relative to the section element, e.g.
    // "PacketSetupNode/GeneralSettingNode/ChannelType". An unknown path yields an empty node, so
    // text() then returns an empty string instead of failing.
    pugi::xml_node at(const std::string& path) const { return element.first_element_by_path(path.c_str()); }
    std::string text(const std::string& path) const { return at(path).text().get(); }
    // Only replaces the text of an element that already exists. The assertion stops the test on a
    // mistyped path instead of letting it edit nothing.
    void set(const std::string& path, const std::string& value)
    {
        pugi::xml_node node = at(path);
        ASSERT_TRUE(node) << path;
        node.text().set(value.c_str());
    }
    // Tab-indented serialisation of the whole document. The round-trip tests compare these
    // strings, so any change in element order, spelling or number formatting shows up as a
    // failure.
    std::string xml() const
    {
        std::ostringstream out;
        doc.save(out, "\t");
        return out.str();
    }
};

// Saves a configuration and returns its text, so two configurations can be compared as a whole.
std::string saved(cfg_bluetooth_le_t& cfg)
{
    return le_section_t(cfg).xml();
}

// Recalls with stdout captured so that load reports stay out of the test output, and returns
// load_state's own result.
bool load(cfg_bluetooth_le_t& cfg, const le_section_t& section)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = cfg.load_state(section.element); });
    return ok;
}

// A configuration with settings and records away from their defaults.
void change_settings(cfg_bluetooth_le_t& c, dsq::int32 channel, dsq::int32 phy)
{
    // The name holds &, <, > and quotes, so it checks that the text is escaped on save and comes
    // back unchanged on load.
    c.set_waveform_name("R&D <le> \"x\"");
    c.set_iq_map(1);
    c.set_oversampling_ratio(4);
    c.set_frequency_drift_state(true);
    c.set_frequency_drift_type(1);
    c.set_frequency_drift_rate(1250);
    c.set_frequency_drift_deviation(-3000);
    c.set_dirty_transmitter_state(true);
    // Channel and PHY come from the caller, so the same record edits are saved under each channel
    // type and PHY of the round-trip cases.
    c.set_channel_type(channel);
    c.set_packet_format(phy);
    c.set_advertising_packet_type(4);
    c.set_data_packet_type(5);
    c.set_user_defined_bits("1011001110001111");
    c.set_acdc_user_defined_bits("0110");
    // Records are changed through a get, modify, set copy. Each setter therefore sees the whole
    // record and may adjust fields that depend on the edited one.
    auto ext = c.get_adv_ext_ind_pdu();
    ext.tx_power = -20;
    // The tree test expects this to appear as CTETime 20 with CTEType "AOD(2us)".
    ext.cte_info = 0x94;
    ext.sync_info.sca = 5;
    c.set_adv_ext_ind_pdu(ext);
    auto sync = c.get_ll_periodic_sync_ind_pdu();
    sync.sca = 3;
    sync.sync_info.sca = 6;
    c.set_ll_periodic_sync_ind_pdu(sync);
    auto cte = c.get_ll_cte_req_pdu();
    cte.cte_req = 10;
    c.set_ll_cte_req_pdu(cte);
    auto enc = c.get_ll_enc_rsp_pdu();
    // Saved in decimal under the IVm element: 0x12345678 is written as 305419896.
    enc.iv_s = 0x12345678;
    enc.skd_s = 0xFEDCBA9876543210ull;
    c.set_ll_enc_rsp_pdu(enc);
    auto data = c.get_ll_data_pdu();
    // Distribution 1 is saved as the word MultiplePacket, and the header length of 100 is then
    // expected under HeaderSetupNode/Length.
    data.payload.payload_distribution = 1;
    data.payload.payload_data = 10;
    data.header.length = 100;
    data.payload.data_length = 2500;
    data.payload.data_continuous = false;
    data.payload.number_of_padding_packets = 1;
    c.set_ll_data_pdu(data);
    auto test = c.get_test_pdu();
    test.payload.payload_distribution = 1;
    test.header.length = 60;
    test.payload.data_length = 1000;
    test.payload.number_of_padding_packets = 1;
    c.set_test_pdu(test);
}

// One parameter of the round-trip suite. The name becomes the test-case suffix, so it must be a
// valid gtest name with no spaces.
struct round_trip_case_t {
    const char* name;
    dsq::int32 channel;
    dsq::int32 phy;
};

class le_state_round_trip : public ::testing::TestWithParam<round_trip_case_t> {};

TEST_P(le_state_round_trip, save_load_save_gives_the_same_text)
{
    cfg_bluetooth_le_t original;
    brimvale_test::capture_stdout([&] { change_settings(original, GetParam().channel, GetParam().phy); });
    const le_section_t first(original);
    cfg_bluetooth_le_t recalled;
    ASSERT_TRUE(load(recalled, first));
    EXPECT_EQ(first.xml(), saved(recalled));
}

// Per the tests below, channel 1 saves as "Data", and PHYs 0, 1 and 2 save as LE1M, LE2M and
// LE1MCoded.
INSTANTIATE_TEST_SUITE_P(channels_and_phys, le_state_round_trip,
                         ::testing::Values(round_trip_case_t{"advertising_1m", 0, 0},
                                           round_trip_case_t{"data_2m", 1, 1},
                                           round_trip_case_t{"test_coded", 2, 2},
                                           round_trip_case_t{"data_coded", 1, 2}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(le_state, tree_holds_words_misspellings_and_record_placements)
{
    // Pins exact element paths and the words written for codes, spellings included. A renamed
    // element or a changed word makes these lookups fail.
    cfg_bluetooth_le_t c;
    brimvale_test::capture_stdout([&] { change_settings(c, 1, 1); });
    const le_section_t s(c);
    EXPECT_STREQ("Bluetooth LE", s.element.attribute("ProtocolType").value());
    EXPECT_EQ("Invert", s.text("WaveformSetupNode/BasicSetupNode/IqMap"));
    EXPECT_EQ("1250Hz", s.text("BLESetupNode/ImpaimentsNode/FrequencyDriftRate"));
    EXPECT_EQ("Data", s.text("PacketSetupNode/GeneralSettingNode/ChannelType"));
    EXPECT_EQ("LE2M", s.text("PacketSetupNode/GeneralSettingNode/PacketFormat"));
    EXPECT_EQ("LL_ENC_RSP", s.text("PacketSetupNode/GeneralSettingNode/DataPacketType"));
    // TxPower is looked up under SyncInfoSetupNode, although the record field set above is
    // ext.tx_power.
    const std::string ext = "PacketSetupNode/AdvPduNode/ADV_EXT_IND_PDU/PayloadSetupNode/ExtendedHeaderSetupNode/";
    EXPECT_EQ("-20", s.text(ext + "SyncInfoSetupNode/TxPower"));
    EXPECT_EQ("20", s.text(ext + "CTEInfoSetupNode/CTETime"));
    EXPECT_EQ("AOD(2us)", s.text(ext + "CTEInfoSetupNode/CTEType"));
    EXPECT_EQ("31-50ppm", s.text(ext + "SyncInfoSetupNode/SCA"));
    const std::string sync = "PacketSetupNode/DataPduNode/LL_PERIODIC_SYNC_IND_PDU/PayloadSetupNode/";
    // The SCA codes 3 and 6 set above are written as ppm-range words, not as numbers.
    EXPECT_EQ("76-100ppm", s.text(sync + "SCA"));
    EXPECT_EQ("21-30ppm", s.text(sync + "SyncInfoSetupNode/SCA"));
    EXPECT_EQ("10", s.text("PacketSetupNode/DataPduNode/LL_CTE_REQ_PDU/CTEInfoSetupNode/CTETime"));
    EXPECT_EQ("AOA", s.text("PacketSetupNode/DataPduNode/LL_CTE_REQ_PDU/CTEInfoSetupNode/CTEType"));
    EXPECT_EQ("305419896", s.text("PacketSetupNode/DataPduNode/LL_ENC_RSP_PDU/PayloadSetupNode/IVm"));
    // These are presence-only checks: the elements must exist even though change_settings never
    // touches the records that own them.
    EXPECT_TRUE(s.at("PacketSetupNode/DataPduNode/LL_REJECT_EXT_IND_PDU/PayloadSetupNode/Errorcode"));
    EXPECT_TRUE(s.at("PacketSetupNode/DataPduNode/LL_TERMINATE_IND_PDU/HeaderSetupNode/NESE"));
    EXPECT_TRUE(s.at("PacketSetupNode/TestPduNode/HeaderSetupNode/CTEInfoSetupNode/CTETime"));
    EXPECT_EQ("MultiplePacket",
              s.text("PacketSetupNode/DataPduNode/LL_Data_PDU/PayloadSetupNode/PayloadDistribution"));
    const std::string ll = "PacketSetupNode/DataPduNode/LL_Data_PDU/";
    EXPECT_EQ("100", s.text(ll + "HeaderSetupNode/Length"));
    // data_continuous was set to false in the record, and the element NumberOfPartialPackets reads
    // "true".
    EXPECT_EQ("true", s.text(ll + "PayloadSetupNode/NumberOfPartialPackets"));
    EXPECT_EQ("60", s.text("PacketSetupNode/TestPduNode/HeaderSetupNode/Length"));
    // The last child of the dirty-transmitter node must be DirtyTransmitterParam9, which is the
    // tenth set when counting from 0.
    EXPECT_EQ("DirtyTransmitterParam9", std::string(s.at("BLESetupNode/DirtyTransmitterNode").last_child().name()));
}

// Each PHY's own word is written, and a user's idle time comes back after the records (whose
// setters recompute it) whatever the PHY.
TEST(le_state, packet_format_words_and_a_user_idle_interval_come_back)
{
    // Channel 1 and channel 2 both use PHY 2, and both write LE1MCoded; the word depends on the
    // PHY alone.
    const struct {
        dsq::int32 channel;
        dsq::int32 phy;
        const char* word;
    } cases[] = {
        {0, 0, "LE1M"}, {1, 1, "LE2M"}, {1, 2, "LE1MCoded"}, {2, 2, "LE1MCoded"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.word);
        cfg_bluetooth_le_t original;
        brimvale_test::capture_stdout([&] {
            change_settings(original, c.channel, c.phy);
            original.set_idle_interval(1000);
        });
        // Guards the premise: the setters inside change_settings must not have overridden the
        // value before it is saved.
        ASSERT_EQ(original.get_idle_interval(), 1000);
        const le_section_t section(original);
        EXPECT_EQ(section.text("PacketSetupNode/GeneralSettingNode/PacketFormat"), c.word);
        EXPECT_EQ(section.text("PacketSetupNode/GeneralSettingNode/IdleInterval"), "1000");
        cfg_bluetooth_le_t recalled;
        ASSERT_TRUE(load(recalled, section));
        EXPECT_EQ(recalled.get_packet_format(), c.phy);
        EXPECT_EQ(recalled.get_idle_interval(), 1000);
        // The recalled configuration must also save to exactly the same text, not merely give the
        // same packet format and interval.
        EXPECT_EQ(saved(recalled), section.xml());
    }
}

TEST(le_state, channel_type_rules_and_unmatched_words_and_derived_values)
{
    cfg_bluetooth_le_t c;
    // Built from an untouched configuration, so every field that the edits below fail to set reads
    // back as c's default.
    le_section_t s(c);
    s.set("PacketSetupNode/GeneralSettingNode/ChannelType", "data");     // matches nothing
    s.set("PacketSetupNode/GeneralSettingNode/PacketFormat", "LE1M ");   // matches nothing
    s.set("PacketSetupNode/GeneralSettingNode/AccessAddress", "0x12345678");
    // TotalSamplePoints is a derived value. Loading must ignore the 7 written here.
    s.set("WaveformSetupNode/BasicSetupNode/TotalSamplePoints", "7");
    s.set("BLESetupNode/ImpaimentsNode/FrequencyDriftRate", "625");
    cfg_bluetooth_le_t r;
    // r starts with packet format 1. The unmatched "LE1M " word therefore shows whether a load
    // keeps the current value or resets it; the check below expects 1, so it is kept.
    r.set_packet_format(1);
    ASSERT_TRUE(load(r, s));
    EXPECT_EQ(c.get_channel_type(), r.get_channel_type());
    EXPECT_EQ(1, r.get_packet_format());
    // The bare "625" has no Hz unit like the saved "1250Hz" form, and the rate stays at the
    // default.
    EXPECT_EQ(c.get_frequency_drift_rate(), r.get_frequency_drift_rate());
    // Advertising fixes the access address whatever the file says; derived values are not read.
    EXPECT_EQ(c.get_access_address(), r.get_access_address());
    cfg_bluetooth_le_t d;
    ASSERT_TRUE(load(d, s));
    // d is recalled from the same edited section, and the default packet format is applied again
    // before comparing. The sample count must then equal the default configuration's, not the 7
    // written in the file.
    d.set_packet_format(c.get_packet_format());
    EXPECT_EQ(c.get_total_sample_points(), d.get_total_sample_points());
}

TEST(le_state, numbers_saturate_before_narrowing)
{
    struct case_t {
        const char* path;
        const char* text;
    };
    // Each case writes an out-of-range or unreadable number. 256 is one past an 8-bit range, 1e400
    // overflows a double, -5 is negative, "nan" and "0x" have no usable value, and a Length of 300
    // exceeds 255.
    const case_t cases[] = {
        {"PacketSetupNode/GeneralSettingNode/ChannelIndex", "256"},
        {"PacketSetupNode/GeneralSettingNode/ChannelIndex", "1e400"},
        {"PacketSetupNode/GeneralSettingNode/IdleInterval", "-5"},
        {"BLESetupNode/ImpaimentsNode/ModulationIndex", "nan"},
        {"BLESetupNode/ImpaimentsNode/FrequencyOffset", "-99999999999999"},
        {"PacketSetupNode/GeneralSettingNode/AccessAddress", "0x"},
        {"PacketSetupNode/DataPduNode/LL_TERMINATE_IND_PDU/HeaderSetupNode/Length", "300"},
    };
    for (const case_t& k : cases) {
        cfg_bluetooth_le_t c;
        le_section_t s(c);
        s.set(k.path, k.text);
        cfg_bluetooth_le_t r;
        // Every case must still load, and the recalled configuration must then save and recall
        // again to the same text.
        ASSERT_TRUE(load(r, s)) << k.path << " " << k.text;
        // The recalled configuration saves and recalls to the same text again.
        const le_section_t again(r);
        cfg_bluetooth_le_t r2;
        ASSERT_TRUE(load(r2, again));
        EXPECT_EQ(again.xml(), saved(r2)) << k.path << " " << k.text;
    }
    cfg_bluetooth_le_t c;
    le_section_t s(c);
    // This repeats ChannelIndex 256 with the channel type set to Data. Truncating 256 to 8 bits
    // would give 0, so a non-zero index shows saturation.
    s.set("PacketSetupNode/GeneralSettingNode/ChannelType", "Data");
    s.set("PacketSetupNode/GeneralSettingNode/ChannelIndex", "256");
    cfg_bluetooth_le_t r;
    ASSERT_TRUE(load(r, s));
    EXPECT_NE(0, r.get_channel_index()); // saturated, not wrapped to 0
}

TEST(le_state, refusals_change_nothing)
{
    cfg_bluetooth_le_t c;
    le_section_t s(c);
    // 10u << 20 gives 10,485,760 characters. The load must refuse this bit string and name the
    // element in its report.
    s.set("PacketSetupNode/UserDefinedBitsNode/UserDefinedBits", std::string(10u << 20, '1'));
    // A valid edit made alongside. Because r's saved text stays the same after the refusal,
    // nothing from the section was applied, not even this name.
    s.set("WaveformSetupNode/BasicSetupNode/WaveformName", "changed");
    cfg_bluetooth_le_t r;
    const std::string before = saved(r);
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = r.load_state(s.element); });
    EXPECT_FALSE(ok);
    EXPECT_NE(std::string::npos, out.find("UserDefinedBits")) << out;
    EXPECT_EQ(before, saved(r));

    le_section_t other(c);
    // A section whose ProtocolType names another protocol is refused, and r is left unchanged.
    other.element.attribute("ProtocolType").set_value("Bluetooth BR/EDR");
    EXPECT_FALSE(load(r, other));
    EXPECT_EQ(before, saved(r));
}

TEST(le_state, dirty_set_count_other_than_ten_keeps_the_sets_and_a_huge_count_is_fast)
{
    cfg_bluetooth_le_t c;
    // The counts 3, 2^32−1 and 2^64−1 all differ from ten. Each load still succeeds and prints the
    // report, but keeps every set at its default, so the FrequencyOffset of 777 written to set 0
    // is ignored.
    for (const char* count : {"3", "4294967295", "18446744073709551615"}) {
        le_section_t s(c);
        s.set("BLESetupNode/DirtyTransmitterNode/DirtyTransmitterParamSize", count);
        s.set("BLESetupNode/DirtyTransmitterNode/DirtyTransmitterParam0/FrequencyOffset", "777");
        cfg_bluetooth_le_t r;
        bool ok = false;
        const std::string out = brimvale_test::capture_stdout([&] { ok = r.load_state(s.element); });
        EXPECT_TRUE(ok);
        EXPECT_NE(std::string::npos, out.find("Dirty Transmitter set number != 10")) << out;
        EXPECT_EQ(c.get_dirty_transmitter_params(), r.get_dirty_transmitter_params());
    }
    le_section_t s(c);
    // With the count left at its saved value, the sets are read. A modulation index of 0.7 for set
    // 2 comes back as 0.55, so the recalled value is limited rather than kept as written.
    s.set("BLESetupNode/DirtyTransmitterNode/DirtyTransmitterParam2/ModulationIndex", "0.7");
    cfg_bluetooth_le_t r;
    ASSERT_TRUE(load(r, s));
    EXPECT_DOUBLE_EQ(0.55, r.get_dirty_transmitter_params()[2].modulation_index);
}

std::string file_bytes(const std::string& path)
{
    // Reads the whole file in binary mode. A missing or unreadable file gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Saves the pages as one file and recalls them through the factory (code 1 for LE).
bool save_and_recall(const std::string& path, std::vector<dsq::cfg_protocol_base_t*> pages,
                     dsq::protocol_state_file_t& record)
{
    // Writing goes through a separate state-file object. record only reads, so its list ends up
    // holding configurations made by the factory, not the pages passed in.
    dsq::protocol_state_file_t saved;
    saved.file_name = path;
    saved.cfg_list = pages;
    if (!saved.save_state_file())
        return false;
    record.file_name = path;
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = record.load_state_file(dsq::create_protocol_config); });
    // Fails if any page was not recreated: the recalled list must hold exactly as many
    // configurations as were saved.
    return ok && record.cfg_list.size() == pages.size();
}

TEST(le_state, state_file_recall_gives_the_same_section_samples_and_file)
{
    brimvale_test::temp_dir_t folder;
    // Separate folders a and b let both waveform files use the same name, wave.ARB, so the two
    // files can be compared byte for byte.
    std::filesystem::create_directory(folder.file("a"));
    std::filesystem::create_directory(folder.file("b"));
    cfg_bluetooth_le_t cfg;
    brimvale_test::capture_stdout([&] { change_settings(cfg, 1, 0); });
    dsq::protocol_state_file_t record;
    ASSERT_TRUE(save_and_recall(folder.file("le.state"), {&cfg}, record));
    // The factory must have made an LE configuration for the saved LE page; a null cast stops the
    // test.
    auto* recalled = dynamic_cast<cfg_bluetooth_le_t*>(record.cfg_list[0]);
    ASSERT_NE(nullptr, recalled);
    EXPECT_EQ(saved(cfg), saved(*recalled));
    dsq::lib_iq_data_arr_t a;
    dsq::lib_iq_data_arr_t b;
    bool ok = false;
    brimvale_test::capture_stdout([&] {
        ok = cfg.generate_iq_data(a) && recalled->generate_iq_data(b) &&
             cfg.save_waveform_file(folder.file("a/wave.ARB")) && recalled->save_waveform_file(folder.file("b/wave.ARB"));
    });
    ASSERT_TRUE(ok);
    ASSERT_FALSE(a.empty());
    EXPECT_TRUE(a == b);
    const std::string bytes = file_bytes(folder.file("a/wave.ARB"));
    // A lower bound only: more than four bytes per sample, which leaves room for the header.
    EXPECT_GT(bytes.size(), a.size() * 4);
    EXPECT_TRUE(bytes == file_bytes(folder.file("b/wave.ARB")));
    // Empties the list of configurations made by the recall before record goes out of scope.
    record.clear_cfg_list();
}

TEST(le_state, project_of_custom_iq_le_and_br_edr_recalls_in_order)
{
    brimvale_test::temp_dir_t folder;
    dsq::cfg_custom_iq_t custom;
    cfg_bluetooth_le_t le;
    le.set_waveform_name("le page");
    dsq::cfg_bluetooth_br_edr_t br_edr;
    br_edr.set_waveform_name("br page");
    dsq::protocol_state_file_t record;
    // Pages of three protocols are saved in one file. The recalled list must keep the saved order
    // and types, and the waveform names tell the two Bluetooth pages apart.
    ASSERT_TRUE(save_and_recall(folder.file("mixed.project"), {&custom, &le, &br_edr}, record));
    EXPECT_NE(nullptr, dynamic_cast<dsq::cfg_custom_iq_t*>(record.cfg_list[0]));
    auto* l = dynamic_cast<cfg_bluetooth_le_t*>(record.cfg_list[1]);
    auto* b = dynamic_cast<dsq::cfg_bluetooth_br_edr_t*>(record.cfg_list[2]);
    ASSERT_TRUE(l && b);
    EXPECT_EQ("le page", l->get_waveform_name());
    EXPECT_EQ("br page", b->get_waveform_name());
    record.clear_cfg_list();
}

// Walks the elements below node recursively and rewrites each text that starts with a digit as its
// unsigned value plus one, returning how many texts changed. For example, "255" becomes "256",
// while "-20" and words such as "LE1M" are left alone.
int add_one_to_numbers(pugi::xml_node node)
{
    int edited = 0;
    for (pugi::xml_node child : node.children()) {
        if (child.type() == pugi::node_element) {
            edited += add_one_to_numbers(child);
            continue;
        }
        const std::string text = child.value();
        if (child.type() == pugi::node_pcdata && !text.empty() && std::isdigit(static_cast<unsigned char>(text[0]))) {
            // node.text() reads the element's first text child, which for an element holding one
            // number is child itself.
            child.set_value(std::to_string(node.text().as_ullong() + 1).c_str());
            ++edited;
        }
    }
    return edited;
}

// Every number of every record element changed: the recall settles at once, so a second
// save and load gives the same text.
TEST(le_state, every_record_field_edited_recalls_stably)
{
    cfg_bluetooth_le_t c;
    le_section_t s(c);
    int edited = 0;
    for (const char* group : {"PacketSetupNode/AdvPduNode", "PacketSetupNode/DataPduNode", "PacketSetupNode/TestPduNode"})
        edited += add_one_to_numbers(s.at(group));
    // More than 300 edits confirms that the walk reached the records' fields and not just a
    // handful of elements.
    EXPECT_GT(edited, 300);
    cfg_bluetooth_le_t first;
    ASSERT_TRUE(load(first, s));
    const le_section_t once(first);
    // The first recall adjusted some of the edited values, so the text differs from s. What
    // matters is that the second round trip then reproduces it exactly.
    EXPECT_NE(s.xml(), once.xml());
    cfg_bluetooth_le_t second;
    ASSERT_TRUE(load(second, once));
    EXPECT_EQ(once.xml(), saved(second));
}

} // namespace

namespace {

// A multiple-packet record keeps the default data length: the builders, comparing with the
// fresh configuration's single-packet record, would widen it to Length 255 on a plain hand-over.
TEST(le_state, multiple_packet_records_below_length_255_come_back_unchanged)
{
    cfg_bluetooth_le_t c;
    brimvale_test::capture_stdout([&] {
        // Distribution and length are changed in two separate set calls, so the length of 100 is
        // applied to a record that is already multiple-packet.
        auto data = c.get_ll_data_pdu();
        data.payload.payload_distribution = 1;
        c.set_ll_data_pdu(data);
        data = c.get_ll_data_pdu();
        data.header.length = 100;
        c.set_ll_data_pdu(data);
        auto test = c.get_test_pdu();
        test.payload.payload_distribution = 1;
        c.set_test_pdu(test);
        test = c.get_test_pdu();
        test.header.length = 40;
        c.set_test_pdu(test);
    });
    // Confirms that the configuration itself holds the short lengths before saving; otherwise the
    // recall checks below would prove nothing.
    ASSERT_EQ(100, c.get_ll_data_pdu().header.length);
    ASSERT_EQ(40, c.get_test_pdu().header.length);
    const le_section_t s(c);
    cfg_bluetooth_le_t r;
    ASSERT_TRUE(load(r, s));
    EXPECT_EQ(100, r.get_ll_data_pdu().header.length);
    EXPECT_EQ(40, r.get_test_pdu().header.length);
    EXPECT_EQ(s.xml(), saved(r));
}

} // namespace

namespace {

// A number beyond its bit field saturates at the field's maximum instead of keeping its low bits.
TEST(le_state, record_bit_fields_saturate)
{
    cfg_bluetooth_le_t c;
    le_section_t s(c);
    const std::string ext = "PacketSetupNode/AdvPduNode/AUX_ADV_IND_PDU/PayloadSetupNode/ExtendedHeaderSetupNode/";
    // AdvertisingSetID 16 and AdvertisingDataID 0x1000 both exceed their fields. Together they
    // must give an adi of 0xFFFF, with every bit set.
    s.set(ext + "AdvDataInfoSetupNode/AdvertisingSetID", "16");
    s.set(ext + "AdvDataInfoSetupNode/AdvertisingDataID", "0x1000");
    // 8192 is one past the 13-bit offset field masked below with 0x1FFF. Saturation gives 8191,
    // where keeping the low bits would give 0.
    s.set(ext + "AuxPtrSetupNode/AUXOffset", "8192");
    // The CA word "0-51ppm" is expected to set bit 6 of aux_ptr.
    s.set(ext + "AuxPtrSetupNode/CA", "0-51ppm");
    s.set(ext + "SyncInfoSetupNode/TxPower", "-300");
    cfg_bluetooth_le_t r;
    ASSERT_TRUE(load(r, s));
    const dsq::bluetooth_le_extended_pdu_t pdu = r.get_aux_adv_ind_pdu();
    EXPECT_EQ(0xFFFF, pdu.adi);
    EXPECT_EQ(8191u, (pdu.aux_ptr >> 8) & 0x1FFFu);
    EXPECT_EQ(1u, (pdu.aux_ptr >> 6) & 1u);
    EXPECT_EQ(-127, pdu.tx_power); // saturated to -128, then the builder's lowest power
}

} // namespace
