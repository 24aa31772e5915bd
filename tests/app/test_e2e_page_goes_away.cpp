// The program end to end: a Custom IQ page generating a large waveform goes away (its tab closed,
// a recall, the window closed). The GUI thread keeps turning, the generation ends soon after, the
// memory it held is given back, and a page that stayed generates as before.
#include "app_test_support.h"
#include "gui_stall_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_title_bar.h"
#include "gui/widgets/ui_push_button.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <malloc.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <functional>
#include <string>
#include <memory>

namespace {

using page_test::heartbeat_t;

// 6e6 samples: about 1 s of a first generation and some 200 MB at its peak.
constexpr dsq::uint32 k_frames = 20;
constexpr qint64 k_longest_gap_ms = 100;

// What the allocator holds for the program (its arenas in use and its mapped blocks).
double allocated_mb()
{
    malloc_trim(0);
    const struct mallinfo2 info = mallinfo2();
    return double(info.uordblks + info.hblkhd) / (1024.0 * 1024.0);
}

bool pool_idle()
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}

// Runs the event loop (deferred deletions too) until done() holds or 20 s passed.
bool run_until(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return done();
}

ui_custom_iq_page_t* add_custom_iq_tab(ui_main_window_t& window, int index)
{
    if (index > 0)
        window.get_tab_widget()->get_tab_bar()->get_add_button()->click();
    brimvale_test::capture_stdout([&] { window.addTabPage(page_names.value(dsq::protocol_type::custom_iq)); });
    auto* page = dynamic_cast<ui_custom_iq_page_t*>(window.get_tab_widget()->get_page(index));
    EXPECT_NE(page, nullptr);
    if (page) {
        EXPECT_TRUE(run_until([&] { return !page->is_job_running() && pool_idle(); }));
    }
    return page;
}

void make_large(ui_custom_iq_page_t& page)
{
    dsq::custom_iq_t& engine = *page.get_custom_iq_cfg()->get_engine();
    engine.set_symbol_length(100000);
    engine.set_waveform_frame_number(k_frames);
    engine.set_oversampling(3);
}

struct going_t {
    const char* name;
    std::function<void(std::unique_ptr<ui_main_window_t>&)> act;
};

TEST(e2e_page_goes_away, a_large_custom_iq_generation_stops_and_gives_its_memory_back)
{
    brimvale_test::temp_dir_t dir;
    // The whole generation, for the time a stopped one may take at most.
    double full_ms = 0;
    std::string project;
    {
        auto window = app_test::make_main_window();
        ui_custom_iq_page_t* page = add_custom_iq_tab(*window, 0);
        ASSERT_NE(page, nullptr);
        dsq::protocol_state_file_t record;
        record.file_name = dir.file("one tab.project");
        record.cfg_list.push_back(page->get_cfg());
        ASSERT_TRUE(record.save_state_file());
        record.cfg_list.clear();
        project = record.file_name;
        make_large(*page);
        QElapsedTimer clock;
        clock.start();
        page->get_update_action()->trigger();
        ASSERT_TRUE(run_until([&] { return !page->is_job_running(); }));
        full_ms = double(clock.elapsed());
        EXPECT_GT(page->get_custom_iq_cfg()->get_engine()->get_iq_data().size(), 5'000'000u);
    }
    run_until(pool_idle);
    // A recall builds its page in the GUI thread whatever runs: the same recall over an idle page
    // says what that costs here.
    qint64 idle_recall_gap = 0;
    {
        auto window = app_test::make_main_window();
        ASSERT_NE(add_custom_iq_tab(*window, 0), nullptr);
        heartbeat_t heartbeat;
        brimvale_test::capture_stdout([&] { window->recall(QString::fromStdString(project)); });
        ASSERT_TRUE(run_until([&] { return !window->is_recalling() && pool_idle(); }));
        idle_recall_gap = heartbeat.longest_gap_ms();
    }
    run_until(pool_idle);

    const going_t cases[] = {
        {"tab closed",
         [](std::unique_ptr<ui_main_window_t>& window) {
             ui_tab_bar_t* bar = window->get_tab_widget()->get_tab_bar();
             bar->get_tab_button(1)->findChild<ui_push_button_t*>("CloseButton")->click();
         }},
        {"recall", [&project](std::unique_ptr<ui_main_window_t>& window) {
             brimvale_test::capture_stdout([&] { window->recall(QString::fromStdString(project)); });
         }},
        {"window closed",
         [](std::unique_ptr<ui_main_window_t>& window) {
             window->get_title_bar()->get_close_button()->click();
             window.reset();
         }},
    };
    for (const going_t& going : cases) {
        SCOPED_TRACE(going.name);
        auto window = app_test::make_main_window();
        ui_custom_iq_page_t* staying = add_custom_iq_tab(*window, 0);
        ui_custom_iq_page_t* generating = add_custom_iq_tab(*window, 1);
        ASSERT_TRUE(staying && generating);
        const double before = allocated_mb();
        make_large(*generating);
        QPointer<QWidget> gone(generating);
        generating->get_update_action()->trigger();
        QElapsedTimer pause;
        pause.start();
        while (pause.elapsed() < 150)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        ASSERT_TRUE(generating->is_job_running()) << "the generation ended before the page went";
        heartbeat_t heartbeat;
        QElapsedTimer clock;
        clock.start();
        going.act(window);
        ASSERT_TRUE(run_until([&] { return gone.isNull() && pool_idle() && !(window && window->is_recalling()); }));
        const double stop_ms = double(clock.elapsed());
        const qint64 allowed = std::string(going.name) == "recall"
                                   ? std::max(k_longest_gap_ms, idle_recall_gap + k_longest_gap_ms / 2)
                                   : k_longest_gap_ms;
        EXPECT_LT(heartbeat.longest_gap_ms(), allowed) << "ms the GUI thread did not come back (a recall over an "
                                                       << "idle page: " << idle_recall_gap << " ms)";
        EXPECT_LT(stop_ms, std::min(500.0, full_ms / 4)) << "ms until the job ended; a whole generation took "
                                                         << full_ms << " ms";
        EXPECT_LT(allocated_mb() - before, 20.0) << "MB the generation still holds";
        if (!window)
            continue;
        // The page that stayed (the recalled one after a recall) generates as before.
        auto* page = dynamic_cast<ui_custom_iq_page_t*>(window->get_tab_widget()->get_page(0));
        ASSERT_NE(page, nullptr);
        window->get_tab_widget()->set_current_index(0);
        ASSERT_TRUE(run_until([&] { return !page->is_job_running(); }));
        page->get_custom_iq_cfg()->get_engine()->set_symbol_length(1234);
        page->get_update_action()->trigger();
        ASSERT_TRUE(run_until([&] { return !page->is_job_running(); }));
        EXPECT_EQ(page->get_custom_iq_cfg()->get_engine()->get_iq_data().size(),
                  page->get_custom_iq_cfg()->get_engine()->get_total_sample_points());
        EXPECT_GT(page_view_test::shown_points(*page), 0);
        brimvale_test::save_screenshot(window.get(), QString("page_goes_away_%1").arg(going.name).replace(' ', '_'));
    }
}

} // namespace
