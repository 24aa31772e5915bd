// The program end to end on the Custom OFDM page: Home > "Custom OFDM", "Number of Frames" typed
// in the waveform tree, Update, the waveform saved as ".ARB" and the page as ".state", the state
// recalled by File > "Recall...", the waveform downloaded through the download dialog to the
// loopback instrument, the "LTE:Downlink" quick setup, and a ".project" of a Custom IQ and a
// Custom OFDM tab recalled whole.
#include "curve_test_support.h"
#include "e2e_custom_iq_support.h"
#include "page_view_test_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/shell/ui_home_page.h"
#include "gui/shell/ui_home_square_btn.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/custom_ofdm/ofdm_resource_grid.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"
#include "pages/custom_ofdm/ui_ofdm_resource_mapping_view.h"
#include "pages/custom_ofdm/ui_ofdm_resource_modulation_view.h"
#include "pages/custom_ofdm/ui_ofdm_waveform_setup_tree.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

namespace {

using brimvale_test::file_bytes;
using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using e2e::menu_action;
using e2e::tab_titles;
using e2e::toolbar_action;
using window_test::pulsing;

// Fixture for the Custom OFDM tests; its helper returns the current tab as an OFDM page.
class e2e_custom_ofdm : public e2e::e2e_window_test_t {
protected:
    ui_ofdm_page_t* ofdm_page()
    {
        auto* page = qobject_cast<ui_ofdm_page_t*>(current_page());
        // Non-fatal, so callers must check the returned pointer themselves.
        EXPECT_NE(page, nullptr) << "the current tab is no Custom OFDM page";
        return page;
    }
};

TEST_F(e2e_custom_ofdm, home_page_frames_update_save_recall_and_download)
{
    brimvale_test::temp_dir_t dir;
    // The file takes the waveform's name, so the file and a download of the setting agree.
    const QString arb_path = QString::fromStdString(dir.file("e2e ofdm.ARB"));
    const QString state_path = QString::fromStdString(dir.file("e2e ofdm.state"));

    auto* home = qobject_cast<ui_home_page_t*>(window_->get_tab_widget()->get_page(0));
    ASSERT_NE(home, nullptr);
    // The button on the Home page is clicked with the mouse, as a user would, and the OFDM page
    // takes over the Home tab.
    brimvale_test::capture_stdout([&] { QTest::mouseClick(home->get_button("Custom OFDM"), Qt::LeftButton); });
    e2e::run_deferred_deletes();
    ASSERT_EQ(tab_titles(*window_), QStringList{"Custom OFDM"});
    ui_ofdm_page_t* page = ofdm_page();
    ASSERT_NE(page, nullptr);
    // The page opens with a waveform already built, so nothing is pending.
    EXPECT_FALSE(pulsing(*page));
    // The point count of one frame, as previewed by default. Later checks compare against it
    // because the preview keeps showing a single frame whatever the frame count.
    const int frame_points = curve_x(page->get_iq_view()->get_i_curve()).size();
    EXPECT_GT(frame_points, 0);

    ui_ofdm_waveform_setup_tree_t* tree = page->get_waveform_tree();
    e2e::type_into(tree->get_waveform_name()->line_edit, "e2e ofdm");
    EXPECT_FALSE(pulsing(*page)); // a waveform name is no change of the waveform
    // The frame count is typed into the spin box. Unlike the name, it changes the waveform.
    e2e::type_into(tree->get_frame_number()->spin_box, "3");
    EXPECT_EQ(page->get_ofdm_cfg()->baseband.get_waveform_frame_number(), 3);
    EXPECT_TRUE(pulsing(*page));
    update_page(*page);
    EXPECT_FALSE(pulsing(*page));
    // After Update with three frames, the preview still shows only one frame's points.
    EXPECT_EQ(curve_x(page->get_iq_view()->get_i_curve()).size(), frame_points); // one frame shown
    brimvale_test::save_screenshot(window_.get(), "e2e_custom_ofdm_tab");

    ASSERT_TRUE(save_page(*page, arb_path));
    ASSERT_TRUE(save_page(*page, state_path));
    const std::string arb = file_bytes(arb_path.toStdString());
    // The file must exceed three frames at four bytes per point. For example, 1000 points per
    // frame needs more than 12000 bytes.
    ASSERT_GT(arb.size(), std::size_t(3 * frame_points) * 4);
    const std::string section = e2e::state_section(*page->get_ofdm_cfg());

    // Recalling the state replaces the tab, so the page pointer is not used from here on.
    recall_file(state_path);
    ASSERT_EQ(tab_titles(*window_), QStringList{"Custom OFDM"});
    ui_ofdm_page_t* recalled = ofdm_page();
    ASSERT_NE(recalled, nullptr);
    // The spin box shows 3, so the recalled tree reflects the saved frame count.
    EXPECT_EQ(recalled->get_waveform_tree()->get_frame_number()->spin_box->value(), 3);
    EXPECT_EQ(e2e::state_section(*recalled->get_ofdm_cfg()), section);
    EXPECT_FALSE(pulsing(*recalled));
    ASSERT_TRUE(page_view_test::wait_for_pictures(*recalled)); // built once the generation is over

    std::string current;
    // The current setting, downloaded after the recall, must match the saved file byte for byte.
    brimvale_test::capture_stdout([&] { current = download_through_dialog(*recalled, false, QString()); });
    EXPECT_TRUE(current == "IQDA " + arb) << current.size() << " bytes against " << arb.size() + 5;
    // true with the saved path downloads the file itself. Both routes must give the same bytes.
    EXPECT_TRUE(download_through_dialog(*recalled, true, arb_path) == "IQDA " + arb);

    // "LTE:Downlink": the trees and both pictures change, the previews wait for Update.
    const int symbols = recalled->get_mapping_view()->get_grid().get_symbols();
    // The second entry of the quick-setup menu is used. The text check below guards against the
    // index pointing elsewhere.
    QAction* lte = recalled->get_quick_setups()->menu()->actions().at(1);
    ASSERT_EQ(lte->text(), "LTE:Downlink");
    brimvale_test::capture_stdout([&] { lte->trigger(); });
    ASSERT_TRUE(page_view_test::wait_for_pictures(*recalled));
    // The quick setup changes the configuration and both resource pictures, but the IQ preview
    // waits, so Update pulses.
    EXPECT_TRUE(pulsing(*recalled));
    // The mapping grid's symbol count must change, proving the picture was rebuilt from the new
    // setup.
    EXPECT_NE(recalled->get_mapping_view()->get_grid().get_symbols(), symbols);
    // Both resource pictures are rebuilt from the same grid size.
    EXPECT_EQ(recalled->get_modulation_view()->get_grid().get_symbols(),
              recalled->get_mapping_view()->get_grid().get_symbols());
    // The IQ preview still shows the earlier frame's points until Update is pressed.
    EXPECT_EQ(curve_x(recalled->get_iq_view()->get_i_curve()).size(), frame_points);
}

TEST_F(e2e_custom_ofdm, a_project_of_custom_iq_and_custom_ofdm_recalls_both)
{
    brimvale_test::temp_dir_t dir;
    const QString project_path = QString::fromStdString(dir.file("two pages.project"));
    // The Custom OFDM page replaces the initial Home tab.
    brimvale_test::capture_stdout([&] { window_->addTabPage("Custom OFDM"); });
    e2e::run_deferred_deletes();
    ui_ofdm_page_t* ofdm = ofdm_page();
    ASSERT_NE(ofdm, nullptr);
    // The same second quick-setup entry as in the previous test, applied before the name is set
    // and the waveform updated.
    brimvale_test::capture_stdout([&] { ofdm->get_quick_setups()->menu()->actions().at(1)->trigger(); });
    ofdm->get_ofdm_cfg()->files.set_waveform_name("lte");
    // Updating before the save means the project stores an applied setting.
    update_page(*ofdm);
    const std::string ofdm_section = e2e::state_section(*ofdm->get_ofdm_cfg());
    window_->get_tab_widget()->get_tab_bar()->get_add_button()->click(); // a Home tab, then its "Custom IQ"
    brimvale_test::capture_stdout([&] { window_->addTabPage("Custom IQ"); });
    e2e::run_deferred_deletes();
    ASSERT_EQ(tab_titles(*window_), QStringList({"Custom OFDM", "Custom IQ"}));
    auto* iq = qobject_cast<ui_custom_iq_page_t*>(current_page());
    ASSERT_NE(iq, nullptr);
    ASSERT_TRUE(e2e::wait_for_results(*iq));
    const std::string iq_section = e2e::state_section(*iq->get_custom_iq_cfg());
    save_project(project_path);
    // Tracks the first OFDM page; null after the recall shows the project replaced it.
    QPointer<ui_ofdm_page_t> before = ofdm;
    recall_file(project_path);
    EXPECT_TRUE(before.isNull());
    ASSERT_EQ(tab_titles(*window_), QStringList({"Custom OFDM", "Custom IQ"}));
    auto* ofdm_again = qobject_cast<ui_ofdm_page_t*>(window_->get_tab_widget()->get_page(0));
    auto* iq_again = qobject_cast<ui_custom_iq_page_t*>(window_->get_tab_widget()->get_page(1));
    ASSERT_NE(ofdm_again, nullptr);
    ASSERT_NE(iq_again, nullptr);
    EXPECT_EQ(e2e::state_section(*ofdm_again->get_ofdm_cfg()), ofdm_section);
    EXPECT_EQ(e2e::state_section(*iq_again->get_custom_iq_cfg()), iq_section);
    // A tab in the back builds its pictures once it is shown.
    ASSERT_EQ(window_->get_tab_widget()->get_current_index(), 1);
    // One round of events runs while the OFDM tab is behind the Custom IQ tab. Its pictures must
    // still be pending.
    QCoreApplication::processEvents();
    EXPECT_TRUE(ofdm_again->are_pictures_pending());
    // Showing the tab is what starts building its pictures.
    window_->get_tab_widget()->set_current_index(0);
    ASSERT_TRUE(page_view_test::wait_for_pictures(*ofdm_again));
    // The mapping picture has one subcarrier row per FFT point of the recalled setting.
    EXPECT_EQ(ofdm_again->get_mapping_view()->get_grid().get_subcarriers(),
              ofdm_again->get_ofdm_cfg()->settings.get_fft_length());
    EXPECT_GT(curve_x(ofdm_again->get_iq_view()->get_i_curve()).size(), 0);
}

} // namespace
