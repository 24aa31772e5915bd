#pragma once
// The words under which the Bluetooth state-file sections store their enumerations: one
// immutable table from value to word per enumeration, built on first use and never changed.
// Value to word goes through lib_xml_common_t::get_enum_text (a value without a word is written
// as an empty text), word to value through lib_xml_common_t::get_enum_value.
#include "lib_types.h"

#include <map>
#include <string>

namespace dsq {

using bluetooth_word_table_t = std::map<int32, std::string>;

struct br_edr_word_tables_t {
    bluetooth_word_table_t iq_map;
    bluetooth_word_table_t drift_type;
    bluetooth_word_table_t drift_rate; // the rate in Hz
    bluetooth_word_table_t hop_selection;
    bluetooth_word_table_t bluetooth_mode;
    bluetooth_word_table_t transport_mode;
    bluetooth_word_table_t br_sco_packet_type;
    bluetooth_word_table_t br_esco_packet_type;
    bluetooth_word_table_t br_acl_packet_type;
    bluetooth_word_table_t edr_esco_packet_type;
    bluetooth_word_table_t edr_acl_packet_type;
    bluetooth_word_table_t modulation_type;
    bluetooth_word_table_t packet_data_type;
    bluetooth_word_table_t payload_distribution;
    bluetooth_word_table_t payload_data_type; // also the voice payload source
};

const br_edr_word_tables_t& br_edr_word_tables();

// The LE tables; IQ map, drift type and payload distribution are the BR/EDR tables themselves.
struct le_word_tables_t {
    const bluetooth_word_table_t& iq_map;
    const bluetooth_word_table_t& drift_type;
    bluetooth_word_table_t drift_rate; // the rate in Hz
    bluetooth_word_table_t packets_per_set;
    bluetooth_word_table_t channel_type;
    bluetooth_word_table_t packet_format;
    bluetooth_word_table_t adv_packet_type;
    bluetooth_word_table_t data_packet_type;
    bluetooth_word_table_t test_packet_type;
    bluetooth_word_table_t payload_type;
    bluetooth_word_table_t adv_mode;
    bluetooth_word_table_t cte_type;
    bluetooth_word_table_t clock_accuracy; // the CA bit of AuxPtr
    bluetooth_word_table_t offset_units;
    bluetooth_word_table_t aux_phy;
    bluetooth_word_table_t sleep_clock_accuracy;
    const bluetooth_word_table_t& payload_distribution;
};

const le_word_tables_t& le_word_tables();

} // namespace dsq
