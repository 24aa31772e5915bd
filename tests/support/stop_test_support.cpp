/*
 * Runs work under a stop request that raises itself at a counted look, with standard output
 * captured, and reads the request's counters into a stopped_run_t. The at_stop overload sets a
 * look hook that calls back just before the raising look and then runs the plain overload; the
 * measure overload builds on the at_stop one. spread_looks and stop_looks choose the looks a test
 * stops at.
 */
#include "stop_test_support.h"

#include "test_support.h"

#include <atomic>
#include <cstring>
#include <limits>

stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look)
{
    dsq::lib_stop_request_t request;
    if (look == 0)
        request.request();
    request.raise_at_look(look);
    stopped_run_t run;
    run.output = brimvale_test::capture_stdout([&] {
        dsq::lib_stop_scope_t scope(&request);
        run.result = work();
    });
    run.looks = request.looks();
    run.requested = request.is_raised();
    run.raised_at = request.raised_at_look();
    // The raising look answers stop too, so it is taken off. Example: raised at look 5, with looks
    // 5 to 7 answering stop, gives 2; with raised_at 0, every answering look counts.
    run.looks_after = request.looks_answered_stop() - (run.raised_at != 0 ? 1 : 0);
    return run;
}

stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look,
                                    const std::function<void()>& at_stop)
{
    // The hook runs before the look is counted: the look numbered look is the one that finds
    // look - 1 counted and the request not raised yet.
    std::atomic<bool> taken{false};
    dsq::lib_stop_request_t::set_look_hook([&](const dsq::lib_stop_request_t& request) {
        // The hook runs before counting, so for look 3 it fires when 2 looks are counted; taken
        // makes at_stop run once even when several threads look at that count.
        if (look != 0 && !request.is_raised() && request.looks() + 1 == look && !taken.exchange(true))
            at_stop();
    });
    stopped_run_t run;
    // The hook is cleared on both paths, because it holds references into this frame.
    try {
        run = run_with_stop_at_look(work, look);
    } catch (...) {
        dsq::lib_stop_request_t::set_look_hook(nullptr);
        throw;
    }
    dsq::lib_stop_request_t::set_look_hook(nullptr);
    return run;
}

stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look,
                                    const std::function<std::uint64_t()>& measure, std::uint64_t& at_stop)
{
    // Reset here, so it stays 0 when no look raises the request.
    at_stop = 0;
    return run_with_stop_at_look(work, look, [&] { at_stop = measure(); });
}

std::size_t changed_values(const std::complex<double>* before, const std::complex<double>* after, std::size_t count)
{
    std::size_t changed = 0;
    for (std::size_t i = 0; i < count; ++i)
        changed += std::memcmp(before + i, after + i, sizeof(std::complex<double>)) != 0 ? 1 : 0;
    return changed;
}

::testing::AssertionResult stopped_quietly(const stopped_run_t& run)
{
    if (!run.requested)
        return ::testing::AssertionFailure() << "the run ended before its stop (" << run.looks << " looks)";
    if (run.result)
        return ::testing::AssertionFailure() << "a stopped run returned true";
    if (!run.output.empty())
        return ::testing::AssertionFailure() << "a stopped run printed: " << run.output;
    return ::testing::AssertionSuccess();
}

stopped_run_t run_counting_looks(const std::function<bool()>& work)
{
    // The largest look is never reached, so the request never raises and every look is counted.
    return run_with_stop_at_look(work, std::numeric_limits<std::uint64_t>::max());
}

std::vector<std::uint64_t> spread_looks(std::uint64_t total, std::size_t count)
{
    std::vector<std::uint64_t> looks;
    if (total == 0 || count == 0)
        return looks;
    if (count == 1 || total == 1)
        return {1};
    for (std::size_t i = 0; i < count; ++i) {
        // Example: total 10 and count 4 give 1, 4, 7, 10; total 3 and count 5 give 1, 1, 2, 2, 3,
        // and the repeats are dropped.
        const std::uint64_t look = 1 + (total - 1) * i / (count - 1);
        if (looks.empty() || looks.back() != look)
            looks.push_back(look);
    }
    return looks;
}

std::vector<std::uint64_t> stop_looks(std::uint64_t total, std::size_t count)
{
    // Look 0 comes first: the stop before the work starts.
    std::vector<std::uint64_t> looks{0};
    for (const std::uint64_t look : spread_looks(total, count))
        looks.push_back(look);
    return looks;
}
