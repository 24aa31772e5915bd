// The program end to end on a ".project" of many O-QPSK BPSK tabs, each with values of its own:
// File > "Recall..." opens every tab with its values, generates the selected one alone, and each
// other tab generates as its job when the user first shows it, never again.
#include "e2e_custom_iq_support.h"
#include "page_view_test_support.h"

#include "gui/shell/page_table.h"
#include "pages/iot/ui_iot_802154_qpsk_page.h"

#include <QtCore/QFile>

namespace {

using brimvale_test::file_dialog_stub_t;
using brimvale_test::message_box_recorder_t;
using e2e::menu_action;
using e2e::tab_titles;
using page_view_test::shown_points;
using page_t = ui_iot_802154_qpsk_page_t;

// Ten tabs, each saved with values of its own, so that a recall that mixed them up or dropped one
// fails the section check below.
constexpr int k_tabs = 10;
// The tab selected when the project is saved; it must stay below k_tabs, and the recall is
// expected to select it again and generate it first.
constexpr int k_current = 6;

class e2e_recalled_project : public e2e::e2e_window_test_t {
protected:
    // qobject_cast gives null for a tab holding a page of another type, so callers check before
    // use.
    page_t* page_at(int index) const { return qobject_cast<page_t*>(window_->get_tab_widget()->get_page(index)); }
    void show_tab(int index) { window_->get_tab_widget()->get_tab_bar()->get_tab_button(index)->click(); }
    // Counts the tabs whose page has a job running, skipping any tab whose page is not of page_t.
    int running_jobs() const
    {
        int running = 0;
        for (int i = 0; i < window_->get_tab_widget()->get_count(); ++i)
            running += page_at(i) && page_at(i)->is_job_running() ? 1 : 0;
        return running;
    }
};

TEST_F(e2e_recalled_project, each_tab_generates_when_first_shown)
{
    brimvale_test::temp_dir_t dir;
    const QString project_path = QString::fromStdString(dir.file("many tabs.project"));
    const QString title = page_names.value(dsq::protocol_type::ieee_802154_oqpsk_bpsk);
    std::vector<std::string> sections;
    for (int i = 0; i < k_tabs; ++i) {
        // The first tab is filled directly; each later one first gets a fresh tab from the add
        // button, and addTabPage then fills it.
        if (i > 0)
            window_->get_tab_widget()->get_tab_bar()->get_add_button()->click();
        brimvale_test::capture_stdout([&] { window_->addTabPage(title); });
        e2e::run_deferred_deletes();
        page_t* page = page_at(i);
        ASSERT_NE(page, nullptr);
        brimvale_test::capture_stdout([&] {
            // Values differ by tab: tab 3, for example, gets an oversampling ratio of 4 + 3 % 4 =
            // 7 and a data length of 20 + 10 * 3 = 50.
            page->get_page_cfg()->set_oversampling_ratio(4 + i % 4);
            page->get_page_cfg()->set_data_length(dsq::uint32(20 + 10 * i));
        });
        // Each tab's state text is kept here and compared with the recalled tab's own after the
        // recall.
        sections.push_back(e2e::state_section(*page->get_cfg()));
    }
    window_->get_tab_widget()->set_current_index(k_current);
    save_project(project_path);

    {
        file_dialog_stub_t dialog(project_path);
        message_box_recorder_t boxes;
        brimvale_test::capture_stdout([&] {
            menu_action(*window_, "&File", "Recall...")->trigger();
            EXPECT_TRUE(window_test::wait_for_recall(*window_));
        });
        EXPECT_TRUE(boxes.records.isEmpty());
    }
    ASSERT_EQ(window_->get_tab_widget()->get_count(), k_tabs);
    EXPECT_EQ(window_->get_tab_widget()->get_current_index(), k_current);
    // One job, for the tab on show; every other tab holds its values and waits.
    EXPECT_EQ(running_jobs(), 1);
    for (int i = 0; i < k_tabs; ++i) {
        ASSERT_NE(page_at(i), nullptr);
        EXPECT_EQ(page_at(i)->is_job_running(), i == k_current) << i;
        EXPECT_EQ(page_at(i)->is_generation_pending(), i != k_current) << i;
    }
    // The shown points are counted only after the job's results arrive and deferred deletions have
    // run.
    ASSERT_TRUE(e2e::wait_for_results(*page_at(k_current)));
    e2e::run_deferred_deletes();
    EXPECT_EQ(shown_points(*page_at(k_current)), int(page_at(k_current)->get_page_cfg()->get_total_sample_points()));
    EXPECT_EQ(running_jobs(), 0);
    brimvale_test::save_screenshot(window_.get(), "recalled_project_current_tab");

    // Starts at one for the current tab's job, already finished above.
    int jobs = 1;
    for (int i = 0; i < k_tabs; ++i) {
        SCOPED_TRACE(i);
        page_t* page = page_at(i);
        EXPECT_EQ(e2e::state_section(*page->get_cfg()), sections[std::size_t(i)]);
        if (i == k_current)
            continue;
        // A first show starts the tab's job; a single running job means none of the earlier tabs
        // is still generating.
        show_tab(i);
        EXPECT_EQ(running_jobs(), 1);
        EXPECT_TRUE(page->is_job_running());
        ASSERT_TRUE(e2e::wait_for_results(*page));
        ++jobs;
        EXPECT_FALSE(page->is_generation_pending());
        EXPECT_EQ(shown_points(*page), int(page->get_page_cfg()->get_total_sample_points()));
        if (i == 2)
            brimvale_test::save_screenshot(window_.get(), "recalled_project_tab_shown_later");
    }
    // One job for the current tab plus one for each of the nine tabs shown later.
    EXPECT_EQ(jobs, k_tabs);
    // Shown again, no tab generates again.
    for (int i = 0; i < k_tabs; ++i) {
        show_tab(i);
        // Checked right after the click, with no waiting, so a job started by showing the tab
        // again would still be counted.
        EXPECT_EQ(running_jobs(), 0) << i;
    }
}

} // namespace
