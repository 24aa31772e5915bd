/*
 * Builds the one shared table of screen words for the Bluetooth codes, one map per list. Words go
 * through tr where they are translated and stay literal otherwise, such as rates, ppm ranges and
 * some LE names. The table is a function-local static, constructed on the first call and returned
 * by reference to every caller.
 */
#include "bluetooth_screen_texts.h"

#include <QtCore/QCoreApplication>

#include <initializer_list>

namespace {

// Every list is translated in the "ui_bluetooth_setup_tree" context, whichever screen shows it.
// With no matching translation, Qt returns the source text.
QString tr(const char* text)
{
    return QCoreApplication::translate("ui_bluetooth_setup_tree", text);
}

// Texts keyed 0 to n-1 in the order given.
bluetooth_code_texts_t numbered(std::initializer_list<const char*> texts)
{
    // Each key is the map's size before the insert, so numbered({"A", "B"}) gives {0: "A", 1:
    // "B"}. A repeated text still gets its own key.
    bluetooth_code_texts_t table;
    for (const char* text : texts)
        table.insert(table.size(), text);
    return table;
}

} // namespace

// The braces fill the struct's members by position, so each list must sit at the same place as its
// member. Inserting one out of order shifts every later list into the wrong member. Keys are
// configuration codes, not positions: lists may skip codes and use -1 for ID. Since a QMap
// iterates by ascending key, ID comes first and on_off lists false before true.
const bluetooth_screen_texts_t& bluetooth_screen_texts()
{
    // Built on first use, after the application (and any translator) exists.
    static const bluetooth_screen_texts_t texts = {
        {{false, tr("Off")}, {true, tr("On")}},
        {{0, "Normal"}, {1, "Invert"}},
        {{0, tr("Linear")}, {1, tr("Sine")}},
        {{300, "300 Hz"}, {500, "500 Hz"}, {1600, "1.6 kHz"}, {10000, "10 kHz"}},
        {{0, tr("Selection Kernel")}, {1, tr("User Defined")}},
        {{0, tr("Basic Rate")}, {1, tr("Enhanced Data Rate")}},
        {{0, tr("SCO")}, {1, tr("eSCO")}, {2, tr("ACL")}},
        {{-1, tr("ID")}, {0, tr("NULL")}, {1, tr("POLL")}, {2, tr("FHS")}, {3, tr("DM1")}, {5, tr("HV1")},
         {6, tr("HV2")}, {7, tr("HV3")}, {8, tr("DV")}},
        {{-1, tr("ID")}, {0, tr("NULL")}, {1, tr("POLL")}, {7, tr("EV3")}, {12, tr("EV4")}, {13, tr("EV5")}},
        {{-1, tr("ID")}, {0, tr("NULL")}, {1, tr("POLL")}, {2, tr("FHS")}, {3, tr("DM1")}, {4, tr("DH1")},
         {9, tr("AUX1")}, {10, tr("DM3")}, {11, tr("DH3")}, {14, tr("DM5")}, {15, tr("DH5")}},
        {{-1, tr("ID")}, {0, tr("NULL")}, {1, tr("POLL")}, {6, tr("2-EV3")}, {7, tr("3-EV3")}, {12, tr("2-EV5")},
         {13, tr("3-EV5")}},
        {{-1, tr("ID")}, {0, tr("NULL")}, {1, tr("POLL")}, {2, tr("FHS")}, {3, tr("DM1")}, {4, tr("2-DH1")},
         {8, tr("3-DH1")}, {9, tr("AUX1")}, {10, tr("2-DH3")}, {11, tr("3-DH3")}, {14, tr("2-DH5")},
         {15, tr("3-DH5")}},
        {{0, tr("GFSK")}, {1, tr("GFSK + DQPSK")}, {2, tr("GFSK + D8PSK")}},
        {{0, tr("Standard")}, {1, tr("All Data")}},
        {{0, tr("Single Packet")}, {1, tr("Multiple Packet")}},
        {{0, tr("PN9")}, {1, tr("PN15")}, {2, tr("USER")}},
        {{0, tr("R0")}, {1, tr("R1")}, {2, tr("R2")}, {3, tr("Reserved")}},
        {{625, "625 Hz"}, {750, "750 Hz"}, {1250, "1250 Hz"}},
        {{1, tr("1")}, {2, tr("2")}, {50, tr("50")}},
        {{0, "251-500 ppm"}, {1, "151-250 ppm"}, {2, "101-150 ppm"}, {3, "76-100 ppm"}, {4, "51-75 ppm"},
         {5, "31-50 ppm"}, {6, "21-30 ppm"}, {7, "0-20 ppm"}},
        {{0, "51-500 ppm"}, {1, "0-50 ppm"}},
        {{0, "LE 1M"}, {1, "LE 2M"}, {2, "LE Coded"}},
        {{0, "30 us"}, {1, "300 us"}},
        {{0, "AOA"}, {1, "AOD(1 us)"}, {2, "AOD(2 us)"}},
        {{8, "PN9"}, {9, "PN15"}, {10, "USER"}},
        {{0, "Advertising"}, {1, "Data"}, {2, "Test"}},
        numbered({"ADV_IND", "ADV_DIRECT_IND", "ADV_NONCONN_IND", "ADV_SCAN_IND", "ADV_EXT_IND", "AUX_ADV_IND",
                  "AUX_SYNC_IND", "AUX_CHAIN_IND", "SCAN_REQ", "SCAN_RSP", "AUX_SCAN_REQ", "AUX_SCAN_RSP",
                  "CONNECT_IND", "AUX_CONNECT_REQ", "AUX_CONNECT_RSP"}),
        numbered({"LL_Data", "LL_CONNECTION_UPDATE_IND", "LL_CHANNEL_MAP_IND", "LL_TERMINATE_IND", "LL_ENC_REQ",
                  "LL_ENC_RSP", "LL_START_ENC_REQ", "LL_START_ENC_RSP", "LL_UNKNOWN_RSP", "LL_FEATURE_REQ",
                  "LL_FEATURE_RSP", "LL_PAUSE_ENC_REQ", "LL_PAUSE_ENC_RSP", "LL_VERSION_IND", "LL_REJECT_IND",
                  "LL_SLAVE_FEATURE_REQ", "LL_CONNECTION_PARAM_REQ", "LL_CONNECTION_PARAM_RSP",
                  "LL_REJECT_EXT_IND", "LL_PING_REQ", "LL_PING_RSP", "LL_LENGTH_REQ", "LL_LENGTH_RSP",
                  "LL_PHY_REQ", "LL_PHY_RSP", "LL_PHY_UPDATE_IND", "LL_MIN_USED_CHANNELS_IND", "LL_CTE_REQ",
                  "LL_CTE_RSP", "LL_PERIODIC_SYNC_IND", "LL_CLOCK_ACCURACY_REQ", "LL_CLOCK_ACCURACY_RSP"}),
        {{0, "Non-conn&Non-scan"}, {1, "Conn&Non-scan"}, {2, "Non-conn&Scan"}},
        numbered({"PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111", "01010101"}),
    };
    // Every call returns the same object, so references stay valid for the rest of the program.
    return texts;
}
