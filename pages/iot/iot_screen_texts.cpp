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
        t.on_off_codes = {{0, "On"}, {1, "Off"}};
        return t;
    }();
    return texts;
}
