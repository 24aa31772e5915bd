#pragma once
// Holds real work at a counted look at its stop request, through the request's look hook: the look
// numbered `at` (from 1) of the first request that looks once the hold is set waits there until the
// test releases it, the hold's time passes (which frees a GUI thread that wrongly waits for the job,
// so that the test fails instead of hanging), or, when it lets go on a stop, the request is raised.
// The held look then answers as usual: a request raised meanwhile stops the work right there. Looks
// of other requests pass.
#include "signal_lib/lib_stop_request.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace brimvale_test {

class look_hold_t {
public:
    enum class on_stop_t { hold, let_go };

    // at 0: counts the looks of the first request that looks, holding none.
    explicit look_hold_t(std::uint64_t at, std::chrono::milliseconds hold = std::chrono::seconds(4),
                         on_stop_t on_stop = on_stop_t::hold)
        : at_(at), hold_(hold), on_stop_(on_stop)
    {
        dsq::lib_stop_request_t::set_look_hook([this](const dsq::lib_stop_request_t& request) { _look(request); });
    }
    // Set and cleared while no work looks: the test waits for the pool first.
    ~look_hold_t()
    {
        release();
        dsq::lib_stop_request_t::set_look_hook(nullptr);
    }
    look_hold_t(const look_hold_t&) = delete;
    look_hold_t& operator=(const look_hold_t&) = delete;

    // Waits (bounded) until the held look has been reached.
    bool wait_held()
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, std::chrono::seconds(20), [this] { return held_.load(); });
    }
    // Whether the held look has been reached.
    bool held() const { return held_; }
    void release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        released_ = true;
        changed_.notify_all();
    }
    // The looks of the request, the held one included.
    std::uint64_t looks() const { return looks_; }
    // Whether the request stood when the held look went on (it stops the generation there).
    bool raised_at_release()
    {
        std::lock_guard<std::mutex> lock(mutex_);
        return raised_at_release_;
    }
    // Looks after the held one that saw the request raised: the generation's unwinding checks.
    std::uint64_t looks_after_release_raised() const { return looks_after_raised_; }

private:
    // Lock-free but for the held look: the generation's threads look often.
    void _look(const dsq::lib_stop_request_t& request)
    {
        const dsq::lib_stop_request_t* first = nullptr;
        if (!request_.compare_exchange_strong(first, &request) && first != &request)
            return;
        const std::uint64_t look = ++looks_;
        if (look != at_) {
            if (held_ && request.is_raised())
                ++looks_after_raised_;
            return;
        }
        std::unique_lock<std::mutex> lock(mutex_);
        held_ = true;
        changed_.notify_all();
        const auto until = std::chrono::steady_clock::now() + hold_;
        if (on_stop_ == on_stop_t::hold) {
            changed_.wait_until(lock, until, [this] { return released_; });
        } else {
            // A raise comes from another thread without a notification: polled.
            while (!released_ && !request.is_raised() && std::chrono::steady_clock::now() < until)
                changed_.wait_for(lock, std::chrono::milliseconds(2));
        }
        raised_at_release_ = request.is_raised();
    }

    const std::uint64_t at_;
    const std::chrono::milliseconds hold_;
    const on_stop_t on_stop_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::atomic<const dsq::lib_stop_request_t*> request_{nullptr};
    std::atomic<std::uint64_t> looks_{0};
    std::atomic<bool> held_{false};
    bool released_ = false;
    bool raised_at_release_ = false;
    std::atomic<std::uint64_t> looks_after_raised_{0};
};

} // namespace brimvale_test
