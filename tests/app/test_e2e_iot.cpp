// The program end to end on the IEEE 802.15.4 and G.9959 pages: Home > "IoT" > the page's entry, a
// value typed in each tree, Update, the whole waveform in both previews, the waveform saved as
// ".ARB" (the bytes a configuration given the same values writes) and the page as ".state", the
// state recalled by File > "Recall...", the waveform downloaded with "Current Setting" to the
// loopback instrument, and a ".project" of Custom IQ and the IoT pages recalled whole.
#include "e2e_custom_iq_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "gui/shell/page_table.h"
#include "gui/shell/popup_menu.h"
#include "gui/shell/ui_home_page.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "gui/widgets/ui_spin_box.h"
#include "gui/widgets/ui_spin_widget.h"
#include "gui/widgets/ui_tree_setup.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/iot/ui_iot_802154_fsk_page.h"
#include "pages/iot/ui_iot_802154_qpsk_page.h"
#include "pages/iot/ui_iot_itu_page.h"
#include "pages/iot/ui_iot_ofdm_page.h"
#include "tree_test_support.h"

#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtWidgets/QStackedLayout>

namespace {

using brimvale_test::file_bytes;
using brimvale_test::find_row;
using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using e2e::menu_action;
using e2e::tab_titles;
using e2e::toolbar_action;
using window_test::pulsing;

// Per page: its type code, the value typed into each tree and the same values through setters.
struct fsk_case_t {
    using page_t = ui_iot_802154_fsk_page_t;
    // The protocol code is used with page_names to find the Home entry, the expected tab title and
    // the screenshot name.
    static constexpr int key = dsq::protocol_type::ieee_802154_sun_fsk;
    // Caption of the packet-tree spin row that the test types into.
    static constexpr const char* packet_spin = "Preamble Length";
    static constexpr int packet_value = 96;
    static constexpr int oversampling = 5;
    // The same oversampling and packet value the test types, set through setters so a reference
    // configuration can write the expected file.
    static void apply(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(oversampling);
        cfg.set_preamble_length(packet_value);
    }
};

struct qpsk_case_t {
    using page_t = ui_iot_802154_qpsk_page_t;
    static constexpr int key = dsq::protocol_type::ieee_802154_oqpsk_bpsk;
    static constexpr const char* packet_spin = "Symbol Timing Error";
    static constexpr int packet_value = 10;
    static constexpr int oversampling = 7;
    static void apply(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(oversampling);
        cfg.set_symbol_timing_error(packet_value);
    }
};

// The G.9959 page's preamble row has a caption of its own, so it is listed separately from the FSK
// page's.
struct itu_case_t {
    using page_t = ui_iot_itu_page_t;
    static constexpr int key = dsq::protocol_type::itu_t_g9959;
    static constexpr const char* packet_spin = "Preamble Length (Octets)";
    static constexpr int packet_value = 24;
    static constexpr int oversampling = 12;
    static void apply(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(oversampling);
        cfg.set_preamble_length(packet_value);
    }
};

struct ofdm_case_t {
    using page_t = ui_iot_ofdm_page_t;
    static constexpr int key = dsq::protocol_type::ieee_802154_sun_ofdm;
    static constexpr const char* packet_spin = "Windowing Length";
    static constexpr int packet_value = 4;
    static constexpr int oversampling = 3;
    static void apply(page_t::cfg_t& cfg)
    {
        cfg.set_oversampling_ratio(oversampling);
        cfg.set_windowing_length(packet_value);
    }
};

// Smallest power of two that is not below n. For example, 5000 gives 8192, and 0 or 1 gives 1.
std::uint64_t next_power_of_two(std::uint64_t n)
{
    std::uint64_t p = 1;
    while (p < n)
        p *= 2;
    return p;
}

// Fixture shared by the typed page tests and the project test.
class e2e_iot_window : public e2e::e2e_window_test_t {
protected:
    // Home > "IoT" > the entry of key, on the Home tab the window shows.
    void open_from_home(int key)
    {
        // A fatal assertion in a void helper only leaves the helper. The test itself goes on, and
        // its title check then fails.
        auto* home = qobject_cast<ui_home_page_t*>(current_page<QWidget>());
        ASSERT_NE(home, nullptr);
        QAction* entry = nullptr;
        // The loop never breaks, so the last action matching the page name wins.
        for (QAction* candidate : home->get_iot_menu()->actions())
            if (candidate->text() == page_names.value(key))
                entry = candidate;
        ASSERT_NE(entry, nullptr);
        brimvale_test::capture_stdout([&] { entry->trigger(); });
        e2e::run_deferred_deletes();
    }
    // Hides the base fixture's current_page with a typed version that defaults to QWidget.
    template <class page_t = QWidget>
    page_t* current_page() const
    {
        return app_test::current_page<page_t>(*window_);
    }
    // A click on the navigation entry, as the user makes it.
    static void click_navigation(ui_page_base_t& page, QTreeWidgetItem* item)
    {
        // The click lands at the centre of the item's visual rectangle, in viewport coordinates,
        // so the tree handles it as it would a real click.
        ui_tree_setup_t* tree = page.get_navigation_tree();
        QTest::mouseClick(tree->viewport(), Qt::LeftButton, Qt::NoModifier, tree->visualItemRect(item).center());
    }
};

// A typed fixture, so each case struct runs the same test body against its own page type.
template <class case_t>
class e2e_iot : public e2e_iot_window {};

using iot_cases = testing::Types<fsk_case_t, qpsk_case_t, itu_case_t, ofdm_case_t>;
TYPED_TEST_SUITE(e2e_iot, iot_cases);

TYPED_TEST(e2e_iot, home_page_edits_update_save_recall_and_download)
{
    using page_t = typename TypeParam::page_t;
    using cfg_t = typename page_t::cfg_t;
    brimvale_test::temp_dir_t dir;
    // The file takes the waveform's name, so the file and a download of the setting agree.
    const QString arb_path = QString::fromStdString(dir.file("e2e iot.ARB"));
    const QString state_path = QString::fromStdString(dir.file("e2e iot.state"));

    // this-> is required because the fixture base depends on the template parameter.
    this->open_from_home(TypeParam::key);
    ASSERT_EQ(tab_titles(*this->window_), QStringList{page_names.value(TypeParam::key)});
    auto* page = this->template current_page<page_t>();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(pulsing(*page));

    auto* name = find_row<ui_line_widget_t>(page->get_top_tree(), "Waveform Name");
    // The caption is spelled "OverSampling Ratio" here, unlike the Bluetooth pages' row.
    auto* ratio = find_row<ui_spin_widget_t>(page->get_top_tree(), "OverSampling Ratio");
    ASSERT_NE(name, nullptr);
    ASSERT_NE(ratio, nullptr);
    e2e::type_into(name->line_edit, "e2e iot");
    EXPECT_FALSE(pulsing(*page)); // a waveform name is no change of the waveform
    brimvale_test::capture_stdout([&] { e2e::type_into(ratio->spin_box, QString::number(TypeParam::oversampling)); });
    EXPECT_TRUE(pulsing(*page));
    this->update_page(*page);
    EXPECT_FALSE(pulsing(*page));

    // The first child of the first navigation entry switches the stacked layout to the packet
    // tree. The next assertion checks that switch.
    this->click_navigation(*page, page->get_navigation_tree()->topLevelItem(0)->child(0));
    ASSERT_EQ(page->get_stacked_layout()->currentWidget(), page->get_packet_tree());
    auto* packet = find_row<ui_spin_widget_t>(page->get_packet_tree(), TypeParam::packet_spin);
    ASSERT_NE(packet, nullptr);
    brimvale_test::capture_stdout([&] { e2e::type_into(packet->spin_box, QString::number(TypeParam::packet_value)); });
    EXPECT_TRUE(pulsing(*page));
    this->update_page(*page);
    EXPECT_FALSE(pulsing(*page));

    std::uint64_t points = 0;
    brimvale_test::capture_stdout([&] { points = page->get_page_cfg()->get_total_sample_points(); });
    EXPECT_EQ(std::uint64_t(page->get_iq_view()->get_i_curve()->get_point_count()), points);
    EXPECT_EQ(std::uint64_t(page->get_iq_view()->get_q_curve()->get_point_count()), points);
    // The spectrum holds one point per FFT bin, and the FFT length is the waveform's point count
    // rounded up to a power of two. For example, 5000 points gives 8192.
    EXPECT_EQ(std::uint64_t(page->get_fft_view()->get_curve()->get_point_count()), next_power_of_two(points));
    brimvale_test::save_screenshot(this->window_.get(), QString("e2e_iot_%1_tab").arg(TypeParam::key));

    ASSERT_TRUE(this->save_page(*page, arb_path));
    ASSERT_TRUE(this->save_page(*page, state_path));
    const std::string arb = file_bytes(arb_path.toStdString());
    {
        // A fresh configuration given only the name and the case's values must write exactly the
        // page's file. That shows the page adds nothing beyond those values.
        cfg_t reference;
        reference.set_waveform_name("e2e iot");
        TypeParam::apply(reference);
        // The reference keeps the same file name, since the file takes the waveform's name, and
        // sits in its own folder so it does not overwrite the page's file.
        const std::string reference_path = dir.file("reference/e2e iot.ARB");
        // The folder is created before saving into it.
        QDir().mkpath(QString::fromStdString(dir.file("reference")));
        // The fatal assertion sits inside the lambda, so on failure it leaves only the lambda and
        // the byte comparison below still runs.
        brimvale_test::capture_stdout([&] { ASSERT_TRUE(reference.save_waveform_file(reference_path)); });
        ASSERT_GT(arb.size(), points * 4);
        EXPECT_TRUE(arb == file_bytes(reference_path)) << "the page's .ARB differs from the setters' one";
    }
    const std::string section = e2e::state_section(*page->get_page_cfg());

    this->recall_file(state_path);
    ASSERT_EQ(tab_titles(*this->window_), QStringList{page_names.value(TypeParam::key)});
    auto* recalled = this->template current_page<page_t>();
    ASSERT_NE(recalled, nullptr);
    EXPECT_EQ(e2e::state_section(*recalled->get_page_cfg()), section);
    // The recalled tree must show the typed ratio, not the default.
    EXPECT_EQ(find_row<ui_spin_widget_t>(recalled->get_top_tree(), "OverSampling Ratio")->spin_box->value(),
              TypeParam::oversampling);
    EXPECT_FALSE(pulsing(*recalled));

    std::string current;
    brimvale_test::capture_stdout([&] { current = this->download_through_dialog(*recalled, false, QString()); });
    // The current setting, downloaded from the recalled page, must carry the same bytes as the
    // saved file after the five-byte "IQDA " prefix.
    EXPECT_TRUE(current == "IQDA " + arb) << current.size() << " bytes against " << arb.size() + 5;
}

// Custom IQ, then each IoT page with one value of its own: the project recalls them in order,
// each with its section, on the tab that was current.
TEST_F(e2e_iot_window, a_project_of_custom_iq_and_the_iot_pages_recalls_every_tab)
{
    brimvale_test::temp_dir_t dir;
    const QString project_path = QString::fromStdString(dir.file("iot pages.project"));
    QStringList titles{"Custom IQ"};
    // Custom IQ replaces the initial Home tab. Every IoT page after it first gets a new Home tab
    // from the add button.
    brimvale_test::capture_stdout([&] { window_->addTabPage("Custom IQ"); });
    // The IoT pages are opened in this order, not the order of the typed cases; titles records it
    // for the later checks.
    for (int key : {dsq::protocol_type::ieee_802154_oqpsk_bpsk, dsq::protocol_type::ieee_802154_sun_fsk,
                    dsq::protocol_type::ieee_802154_sun_ofdm, dsq::protocol_type::itu_t_g9959}) {
        window_->get_tab_widget()->get_tab_bar()->get_add_button()->click();
        brimvale_test::capture_stdout([&] { window_->addTabPage(page_names.value(key)); });
        titles << page_names.value(key);
    }
    // Pending deferred deletions run once, after all tabs are opened, before the titles are read.
    e2e::run_deferred_deletes();
    ASSERT_EQ(tab_titles(*window_), titles);
    std::vector<std::string> sections;
    for (int i = 0; i < titles.size(); ++i) {
        auto* page = qobject_cast<ui_page_base_t*>(window_->get_tab_widget()->get_page(i));
        ASSERT_NE(page, nullptr);
        ASSERT_TRUE(e2e::wait_for_results(*page));
        // Each IoT tab gets a distinct name so every section differs. Custom IQ keeps its
        // defaults.
        if (i > 0) { // a name of its own, so no two sections are alike
            // The row is searched across the whole page, not only its top tree.
            auto* name = find_row<ui_line_widget_t>(page, "Waveform Name");
            ASSERT_NE(name, nullptr);
            brimvale_test::type(name, QString("tab %1").arg(i));
        }
        sections.push_back(e2e::state_section(*page->get_cfg()));
    }
    // A middle tab is made current, so restoring the current index cannot pass by falling back to
    // the first or last tab.
    const int current = 2;
    window_->get_tab_widget()->set_current_index(current);
    save_project(project_path);
    recall_file(project_path);
    ASSERT_EQ(tab_titles(*window_), titles);
    EXPECT_EQ(window_->get_tab_widget()->get_current_index(), current);
    for (int i = 0; i < titles.size(); ++i) {
        SCOPED_TRACE(titles[i].toStdString());
        auto* page = qobject_cast<ui_page_base_t*>(window_->get_tab_widget()->get_page(i));
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(e2e::state_section(*page->get_cfg()), sections[std::size_t(i)]);
        // Every recalled tab shows waveform points, including the tabs that are not current.
        EXPECT_GT(page->get_iq_view()->get_i_curve()->get_point_count(), 0);
    }
}

} // namespace
