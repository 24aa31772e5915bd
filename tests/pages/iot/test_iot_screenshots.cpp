// Screenshots (with BRIMVALE_SCREENSHOTS=1) of the waveform setup trees, the PSDU sub-group open
// in a host tree and the MHR dialogs; each checks that its rows end inside the window.
#include "iot_test_support.h"
#include "psdu_host_tree.h"

#include "ui_iot_802154fsk_dialog_mhr.h"
#include "ui_iot_802154fsk_waveform_setup.h"
#include "ui_iot_802154qpsk_dialog_mhr.h"
#include "ui_iot_802154qpsk_waveform_setup.h"
#include "ui_iot_itu_dialog_mhr.h"
#include "ui_iot_itu_t_g_waveform_setup.h"
#include "ui_iot_ofdm_waveform_setup.h"

#include "gui/widgets/ui_push_button.h"

#include <gtest/gtest.h>

#include <QtWidgets/QHeaderView>
#include <QtWidgets/QPushButton>
#include <QtWidgets/QTableWidget>
#include <QtWidgets/QVBoxLayout>

using namespace brimvale_test;
using iot_test::quietly;

namespace {

// Takes screenshots of the IoT waveform setup trees, of a host tree with its PSDU sub-group closed
// and open, and of the MHR dialogs. waveform_tree_screenshot builds a tree type over its own
// configuration with 12 frames and a name over 31 characters, shows it in a 1000 by 300 panel and
// checks that its rows fit. The other tests build their widgets by hand and add one check each on
// the dialog tables' fit or the OK button's state.
template <class tree_t>
void waveform_tree_screenshot(const QString& name)
{
    typename tree_t::cfg_t cfg;
    quietly([&] { cfg.set_number_of_frames(12); });
    cfg.set_waveform_name("A waveform name longer than thirty-one characters");
    tree_panel_t<tree_t> panel(&cfg, QSize(1000, 300));
    quietly([&] { show_and_save(&panel.frame, name); });
    expect_rows_fit(panel.tree);
}

TEST(iot_screenshots, waveform_setup_trees)
{
    waveform_tree_screenshot<ui_iot_802154fsk_waveform_setup_t>("iot_802154fsk_waveform_setup");
    waveform_tree_screenshot<ui_iot_802154qpsk_waveform_setup_t>("iot_802154qpsk_waveform_setup");
    waveform_tree_screenshot<ui_iot_itu_t_g_waveform_setup_t>("iot_itu_t_g_waveform_setup");
    waveform_tree_screenshot<ui_iot_ofdm_waveform_setup_t>("iot_ofdm_waveform_setup");
}

TEST(iot_screenshots, psdu_sub_group_open)
{
    dsq::cfg_802_15_4_sun_fsk_t cfg;
    QWidget frame;
    frame.setObjectName("Param");
    auto* layout = new QVBoxLayout(&frame);
    layout->setContentsMargins(0, 0, 0, 0);
    // The tree gets no parent here; addWidget reparents it to `frame`, which then deletes it, so
    // the raw pointer is never freed by hand.
    auto* tree = new psdu_host_tree_t<iot_sun_fsk_psdu_rows_t>(&cfg, iot_psdu_layout_t::sun_fsk());
    layout->addWidget(tree);
    frame.resize(1000, 300);
    // The first shot shows the sub-group closed. After open_sub_groups the frame is saved again
    // and the seed row must be visible.
    quietly([&] { show_and_save(&frame, "iot_psdu_rows_closed"); });
    open_sub_groups(tree);
    save_screenshot(&frame, "iot_psdu_rows_open");
    EXPECT_TRUE(tree->rows.seed_row()->isVisible());
    expect_rows_fit(tree);
}

TEST(iot_screenshots, mhr_dialogs)
{
    dsq::mac_general_frame_t frame;
    frame.header = {"8821", "01", "1234", "5678", "4321", "8765", ""};
    const bool on = true;
    ui_iot_802154fsk_dialog_mhr_t fsk(frame, on);
    show_and_save(&fsk, "iot_802154fsk_dialog_mhr");
    // The header's total width may exceed the viewport by one pixel at most, so every column is in
    // view without horizontal scrolling.
    EXPECT_LE(fsk.get_table()->horizontalHeader()->length(), fsk.get_table()->viewport()->width() + 1);
    // A frame control of three characters is refused by the dialog, so its OK button must be
    // disabled.
    frame.header.frame_control = "882";
    ui_iot_802154qpsk_dialog_mhr_t qpsk(frame, on);
    show_and_save(&qpsk, "iot_802154qpsk_dialog_mhr_refused_field");
    EXPECT_FALSE(qpsk.get_ok_button()->isEnabled());

    dsq::cfg_ITU_T_G_9959_t cfg;
    const bool seq = true;
    ui_iot_itu_dialog_mhr_t itu(cfg.get_mac_header(), seq, on);
    show_and_save(&itu, "iot_itu_dialog_mhr");
    const QTableWidget* table = itu.get_table();
    // The seventh row's bottom (index 6) must lie within the viewport, so that row is shown
    // without scrolling.
    EXPECT_LE(table->visualRect(table->model()->index(6, 0)).bottom(), table->viewport()->height());
}

} // namespace
