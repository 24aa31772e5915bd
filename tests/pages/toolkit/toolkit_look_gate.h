#pragma once
// Holds the first look at a stop request made while it lives (the first look of the page's reading
// job) through the process-wide look hook, until the test opens it, the hold has passed, or that
// request is raised. A GUI thread that wrongly waits for the held work comes back after the hold,
// so a test fails instead of hanging.
#include "signal_lib/lib_stop_request.h"

#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace toolkit_test {

class look_gate_t {
public:
    explicit look_gate_t(std::chrono::milliseconds hold) : hold_(hold), opener_([this] { _open_after_hold(); })
    {
        dsq::lib_stop_request_t::set_look_hook([this](const dsq::lib_stop_request_t& request) { _look(request); });
    }
    // Once the held work has ended: the hook goes while nothing looks.
    ~look_gate_t()
    {
        open();
        opener_.join();
        dsq::lib_stop_request_t::set_look_hook(nullptr);
    }
    look_gate_t(const look_gate_t&) = delete;
    look_gate_t& operator=(const look_gate_t&) = delete;

    void open()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        open_ = true;
        changed_.notify_all();
    }
    // Whether a look is held or was.
    bool held()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return held_ != nullptr;
    }
    // Whether the held look went on because its request was raised (not opened).
    bool released_by_stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return released_by_stop_;
    }
    // Looks of the held request after the held one that found it raised: the work's checks while
    // it unwinds after the stop.
    std::uint64_t looks_after_stop()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return looks_after_stop_;
    }

private:
    void _look(const dsq::lib_stop_request_t& request)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (held_ != nullptr) {
            if (&request == held_ && request.is_raised())
                ++looks_after_stop_;
            return;
        }
        held_ = &request;
        changed_.notify_all();
        // The raise comes from another thread without a notification: polled.
        while (!open_ && !request.is_raised())
            changed_.wait_for(lock, std::chrono::milliseconds(2));
        released_by_stop_ = request.is_raised();
    }
    void _open_after_hold()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        changed_.wait(lock, [this] { return held_ != nullptr || open_; });
        changed_.wait_for(lock, hold_, [this] { return open_; });
        open_ = true;
        changed_.notify_all();
    }

    const std::chrono::milliseconds hold_;
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    const dsq::lib_stop_request_t* held_ = nullptr;
    bool released_by_stop_ = false;
    std::uint64_t looks_after_stop_ = 0;
    std::thread opener_;
};

} // namespace toolkit_test
