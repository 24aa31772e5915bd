#pragma once
// The words under which the IEEE 802.15.4 and G.9959 state-file sections store their
// enumerations: one immutable table from value to word each, built on first use and never changed.
// Word to value goes through lib_xml_common_t::get_enum_value.
#include "lib_types.h"

#include <map>
#include <string>

namespace dsq {

using iot_word_table_t = std::map<int32, std::string>;

// 0 "GeneralMacFrame", 1 "BeaconFrame", 2 "DataFrame", 3 "AckFrame", 4 "MacCommandFrame".
const iot_word_table_t& mpdu_frame_type_names();
// 1 "PN9", 3 "PN15", 6 "User".
const iot_word_table_t& iot_pn_type_names();
// 0 "WaveformStart", 1 "FrameStart".
const iot_word_table_t& iot_marker_source_names();
// 0 "FirstLast", 1 "Genter", 2 "One", 3 "Zero".
const iot_word_table_t& iot_ramp_mode_names();

// The word of value; a value without a word gives "" (it is stored as an empty text).
std::string iot_word_of(const iot_word_table_t& table, int32 value);

} // namespace dsq
