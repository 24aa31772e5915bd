/*
 * Keeps the look hook and the counting path of stop requests. A flag mirrors whether a hook is
 * set, so uncounted looks without one stay lock-free. Once raise_at_look arms counting, each look
 * numbers itself and the armed look raises the request.
 */
#include "lib_stop_request.h"

#include <memory>
#include <mutex>

namespace dsq {

namespace detail {
std::atomic<bool> g_look_hook_set{false};
} // namespace detail

namespace {
// Read at every look while set; replaced only while no work looks.
std::shared_ptr<const lib_stop_request_t::look_hook_t>& look_hook()
{
    static std::shared_ptr<const lib_stop_request_t::look_hook_t> hook;
    return hook;
}
std::mutex g_look_hook_mutex;
} // namespace

void lib_stop_request_t::set_look_hook(look_hook_t hook)
{
    std::lock_guard<std::mutex> lock(g_look_hook_mutex);
    // Shared so that a look copies it under the lock and calls it outside; a hook replaced
    // meanwhile lives until that call ends.
    look_hook() = hook ? std::make_shared<const look_hook_t>(std::move(hook)) : nullptr;
    detail::g_look_hook_set.store(look_hook() != nullptr, std::memory_order_relaxed);
}

void lib_stop_request_t::raise_at_look(std::uint64_t look) noexcept
{
    raise_at_ = look;
    looks_.store(0, std::memory_order_relaxed);
    answered_stop_.store(0, std::memory_order_relaxed);
    raised_at_.store(0, std::memory_order_relaxed);
    // Stored last with release: a look that acquires true sees raise_at_ and the zeroed counters.
    counting_.store(true, std::memory_order_release);
}

bool lib_stop_request_t::_counted_look() const noexcept
{
    if (look_hook_set()) {
        std::shared_ptr<const look_hook_t> hook;
        {
            std::lock_guard<std::mutex> lock(g_look_hook_mutex);
            hook = look_hook();
        }
        if (hook)
            (*hook)(*this);
    }
    if (!counting_.load(std::memory_order_acquire))
        return requested_.load(std::memory_order_relaxed);
    const std::uint64_t look = looks_.fetch_add(1, std::memory_order_relaxed) + 1;
    bool stop = requested_.load(std::memory_order_relaxed);
    // With raise_at_ 3, looks 1 and 2 answer false and look 3 raises, recording 3; a request()
    // before then leaves raised_at_ at 0.
    if (!stop && raise_at_ != 0 && look >= raise_at_) {
        // Of looks racing on several threads, one raises; the others see it raised.
        std::uint64_t none = 0;
        if (raised_at_.compare_exchange_strong(none, look, std::memory_order_relaxed))
            requested_.store(true, std::memory_order_relaxed);
        stop = true;
    }
    if (stop)
        answered_stop_.fetch_add(1, std::memory_order_relaxed);
    return stop;
}

} // namespace dsq
