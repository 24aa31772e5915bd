#include "bluetooth_word_tables.h"

namespace dsq {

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
    return tables;
}

} // namespace dsq
