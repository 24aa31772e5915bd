// A page that goes away (closed, destroyed, its configuration replaced) while its job runs: the
// GUI thread waits for nothing, a generation stops at its next look and leaves nothing behind, and
// a save or download under way ends complete beside the window.
#include "gui_stall_test_support.h"
#include "gui_test_support.h"
#include "instrument_test_support.h"
#include "page_test_support.h"
#include "page_view_test_support.h"
#include "test_support.h"
#include "window_test_support.h"

#include "files_io/arb_file_writer.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QThreadPool>
#include <QtWidgets/QAction>
#include <QtWidgets/QToolBar>
#include <QtGui/private/qzipreader_p.h>

#include <algorithm>
#include <chrono>
#include <iterator>
#include <new>
#include <string>

using namespace page_test;
using namespace page_view_test;

namespace {

enum class leaving_t { close, destroy };

// Closes the page as its tab does (deleted from the event loop) or destroys it at once, as the
// window's end does.
void leave(fake_page_t* page, leaving_t how)
{
    if (how == leaving_t::close) {
        page->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    } else {
        delete page;
    }
}

using page_goes_away = gated_page_test_t<>;

TEST_F(page_goes_away, its_generation_stops_and_the_gui_thread_waits_for_nothing)
{
    for (const leaving_t how : {leaving_t::close, leaving_t::destroy}) {
        SCOPED_TRACE(how == leaving_t::close ? "closed" : "destroyed");
        const int destroyed = counters().destroyed;
        const int live = counters().live;
        auto* p = new fake_page_t();
        QPointer<fake_page_t> alive(p);
        p->cfg()->points = 100'000;
        brimvale_test::message_box_recorder_t boxes;
        const int stopped = gate_.stopped();
        ASSERT_TRUE(start_held_update(*p, gate_));
        std::string output;
        qint64 gap = 0;
        {
            // Frees a GUI thread that waits for the job: it shows the whole hold then.
            gate_opener_t opener(gate_, k_job_hold);
            heartbeat_t heartbeat;
            output = brimvale_test::capture_stdout([&] { leave(p, how); });
            gap = heartbeat.longest_gap_ms();
            opener.leave_closed();
        }
        EXPECT_TRUE(alive.isNull());
        EXPECT_LT(gap, k_gap_far_below_hold_ms) << "ms the GUI thread did not come back";
        // Stopped while the gate stays closed: the generation looked at its request.
        EXPECT_TRUE(gate_.wait_stopped(stopped + 1)) << "the generation did not stop while its gate stayed closed";
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(counters().destroyed, destroyed + 1);
        EXPECT_EQ(counters().destroyed_while_generating, 0);
        EXPECT_EQ(counters().live, live);
        EXPECT_TRUE(boxes.records.isEmpty());
        EXPECT_EQ(output, "");
        gate_.open();
    }
}

// A configuration adopted during a generation stops that generation (its results are for the one
// replaced) without waiting for it; the new one generates once the job is over, and Update works
// after it as always.
TEST_F(page_goes_away, a_replaced_configuration_stops_its_generation)
{
    fake_page_t& p = page();
    p.cfg()->points = 1000;
    const int destroyed = counters().destroyed;
    const int stopped = gate_.stopped();
    ASSERT_TRUE(start_held_update(p, gate_));
    {
        gate_opener_t opener(gate_, k_job_hold);
        heartbeat_t heartbeat;
        auto fresh = std::make_unique<own_cfg_t>();
        fresh->points = 700;
        p.set_cfg(std::move(fresh));
        EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread did not come back";
        opener.leave_closed();
    }
    EXPECT_TRUE(gate_.wait_stopped(stopped + 1)) << "the generation did not stop while its gate stayed closed";
    gate_.open();
    ASSERT_TRUE(wait_for_results(p));
    ASSERT_TRUE(wait_for_results(p)); // the adopted configuration's own generation
    EXPECT_EQ(shown_points(p), 700);
    QThreadPool::globalInstance()->waitForDone();
    EXPECT_EQ(counters().destroyed, destroyed + 1);
    EXPECT_EQ(counters().destroyed_while_generating, 0);

    p.cfg()->points = 900;
    p.get_update_action()->trigger();
    ASSERT_TRUE(wait_for_results(p));
    EXPECT_EQ(shown_points(p), 900);
    EXPECT_TRUE(p.get_tool_bar()->isEnabled());
}

using page_goes_away_delivering = gated_page_test_t<brimvale_test::instrument_registry_test_t>;

// What a ".state" archive holds, entry by entry: its own bytes carry the time it was written.
std::string archive_entries(const std::string& file)
{
    QZipReader reader(QString::fromStdString(file));
    std::string entries;
    for (const QZipReader::FileInfo& entry : reader.fileInfoList())
        entries += entry.filePath.toStdString() + '\n' + reader.fileData(entry.filePath).toStdString() + '\n';
    return entries;
}

// A ".state" save, an ".ARB" save and a download that run when their page goes are not stopped
// (the fake's give up on a stop, as the real ones do): they end beside the window, and what they
// wrote equals what they write when the page stays.
TEST_F(page_goes_away_delivering, a_save_or_download_under_way_ends_complete)
{
    brimvale_test::temp_dir_t dir;
    registry().add_lan_resource("localhost");
    ASSERT_TRUE(registry().connect_resource(k_localhost));
    enum class kind_t { state, arb, download };
    for (const kind_t kind : {kind_t::state, kind_t::arb, kind_t::download}) {
        const char* const names[] = {"state", "arb", "download"};
        SCOPED_TRACE(names[int(kind)]);
        // What the delivery writes, once with the page staying and once with it gone meanwhile.
        const auto deliver = [&](bool go_away, const std::string& file) {
            auto* p = new fake_page_t();
            own_cfg_t* cfg = p->cfg();
            cfg->name = "delivered";
            cfg->cycles = 7;
            cfg->held_header = dsq::get_arb_file_header("delivered.ARB", fake_cfg_t::k_code);
            cfg->held_iq.assign(300'000, std::complex<double>(0.5, -0.25));
            cfg->held_iq[12345] = std::complex<double>(-0.75, 0.125);
            const std::size_t stored = instrument_->stored_files().size();
            const int destroyed = counters().destroyed;
            const int stopped = gate_.stopped();
            const int under_stop = counters().deliveries_under_stop;
            brimvale_test::message_box_recorder_t boxes;
            brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(file));
            gate_.close();
            const int entered = gate_.entered();
            if (kind == kind_t::download)
                p->download_waveform_to_instrument(k_localhost);
            else
                window_test::toolbar_action(*p, "Save")->trigger();
            EXPECT_TRUE(gate_.wait_entered(entered + 1));
            if (go_away) {
                // Frees a GUI thread that waits for the delivery: it shows the whole hold then.
                gate_opener_t opener(gate_, k_job_hold);
                heartbeat_t heartbeat;
                leave(p, leaving_t::close);
                EXPECT_LT(heartbeat.longest_gap_ms(), k_gap_far_below_hold_ms) << "ms the GUI thread did not come back";
                EXPECT_EQ(counters().destroyed, destroyed) << "the configuration went under its save";
            }
            gate_.open();
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            // Read once the delivery is over: a stop raised when the page went stood in it to its end.
            EXPECT_EQ(gate_.stopped(), stopped) << "a save or download is never stopped";
            EXPECT_EQ(counters().deliveries_under_stop, under_stop) << "a save or download ran under a stop request";
            if (!go_away)
                delete p;
            QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(counters().destroyed, destroyed + 1);
            EXPECT_EQ(counters().destroyed_while_generating, 0);
            EXPECT_TRUE(boxes.records.isEmpty());
            if (kind == kind_t::state)
                return archive_entries(file);
            if (kind == kind_t::arb)
                return brimvale_test::file_bytes(file);
            EXPECT_EQ(instrument_->stored_files().size(), stored + 1);
            return instrument_->stored_files().size() > stored ? instrument_->stored_message(stored) : std::string();
        };
        // One name in two folders: an ".ARB" file's header names its file.
        const std::string name = std::string("delivered") + (kind == kind_t::state ? ".state" : ".ARB");
        QDir(QString::fromStdString(dir.file("staying"))).mkpath(".");
        QDir(QString::fromStdString(dir.file("gone"))).mkpath(".");
        const std::string staying = deliver(false, dir.file("staying/" + name));
        const std::string gone = deliver(true, dir.file("gone/" + name));
        EXPECT_GT(staying.size(), kind == kind_t::state ? 100u : 300'000u * 4);
        if (kind == kind_t::download) {
            // The instrument's store is the ".ARB" file of the waveform, byte for byte.
            dsq::lib_iq_data_arr_t iq(300'000, std::complex<double>(0.5, -0.25));
            iq[12345] = std::complex<double>(-0.75, 0.125);
            const std::string arb = dir.file("delivered.ARB");
            ASSERT_TRUE(dsq::save_arb_file(dsq::get_arb_file_header("delivered.ARB", fake_cfg_t::k_code), iq, arb));
            EXPECT_TRUE(gone == "IQDA " + brimvale_test::file_bytes(arb)) << "the store is not the waveform's file";
        }
        EXPECT_TRUE(staying == gone) << "what a page that went wrote differs from what a staying one writes: "
                                     << staying.size() << " and " << gone.size() << " bytes, first difference at "
                                     << std::distance(staying.begin(), std::mismatch(staying.begin(), staying.end(),
                                                                                     gone.begin(), gone.end()).first);
    }
}

} // namespace

namespace {

// Room for one page at a time: a page built after another one went takes the same memory, as an
// allocator may well give it, so that anything still pointing at the gone page reaches the new one.
class page_room_t {
public:
    fake_page_t* build() { return new (bytes_) fake_page_t(); }
    // Destroys the page at once, as the window's end does.
    static void destroy(fake_page_t* page) { page->~fake_page_t(); }

private:
    alignas(fake_page_t) unsigned char bytes_[sizeof(fake_page_t)];
};

} // namespace

// A configuration that calls its change callback from a job's worker after its page was destroyed
// (an Update queued behind a busy pool, a save or a download starting late) reaches no page: not
// the gone one, nor one built since in its memory.
TEST_F(page_goes_away, a_callback_from_a_worker_after_the_page_went_reaches_no_page)
{
    brimvale_test::temp_dir_t dir;
    gate_t callback_gate;
    page_room_t room;
    for (const char* job : {"update", "save"}) {
        SCOPED_TRACE(job);
        fake_page_t* gone = room.build();
        gone->cfg()->callback_gate = &callback_gate;
        callback_gate.close();
        const int entered = callback_gate.entered();
        const int callbacks = counters().worker_callbacks;
        brimvale_test::file_dialog_stub_t dialog(QString::fromStdString(dir.file("late.ARB")));
        if (std::string(job) == "update")
            gone->get_update_action()->trigger();
        else
            window_test::toolbar_action(*gone, "Save")->trigger();
        ASSERT_TRUE(callback_gate.wait_entered(entered + 1));
        {
            gate_opener_t opener(callback_gate, k_job_hold); // frees a page that waits for its job
            page_room_t::destroy(gone);
            opener.leave_closed();
        }
        fake_page_t* next = room.build();
        ASSERT_FALSE(pulsing(*next));
        callback_gate.open(); // the gone page's configuration calls back now, from its worker
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::processEvents();
        EXPECT_EQ(counters().worker_callbacks, callbacks + 1);
        EXPECT_FALSE(pulsing(*next)) << "the gone page's configuration reached the page built in its place";
        page_room_t::destroy(next);
        QThreadPool::globalInstance()->waitForDone();
    }
}
