// The screen texts of every Bluetooth list: each code with its text, in order, and the lists
// that share words but not codes (or codes but not words) kept apart.
#include "bluetooth_screen_texts.h"
#include "gui_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QSet>

#include <utility>
#include <vector>

namespace {

using entries_t = std::vector<std::pair<int, QString>>;

// Lists the table's code and text pairs in the order its iterator yields them, so comparing the
// result with a vector checks that order as well as the pairs.
entries_t entries(const bluetooth_code_texts_t& table)
{
    entries_t all;
    for (auto it = table.cbegin(); it != table.cend(); ++it)
        all.emplace_back(it.key(), it.value());
    return all;
}

// Gives the texts the codes 0, 1, 2 and so on by position: {"PRBS9", "11110000"} becomes {{0,
// "PRBS9"}, {1, "11110000"}}.
entries_t numbered(const QStringList& texts)
{
    entries_t all;
    // The size is read before the new pair is added, so the first text gets code 0 and each later
    // one the count of those before it.
    for (const QString& text : texts)
        all.emplace_back(int(all.size()), text);
    return all;
}

} // namespace

// Each list is compared whole, so a missing, extra, renamed or reordered entry fails its case.
TEST(bluetooth_screen_texts, every_list_has_its_codes_and_texts_in_order)
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    // Codes run from the widest range to the narrowest: 0 is "251-500 ppm" and 7 is "0-20 ppm".
    const entries_t sca = {{0, "251-500 ppm"}, {1, "151-250 ppm"}, {2, "101-150 ppm"}, {3, "76-100 ppm"},
                           {4, "51-75 ppm"},   {5, "31-50 ppm"},   {6, "21-30 ppm"},   {7, "0-20 ppm"}};
    // table binds to a list inside t, so the cases stay valid only while that object does; what
    // names the list in a failure's trace. Each expected list is in ascending code order, -1 first
    // where it occurs, and gaps such as the missing code 4 in br_sco_packet_type are part of what
    // is checked.
    const struct {
        const char* what;
        const bluetooth_code_texts_t& table;
        entries_t expected;
    } cases[] = {
        {"iq_map", t.iq_map, {{0, "Normal"}, {1, "Invert"}}},
        {"drift_type", t.drift_type, {{0, "Linear"}, {1, "Sine"}}},
        {"br_edr_drift_rate", t.br_edr_drift_rate,
         {{300, "300 Hz"}, {500, "500 Hz"}, {1600, "1.6 kHz"}, {10000, "10 kHz"}}},
        {"hop_selection", t.hop_selection, {{0, "Selection Kernel"}, {1, "User Defined"}}},
        {"bluetooth_mode", t.bluetooth_mode, {{0, "Basic Rate"}, {1, "Enhanced Data Rate"}}},
        {"transport_mode", t.transport_mode, {{0, "SCO"}, {1, "eSCO"}, {2, "ACL"}}},
        {"br_sco_packet_type", t.br_sco_packet_type,
         {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {5, "HV1"}, {6, "HV2"}, {7, "HV3"},
          {8, "DV"}}},
        {"br_esco_packet_type", t.br_esco_packet_type,
         {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {7, "EV3"}, {12, "EV4"}, {13, "EV5"}}},
        {"br_acl_packet_type", t.br_acl_packet_type,
         {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {4, "DH1"}, {9, "AUX1"}, {10, "DM3"},
          {11, "DH3"}, {14, "DM5"}, {15, "DH5"}}},
        {"edr_esco_packet_type", t.edr_esco_packet_type,
         {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {6, "2-EV3"}, {7, "3-EV3"}, {12, "2-EV5"}, {13, "3-EV5"}}},
        {"edr_acl_packet_type", t.edr_acl_packet_type,
         {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {4, "2-DH1"}, {8, "3-DH1"}, {9, "AUX1"},
          {10, "2-DH3"}, {11, "3-DH3"}, {14, "2-DH5"}, {15, "3-DH5"}}},
        {"br_edr_modulation_type", t.br_edr_modulation_type,
         {{0, "GFSK"}, {1, "GFSK + DQPSK"}, {2, "GFSK + D8PSK"}}},
        {"packet_data_type", t.packet_data_type, {{0, "Standard"}, {1, "All Data"}}},
        {"payload_distribution", t.payload_distribution, {{0, "Single Packet"}, {1, "Multiple Packet"}}},
        {"payload_data", t.payload_data, {{0, "PN9"}, {1, "PN15"}, {2, "USER"}}},
        {"scan_repetition", t.scan_repetition, {{0, "R0"}, {1, "R1"}, {2, "R2"}, {3, "Reserved"}}},
        {"le_drift_rate", t.le_drift_rate, {{625, "625 Hz"}, {750, "750 Hz"}, {1250, "1250 Hz"}}},
        {"le_packets_per_set", t.le_packets_per_set, {{1, "1"}, {2, "2"}, {50, "50"}}},
        {"sleep_clock_accuracy", t.sleep_clock_accuracy, sca},
        {"clock_accuracy", t.clock_accuracy, {{0, "51-500 ppm"}, {1, "0-50 ppm"}}},
        {"aux_phy", t.aux_phy, {{0, "LE 1M"}, {1, "LE 2M"}, {2, "LE Coded"}}},
        {"offset_units", t.offset_units, {{0, "30 us"}, {1, "300 us"}}},
        {"cte_type", t.cte_type, {{0, "AOA"}, {1, "AOD(1 us)"}, {2, "AOD(2 us)"}}},
        {"acad", t.acad, {{8, "PN9"}, {9, "PN15"}, {10, "USER"}}},
        {"le_channel_type", t.le_channel_type, {{0, "Advertising"}, {1, "Data"}, {2, "Test"}}},
        {"le_adv_pdu_type", t.le_adv_pdu_type,
         numbered({"ADV_IND", "ADV_DIRECT_IND", "ADV_NONCONN_IND", "ADV_SCAN_IND", "ADV_EXT_IND", "AUX_ADV_IND",
                   "AUX_SYNC_IND", "AUX_CHAIN_IND", "SCAN_REQ", "SCAN_RSP", "AUX_SCAN_REQ", "AUX_SCAN_RSP",
                   "CONNECT_IND", "AUX_CONNECT_REQ", "AUX_CONNECT_RSP"})},
        {"le_data_pdu_type", t.le_data_pdu_type,
         numbered({"LL_Data", "LL_CONNECTION_UPDATE_IND", "LL_CHANNEL_MAP_IND", "LL_TERMINATE_IND", "LL_ENC_REQ",
                   "LL_ENC_RSP", "LL_START_ENC_REQ", "LL_START_ENC_RSP", "LL_UNKNOWN_RSP", "LL_FEATURE_REQ",
                   "LL_FEATURE_RSP", "LL_PAUSE_ENC_REQ", "LL_PAUSE_ENC_RSP", "LL_VERSION_IND", "LL_REJECT_IND",
                   "LL_SLAVE_FEATURE_REQ", "LL_CONNECTION_PARAM_REQ", "LL_CONNECTION_PARAM_RSP",
                   "LL_REJECT_EXT_IND", "LL_PING_REQ", "LL_PING_RSP", "LL_LENGTH_REQ", "LL_LENGTH_RSP",
                   "LL_PHY_REQ", "LL_PHY_RSP", "LL_PHY_UPDATE_IND", "LL_MIN_USED_CHANNELS_IND", "LL_CTE_REQ",
                   "LL_CTE_RSP", "LL_PERIODIC_SYNC_IND", "LL_CLOCK_ACCURACY_REQ", "LL_CLOCK_ACCURACY_RSP"})},
        {"adv_mode", t.adv_mode, {{0, "Non-conn&Non-scan"}, {1, "Conn&Non-scan"}, {2, "Non-conn&Scan"}}},
        {"le_test_payload", t.le_test_payload,
         numbered({"PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111", "01010101"})},
    };
    // SCOPED_TRACE tags any failure inside the loop with the list's name, since the one EXPECT_EQ
    // serves every case.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(entries(c.table), c.expected);
    }
    // on_off is looked up with false and true and must hold exactly these two entries.
    EXPECT_EQ(t.on_off.value(false), "Off");
    EXPECT_EQ(t.on_off.value(true), "On");
    EXPECT_EQ(t.on_off.size(), 2);
}

// Lists offered in the same place for different modes: the same words under other codes, or
// other words under the same codes, never the same list.
TEST(bluetooth_screen_texts, lists_of_different_modes_differ)
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    // payload_data and acad share the words PN9, PN15 and USER, but under codes 0 to 2 against 8
    // to 10.
    EXPECT_EQ(t.payload_data.values(), t.acad.values());
    EXPECT_NE(t.payload_data.keys(), t.acad.keys());
    // The drift-rate lists have no code in common: 300 to 10000 against 625 to 1250.
    EXPECT_NE(t.br_edr_drift_rate, t.le_drift_rate);
    // The BR and EDR ACL lists share ID to DM1 and AUX1 under the same codes but differ elsewhere:
    // code 4 is DH1 in one and 2-DH1 in the other.
    EXPECT_NE(t.br_acl_packet_type, t.edr_acl_packet_type);
    // For eSCO, code 7 is EV3 in BR and 3-EV3 in EDR.
    EXPECT_NE(t.br_esco_packet_type, t.edr_esco_packet_type);
    // Eight sleep-clock ranges against two clock ranges.
    EXPECT_NE(t.sleep_clock_accuracy, t.clock_accuracy);
    // Every list names each code once.
    for (const bluetooth_code_texts_t* table :
         {&t.br_sco_packet_type, &t.br_esco_packet_type, &t.br_acl_packet_type, &t.edr_esco_packet_type,
          &t.edr_acl_packet_type, &t.sleep_clock_accuracy, &t.le_adv_pdu_type, &t.le_data_pdu_type,
          &t.le_test_payload}) {
        // A set drops repeated texts, so its size equals the list's only when no text occurs
        // twice; the joined list is printed on failure.
        const QStringList texts = table->values();
        EXPECT_EQ(QSet<QString>(texts.begin(), texts.end()).size(), texts.size()) << texts.join(",").toStdString();
    }
}
