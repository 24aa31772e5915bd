// The program end to end: a Custom IQ page generating a large waveform goes away (its tab closed,
// a recall, the window closed) while its generation is held at a look at its stop request. The
// GUI thread never waits for it, the generation stops at that look and does no more than its
// unwinding checks after it, the memory it held is given back, and a page that stayed generates
// as before.
#include "app_test_support.h"
#include "gui_stall_test_support.h"
#include "look_hold.h"
#include "page_view_test_support.h"
#include "stop_test_support.h"
#include "test_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_title_bar.h"
#include "gui/widgets/ui_push_button.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"

#include <malloc.h>

#include <QtCore/QElapsedTimer>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <functional>
#include <string>
#include <memory>

namespace {

using page_test::heartbeat_t;

// 6e6 samples, some 200 MB at the peak: a stopped generation that kept its half result would
// hold far more than the allocator's own slack.
constexpr dsq::uint32 k_frames = 20;
// How long the generation is held while its page goes, and the longest the GUI thread may then go
// without its events: a window that waits for the job shows the whole hold. A recall builds its
// page on the GUI thread (some 200 ms idle, a second on a loaded machine): the bound leaves room.
constexpr auto k_hold = std::chrono::seconds(10);
constexpr qint64 k_gap_far_below_hold_ms = 3000;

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

// Runs the event loop (deferred deletions too) until done() holds or 120 s passed (a bound for a
// hang only: a loaded machine may take long over a large generation).
bool run_until(const std::function<bool()>& done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 120000) {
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

// Holds every worker of the global pool, so that a job started meanwhile waits in its queue, until
// released or the hold passed (which frees a GUI thread that wrongly waits for such a job).
class pool_hold_t {
public:
    pool_hold_t()
    {
        const int workers = QThreadPool::globalInstance()->maxThreadCount();
        for (int i = 0; i < workers; ++i)
            QThreadPool::globalInstance()->start(QRunnable::create([this] {
                std::unique_lock<std::mutex> lock(mutex_);
                ++holding_;
                changed_.notify_all();
                changed_.wait_for(lock, k_hold, [this] { return released_; });
            }));
        std::unique_lock<std::mutex> lock(mutex_);
        all_held_ = changed_.wait_for(lock, std::chrono::seconds(20), [&] { return holding_ == workers; });
    }
    ~pool_hold_t()
    {
        release();
        QThreadPool::globalInstance()->waitForDone();
    }
    pool_hold_t(const pool_hold_t&) = delete;
    pool_hold_t& operator=(const pool_hold_t&) = delete;

    bool all_held() const { return all_held_; }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    int holding_ = 0;
    bool released_ = false;
    bool all_held_ = false;
};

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
    // The looks of a whole generation: the stopped ones are held halfway.
    std::uint64_t full_looks = 0;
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
        brimvale_test::look_hold_t counting(0);
        page->get_update_action()->trigger();
        ASSERT_TRUE(run_until([&] { return !page->is_job_running() && pool_idle(); }));
        full_looks = counting.looks();
        EXPECT_GT(page->get_custom_iq_cfg()->get_engine()->get_iq_data().size(), 5'000'000u);
    }
    run_until(pool_idle);
    ASSERT_GE(full_looks, 8u) << "too few looks to hold the generation halfway";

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
        {
            // Held whether its request is raised or not: a GUI thread that waits for the job, even
            // one asked to stop, shows the whole hold.
            brimvale_test::look_hold_t hold(full_looks / 2, k_hold);
            generating->get_update_action()->trigger();
            ASSERT_TRUE(hold.wait_held()) << "the generation never reached its held look";
            qint64 gap = 0;
            {
                heartbeat_t heartbeat;
                going.act(window);
                EXPECT_TRUE(run_until([&] { return gone.isNull(); })) << "the page stayed";
                gap = heartbeat.longest_gap_ms();
            }
            hold.release();
            ASSERT_TRUE(run_until([&] { return gone.isNull() && pool_idle() && !(window && window->is_recalling()); }));
            EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the GUI thread did not come back";
            EXPECT_TRUE(hold.raised_at_release()) << "no stop was asked for when the page went";
            EXPECT_LE(hold.looks_after_release_raised(), k_looks_after_stop_max) << "the generation went on";
            EXPECT_LT(hold.looks(), full_looks) << "the generation ran to its end";
        }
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

// A Custom OFDM tab closed while its ".ARB" save waits for a worker: the save, which generates the
// waveform again, is never stopped with its page and writes the same file as a page that stays.
TEST(e2e_page_goes_away, a_custom_ofdm_tab_closed_during_its_arb_save_writes_the_whole_file)
{
    brimvale_test::temp_dir_t dir;
    // The same file name in two folders: the name goes into the file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("staying"))));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(dir.file("closed"))));
    const QString staying_path = QString::fromStdString(dir.file("staying/wave.ARB"));
    const QString closed_path = QString::fromStdString(dir.file("closed/wave.ARB"));
    auto window = app_test::make_main_window();
    const QString title = page_names.value(dsq::protocol_type::custom_ofdm);
    brimvale_test::capture_stdout([&] { window->addTabPage(title); });
    window->get_tab_widget()->get_tab_bar()->get_add_button()->click();
    brimvale_test::capture_stdout([&] { window->addTabPage(title); });
    auto* staying = dynamic_cast<ui_ofdm_page_t*>(window->get_tab_widget()->get_page(0));
    auto* closing = dynamic_cast<ui_ofdm_page_t*>(window->get_tab_widget()->get_page(1));
    ASSERT_TRUE(staying && closing);
    brimvale_test::message_box_recorder_t boxes;
    {
        brimvale_test::file_dialog_stub_t dialog(staying_path);
        brimvale_test::capture_stdout([&] {
            app_test::toolbar_action(*staying, "Save")->trigger();
            ASSERT_TRUE(app_test::wait_for_job(*staying));
        });
    }
    const std::string staying_file = brimvale_test::file_bytes(staying_path.toStdString());
    ASSERT_FALSE(staying_file.empty());

    QPointer<QWidget> gone(closing);
    {
        pool_hold_t hold;
        ASSERT_TRUE(hold.all_held());
        brimvale_test::file_dialog_stub_t dialog(closed_path);
        brimvale_test::capture_stdout([&] { app_test::toolbar_action(*closing, "Save")->trigger(); });
        ASSERT_TRUE(closing->is_job_running()) << "the save did not start as the page's job";
        ui_tab_bar_t* bar = window->get_tab_widget()->get_tab_bar();
        bar->get_tab_button(1)->findChild<ui_push_button_t*>("CloseButton")->click();
        ASSERT_TRUE(run_until([&] { return gone.isNull(); }));
        EXPECT_FALSE(QFile::exists(closed_path)) << "the save was held";
        hold.release();
    }
    brimvale_test::capture_stdout([&] { run_until(pool_idle); });
    EXPECT_TRUE(brimvale_test::file_bytes(closed_path.toStdString()) == staying_file)
        << "the closed tab's file differs from the staying one's";
    EXPECT_TRUE(boxes.records.isEmpty());
}

} // namespace
