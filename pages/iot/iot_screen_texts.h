#pragma once
// The texts the IEEE 802.15.4 and G.9959 trees and dialogs show for the configurations' codes: one
// immutable table per list, built on first use and shared by every tree that shows the list. They
// are screen words ("Waveform Start", "USER"); the state file stores its own words for the same
// codes, and the two meet only through the code. Lists are filled in ascending key order
// (tree_rows.h: fill_combo, select_key, key_at).
#include <QtCore/QMap>
#include <QtCore/QString>

using iot_code_texts_t = QMap<int, QString>;
using iot_switch_texts_t = QMap<bool, QString>;

struct iot_screen_texts_t {
    iot_switch_texts_t on_off;      // false "Off", true "On": the header dialogs' state box
    iot_code_texts_t marker_source; // 0 "Waveform Start", 1 "Frame Start"
    iot_code_texts_t pn_type;       // the PN node's codes: 1 "PN9", 3 "PN15", 6 "USER"
    iot_code_texts_t data_mode;     // 0 "Continuous", 1 "Truncated"
    iot_code_texts_t mac_fcs;       // 0 "On", 1 "Off"
    iot_code_texts_t ramp_mode;     // 0 "First/Last", 1 "Center", 2 "One", 3 "Zero"
    iot_code_texts_t g9959_rate;    // 0 "R1-9.6kbps", 1 "R2-40kbps", 2 "R3-100kbps"
    iot_code_texts_t g9959_separation; // 0 "40 kHz", 1 "58 kHz"
    iot_code_texts_t on_off_codes;  // lists whose code 0 stands for on: 0 "On", 1 "Off"
    iot_code_texts_t g9959_modulation; // 0 "FSK", 1 "GFSK"
    iot_code_texts_t g9959_coding;     // 0 "NRZ", 1 "Manchester"
    iot_code_texts_t ofdm_option;      // the option itself: 1 "Option 1" to 4 "Option 4"
    iot_code_texts_t ofdm_filter;      // 0 "None", 1 "Gaussian", 2 "Root Nyquist", 3 "Nyquist"
    iot_code_texts_t ofdm_mcs;         // 0 "0" to 6 "6"
    iot_code_texts_t ofdm_scrambler;   // the seed index with the 9-bit seed it starts from
    iot_code_texts_t fcs_type;         // SUN FSK and SUN OFDM: 0 "0 = 4-octets", 1 "1 = 2-octets"
    iot_code_texts_t sun_fsk_modulation; // 0 "2FSK", 1 "4FSK"
    iot_code_texts_t sun_fsk_fec;        // 0 "None", 1 "RSC", 2 "NRNSC"
    iot_code_texts_t oqpsk_phy_scheme;   // 0 "O-QPSK", 1 "BPSK"
    iot_code_texts_t oqpsk_band;         // 0 "780 MHz", 1 "868 MHz", 2 "915 MHz", 3 "2450 MHz"
};

const iot_screen_texts_t& iot_screen_texts();

// The PN type code of the user-defined bits, which open the bit-pattern editor.
inline constexpr int k_iot_pn_user = 6;
// The PN type code of PN9, whose seed takes at most three hexadecimal digits.
inline constexpr int k_iot_pn9 = 1;
