#pragma once
// Console output as usual, and the real time of every run kept by benchmark name, so that a
// benchmark program can print the ratio of our time to a peer's after the runs.
#include <benchmark/benchmark.h>

#include <map>
#include <string>
#include <vector>

class bench_ratio_reporter_t : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs)
            if (!run.error_occurred)
                real_ms[run.run_name.function_name] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ms;
};
