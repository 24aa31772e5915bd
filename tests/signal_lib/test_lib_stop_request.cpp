/*
 * Tests the per-thread stop request. A lib_stop_scope_t binds a request to its thread while it
 * lives, an inner scope shadows an outer one, and a null scope binds none; stop_requested answers
 * from the innermost scope. The harness can count looks and raise the request at a chosen look.
 * The tests pin down what counts as a look, how many more looks a stopped loop may make, and that
 * a stopped thread neither prints reports nor leaves a failure reason.
 */
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_stop_request.h"

#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

namespace {

using brimvale_test::capture_stdout;

TEST(lib_stop_request, ScopesAnswerForTheirOwnThreadAndNest)
{
    dsq::lib_stop_request_t outer;
    dsq::lib_stop_request_t inner;
    EXPECT_FALSE(dsq::stop_requested());
    outer.request();
    {
        dsq::lib_stop_scope_t outer_scope(&outer);
        EXPECT_TRUE(dsq::stop_requested());
        {
            dsq::lib_stop_scope_t inner_scope(&inner);
            EXPECT_FALSE(dsq::stop_requested());
            EXPECT_EQ(dsq::current_stop_request(), &inner);
            // A null scope shadows the inner one as well, so nothing is requested until the block
            // ends.
            dsq::lib_stop_scope_t none(nullptr);
            EXPECT_FALSE(dsq::stop_requested());
        }
        EXPECT_TRUE(dsq::stop_requested());
        // Another thread has no scope: the request of this one never reaches it.
        bool seen_elsewhere = true;
        std::thread([&] { seen_elsewhere = dsq::stop_requested(); }).join();
        EXPECT_FALSE(seen_elsewhere);
    }
    EXPECT_FALSE(dsq::stop_requested());
    EXPECT_EQ(dsq::current_stop_request(), nullptr);
}

TEST(lib_stop_request, BlockChecksLookOnlyAtTheStartOfEachBlock)
{
    dsq::lib_stop_request_t request;
    request.request();
    dsq::lib_stop_scope_t scope(&request);
    // With one argument a look happens only on a block boundary: 0 and 1<<16 look and see the
    // raised request, while 1 does not look at all. The second argument sets the block size, so 30
    // is a boundary of 10 and 31 is not.
    EXPECT_TRUE(dsq::stop_requested_at(0));
    EXPECT_FALSE(dsq::stop_requested_at(1));
    EXPECT_TRUE(dsq::stop_requested_at(std::size_t{1} << 16));
    EXPECT_TRUE(dsq::stop_requested_at(30, 10));
    EXPECT_FALSE(dsq::stop_requested_at(31, 10));
}

TEST(lib_stop_request, AStoppedThreadWritesNoReportAndGivesNoReason)
{
    dsq::lib_stop_request_t request;
    dsq::lib_stop_scope_t scope(&request);
    dsq::report_capture_t capture;
    EXPECT_EQ(brimvale_test::capture_stdout([] { dsq::report("k_t", "run", "before"); }), "k_t::run Report: before\n");
    // Before the raise, a report both prints and becomes the capture's reason.
    EXPECT_EQ(capture.get_reason(), "before");

    request.request();
    dsq::report_capture_t stopped_capture;
    // After the raise, every kind of output is dropped and no reason reaches the new capture, so a
    // stop never shows up as a failure.
    EXPECT_EQ(brimvale_test::capture_stdout([] {
                  dsq::report("k_t", "run", "after the stop");
                  dsq::report_line("a plain line");
                  dsq::note_failure_reason("noted");
              }),
              "");
    EXPECT_EQ(stopped_capture.get_reason(), "");
}

// Work that looks at the request once per step, count steps, on this thread or spread over
// threads it hands the request to; returns false when it saw a stop.
bool looking_steps(int count, int threads)
{
    // This is read on the calling thread because the workers have no scope of their own. They are
    // handed the pointer and ask it directly.
    const dsq::lib_stop_request_t* request = dsq::current_stop_request();
    std::atomic<bool> stopped{false};
    std::vector<std::thread> workers;
    for (int t = 0; t < threads; ++t)
        workers.emplace_back([&, t] {
            for (int step = t; step < count; step += threads)
                if (dsq::is_stop_requested(request)) {
                    stopped = true;
                    return;
                }
        });
    for (std::thread& worker : workers)
        worker.join();
    return !stopped;
}

TEST(lib_stop_request, ACountedRequestRaisesItselfAtItsLookOnAnyThread)
{
    for (const int threads : {1, 4}) {
        SCOPED_TRACE(threads);
        // Without a stop, the 1000 steps make exactly 1000 looks however they are split over
        // threads, and nothing is raised.
        const stopped_run_t full = run_counting_looks([&] { return looking_steps(1000, threads); });
        EXPECT_TRUE(full.result);
        EXPECT_FALSE(full.requested);
        EXPECT_EQ(full.looks, 1000u);
        EXPECT_EQ(full.raised_at, 0u);
        for (const std::uint64_t look : spread_looks(full.looks, 5)) {
            const stopped_run_t run = run_with_stop_at_look([&] { return looking_steps(1000, threads); }, look);
            EXPECT_FALSE(run.result) << look;
            EXPECT_TRUE(run.requested);
            EXPECT_EQ(run.raised_at, look);
            // Each thread that goes on looks once more at most and returns.
            EXPECT_LE(run.looks_after, static_cast<std::uint64_t>(threads - 1)) << look;
        }
        const stopped_run_t beyond = run_with_stop_at_look([&] { return looking_steps(1000, threads); }, 1001);
        EXPECT_TRUE(beyond.result);
        EXPECT_FALSE(beyond.requested);
    }
    // Raised at look 0 means raised before any look, so the single stop_requested call already
    // sees it and counts as one look after the stop.
    const stopped_run_t before = run_with_stop_at_look([] { return !dsq::stop_requested(); }, 0);
    EXPECT_FALSE(before.result);
    EXPECT_TRUE(before.requested);
    EXPECT_EQ(before.raised_at, 0u);
    EXPECT_EQ(before.looks_after, 1u);
}

TEST(lib_stop_request, WorkThatGoesOnAfterTheStopIsCounted)
{
    // A loop that looks at every step but ignores the answer keeps answering "stop".
    const stopped_run_t run = run_with_stop_at_look(
        [] {
            bool stopped = false;
            for (int step = 0; step < 100; ++step)
                stopped = dsq::stop_requested() || stopped;
            return !stopped;
        },
        10);
    // Of the 100 looks, the 90 after the tenth are counted. That exceeds the bound the block tests
    // allow, so a loop that ignores the answer fails there.
    EXPECT_EQ(run.raised_at, 10u);
    EXPECT_EQ(run.looks_after, 90u);
    EXPECT_GT(run.looks_after, k_looks_after_stop_max);
}

TEST(lib_stop_request, ReportsAndPeeksAreNoLooks)
{
    const stopped_run_t run = run_with_stop_at_look(
        [] {
            dsq::report("k_t", "run", "said");
            return !dsq::stop_request_raised();
        },
        1);
    // Neither report nor stop_request_raised is a look, so look 1 never comes and the work is
    // never stopped.
    EXPECT_EQ(run.looks, 0u);
    EXPECT_TRUE(run.result);
    EXPECT_EQ(run.output, "k_t::run Report: said\n");
}

TEST(lib_stop_request, ALookHookSeesEveryLookOfEveryRequest)
{
    std::atomic<int> seen{0};
    // The hook is set for the whole class, so it sees looks of any request whether the answer is
    // true or false. Setting it to nullptr removes it.
    dsq::lib_stop_request_t::set_look_hook([&seen](const dsq::lib_stop_request_t&) { ++seen; });
    dsq::lib_stop_request_t plain;
    {
        dsq::lib_stop_scope_t scope(&plain);
        EXPECT_FALSE(dsq::stop_requested());
        plain.request();
        EXPECT_TRUE(dsq::stop_requested());
    }
    dsq::lib_stop_request_t::set_look_hook(nullptr);
    EXPECT_EQ(seen.load(), 2);
    dsq::lib_stop_scope_t scope(&plain);
    EXPECT_TRUE(dsq::stop_requested());
    EXPECT_EQ(seen.load(), 2);
}

} // namespace
