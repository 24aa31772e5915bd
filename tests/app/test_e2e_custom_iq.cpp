// The program end to end on the Custom IQ page: Home > "Custom IQ", values typed into the panels,
// Update, the waveform saved as ".ARB" and the page as ".state", the state recalled into a new
// tab by File > "Recall...", the tabs saved as a ".project" and recalled, and the recalled page's
// waveform downloaded through the download dialog to the loopback instrument, from the saved file
// and from the current setting. With BRIMVALE_SCREENSHOTS=1 the Custom IQ tab is saved.
#include "curve_test_support.h"
#include "e2e_custom_iq_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "gui/shell/ui_home_page.h"
#include "gui/shell/ui_home_square_btn.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_spin_box.h"
#include "pages/custom_iq/ui_basic_box.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/custom_iq/ui_data_source_box.h"
#include "pages/custom_iq/ui_filter_box.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>

namespace {

using brimvale_test::file_bytes;
using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using e2e::menu_action;
using e2e::tab_titles;
using e2e::toolbar_action;
using window_test::pulsing;

// Equal byte strings, or where they part (binary files print unreadably).
testing::AssertionResult same_bytes(const std::string& actual, const std::string& expected)
{
    if (actual == expected)
        return testing::AssertionSuccess();
    std::size_t at = 0;
    while (at < actual.size() && at < expected.size() && actual[at] == expected[at])
        ++at;
    return testing::AssertionFailure() << actual.size() << " bytes against " << expected.size()
                                       << ", first difference at byte " << at << "; expected begins "
                                       << testing::PrintToString(expected.substr(0, 120)) << ", actual begins "
                                       << testing::PrintToString(actual.substr(0, 120));
}

class e2e_custom_iq : public e2e::e2e_window_test_t {
protected:
    // The Custom IQ page of the current tab; fails the test when the tab holds another.
    ui_custom_iq_page_t* custom_iq_page()
    {
        auto* page = qobject_cast<ui_custom_iq_page_t*>(current_page());
        EXPECT_NE(page, nullptr) << "the current tab is no Custom IQ page";
        return page;
    }
    // File > "Recall..." with the file dialog answering path; the new tab's job has finished.
    ui_custom_iq_page_t* recall(const QString& path)
    {
        QPointer<ui_page_base_t> before = current_page();
        file_dialog_stub_t dialog(path);
        brimvale_test::capture_stdout([&] {
            menu_action(*window_, "&File", "Recall...")->trigger();
            EXPECT_TRUE(window_test::wait_for_recall(*window_));
        });
        EXPECT_EQ(dialog.requests.size(), 1);
        e2e::run_deferred_deletes();
        EXPECT_TRUE(before.isNull()) << "the recalled file did not replace the tab";
        EXPECT_EQ(tab_titles(*window_), QStringList{"Custom IQ"});
        ui_custom_iq_page_t* page = custom_iq_page();
        if (page) {
            EXPECT_TRUE(e2e::wait_for_results(*page));
        }
        return page;
    }
};

TEST_F(e2e_custom_iq, home_page_update_save_recall_project_and_download)
{
    brimvale_test::temp_dir_t dir;
    // The ".ARB" header names the file; a download of the current setting names the waveform:
    // the file takes the waveform's name, so both carry the same bytes.
    const QString arb_path = QString::fromStdString(dir.file("e2e wave.ARB"));
    const QString state_path = QString::fromStdString(dir.file("e2e page.state"));
    const QString project_path = QString::fromStdString(dir.file("e2e tabs.project"));

    // Home > "Custom IQ" puts the page in place of the Home tab.
    ASSERT_EQ(tab_titles(*window_), QStringList{"Home"});
    auto* home = qobject_cast<ui_home_page_t*>(window_->get_tab_widget()->get_page(0));
    ASSERT_NE(home, nullptr);
    brimvale_test::capture_stdout([&] { QTest::mouseClick(home->get_button("Custom IQ"), Qt::LeftButton); });
    e2e::run_deferred_deletes();
    ASSERT_EQ(tab_titles(*window_), QStringList{"Custom IQ"});
    ui_custom_iq_page_t* page = custom_iq_page();
    ASSERT_NE(page, nullptr);
    ASSERT_TRUE(e2e::wait_for_results(*page));
    dsq::custom_iq_t* engine = page->get_custom_iq_cfg()->get_engine();

    // New values typed into the panels reach the model and pulse Update, which applies them.
    EXPECT_FALSE(pulsing(*page));
    e2e::type_into(page->get_basic_box()->name_field, "e2e wave");
    e2e::type_into(page->get_basic_box()->frames_field, "3");
    e2e::type_into(page->get_data_source_box()->symbol_length_field, "500");
    e2e::type_into(page->get_filter_box()->oversampling_field, "4");
    EXPECT_EQ(engine->get_waveform_name(), "e2e wave");
    EXPECT_EQ(engine->get_waveform_frame_number(), 3u);
    EXPECT_EQ(engine->get_symbol_length(), 500u);
    EXPECT_EQ(engine->get_oversampling(), 4u);
    EXPECT_TRUE(pulsing(*page));
    brimvale_test::capture_stdout([&] { toolbar_action(*page, "Update")->trigger(); });
    ASSERT_TRUE(e2e::wait_for_results(*page));
    EXPECT_FALSE(pulsing(*page));
    const int points = 3 * 500 * 4;
    EXPECT_EQ(curve_x(page->get_iq_view()->get_i_curve()).size(), points);
    EXPECT_EQ(curve_y(page->get_iq_view()->get_q_curve()).size(), points);
    EXPECT_FALSE(curve_y(page->get_fft_view()->get_curve()).isEmpty());
    brimvale_test::save_screenshot(window_.get(), "e2e_custom_iq_tab");

    // The waveform as ".ARB", the page as ".state".
    ASSERT_TRUE(save_page(*page, arb_path));
    ASSERT_TRUE(save_page(*page, state_path));
    const std::string arb = file_bytes(arb_path.toStdString());
    ASSERT_GT(arb.size(), std::size_t(points) * 4); // 16-bit I and Q per sample, after the header
    const std::string section = e2e::state_section(*page->get_custom_iq_cfg());

    // The ".state" recalled into a new tab: the same settings, the same section, the same file.
    ui_custom_iq_page_t* recalled = recall(state_path);
    ASSERT_NE(recalled, nullptr);
    EXPECT_NE(recalled, page);
    EXPECT_EQ(recalled->get_basic_box()->name_field->text(), "e2e wave");
    EXPECT_EQ(recalled->get_custom_iq_cfg()->get_engine()->get_symbol_length(), 500u);
    EXPECT_EQ(e2e::state_section(*recalled->get_custom_iq_cfg()), section);
    // Saved again under the same name, in another folder.
    brimvale_test::temp_dir_t other_dir;
    const QString again_path = QString::fromStdString(other_dir.file("e2e wave.ARB"));
    ASSERT_TRUE(save_page(*recalled, again_path));
    EXPECT_TRUE(same_bytes(file_bytes(again_path.toStdString()), arb));

    // Save As a ".project" and recall it.
    save_project(project_path);
    recalled = recall(project_path);
    ASSERT_NE(recalled, nullptr);
    EXPECT_EQ(e2e::state_section(*recalled->get_custom_iq_cfg()), section);

    // From the recalled tab to the instrument: the saved file, then the current setting.
    EXPECT_TRUE(same_bytes(download_through_dialog(*recalled, true, arb_path), "IQDA " + arb));
    std::string current;
    brimvale_test::capture_stdout([&] { current = download_through_dialog(*recalled, false, QString()); });
    EXPECT_TRUE(same_bytes(current, "IQDA " + arb));
}

} // namespace
