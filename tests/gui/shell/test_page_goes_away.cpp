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

#include <algorithm>
#include <chrono>
#include <iterator>

using namespace page_test;
using namespace page_view_test;

namespace {

// A GUI thread that waits for the held job stalls until the opener frees it, a second later.
constexpr auto k_patience = std::chrono::milliseconds(1000);
constexpr qint64 k_longest_gap_ms = 100;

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
            gate_opener_t opener(gate_, k_patience);
            heartbeat_t heartbeat;
            output = brimvale_test::capture_stdout([&] { leave(p, how); });
            gap = heartbeat.longest_gap_ms();
            EXPECT_TRUE(alive.isNull());
            // Stopped while the gate stays closed: the generation looked at its request.
            EXPECT_TRUE(gate_.wait_stopped(stopped + 1, std::chrono::milliseconds(500)));
        }
        EXPECT_LT(gap, k_longest_gap_ms) << "ms the GUI thread did not come back";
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
        gate_opener_t opener(gate_, k_patience);
        heartbeat_t heartbeat;
        auto fresh = std::make_unique<own_cfg_t>();
        fresh->points = 700;
        p.set_cfg(std::move(fresh));
        EXPECT_LT(heartbeat.longest_gap_ms(), k_longest_gap_ms);
        EXPECT_TRUE(gate_.wait_stopped(stopped + 1, std::chrono::milliseconds(500)));
    }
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

// A ".state" save, an ".ARB" save and a download that run when their page goes are not stopped:
// they end beside the window, and what they wrote equals what they write when the page stays.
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
                gate_opener_t opener(gate_, k_patience);
                heartbeat_t heartbeat;
                leave(p, leaving_t::close);
                EXPECT_LT(heartbeat.longest_gap_ms(), k_longest_gap_ms);
                EXPECT_EQ(counters().destroyed, destroyed) << "the configuration went under its save";
                EXPECT_EQ(gate_.stopped(), stopped) << "a save or download is never stopped";
            }
            gate_.open();
            QThreadPool::globalInstance()->waitForDone();
            QCoreApplication::processEvents();
            if (!go_away)
                delete p;
            QThreadPool::globalInstance()->waitForDone();
            EXPECT_EQ(counters().destroyed, destroyed + 1);
            EXPECT_EQ(counters().destroyed_while_generating, 0);
            EXPECT_TRUE(boxes.records.isEmpty());
            if (kind != kind_t::download)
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
