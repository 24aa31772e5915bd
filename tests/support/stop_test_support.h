#pragma once
// Runs work under a stop request, as a page's job runs its generation, and says how it ended.
#include "signal_lib/lib_stop_request.h"

#include <chrono>
#include <functional>
#include <string>
#include <thread>

// How a run under a stop request ended.
struct stopped_run_t {
    bool result = false;       // what the work returned
    std::string output;        // everything it wrote to standard output
    double seconds_total = 0;  // from its start to its end
    double seconds_after = -1; // from the request to its end; negative when it ended before the request
};

// Runs work on this thread under a request that another thread raises after delay (zero: raised
// before the work starts). Standard output is captured.
stopped_run_t run_with_stop_after(const std::function<bool()>& work, std::chrono::milliseconds delay);

// Runs work on this thread with no stop request and measures it (the reference for a stopped run).
double seconds_to_run(const std::function<bool()>& work);
