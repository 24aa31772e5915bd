#pragma once
// A page's frame as its tests watch it: toolbar actions by text, the pulsing Update button, the
// points of the I/Q preview and the wait for a job's results.
#include "window_test_support.h"

#include "gui/shell/ui_blink_animation.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "gui/vchart/ui_vchart_curve_item.h"

#include <gtest/gtest.h>

#include <QtCore/QAbstractAnimation>
#include <QtCore/QElapsedTimer>
#include <QtCore/QPropertyAnimation>

namespace page_view_test {

// The toolbar action `text`; a test failure when the page has none.
inline QAction* action(const ui_page_base_t& page, const QString& text)
{
    QAction* found = window_test::toolbar_action(page, text);
    if (!found)
        ADD_FAILURE() << "no action " << text.toStdString();
    return found;
}

inline bool pulsing(const ui_page_base_t& page)
{
    return page.get_blink()->get_animation()->state() == QAbstractAnimation::Running;
}

inline int shown_points(const ui_page_base_t& page)
{
    return page.get_iq_view()->get_i_curve()->get_x_data().size();
}

// Processes events until the page's job has shown its results (bounded).
inline bool wait_for_results(const ui_page_base_t& page, int timeout_ms = 20000)
{
    QElapsedTimer clock;
    clock.start();
    while (page.is_job_running() && clock.elapsed() < timeout_ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    return !page.is_job_running();
}

} // namespace page_view_test
