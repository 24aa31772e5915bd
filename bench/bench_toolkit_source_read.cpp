// The Toolkit page reads a Source File chosen in its tree's file field (the dialog answered in
// place), as a user meets it on the offscreen platform, idle otherwise, for each source of
// bench_toolkit_sources.h (text_3e6, text_9e6, mat_160mb).
// Two sides per file, side by side in interleaved rounds (a warm-up round, then --repetitions
// rounds, default 3, the order rotated each round); the medians are printed at the end:
//   job         the page reads the file in its job, beside the window (the program's way);
//   gui_thread  the tree reads it in place, on the GUI thread (the way before, for comparison).
// Counters (each run a fresh page):
//   gap_ms   the longest time the GUI thread did not come back to its events, from the choice until
//            the tree shows the file and the page is free again (goal <= 100 ms);
//   read_ms  that whole time: what the user waits for the file's rows.
//   bench_toolkit_source_read --repetitions=5
#include "bench_options.h"
#include "bench_ratio_reporter.h"
#include "bench_rounds.h"
#include "bench_toolkit_sources.h"
#include "bench_window.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "pages/toolkit/ui_toolkit_page.h"
#include "pages/toolkit/ui_toolkit_waveform_setup_tree.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int repetitions = 3;

void bm_read(benchmark::State& state, const std::string& path, int source_type, bool in_job)
{
    const QString chosen = QString::fromStdString(path);
    const file_dialog_hook_t previous = set_file_dialog_hook([chosen](file_dialog_request_t&) { return chosen; });
    for (auto _ : state) {
        auto page = std::make_unique<ui_toolkit_page_t>();
        page->get_toolkit_cfg()->set_source_file_type(source_type);
        ui_toolkit_waveform_setup_tree_t* tree = page->get_setup_tree();
        if (!in_job)
            tree->set_source_reader(nullptr); // a tree without a reader reads in place
        tree->refresh_from_cfg();
        page->resize(1400, 900);
        page->show();
        sleep_until([&] { return !page->is_job_running() && pool_idle(); });
        QElapsedTimer clock;
        clock.start();
        gui_gap_t gui_gap(5);
        emit tree->get_source_file()->line_edit->sig_focus_in();
        sleep_until([&] { return tree->get_source_file()->line_edit->toolTip() == chosen && !page->is_job_running(); });
        state.counters["gap_ms"] = double(gui_gap.longest_ms());
        state.counters["read_ms"] = double(clock.elapsed());
        page.reset();
        sleep_until(pool_idle); // the page's memory goes on a worker
    }
    set_file_dialog_hook(previous);
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    take_own_options(argc, argv, {repetitions_option(repetitions)});
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);

    QTemporaryDir dir;
    const std::vector<bench_toolkit_source_t> cases = bench_write_toolkit_sources(dir);
    if (cases.empty()) {
        std::fprintf(stderr, "cannot write the source files\n");
        return 1;
    }
    bench_rounds_t rounds;
    std::vector<std::string> names;
    for (const auto& c : cases)
        for (const bool in_job : {true, false}) {
            names.push_back(std::string(c.name) + (in_job ? "/job" : "/gui_thread"));
            rounds.add(names.back(), bm_read, c.path, c.type, in_job).Iterations(1).Unit(benchmark::kMillisecond).UseRealTime();
        }
    rounds.register_rounds(repetitions);
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::printf("medians of %d rounds:\n", repetitions);
    for (const std::string& name : names)
        std::printf("%s: longest GUI-thread gap %.0f ms, read %.0f ms\n", name.c_str(),
                    reporter.counter_median(name, "gap_ms"), reporter.counter_median(name, "read_ms"));
    return 0;
}
