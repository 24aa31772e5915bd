// The LE packet tree's layout: its lists in code order, the page and the rows of every PDU code,
// the LL_PERIODIC_SYNC_IND grid and the tree as built before its first refresh.
#include "le_packet_tree_test_support.h"

#include "bluetooth_le_packet_pages.h"
#include "bluetooth_le_pdu_fields.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <QtWidgets/QGridLayout>

using namespace brimvale_test;
using namespace bluetooth_page;
using le_packet_layout = bluetooth_test::le_packet_tree_t;
using bluetooth_test::captions;

namespace {

// One expected outcome for a PDU code: the payload stack index it should land on and the row
// captions that page should show, in order. The tests compare it against payload_index() and
// captions(payload_page()).
struct page_rows_t {
    int page;
    QStringList rows;
};

// These rows are shared by the ADV_IND-page codes and the scan response page. The caption "Data
// Length " ends in a space, and the comparison checks that space; the extended page's "Data
// Length" has none.
const QStringList k_adv_data_rows = {"AdvA", "Payload Data", "Data Length "};
// These twelve rows are used by both connect codes, 12 and 13 in advertising_pages().
const QStringList k_connect_rows = {"InitA",   "AdvA",    "Access Address", "CRCInit", "WinSize", "WinOffset",
                                    "Interval", "Latency", "Timeout",        "ChM",     "Hop",     "SCA"};
const QStringList k_extended_rows = {"AdvMode", "Extended Header", "Payload Data", "Data Length"};
// Code 0 of the data list, LL_Data, is the only data entry without a leading "Opcode" row.
const QStringList k_ll_data_rows = {"Payload Distribution",      "Payload Data",          "Data Continuous",
                                    "Data Length ",              "Data Repetition",       "Number Of Full Packets",
                                    "Number Of Partial Packets", "Number Of Padding Packets"};

// Puts the opcode row first. For example, {"ChM", "Instant"} becomes {"Opcode", "ChM", "Instant"}.
QStringList opcode_and(const QStringList& rows)
{
    return QStringList{"Opcode"} + rows;
}

// The advertising PDU codes 0..14 in order.
const std::vector<page_rows_t>& advertising_pages()
{
    // The vector is static, so it is built once and the returned reference stays valid. Each index
    // is an advertising code, so the 15 entries must stay in code order. Several codes share one
    // page: codes 0, 2 and 3 all expect le_adv_ind_page.
    static const std::vector<page_rows_t> pages = {
        {le_adv_ind_page, k_adv_data_rows},          {le_adv_direct_ind_page, {"AdvA", "TargetA"}},
        {le_adv_ind_page, k_adv_data_rows},          {le_adv_ind_page, k_adv_data_rows},
        {le_extended_adv_page, k_extended_rows},     {le_extended_adv_page, k_extended_rows},
        {le_extended_adv_page, k_extended_rows},     {le_extended_adv_page, k_extended_rows},
        {le_scan_req_page, {"ScanA", "AdvA"}},       {le_scan_rsp_page, k_adv_data_rows},
        {le_scan_req_page, {"ScanA", "AdvA"}},       {le_extended_adv_page, k_extended_rows},
        {le_connect_ind_page, k_connect_rows},       {le_connect_ind_page, k_connect_rows},
        {le_extended_adv_page, k_extended_rows},
    };
    return pages;
}

// The data PDU codes 0..31 in order.
const std::vector<page_rows_t>& data_pages()
{
    // These locals only feed the static vector's initializer on the first call. Later calls build
    // them again, but the vector is not rebuilt.
    const QStringList opcode_only = {"Opcode"};
    const QStringList feature = opcode_and({"Feature Set"});
    const QStringList terminate = opcode_and({"Error Code"});
    const QStringList param = opcode_and({"Min. Interval", "Max. Interval", "Latency", "Timeout",
                                          "Preferred Periodicity", "Ref. Connection Event Count", "Offset0", "Offset1",
                                          "Offset2", "Offset3", "Offset4", "Offset5"});
    const QStringList length = opcode_and({"MaxRxOctetsl", "MaxRxTime", "MaxTxOctets", "MaxTxTime"});
    const QStringList phy = opcode_and({"TX PHYS", "RX PHYS"});
    const QStringList clock = opcode_and({"SCA"});
    // There are 32 entries and each index is a data code. Pages are reused: le_ll_opcode_only_page
    // serves codes 6, 7, 11, 12, 19, 20 and 28. The periodic sync entry has 19 rows, the opcode
    // plus 18 fields with "SCA" twice, and the grid test below counts those same 19 rows.
    static const std::vector<page_rows_t> pages = {
        {le_ll_data_page, k_ll_data_rows},
        {le_ll_connection_update_ind_page,
         opcode_and({"WinSize", "WinOffset", "Interval", "Latency", "Timeout", "Instant"})},
        {le_ll_channel_map_ind_page, opcode_and({"ChM", "Instant"})},
        {le_ll_terminate_ind_page, terminate},
        {le_ll_enc_req_page, opcode_and({"Rand", "EDIV", "SKDm", "IVm"})},
        {le_ll_enc_rsp_page, opcode_and({"SKDs", "IVm"})},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_unknown_rsp_page, opcode_and({"Unknown Type"})},
        {le_ll_feature_req_page, feature},
        {le_ll_feature_req_page, feature},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_version_ind_page, opcode_and({"VersNr", "CompId", "SubVersNr"})},
        {le_ll_terminate_ind_page, terminate},
        {le_ll_feature_req_page, feature},
        {le_ll_connection_param_req_page, param},
        {le_ll_connection_param_req_page, param},
        {le_ll_reject_ext_ind_page, opcode_and({"Reject Opcode", "Error Code"})},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_length_req_page, length},
        {le_ll_length_req_page, length},
        {le_ll_phy_req_page, phy},
        {le_ll_phy_req_page, phy},
        {le_ll_phy_update_ind_page, opcode_and({"M_TO_S_PHY", "S_TO_M_PHY", "Instant"})},
        {le_ll_min_used_channels_ind_page, opcode_and({"PHYS", "Min Used Channels"})},
        {le_ll_cte_req_page, opcode_and({"MinCTELenReq", "CTETypeReq"})},
        {le_ll_opcode_only_page, opcode_only},
        {le_ll_periodic_sync_ind_page,
         opcode_and({"ID", "Connection Event Count", "Last Pa. Event Counter", "SID", "AType", "SCA", "PHY", "AdvA",
                     "Sync Connection Event Counter", "Sync Packet Offset", "Offset Units", "Offset Adjust", "ChM",
                     "SCA", "Interval", "Access Address", "CRCInit", "Event Counter"})},
        {le_ll_clock_accuracy_req_page, clock},
        {le_ll_clock_accuracy_req_page, clock},
    };
    return pages;
}

} // namespace

// Each combo must list its texts in code order. The advertising list must hold exactly 15 entries
// and the data list 32, the same sizes as advertising_pages() and data_pages(). The SCA and
// AdvMode lists are read only after showing a PDU whose page holds those rows.
TEST_F(le_packet_layout, lists_show_their_texts_in_code_order)
{
    EXPECT_EQ(items(combo("Channel Type")), (QStringList{"Advertising", "Data", "Test"}));
    EXPECT_EQ(items(combo("Packet Format")), (QStringList{"LE 1M", "LE 2M", "LE Coded"}));
    EXPECT_EQ(items(combo("Data Whitening")), (QStringList{"Off", "On"}));
    // The size is asserted first so that the index [10] and last() below cannot run past a short
    // list.
    const QStringList advertising = items(packet_type(0));
    ASSERT_EQ(advertising.size(), 15);
    EXPECT_EQ(advertising.first(), "ADV_IND");
    EXPECT_EQ(advertising[10], "AUX_SCAN_REQ");
    EXPECT_EQ(advertising.last(), "AUX_CONNECT_RSP");
    const QStringList data = items(packet_type(1));
    ASSERT_EQ(data.size(), 32);
    // Entries 4 to 6 of the data list, checked as one slice.
    EXPECT_EQ(data.mid(4, 3), (QStringList{"LL_ENC_REQ", "LL_ENC_RSP", "LL_START_ENC_REQ"}));
    EXPECT_EQ(data.first(), "LL_Data");
    EXPECT_EQ(data.last(), "LL_CLOCK_ACCURACY_RSP");
    show_advertising(dsq::k_connect_ind);
    EXPECT_EQ(items(payload_combo("SCA")).first(), "251-500 ppm");
    show_advertising(dsq::k_aux_adv_ind);
    EXPECT_EQ(items(payload_combo("AdvMode")), (QStringList{"Non-conn&Non-scan", "Conn&Non-scan", "Non-conn&Scan"}));
    EXPECT_EQ(items(payload_combo("Payload Data")), (QStringList{"PN9", "PN15", "USER"}));
}

// For each code, the advertising list's current text must be its code-th entry. The payload stack
// must land on the expected page and show exactly the expected captions. The header stack must
// stay on the advertising header page for every code.
TEST_F(le_packet_layout, every_advertising_code_reaches_its_page_and_rows)
{
    for (int code = 0; code < int(advertising_pages().size()); ++code) {
        SCOPED_TRACE(code);
        show_advertising(code);
        EXPECT_EQ(current(packet_type(0)), items(packet_type(0))[code]);
        EXPECT_EQ(payload_index(), advertising_pages()[std::size_t(code)].page);
        EXPECT_EQ(captions(payload_page()), advertising_pages()[std::size_t(code)].rows);
        EXPECT_EQ(header_index(), ui_bluetooth_le_packet_setup_tree_t::advertising_header_page);
    }
}

// The same walk over the data list. Here the header stack must stay on the data header page.
TEST_F(le_packet_layout, every_data_code_reaches_its_page_and_rows)
{
    for (int code = 0; code < int(data_pages().size()); ++code) {
        SCOPED_TRACE(code);
        show_data(code);
        EXPECT_EQ(current(packet_type(1)), items(packet_type(1))[code]);
        EXPECT_EQ(payload_index(), data_pages()[std::size_t(code)].page);
        EXPECT_EQ(captions(payload_page()), data_pages()[std::size_t(code)].rows);
        EXPECT_EQ(header_index(), ui_bluetooth_le_packet_setup_tree_t::data_header_page);
    }
    // The loop ends on the last code, 31. Choosing LL_ENC_RSP afterwards checks that the list can
    // also move back to an earlier code.
    show_data(dsq::k_ll_enc_rsp);
    EXPECT_EQ(current(packet_type(1)), "LL_ENC_RSP");
}

// The record fields of each PDU type line up with the rows of its page.
TEST_F(le_packet_layout, every_pdu_record_has_a_field_per_page_row)
{
    for (int type = 0; type < dsq::k_le_adv_pdu_types; ++type)
        EXPECT_EQ(le_adv_pdu_access(type)->read(cfg).fields.size(),
                  le_payload_page_rows(le_adv_payload_page(type)).size())
            << type;
    for (int type = 1; type < dsq::k_le_data_pdu_types; ++type)
        EXPECT_EQ(le_data_pdu_access(type)->read(cfg).fields.size(),
                  le_payload_page_rows(le_data_payload_page(type)).size())
            << type;
    EXPECT_EQ(le_adv_pdu_access(15), nullptr);
    EXPECT_EQ(le_data_pdu_access(-1), nullptr);
    EXPECT_EQ(le_data_payload_page(32), -1);
}

// ADV_IND and SCAN_RSP show the same captions. Comparing the "AdvA" row pointers proves that each
// page has its own row widgets.
TEST_F(le_packet_layout, adv_ind_and_scan_rsp_pages_are_separate_widgets)
{
    show_advertising(dsq::k_adv_ind);
    ui_line_widget_t* adv_ind = payload_line("AdvA");
    show_advertising(dsq::k_scan_rsp);
    ui_line_widget_t* scan_rsp = payload_line("AdvA");
    EXPECT_NE(adv_ind, scan_rsp);
}

// The page holds 19 items in 10 grid rows. The second argument of payload_combo picks one of the
// two "SCA" rows: the first must sit at grid row 3 and the second at row 7, both in column 0.
// getItemPosition reports the position through pointers, and the row and column spans are ignored.
TEST_F(le_packet_layout, periodic_sync_grid_has_nineteen_rows_in_ten_grid_rows)
{
    show_data(dsq::k_ll_periodic_sync_ind);
    auto* grid = qobject_cast<QGridLayout*>(payload_page()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->count(), 19);
    EXPECT_EQ(grid->rowCount(), 10);
    for (const auto& cell : {std::make_pair(0, 3), std::make_pair(1, 7)}) {
        int row = 0, column = 0, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(payload_combo("SCA", cell.first)), &row, &column, &rows, &columns);
        EXPECT_EQ(row, cell.second);
        EXPECT_EQ(column, 0);
    }
}

// The ping request page holds only the opcode. The two columns have equal stretch and cell (0, 1)
// is filled, so the opcode spin cannot spread over the full width. The spin is also read-only.
TEST_F(le_packet_layout, opcode_only_page_keeps_the_opcode_in_the_left_half)
{
    show_data(dsq::k_ll_ping_req);
    auto* grid = qobject_cast<QGridLayout*>(payload_page()->layout());
    ASSERT_NE(grid, nullptr);
    EXPECT_EQ(grid->columnStretch(0), 1);
    EXPECT_EQ(grid->columnStretch(1), 1);
    EXPECT_NE(grid->itemAtPosition(0, 1), nullptr);
    EXPECT_FALSE(payload_spin("Opcode")->isEnabled());
}

// This test uses no fixture: the tree is built from a fresh configuration and is never refreshed
// or shown. That is why the test uses isHidden, the widget's own flag, rather than visibility.
// Both Packet Type lists are found in one grid at the same cell, (1, 0). The LL_Data page's source
// list starts empty, Channel Index starts at 0 and the Access Address text starts empty.
TEST(le_packet_tree_before_refresh, shows_the_built_state)
{
    dsq::cfg_bluetooth_le_t cfg;
    ui_bluetooth_le_packet_setup_tree_t tree(&cfg);
    EXPECT_EQ(tree.get_pdu_header_stack()->currentIndex(), ui_bluetooth_le_packet_setup_tree_t::advertising_header_page);
    EXPECT_EQ(tree.get_pdu_payload_stack()->currentIndex(), le_adv_ind_page);
    auto* first = find_row<ui_combo_widget_t>(&tree, "Packet Type", 0);
    auto* second = find_row<ui_combo_widget_t>(&tree, "Packet Type", 1);
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_FALSE(first->isHidden());
    EXPECT_FALSE(second->isHidden());
    auto* grid = qobject_cast<QGridLayout*>(first->parentWidget()->layout());
    ASSERT_NE(grid, nullptr);
    // The position starts at (-1, -1) rather than (0, 0) so that a position left unwritten cannot
    // look like a real cell.
    const auto cell = [grid](QWidget* row) {
        int r = -1, c = -1, rows = 0, columns = 0;
        grid->getItemPosition(grid->indexOf(row), &r, &c, &rows, &columns);
        return std::make_pair(r, c);
    };
    EXPECT_EQ(cell(first), std::make_pair(1, 0));
    EXPECT_EQ(cell(second), std::make_pair(1, 0));
    EXPECT_EQ(current(first), "ADV_IND");
    QWidget* ll_data = tree.get_pdu_payload_stack()->widget(le_ll_data_page);
    auto* sources = find_row<ui_combo_widget_t>(ll_data, "Payload Data");
    ASSERT_NE(sources, nullptr);
    EXPECT_EQ(sources->combo_box->count(), 0);
    EXPECT_EQ(find_row<ui_spin_widget_t>(&tree, "Channel Index")->spin_box->value(), 0);
    EXPECT_TRUE(find_row<ui_line_widget_t>(&tree, "Access Address")->line_edit->text().isEmpty());
}
