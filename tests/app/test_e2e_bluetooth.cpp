// The program end to end on the two Bluetooth pages: Home > "Bluetooth" > the page's entry, a
// value typed in each tree, Update, the waveform saved as ".ARB" and the page as ".state", the
// state recalled by File > "Recall...", the current setting downloaded through the download
// dialog to the loopback instrument, and a ".project" of Custom OFDM, BR/EDR and LE tabs
// recalled whole and in order.
#include "curve_test_support.h"
#include "e2e_custom_iq_support.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/shell/popup_menu.h"
#include "gui/shell/ui_home_page.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "pages/bluetooth/ui_br_edr_bluetooth_page.h"
#include "pages/bluetooth/ui_le_bluetooth_page.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"

#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QMenu>
#include <QtWidgets/QToolButton>

#include <functional>

namespace {

using brimvale_test::file_bytes;
using e2e::menu_action;
using e2e::tab_titles;
using window_test::pulsing;

// A row of the tree by caption and kind; a test failure when there is none.
template <class row_t>
row_t* row_of(const QWidget* tree, const QString& caption)
{
    // findChildren searches the whole tree, not only its direct children, so the first row in that
    // order whose label reads exactly the caption is returned. Rows without a label are skipped.
    for (row_t* row : tree->findChildren<row_t*>())
        if (row->label && row->label->text() == caption)
            return row;
    // ADD_FAILURE marks the test failed but lets it go on, so the caller gets nullptr back.
    ADD_FAILURE() << "no row " << caption.toStdString();
    return nullptr;
}

// Fixture shared by the BR/EDR and LE tests. It adds the Home-menu opening and the full
// design-to-download sequence on top of the window fixture.
class e2e_bluetooth : public e2e::e2e_window_test_t {
protected:
    // Home > "Bluetooth" > entry in the current Home tab; the page that took its place.
    template <class page_t>
    page_t* open_from_home(const QString& entry)
    {
        // Tab 0 is taken as the Home page. The window starts with that single tab, and choosing an
        // entry replaces it.
        auto* home = qobject_cast<ui_home_page_t*>(window_->get_tab_widget()->get_page(0));
        EXPECT_NE(home, nullptr);
        if (!home)
            return nullptr;
        // The loop never breaks, so if two actions share the text the last one is chosen.
        QAction* chosen = nullptr;
        for (QAction* action : home->get_bluetooth_menu()->actions())
            if (action->text() == entry)
                chosen = action;
        EXPECT_NE(chosen, nullptr) << "no Bluetooth entry " << entry.toStdString();
        if (!chosen)
            return nullptr;
        // The trigger runs inside capture_stdout, so whatever the page prints while it is built is
        // captured rather than mixed into the test output.
        brimvale_test::capture_stdout([&] { chosen->trigger(); });
        // Pending deferred deletions run first, so the replaced Home page is gone before the tab
        // titles are read.
        e2e::run_deferred_deletes();
        // Exactly one tab, titled after the entry, shows that the page took the Home tab's place
        // instead of opening beside it.
        EXPECT_EQ(tab_titles(*window_), QStringList{entry});
        // qobject_cast gives nullptr when the tab holds a page of another type.
        auto* page = qobject_cast<page_t*>(current_page());
        EXPECT_NE(page, nullptr) << "the tab holds no page of its entry";
        return page;
    }

    // The page's whole road: typed edits pulse, Update shows the full waveform, the saved ".ARB"
    // and ".state" files, the recalled state, and the download of the current setting.
    template <class page_t>
    void design_save_recall_download(page_t& page, const std::function<void(page_t&)>& edit_packet,
                                     const QString& name)
    {
        brimvale_test::temp_dir_t dir;
        // The file takes the waveform's name, so the file and a download of the setting agree.
        const QString arb_path = QString::fromStdString(dir.file(name.toStdString() + ".ARB"));
        const QString state_path = QString::fromStdString(dir.file(name.toStdString() + ".state"));
        // A freshly opened page has nothing pending, so Update must not pulse yet.
        EXPECT_FALSE(pulsing(page));
        // Typing reaches the configuration at once, before any Update. The check on the next line
        // relies on that.
        e2e::type_into(row_of<ui_line_widget_t>(page.get_top_tree(), "Waveform Name")->line_edit, name);
        EXPECT_EQ(page.get_page_cfg()->get_waveform_name(), name.toStdString());
        e2e::type_into(row_of<ui_spin_widget_t>(page.get_top_tree(), "Oversampling Ratio")->spin_box, "4");
        EXPECT_EQ(int(page.get_page_cfg()->get_oversampling_ratio()), 4);
        // The oversampling edit changes the waveform, so Update starts pulsing until it is
        // applied.
        EXPECT_TRUE(pulsing(page));
        update_page(page);
        EXPECT_FALSE(pulsing(page));
        // A second edit, this time in the packet tree, must pulse Update again. That shows both
        // trees report changes.
        edit_packet(page);
        EXPECT_TRUE(pulsing(page));
        update_page(page);
        EXPECT_FALSE(pulsing(page));
        // After Update both IQ curves hold every sample point, not a decimated preview.
        const int points = int(page.get_page_cfg()->get_total_sample_points());
        EXPECT_EQ(page.get_iq_view()->get_i_curve()->get_point_count(), points);
        EXPECT_EQ(page.get_iq_view()->get_q_curve()->get_point_count(), points);
        // The sample rate comes from points over length. For example, 4000 points over 0.001 s
        // gives 4e6, so the spectrum's first x value must be -2e6. The tolerance is relative to
        // the rate.
        const double rate = points / page.get_page_cfg()->get_waveform_length();
        EXPECT_NEAR(page.get_fft_view()->get_curve()->get_x_at(0), -rate / 2, rate * 1e-9);
        brimvale_test::save_screenshot(window_.get(), "e2e_bluetooth_" + name);

        // The same call writes either the waveform or the page state. Only the suffix of the path
        // tells them apart.
        ASSERT_TRUE(save_page(page, arb_path));
        ASSERT_TRUE(save_page(page, state_path));
        const std::string arb = file_bytes(arb_path.toStdString());
        // More than four bytes per sample point, so the file holds the whole waveform and more.
        ASSERT_GT(arb.size(), std::size_t(points) * 4);
        // The state section is taken before the recall destroys this page, so it can be compared
        // afterwards.
        const std::string section = e2e::state_section(*page.get_page_cfg());

        // A QPointer turns null when its page is destroyed. That is how the test proves the recall
        // replaced the tab instead of adding one.
        QPointer<page_t> before = &page;
        recall_file(state_path);
        EXPECT_TRUE(before.isNull()) << "the recalled file did not replace the tab";
        ASSERT_EQ(window_->get_tab_widget()->get_count(), 1);
        auto* recalled = qobject_cast<page_t*>(current_page());
        ASSERT_NE(recalled, nullptr);
        EXPECT_EQ(e2e::state_section(*recalled->get_page_cfg()), section);
        // The spin box shows 4, so the tree was refilled from the recalled configuration and not
        // only the model.
        EXPECT_EQ(row_of<ui_spin_widget_t>(recalled->get_top_tree(), "Oversampling Ratio")->spin_box->value(), 4);
        EXPECT_FALSE(pulsing(*recalled));

        std::string current;
        // false with an empty path downloads the current setting rather than a saved file.
        brimvale_test::capture_stdout([&] { current = download_through_dialog(*recalled, false, QString()); });
        // The loopback instrument returns "IQDA " followed by the bytes. The five-byte prefix is
        // why the failure message adds 5 to the file's size.
        EXPECT_TRUE(current == "IQDA " + arb) << current.size() << " bytes against " << arb.size() + 5;
    }
};

TEST_F(e2e_bluetooth, br_edr_from_home_through_update_save_recall_and_download)
{
    auto* page = open_from_home<ui_br_edr_bluetooth_page_t>("Bluetooth BR+EDR");
    ASSERT_NE(page, nullptr);
    design_save_recall_download<ui_br_edr_bluetooth_page_t>(
        *page,
        [](ui_br_edr_bluetooth_page_t& p) {
            // The LAP is typed as hexadecimal text, and the configuration must hold the parsed
            // number.
            e2e::type_into(row_of<ui_line_widget_t>(p.get_packet_tree(), "LAP")->line_edit, "0x123456");
            EXPECT_EQ(p.get_page_cfg()->get_lap(), 0x123456u);
        },
        "e2e br edr");
}

TEST_F(e2e_bluetooth, le_from_home_through_update_save_recall_and_download)
{
    auto* page = open_from_home<ui_le_bluetooth_page_t>("Bluetooth Low Energy");
    ASSERT_NE(page, nullptr);
    design_save_recall_download<ui_le_bluetooth_page_t>(
        *page,
        [](ui_le_bluetooth_page_t& p) {
            // The idle interval is typed with a "us" unit, and the configuration keeps the plain
            // number 300.
            e2e::type_into(row_of<ui_line_widget_t>(p.get_packet_tree(), "Idle Interval")->line_edit, "300us");
            EXPECT_EQ(p.get_page_cfg()->get_idle_interval(), 300);
        },
        "e2e le");
}

TEST_F(e2e_bluetooth, a_project_of_custom_ofdm_br_edr_and_le_recalls_three_tabs_in_order)
{
    brimvale_test::temp_dir_t dir;
    const QString project_path = QString::fromStdString(dir.file("three pages.project"));
    const QStringList titles{"Custom OFDM", "Bluetooth BR+EDR", "Bluetooth Low Energy"};
    for (int i = 0; i < titles.size(); ++i) {
        // The first page replaces the initial Home tab. Each later page first gets a new Home tab
        // from the add button, which addTabPage then fills.
        if (i > 0)
            window_->get_tab_widget()->get_tab_bar()->get_add_button()->click();
        brimvale_test::capture_stdout([&] { window_->addTabPage(titles[i]); });
        e2e::run_deferred_deletes();
    }
    ASSERT_EQ(tab_titles(*window_), titles);
    auto* ofdm = qobject_cast<ui_ofdm_page_t*>(window_->get_tab_widget()->get_page(0));
    auto* br_edr = qobject_cast<ui_br_edr_bluetooth_page_t*>(window_->get_tab_widget()->get_page(1));
    auto* le = qobject_cast<ui_le_bluetooth_page_t*>(window_->get_tab_widget()->get_page(2));
    ASSERT_TRUE(ofdm && br_edr && le);
    // Each page gets one non-default value set directly on its configuration, so the three
    // sections differ from defaults.
    ofdm->get_ofdm_cfg()->files.set_waveform_name("ofdm");
    brimvale_test::capture_stdout([&] {
        br_edr->get_page_cfg()->set_br_acl_packet_type(15);
        le->get_page_cfg()->set_channel_type(dsq::k_le_data);
    });
    std::vector<std::string> sections;
    // The casts give the initializer list one element type. Sections are collected in tab order,
    // matching titles.
    for (ui_page_base_t* page : {static_cast<ui_page_base_t*>(ofdm), static_cast<ui_page_base_t*>(br_edr),
                                 static_cast<ui_page_base_t*>(le)})
        sections.push_back(e2e::state_section(*page->get_cfg()));
    save_project(project_path);
    // Only the last tab is watched; its null pointer after recall shows the project replaced the
    // existing tabs.
    QPointer<ui_page_base_t> before = le;
    recall_file(project_path);
    EXPECT_TRUE(before.isNull());
    // The titles must come back in the saved order, not sorted or reversed.
    ASSERT_EQ(tab_titles(*window_), titles);
    auto* le_again = qobject_cast<ui_le_bluetooth_page_t*>(window_->get_tab_widget()->get_page(2));
    auto* br_edr_again = qobject_cast<ui_br_edr_bluetooth_page_t*>(window_->get_tab_widget()->get_page(1));
    ASSERT_NE(qobject_cast<ui_ofdm_page_t*>(window_->get_tab_widget()->get_page(0)), nullptr);
    ASSERT_NE(br_edr_again, nullptr);
    ASSERT_NE(le_again, nullptr);
    for (int i = 0; i < titles.size(); ++i) {
        auto* page = qobject_cast<ui_page_base_t*>(window_->get_tab_widget()->get_page(i));
        EXPECT_EQ(e2e::state_section(*page->get_cfg()), sections[std::size_t(i)]) << titles[i].toStdString();
        // A recalled page must not pulse Update, since its waveform matches its setting.
        EXPECT_FALSE(pulsing(*page));
    }
    EXPECT_EQ(br_edr_again->get_page_cfg()->get_br_acl_packet_type(), 15);
    // The LE page shows its full waveform straight after the recall, without any Update.
    EXPECT_EQ(le_again->get_iq_view()->get_i_curve()->get_point_count(),
              int(le_again->get_page_cfg()->get_total_sample_points()));
}

} // namespace
