#pragma once
// Lets long work end early when whoever waits for it has gone (a page closed while it generates).
// The work never takes the request as an argument: the thread that runs it opens a scope with the
// request, and the loops inside look at stop_requested() between their blocks, frames and steps.
// A stopped step returns false like a failure, but is no failure: report lines are not written
// while the request of the thread stands, and the caller discards what the work left.
#include <atomic>
#include <cstddef>

namespace dsq {

class lib_stop_request_t {
public:
    // From any thread; lasts for the request's lifetime.
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }
    bool is_requested() const noexcept { return requested_.load(std::memory_order_relaxed); }

private:
    std::atomic<bool> requested_{false};
};

namespace detail {
inline thread_local const lib_stop_request_t* g_stop_request = nullptr;
} // namespace detail

// While one lives, stop_requested() on this thread answers for request (null: never stops).
// Scopes nest; the outer request comes back when the inner scope ends.
class lib_stop_scope_t {
public:
    explicit lib_stop_scope_t(const lib_stop_request_t* request) noexcept : outer_(detail::g_stop_request)
    {
        detail::g_stop_request = request;
    }
    ~lib_stop_scope_t() { detail::g_stop_request = outer_; }
    lib_stop_scope_t(const lib_stop_scope_t&) = delete;
    lib_stop_scope_t& operator=(const lib_stop_scope_t&) = delete;

private:
    const lib_stop_request_t* outer_;
};

// The request of this thread's scope, or null: a loop spread over other threads (OpenMP) reads
// it once before and passes it to them, as they have no scope of their own.
inline const lib_stop_request_t* current_stop_request() noexcept
{
    return detail::g_stop_request;
}

// Whether request (null: never stops) was raised: the look of a thread that was handed the request
// instead of a scope of its own.
inline bool is_stop_requested(const lib_stop_request_t* request) noexcept
{
    return request != nullptr && request->is_requested();
}

// Whether the work on this thread was asked to stop. Cheap: one thread-local and one relaxed load.
inline bool stop_requested() noexcept
{
    return is_stop_requested(detail::g_stop_request);
}

// For a loop over count items that looks every block items: whether item index starts a block and
// the work was asked to stop.
inline bool stop_requested_at(std::size_t index, std::size_t block = std::size_t{1} << 16) noexcept
{
    return index % block == 0 && stop_requested();
}

} // namespace dsq
