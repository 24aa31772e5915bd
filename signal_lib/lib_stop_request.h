#pragma once
// Lets long work end early when whoever waits for it has gone (a page closed while it generates).
// The work never takes the request as an argument: the thread that runs it opens a scope with the
// request, and the loops inside look at stop_requested() between their blocks, frames and steps.
// A stopped step returns false like a failure, but is no failure: report lines are not written
// while the request of the thread stands, and the caller discards what the work left.
//
// Looks can be counted: a request armed with raise_at_look(k) raises itself at the k-th look, on
// whichever thread looks (the working thread or one it handed the request to), so that a test
// lands a stop at a counted step instead of at a moment a clock picks.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace dsq {

class lib_stop_request_t {
public:
    lib_stop_request_t() = default;
    lib_stop_request_t(const lib_stop_request_t&) = delete;
    lib_stop_request_t& operator=(const lib_stop_request_t&) = delete;

    // From any thread; lasts for the request's lifetime.
    void request() noexcept { requested_.store(true, std::memory_order_relaxed); }

    // A look of the work at the request: whether it should stop. Cheap unless counted or observed.
    bool is_requested() const noexcept
    {
        if (!counting_.load(std::memory_order_relaxed) && !look_hook_set())
            return requested_.load(std::memory_order_relaxed);
        return _counted_look();
    }

    // Whether the request stands, without being a look: for code that only decides what to say or
    // what to keep once the work has returned.
    bool is_raised() const noexcept { return requested_.load(std::memory_order_relaxed); }

    // From now on every look is counted, and the look numbered look (from 1) raises the request
    // (0: count without raising). Armed before the work starts.
    void raise_at_look(std::uint64_t look) noexcept;

    // Looks counted since raise_at_look.
    std::uint64_t looks() const noexcept { return looks_.load(std::memory_order_relaxed); }

    // The counted looks that answered "stop", the raising one included: the work's checks after the
    // stop. A loop that went on after it would look again at every block.
    std::uint64_t looks_answered_stop() const noexcept { return answered_stop_.load(std::memory_order_relaxed); }

    // The counted look that raised the request; 0 while none did.
    std::uint64_t raised_at_look() const noexcept { return raised_at_.load(std::memory_order_relaxed); }

    // Called at every look of every request, on the looking thread, while set (tests hold a
    // generation at its first look with it). Set and cleared while no work looks.
    using look_hook_t = std::function<void(const lib_stop_request_t&)>;
    static void set_look_hook(look_hook_t hook);

private:
    static bool look_hook_set() noexcept;
    bool _counted_look() const noexcept;

    mutable std::atomic<bool> requested_{false};
    std::atomic<bool> counting_{false};
    std::uint64_t raise_at_ = 0;
    mutable std::atomic<std::uint64_t> looks_{0};
    mutable std::atomic<std::uint64_t> answered_stop_{0};
    mutable std::atomic<std::uint64_t> raised_at_{0};
};

namespace detail {
inline thread_local const lib_stop_request_t* g_stop_request = nullptr;
extern std::atomic<bool> g_look_hook_set;
} // namespace detail

inline bool lib_stop_request_t::look_hook_set() noexcept
{
    return detail::g_look_hook_set.load(std::memory_order_relaxed);
}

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

// Whether the work on this thread was asked to stop. Cheap: one thread-local and two relaxed loads.
inline bool stop_requested() noexcept
{
    return is_stop_requested(detail::g_stop_request);
}

// Whether the request of this thread's scope stands, without being a look (what to say, what to
// keep).
inline bool stop_request_raised() noexcept
{
    return detail::g_stop_request != nullptr && detail::g_stop_request->is_raised();
}

// For a loop over count items that looks every block items: whether item index starts a block and
// the work was asked to stop.
inline bool stop_requested_at(std::size_t index, std::size_t block = std::size_t{1} << 16) noexcept
{
    return index % block == 0 && stop_requested();
}

} // namespace dsq
