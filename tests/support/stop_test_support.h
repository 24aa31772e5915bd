#pragma once
// Runs work under a stop request, as a page's job runs its generation, and says how it ended. The
// stop lands at a counted look of the work at its request, never at a moment a clock picks.
#include "signal_lib/lib_stop_request.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// How a run under a stop request ended.
struct stopped_run_t {
    bool result = false;            // what the work returned
    std::string output;             // everything it wrote to standard output
    std::uint64_t looks = 0;        // its looks at the request
    bool requested = false;         // whether the request stood when the work ended
    std::uint64_t raised_at = 0;    // the look that raised it; 0: raised before the start, or never
    std::uint64_t looks_after = 0;  // looks that answered "stop" after the raising one (all of them:
                                    // raised before the start)
};

// Runs work on this thread under a request that raises itself at its look numbered look (from 1;
// 0: raised before the work starts). Standard output is captured.
stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look);

// The same, with at_stop called once on the looking thread at the look that raises the request,
// just before it does (not for look 0): there it can take what the work has done so far, to
// count what it did after the stop.
stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look,
                                    const std::function<void()>& at_stop);

// Whether run was stopped and ended as a stopped run must: false, and nothing printed.
::testing::AssertionResult stopped_quietly(const stopped_run_t& run);

// Runs work on this thread under a request never raised and counts its looks (output captured):
// the reference for the looks at which a test stops it.
stopped_run_t run_counting_looks(const std::function<bool()>& work);

// count looks spread over 1..total: the first, the last and evenly between (fewer when total is
// smaller).
std::vector<std::uint64_t> spread_looks(std::uint64_t total, std::size_t count);

// Like run_with_stop_at_look, and at the look that raises the stop (on whichever thread) measure()
// gives at_stop what the work had made by then (samples written, columns read); at_stop stays 0
// when no look raised it. Comparing at_stop with what the work made in the end counts the work done
// after the stop.
stopped_run_t run_with_stop_at_look(const std::function<bool()>& work, std::uint64_t look,
                                    const std::function<std::uint64_t()>& measure, std::uint64_t& at_stop);
// How many of count values differ, bit for bit, between before and after: the samples a step
// wrote after a stop, its values at the stop taken by at_stop.
std::size_t changed_values(const std::complex<double>* before, const std::complex<double>* after, std::size_t count);

// A loop's block, the samples it writes between two looks at its request (stop_requested_at).
constexpr std::size_t k_stop_block_samples = std::size_t{1} << 16;

// Where a test stops work of total looks: before its start (0), then the looks of spread_looks.
std::vector<std::uint64_t> stop_looks(std::uint64_t total, std::size_t count);

// The checks a stopped run makes after its stop: the unwinding steps' own looks. A loop that went
// on after the stop would look again at each of its blocks, hundreds of times in these tests.
constexpr std::uint64_t k_looks_after_stop_max = 16;

