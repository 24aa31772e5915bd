#pragma once
// The words under which the custom OFDM state-file section stores its enumerations: one
// immutable table from value to word per enumeration, built on first use and never changed.
// Value to word goes through lib_xml_common_t::get_enum_text (a value without a word is written
// as an empty text), word to value through lib_xml_common_t::get_enum_value.
#include "signal_lib/lib_types.h"

#include <map>
#include <string>

namespace dsq {
namespace custom_ofdm_mod {

using custom_ofdm_word_table_t = std::map<int32, std::string>;

struct custom_ofdm_word_tables_t {
    custom_ofdm_word_table_t power_reference_type;
    custom_ofdm_word_table_t window_method;
    custom_ofdm_word_table_t baseband_filter_type;
    custom_ofdm_word_table_t block_type;
    custom_ofdm_word_table_t payload_type;
    custom_ofdm_word_table_t bit_pattern_type;
    custom_ofdm_word_table_t modulation_type;
    custom_ofdm_word_table_t mapping_order;
};

const custom_ofdm_word_tables_t& custom_ofdm_word_tables();

} // namespace custom_ofdm_mod
} // namespace dsq
