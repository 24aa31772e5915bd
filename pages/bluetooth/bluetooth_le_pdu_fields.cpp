/*
 * For each advertising and data PDU type, builds an accessor over the configuration's record of
 * that type. Each record type has a visit overload that hands the fields its payload page shows,
 * in row order, to a callback. read_fields collects those fields as 64-bit numbers, and
 * write_fields assigns numbers back in the same order, saturating each into its field's type.
 * access wraps a getter and setter pair into three closures. Each closure fetches the whole
 * record, changes it and stores it back, so fields that no visit touches keep their stored values.
 */
#include "bluetooth_le_pdu_fields.h"

#include "bluetooth_le_bit_fields.h"
#include "bluetooth_page_conversions.h"

#include <array>
#include <type_traits>

namespace bluetooth_page {

namespace {

using namespace dsq;
using cfg_t = cfg_bluetooth_le_t;

// Each visit hands the page's fields to `f` in row order; packed bits go out as parts and are
// packed back afterwards, keeping the bits no row shows.

long long part_value(std::uint64_t value)
{
    // Saturates a part to 32 unsigned bits before widening it for the pack helpers, so a part of
    // 2^40 becomes 4294967295 rather than keeping only its low bits.
    return static_cast<long long>(saturate_unsigned<std::uint32_t>(value));
}

template <class F>
void visit(bluetooth_le_adv_data_pdu_t& p, F& f)
{
    // Rows are AdvA, then the payload type and the payload length of the advertising data.
    f(p.adv_a);
    f(p.adv_data.data_payload_type);
    f(p.adv_data.data_payload_length);
    // This runs on every visit. On a read it only changes the copy that read_fields holds. On a
    // write the stored record always ends up with continues mode off.
    p.adv_data.data_continues_mode = false;
}

template <class F>
void visit(bluetooth_le_two_address_pdu_t& p, F& f)
{
    // The first address is the first row and the second address is the second row, whatever the
    // addresses mean for the PDU type that uses this record.
    f(p.first_address);
    f(p.second_address);
}

template <class F>
void visit(bluetooth_le_connect_pdu_t& p, F& f)
{
    bluetooth_le_ll_data_t& d = p.ll_data;
    // The two addresses come first, then the LLData fields in the order their page rows run.
    f(p.init_a);
    f(p.adv_a);
    f(d.aa);
    f(d.crc_init);
    f(d.win_size);
    f(d.win_offset);
    f(d.interval);
    f(d.latency);
    f(d.timeout);
    f(d.ch_m);
    f(d.hop);
    f(d.sca);
}

// "Extended Header" shows the length; the tree never writes it (the visit of a write hands the
// stored value back).
template <class F>
void visit(bluetooth_le_extended_pdu_t& p, F& f)
{
    f(p.adv_mode);
    f(p.extended_header_length);
    f(p.adv_data.data_payload_type);
    f(p.adv_data.data_payload_length);
}

// The LL_Data page builds its own rows, so reading gives an empty list. Writing stores the fetched
// record back unchanged.
template <class F>
void visit(bluetooth_le_ll_data_pdu_t&, F&)
{
}

template <class F>
void visit(bluetooth_le_ll_control_pdu_t& p, F& f)
{
    // An opcode-only record, so its page has a single row.
    f(p.opcode);
}

template <class F>
void visit(bluetooth_le_ll_error_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.error_code);
}

template <class F>
void visit(bluetooth_le_ll_connection_update_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.win_size);
    f(p.win_offset);
    f(p.interval);
    f(p.latency);
    f(p.timeout);
    f(p.instant);
}

template <class F>
void visit(bluetooth_le_ll_channel_map_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.ch_m);
    f(p.instant);
}

template <class F>
void visit(bluetooth_le_ll_enc_req_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.rand);
    f(p.ediv);
    f(p.skd_m);
    f(p.iv_m);
}

template <class F>
void visit(bluetooth_le_ll_enc_rsp_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.skd_s);
    f(p.iv_s);
}

template <class F>
void visit(bluetooth_le_ll_unknown_rsp_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.unknown_type);
}

template <class F>
void visit(bluetooth_le_ll_feature_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.feature_set);
}

template <class F>
void visit(bluetooth_le_ll_version_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.vers_nr);
    f(p.comp_id);
    f(p.sub_vers_nr);
}

template <class F>
void visit(bluetooth_le_ll_connection_param_pdu_t& p, F& f)
{
    bluetooth_le_conn_param_payload_t& q = p.payload;
    f(q.opcode);
    f(q.interval_min);
    f(q.interval_max);
    f(q.latency);
    f(q.timeout);
    f(q.preferred_periodicity);
    f(q.reference_conn_event_count);
    // Each offset entry becomes its own row after the fixed fields, so the row count grows with
    // the array's length.
    for (std::uint16_t& offset : q.offset)
        f(offset);
}

template <class F>
void visit(bluetooth_le_ll_reject_ext_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.reject_opcode);
    f(p.error_code);
}

template <class F>
void visit(bluetooth_le_ll_length_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.max_rx_octets);
    f(p.max_rx_time);
    f(p.max_tx_octets);
    f(p.max_tx_time);
}

template <class F>
void visit(bluetooth_le_ll_phy_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.tx_phys);
    f(p.rx_phys);
}

template <class F>
void visit(bluetooth_le_ll_phy_update_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.tx_phys);
    f(p.rx_phys);
    f(p.instant);
}

template <class F>
void visit(bluetooth_le_ll_min_used_channels_ind_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.phys);
    f(p.min_used_channels);
}

template <class F>
void visit(bluetooth_le_ll_cte_req_pdu_t& p, F& f)
{
    f(p.opcode);
    // The CTE byte is split into its minimum length and type, handed out as two rows, then packed
    // back.
    const cte_info_fields_t stored = unpack_cte_info(p.cte_req);
    std::uint64_t min_length = std::uint64_t(stored.cte_time);
    std::uint64_t type = std::uint64_t(stored.cte_type);
    f(min_length);
    f(type);
    // Bit 0x20 of the stored byte is kept as it was. The two parts, saturated by part_value, are
    // packed and OR-ed into the remaining bits.
    p.cte_req = std::uint8_t((p.cte_req & 0x20u) | pack_cte_info({part_value(min_length), part_value(type)}));
}

// The rows run as the page places them, not in record order: the PDU's own fields first, then
// the SyncInfo.
template <class F>
void visit(bluetooth_le_ll_periodic_sync_ind_pdu_t& p, F& f)
{
    bluetooth_le_sync_info_t& s = p.sync_info;
    f(p.opcode);
    f(p.id);
    f(p.conn_event_count);
    f(p.last_pa_event_counter);
    f(p.sid);
    f(p.a_type);
    f(p.sca);
    f(p.phy);
    f(p.adv_a);
    f(p.sync_conn_event_counter);
    // The offset word becomes three rows (offset, units, adjust) placed between the connection
    // event counter and the channel map rows.
    const sync_offset_fields_t stored = unpack_sync_offset(s.offset_word);
    std::array<std::uint64_t, 3> offset = {std::uint64_t(stored.offset), std::uint64_t(stored.offset_units),
                                           std::uint64_t(stored.offset_adjust)};
    for (std::uint64_t& item : offset)
        f(item);
    // Bit 15 of the stored word survives; the three parts are packed into the bits below it.
    s.offset_word = std::uint16_t((s.offset_word & 0x8000u) |
                                  pack_sync_offset({part_value(offset[0]), part_value(offset[1]), part_value(offset[2])}));
    f(s.ch_m);
    f(s.sca);
    f(s.interval);
    f(s.aa);
    f(s.crc_init);
    f(s.event_counter);
}

template <class F>
void visit(bluetooth_le_ll_clock_accuracy_pdu_t& p, F& f)
{
    f(p.opcode);
    f(p.sca);
}

template <class record_t>
le_field_values_t read_fields(record_t record)
{
    le_field_values_t values;
    // Each field is widened to 64 bits in visit order. Because read_fields takes the record by
    // value, the repacking and resets inside a visit never reach the configuration on a read.
    auto f = [&values](auto& field) { values.push_back(static_cast<std::uint64_t>(field)); };
    visit(record, f);
    return values;
}

template <class record_t>
void write_fields(record_t& record, const le_field_values_t& values)
{
    // next counts every field, even past the end of values. With two values on a three-row page,
    // the third field keeps its stored value.
    std::size_t next = 0;
    auto f = [&values, &next](auto& field) {
        if (next < values.size())
            field = saturate_unsigned<std::decay_t<decltype(field)>>(values[next]);
        ++next;
    };
    visit(record, f);
}

template <class header_t, class record_t>
le_pdu_access_t<header_t> access(record_t (cfg_t::*get)() const, void (cfg_t::*set)(record_t))
{
    le_pdu_access_t<header_t> a;
    // Builds the view from the record's header and its visited fields.
    a.read = [get](const cfg_t& cfg) {
        const record_t record = (cfg.*get)();
        return le_pdu_view_t<header_t>{record.header, read_fields(record)};
    };
    // Replaces only the header; the payload fields come back from the fetched record unchanged.
    a.write_header = [get, set](cfg_t& cfg, const header_t& header) {
        record_t record = (cfg.*get)();
        record.header = header;
        (cfg.*set)(record);
    };
    // Fetches the current record first, so the header and any field no row shows are kept. Each
    // write sees the result of the one before it.
    a.write_fields = [get, set](cfg_t& cfg, const le_field_values_t& values) {
        record_t record = (cfg.*get)();
        write_fields(record, values);
        (cfg.*set)(record);
    };
    return a;
}

template <class record_t>
le_adv_pdu_access_t adv(record_t (cfg_t::*get)() const, void (cfg_t::*set)(record_t))
{
    // Fixes the header type to the advertising header; data below does the same for the data
    // header.
    return access<bluetooth_le_adv_pdu_header_t>(get, set);
}

template <class record_t>
le_data_pdu_access_t data(record_t (cfg_t::*get)() const, void (cfg_t::*set)(record_t))
{
    return access<bluetooth_le_data_pdu_header_t>(get, set);
}

} // namespace

const le_adv_pdu_access_t* le_adv_pdu_access(int type)
{
    using c = cfg_t;
    // Built once, on the first call. The index is the advertising PDU type code, in the same order
    // as the le_adv_pdu_type texts.
    static const std::array<le_adv_pdu_access_t, k_le_adv_pdu_types> table = {
        adv(&c::get_adv_ind_pdu, &c::set_adv_ind_pdu),
        adv(&c::get_adv_direct_ind_pdu, &c::set_adv_direct_ind_pdu),
        adv(&c::get_adv_nonconn_ind_pdu, &c::set_adv_nonconn_ind_pdu),
        adv(&c::get_adv_scan_ind_pdu, &c::set_adv_scan_ind_pdu),
        adv(&c::get_adv_ext_ind_pdu, &c::set_adv_ext_ind_pdu),
        adv(&c::get_aux_adv_ind_pdu, &c::set_aux_adv_ind_pdu),
        adv(&c::get_aux_sync_ind_pdu, &c::set_aux_sync_ind_pdu),
        adv(&c::get_aux_chain_ind_pdu, &c::set_aux_chain_ind_pdu),
        adv(&c::get_scan_req_pdu, &c::set_scan_req_pdu),
        adv(&c::get_scan_rsp_pdu, &c::set_scan_rsp_pdu),
        adv(&c::get_aux_scan_req_pdu, &c::set_aux_scan_req_pdu),
        adv(&c::get_aux_scan_rsp_pdu, &c::set_aux_scan_rsp_pdu),
        adv(&c::get_connect_ind_pdu, &c::set_connect_ind_pdu),
        adv(&c::get_aux_connect_req_pdu, &c::set_aux_connect_req_pdu),
        adv(&c::get_aux_connect_rsp_pdu, &c::set_aux_connect_rsp_pdu),
    };
    // A negative type, or one at or past the table size, gives null instead of an out-of-range
    // element.
    return type >= 0 && type < k_le_adv_pdu_types ? &table[std::size_t(type)] : nullptr;
}

const le_data_pdu_access_t* le_data_pdu_access(int type)
{
    using c = cfg_t;
    // Indexed by the data PDU type code, in the same order as the le_data_pdu_type texts.
    static const std::array<le_data_pdu_access_t, k_le_data_pdu_types> table = {
        data(&c::get_ll_data_pdu, &c::set_ll_data_pdu),
        data(&c::get_ll_connection_update_ind_pdu, &c::set_ll_connection_update_ind_pdu),
        data(&c::get_ll_channel_map_ind_pdu, &c::set_ll_channel_map_ind_pdu),
        data(&c::get_ll_terminate_ind_pdu, &c::set_ll_terminate_ind_pdu),
        data(&c::get_ll_enc_req_pdu, &c::set_ll_enc_req_pdu),
        data(&c::get_ll_enc_rsp_pdu, &c::set_ll_enc_rsp_pdu),
        data(&c::get_ll_start_enc_req_pdu, &c::set_ll_start_enc_req_pdu),
        data(&c::get_ll_start_enc_rsp_pdu, &c::set_ll_start_enc_rsp_pdu),
        data(&c::get_ll_unknown_rsp_pdu, &c::set_ll_unknown_rsp_pdu),
        data(&c::get_ll_feature_req_pdu, &c::set_ll_feature_req_pdu),
        data(&c::get_ll_feature_rsp_pdu, &c::set_ll_feature_rsp_pdu),
        data(&c::get_ll_pause_enc_req_pdu, &c::set_ll_pause_enc_req_pdu),
        data(&c::get_ll_pause_enc_rsp_pdu, &c::set_ll_pause_enc_rsp_pdu),
        data(&c::get_ll_version_ind_pdu, &c::set_ll_version_ind_pdu),
        data(&c::get_ll_reject_ind_pdu, &c::set_ll_reject_ind_pdu),
        data(&c::get_ll_slave_feature_req_pdu, &c::set_ll_slave_feature_req_pdu),
        data(&c::get_ll_connection_param_req_pdu, &c::set_ll_connection_param_req_pdu),
        data(&c::get_ll_connection_param_rsp_pdu, &c::set_ll_connection_param_rsp_pdu),
        data(&c::get_ll_reject_ext_ind_pdu, &c::set_ll_reject_ext_ind_pdu),
        data(&c::get_ll_ping_req_pdu, &c::set_ll_ping_req_pdu),
        data(&c::get_ll_ping_rsp_pdu, &c::set_ll_ping_rsp_pdu),
        data(&c::get_ll_length_req_pdu, &c::set_ll_length_req_pdu),
        data(&c::get_ll_length_rsp_pdu, &c::set_ll_length_rsp_pdu),
        data(&c::get_ll_phy_req_pdu, &c::set_ll_phy_req_pdu),
        data(&c::get_ll_phy_rsp_pdu, &c::set_ll_phy_rsp_pdu),
        data(&c::get_ll_phy_update_ind_pdu, &c::set_ll_phy_update_ind_pdu),
        data(&c::get_ll_min_used_channels_ind_pdu, &c::set_ll_min_used_channels_ind_pdu),
        data(&c::get_ll_cte_req_pdu, &c::set_ll_cte_req_pdu),
        data(&c::get_ll_cte_rsp_pdu, &c::set_ll_cte_rsp_pdu),
        data(&c::get_ll_periodic_sync_ind_pdu, &c::set_ll_periodic_sync_ind_pdu),
        data(&c::get_ll_clock_accuracy_req_pdu, &c::set_ll_clock_accuracy_req_pdu),
        data(&c::get_ll_clock_accuracy_rsp_pdu, &c::set_ll_clock_accuracy_rsp_pdu),
    };
    return type >= 0 && type < k_le_data_pdu_types ? &table[std::size_t(type)] : nullptr;
}

} // namespace bluetooth_page
