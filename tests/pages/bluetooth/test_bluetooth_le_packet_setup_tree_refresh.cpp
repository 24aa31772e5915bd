// The LE packet tree's refresh: what each channel type shows and enables, the header rows by
// Flag and PHY, the LL_Data rows by distribution, source and continuous flag, the AdvMode entries
// by PDU type and the node heights following the page; a refresh reports no change.
#include "le_packet_tree_test_support.h"

#include "bluetooth_le_packet_pages.h"

#include "engines/bluetooth/cfg_bluetooth_le.h"

#include <QtGui/QStandardItemModel>

#include <functional>
#include <set>

using namespace brimvale_test;
using namespace bluetooth_page;
using le_packet_refresh = bluetooth_test::le_packet_tree_t;
using tree_t = ui_bluetooth_le_packet_setup_tree_t;

namespace {

// One channel type's expected state. It records which of the two Packet Type lists is visible,
// whether the Access Address and CRC Preload rows are enabled, and the header and payload stack
// indices.
struct channel_case_t {
    int channel;
    bool adv_list, data_list, access_address, crc_preload;
    int header_page, payload_page;
};

} // namespace

// The fixture's default configuration selects the test channel. Its LL_Data page lists eight fixed
// sources; the data channel lists three. The fixture's change count must stay 0, so building and
// refreshing the tree report no edit.
TEST_F(le_packet_refresh, default_configuration_shows_the_test_channel)
{
    EXPECT_EQ(current(combo("Channel Type")), "Test");
    EXPECT_EQ(header_index(), tree_t::test_header_page);
    EXPECT_EQ(payload_index(), le_ll_data_page);
    EXPECT_EQ(items(payload_combo("Payload Data")),
              (QStringList{"PRBS9", "11110000", "10101010", "PRBS15", "11111111", "00000000", "00001111",
                           "01010101"}));
    // The address is shown as "0x" plus uppercase hex padded to eight digits. For example, an
    // address of 0x1A would show "0x0000001A".
    EXPECT_EQ(line("Access Address")->line_edit->text(),
              "0x" + QString::number(cfg.get_access_address(), 16).toUpper().rightJustified(8, '0'));
    // isVisibleTo(&tree) checks visibility relative to the tree, whether or not the tree window
    // itself is shown.
    EXPECT_FALSE(payload_spin("Number Of Padding Packets")->isVisibleTo(&tree));
    EXPECT_EQ(changes, 0);
}

TEST_F(le_packet_refresh, channel_types_choose_lists_stacks_and_enabled_rows)
{
    // Advertising shows only the advertising list and disables both rows. Data shows only the data
    // list and enables both rows. Test shows neither list and keeps Access Address disabled but
    // enables CRC Preload. Data and test share le_ll_data_page.
    const channel_case_t cases[] = {
        {dsq::k_le_advertising, true, false, false, false, tree_t::advertising_header_page, le_adv_ind_page},
        {dsq::k_le_data, false, true, true, true, tree_t::data_header_page, le_ll_data_page},
        {dsq::k_le_test, false, false, false, true, tree_t::test_header_page, le_ll_data_page},
    };
    for (const channel_case_t& c : cases) {
        SCOPED_TRACE(c.channel);
        choose(combo("Channel Type"), c.channel);
        EXPECT_EQ(cfg.get_channel_type(), c.channel);
        EXPECT_EQ(packet_type(0)->isVisibleTo(&tree), c.adv_list);
        EXPECT_EQ(packet_type(1)->isVisibleTo(&tree), c.data_list);
        EXPECT_EQ(line("Access Address")->isEnabled(), c.access_address);
        EXPECT_EQ(line("CRC Preload")->isEnabled(), c.crc_preload);
        EXPECT_EQ(header_index(), c.header_page);
        EXPECT_EQ(payload_index(), c.payload_page);
    }
    // After the loop the channel is the test channel, the last case. show_data switches to the
    // data channel. The same LL_Data page then lists PN9, PN15 and USER and shows the padding row.
    show_data(dsq::k_ll_data);
    EXPECT_EQ(items(payload_combo("Payload Data")), (QStringList{"PN9", "PN15", "USER"}));
    EXPECT_TRUE(payload_spin("Number Of Padding Packets")->isVisibleTo(&tree));
}

TEST_F(le_packet_refresh, advertising_header_rows_follow_the_flag)
{
    // Each case pairs an advertising code with a lambda. The lambda reads that PDU's header flag,
    // and it runs only after show_advertising, so the flag is read as the shown PDU holds it.
    const std::pair<int, std::function<int()>> cases[] = {
        {dsq::k_adv_ind, [this] { return cfg.get_adv_ind_pdu().header.flag; }},
        {dsq::k_adv_direct_ind, [this] { return cfg.get_adv_direct_ind_pdu().header.flag; }},
        {dsq::k_adv_ext_ind, [this] { return cfg.get_adv_ext_ind_pdu().header.flag; }},
        {dsq::k_aux_scan_req, [this] { return cfg.get_aux_scan_req_pdu().header.flag; }},
        {dsq::k_connect_ind, [this] { return cfg.get_connect_ind_pdu().header.flag; }},
    };
    // The flag's bits: 0 PDU Type, 2 ChSel, 3 TxAdd, 4 RxAdd, 5 Length.
    const std::pair<const char*, int> rows[] = {{"PDU Type", 0}, {"ChSel", 2}, {"TxAdd", 3}, {"RxAdd", 4},
                                                {"Length", 5}};
    // This collects the distinct flags met. The check below requires at least two, so the cases
    // cannot all test one visibility pattern.
    std::set<int> flags;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        show_advertising(c.first);
        const int flag = c.second();
        flags.insert(flag);
        for (const auto& row : rows)
            EXPECT_EQ(header_spin(row.first)->isVisibleTo(&tree), bool(flag >> row.second & 1)) << row.first;
    }
    EXPECT_GT(flags.size(), 1u);
    // On ADV_IND, PDU Type and Length stay read-only.
    show_advertising(dsq::k_adv_ind);
    EXPECT_FALSE(header_spin("PDU Type")->isEnabled());
    EXPECT_FALSE(header_spin("Length")->isEnabled());
}

// On LL_Data with LE 1M and CP 1, the CTE rows show and Coding Indicator hides. LE Coded hides CP
// and both CTE rows and shows Coding Indicator. Back on LE 1M with CP 0, CTE Time stays hidden.
// The assertion checks that the spin wrote CP into the configuration's header.
TEST_F(le_packet_refresh, cp_cte_and_coding_indicator_follow_the_phy)
{
    show_data(dsq::k_ll_data);
    spin(header_spin("CP"), 1);
    ASSERT_TRUE(dsq::le_header_cp(cfg.get_ll_data_pdu().header));
    EXPECT_TRUE(header_spin("CTE Time")->isVisibleTo(&tree));
    EXPECT_TRUE(header_combo("CTE Type")->isVisibleTo(&tree));
    EXPECT_FALSE(spin_row("Coding Indicator")->isVisibleTo(&tree));
    choose(combo("Packet Format"), dsq::k_le_coded);
    EXPECT_FALSE(header_spin("CP")->isVisibleTo(&tree));
    EXPECT_FALSE(header_spin("CTE Time")->isVisibleTo(&tree));
    EXPECT_FALSE(header_combo("CTE Type")->isVisibleTo(&tree));
    EXPECT_TRUE(spin_row("Coding Indicator")->isVisibleTo(&tree));
    choose(combo("Packet Format"), dsq::k_le_1m);
    spin(header_spin("CP"), 0);
    EXPECT_FALSE(header_spin("CTE Time")->isVisibleTo(&tree));
}

// LLID and Length can be edited only on LL_Data. On the connection update PDU, LLID shows the low
// two bits of the header value (header & 3).
TEST_F(le_packet_refresh, data_header_llid_and_length_are_editable_for_ll_data_only)
{
    show_data(dsq::k_ll_data);
    EXPECT_TRUE(header_spin("LLID")->isEnabled());
    EXPECT_TRUE(header_spin("Length")->isEnabled());
    show_data(dsq::k_ll_connection_update_ind);
    EXPECT_FALSE(header_spin("LLID")->isEnabled());
    EXPECT_FALSE(header_spin("Length")->isEnabled());
    EXPECT_EQ(header_spin("LLID")->spin_box->value(), cfg.get_ll_connection_update_ind_pdu().header.header & 3);
}

// With distribution 0, the continuous, repetition, length and padding rows are all disabled. With
// distribution 1, PN9 continuous enables only the continuous and padding rows, PN15 non-continuous
// enables all four, and USER enables all but Data Continuous. The full and partial packet counts
// are never editable.
TEST_F(le_packet_refresh, ll_data_rows_follow_distribution_source_and_continuous_flag)
{
    struct enabling_case_t {
        int distribution;
        int source;
        bool continuous;
        bool continuous_row, repetition, length, padding;
    };
    const enabling_case_t cases[] = {
        {0, dsq::k_le_pn9, true, false, false, false, false},
        {1, dsq::k_le_pn9, true, true, false, false, true},
        {1, dsq::k_le_pn15, false, true, true, true, true},
        {1, dsq::k_le_user, true, false, true, true, true},
    };
    // This gives the USER cases a non-empty user bit pattern.
    cfg.set_user_defined_bits("1010");
    for (const enabling_case_t& c : cases) {
        SCOPED_TRACE(c.source);
        auto pdu = cfg.get_ll_data_pdu();
        pdu.payload.payload_distribution = c.distribution;
        pdu.payload.payload_data = c.source;
        pdu.payload.data_continuous = c.continuous;
        // The PDU is written straight into the configuration. show_data must then refresh the rows
        // from it, and the assertion checks that the refresh kept the continuous flag.
        cfg.set_ll_data_pdu(pdu);
        show_data(dsq::k_ll_data);
        ASSERT_EQ(cfg.get_ll_data_pdu().payload.data_continuous, c.continuous);
        EXPECT_EQ(payload_combo("Data Continuous")->isEnabled(), c.continuous_row);
        EXPECT_EQ(payload_line("Data Repetition")->isEnabled(), c.repetition);
        EXPECT_EQ(payload_spin("Data Length ")->isEnabled(), c.length);
        EXPECT_EQ(payload_spin("Number Of Padding Packets")->isEnabled(), c.padding);
        EXPECT_FALSE(payload_spin("Number Of Full Packets")->isEnabled());
        EXPECT_FALSE(payload_spin("Number Of Partial Packets")->isEnabled());
    }
}

// AdvMode entry 0 is always enabled, and entries 1 and 2 only for ADV_EXT_IND and AUX_ADV_IND.
// Payload Data and Data Length can be edited for AUX_ADV_IND and AUX_SYNC_IND. Extended Header is
// read-only in every case.
TEST_F(le_packet_refresh, adv_mode_entries_and_adv_data_rows_follow_the_type)
{
    struct mode_case_t {
        int type;
        bool modes, adv_data;
    };
    const mode_case_t cases[] = {{dsq::k_adv_ext_ind, true, false},
                                 {dsq::k_aux_adv_ind, true, true},
                                 {dsq::k_aux_sync_ind, false, true},
                                 {dsq::k_aux_connect_rsp, false, false}};
    for (const mode_case_t& c : cases) {
        SCOPED_TRACE(c.type);
        show_advertising(c.type);
        // The cast reaches QComboBox's default model, where each item has its own enabled flag.
        auto* model = qobject_cast<QStandardItemModel*>(payload_combo("AdvMode")->combo_box->model());
        ASSERT_NE(model, nullptr);
        EXPECT_TRUE(model->item(0)->isEnabled());
        EXPECT_EQ(model->item(1)->isEnabled(), c.modes);
        EXPECT_EQ(model->item(2)->isEnabled(), c.modes);
        EXPECT_EQ(payload_combo("Payload Data")->isEnabled(), c.adv_data);
        EXPECT_EQ(payload_spin("Data Length")->isEnabled(), c.adv_data);
        EXPECT_TRUE(payload_line("Extended Header")->line_edit->isReadOnly());
    }
}

// The payload node's height always equals the current page's height. The scan request page's two
// rows must give less than a third of the connect page's height. Switching CP off must shrink the
// header node.
TEST_F(le_packet_refresh, node_heights_follow_the_current_page)
{
    show_advertising(dsq::k_connect_ind);
    QWidget* container = tree.get_pdu_payload_stack()->parentWidget();
    const int six_rows = container->height();
    EXPECT_EQ(six_rows, payload_page()->height());
    show_advertising(dsq::k_scan_req);
    EXPECT_LT(container->height(), six_rows / 3);
    EXPECT_EQ(container->height(), payload_page()->height());
    // Hidden header rows shrink the header node.
    QWidget* header = tree.get_pdu_header_stack()->parentWidget();
    show_data(dsq::k_ll_data);
    spin(header_spin("CP"), 1);
    const int with_cte = header->height();
    spin(header_spin("CP"), 0);
    EXPECT_LT(header->height(), with_cte);
}

// Idle Interval is hidden after a refresh with bursting off. The flag is then set without a
// refresh, and show() alone must make the row visible, so showing the tree re-reads it. The tree
// is hidden again at the end.
TEST_F(le_packet_refresh, bursting_shows_idle_interval_on_the_next_show)
{
    cfg.set_bursting_active(false);
    tree.refresh_from_cfg();
    EXPECT_FALSE(line("Idle Interval")->isVisibleTo(&tree));
    cfg.set_bursting_active(true);
    tree.show();
    EXPECT_TRUE(line("Idle Interval")->isVisibleTo(&tree));
    tree.hide();
}

// The test visits three data pages, the connect page and all three channel types. A further
// refresh_from_cfg and set_cfg with the same configuration must then leave the change count where
// it was.
TEST_F(le_packet_refresh, refresh_and_set_cfg_report_no_change)
{
    for (int type : {dsq::k_ll_data, dsq::k_ll_periodic_sync_ind, dsq::k_ll_cte_req})
        show_data(type);
    show_advertising(dsq::k_connect_ind);
    show_test();
    const int before = changes;
    tree.refresh_from_cfg();
    tree.set_cfg(&cfg);
    EXPECT_EQ(changes, before);
}
