/*
 * Holds the value-to-word tables for the state-file enumerations, each a function-local static
 * returned by reference, and the lookup that turns a value into its stored word.
 */
#include "iot_word_tables.h"

#include "files_io/lib_xml_common.h"
#include "iot_types.h"
#include "lib_iot_prbs_code.h"

namespace dsq {

using common_lib::lib_iot_prbs_code_t;

// Each table is built on first use, so no static initialiser elsewhere can see it half made.
const iot_word_table_t& mpdu_frame_type_names()
{
    static const iot_word_table_t table = {
        {k_mpdu_general, "GeneralMacFrame"}, {k_mpdu_beacon, "BeaconFrame"}, {k_mpdu_data, "DataFrame"},
        {k_mpdu_ack, "AckFrame"},            {k_mpdu_mac_command, "MacCommandFrame"},
    };
    return table;
}

const iot_word_table_t& iot_pn_type_names()
{
    // The PN keys are not consecutive, and they come from the PN source's own constants, so this
    // table and the type check in the PN setup facet accept the same three values.
    static const iot_word_table_t table = {
        {lib_iot_prbs_code_t::k_iot_pn9, "PN9"},
        {lib_iot_prbs_code_t::k_iot_pn15, "PN15"},
        {lib_iot_prbs_code_t::k_iot_user, "User"},
    };
    return table;
}

const iot_word_table_t& iot_marker_source_names()
{
    static const iot_word_table_t table = {{k_marker_waveform_start, "WaveformStart"}, {k_marker_frame_start, "FrameStart"}};
    return table;
}

const iot_word_table_t& iot_ramp_mode_names()
{
    static const iot_word_table_t table = {
        {k_ramp_first_last, "FirstLast"}, {k_ramp_center, "Genter"}, {k_ramp_one, "One"}, {k_ramp_zero, "Zero"}};
    return table;
}

std::string iot_word_of(const iot_word_table_t& table, int32 value)
{
    // The word starts empty and is returned as get_enum_text leaves it.
    std::string word;
    common_lib::lib_xml_common_t::get_enum_text(table, value, word);
    return word;
}

} // namespace dsq
