#pragma once
// The pages of the LE packet tree's payload node: which page shows the payload of each
// advertising and data PDU type, and the rows of every page in grid order (two per grid row,
// left then right). The rows of a page match the field numbers of bluetooth_le_pdu_fields.h.
#include "bluetooth_screen_texts.h"

#include <vector>

namespace bluetooth_page {

// The payload pages in stack order.
enum le_payload_page_t : int {
    le_adv_ind_page = 0,
    le_adv_direct_ind_page,
    le_scan_req_page,
    le_scan_rsp_page,
    le_connect_ind_page,
    le_extended_adv_page,
    le_ll_data_page,
    le_ll_connection_update_ind_page,
    le_ll_channel_map_ind_page,
    le_ll_terminate_ind_page,
    le_ll_enc_req_page,
    le_ll_enc_rsp_page,
    le_ll_opcode_only_page,
    le_ll_unknown_rsp_page,
    le_ll_feature_req_page,
    le_ll_version_ind_page,
    le_ll_connection_param_req_page,
    le_ll_reject_ext_ind_page,
    le_ll_length_req_page,
    le_ll_phy_req_page,
    le_ll_phy_update_ind_page,
    le_ll_min_used_channels_ind_page,
    le_ll_cte_req_page,
    le_ll_periodic_sync_ind_page,
    le_ll_clock_accuracy_req_page,
    le_payload_page_count
};

enum class le_row_kind_t {
    number, // spin box over the full range
    count,  // spin box from 0
    flag,   // spin box, stored as 1 when above 0
    opcode, // spin box, shown only
    hex,    // "0x" and `digits` upper-case digits
    list,   // `texts`
    bytes,  // read-only "<n> Bytes"
};

struct le_row_spec_t {
    const char* label;
    le_row_kind_t kind;
    int digits = 0;
    const bluetooth_code_texts_t* texts = nullptr;
};

// The rows of a page; the LL_Data page builds its own (empty here).
const std::vector<le_row_spec_t>& le_payload_page_rows(int page);

// The page of an advertising PDU type (0..14) or a data PDU type (0..31); -1 for other codes.
int le_adv_payload_page(int adv_type);
int le_data_payload_page(int data_type);

} // namespace bluetooth_page
