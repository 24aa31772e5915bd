#include "signal_lib/lib_report.h"
#include "signal_lib/lib_stop_request.h"

#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

namespace {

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
    EXPECT_EQ(capture.get_reason(), "before");

    request.request();
    dsq::report_capture_t stopped_capture;
    EXPECT_EQ(brimvale_test::capture_stdout([] {
                  dsq::report("k_t", "run", "after the stop");
                  dsq::report_line("a plain line");
                  dsq::note_failure_reason("noted");
              }),
              "");
    EXPECT_EQ(stopped_capture.get_reason(), "");
}

TEST(lib_stop_request, TheRunHelperMeasuresFromTheRequest)
{
    // Work that looks at the request every millisecond ends soon after it, with what it returned.
    const stopped_run_t run = run_with_stop_after(
        [] {
            for (int step = 0; step < 10000; ++step) {
                if (dsq::stop_requested())
                    return false;
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
            return true;
        },
        std::chrono::milliseconds(50));
    EXPECT_FALSE(run.result);
    EXPECT_GE(run.seconds_after, 0.0);
    EXPECT_LT(run.seconds_after, run.seconds_total);
    const stopped_run_t before = run_with_stop_after([] { return dsq::stop_requested(); }, std::chrono::milliseconds(0));
    EXPECT_TRUE(before.result);
    const stopped_run_t never = run_with_stop_after([] { return true; }, std::chrono::milliseconds(60000));
    EXPECT_TRUE(never.result);
    EXPECT_LT(never.seconds_after, 0.0);
}

} // namespace
