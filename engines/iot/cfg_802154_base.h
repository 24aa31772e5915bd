#pragma once
// The common base of the IEEE 802.15.4 configurations: the state-file elements of the MAC frame
// kind ("MdpuFrameType") and of the five MAC frame records, written into and read from a parent
// element of the configuration's section. The readers do not validate: the generator's record
// setters do, when the configuration hands the records over.
#include "_802_15_4_mac_frame_formats.h"
#include "files_io/cfg_protocol_base.h"
#include "mac_frame_records.h"

#include <pugixml.hpp>

namespace dsq {

class cfg_802154_base_t : public cfg_protocol_base_t {
public:
    bool save_mpdu_frame_type(pugi::xml_node parent, int32 frame_type) const;
    bool save_general_mac_frame_node(pugi::xml_node parent, const mac_general_frame_t& frame) const;
    bool save_mac_command_frame_node(pugi::xml_node parent, const mac_command_frame_t& frame) const;
    bool save_data_frame_node(pugi::xml_node parent, const mac_data_frame_t& frame) const;
    bool save_ack_frame_node(pugi::xml_node parent, const mac_ack_frame_t& frame) const;
    bool save_beacon_frame_node(pugi::xml_node parent, const mac_beacon_frame_t& frame) const;

    // True and frame_type set when the text is one of the five words (exact, case-sensitive);
    // false and frame_type untouched otherwise.
    bool load_mpdu_frame_type(pugi::xml_node parent, int32& frame_type) const;
    // Each fills the record's fields from its node; a missing node or element gives empty fields.
    bool load_general_mac_frame_node(pugi::xml_node parent, mac_general_frame_t& frame) const;
    bool load_mac_command_frame_node(pugi::xml_node parent, mac_command_frame_t& frame) const;
    bool load_data_frame_node(pugi::xml_node parent, mac_data_frame_t& frame) const;
    bool load_ack_frame_node(pugi::xml_node parent, mac_ack_frame_t& frame) const;
    bool load_beacon_frame_node(pugi::xml_node parent, mac_beacon_frame_t& frame) const;

protected:
    // All MAC elements of the generator, in the order every section writes and reads them: the
    // frame kind, then the general, MAC command, data, acknowledgment and beacon frames.
    void save_mac_frame_nodes(pugi::xml_node parent, const _802_15_4_mac_frame_formats_t& mac) const;
    // The frame kind only when its word is known; each record through its setter (a refused
    // record leaves the generator's as it was).
    void load_mac_frame_nodes(pugi::xml_node parent, _802_15_4_mac_frame_formats_t& mac) const;
};

} // namespace dsq
