/*
 * Holds the row layouts of the payload pages and maps packet type codes onto them. Small helpers
 * build le_row_spec_t values for plain numbers, fixed-digit hex fields and lists backed by screen
 * texts, and control puts an Opcode row in front. build_pages runs once, on the first
 * le_payload_page_rows call, and a page's position in its list is the index that function takes.
 * le_adv_payload_page and le_data_payload_page turn a type code into such an index, or -1 when the
 * code falls outside their table.
 */
#include "bluetooth_le_packet_pages.h"

#include <array>
#include <initializer_list>

namespace bluetooth_page {

namespace {

using k = le_row_kind_t;

le_row_spec_t number(const char* label)
{
    return {label, k::number};
}

le_row_spec_t hex(const char* label, int digits)
{
    // digits is the fixed width of the hex field, such as 12 for the address rows below.
    return {label, k::hex, digits};
}

le_row_spec_t list(const char* label, const bluetooth_code_texts_t& texts)
{
    // The spec keeps the address of texts, so the texts must outlive it; build_pages passes
    // members of the object that bluetooth_screen_texts returns by reference.
    return {label, k::list, 0, &texts};
}

// A control page: "Opcode", then the rows given.
std::vector<le_row_spec_t> control(std::initializer_list<le_row_spec_t> rows)
{
    // Opcode always comes first, so control({}) yields a page with that one row.
    std::vector<le_row_spec_t> page = {{"Opcode", k::opcode}};
    page.insert(page.end(), rows);
    return page;
}

std::vector<std::vector<le_row_spec_t>> build_pages()
{
    const bluetooth_screen_texts_t& t = bluetooth_screen_texts();
    // Used for two pages, which therefore show the same rows.
    const std::vector<le_row_spec_t> adv_data = {hex("AdvA", 12), list("Payload Data", t.acad),
                                                 {"Data Length ", k::count}};
    // Index 6 is an empty page, so its rows come back with no entries.
    return {
        adv_data,
        {hex("AdvA", 12), hex("TargetA", 12)},
        {hex("ScanA", 12), hex("AdvA", 12)},
        adv_data,
        {hex("InitA", 12), hex("AdvA", 12), hex("Access Address", 8), hex("CRCInit", 6), number("WinSize"),
         number("WinOffset"), number("Interval"), number("Latency"), number("Timeout"), hex("ChM", 10),
         number("Hop"), list("SCA", t.sleep_clock_accuracy)},
        {list("AdvMode", t.adv_mode), {"Extended Header", k::bytes}, list("Payload Data", t.acad),
         {"Data Length", k::count}},
        {},
        control({number("WinSize"), number("WinOffset"), number("Interval"), number("Latency"), number("Timeout"),
                 number("Instant")}),
        control({hex("ChM", 10), number("Instant")}),
        control({number("Error Code")}),
        control({hex("Rand", 16), number("EDIV"), hex("SKDm", 16), hex("IVm", 8)}),
        control({hex("SKDs", 16), hex("IVm", 8)}),
        control({}),
        control({number("Unknown Type")}),
        control({hex("Feature Set", 16)}),
        control({number("VersNr"), number("CompId"), number("SubVersNr")}),
        control({number("Min. Interval"), number("Max. Interval"), number("Latency"), number("Timeout"),
                 number("Preferred Periodicity"), number("Ref. Connection Event Count"), number("Offset0"),
                 number("Offset1"), number("Offset2"), number("Offset3"), number("Offset4"), number("Offset5")}),
        control({number("Reject Opcode"), number("Error Code")}),
        control({number("MaxRxOctetsl"), number("MaxRxTime"), number("MaxTxOctets"), number("MaxTxTime")}),
        control({number("TX PHYS"), number("RX PHYS")}),
        control({number("M_TO_S_PHY"), number("S_TO_M_PHY"), number("Instant")}),
        control({number("PHYS"), number("Min Used Channels")}),
        control({number("MinCTELenReq"), list("CTETypeReq", t.cte_type)}),
        control({number("ID"), number("Connection Event Count"), number("Last Pa. Event Counter"), number("SID"),
                 {"AType", k::flag}, list("SCA", t.sleep_clock_accuracy), number("PHY"), hex("AdvA", 12),
                 number("Sync Connection Event Counter"), number("Sync Packet Offset"),
                 list("Offset Units", t.offset_units), number("Offset Adjust"), hex("ChM", 10),
                 list("SCA", t.sleep_clock_accuracy), number("Interval"), hex("Access Address", 8),
                 hex("CRCInit", 6), number("Event Counter")}),
        control({list("SCA", t.sleep_clock_accuracy)}),
    };
}

} // namespace

// Each call returns a reference into static tables, valid for the rest of the program.
const std::vector<le_row_spec_t>& le_payload_page_rows(int page)
{
    // Built on first use, after the screen texts can be.
    static const std::vector<std::vector<le_row_spec_t>> pages = build_pages();
    // An out-of-range page, such as -1 or pages.size(), gets this empty list; being static, it
    // stays valid after the call returns.
    static const std::vector<le_row_spec_t> none;
    return page >= 0 && page < int(pages.size()) ? pages[std::size_t(page)] : none;
}

int le_adv_payload_page(int adv_type)
{
    // Fifteen entries indexed by the type code; several codes share a page, and a code of 15 or
    // above gives -1.
    static const std::array<int, 15> pages = {
        le_adv_ind_page,      le_adv_direct_ind_page, le_adv_ind_page,      le_adv_ind_page,
        le_extended_adv_page, le_extended_adv_page,   le_extended_adv_page, le_extended_adv_page,
        le_scan_req_page,     le_scan_rsp_page,       le_scan_req_page,     le_extended_adv_page,
        le_connect_ind_page,  le_connect_ind_page,    le_extended_adv_page};
    return adv_type >= 0 && adv_type < int(pages.size()) ? pages[std::size_t(adv_type)] : -1;
}

int le_data_payload_page(int data_type)
{
    // Thirty-two entries; code 6, for example, gives le_ll_opcode_only_page, and codes from 32 up
    // give -1.
    static const std::array<int, 32> pages = {
        le_ll_data_page,                  le_ll_connection_update_ind_page, le_ll_channel_map_ind_page,
        le_ll_terminate_ind_page,         le_ll_enc_req_page,               le_ll_enc_rsp_page,
        le_ll_opcode_only_page,           le_ll_opcode_only_page,           le_ll_unknown_rsp_page,
        le_ll_feature_req_page,           le_ll_feature_req_page,           le_ll_opcode_only_page,
        le_ll_opcode_only_page,           le_ll_version_ind_page,           le_ll_terminate_ind_page,
        le_ll_feature_req_page,           le_ll_connection_param_req_page,  le_ll_connection_param_req_page,
        le_ll_reject_ext_ind_page,        le_ll_opcode_only_page,           le_ll_opcode_only_page,
        le_ll_length_req_page,            le_ll_length_req_page,            le_ll_phy_req_page,
        le_ll_phy_req_page,               le_ll_phy_update_ind_page,        le_ll_min_used_channels_ind_page,
        le_ll_cte_req_page,               le_ll_opcode_only_page,           le_ll_periodic_sync_ind_page,
        le_ll_clock_accuracy_req_page,    le_ll_clock_accuracy_req_page};
    return data_type >= 0 && data_type < int(pages.size()) ? pages[std::size_t(data_type)] : -1;
}

} // namespace bluetooth_page
