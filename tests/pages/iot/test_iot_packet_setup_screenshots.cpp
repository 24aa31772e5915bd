// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the SUN FSK packet tree with the mode switch off and
// on and of the O-QPSK/BPSK packet tree on BPSK, sub-groups open; each checks that its rows end
// inside the window.
#include "iot_test_support.h"

#include "ui_iot_802154fsk_packet_setup.h"
#include "ui_iot_802154qpsk_packet_setup.h"

#include <gtest/gtest.h>

#include <QtTest/QTest>

using namespace brimvale_test;

namespace {

TEST(iot_packet_screenshots, sun_fsk_mode_switch_off_and_on)
{
    dsq::cfg_802_15_4_sun_fsk_t cfg;
    cfg.set_fec_type(1);
    tree_panel_t<ui_iot_802154fsk_packet_setup_t> panel(&cfg, QSize(1000, 1100));
    show_and_save(&panel.frame, "iot_802154fsk_packet_setup");
    // The helper also opens the hidden "New Mode" group; the refresh hides its rows again.
    open_sub_groups(panel.tree);
    panel.tree->refresh_from_cfg();
    QTest::qWait(100);
    save_screenshot(&panel.frame, "iot_802154fsk_packet_setup_open");
    EXPECT_TRUE(find_row<ui_combo_widget_t>(panel.tree, "Data Type")->isVisible());
    EXPECT_FALSE(find_row<ui_spin_widget_t>(panel.tree, "Page")->isVisible());
    expect_rows_fit(panel.tree);

    cfg.set_mode_switch(true);
    panel.tree->refresh_from_cfg();
    QTest::qWait(100);
    save_screenshot(&panel.frame, "iot_802154fsk_packet_setup_mode_switch");
    EXPECT_TRUE(find_row<ui_spin_widget_t>(panel.tree, "Mode")->isVisible());
    EXPECT_FALSE(find_row<ui_combo_widget_t>(panel.tree, "Data Type")->isVisible());
    expect_rows_fit(panel.tree);
}

TEST(iot_packet_screenshots, oqpsk_bpsk_on_bpsk)
{
    dsq::cfg_802_15_4_oqpsk_bpsk_t cfg;
    cfg.set_phy_scheme(1);
    tree_panel_t<ui_iot_802154qpsk_packet_setup_t> panel(&cfg, QSize(1000, 600));
    show_and_save(&panel.frame, "iot_802154qpsk_packet_setup");
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_802154qpsk_packet_setup_open");
    EXPECT_TRUE(find_row<ui_combo_widget_t>(panel.tree, "MAC FCS")->isVisible());
    expect_rows_fit(panel.tree);
}

} // namespace
