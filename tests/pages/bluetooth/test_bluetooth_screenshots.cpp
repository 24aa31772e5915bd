// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the BR/EDR trees with their sub-groups closed and
// open, the LE parameter tree, the LE packet tree on several PDU pages, the dirty-transmitter dialog and the extended-header dialog; the
// trees also check that their rows fit side by side.
#include "bluetooth_test_support.h"
#include "ui_bluetooth_br_dirty_transmitter_dialog.h"
#include "ui_bluetooth_br_packet_setup_tree.h"
#include "ui_bluetooth_br_param_setup_tree.h"
#include "ui_bluetooth_le_extended_header_dialog.h"
#include "ui_bluetooth_le_packet_setup_tree.h"
#include "ui_bluetooth_le_param_setup_tree.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"

#include "gui/widgets/ui_tree_item.h"

#include <QtWidgets/QPushButton>
#include <QtWidgets/QVBoxLayout>

using namespace brimvale_test;

namespace {

// Gives every tree the same 1000 by 900 panel, so all screenshots share one size; tree_t must name
// its config type as cfg_t.
template <class tree_t>
struct panel_t : tree_panel_t<tree_t> {
    explicit panel_t(typename tree_t::cfg_t* cfg) : tree_panel_t<tree_t>(cfg, QSize(1000, 900)) {}
};

// Every node is as tall as its rows: none takes the tree's spare room.
void expect_nodes_fit(ui_tree_parameter_t* tree)
{
    // A node's height must equal its size hint's height; a failure prints the node's index.
    for (int node = 0; node < tree->get_node_count(); ++node)
        EXPECT_EQ(tree->get_node(node)->height(), tree->get_node(node)->sizeHint().height()) << node;
}

} // namespace

TEST(bluetooth_screenshots, br_packet_setup_tree)
{
    dsq::cfg_bluetooth_br_edr_t cfg;
    cfg.set_br_acl_packet_type(3); // DM1: payload header rows
    auto setting = cfg.get_payload_setting();
    // Distribution code 1 is the one the screen texts list as "Multiple Packet"; the setting is
    // read, changed and handed back through set_payload_setting.
    setting.payload_distribution = 1;
    cfg.set_payload_setting(setting);
    // The panel is built after cfg is set up, so the tree's first rows already show DM1 with
    // multiple packets.
    panel_t<ui_bluetooth_br_packet_setup_tree_t> panel(&cfg);
    show_and_save(&panel.frame, "bluetooth_br_packet_setup_tree");
    expect_rows_fit(panel.tree);
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "bluetooth_br_packet_setup_tree_open");
    // refresh_from_cfg brings the tree to the FHS type and one event pass lets it lay out before
    // the shot; the row check then runs with the sub-groups still open.
    cfg.set_br_acl_packet_type(2); // FHS rows
    panel.tree->refresh_from_cfg();
    QCoreApplication::processEvents();
    save_screenshot(&panel.frame, "bluetooth_br_packet_setup_tree_fhs");
    expect_rows_fit(panel.tree);
}

TEST(bluetooth_screenshots, br_param_setup_tree)
{
    dsq::cfg_bluetooth_br_edr_t cfg;
    // Hopping is switched on and hop selection set to code 1, "User Defined" in the screen texts,
    // before the panel is built.
    cfg.set_frequency_hopping_state(true);
    cfg.set_hop_selection(1);
    cfg.set_waveform_name("burst_dh1");
    panel_t<ui_bluetooth_br_param_setup_tree_t> panel(&cfg);
    show_and_save(&panel.frame, "bluetooth_br_param_setup_tree");
    expect_rows_fit(panel.tree);
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "bluetooth_br_param_setup_tree_open");
    expect_rows_fit(panel.tree);
}

TEST(bluetooth_screenshots, dirty_transmitter_dialog)
{
    dsq::cfg_bluetooth_br_edr_t cfg;
    ui_bluetooth_br_dirty_transmitter_dialog_t dialog;
    dialog.set_dirty_transmitter_params(cfg.get_dirty_transmitter_params());
    show_and_save(&dialog, "bluetooth_dirty_transmitter_dialog");
}

TEST(bluetooth_screenshots, le_param_setup_tree)
{
    dsq::cfg_bluetooth_le_t cfg;
    cfg.set_waveform_name("le_adv");
    panel_t<ui_bluetooth_le_param_setup_tree_t> panel(&cfg);
    // Sub-groups are opened before the first show, so only the open tree is shot.
    open_sub_groups(panel.tree);
    show_and_save(&panel.frame, "bluetooth_le_param_setup_tree");
    expect_rows_fit(panel.tree);
}

TEST(bluetooth_screenshots, le_extended_header_dialog)
{
    // Codes 5 and 14 are AUX_ADV_IND and AUX_CONNECT_RSP in the screen texts' advertising PDU
    // list; channel type 0 is Advertising.
    const struct {
        int type;
        const char* name;
    } types[] = {{5, "bluetooth_le_extended_header_aux_adv_ind"}, {14, "bluetooth_le_extended_header_aux_connect_rsp"}};
    for (const auto& t : types) {
        // A fresh config for each type, so nothing set through one dialog reaches the next.
        dsq::cfg_bluetooth_le_t cfg;
        cfg.set_channel_type(0);
        cfg.set_advertising_packet_type(t.type);
        ui_bluetooth_le_extended_header_dialog_t dialog(&cfg);
        show_and_save(&dialog, t.name);
        // accept() ends each dialog before the loop builds the next.
        dialog.accept();
    }
}

TEST(bluetooth_screenshots, le_packet_setup_tree)
{
    dsq::cfg_bluetooth_le_t cfg;
    cfg.set_bursting_active(true);
    panel_t<ui_bluetooth_le_packet_setup_tree_t> panel(&cfg);
    // A node resized to its new page lays the tree out again one event pass later.
    const auto settle = [] {
        // Three passes give the relayout that follows a resize room to finish.
        for (int pass = 0; pass < 3; ++pass)
            QCoreApplication::processEvents();
    };
    // Shown by hand rather than through show_and_save, so the frame is exposed and settled before
    // the first shot.
    panel.frame.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel.frame));
    settle();
    save_screenshot(&panel.frame, "bluetooth_le_packet_setup_tree_test");
    expect_rows_fit(panel.tree);
    expect_nodes_fit(panel.tree);
    // Advertising codes 12 and 5 are CONNECT_IND and AUX_ADV_IND; data codes 0, 29 and 19 are
    // LL_Data, LL_PERIODIC_SYNC_IND and LL_PING_REQ, as numbered in the screen texts.
    const struct {
        int channel;
        int type;
        const char* name;
    } pages[] = {{0, 12, "bluetooth_le_packet_setup_tree_connect_ind"},
                 {0, 5, "bluetooth_le_packet_setup_tree_aux_adv_ind"},
                 {1, 0, "bluetooth_le_packet_setup_tree_ll_data"},
                 {1, 29, "bluetooth_le_packet_setup_tree_periodic_sync_ind"},
                 {1, 19, "bluetooth_le_packet_setup_tree_ping_req"}};
    for (const auto& page : pages) {
        cfg.set_channel_type(page.channel);
        // The channel type decides which packet-type setter applies: advertising for channel 0,
        // data otherwise.
        if (page.channel == 0)
            cfg.set_advertising_packet_type(page.type);
        else
            cfg.set_data_packet_type(page.type);
        panel.tree->refresh_from_cfg();
        settle();
        save_screenshot(&panel.frame, page.name);
        expect_rows_fit(panel.tree);
        expect_nodes_fit(panel.tree);
    }
}
