#pragma once
// The texts the Bluetooth trees and dialogs show for the configuration's codes: one immutable
// table per list, built on first use and shared where the BR/EDR and LE screens show the same
// words. They are screen words only ("Normal", "1.6 kHz"); the state file stores its own words for
// the same codes, and the two meet only through the code.
#include <QtCore/QMap>
#include <QtCore/QString>

using bluetooth_code_texts_t = QMap<int, QString>;
using bluetooth_switch_texts_t = QMap<bool, QString>;

struct bluetooth_screen_texts_t {
    bluetooth_switch_texts_t on_off; // "Off", "On"
    bluetooth_code_texts_t iq_map;
    bluetooth_code_texts_t drift_type;
    bluetooth_code_texts_t br_edr_drift_rate; // keyed by the rate in Hz
    bluetooth_code_texts_t hop_selection;
    bluetooth_code_texts_t bluetooth_mode;
    bluetooth_code_texts_t transport_mode;
    bluetooth_code_texts_t br_sco_packet_type;
    bluetooth_code_texts_t br_esco_packet_type;
    bluetooth_code_texts_t br_acl_packet_type;
    bluetooth_code_texts_t edr_esco_packet_type;
    bluetooth_code_texts_t edr_acl_packet_type;
    bluetooth_code_texts_t br_edr_modulation_type;
    bluetooth_code_texts_t packet_data_type;
    bluetooth_code_texts_t payload_distribution;
    bluetooth_code_texts_t payload_data; // also the voice payload source
    bluetooth_code_texts_t scan_repetition;
    bluetooth_code_texts_t le_drift_rate;      // keyed by the rate in Hz
    bluetooth_code_texts_t le_packets_per_set; // keyed by the number
    // The LE extended header.
    bluetooth_code_texts_t sleep_clock_accuracy;
    bluetooth_code_texts_t clock_accuracy;
    bluetooth_code_texts_t aux_phy;
    bluetooth_code_texts_t offset_units;
    bluetooth_code_texts_t cte_type;
    bluetooth_code_texts_t acad; // payload type codes: PN9, PN15, USER (also the LE payloads)
    // The LE packet tree.
    bluetooth_code_texts_t le_channel_type;
    bluetooth_code_texts_t le_adv_pdu_type;
    bluetooth_code_texts_t le_data_pdu_type;
    bluetooth_code_texts_t adv_mode;
    bluetooth_code_texts_t le_test_payload; // payload type codes 0 to 7
};

const bluetooth_screen_texts_t& bluetooth_screen_texts();

// The columns of the dirty-transmitter tables.
enum bluetooth_dirty_column_t : int {
    dirty_column_index = 0,
    dirty_column_state = 1,
    dirty_column_frequency_offset = 2,
    dirty_column_modulation_index = 3,
    dirty_column_timing_error = 4,
};
