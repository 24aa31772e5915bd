#pragma once
// Measuring how long the GUI thread stops while a page's job is held on its gate: an event-loop
// heartbeat, and an opener that frees a held job later so that a GUI thread that (wrongly) waits
// for it comes back and the test fails instead of hanging.
#include "page_test_support.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace page_test {

// Opens the gate after `delay` unless dismissed first (or told to leave it closed); joins on
// destruction.
class gate_opener_t {
public:
    gate_opener_t(gate_t& gate, std::chrono::milliseconds delay)
        : thread_([this, &gate, delay] {
              std::unique_lock<std::mutex> lock(mutex_);
              changed_.wait_for(lock, delay, [this] { return dismissed_; });
              if (!keep_closed_)
                  gate.open();
          })
    {
    }
    ~gate_opener_t()
    {
        dismiss();
        thread_.join();
    }
    gate_opener_t(const gate_opener_t&) = delete;
    gate_opener_t& operator=(const gate_opener_t&) = delete;

    // Opens the gate now.
    void dismiss()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        dismissed_ = true;
        changed_.notify_all();
    }

    // Ends without opening the gate: the GUI thread is back, and held work now leaves the gate
    // only when it is stopped or the test opens it.
    void leave_closed()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        keep_closed_ = true;
        dismissed_ = true;
        changed_.notify_all();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool dismissed_ = false;
    bool keep_closed_ = false;
    std::thread thread_;
};

// Ticks in the GUI thread's event loop while it lives and keeps the longest time between two
// ticks (or since the start): how long the GUI thread did not come back to its events.
class heartbeat_t {
public:
    heartbeat_t()
    {
        clock_.start();
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { beat(); });
        timer_.start();
    }
    qint64 longest_gap_ms()
    {
        beat();
        return longest_;
    }

private:
    void beat()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_);
        last_ = now;
    }

    QElapsedTimer clock_;
    QTimer timer_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

} // namespace page_test
