/*
 * Builds one table of screen words for the configuration codes the first time anyone asks, and
 * from then on hands every caller a reference to that same object. A lambda fills the table inside
 * a function-local static, and nothing writes to it after that. Each list is a QMap, so walking a
 * list always visits its codes in ascending order. The combo helpers depend on that order to turn
 * a row index into a code.
 */
#include "iot_screen_texts.h"

const iot_screen_texts_t& iot_screen_texts()
{
    // C++ runs a function-local static's initialiser only once, and that holds even when the first
    // calls come from several threads.
    static const iot_screen_texts_t texts = [] {
        iot_screen_texts_t t;
        t.on_off = {{false, "Off"}, {true, "On"}};
        t.marker_source = {{0, "Waveform Start"}, {1, "Frame Start"}};
        // The codes have gaps, so row index and code stop matching after the first row: the third
        // row, "USER", carries code k_iot_pn_user (6), not 2.
        t.pn_type = {{1, "PN9"}, {3, "PN15"}, {k_iot_pn_user, "USER"}};
        t.data_mode = {{0, "Continuous"}, {1, "Truncated"}};
        // In this list code 0 means on, the reverse of on_off, where true means on.
        t.mac_fcs = {{0, "On"}, {1, "Off"}};
        t.ramp_mode = {{0, "First/Last"}, {1, "Center"}, {2, "One"}, {3, "Zero"}};
        t.g9959_rate = {{0, "R1-9.6kbps"}, {1, "R2-40kbps"}, {2, "R3-100kbps"}};
        t.g9959_separation = {{0, "40 kHz"}, {1, "58 kHz"}};
        t.on_off_codes = {{0, "On"}, {1, "Off"}};
        t.g9959_modulation = {{0, "FSK"}, {1, "GFSK"}};
        t.g9959_coding = {{0, "NRZ"}, {1, "Manchester"}};
        // Makes keys 1 to 4 with texts "Option 1" to "Option 4", so here the code is the option
        // number itself.
        for (int option = 1; option <= 4; ++option)
            t.ofdm_option.insert(option, QString("Option %1").arg(option));
        t.ofdm_filter = {{0, "None"}, {1, "Gaussian"}, {2, "Root Nyquist"}, {3, "Nyquist"}};
        // Makes keys 0 to 6, each shown as its own number, e.g. 3 → "3".
        for (int mcs = 0; mcs <= 6; ++mcs)
            t.ofdm_mcs.insert(mcs, QString::number(mcs));
        t.ofdm_scrambler = {{0, "00 (Seed 000010111)"},
                            {1, "01 (Seed 000011100)"},
                            {2, "10 (Seed 101110111)"},
                            {3, "11 (Seed 101111100)"}};
        t.fcs_type = {{0, "0 = 4-octets"}, {1, "1 = 2-octets"}};
        t.sun_fsk_modulation = {{0, "2FSK"}, {1, "4FSK"}};
        t.sun_fsk_fec = {{0, "None"}, {1, "RSC"}, {2, "NRNSC"}};
        t.oqpsk_phy_scheme = {{0, "O-QPSK"}, {1, "BPSK"}};
        t.oqpsk_band = {{0, "780 MHz"}, {1, "868 MHz"}, {2, "915 MHz"}, {3, "2450 MHz"}};
        return t;
    }();
    return texts;
}
