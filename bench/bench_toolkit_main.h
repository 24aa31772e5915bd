#pragma once
// The main of a Toolkit page benchmark over the sources of bench_toolkit_sources.h: its options,
// the offscreen application, the sources, two sides per source ("job", the program's way, and
// "gui_thread", the way before) side by side in interleaved rounds (a warm-up round, then
// --repetitions rounds, default 3, the order rotated each round), and the medians of its counters
// printed at the end.
#include "bench_options.h"
#include "bench_ratio_reporter.h"
#include "bench_rounds.h"
#include "bench_toolkit_sources.h"

#include <benchmark/benchmark.h>

#include <QtCore/QTemporaryDir>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Registers one side of a source under name; false when the source's side could not be set up.
using bench_toolkit_add_t = std::function<bool(bench_rounds_t& rounds, const std::string& name,
                                               const bench_toolkit_source_t& source, bool in_job,
                                               const QTemporaryDir& dir)>;
// A counter to print, by its key, and its words ("longest GUI-thread gap").
using bench_toolkit_counter_t = std::pair<const char*, const char*>;

inline int bench_toolkit_main(int argc, char** argv, const bench_toolkit_add_t& add,
                              const std::vector<bench_toolkit_counter_t>& counters)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    int repetitions = 3;
    take_own_options(argc, argv, {repetitions_option(repetitions)});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const std::vector<bench_toolkit_source_t> sources = bench_write_toolkit_sources(dir);
    if (sources.empty()) {
        std::fprintf(stderr, "cannot write the source files\n");
        return 1;
    }
    bench_rounds_t rounds;
    std::vector<std::string> names;
    for (const bench_toolkit_source_t& source : sources)
        for (const bool in_job : {true, false}) {
            names.push_back(std::string(source.name) + (in_job ? "/job" : "/gui_thread"));
            if (!add(rounds, names.back(), source, in_job, dir)) {
                std::fprintf(stderr, "cannot set up %s\n", names.back().c_str());
                return 1;
            }
        }
    rounds.register_rounds(repetitions);
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("medians of %d rounds:\n", repetitions);
    for (const std::string& name : names) {
        std::printf("%s:", name.c_str());
        for (std::size_t k = 0; k < counters.size(); ++k)
            std::printf("%s %s %.0f ms", k ? "," : "", counters[k].second,
                        reporter.counter_median(name, counters[k].first));
        std::printf("\n");
    }
    return 0;
}
