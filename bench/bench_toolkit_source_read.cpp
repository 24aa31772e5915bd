// The Toolkit page reads a Source File chosen in its tree's file field (the dialog answered in
// place), as a user meets it on the offscreen platform, idle otherwise:
//   text_3e6, text_9e6  two-column decimal text files of 3,000,000 and 9,000,000 lines ("i,q");
//   mat_160mb           a MAT-5 file of two 1 x 10,000,000 double rows (about 160 MB).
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
#include "bench_window.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/widgets/gui_helpers.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "pages/toolkit/ui_toolkit_page.h"
#include "pages/toolkit/ui_toolkit_waveform_setup_tree.h"
#include "tests/engines/toolkit/mat_file_builder.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtWidgets/QApplication>

#include <cmath>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

int repetitions = 3;
constexpr std::size_t k_mat_values = 10000000;

bool write_text(const std::string& path, std::size_t lines)
{
    std::FILE* file = std::fopen(path.c_str(), "w");
    if (!file)
        return false;
    for (std::size_t n = 0; n < lines; ++n)
        std::fprintf(file, "%.6f,%.6f\n", std::cos(0.001 * double(n)), std::sin(0.0013 * double(n)));
    return std::fclose(file) == 0;
}

void write_mat(const std::string& path)
{
    std::vector<double> i(k_mat_values);
    std::vector<double> q(k_mat_values);
    for (std::size_t n = 0; n < k_mat_values; ++n) {
        i[n] = 0.5 * std::cos(0.001 * double(n));
        q[n] = 0.5 * std::sin(0.001 * double(n));
    }
    mat_fixture::write(path, mat_fixture::file({mat_fixture::real_double("i", i), mat_fixture::real_double("q", q)}));
}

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
    const std::string text_3e6 = QDir(dir.path()).filePath("iq_3e6.txt").toStdString();
    const std::string text_9e6 = QDir(dir.path()).filePath("iq_9e6.txt").toStdString();
    const std::string mat = QDir(dir.path()).filePath("iq_160mb.mat").toStdString();
    if (!dir.isValid() || !write_text(text_3e6, 3000000) || !write_text(text_9e6, 9000000)) {
        std::fprintf(stderr, "cannot write the source files\n");
        return 1;
    }
    write_mat(mat);

    const struct {
        const char* name;
        std::string path;
        int type;
    } cases[] = {{"text_3e6", text_3e6, dsq::toolkit_import_model_t::k_source_ascii},
                 {"text_9e6", text_9e6, dsq::toolkit_import_model_t::k_source_ascii},
                 {"mat_160mb", mat, dsq::toolkit_import_model_t::k_source_mat}};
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
