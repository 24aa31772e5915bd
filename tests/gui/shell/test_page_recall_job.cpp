// A page's own Recall reads its ".state" file as the page's job: the page is held while the GUI
// thread goes on, the recalled settings show once the reading ends, a refused file leaves the page
// as it was with its box, and a page closed during the reading stops it with nothing shown.
#include "gui_stall_test_support.h"
#include "gui_test_support.h"
#include "page_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "window_test_support.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolBar>

#include <chrono>
#include <future>
#include <string>
#include <thread>

using namespace page_test;
using namespace page_view_test;

namespace {

// The jobs' gate stays open: only the reading of a state file is held, on a gate of its own.
class page_recall_job : public gated_page_test_t<> {
protected:
    void SetUp() override
    {
        gated_page_test_t<>::SetUp();
        reading_.close();
        current_load_gate() = &reading_;
    }
    void TearDown() override
    {
        reading_.open();
        gated_page_test_t<>::TearDown();
        current_load_gate() = nullptr;
    }
    // A ".state" file of the page's own class, named "Recalled" with 7 cycles.
    QString write_state(const std::string& name)
    {
        const QString path = QString::fromStdString(dir_.file(name));
        current_load_gate() = nullptr;
        fake_page_t source;
        source.cfg()->name = "Recalled";
        source.cfg()->cycles = 7;
        EXPECT_TRUE(source.save_state_to_file(path));
        current_load_gate() = &reading_;
        return path;
    }

    gate_t reading_;
    brimvale_test::temp_dir_t dir_;
};

TEST_F(page_recall_job, the_file_is_read_beside_the_window_with_the_page_held)
{
    const QString path = write_state("recalled.state");
    fake_page_t& p = page();
    own_cfg_t* before = p.waveform_tree->cfg;
    brimvale_test::message_box_recorder_t boxes;
    heartbeat_t heartbeat;
    {
        gate_opener_t opener(reading_, k_job_hold); // frees a GUI thread that waits: it shows the whole hold then
        brimvale_test::file_dialog_stub_t dialog(path);
        action(p, "Recall")->trigger();
        ASSERT_TRUE(reading_.wait_entered(1));
        QCoreApplication::processEvents();
        EXPECT_TRUE(p.is_job_running());
        EXPECT_FALSE(p.get_tool_bar()->isEnabled());
        EXPECT_FALSE(p.get_setup_panel()->isEnabled());
        EXPECT_EQ(p.waveform_tree->cfg, before);
        EXPECT_EQ(p.waveform_tree->shown(), "Default");
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread stopped";
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_TRUE(p.get_tool_bar()->isEnabled());
    EXPECT_NE(p.cfg(), before);
    EXPECT_EQ(p.cfg()->name, "Recalled");
    EXPECT_EQ(p.cfg()->cycles, 7);
    EXPECT_EQ(p.waveform_tree->shown(), "Recalled");
    EXPECT_EQ(p.packet_tree->cfg, p.cfg());
    EXPECT_EQ(p.cfg()->generated, 1) << "the recalled configuration generates once read";
}

// A file of another page, read beside the window: the box comes once the reading ends, and the
// page keeps its configuration, its trees and its stale preview.
TEST_F(page_recall_job, a_refused_file_keeps_the_page_as_it_was_with_its_box)
{
    const QString path = QString::fromStdString(dir_.file("foreign.state"));
    {
        current_load_gate() = nullptr;
        foreign_cfg_t foreign;
        dsq::protocol_state_file_t write;
        write.file_name = path.toStdString();
        write.cfg_list = {&foreign};
        ASSERT_TRUE(write.save_state_file());
        current_load_gate() = &reading_;
    }
    fake_page_t& p = page();
    own_cfg_t* before = p.cfg();
    p.cfg()->name = "Edited";
    p.waveform_tree->refresh_from_cfg();
    p.cfg()->callback(true); // the preview no longer matches
    const int generations = counters().generations;
    brimvale_test::message_box_recorder_t boxes;
    {
        gate_opener_t opener(reading_, k_job_hold);
        p.recall_from_state_file(path);
        ASSERT_TRUE(reading_.wait_entered(1));
        QCoreApplication::processEvents();
        EXPECT_TRUE(boxes.records.isEmpty());
        opener.dismiss();
    }
    ASSERT_TRUE(wait_for_results(p));
    ASSERT_EQ(boxes.records.size(), 1);
    EXPECT_EQ(boxes.records[0].title, "Error");
    EXPECT_EQ(boxes.records[0].text, "Cannot recall '" + path + "': it holds no configuration of this page.");
    EXPECT_EQ(p.cfg(), before);
    EXPECT_EQ(p.cfg()->name, "Edited");
    EXPECT_EQ(p.waveform_tree->shown(), "Edited");
    EXPECT_TRUE(pulsing(p));
    EXPECT_EQ(counters().generations, generations);
    EXPECT_TRUE(p.get_tool_bar()->isEnabled());
}

// Closed while its reading is held, the page goes at once; the reading stops at the gate, the
// configuration it read goes beside the window, and nothing is shown or generated.
TEST_F(page_recall_job, a_page_closed_during_the_reading_stops_it_with_nothing_shown)
{
    const QString path = write_state("recalled.state");
    QThreadPool::globalInstance()->waitForDone();
    const int live = counters().live;
    QPointer<fake_page_t> p = new fake_page_t();
    p->show();
    ASSERT_TRUE(window_test::wait_for_job(*p)); // its first preview
    const int generated = counters().generations;
    brimvale_test::message_box_recorder_t boxes;
    heartbeat_t heartbeat;
    {
        gate_opener_t opener(reading_, k_job_hold);
        p->recall_from_state_file(path);
        ASSERT_TRUE(reading_.wait_entered(1));
        p->close();
        window_test::run_deferred_deletes();
        EXPECT_TRUE(p.isNull()) << "the page waited for its reading";
        EXPECT_TRUE(reading_.wait_stopped(1)) << "the reading was not asked to stop";
        opener.dismiss();
    }
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::processEvents();
    EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms);
    EXPECT_TRUE(boxes.records.isEmpty());
    EXPECT_EQ(counters().generations, generated) << "nothing generated after the close";
    EXPECT_EQ(counters().live, live) << "what the page and its reading held is freed";
    delete p.data();
}

// A stop (the window going) that comes once the reading has ended but before the page took what
// it read drops that too; a borrower (a project save) goes on at once with the configuration the
// page kept, whether it asks after the stop or already waits for those results when it comes.
TEST_F(page_recall_job, a_stop_drops_a_reading_not_yet_taken_and_frees_its_borrower)
{
    const struct {
        const char* name;
        bool waiting_at_the_stop;
    } cases[] = {{"asks after the stop", false}, {"waits at the stop", true}};
    const QString path = write_state("recalled.state");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fake_page_t& p = page();
        p.cfg()->name = "Edited";
        p.waveform_tree->refresh_from_cfg();
        own_cfg_t* before = p.cfg();
        const int generations = counters().generations;
        brimvale_test::message_box_recorder_t boxes;
        reading_.close();
        const int entered = reading_.entered();
        p.recall_from_state_file(path);
        ASSERT_TRUE(reading_.wait_entered(entered + 1));
        const ui_page_base_t::cfg_loan_t loan = p.lend_cfg();
        reading_.open();
        QThreadPool::globalInstance()->waitForDone(); // read: its results wait for the GUI thread
        std::future<dsq::cfg_protocol_base_t*> taken;
        auto borrow = [&] { taken = std::async(std::launch::async, [&loan] { return loan.take(); }); };
        if (c.waiting_at_the_stop) {
            // Nothing wakes it from here on but the stop: once counted, it sleeps in its wait. The
            // GUI thread takes no events meanwhile, so the results stay queued.
            borrow();
            const auto patience = std::chrono::steady_clock::now() + k_ample_wait;
            while (p.waiting_borrowers() == 0 && std::chrono::steady_clock::now() < patience)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            ASSERT_EQ(p.waiting_borrowers(), 1);
            EXPECT_NE(taken.wait_for(std::chrono::seconds(0)), std::future_status::ready);
        }
        p.stop_generation();
        if (!c.waiting_at_the_stop)
            borrow();
        if (taken.wait_for(k_ample_wait) != std::future_status::ready) {
            page_.reset(); // a page that goes wakes its borrowers: the failure ends
            taken.wait();
            FAIL() << "the borrower waited for results that a stop dropped";
        }
        QCoreApplication::processEvents(); // the results come, and are not taken
        EXPECT_EQ(taken.get(), before);
        loan.release();
        ASSERT_TRUE(wait_for_results(p));
        EXPECT_EQ(p.cfg(), before);
        EXPECT_EQ(p.cfg()->name, "Edited");
        EXPECT_EQ(p.waveform_tree->shown(), "Edited");
        EXPECT_EQ(counters().generations, generations);
        EXPECT_TRUE(boxes.records.isEmpty());
        EXPECT_TRUE(p.get_tool_bar()->isEnabled());
    }
}

// Adopting what a Recall read raises a stop (the configuration it replaces stops generating) while
// the GUI thread takes the results: a borrower that waits for them waits on until that step has
// ended, then takes the recalled configuration, never the one replaced or one half adopted.
TEST_F(page_recall_job, a_stop_raised_while_the_results_are_taken_keeps_the_borrower_waiting)
{
    const QString path = write_state("recalled.state");
    fake_page_t& p = page();
    own_cfg_t* before = p.cfg();
    p.recall_from_state_file(path);
    ASSERT_TRUE(reading_.wait_entered(1));
    const ui_page_base_t::cfg_loan_t loan = p.lend_cfg();
    auto taken = std::async(std::launch::async, [&loan] { return loan.take(); });
    int adoptions = 0;
    bool went_on_while_taking = false;
    p.waveform_tree->on_set_cfg = [&] {
        // The stop of the replaced configuration is raised by now; the packet tree still shows it.
        ++adoptions;
        went_on_while_taking = taken.wait_for(k_fault_chance) == std::future_status::ready;
    };
    reading_.open();
    ASSERT_TRUE(brimvale_test::wait_until([&] { return adoptions > 0; }));
    p.waveform_tree->on_set_cfg = nullptr;
    EXPECT_EQ(adoptions, 1);
    EXPECT_FALSE(went_on_while_taking) << "the borrower took the configuration while the results were taken";
    ASSERT_EQ(taken.wait_for(k_ample_wait), std::future_status::ready);
    dsq::cfg_protocol_base_t* lent = taken.get();
    EXPECT_NE(lent, before);
    EXPECT_EQ(lent, p.cfg()) << "not the configuration the page holds";
    EXPECT_EQ(static_cast<own_cfg_t*>(lent)->name, "Recalled");
    EXPECT_EQ(p.packet_tree->cfg, lent);
    loan.release();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(p.cfg()->cycles, 7);
    EXPECT_EQ(p.waveform_tree->shown(), "Recalled");
}

} // namespace
