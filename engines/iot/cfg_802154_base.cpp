/*
 * Writes and reads the IEEE 802.15.4 MAC frame settings of a state-file section. The MPDU frame
 * kind is stored as a word, and each of five frame records becomes a child element whose text
 * children hold the record's string fields. Generic helpers pair a record's visit order with a
 * fixed table of element names, so the k-th field visited goes to the k-th name.
 * save_mac_frame_nodes and load_mac_frame_nodes walk the same order. They fetch each record
 * through a generator getter, or pass it to a generator setter, by member pointers.
 */
#include "cfg_802154_base.h"

#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "iot_word_tables.h"

#include <array>

namespace dsq {

namespace {

const char* const k_frame_type = "MdpuFrameType";
const char* const k_general_node = "GeneralMacFrameSetupNode";
const char* const k_command_node = "MacFrameSetupNode";
const char* const k_data_node = "DataFrameSetupNode";
const char* const k_ack_node = "AcknowledgmentFrameSetupNode";
const char* const k_beacon_node = "BeaconFrameSetupNode";

// Field elements in the records' field order (the names are part of the file format).
template <std::size_t n>
using names_t = std::array<const char*, n>;

// The general and the data frame share this table, so both nodes carry the same nine element
// names.
const names_t<mac_general_frame_t::k_field_count> k_ie_frame_fields = {
    "FrameContorl",      "SequenceNmumber", "DestPanIden", "DestAddress", "SourcePanIden", "SourceAddress",
    "AuxiSecurtityHead", "HeaderIEs",       "PayloadIEs"};
// The nine names of the general frame plus CommandType, one for each field the command record
// visits.
const names_t<mac_command_frame_t::k_field_count> k_command_fields = {
    "FrameContorl",      "SequenceNmumber", "DestPanIden", "DestAddress", "SourcePanIden", "SourceAddress",
    "AuxiSecurtityHead", "HeaderIEs",       "PayloadIEs",  "CommandType"};
const names_t<mac_ack_frame_t::k_field_count> k_ack_fields = {"FrameContorl", "SequenceNmumber"};
const names_t<mac_beacon_frame_t::k_field_count> k_beacon_fields = {
    "FrameContorl",      "SequenceNmumber", "DestPanIden", "DestAddress",   "SourcePanIden",
    "SourceAddress",     "AuxiSecurtityHead", "superFrame", "GTSFields",     "pendingAddress"};

// A fresh node is appended on every call, so saving twice under one parent gives two nodes of that
// name. k moves one name on per visited field, so the record's visit order must match the table's
// order. The result is true in every case.
template <typename record_t>
bool save_node(pugi::xml_node parent, const char* node_name, const names_t<record_t::k_field_count>& names,
               const record_t& frame)
{
    pugi::xml_node node = parent.append_child(node_name);
    std::size_t k = 0;
    record_t::visit(frame, [&](const std::string& field) { state_xml::add_text(node, names[k++], field); });
    return true;
}

template <typename record_t>
bool load_node(pugi::xml_node parent, const char* node_name, const names_t<record_t::k_field_count>& names,
               record_t& frame)
{
    // pugi returns an empty node when the child is missing, so the loop still runs and each field
    // takes whatever child_text yields for it.
    const pugi::xml_node node = parent.child(node_name);
    std::size_t k = 0;
    record_t::visit(frame, [&](std::string& field) { field = state_xml::child_text(node, names[k++]); });
    return true;
}

using mac_t = _802_15_4_mac_frame_formats_t;

// The generator's record written by the node's writer.
template <typename record_t>
void save_record(bool (cfg_802154_base_t::*write)(pugi::xml_node, const record_t&) const,
                 const cfg_802154_base_t& cfg, pugi::xml_node parent, const mac_t& mac,
                 void (mac_t::*get)(record_t&) const)
{
    // The record starts default-constructed and is filled by the generator getter before the
    // writer sees it; the writer's result is dropped.
    record_t frame;
    (mac.*get)(frame);
    (cfg.*write)(parent, frame);
}

// A record read from its node, handed to the generator's setter (which validates it).
template <typename record_t>
void load_record(bool (cfg_802154_base_t::*read)(pugi::xml_node, record_t&) const, const cfg_802154_base_t& cfg,
                 pugi::xml_node parent, mac_t& mac, bool (mac_t::*set)(const record_t&))
{
    // Both the reader's and the setter's results are ignored, so a record the setter refuses does
    // not make the section load fail.
    record_t frame;
    (cfg.*read)(parent, frame);
    (mac.*set)(frame);
}

} // namespace

bool cfg_802154_base_t::save_mpdu_frame_type(pugi::xml_node parent, int32 frame_type) const
{
    // The kind is stored as its word from mpdu_frame_type_names, not as its number, and is read
    // back through the same table.
    state_xml::add_text(parent, k_frame_type, iot_word_of(mpdu_frame_type_names(), frame_type));
    return true;
}

bool cfg_802154_base_t::save_general_mac_frame_node(pugi::xml_node parent, const mac_general_frame_t& frame) const
{
    return save_node(parent, k_general_node, k_ie_frame_fields, frame);
}

bool cfg_802154_base_t::save_mac_command_frame_node(pugi::xml_node parent, const mac_command_frame_t& frame) const
{
    return save_node(parent, k_command_node, k_command_fields, frame);
}

bool cfg_802154_base_t::save_data_frame_node(pugi::xml_node parent, const mac_data_frame_t& frame) const
{
    return save_node(parent, k_data_node, k_ie_frame_fields, frame);
}

bool cfg_802154_base_t::save_ack_frame_node(pugi::xml_node parent, const mac_ack_frame_t& frame) const
{
    return save_node(parent, k_ack_node, k_ack_fields, frame);
}

bool cfg_802154_base_t::save_beacon_frame_node(pugi::xml_node parent, const mac_beacon_frame_t& frame) const
{
    return save_node(parent, k_beacon_node, k_beacon_fields, frame);
}

bool cfg_802154_base_t::load_mpdu_frame_type(pugi::xml_node parent, int32& frame_type) const
{
    // get_enum_value maps the element text back to its number through the word table that
    // save_mpdu_frame_type used.
    return common_lib::lib_xml_common_t::get_enum_value(mpdu_frame_type_names(),
                                                        state_xml::child_text(parent, k_frame_type), frame_type);
}

bool cfg_802154_base_t::load_general_mac_frame_node(pugi::xml_node parent, mac_general_frame_t& frame) const
{
    return load_node(parent, k_general_node, k_ie_frame_fields, frame);
}

bool cfg_802154_base_t::load_mac_command_frame_node(pugi::xml_node parent, mac_command_frame_t& frame) const
{
    return load_node(parent, k_command_node, k_command_fields, frame);
}

bool cfg_802154_base_t::load_data_frame_node(pugi::xml_node parent, mac_data_frame_t& frame) const
{
    return load_node(parent, k_data_node, k_ie_frame_fields, frame);
}

bool cfg_802154_base_t::load_ack_frame_node(pugi::xml_node parent, mac_ack_frame_t& frame) const
{
    return load_node(parent, k_ack_node, k_ack_fields, frame);
}

bool cfg_802154_base_t::load_beacon_frame_node(pugi::xml_node parent, mac_beacon_frame_t& frame) const
{
    return load_node(parent, k_beacon_node, k_beacon_fields, frame);
}

void cfg_802154_base_t::save_mac_frame_nodes(pugi::xml_node parent, const mac_t& mac) const
{
    using cfg_t = cfg_802154_base_t;
    // The kind first, then the records in a fixed order; load_mac_frame_nodes reads them in the
    // same order.
    save_mpdu_frame_type(parent, mac.get_mpdu_frame_type());
    save_record(&cfg_t::save_general_mac_frame_node, *this, parent, mac, &mac_t::get_general_mac_frame);
    save_record(&cfg_t::save_mac_command_frame_node, *this, parent, mac, &mac_t::get_mac_command_frame);
    save_record(&cfg_t::save_data_frame_node, *this, parent, mac, &mac_t::get_data_frame);
    save_record(&cfg_t::save_ack_frame_node, *this, parent, mac, &mac_t::get_ack_frame);
    save_record(&cfg_t::save_beacon_frame_node, *this, parent, mac, &mac_t::get_beacon_frame);
}

void cfg_802154_base_t::load_mac_frame_nodes(pugi::xml_node parent, mac_t& mac) const
{
    using cfg_t = cfg_802154_base_t;
    // frame_type starts at the generator's current kind, and the setter runs only when the word
    // was recognised, so an unknown or missing word keeps the current kind.
    int32 frame_type = mac.get_mpdu_frame_type();
    if (load_mpdu_frame_type(parent, frame_type))
        mac.set_mpdu_frame_type(frame_type);
    load_record(&cfg_t::load_general_mac_frame_node, *this, parent, mac, &mac_t::set_general_mac_frame);
    load_record(&cfg_t::load_mac_command_frame_node, *this, parent, mac, &mac_t::set_mac_command_frame);
    load_record(&cfg_t::load_data_frame_node, *this, parent, mac, &mac_t::set_data_frame);
    load_record(&cfg_t::load_ack_frame_node, *this, parent, mac, &mac_t::set_ack_frame);
    load_record(&cfg_t::load_beacon_frame_node, *this, parent, mac, &mac_t::set_beacon_frame);
}

} // namespace dsq
