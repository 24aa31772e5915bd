#pragma once
// A page's frame as its tests watch it: toolbar actions by text, the pulsing Update button, the
// points of the I/Q preview, the wait for a job's results and closing during a job.
#include "curve_test_support.h"
#include "window_test_support.h"

#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"

#include <gtest/gtest.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPointer>
#include <QtCore/QTimer>

#include <ctime>
#include <functional>

namespace page_view_test {

// Processor time of the calling thread in ms: what the GUI thread spends, whatever the load.
inline double thread_cpu_ms()
{
    timespec now{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// The toolbar action `text`; a test failure when the page has none.
inline QAction* action(const ui_page_base_t& page, const QString& text)
{
    QAction* found = window_test::toolbar_action(page, text);
    if (!found)
        ADD_FAILURE() << "no action " << text.toStdString();
    return found;
}

using window_test::pulsing;

inline int shown_points(const ui_page_base_t& page)
{
    return page.get_iq_view()->get_i_curve()->get_point_count();
}

inline bool wait_for_results(const ui_page_base_t& page)
{
    return window_test::wait_for_job(page);
}

// Sleeps in the event loop until done() holds (bounded): a polling wait would count its own
// turns in the GUI thread's processor time.
inline bool sleep_until(const std::function<bool()>& done, int timeout_ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    return done();
}

// Sleeps until the page's job has posted its results (bounded).
inline bool sleep_until_results(const ui_page_base_t& page, int timeout_ms = 20000)
{
    return sleep_until([&] { return !page.is_job_running(); }, timeout_ms);
}

// Processes events until a page that builds pictures in jobs of its own after an edit has shown
// them (bounded); sleeps between events, so the wait costs the GUI thread nothing.
template <class page_t>
bool wait_for_pictures(const page_t& page, int timeout_ms = 20000)
{
    QTimer wake; // bounds each sleep
    wake.start(20);
    return sleep_until([&] { return !page.are_pictures_pending(); }, timeout_ms);
}

// Shows the page, starts its Update and closes the page (which deletes itself) while the job runs;
// true when the page is gone once the deferred deletes ran: it waited for its job.
inline bool close_during_update(ui_page_base_t* page)
{
    QPointer<ui_page_base_t> guard(page);
    page->show();
    action(*page, "Update")->trigger();
    EXPECT_TRUE(page->is_job_running());
    page->close();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    return guard.isNull();
}

} // namespace page_view_test
