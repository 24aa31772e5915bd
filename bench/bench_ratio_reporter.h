#pragma once
// Console output as usual, and the real time per iteration of every benchmark kept by name, so
// that a benchmark program can print the ratio of our time to a peer's after the runs. A name
// registered once per round (bench_rounds_t) keeps the median of its rounds; the warm-up round's
// runs and Google Benchmark's aggregates (mean, stddev, cv are not times of a run) are left out.
// The runs' user counters are kept round by round the same way, for figures a run measures itself.
#include "bench_rounds.h"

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
            const std::string name = run.run_name.function_name;
            if (run.error_occurred || run.iterations <= 0 || run.run_type == Run::RT_Aggregate ||
                name.rfind(bench_rounds_t::k_warm_up, 0) == 0)
                continue;
            std::vector<double>& times = round_ms[name];
            times.push_back(1e3 * run.real_accumulated_time / double(run.iterations));
            real_ms[name] = bench_median(times);
            from_median[name] = times.size() >= 3;
            for (const auto& counter : run.counters)
                round_counters[name][counter.first].push_back(counter.second.value);
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> real_ms;                // milliseconds per iteration, median of the rounds
    std::map<std::string, bool> from_median;              // real_ms is the median of three rounds or more
    std::map<std::string, std::vector<double>> round_ms;  // every counted round, in run order
    std::map<std::string, std::map<std::string, std::vector<double>>> round_counters; // name, counter: rounds

    // The median of a counter over the counted rounds of name; 0 when it was never reported.
    double counter_median(const std::string& name, const std::string& counter) const
    {
        const auto found = round_counters.find(name);
        if (found == round_counters.end())
            return 0.0;
        const auto values = found->second.find(counter);
        return values == found->second.end() ? 0.0 : bench_median(values->second);
    }

    // Median of the ratios round by round (the two ran side by side in each round), or the ratio of
    // the medians when the round counts differ; 0 when either is missing.
    double ratio(const std::string& ours, const std::string& floor) const
    {
        const auto a = round_ms.find(ours);
        const auto b = round_ms.find(floor);
        if (a == round_ms.end() || b == round_ms.end() || a->second.empty() || b->second.empty())
            return 0.0;
        if (a->second.size() != b->second.size())
            return bench_median(b->second) > 0 ? bench_median(a->second) / bench_median(b->second) : 0.0;
        std::vector<double> ratios;
        for (std::size_t i = 0; i < a->second.size(); ++i)
            if (b->second[i] > 0)
                ratios.push_back(a->second[i] / b->second[i]);
        return ratios.empty() ? 0.0 : bench_median(ratios);
    }
};

// One line: our time, the floor's time (medians of the interleaved rounds) and the median ratio
// round by round, with the goal; nothing when either is missing.
inline void print_ratio_line(const bench_ratio_reporter_t& reporter, const std::string& ours, const std::string& floor,
                        const char* goal)
{
    const auto a = reporter.real_ms.find(ours);
    const auto b = reporter.real_ms.find(floor);
    const double ratio = reporter.ratio(ours, floor);
    if (a == reporter.real_ms.end() || b == reporter.real_ms.end() || ratio <= 0)
        return;
    std::printf("%-30s %10.3f ms  %-30s %10.3f ms  ratio %6.3f  (%s)\n", ours.c_str(), a->second, floor.c_str(),
                b->second, ratio, goal);
}

// One line: the median time of a run that takes the GUI thread; nothing when it is missing.
inline void print_gui_thread_line(const bench_ratio_reporter_t& reporter, const std::string& name)
{
    const auto found = reporter.real_ms.find(name);
    if (found != reporter.real_ms.end())
        std::printf("%-30s %10.3f ms in the GUI thread\n", name.c_str(), found->second);
}
