#pragma once
// Stops timed by the clock, for the stop benchmarks' milliseconds (tests land their stops at counted
// looks instead).
#include "signal_lib/lib_stop_request.h"
#include "test_support.h"

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <thread>

// How a run under a stop request raised after a delay ended.
struct timed_stop_t {
    bool result = false;       // what the work returned
    std::string output;        // everything it wrote to standard output
    double seconds_total = 0;  // from its start to its end
    double seconds_after = -1; // from the request to its end; negative when it ended before the request
};

namespace bench_stop_detail {
using clock_type = std::chrono::steady_clock;

inline double seconds_between(clock_type::time_point from, clock_type::time_point to)
{
    return std::chrono::duration<double>(to - from).count();
}
} // namespace bench_stop_detail

// Runs work on this thread under a request that another thread raises after delay (zero: raised
// before the work starts). Standard output is captured.
inline timed_stop_t run_with_stop_after(const std::function<bool()>& work, std::chrono::milliseconds delay)
{
    dsq::lib_stop_request_t request;
    timed_stop_t run;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    bench_stop_detail::clock_type::time_point requested_at{};
    if (delay.count() <= 0) {
        request.request();
        requested_at = bench_stop_detail::clock_type::now();
    }
    std::thread stopper;
    if (delay.count() > 0)
        stopper = std::thread([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!ended.wait_for(lock, delay, [&] { return done; })) {
                requested_at = bench_stop_detail::clock_type::now();
                request.request();
            }
        });
    const bench_stop_detail::clock_type::time_point start = bench_stop_detail::clock_type::now();
    run.output = brimvale_test::capture_stdout([&] {
        dsq::lib_stop_scope_t scope(&request);
        run.result = work();
    });
    const bench_stop_detail::clock_type::time_point end = bench_stop_detail::clock_type::now();
    {
        std::lock_guard<std::mutex> lock(mutex);
        done = true;
    }
    ended.notify_all();
    if (stopper.joinable())
        stopper.join();
    run.seconds_total = bench_stop_detail::seconds_between(start, end);
    if (request.is_raised())
        run.seconds_after = bench_stop_detail::seconds_between(requested_at, end);
    return run;
}

// Runs work on this thread with no stop request and times it.
inline double seconds_to_run(const std::function<bool()>& work)
{
    const bench_stop_detail::clock_type::time_point start = bench_stop_detail::clock_type::now();
    work();
    return bench_stop_detail::seconds_between(start, bench_stop_detail::clock_type::now());
}

