// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the G.9959 and SUN OFDM packet trees with their
// sub-groups open, as the page's parameter panel shows them; each checks that its rows end
// inside the window.
#include "iot_test_support.h"

#include "ui_iot_itu_packet_setup.h"
#include "ui_iot_ofdm_packet_setup.h"

#include <gtest/gtest.h>

namespace {

using namespace brimvale_test;
using iot_test::quietly;

TEST(iot_packet_tree_screenshots, g9959_at_r3)
{
    dsq::cfg_ITU_T_G_9959_t cfg;
    quietly([&] { cfg.set_rate_type(dsq::k_g9959_r3); });
    tree_panel_t<ui_iot_itu_packet_setup_t> panel(&cfg, QSize(1000, 560));
    quietly([&] { show_and_save(&panel.frame, "iot_itu_packet_setup_closed"); });
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_itu_packet_setup_r3");
    EXPECT_TRUE(panel.tree->psdu_rows().seed_row()->isVisible());
    EXPECT_TRUE(find_row<ui_line_widget_t>(panel.tree, "Gaussian BT")->isVisible());
    expect_rows_fit(panel.tree);
}

TEST(iot_packet_tree_screenshots, sun_ofdm_with_shortened_phr_rows)
{
    dsq::cfg_802_15_4_sun_ofdm_t cfg;
    quietly([&] { cfg.set_filter_type(dsq::k_ofdm_filter_root_nyquist); });
    tree_panel_t<ui_iot_ofdm_packet_setup_t> panel(&cfg, QSize(1000, 620));
    quietly([&] { show_and_save(&panel.frame, "iot_ofdm_packet_setup_closed"); });
    open_sub_groups(panel.tree);
    save_screenshot(&panel.frame, "iot_ofdm_packet_setup_open");
    EXPECT_TRUE(panel.tree->psdu_rows().seed_row()->isVisible());
    expect_rows_fit(panel.tree);
}

} // namespace
