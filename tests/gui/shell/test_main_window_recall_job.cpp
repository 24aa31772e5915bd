// File > "Recall..." as the window's own work: the file is read on a worker while the window is
// held and busy (a second recall, or one during a project save, does nothing), the old tabs'
// configurations and waveforms are freed on a worker, and the GUI thread's share of a recall
// does not grow with the waveforms the old tabs held.
#include "gui_stall_test_support.h"
#include "main_window_test_support.h"
#include "page_view_test_support.h"

#include "test_support.h"

#include <QtCore/QPointer>
#include <QtCore/QThread>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

using namespace window_test;
using page_test::fake_page_t;

namespace {

constexpr int k_tabs = 3;

// The reader's configuration creator, held on a gate while one is set; notes its thread.
page_test::gate_t* creator_gate = nullptr;
std::atomic<QThread*> creator_thread{nullptr};

std::unique_ptr<dsq::cfg_protocol_base_t> gated_creator(int code)
{
    creator_thread = QThread::currentThread();
    // Off the GUI thread only: held there, nothing could open the gate.
    if (creator_gate && QThread::currentThread() != QCoreApplication::instance()->thread())
        creator_gate->pass();
    return page_test::create_fake_config(code);
}

// Handed to a configuration as its change callback, it goes with the configuration: notes the
// thread that destroys it and holds that thread for as long as freeing a large waveform may take.
struct destruction_note_t {
    std::atomic<QThread*>* thread = nullptr;
    std::chrono::milliseconds hold{0};
    ~destruction_note_t()
    {
        if (thread)
            *thread = QThread::currentThread();
        std::this_thread::sleep_for(hold);
    }
};

// Fills the window with k_tabs fake tabs whose configurations take hold to destroy and note the
// thread that destroys them.
void fill_old_tabs(ui_main_window_t& window, std::chrono::milliseconds hold,
                   std::atomic<QThread*>* freed_on = nullptr)
{
    for (int i = 0; i < k_tabs; ++i) {
        fake_page_t* page = open_fake_tab(window, i);
        ASSERT_TRUE(wait_for_job(*page));
        auto note = std::make_shared<destruction_note_t>(destruction_note_t{freed_on, hold});
        page->cfg()->callback = [note](bool) {};
    }
    run_deferred_deletes();
}

std::vector<QPointer<QWidget>> pages_of(ui_main_window_t& window)
{
    std::vector<QPointer<QWidget>> pages;
    for (int i = 0; i < window.get_tab_widget()->get_count(); ++i)
        pages.emplace_back(window.get_tab_widget()->get_page(i));
    return pages;
}

// Sleeps in the event loop until the recall has shown its tabs, the tab on show its waveform,
// and the old pages are gone; the deferred deletions run as in the program's event loop.
bool sleep_until_recalled(ui_main_window_t& window, const std::vector<QPointer<QWidget>>& old_pages)
{
    QTimer wake; // bounds each sleep
    wake.start(5);
    return page_view_test::sleep_until([&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ui_tab_widget_t* tabs = window.get_tab_widget();
        if (window.is_recalling() || tabs->get_count() != k_tabs)
            return false;
        auto* shown = qobject_cast<ui_page_base_t*>(tabs->get_page(tabs->get_current_index()));
        const auto gone = [](const QPointer<QWidget>& page) { return page.isNull(); };
        return shown && !shown->is_job_running() && std::all_of(old_pages.begin(), old_pages.end(), gone);
    });
}

class main_window_recall_job : public testing::Test {
protected:
    // A project of k_tabs fake tabs named "saved <i>".
    void SetUp() override
    {
        path_ = QString::fromStdString(dir_.file("three.project"));
        save_fake_project(path_, k_tabs, "saved ", k_tabs - 1);
    }
    void TearDown() override
    {
        creator_gate = nullptr;
        QThreadPool::globalInstance()->waitForDone();
        run_deferred_deletes();
    }

    brimvale_test::temp_dir_t dir_;
    QString path_;
};

} // namespace

TEST_F(main_window_recall_job, the_file_is_read_beside_the_held_window)
{
    auto window = make_window(fake_page_table());
    window->set_config_creator(gated_creator);
    window->addTabPage(k_fake_title);
    page_test::gate_t gate;
    creator_gate = &gate;
    gate.close();
    creator_thread = nullptr;
    brimvale_test::file_dialog_stub_t dialogs(path_);
    {
        // Frees a GUI thread that waits for the reading: it shows the whole hold then.
        page_test::gate_opener_t opener(gate, k_job_hold);
        page_test::heartbeat_t heartbeat;
        menu_action(*window, "&File", "Recall...")->trigger();
        ASSERT_TRUE(gate.wait_entered(1));
        EXPECT_TRUE(window->is_recalling());
        EXPECT_FALSE(window->get_tab_widget()->isEnabled());
        EXPECT_FALSE(window->get_menu_bar()->isEnabled());
        EXPECT_EQ(window->cursor().shape(), Qt::BusyCursor);
        EXPECT_EQ(tab_titles(*window), QStringList{k_fake_title}) << "the old tabs stay until the file is read";
        // The window keeps taking events meanwhile.
        bool ticked = false;
        QTimer::singleShot(0, window.get(), [&] { ticked = true; });
        EXPECT_TRUE(brimvale_test::wait_until([&] { return ticked; }));
        window->recall(path_); // a second recall meanwhile starts nothing
        EXPECT_EQ(dialogs.requests.size(), 1);
        EXPECT_TRUE(window->is_recalling()) << "the reading was held all along";
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_recall(*window));
    EXPECT_EQ(gate.entered(), k_tabs) << "one reading, one configuration per tab";
    EXPECT_NE(creator_thread.load(), QThread::currentThread());
    QStringList titles;
    for (int i = 0; i < k_tabs; ++i)
        titles << k_fake_title;
    EXPECT_EQ(tab_titles(*window), titles);
    EXPECT_TRUE(window->get_tab_widget()->isEnabled());
    EXPECT_TRUE(window->get_menu_bar()->isEnabled());
    EXPECT_NE(window->cursor().shape(), Qt::BusyCursor);
    for (int i = 0; i < k_tabs; ++i)
        EXPECT_EQ(static_cast<fake_page_t*>(window->get_tab_widget()->get_page(i))->waveform_tree->shown(),
                  QString("saved %1").arg(i));
}

// A recall asked for while the project is being saved does nothing: the tabs the save writes stay.
TEST_F(main_window_recall_job, a_recall_during_a_project_save_does_nothing)
{
    gated_window_t held;
    std::unique_ptr<ui_main_window_t>& window = held.window;
    page_test::gate_t& gate = held.gate;
    brimvale_test::file_dialog_stub_t dialogs(QString::fromStdString(dir_.file("held.project")));
    gate.close();
    window->_save();
    ASSERT_TRUE(gate.wait_entered(1));
    window->recall(path_);
    EXPECT_FALSE(window->is_recalling());
    gate.open();
    ASSERT_TRUE(wait_for_project_save(*window));
    EXPECT_EQ(tab_titles(*window), QStringList{k_fake_title});
}

// The old tabs' configurations, with their waveforms, are destroyed on a worker.
TEST_F(main_window_recall_job, the_old_tabs_waveforms_are_freed_beside_the_window)
{
    auto window = make_window(fake_page_table());
    std::atomic<QThread*> freed_on{nullptr};
    fill_old_tabs(*window, std::chrono::milliseconds(0), &freed_on);
    const std::vector<QPointer<QWidget>> old_pages = pages_of(*window);
    window->recall(path_);
    ASSERT_TRUE(sleep_until_recalled(*window, old_pages));
    QThreadPool::globalInstance()->waitForDone();
    ASSERT_NE(freed_on.load(), nullptr) << "the old configurations were never destroyed";
    EXPECT_NE(freed_on.load(), QThread::currentThread());
}

// The GUI thread's share of a recall does not grow with the old tabs' waveforms: their
// configurations take seconds each to free, and until the recalled tab on show has its waveform
// and the old pages are gone the GUI thread's longest pause stays far below one such hold (a GUI
// thread that freed them would show them all).
TEST_F(main_window_recall_job, the_gui_threads_share_does_not_grow_with_the_old_waveforms)
{
    auto window = make_window(fake_page_table());
    fill_old_tabs(*window, k_job_hold);
    const std::vector<QPointer<QWidget>> old_pages = pages_of(*window);
    {
        page_test::heartbeat_t heartbeat;
        window->recall(path_);
        EXPECT_TRUE(sleep_until_recalled(*window, old_pages));
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
    }
    window.reset();
    QThreadPool::globalInstance()->waitForDone();
    run_deferred_deletes();
}
