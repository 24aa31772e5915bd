#include "iot_screen_texts.h"

const iot_screen_texts_t& iot_screen_texts()
{
    static const iot_screen_texts_t texts = [] {
        iot_screen_texts_t t;
        t.on_off = {{false, "Off"}, {true, "On"}};
        t.marker_source = {{0, "Waveform Start"}, {1, "Frame Start"}};
        t.pn_type = {{1, "PN9"}, {3, "PN15"}, {k_iot_pn_user, "USER"}};
        t.data_mode = {{0, "Continuous"}, {1, "Truncated"}};
        t.mac_fcs = {{0, "On"}, {1, "Off"}};
        t.ramp_mode = {{0, "First/Last"}, {1, "Center"}, {2, "One"}, {3, "Zero"}};
        t.g9959_rate = {{0, "R1-9.6kbps"}, {1, "R2-40kbps"}, {2, "R3-100kbps"}};
        t.g9959_separation = {{0, "40 kHz"}, {1, "58 kHz"}};
        t.on_off_code = {{0, "On"}, {1, "Off"}};
        t.fcs_type = {{0, "0 = 4-octets"}, {1, "1 = 2-octets"}};
        t.sun_fsk_modulation = {{0, "2FSK"}, {1, "4FSK"}};
        t.sun_fsk_fec = {{0, "None"}, {1, "RSC"}, {2, "NRNSC"}};
        t.oqpsk_phy_scheme = {{0, "O-QPSK"}, {1, "BPSK"}};
        t.oqpsk_band = {{0, "780 MHz"}, {1, "868 MHz"}, {2, "915 MHz"}, {3, "2450 MHz"}};
        return t;
    }();
    return texts;
}
