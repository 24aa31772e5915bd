// The MAC-frame elements of the IEEE 802.15.4 state-file sections, written and read through a
// small configuration that keeps them in its "PsduSetupNode".
#include "cfg_802154_base.h"
#include "iot_word_tables.h"
#include "mac_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <string>
#include <vector>

namespace {

using dsq::int32;
using iot_test::mac_probe_t;

// The configuration's only state is the probe `mac`. Generation, waveform save and download
// refuse, and preset does nothing, so the tests see a load only through `mac`. Both state calls
// report true whatever the nodes held.
class mac_config_t : public dsq::cfg_802154_base_t {
public:
    bool generate_iq_data(dsq::lib_iq_data_arr_t&) override { return false; }
    bool save_waveform_file(const std::string&) override { return false; }
    bool download_waveform_to_instrument() override { return false; }
    void preset() override {}
    // Each call appends a new PsduSetupNode, so it must be given an element that has none yet.
    // `section_t` gives it a fresh one.
    bool save_state(pugi::xml_node element) override
    {
        save_mac_frame_nodes(element.append_child("PsduSetupNode"), mac);
        return true;
    }
    bool load_state(pugi::xml_node element) override
    {
        load_mac_frame_nodes(element.child("PsduSetupNode"), mac);
        return true;
    }

    mac_probe_t mac;
};

// Snapshots a configuration's section when it is built; later changes to the configuration do not
// reach it. `doc` is declared before `element` so that it exists when `element`'s initialiser
// appends to it.
struct section_t {
    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("ProtocolConfiguration");

    explicit section_t(mac_config_t& cfg) { cfg.save_state(element); }
    // Paths are relative to PsduSetupNode. The tests use at("") for the PsduSetupNode itself.
    pugi::xml_node at(const std::string& path) const { return element.first_element_by_path(("PsduSetupNode/" + path).c_str()); }
    std::string text(const std::string& path) const { return at(path).text().get(); }
    // A failed ASSERT here returns only from `set`, not from the calling test. The message names
    // the path that could not be written.
    void set(const std::string& path, const std::string& value) { ASSERT_TRUE(at(path).text().set(value.c_str())) << path; }
};

// Child element names in document order, so the tests check order as well as presence.
std::vector<std::string> child_names(pugi::xml_node node)
{
    std::vector<std::string> names;
    for (pugi::xml_node child : node.children())
        names.push_back(child.name());
    return names;
}

// The text of each child in document order; a child with no text gives an empty string.
std::vector<std::string> child_texts(pugi::xml_node node)
{
    std::vector<std::string> texts;
    for (pugi::xml_node child : node.children())
        texts.push_back(child.text().get());
    return texts;
}

// Every record of the configuration's generator, in the order the section keeps them.
std::vector<std::vector<std::string>> records_of(const mac_config_t& cfg)
{
    dsq::mac_general_frame_t general;
    dsq::mac_command_frame_t command;
    dsq::mac_data_frame_t data;
    dsq::mac_ack_frame_t ack;
    dsq::mac_beacon_frame_t beacon;
    cfg.mac.get_general_mac_frame(general);
    cfg.mac.get_mac_command_frame(command);
    cfg.mac.get_data_frame(data);
    cfg.mac.get_ack_frame(ack);
    cfg.mac.get_beacon_frame(beacon);
    return {dsq::field_texts(general), dsq::field_texts(command), dsq::field_texts(data), dsq::field_texts(ack),
            dsq::field_texts(beacon)};
}

// The load's report lines are swallowed. `mac_config_t::load_state` always returns true, so
// callers learn only that it ran.
bool load(mac_config_t& cfg, const section_t& section)
{
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = cfg.load_state(section.element); });
    return ok;
}

// Element names of the general and data frame nodes, in saved order: seven header fields, then the
// two IE texts. The command node adds CommandType after them. Ack keeps the first two and beacon
// the first seven.
const std::vector<std::string> k_ie_frame_names = {"FrameContorl",  "SequenceNmumber", "DestPanIden",
                                                   "DestAddress",   "SourcePanIden",   "SourceAddress",
                                                   "AuxiSecurtityHead", "HeaderIEs",   "PayloadIEs"};

TEST(Cfg802154Base, NewGeneratorWritesItsMacElementsUnderTheirNames)
{
    mac_config_t cfg;
    const section_t s(cfg);
    EXPECT_EQ(child_names(s.at("")), (std::vector<std::string>{"MdpuFrameType", "GeneralMacFrameSetupNode",
                                                               "MacFrameSetupNode", "DataFrameSetupNode",
                                                               "AcknowledgmentFrameSetupNode", "BeaconFrameSetupNode"}));
    // A new generator's kind is the general frame.
    EXPECT_EQ(s.text("MdpuFrameType"), "GeneralMacFrame");

    EXPECT_EQ(child_names(s.at("GeneralMacFrameSetupNode")), k_ie_frame_names);
    // Only the security header and the two IE texts are empty by default.
    EXPECT_EQ(child_texts(s.at("GeneralMacFrameSetupNode")),
              (std::vector<std::string>{"8821", "01", "1234", "5678", "4321", "8765", "", "", ""}));
    EXPECT_EQ(child_names(s.at("DataFrameSetupNode")), k_ie_frame_names);

    std::vector<std::string> command_names = k_ie_frame_names;
    command_names.push_back("CommandType");
    EXPECT_EQ(child_names(s.at("MacFrameSetupNode")), command_names);
    EXPECT_EQ(s.text("MacFrameSetupNode/CommandType"), "00");
    // Frame controls differ by kind: 8821 general, 8823 command, 8822 ack, 8820 beacon.
    EXPECT_EQ(s.text("MacFrameSetupNode/FrameContorl"), "8823");

    EXPECT_EQ(child_names(s.at("AcknowledgmentFrameSetupNode")),
              (std::vector<std::string>{"FrameContorl", "SequenceNmumber"}));
    EXPECT_EQ(child_texts(s.at("AcknowledgmentFrameSetupNode")), (std::vector<std::string>{"8822", "01"}));

    EXPECT_EQ(child_names(s.at("BeaconFrameSetupNode")),
              (std::vector<std::string>{"FrameContorl", "SequenceNmumber", "DestPanIden", "DestAddress", "SourcePanIden",
                                        "SourceAddress", "AuxiSecurtityHead", "superFrame", "GTSFields",
                                        "pendingAddress"}));
    EXPECT_EQ(child_texts(s.at("BeaconFrameSetupNode")),
              (std::vector<std::string>{"8820", "01", "1234", "5678", "4321", "8765", "", "0000", "00", "00"}));
}

TEST(Cfg802154Base, SaveThenLoadGivesEveryRecordAndTheKindBack)
{
    mac_config_t from;
    // Header fields in element order come first, then the header IEs and payload IEs.
    dsq::mac_general_frame_t general{{"41", "", "ABCD", "0011223344556677", "", "1F2E", "0102030405"},
                                     {"0A0B", "C0C1C2"}};
    dsq::mac_command_frame_t command{{"8C43", "7F", "1111", "2222", "3333", "4444", "000102030405060708090A0B0C0D"},
                                     {"", "DEADBEEF"},
                                     "09"};
    dsq::mac_data_frame_t data{{"cc61", "", "", "", "9999", "0123456789ABCDEF", ""}, {"1234", ""}};
    dsq::mac_ack_frame_t ack{"0002", "FE"};
    dsq::mac_beacon_frame_t beacon{{"8000", "42", "", "", "5555", "6666", ""}, "CFFF", "", "0102"};
    ASSERT_TRUE(from.mac.set_general_mac_frame(general));
    ASSERT_TRUE(from.mac.set_mac_command_frame(command));
    ASSERT_TRUE(from.mac.set_data_frame(data));
    ASSERT_TRUE(from.mac.set_ack_frame(ack));
    ASSERT_TRUE(from.mac.set_beacon_frame(beacon));
    from.mac.set_mpdu_frame_type(dsq::k_mpdu_mac_command);

    const section_t s(from);
    EXPECT_EQ(s.text("MdpuFrameType"), "MacCommandFrame");
    EXPECT_EQ(s.text("GeneralMacFrameSetupNode/FrameContorl"), "41");
    EXPECT_EQ(s.text("MacFrameSetupNode/CommandType"), "09");
    // "cc61" is given in lower case and comes back as "CC61".
    EXPECT_EQ(s.text("DataFrameSetupNode/FrameContorl"), "CC61");
    EXPECT_EQ(s.text("DataFrameSetupNode/SourceAddress"), "0123456789ABCDEF");
    EXPECT_EQ(s.text("BeaconFrameSetupNode/pendingAddress"), "0102");
    EXPECT_EQ(s.text("BeaconFrameSetupNode/GTSFields"), "");

    mac_config_t to;
    ASSERT_TRUE(load(to, s));
    // Every record, the kind and the built MHR survive the round trip.
    EXPECT_EQ(records_of(to), records_of(from));
    EXPECT_EQ(to.mac.get_mpdu_frame_type(), dsq::k_mpdu_mac_command);
    EXPECT_EQ(to.mac.mhr(), from.mac.mhr());
}

TEST(Cfg802154Base, FrameKindIsReadOnlyFromItsExactWord)
{
    for (const auto& [code, word] : dsq::mpdu_frame_type_names()) {
        mac_config_t cfg;
        // Starts from a kind other than the one being loaded, so a load that changes nothing
        // cannot pass.
        cfg.mac.set_mpdu_frame_type(code == 0 ? 1 : 0);
        section_t s(cfg);
        s.set("MdpuFrameType", word);
        ASSERT_TRUE(load(cfg, s));
        EXPECT_EQ(cfg.mac.get_mpdu_frame_type(), code) << word;
    }
    // Wrong case, a trailing space, a number and an empty word are all refused.
    for (const char* word : {"dataframe", "DataFrame ", "2", ""}) {
        mac_config_t cfg;
        cfg.mac.set_mpdu_frame_type(dsq::k_mpdu_ack);
        section_t s(cfg);
        s.set("MdpuFrameType", word);
        int32 kind = -1;
        // A refused word leaves the output untouched; -1 shows it was not written.
        EXPECT_FALSE(cfg.load_mpdu_frame_type(s.at(""), kind)) << word;
        EXPECT_EQ(kind, -1);
        // The whole load still reports true and keeps the ack kind.
        ASSERT_TRUE(load(cfg, s));
        EXPECT_EQ(cfg.mac.get_mpdu_frame_type(), dsq::k_mpdu_ack) << word;
    }
}

TEST(Cfg802154Base, RecordsReadGoThroughTheirSetters)
{
    mac_config_t cfg;
    section_t s(cfg);
    // The data setter stores 8821 for this 8820. A raw copy of the text would keep 8820.
    s.set("DataFrameSetupNode/FrameContorl", "8820");
    // A beacon without its sequence number is dropped whole, its other fields too.
    s.set("BeaconFrameSetupNode/SequenceNmumber", "");
    s.set("BeaconFrameSetupNode/SourceAddress", "ABCD");
    const auto before = records_of(cfg);
    ASSERT_TRUE(load(cfg, s));
    dsq::mac_data_frame_t data;
    cfg.mac.get_data_frame(data);
    EXPECT_EQ(data.header.frame_control, "8821");
    // The beacon record is unchanged despite the edited SourceAddress.
    EXPECT_EQ(records_of(cfg)[4], before[4]);
}

TEST(Cfg802154Base, SectionWithoutMacNodesChangesNothing)
{
    mac_config_t cfg;
    dsq::mac_ack_frame_t ack{"AAAA", "BB"};
    ASSERT_TRUE(cfg.mac.set_ack_frame(ack));
    cfg.mac.set_mpdu_frame_type(dsq::k_mpdu_beacon);
    const auto before = records_of(cfg);
    // Zeroed after setup, so only the load's notifications are counted.
    cfg.mac.notifications = 0;

    pugi::xml_document doc;
    pugi::xml_node element = doc.append_child("ProtocolConfiguration");
    element.append_child("PsduSetupNode");
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = cfg.load_state(element); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(records_of(cfg), before);
    EXPECT_EQ(cfg.mac.get_mpdu_frame_type(), dsq::k_mpdu_beacon);
    EXPECT_EQ(cfg.mac.notifications, 0);

    // The readers alone give empty fields for missing nodes.
    dsq::mac_beacon_frame_t beacon;
    // Preset non-empty so the check shows the reader overwrote it.
    beacon.superframe_spec = "1234";
    EXPECT_TRUE(cfg.load_beacon_frame_node(element, beacon));
    EXPECT_EQ(dsq::field_texts(beacon), std::vector<std::string>(dsq::mac_beacon_frame_t::k_field_count));
}

} // namespace
