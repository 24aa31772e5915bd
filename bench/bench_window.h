#pragma once
// For the benchmarks that drive the program's own main window: its page table, waiting in the
// event loop as the program's own loop would, and the longest time the GUI thread stayed away.
#include "register_pages.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>

#include <algorithm>
#include <functional>

// Sleeps in the event loop until done() holds, running deferred deletions as the program's own
// event loop would; a polling wait would count its own turns in the GUI thread's time.
inline void sleep_until(const std::function<bool()>& done)
{
    QTimer wake; // bounds each sleep
    wake.start(5);
    while (!done()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// While it lives, a timer of interval_ms ticks in the GUI thread; longest_ms() is the longest time
// between two ticks (or since the last one): how long the GUI thread did not come back.
class gui_gap_t {
public:
    explicit gui_gap_t(int interval_ms)
    {
        QObject::connect(&ticker_, &QTimer::timeout, [this] { longest_ = std::max(longest_, since_tick_.restart()); });
        since_tick_.start();
        ticker_.start(interval_ms);
    }
    qint64 longest_ms() const { return std::max(longest_, since_tick_.elapsed()); }

private:
    QElapsedTimer since_tick_;
    QTimer ticker_;
    qint64 longest_ = 0;
};

// No pool thread runs: a page's job and what it frees beside the window are over.
inline bool pool_idle()
{
    return QThreadPool::globalInstance()->activeThreadCount() == 0;
}
