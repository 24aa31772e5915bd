// A page that generates goes away through the window (its tab closed, a recall, the window
// closed): the GUI thread never waits for its job, the generation stops, its configuration goes,
// and the pages that stay generate as before. A page's save under way when the window closes
// ends complete.
#include "gui_stall_test_support.h"
#include "main_window_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"

#include <QtWidgets/QStackedLayout>

#include "gui/shell/ui_tab_bar.h"


using namespace window_test;
using page_test::counters;
using page_test::fake_page_t;
using page_test::gate_opener_t;
using page_test::heartbeat_t;

namespace {

void close_tab(ui_main_window_t& window, int index)
{
    ui_tab_bar_t* bar = window.get_tab_widget()->get_tab_bar();
    auto* close = bar->get_tab_button(index)->findChild<ui_push_button_t*>("CloseButton");
    ASSERT_NE(close, nullptr);
    QTest::mouseClick(close, Qt::LeftButton);
}

// What each case does to the generating page, and how long the GUI thread then went without its
// events; the window is gone for "window".
struct going_t {
    const char* name;
    std::function<void(gated_window_t&)> act;
};

TEST(main_window_page_goes_away, the_generation_stops_and_the_gui_thread_waits_for_nothing)
{
    brimvale_test::temp_dir_t dir;
    const QString project = QString::fromStdString(dir.file("three.project"));
    save_fake_project(project, 3, "recalled", 1);
    const going_t cases[] = {
        {"tab closed", [](gated_window_t& held) { close_tab(*held.window, 1); }},
        {"recall",
         [&project](gated_window_t& held) {
             held.window->recall(project);
             EXPECT_TRUE(wait_for_recall(*held.window));
         }},
        {"window closed", [](gated_window_t& held) { held.window.reset(); }},
    };
    for (const going_t& going : cases) {
        SCOPED_TRACE(going.name);
        gated_window_t held;
        fake_page_t* staying = held.page;
        fake_page_t* generating = open_fake_tab(*held.window, 1);
        ASSERT_NE(generating, nullptr);
        generating->cfg()->points = 100'000;
        const int destroyed = counters().destroyed;
        const int stopped = held.gate.stopped();
        brimvale_test::message_box_recorder_t boxes;
        ASSERT_TRUE(page_test::start_held_update(*generating, held.gate));
        // Held whether stopped or not: a GUI thread that waits for the job, even one already asked to
        // stop, shows the whole hold (the gate's opener frees it then).
        held.gate.hold_through_stop(true);
        qint64 gap = 0;
        {
            gate_opener_t opener(held.gate, k_job_hold);
            heartbeat_t heartbeat;
            going.act(held);
            run_deferred_deletes();
            gap = heartbeat.longest_gap_ms();
        }
        EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the GUI thread did not come back";
        // Past its gate, the generation answers the request the page raised when it went.
        EXPECT_TRUE(held.gate.wait_stopped(stopped + 1)) << "the generation ran on: no stop was asked for";
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_GE(counters().destroyed, destroyed + 1) << "the stopped page's configuration is still there";
        EXPECT_EQ(counters().destroyed_while_generating, 0);
        EXPECT_TRUE(boxes.records.isEmpty());
        if (!held.window)
            continue;
        // The page that stayed (or the recalled one on show) generates as before.
        if (std::string(going.name) == "recall")
            staying = dynamic_cast<fake_page_t*>(held.window->get_tab_widget()->get_page(1));
        ASSERT_NE(staying, nullptr);
        ASSERT_TRUE(wait_for_job(*staying));
        staying->cfg()->points = 777;
        held.window->get_tab_widget()->set_current_index(held.window->get_tab_widget()->get_stack()->indexOf(staying));
        staying->get_update_action()->trigger();
        ASSERT_TRUE(wait_for_job(*staying));
        EXPECT_EQ(page_view_test::shown_points(*staying), 777);
    }
}

// A page's ".state" save held when the window closes: the window goes at once, the save ends
// beside it and its file is complete (the process ends only after the pool's work).
TEST(main_window_page_goes_away, a_pages_save_under_way_ends_after_the_window_closed)
{
    brimvale_test::temp_dir_t dir;
    const QString path = QString::fromStdString(dir.file("page.state"));
    gated_window_t held;
    held.page->cfg()->name = "kept whole";
    brimvale_test::file_dialog_stub_t dialog(path);
    held.gate.close();
    const int entered = held.gate.entered();
    toolbar_action(*held.page, "Save")->trigger();
    ASSERT_TRUE(held.gate.wait_entered(entered + 1));
    const int destroyed = counters().destroyed;
    {
        gate_opener_t opener(held.gate, k_job_hold);
        heartbeat_t heartbeat;
        held.window.reset();
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the window's going waited for the save";
        EXPECT_FALSE(QFile::exists(path)) << "the save was held";
        EXPECT_EQ(counters().destroyed, destroyed) << "the configuration went under its save";
    }
    held.gate.open();
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(counters().destroyed, destroyed + 1);
    EXPECT_EQ(counters().destroyed_while_generating, 0);
    dsq::protocol_state_file_t record;
    record.file_name = QFile::encodeName(path).toStdString();
    ASSERT_TRUE(record.load_state_file(page_test::create_fake_config)) << record.load_error;
    ASSERT_EQ(record.cfg_list.size(), 1u);
    EXPECT_EQ(static_cast<page_test::fake_cfg_t*>(record.cfg_list[0])->name, "kept whole");
    record.clear_cfg_list();
}

} // namespace
