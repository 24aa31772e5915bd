/*
 * Defines both table sets as function-local statics, each built once on its first call
 * (thread-safe since C++11) and kept until program exit. The LE set binds the IQ map, drift type
 * and payload distribution tables by reference to the BR/EDR set, so fetching the LE tables always
 * builds the BR/EDR tables first.
 */
#include "bluetooth_word_tables.h"

namespace dsq {

// Aggregate initialisation fills the members of br_edr_word_tables_t in declaration order, so a
// list added or moved here must follow the struct's order or its words end up under another
// enumeration.
const br_edr_word_tables_t& br_edr_word_tables()
{
    // Built on first use, so no static initialiser elsewhere can see them half made.
    static const br_edr_word_tables_t tables = {
        {{0, "Nomal"}, {1, "Invert"}},
        {{0, "Linear"}, {1, "Sine"}},
        {{300, "300Hz"}, {500, "500Hz"}, {1600, "1600Hz"}, {10000, "10000Hz"}},
        {{0, "SelectionKernel"}, {1, "UserDefined"}},
        {{0, "BasicRate"}, {1, "EnhancedDataRate"}},
        {{0, "SCO"}, {1, "eSCO"}, {2, "ACL"}},
        {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {5, "HV1"}, {6, "HV2"}, {7, "HV3"},
         {8, "DV"}},
        {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {7, "EV3"}, {12, "EV4"}, {13, "EV5"}},
        {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {4, "DH1"}, {9, "AUX1"}, {10, "DM3"},
         {11, "DH3"}, {14, "DM5"}, {15, "DH5"}},
        {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {6, "2-EV3"}, {7, "3-EV3"}, {12, "2-EV5"}, {13, "3-EV5"}},
        {{-1, "ID"}, {0, "NULL"}, {1, "POLL"}, {2, "FHS"}, {3, "DM1"}, {4, "2-DH1"}, {8, "3-DH1"}, {9, "AUX1"},
         {10, "2-DH3"}, {11, "3-DH3"}, {14, "2-DH5"}, {15, "3-DH5"}},
        {{0, "GFSK"}, {1, "DQPSK"}, {2, "D8PSK"}},
        {{0, "Standard"}, {1, "AllData"}},
        {{0, "SinglePacket"}, {1, "MultiplePacket"}},
        {{0, "PN9"}, {1, "PN15"}, {2, "User"}},
    };
    // The one shared set is returned by const reference. Inside each table the keys are ordered by
    // value whatever order they are written in, so -1 (ID) sorts first, and a gap such as 4 in the
    // BR SCO table has no word.
    return tables;
}

// Words are matched in both directions when state files are read, so a word changed here no longer
// maps back to its value in sections written with the old word.
const le_word_tables_t& le_word_tables()
{
    // Taken before the static below is initialised, so the three referenced BR/EDR tables already
    // exist when the LE members bind to them; as statics they outlive every reference.
    const br_edr_word_tables_t& shared = br_edr_word_tables();
    static const le_word_tables_t tables = {
        shared.iq_map,
        shared.drift_type,
        {{625, "625Hz"}, {750, "750Hz"}, {1250, "1250Hz"}},
        {{1, "1"}, {2, "2"}, {50, "50"}},
        {{0, "Advertising"}, {1, "Data"}, {2, "Test"}},
        {{0, "LE1M"}, {1, "LE2M"}, {2, "LE1MCoded"}},
        {{0, "ADV_IND"}, {1, "ADV_DIRECT_IND"}, {2, "ADV_NONCONN_IND"}, {3, "ADV_SCAN_IND"}, {4, "ADV_EXT_IND"},
         {5, "AUX_ADV_IND"}, {6, "AUX_SYNC_IND"}, {7, "AUX_CHAIN_IND"}, {8, "SCAN_REQ"}, {9, "SCAN_RSP"},
         {10, "AUX_SCAN_REQ"}, {11, "AUX_SCAN_RSP"}, {12, "CONNECT_IND"}, {13, "AUX_CONNECT_REQ"},
         {14, "AUX_CONNECT_RSP"}},
        {{0, "LL_Data"}, {1, "LL_CONNECTION_UPDATE_IND"}, {2, "LL_CHANNEL_MAP_IND"}, {3, "LL_TERMINATE_IND"},
         {4, "LL_ENC_REQ"}, {5, "LL_ENC_RSP"}, {6, "LL_START_ENC_REQ"}, {7, "LL_START_ENC_RSP"},
         {8, "LL_UNKNOWN_RSP"}, {9, "LL_FEATURE_REQ"}, {10, "LL_FEATURE_RSP"}, {11, "LL_PAUSE_ENC_REQ"},
         {12, "LL_PAUSE_ENC_RSP"}, {13, "LL_VERSION_IND"}, {14, "LL_REJECT_IND"}, {15, "LL_SLAVE_FEATURE_REQ"},
         {16, "LL_CONNECTION_PARAM_REQ"}, {17, "LL_CONNECTION_PARAM_RSP"}, {18, "LL_REJECT_EXT_IND"},
         {19, "LL_PING_REQ"}, {20, "LL_PING_RSP"}, {21, "LL_LENGTH_REQ"}, {22, "LL_LENGTH_RSP"}, {23, "LL_PHY_REQ"},
         {24, "LL_PHY_RSP"}, {25, "LL_PHY_UPDATE_IND"}, {26, "LL_MIN_USED_CHANNELS_IND"}, {27, "LL_CTE_REQ"},
         {28, "LL_CTE_RSP"}, {29, "LL_PERIODIC_SYNC_IND"}, {30, "LL_CLOCK_ACCURACY_REQ"},
         {31, "LL_CLOCK_ACCURACY_RSP"}},
        {{0, "TEST"}},
        {{0, "PRBS9"}, {1, "11110000"}, {2, "10101010"}, {3, "PRBS15"}, {4, "11111111"}, {5, "00000000"},
         {6, "00001111"}, {7, "01010101"}, {8, "PN9"}, {9, "PN15"}, {10, "USER"}},
        {{0, "Non-conn&&Non-scan"}, {1, "Conn&&Non-scan"}, {2, "Non-conn&&Scan"}},
        {{0, "AOA"}, {1, "AOD(1us)"}, {2, "AOD(2us)"}},
        {{0, "51-500ppm"}, {1, "0-51ppm"}},
        {{0, "30us"}, {1, "300us"}},
        {{0, "LE1M"}, {1, "LE2M"}, {2, "LECoded"}},
        {{0, "251-500ppm"}, {1, "151-250ppm"}, {2, "101-150ppm"}, {3, "76-100ppm"}, {4, "51-75ppm"},
         {5, "31-50ppm"}, {6, "21-30ppm"}, {7, "0-20ppm"}},
        shared.payload_distribution,
    };
    return tables;
}

} // namespace dsq
