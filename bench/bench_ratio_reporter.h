#pragma once
// Console output as usual, and the real time per iteration of every benchmark kept by name, so
// that a benchmark program can print the ratio of our time to a peer's after the runs. With
// repetitions (--benchmark_repetitions=N, N >= 3 for a goal) the median repetition is kept: the
// other aggregates (mean, stddev, cv) are not times of a run and are never taken for one.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>
#include <vector>

class bench_ratio_reporter_t : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        for (const auto& run : runs) {
            if (run.error_occurred || run.iterations <= 0)
                continue;
            const std::string name = run.run_name.function_name;
            const double ms = 1e3 * run.real_accumulated_time / double(run.iterations);
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name == "median") {
                    real_ms[name] = ms;
                    from_median[name] = true;
                }
            } else if (!from_median[name]) {
                real_ms[name] = ms; // a single run, or the last repetition until the median comes
            }
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ms;   // milliseconds per iteration
    std::map<std::string, bool> from_median; // real_ms holds the median of repetitions
};

// One line: our time, the floor's time and their ratio, with the goal; nothing when either is missing.
inline void print_ratio_line(const bench_ratio_reporter_t& reporter, const std::string& ours, const std::string& floor,
                        const char* goal)
{
    const auto a = reporter.real_ms.find(ours);
    const auto b = reporter.real_ms.find(floor);
    if (a == reporter.real_ms.end() || b == reporter.real_ms.end() || b->second <= 0)
        return;
    std::printf("%-30s %10.3f ms  %-30s %10.3f ms  ratio %6.3f  (%s)\n", ours.c_str(), a->second, floor.c_str(),
                b->second, a->second / b->second, goal);
}
