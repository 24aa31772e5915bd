// The LE section of ".state" and ".project" files: every setting under its element, enumerations
// as the words of their tables, and one element per PDU record. Reading hands every value to the
// configuration's setters, so their limits and side effects apply as on the page.
#include "cfg_bluetooth_le.h"

#include "bluetooth_word_tables.h"
#include "files_io/lib_xml_common.h"
#include "files_io/state_xml.h"
#include "lib_report.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <type_traits>

namespace dsq {

using namespace state_xml;

namespace {

using common_lib::lib_xml_common_t;
using cfg_t = cfg_bluetooth_le_t;

// Tag passed to report when within_setter_caps refuses a bit text.
const char* const k_class = "cfg_bluetooth_le_t";
// save_state and load_state both compare the element's name with this and return false for any
// other name, before touching the element.
const char* const k_section_name = "ProtocolConfiguration";
// Prefix of the per-set elements. The set index is appended, giving DirtyTransmitterParam0,
// DirtyTransmitterParam1 and so on.
const char* const k_dirty_param = "DirtyTransmitterParam";
// Used only to derive the read cap below: 10 + 1 gives k_max_dirty_sets_read = 11.
constexpr std::size_t k_dirty_set_count = 10;
// One more set than the setter accepts, so that a longer list is still refused by it.
constexpr uint64 k_max_dirty_sets_read = k_dirty_set_count + 1;

std::string word_of(const bluetooth_word_table_t& table, int32 value)
{
    // Starts empty and is returned as get_enum_text leaves it; the call's own result is not used.
    std::string word;
    lib_xml_common_t::get_enum_text(table, value, word);
    return word;
}

bool word_value(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, int32& value)
{
    // True only when the child's text matches a word in the table. Callers start value at 0 and
    // act only on true, so an absent or unknown word never reaches a setter or field.
    return lib_xml_common_t::get_enum_value(table, child_text(parent, name), value);
}

// One element of a record in either direction: saving appends the children, loading reads them
// into the record. Bit fields are given by shift and width within their field.
struct record_io_t {
    // The element at this level. On load it can be an empty pugi::xml_node when the child is
    // absent, and pugixml lookups on an empty node return empty nodes, so a missing branch is
    // walked through without null checks.
    pugi::xml_node node;
    // Fixed for the whole walk, because child() passes it on. One family function therefore serves
    // both save_state and load_state, which keeps the two directions on the same layout.
    bool saving;

    record_io_t child(const char* name) const
    {
        // append_child is not a const member of pugi::xml_node, so the handle is copied out of
        // this const object. The copy still refers to the same element.
        pugi::xml_node parent = node;
        // Saving appends a new child on every call. Loading returns the first child with that
        // name.
        return {saving ? parent.append_child(name) : parent.child(name), saving};
    }

    template <typename field_t>
    void number(const char* name, field_t& field) const
    {
        // Unary plus promotes small integer types, so a std::uint8_t field such as a header length
        // is written as a number, not as a character.
        if (saving)
            add_integer(node, name, +field);
        else
            field = child_number<field_t>(node, name);
    }

    template <typename field_t>
    void bits(const char* name, field_t& field, unsigned shift, unsigned width) const
    {
        // Sets the low width bits: width 4 gives 0xF, and width 13 gives 0x1FFF.
        const uint64 mask = (uint64(1) << width) - 1;
        if (saving) {
            // Only the slice is written. With header 0xE3, PDU_Type (shift 0, width 4) saves 3,
            // and RxAdd (shift 7, width 1) saves 1.
            add_integer(node, name, (uint64(field) >> shift) & mask);
            return;
        }
        const uint64 value = child_bits(node, name, width);
        // Replaces only the slice and keeps every other bit, so several bits calls can fill one
        // field in any order. For example, header 0x03 plus TxAdd 1 at shift 6 gives 0x43.
        field = field_t((uint64(field) & ~(mask << shift)) | (value << shift));
    }

    // A word for bits of a field; loading clears them first when asked, and sets them only on a match.
    template <typename field_t>
    void word_bits(const char* name, const bluetooth_word_table_t& table, field_t& field, unsigned shift,
                   unsigned width, bool clear_first) const
    {
        // Same mask as bits. The word's value is masked again before shifting, so a table value
        // wider than width cannot spill into neighbouring bits.
        const uint64 mask = (uint64(1) << width) - 1;
        if (saving) {
            // Looks up the slice as an int32 in table and writes whatever word_of returns for it.
            add_text(node, name, word_of(table, int32((uint64(field) >> shift) & mask)));
            return;
        }
        // With clear_first the slice is zeroed before the lookup, so an absent or unknown word
        // leaves 0 there. Without it, the slice keeps the value the field already had.
        if (clear_first)
            field = field_t(uint64(field) & ~(mask << shift));
        int32 value = 0;
        // Example: AUXPHY with value 2 at shift 21, width 3, ORs in 2 << 21 = 0x400000.
        if (word_value(node, name, table, value))
            field = field_t((uint64(field) & ~(mask << shift)) | ((uint64(value) & mask) << shift));
    }

    template <typename field_t>
    void word(const char* name, const bluetooth_word_table_t& table, field_t& field) const
    {
        if (saving) {
            add_text(node, name, word_of(table, int32(field)));
            return;
        }
        // If no word matches, the field keeps its previous value. That is why payload_setting_node
        // sets a default before calling.
        int32 value = 0;
        if (word_value(node, name, table, value))
            field = field_t(value);
    }

    template <typename field_t>
    void flag(const char* name, field_t& field) const
    {
        // Any nonzero field is saved as true. Loading converts the bool back, so a stored flag
        // becomes exactly 0 or 1 in an integer field.
        if (saving)
            add_bool(node, name, field != 0);
        else
            field = field_t(child_bool(node, name));
    }

    // Only fp64 fields use this; both directions go through the double helpers of state_xml.
    void real(const char* name, fp64& field) const
    {
        if (saving)
            add_double(node, name, field);
        else
            field = child_double(node, name);
    }
};

// ---- Shared sub-trees ---------------------------------------------------------------------------

void adv_pdu_header_node(record_io_t io, bluetooth_le_adv_pdu_header_t& h)
{
    // Header bits: PDU_Type in 0-3, ChSel in 5, TxAdd in 6, RxAdd in 7. Bit 4 is neither saved nor
    // read, so on load it stays as the zeroed record left it.
    io.bits("PDU_Type", h.header, 0, 4);
    io.bits("ChSel", h.header, 5, 1);
    io.bits("TxAdd", h.header, 6, 1);
    io.bits("RxAdd", h.header, 7, 1);
    // Length and Flag are whole fields of the header record, stored as numbers next to the header
    // bits.
    io.number("Length", h.length);
    io.number("Flag", h.flag);
}

void cte_info_node(record_io_t io, std::uint8_t& cte_info)
{
    // CTETime takes bits 0-4 and CTEType bits 6-7; bit 5 is not stored.
    io.bits("CTETime", cte_info, 0, 5);
    // clear_first is false, but on load the record starts zeroed, so an unmatched CTEType still
    // leaves zeros in bits 6-7.
    io.word_bits("CTEType", le_word_tables().cte_type, cte_info, 6, 2, false);
}

void data_pdu_header_node(record_io_t io, bluetooth_le_data_pdu_header_t& h)
{
    // LLID takes bits 0-1 and the four one-bit flags take bits 2-5; bits 6-7 of the header byte
    // are not stored.
    io.bits("LLID", h.header, 0, 2);
    io.bits("NESE", h.header, 2, 1);
    io.bits("SN", h.header, 3, 1);
    io.bits("MD", h.header, 4, 1);
    io.bits("CP", h.header, 5, 1);
    io.number("Length", h.length);
    // The CTE info has its own child element inside HeaderSetupNode.
    cte_info_node(io.child("CTEInfoSetupNode"), h.cte_info);
}

void payload_setting_node(record_io_t io, bluetooth_le_payload_setting_t& s)
{
    // Loading sets PN9 first, so a missing or unmatched DataPayloadType word leaves PN9 rather
    // than the 0 from the zeroed record.
    if (!io.saving)
        s.data_payload_type = k_le_pn9;
    io.word("DataPayloadType", le_word_tables().payload_type, s.data_payload_type);
    io.number("DataPayloadLength", s.data_payload_length);
    io.flag("DataContinuesMode", s.data_continues_mode);
}

void sync_info_node(record_io_t io, bluetooth_le_sync_info_t& s)
{
    const le_word_tables_t& words = le_word_tables();
    const record_io_t offset = io.child("SyncOffsetSetupNode");
    // offset_word packs SyncPacketOffset in bits 0-12, OffsetUnits in bit 13 and OffsetAdjust in
    // bit 14; bit 15 is not stored.
    offset.bits("SyncPacketOffset", s.offset_word, 0, 13);
    // Cleared first, so an unmatched OffsetUnits word on load gives bit 13 = 0, not the earlier
    // bit.
    offset.word_bits("OffsetUnits", words.offset_units, s.offset_word, 13, 1, true);
    offset.bits("OffsetAdjust", s.offset_word, 14, 1);
    io.number("Interval", s.interval);
    io.number("ChM", s.ch_m);
    // SCA is stored as a sleep-clock-accuracy word. sync_info_node, connect_node,
    // periodic_sync_node and clock_accuracy_node all use this one table for it.
    io.word("SCA", words.sleep_clock_accuracy, s.sca);
    io.number("AA", s.aa);
    io.number("CRCInit", s.crc_init);
    io.number("EventCounter", s.event_counter);
}

// The data payload of LL_Data and of the test PDU.
void payload_distribution_node(record_io_t io, bluetooth_le_payload_distribution_t& p)
{
    // Used by ll_data_node and test_pdu_node. Unlike payload_setting_node, PayloadData gets no
    // default, so an unmatched word leaves the 0 of the zeroed record.
    const le_word_tables_t& words = le_word_tables();
    io.word("PayloadDistribution", words.payload_distribution, p.payload_distribution);
    io.word("PayloadData", words.payload_type, p.payload_data);
    io.flag("DataContinuous", p.data_continuous);
    io.real("DataRepetition", p.data_repetition);
    io.number("DataLength", p.data_length);
    io.number("NumberOfFullPackets", p.number_of_full_packets);
    // The partial and padding packet counts are written with flag, so they are saved as booleans
    // and load back as 0 or 1.
    io.flag("NumberOfPartialPackets", p.number_of_partial_packets);
    io.flag("NumberOfPaddingPackets", p.number_of_padding_packets);
    io.number("PartialPacketsLength", p.partial_packets_length);
}

// ---- Advertising families -----------------------------------------------------------------------

void adv_data_node(record_io_t io, bluetooth_le_adv_data_pdu_t& r, const char* data_name)
{
    // The header goes in HeaderSetupNode; the advertiser address and the data settings go in
    // PayloadSetupNode.
    adv_pdu_header_node(io.child("HeaderSetupNode"), r.header);
    const record_io_t payload = io.child("PayloadSetupNode");
    payload.number("Adva", r.adv_a);
    // data_name is the only difference between the adv_ind_node and scan_rsp_node layouts.
    payload_setting_node(payload.child(data_name), r.adv_data);
}

void adv_ind_node(record_io_t io, bluetooth_le_adv_data_pdu_t& r) { adv_data_node(io, r, "AdvDataSetupNode"); }
void scan_rsp_node(record_io_t io, bluetooth_le_adv_data_pdu_t& r) { adv_data_node(io, r, "ScanRspDataSetupNode"); }

void two_address_node(record_io_t io, bluetooth_le_two_address_pdu_t& r, const char* first, const char* second)
{
    // Handles the header as adv_data_node does; the caller names the two payload addresses.
    adv_pdu_header_node(io.child("HeaderSetupNode"), r.header);
    const record_io_t payload = io.child("PayloadSetupNode");
    payload.number(first, r.first_address);
    payload.number(second, r.second_address);
}

void directed_node(record_io_t io, bluetooth_le_two_address_pdu_t& r)
{
    // Element names for ADV_DIRECT_IND. scan_req_node below covers SCAN_REQ and AUX_SCAN_REQ with
    // ScanA and AdvA.
    two_address_node(io, r, "PayloadAdva", "PayloadTargetA");
}
void scan_req_node(record_io_t io, bluetooth_le_two_address_pdu_t& r) { two_address_node(io, r, "ScanA", "AdvA"); }

void aux_ptr_node(record_io_t io, uint32& aux_ptr)
{
    const le_word_tables_t& words = le_word_tables();
    // The pointer packs a 6-bit channel index, CA at bit 6, offset units at bit 7, a 13-bit offset
    // in bits 8-20 and a 3-bit PHY in bits 21-23: 24 bits in all.
    io.bits("ChannelIndex", aux_ptr, 0, 6);
    io.word_bits("CA", words.clock_accuracy, aux_ptr, 6, 1, true);
    io.word_bits("OffsetUnits", words.offset_units, aux_ptr, 7, 1, true);
    // A plain bits slice: AUXOffset 100 is stored as 100 << 8 = 25600 within the field.
    io.bits("AUXOffset", aux_ptr, 8, 13);
    // All three word slices here clear first, so an unmatched word gives 0 in its bits instead of
    // the earlier bits.
    io.word_bits("AUXPHY", words.aux_phy, aux_ptr, 21, 3, true);
}

void extended_pdu_node(record_io_t io, bluetooth_le_extended_pdu_t& r)
{
    // One layout for all six extended records: the header, then a payload holding the extended
    // header length, the mode and the extended header block.
    adv_pdu_header_node(io.child("HeaderSetupNode"), r.header);
    const record_io_t payload = io.child("PayloadSetupNode");
    // ExtendedHeaderLength and the AdvMode word sit directly in PayloadSetupNode; everything else
    // sits under ExtendedHeaderSetupNode.
    payload.number("ExtendedHeaderLength", r.extended_header_length);
    payload.word("AdvMode", le_word_tables().adv_mode, r.adv_mode);
    const record_io_t ext = payload.child("ExtendedHeaderSetupNode");
    ext.number("ExtendedHeaderState", r.extended_header_state);
    ext.number("ExtendedHeaderFlags", r.extended_header_flags);
    ext.number("AdvA", r.adv_a);
    ext.number("TargetA", r.target_a);
    // Uses cte_info_node like the data header, so CTETime and CTEType keep the same bit positions
    // in both.
    cte_info_node(ext.child("CTEInfoSetupNode"), r.cte_info);
    const record_io_t adi = ext.child("AdvDataInfoSetupNode");
    // ADI packs the 12-bit data ID in bits 0-11 and the 4-bit set ID in bits 12-15. For example,
    // data ID 0x123 and set ID 5 give 0x5123.
    adi.bits("AdvertisingDataID", r.adi, 0, 12);
    adi.bits("AdvertisingSetID", r.adi, 12, 4);
    aux_ptr_node(ext.child("AuxPtrSetupNode"), r.aux_ptr);
    const record_io_t sync = ext.child("SyncInfoSetupNode");
    sync_info_node(sync, r.sync_info);
    // TxPower is a child of SyncInfoSetupNode, not of the extended header node, so it is read from
    // that element on load.
    sync.number("TxPower", r.tx_power);
    // ACAD and AdvData use the same payload-setting layout, each under its own child element.
    payload_setting_node(ext.child("ACADSetupNode"), r.acad);
    payload_setting_node(ext.child("AdvDataSetupNode"), r.adv_data);
}

void connect_node(record_io_t io, bluetooth_le_connect_pdu_t& r)
{
    adv_pdu_header_node(io.child("HeaderSetupNode"), r.header);
    const record_io_t payload = io.child("PayloadSetupNode");
    payload.number("InitA", r.init_a);
    payload.number("AdvA", r.adv_a);
    // The connection parameters are read from and written to LLDataSetupNode inside the payload
    // element.
    const record_io_t ll = payload.child("LLDataSetupNode");
    bluetooth_le_ll_data_t& d = r.ll_data;
    ll.number("AA", d.aa);
    ll.number("CRCInit", d.crc_init);
    ll.number("WinSize", d.win_size);
    ll.number("WinOffset", d.win_offset);
    ll.number("Interval", d.interval);
    ll.number("Latency", d.latency);
    ll.number("Timeout", d.timeout);
    ll.number("ChM", d.ch_m);
    ll.number("Hop", d.hop);
    ll.word("SCA", le_word_tables().sleep_clock_accuracy, d.sca);
}

// ---- Data-channel families ----------------------------------------------------------------------

// The header, then the payload children written by fill.
template <typename record_t, typename fill_t>
void data_node(record_io_t io, record_t& r, fill_t fill)
{
    // Every data-channel record except the test PDU starts with this header, so the record's
    // header member must be a bluetooth_le_data_pdu_header_t.
    data_pdu_header_node(io.child("HeaderSetupNode"), r.header);
    // fill receives the payload element in the same direction. The lambdas capture the record by
    // reference, so their loaded values land in it.
    fill(io.child("PayloadSetupNode"));
}

void ll_data_node(record_io_t io, bluetooth_le_ll_data_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) { payload_distribution_node(p, r.payload); });
}

void connection_update_node(record_io_t io, bluetooth_le_ll_connection_update_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("WinSize", r.win_size);
        p.number("WinOffset", r.win_offset);
        p.number("Interval", r.interval);
        p.number("Latency", r.latency);
        p.number("Timeout", r.timeout);
        p.number("Instant", r.instant);
    });
}

void channel_map_node(record_io_t io, bluetooth_le_ll_channel_map_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("ChM", r.ch_m);
        p.number("Instant", r.instant);
    });
}

void error_node(record_io_t io, bluetooth_le_ll_error_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("ErrorCode", r.error_code);
    });
}

void enc_req_node(record_io_t io, bluetooth_le_ll_enc_req_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("Rand", r.rand);
        p.number("EDIV", r.ediv);
        p.number("SKDm", r.skd_m);
        p.number("IVm", r.iv_m);
    });
}

void enc_rsp_node(record_io_t io, bluetooth_le_ll_enc_rsp_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("SKDs", r.skd_s);
        p.number("IVm", r.iv_s); // the response's IVs is stored under this name
    });
}

void control_node(record_io_t io, bluetooth_le_ll_control_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) { p.number("Opcode", r.opcode); });
}

void unknown_rsp_node(record_io_t io, bluetooth_le_ll_unknown_rsp_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("UnknwnType", r.unknown_type);
    });
}

void feature_node(record_io_t io, bluetooth_le_ll_feature_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("FeatureSet", r.feature_set);
    });
}

void version_node(record_io_t io, bluetooth_le_ll_version_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("VersNr", r.vers_nr);
        p.number("Compld", r.comp_id);
        p.number("SubVersNr", r.sub_vers_nr);
    });
}

void connection_param_node(record_io_t io, bluetooth_le_ll_connection_param_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        bluetooth_le_conn_param_payload_t& c = r.payload;
        p.number("Opcode", c.opcode);
        p.number("IntervalMin", c.interval_min);
        p.number("IntervalMax", c.interval_max);
        p.number("Latency", c.latency);
        p.number("Timeout", c.timeout);
        p.number("PreferredPeriodicity", c.preferred_periodicity);
        p.number("ReferenceConnEventCount", c.reference_conn_event_count);
        // Element names carry the array index: offset[0] is Offset0 and offset[5] is Offset5.
        for (int i = 0; i < 6; ++i)
            p.number(("Offset" + std::to_string(i)).c_str(), c.offset[i]);
    });
}

void reject_ext_node(record_io_t io, bluetooth_le_ll_reject_ext_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("RejectOpcode", r.reject_opcode);
        p.number("Errorcode", r.error_code);
    });
}

void length_node(record_io_t io, bluetooth_le_ll_length_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("MaxRxOctets", r.max_rx_octets);
        p.number("MaxRxTime", r.max_rx_time);
        p.number("MaxTxOctets", r.max_tx_octets);
        p.number("MaxTxTime", r.max_tx_time);
    });
}

void phy_node(record_io_t io, bluetooth_le_ll_phy_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("TX_PHYS", r.tx_phys);
        p.number("RX_PHYS", r.rx_phys);
    });
}

void phy_update_node(record_io_t io, bluetooth_le_ll_phy_update_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("TX_PHYS", r.tx_phys);
        p.number("RX_PHYS", r.rx_phys);
        p.number("Instant", r.instant);
    });
}

void min_used_channels_node(record_io_t io, bluetooth_le_ll_min_used_channels_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("PHYS", r.phys);
        p.number("MinUsedChannels", r.min_used_channels);
    });
}

void cte_req_node(record_io_t io, bluetooth_le_ll_cte_req_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) { p.number("Opcode", r.opcode); });
    // The CTE request block is a child of the record element itself, next to HeaderSetupNode and
    // PayloadSetupNode. The header keeps its own CTEInfoSetupNode as well.
    cte_info_node(io.child("CTEInfoSetupNode"), r.cte_req);
}

void periodic_sync_node(record_io_t io, bluetooth_le_ll_periodic_sync_ind_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.number("ID", r.id);
        sync_info_node(p.child("SyncInfoSetupNode"), r.sync_info);
        p.number("connEventCount", r.conn_event_count);
        p.number("LastPaEventCounter", r.last_pa_event_counter);
        p.number("SID", r.sid);
        p.flag("AType", r.a_type);
        p.word("SCA", le_word_tables().sleep_clock_accuracy, r.sca);
        p.number("PHY", r.phy);
        p.number("AdvA", r.adv_a);
        p.number("syncConnEventCounter", r.sync_conn_event_counter);
    });
}

void clock_accuracy_node(record_io_t io, bluetooth_le_ll_clock_accuracy_pdu_t& r)
{
    data_node(io, r, [&](record_io_t p) {
        p.number("Opcode", r.opcode);
        p.word("SCA", le_word_tables().sleep_clock_accuracy, r.sca);
    });
}

void test_pdu_node(record_io_t io, bluetooth_le_test_pdu_t& r)
{
    // The test header is handled field by field, not through data_pdu_header_node: TYPE in bits
    // 0-3 and CP in bit 5, with no LLID, NESE, SN or MD.
    const record_io_t header = io.child("HeaderSetupNode");
    header.bits("TYPE", r.header.header, 0, 4);
    header.bits("CP", r.header.header, 5, 1);
    header.number("Length", r.header.length);
    cte_info_node(header.child("CTEInfoSetupNode"), r.header.cte_info);
    // The payload uses the same distribution layout as LL_Data.
    payload_distribution_node(io.child("PayloadSetupNode"), r.payload);
}

// ---- Records ------------------------------------------------------------------------------------

// A fresh record to read into: all zero, so fields no element sets have a defined start.
template <typename record_t>
record_t zero_record()
{
    // memset over the record is only valid for trivially copyable types, so the assertion stops a
    // record with non-trivial members from compiling here.
    static_assert(std::is_trivially_copyable_v<record_t>);
    record_t record;
    std::memset(static_cast<void*>(&record), 0, sizeof record);
    return record;
}

// One record element in either direction: saved from the getter, or read and handed to the setter.
template <typename record_t>
void record_element(cfg_t& c, pugi::xml_node parent, bool saving, const char* name, record_t (cfg_t::*get)() const,
                    void (cfg_t::*set)(record_t), void (*family)(record_io_t, record_t&))
{
    if (saving) {
        // Saving copies the current record out through the getter and writes it under a new
        // element called name.
        record_t record = (c.*get)();
        family({parent.append_child(name), true}, record);
        return;
    }
    // Loading starts from zeros and lets family fill in whatever the element holds. A missing
    // element gives an empty node, so the setter still receives a record.
    record_t record = zero_record<record_t>();
    family({parent.child(name), false}, record);
    (c.*set)(record);
    // LL_Data and test builders lay the payload out relative to the stored record: a second
    // hand-over with the same record lets the stored record settle on the saved one.
    if constexpr (std::is_same_v<record_t, bluetooth_le_ll_data_pdu_t> ||
                  std::is_same_v<record_t, bluetooth_le_test_pdu_t>)
        (c.*set)(record);
}

void adv_records(cfg_t& c, pugi::xml_node parent, bool s)
{
    // Fifteen advertising records. On load their setters run once each, in this order.
    record_element(c, parent, s, "ADV_IND_PDU", &cfg_t::get_adv_ind_pdu, &cfg_t::set_adv_ind_pdu, adv_ind_node);
    record_element(c, parent, s, "ADV_DIRECT_IND_PDU", &cfg_t::get_adv_direct_ind_pdu, &cfg_t::set_adv_direct_ind_pdu,
                   directed_node);
    record_element(c, parent, s, "ADV_NONCONN_IND_PDU", &cfg_t::get_adv_nonconn_ind_pdu,
                   &cfg_t::set_adv_nonconn_ind_pdu, adv_ind_node);
    record_element(c, parent, s, "ADV_SCAN_IND_PDU", &cfg_t::get_adv_scan_ind_pdu, &cfg_t::set_adv_scan_ind_pdu,
                   adv_ind_node);
    record_element(c, parent, s, "ADV_EXT_IND_PDU", &cfg_t::get_adv_ext_ind_pdu, &cfg_t::set_adv_ext_ind_pdu,
                   extended_pdu_node);
    record_element(c, parent, s, "AUX_ADV_IND_PDU", &cfg_t::get_aux_adv_ind_pdu, &cfg_t::set_aux_adv_ind_pdu,
                   extended_pdu_node);
    record_element(c, parent, s, "AUX_SYNC_IND_PDU", &cfg_t::get_aux_sync_ind_pdu, &cfg_t::set_aux_sync_ind_pdu,
                   extended_pdu_node);
    record_element(c, parent, s, "AUX_CHAIN_IND_PDU", &cfg_t::get_aux_chain_ind_pdu, &cfg_t::set_aux_chain_ind_pdu,
                   extended_pdu_node);
    record_element(c, parent, s, "SCAN_REQ_PDU", &cfg_t::get_scan_req_pdu, &cfg_t::set_scan_req_pdu, scan_req_node);
    record_element(c, parent, s, "SCAN_RSP_PDU", &cfg_t::get_scan_rsp_pdu, &cfg_t::set_scan_rsp_pdu, scan_rsp_node);
    record_element(c, parent, s, "AUX_SCAN_REQ_PDU", &cfg_t::get_aux_scan_req_pdu, &cfg_t::set_aux_scan_req_pdu,
                   scan_req_node);
    record_element(c, parent, s, "AUX_SCAN_RSP_PDU", &cfg_t::get_aux_scan_rsp_pdu, &cfg_t::set_aux_scan_rsp_pdu,
                   extended_pdu_node);
    record_element(c, parent, s, "CONNECT_IND_PDU", &cfg_t::get_connect_ind_pdu, &cfg_t::set_connect_ind_pdu,
                   connect_node);
    record_element(c, parent, s, "AUX_CONNECT_REQ_PDU", &cfg_t::get_aux_connect_req_pdu,
                   &cfg_t::set_aux_connect_req_pdu, connect_node);
    record_element(c, parent, s, "AUX_CONNECT_RSP_PDU", &cfg_t::get_aux_connect_rsp_pdu,
                   &cfg_t::set_aux_connect_rsp_pdu, extended_pdu_node);
}

void data_records(cfg_t& c, pugi::xml_node p, bool s)
{
    using t = cfg_t;
    // Thirty-two data-channel records. LL_Data comes first and, through record_element, is passed
    // to its setter twice on load.
    record_element(c, p, s, "LL_Data_PDU", &t::get_ll_data_pdu, &t::set_ll_data_pdu, ll_data_node);
    record_element(c, p, s, "LL_CONNECTION_UPDATE_IND_PDU", &t::get_ll_connection_update_ind_pdu,
                   &t::set_ll_connection_update_ind_pdu, connection_update_node);
    record_element(c, p, s, "LL_CHANNEL_MAP_IND_PDU", &t::get_ll_channel_map_ind_pdu, &t::set_ll_channel_map_ind_pdu,
                   channel_map_node);
    record_element(c, p, s, "LL_TERMINATE_IND_PDU", &t::get_ll_terminate_ind_pdu, &t::set_ll_terminate_ind_pdu,
                   error_node);
    record_element(c, p, s, "LL_ENC_REQ_PDU", &t::get_ll_enc_req_pdu, &t::set_ll_enc_req_pdu, enc_req_node);
    record_element(c, p, s, "LL_ENC_RSP_PDU", &t::get_ll_enc_rsp_pdu, &t::set_ll_enc_rsp_pdu, enc_rsp_node);
    record_element(c, p, s, "LL_START_ENC_REQ_PDU", &t::get_ll_start_enc_req_pdu, &t::set_ll_start_enc_req_pdu,
                   control_node);
    record_element(c, p, s, "LL_START_ENC_RSP_PDU", &t::get_ll_start_enc_rsp_pdu, &t::set_ll_start_enc_rsp_pdu,
                   control_node);
    record_element(c, p, s, "LL_UNKNOWN_RSP_PDU", &t::get_ll_unknown_rsp_pdu, &t::set_ll_unknown_rsp_pdu,
                   unknown_rsp_node);
    record_element(c, p, s, "LL_FEATURE_REQ_PDU", &t::get_ll_feature_req_pdu, &t::set_ll_feature_req_pdu, feature_node);
    record_element(c, p, s, "LL_FEATURE_RSP_PDU", &t::get_ll_feature_rsp_pdu, &t::set_ll_feature_rsp_pdu, feature_node);
    record_element(c, p, s, "LL_PAUSE_ENC_REQ_PDU", &t::get_ll_pause_enc_req_pdu, &t::set_ll_pause_enc_req_pdu,
                   control_node);
    record_element(c, p, s, "LL_PAUSE_ENC_RSP_PDU", &t::get_ll_pause_enc_rsp_pdu, &t::set_ll_pause_enc_rsp_pdu,
                   control_node);
    record_element(c, p, s, "LL_VERSION_IND_PDU", &t::get_ll_version_ind_pdu, &t::set_ll_version_ind_pdu, version_node);
    record_element(c, p, s, "LL_REJECT_IND_PDU", &t::get_ll_reject_ind_pdu, &t::set_ll_reject_ind_pdu, error_node);
    record_element(c, p, s, "LL_SLAVE_FEATURE_REQ_PDU", &t::get_ll_slave_feature_req_pdu,
                   &t::set_ll_slave_feature_req_pdu, feature_node);
    record_element(c, p, s, "LL_CONNECTION_PARAM_REQ_PDU", &t::get_ll_connection_param_req_pdu,
                   &t::set_ll_connection_param_req_pdu, connection_param_node);
    record_element(c, p, s, "LL_CONNECTION_PARAM_RSP_PDU", &t::get_ll_connection_param_rsp_pdu,
                   &t::set_ll_connection_param_rsp_pdu, connection_param_node);
    record_element(c, p, s, "LL_REJECT_EXT_IND_PDU", &t::get_ll_reject_ext_ind_pdu, &t::set_ll_reject_ext_ind_pdu,
                   reject_ext_node);
    record_element(c, p, s, "LL_PING_REQ_PDU", &t::get_ll_ping_req_pdu, &t::set_ll_ping_req_pdu, control_node);
    record_element(c, p, s, "LL_PING_RSP_PDU", &t::get_ll_ping_rsp_pdu, &t::set_ll_ping_rsp_pdu, control_node);
    record_element(c, p, s, "LL_LENGTH_REQ_PDU", &t::get_ll_length_req_pdu, &t::set_ll_length_req_pdu, length_node);
    record_element(c, p, s, "LL_LENGTH_RSP_PDU", &t::get_ll_length_rsp_pdu, &t::set_ll_length_rsp_pdu, length_node);
    record_element(c, p, s, "LL_PHY_REQ_PDU", &t::get_ll_phy_req_pdu, &t::set_ll_phy_req_pdu, phy_node);
    record_element(c, p, s, "LL_PHY_RSP_PDU", &t::get_ll_phy_rsp_pdu, &t::set_ll_phy_rsp_pdu, phy_node);
    record_element(c, p, s, "LL_PHY_UPDATE_IND_PDU", &t::get_ll_phy_update_ind_pdu, &t::set_ll_phy_update_ind_pdu,
                   phy_update_node);
    record_element(c, p, s, "LL_MIN_USED_CHANNELS_IND_PDU", &t::get_ll_min_used_channels_ind_pdu,
                   &t::set_ll_min_used_channels_ind_pdu, min_used_channels_node);
    record_element(c, p, s, "LL_CTE_REQ_PDU", &t::get_ll_cte_req_pdu, &t::set_ll_cte_req_pdu, cte_req_node);
    record_element(c, p, s, "LL_CTE_RSP_PDU", &t::get_ll_cte_rsp_pdu, &t::set_ll_cte_rsp_pdu, control_node);
    record_element(c, p, s, "LL_PERIODIC_SYNC_IND_PDU", &t::get_ll_periodic_sync_ind_pdu,
                   &t::set_ll_periodic_sync_ind_pdu, periodic_sync_node);
    record_element(c, p, s, "LL_CLOCK_ACCURACY_REQ_PDU", &t::get_ll_clock_accuracy_req_pdu,
                   &t::set_ll_clock_accuracy_req_pdu, clock_accuracy_node);
    record_element(c, p, s, "LL_CLOCK_ACCURACY_RSP_PDU", &t::get_ll_clock_accuracy_rsp_pdu,
                   &t::set_ll_clock_accuracy_rsp_pdu, clock_accuracy_node);
}

void pdu_records(cfg_t& c, pugi::xml_node packet, bool saving)
{
    // Creates each group element when saving and looks it up when loading, so both directions use
    // the same three group names.
    const auto node = [&](const char* name) { return saving ? packet.append_child(name) : packet.child(name); };
    adv_records(c, node("AdvPduNode"), saving);
    data_records(c, node("DataPduNode"), saving);
    // The test record is handled here instead of through record_element, with the same zeroed
    // start on load.
    bluetooth_le_test_pdu_t test = saving ? c.get_test_pdu() : zero_record<bluetooth_le_test_pdu_t>();
    test_pdu_node({node("TestPduNode"), saving}, test);
    if (!saving) {
        c.set_test_pdu(test);
        c.set_test_pdu(test); // settles as LL_Data does
    }
}

// ---- Writing ------------------------------------------------------------------------------------

void add_word(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, int32 value)
{
    // Writes the table word for value as text; apply_word does the reverse on load.
    add_text(parent, name, word_of(table, value));
}

void save_ble_setup(pugi::xml_node parent, const cfg_t& c)
{
    const le_word_tables_t& words = le_word_tables();
    // BLESetupNode holds three groups: bursting and power ramp, impairments, and dirty transmitter
    // settings.
    pugi::xml_node ble = parent.append_child("BLESetupNode");
    pugi::xml_node bursting = ble.append_child("BurstingPowerRampNode");
    add_bool(bursting, "BurstingActive", c.get_bursting_active());
    add_integer(bursting, "PowerRamp", c.get_power_ramp());
    add_integer(bursting, "PowerSettling", c.get_power_settling());

    // The element name is spelled ImpaimentsNode here and in load_ble_setup; the two must stay
    // identical for saved files to load.
    pugi::xml_node impairments = ble.append_child("ImpaimentsNode");
    add_double(impairments, "ModulationIndex", c.get_modulation_index());
    add_bool(impairments, "FrequencyDriftState", c.get_frequency_drift_state());
    add_word(impairments, "FrequencyDriftType", words.drift_type, c.get_frequency_drift_type());
    add_integer(impairments, "FrequencyDriftDeviation", c.get_frequency_drift_deviation());
    add_word(impairments, "FrequencyDriftRate", words.drift_rate, c.get_frequency_drift_rate());
    add_integer(impairments, "FrequencyOffset", c.get_frequency_offset());
    add_integer(impairments, "SymbolTimingError", c.get_symbol_timing_error());

    pugi::xml_node dirty = ble.append_child("DirtyTransmitterNode");
    add_bool(dirty, "DirtyTransmitterState", c.get_dirty_transmitter_state());
    // The packets-per-set value is saved as a word, and load_ble_setup reads it back through
    // apply_word.
    add_word(dirty, "NumberOfPacketsPerSet", words.packets_per_set, c.get_number_of_packets_per_set());
    const std::vector<bluetooth_le_dirty_transmitter_param_t> sets = c.get_dirty_transmitter_params();
    // The saved count tells load_ble_setup how many DirtyTransmitterParamN elements to look for.
    add_integer(dirty, "DirtyTransmitterParamSize", uint64(sets.size()));
    for (std::size_t i = 0; i < sets.size(); ++i) {
        // Index i is appended to the prefix, so the third set is DirtyTransmitterParam2.
        pugi::xml_node set = dirty.append_child((k_dirty_param + std::to_string(i)).c_str());
        add_bool(set, "state", sets[i].state);
        add_integer(set, "FrequencyOffset", sets[i].frequency_offset);
        add_double(set, "ModulationIndex", sets[i].modulation_index);
        add_integer(set, "SymbolTimingError", sets[i].symbol_timing_error);
    }
}

void save_general_setting(pugi::xml_node packet, const cfg_t& c)
{
    const le_word_tables_t& words = le_word_tables();
    pugi::xml_node general = packet.append_child("GeneralSettingNode");
    add_word(general, "ChannelType", words.channel_type, c.get_channel_type());
    add_word(general, "PacketFormat", words.packet_format, c.get_packet_format());
    add_word(general, "AdvertisingPacketType", words.adv_packet_type, c.get_advertising_packet_type());
    add_word(general, "DataPacketType", words.data_packet_type, c.get_data_packet_type());
    add_word(general, "TestPacketType", words.test_packet_type, c.get_test_packet_type());
    // Widened to int so the 8-bit index is written as a number.
    add_integer(general, "ChannelIndex", int(c.get_channel_index()));
    add_bool(general, "CodingIndicator", c.get_coding_indicator());
    add_integer(general, "AccessAddress", c.get_access_address());
    add_integer(general, "CrcPreload", c.get_crc_preload());
    add_bool(general, "DataWhitening", c.get_data_whitening());
    add_integer(general, "IdleInterval", c.get_idle_interval());
    // PacketLength is written here, but load_general_setting does not read it.
    add_integer(general, "PacketLength", c.get_packet_length());
}

// ---- Reading ------------------------------------------------------------------------------------

template <typename setter_t>
void apply_word(pugi::xml_node parent, const char* name, const bluetooth_word_table_t& table, setter_t setter)
{
    int32 value = 0;
    // Only a matching word calls the setter, so an unknown or missing word keeps the current
    // setting instead of passing 0.
    if (word_value(parent, name, table, value))
        setter(value);
}

// An unsigned element for an int32 setter: saturated at the int32 maximum.
int32 child_unsigned_int32(pugi::xml_node parent, const char* name)
{
    // Values above the int32 maximum are clamped: 3000000000 becomes 2147483647, while 500 passes
    // unchanged.
    return int32(std::min<uint32>(child_number<uint32>(parent, name), uint32(std::numeric_limits<int32>::max())));
}

// False with one report when a bit text is longer than its setter accepts.
bool within_setter_caps(pugi::xml_node bits_node)
{
    // load_state checks both texts before it changes anything, so a refusal leaves the
    // configuration as it was.
    for (const char* name : {"UserDefinedBits", "AcdcUserDefinedBits"}) {
        // For a missing element, pugixml's text().get() returns an empty string, so its length is
        // 0 and it passes.
        const std::size_t bits = std::strlen(bits_node.child(name).text().get());
        // The text's length is the bit count compared with the cap; one character over
        // k_max_user_bits is refused.
        if (bits > bluetooth_le_packet_parameters::k_max_user_bits) {
            report(k_class, "load_state", name, " holds ", bits, " bits, more than ",
                   bluetooth_le_packet_parameters::k_max_user_bits, "!");
            // Returns at the first text over the cap, so there is only one report even when both
            // are too long.
            return false;
        }
    }
    return true;
}

void load_general_setting(cfg_t& c, pugi::xml_node general)
{
    // Word settings come first, then the plain ones; each value goes through the configuration's
    // setter.
    const le_word_tables_t& words = le_word_tables();
    apply_word(general, "ChannelType", words.channel_type, [&](int32 v) { c.set_channel_type(v); });
    apply_word(general, "PacketFormat", words.packet_format, [&](int32 v) { c.set_packet_format(v); });
    apply_word(general, "AdvertisingPacketType", words.adv_packet_type,
               [&](int32 v) { c.set_advertising_packet_type(v); });
    apply_word(general, "DataPacketType", words.data_packet_type, [&](int32 v) { c.set_data_packet_type(v); });
    apply_word(general, "TestPacketType", words.test_packet_type, [&](int32 v) { c.set_test_packet_type(v); });
    // Read directly into the 8-bit type, which matches the int written by save_general_setting.
    c.set_channel_index(child_number<std::uint8_t>(general, "ChannelIndex"));
    c.set_coding_indicator(child_bool(general, "CodingIndicator"));
    c.set_access_address(child_number<uint32>(general, "AccessAddress"));
    c.set_crc_preload(child_number<uint32>(general, "CrcPreload"));
    c.set_data_whitening(child_bool(general, "DataWhitening"));
    // Applied here and applied again in load_state after the PDU records.
    c.set_idle_interval(child_unsigned_int32(general, "IdleInterval"));
}

void load_ble_setup(cfg_t& c, pugi::xml_node ble)
{
    const le_word_tables_t& words = le_word_tables();
    const pugi::xml_node bursting = ble.child("BurstingPowerRampNode");
    // Bursting state is set before power ramp and settling, matching the saved order.
    c.set_bursting_active(child_bool(bursting, "BurstingActive"));
    c.set_power_ramp(child_unsigned_int32(bursting, "PowerRamp"));
    c.set_power_settling(child_unsigned_int32(bursting, "PowerSettling"));

    const pugi::xml_node imp = ble.child("ImpaimentsNode");
    // Impairments load in this order: modulation index, drift state, drift type word, deviation,
    // drift rate word, offset, then timing error.
    c.set_modulation_index(child_double(imp, "ModulationIndex"));
    c.set_frequency_drift_state(child_bool(imp, "FrequencyDriftState"));
    apply_word(imp, "FrequencyDriftType", words.drift_type, [&](int32 v) { c.set_frequency_drift_type(v); });
    c.set_frequency_drift_deviation(child_number<int32>(imp, "FrequencyDriftDeviation"));
    apply_word(imp, "FrequencyDriftRate", words.drift_rate, [&](int32 v) { c.set_frequency_drift_rate(v); });
    c.set_frequency_offset(child_number<int32>(imp, "FrequencyOffset"));
    c.set_symbol_timing_error(child_number<int32>(imp, "SymbolTimingError"));

    const pugi::xml_node dirty = ble.child("DirtyTransmitterNode");
    c.set_dirty_transmitter_state(child_bool(dirty, "DirtyTransmitterState"));
    apply_word(dirty, "NumberOfPacketsPerSet", words.packets_per_set,
               [&](int32 v) { c.set_number_of_packets_per_set(v); });
    // Capped at 11. If a file claims 50 sets, this loop reads only DirtyTransmitterParam0 to
    // DirtyTransmitterParam10 and the setter gets 11 entries.
    const uint64 count = std::min(child_number<uint64>(dirty, "DirtyTransmitterParamSize"), k_max_dirty_sets_read);
    std::vector<bluetooth_le_dirty_transmitter_param_t> sets;
    for (uint64 i = 0; i < count; ++i) {
        // A missing indexed element gives an empty node, and the set is still pushed with whatever
        // the child readers return for it.
        const pugi::xml_node node = dirty.child((k_dirty_param + std::to_string(i)).c_str());
        bluetooth_le_dirty_transmitter_param_t set;
        set.state = child_bool(node, "state");
        set.frequency_offset = child_number<int32>(node, "FrequencyOffset");
        set.modulation_index = child_double(node, "ModulationIndex");
        set.symbol_timing_error = child_number<int32>(node, "SymbolTimingError");
        sets.push_back(set);
    }
    // The whole list is passed in one call; the setter's result is not used here.
    c.set_dirty_transmitter_params(sets);
}

} // namespace

bool cfg_bluetooth_le_t::save_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // load_state resolves this protocol name back through get_protocol_type_by_name.
    element.append_attribute("ProtocolType").set_value(get_protocol_type_name(protocol_type::bluetooth_le).c_str());
    pugi::xml_node basic = element.append_child("WaveformSetupNode").append_child("BasicSetupNode");
    add_text(basic, "WaveformName", get_waveform_name());
    // TotalSamplePoints and WaveformLength come from the generator and are only written;
    // load_state does not read them.
    add_integer(basic, "TotalSamplePoints", get_total_sample_points());
    add_double(basic, "WaveformLength", get_waveform_length());
    // The IQ map is saved as a word of the iq_map table.
    add_word(basic, "IqMap", le_word_tables().iq_map, get_iq_map());
    add_integer(basic, "OversamplingRatio", get_oversampling_ratio());
    save_ble_setup(element, *this);
    pugi::xml_node packet = element.append_child("PacketSetupNode");
    save_general_setting(packet, *this);
    // Saving goes through pdu_records and the same family functions used for loading, so the PDU
    // element layout is defined in one place.
    pdu_records(*this, packet, true);
    // UserDefinedBitsNode is appended after the PDU groups, although load_state reads it before
    // them.
    pugi::xml_node bits = packet.append_child("UserDefinedBitsNode");
    add_text(bits, "UserDefinedBits", get_user_defined_bits());
    add_text(bits, "AcdcUserDefinedBits", get_acdc_user_defined_bits());
    return true;
}

bool cfg_bluetooth_le_t::load_state(pugi::xml_node element)
{
    if (std::strcmp(element.name(), k_section_name) != 0)
        return false;
    // Starts as empty, so a name that does not resolve cannot count as LE.
    int protocol = protocol_type::empty;
    if (!get_protocol_type_by_name(element.attribute("ProtocolType").value(), &protocol) ||
        protocol != protocol_type::bluetooth_le)
        return false;
    const pugi::xml_node packet = element.child("PacketSetupNode");
    const pugi::xml_node bits = packet.child("UserDefinedBitsNode");
    if (!within_setter_caps(bits))
        return false;

    const pugi::xml_node general = packet.child("GeneralSettingNode");
    // General settings go first, so the channel and packet-type choices are in place before the
    // bits and records.
    load_general_setting(*this, general);
    // USER payload layouts count the user bits, so the bits go in before the records.
    set_user_defined_bits(child_text(bits, "UserDefinedBits"));
    set_acdc_user_defined_bits(child_text(bits, "AcdcUserDefinedBits"));
    // Every record setter runs here, with LL_Data and the test record each set twice.
    pdu_records(*this, packet, false);
    // Record setters recompute the idle time; the stored one is applied again after them.
    set_idle_interval(child_unsigned_int32(general, "IdleInterval"));

    // The BLE setup is applied after the idle interval has been restored.
    load_ble_setup(*this, element.child("BLESetupNode"));
    const pugi::xml_node basic = element.child("WaveformSetupNode").child("BasicSetupNode");
    // The waveform name, IQ map and oversampling ratio are the last settings applied.
    set_waveform_name(child_text(basic, "WaveformName"));
    apply_word(basic, "IqMap", le_word_tables().iq_map, [&](int32 v) { set_iq_map(v); });
    // Read as unsigned and clamped to the int32 maximum, like the power ramp.
    set_oversampling_ratio(child_unsigned_int32(basic, "OversamplingRatio"));
    return true;
}

} // namespace dsq
