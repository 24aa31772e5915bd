// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the four packet trees with their sub-groups open,
// as the page's parameter panel shows them (SUN FSK with the mode switch off and on, O-QPSK/BPSK
// on BPSK); each checks that its rows end inside the window.
#include "iot_test_support.h"

#include "ui_iot_802154fsk_packet_setup.h"
#include "ui_iot_802154qpsk_packet_setup.h"
#include "ui_iot_itu_packet_setup.h"
#include "ui_iot_ofdm_packet_setup.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

namespace {

using namespace brimvale_test;
using iot_test::quietly;

// The rate type is set before the panel is built, so the tree is first drawn for R3; the closed
// screenshot is saved before open_sub_groups, so both the closed and the open states are captured.
TEST(iot_packet_tree_screenshots, g9959_at_r3)
{
    dsq::cfg_ITU_T_G_9959_t cfg;
    quietly([&] { cfg.set_rate_type(dsq::k_g9959_r3); });
    tree_panel_t<ui_iot_itu_packet_setup_t> panel(&cfg, QSize(1000, 560));
    quietly([&] { show_and_save(&panel.frame, "iot_itu_packet_setup_closed"); });
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_itu_packet_setup_r3");
    // The seed row is reached through psdu_rows() rather than by its title, while the Gaussian BT
    // row is found by title; both must be shown once the sub-groups are open at R3.
    EXPECT_TRUE(panel.tree->psdu_rows().seed_row()->isVisible());
    EXPECT_TRUE(find_row<ui_line_widget_t>(panel.tree, "Gaussian BT")->isVisible());
    expect_rows_fit(panel.tree);
}

TEST(iot_packet_tree_screenshots, sun_ofdm_with_shortened_phr_rows)
{
    dsq::cfg_802_15_4_sun_ofdm_t cfg;
    // The root Nyquist filter is chosen before the panel is built, so the rows the tree shows for
    // that filter are the ones that must fit the 620-pixel window.
    quietly([&] { cfg.set_filter_type(dsq::k_ofdm_filter_root_nyquist); });
    tree_panel_t<ui_iot_ofdm_packet_setup_t> panel(&cfg, QSize(1000, 620));
    quietly([&] { show_and_save(&panel.frame, "iot_ofdm_packet_setup_closed"); });
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_ofdm_packet_setup_open");
    EXPECT_TRUE(panel.tree->psdu_rows().seed_row()->isVisible());
    expect_rows_fit(panel.tree);
}

TEST(iot_packet_tree_screenshots, sun_fsk_mode_switch_off_and_on)
{
    dsq::cfg_802_15_4_sun_fsk_t cfg;
    // FEC type 1 is set before the panel is built; at 1100 pixels this is the tallest window,
    // because the SUN FSK tree has the most rows.
    cfg.set_fec_type(1);
    tree_panel_t<ui_iot_802154fsk_packet_setup_t> panel(&cfg, QSize(1000, 1100));
    show_and_save(&panel.frame, "iot_802154fsk_packet_setup");
    // The helper also opens the hidden "New Mode" group; the refresh hides its rows again.
    open_sub_groups(panel.tree);
    // Without this refresh the rows opened by the helper stay shown, and the Page check below
    // fails.
    panel.tree->refresh_from_cfg();
    // QTest::qWait processes events while it waits, so the layout changes queued by the refresh
    // have run before the screenshot and the visibility checks.
    QTest::qWait(100);
    save_screenshot(&panel.frame, "iot_802154fsk_packet_setup_open");
    EXPECT_TRUE(find_row<ui_combo_widget_t>(panel.tree, "Data Type")->isVisible());
    EXPECT_FALSE(find_row<ui_spin_widget_t>(panel.tree, "Page")->isVisible());
    expect_rows_fit(panel.tree);

    // Turning the mode switch on swaps the shown rows, Mode in and Data Type out, and the tree
    // only sees the change after the next refresh.
    cfg.set_mode_switch(true);
    panel.tree->refresh_from_cfg();
    QTest::qWait(100);
    save_screenshot(&panel.frame, "iot_802154fsk_packet_setup_mode_switch");
    EXPECT_TRUE(find_row<ui_spin_widget_t>(panel.tree, "Mode")->isVisible());
    EXPECT_FALSE(find_row<ui_combo_widget_t>(panel.tree, "Data Type")->isVisible());
    expect_rows_fit(panel.tree);
}

TEST(iot_packet_tree_screenshots, oqpsk_bpsk_on_bpsk)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t cfg;
    // Scheme 1 is the BPSK case this test is named for; it is set before the panel exists, so the
    // first screenshot already shows BPSK.
    cfg.set_phy_scheme(1);
    tree_panel_t<ui_iot_802154qpsk_packet_setup_t> panel(&cfg, QSize(1000, 600));
    show_and_save(&panel.frame, "iot_802154qpsk_packet_setup");
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_802154qpsk_packet_setup_open");
    EXPECT_TRUE(find_row<ui_combo_widget_t>(panel.tree, "MAC FCS")->isVisible());
    expect_rows_fit(panel.tree);
}

} // namespace
