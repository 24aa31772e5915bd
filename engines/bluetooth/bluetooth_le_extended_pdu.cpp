/*
 * Brings an extended advertising PDU record into line with its PDU type and serialises its fixed
 * part. normalise_extended_pdu looks up the type's rule and fixes the shared advertising header.
 * It then masks the extended-header flags to the fields the type allows and clamps each present
 * field. Finally it recomputes the extended-header length and the PDU length from the present
 * field sizes and the ACAD and AdvData lengths. append_extended_pdu_fields writes the present
 * fields in flag-bit order, the same order present_field_bytes counts them in, so the lengths set
 * by the builder match the bytes written.
 */
#include "bluetooth_le_extended_pdu.h"

#include "bluetooth_le_adv_pdu.h"

#include <algorithm>

namespace dsq {

namespace {

// One row per extended PDU type: the extended-header flag bits it allows, whether it carries ACAD
// and AdvData, and whether it keeps its AdvMode or has it forced to 0.
struct extended_rule_t {
    int32 type;
    std::uint8_t allowed;
    bool acad;
    bool adv_data;
    bool keeps_adv_mode;
};

// For example, AUX_CONNECT_RSP allows 0x03, which is AdvA and TargetA only, and carries neither
// ACAD nor AdvData.
const extended_rule_t k_extended_rules[] = {
    {k_adv_ext_ind, 0x5B, false, false, true},     {k_aux_adv_ind, 0x7B, true, true, true},
    {k_aux_sync_ind, 0x54, true, true, false},     {k_aux_chain_ind, 0x5C, false, true, false},
    {k_aux_scan_rsp, 0x59, true, true, false},     {k_aux_connect_rsp, 0x03, false, false, false},
};

// Bytes of each extended-header field, in flag-bit order.
constexpr unsigned k_field_bytes[7] = {6, 6, 1, 2, 3, k_le_sync_info_bytes, 1};
// The extended-header length shares its byte with AdvMode (adv_mode * 64 + length), so it must fit
// the low 6 bits; it covers the flags byte, the fields and the ACAD.
constexpr unsigned k_max_extended_header = 63;
// The PDU Length is a single header byte.
constexpr unsigned k_max_pdu_length = 255;

// Types missing from the table fall back to the first row, ADV_EXT_IND.
const extended_rule_t& rule_of(int32 type)
{
    for (const extended_rule_t& rule : k_extended_rules)
        if (rule.type == type)
            return rule;
    return k_extended_rules[0];
}

// Only fields whose flag is set are clamped; absent fields keep whatever they held, since the
// serialiser skips them.
void normalise_present_fields(bluetooth_le_extended_pdu_t& pdu)
{
    const std::uint8_t flags = pdu.extended_header_flags;
    if (flags & k_ext_adv_a)
        pdu.adv_a = std::min(pdu.adv_a, k_le_max_address);
    if (flags & k_ext_target_a)
        pdu.target_a = std::min(pdu.target_a, k_le_max_address);
    if (flags & k_ext_cte_info)
        pdu.cte_info = clamp_cte_info(pdu.cte_info);
    if (flags & k_ext_aux_ptr) {
        // AuxPtr is 24 bits. The channel index in bits 0-5 is capped at 39, so 0x3F becomes 39 and
        // the other bits are kept.
        uint32 aux = pdu.aux_ptr & 0xFFFFFF;
        if ((aux & 0x3F) > 39)
            aux = (aux & ~uint32(0x3F)) | 39;
        pdu.aux_ptr = aux;
    }
    if (flags & k_ext_sync_info)
        normalise_sync_info(pdu.sync_info);
    if (flags & k_ext_tx_power)
        pdu.tx_power = std::clamp<std::int8_t>(pdu.tx_power, -127, 126);
}

// Counts the flags byte plus the bytes of each set flag; with all seven flags set this is
// 1+6+6+1+2+3+18+1 = 38.
unsigned present_field_bytes(std::uint8_t flags)
{
    unsigned bytes = 1;
    for (unsigned bit = 0; bit < 7; ++bit)
        if (flags & (1u << bit))
            bytes += k_field_bytes[bit];
    return bytes;
}

} // namespace

// Keeps the 15 used bits of the offset word, an interval of at least 6, a 37-bit channel map and a
// 24-bit CRCInit; sca, aa and event_counter are not touched here.
void normalise_sync_info(bluetooth_le_sync_info_t& sync_info)
{
    sync_info.offset_word &= 0x7FFF;
    sync_info.interval = std::max<std::uint16_t>(sync_info.interval, 6);
    sync_info.ch_m = std::min<uint64>(sync_info.ch_m, 0x1FFFFFFFFFull);
    sync_info.crc_init = std::min<uint32>(sync_info.crc_init, 0xFFFFFF);
}

// The order matters: the flags are masked before the fields are clamped and counted, and the
// extended-header length is settled before AdvData gets the room that is left.
void normalise_extended_pdu(bluetooth_le_extended_pdu_t& pdu, int32 adv_pdu_type)
{
    const extended_rule_t& rule = rule_of(adv_pdu_type);
    const le_adv_header_rule_t& header_rule = le_adv_header_rule(rule.type);
    normalise_adv_header(pdu.header, header_rule.pdu_type, header_rule.flag);
    if (!rule.keeps_adv_mode)
        pdu.adv_mode = 0;
    if (rule.acad)
        clamp_adv_payload_type(pdu.acad);
    else
        empty_payload_setting(pdu.acad);

    // c ends up as the AdvMode/length byte plus the extended header, the bytes that come before
    // AdvData.
    unsigned c = 1; // the AdvMode/length byte
    // A zero length means the PDU has no extended header, so its flags and fields are left as they
    // are and are never written.
    if (pdu.extended_header_length != 0) {
        pdu.extended_header_state = rule.allowed;
        pdu.extended_header_flags &= std::uint8_t(rule.allowed & 0x7F);
        normalise_present_fields(pdu);
        const unsigned f = present_field_bytes(pdu.extended_header_flags);
        // ACAD gets whatever the fields leave; with fields of 38 bytes, an ACAD of 254 is cut to
        // 25.
        if (f + pdu.acad.data_payload_length > k_max_extended_header)
            pdu.acad.data_payload_length = std::uint8_t(k_max_extended_header - f);
        pdu.extended_header_length = std::uint8_t(f + pdu.acad.data_payload_length);
        c = pdu.extended_header_length + 1u;
    }

    if (!rule.adv_data) {
        empty_payload_setting(pdu.adv_data);
        pdu.header.length = std::uint8_t(c);
        return;
    }
    clamp_adv_payload_type(pdu.adv_data);
    // With an extended header of 63, c is 64, so an AdvData of 191 gives exactly 255; a longer
    // AdvData is cut to 255-1-63 = 191.
    if (c + pdu.adv_data.data_payload_length <= k_max_pdu_length) {
        pdu.header.length = std::uint8_t(c + pdu.adv_data.data_payload_length);
    } else {
        pdu.adv_data.data_payload_length = std::uint8_t(k_max_pdu_length - 1 - pdu.extended_header_length);
        pdu.header.length = k_max_pdu_length;
    }
}

// A CTEInfo flag counts only when an extended header exists, matching what
// append_extended_pdu_fields writes.
bool extended_pdu_has_cte(const bluetooth_le_extended_pdu_t& pdu)
{
    return pdu.extended_header_length != 0 && (pdu.extended_header_flags & k_ext_cte_info) != 0;
}

void append_sync_info(std::vector<std::uint8_t>& bytes, const bluetooth_le_sync_info_t& s)
{
    append_le_bytes(bytes, s.offset_word, 2);
    append_le_bytes(bytes, s.interval, 2);
    // The 37-bit channel map and the 3-bit SCA share 5 bytes, with SCA in bits 37-39; in all, the
    // field takes 2+2+5+4+3+2 = 18 bytes, which equals k_le_sync_info_bytes.
    append_le_bytes(bytes, (s.ch_m & 0x1FFFFFFFFFull) | (uint64(s.sca & 7u) << 37), 5);
    append_le_bytes(bytes, s.aa, 4);
    append_le_bytes(bytes, s.crc_init, 3);
    append_le_bytes(bytes, s.event_counter, 2);
}

void append_extended_pdu_fields(std::vector<std::uint8_t>& bytes, const bluetooth_le_extended_pdu_t& pdu)
{
    append_adv_header(bytes, pdu.header);
    // AdvMode goes in bits 6-7 and the extended-header length in bits 0-5.
    bytes.push_back(std::uint8_t(pdu.adv_mode * 64 + pdu.extended_header_length));
    if (pdu.extended_header_length == 0)
        return;
    // Bit 7 of the stored flags is never written, which keeps the flags byte consistent with
    // present_field_bytes.
    const std::uint8_t flags = pdu.extended_header_flags & 0x7F;
    bytes.push_back(flags);
    if (flags & k_ext_adv_a)
        append_le_bytes(bytes, pdu.adv_a, 6);
    if (flags & k_ext_target_a)
        append_le_bytes(bytes, pdu.target_a, 6);
    if (flags & k_ext_cte_info)
        bytes.push_back(pdu.cte_info);
    if (flags & k_ext_adi)
        append_le_bytes(bytes, pdu.adi, 2);
    if (flags & k_ext_aux_ptr)
        append_le_bytes(bytes, pdu.aux_ptr, 3);
    if (flags & k_ext_sync_info)
        append_sync_info(bytes, pdu.sync_info);
    if (flags & k_ext_tx_power)
        bytes.push_back(std::uint8_t(pdu.tx_power));
}

} // namespace dsq
