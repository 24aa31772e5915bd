// The Toolkit page reads a Source File chosen in its tree's file field (the dialog answered in
// place), as a user meets it on the offscreen platform, idle otherwise, for each source of
// bench_toolkit_sources.h (text_3e6, text_9e6, mat_160mb).
// Two sides per file, side by side in interleaved rounds (bench_toolkit_main.h):
//   job         the page reads the file in its job, beside the window (the program's way);
//   gui_thread  the tree reads it in place, on the GUI thread (the way before, for comparison).
// Counters (each run a fresh page):
//   gap_ms   the longest time the GUI thread did not come back to its events, from the choice until
//            the tree shows the file and the page is free again (goal <= 100 ms);
//   read_ms  that whole time: what the user waits for the file's rows.
//   bench_toolkit_source_read --repetitions=5
#include "bench_toolkit_main.h"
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

#include <memory>
#include <string>

namespace {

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
    return bench_toolkit_main(
        argc, argv,
        [](bench_rounds_t& rounds, const std::string& name, const bench_toolkit_source_t& source, bool in_job,
           const QTemporaryDir&) {
            rounds.add(name, bm_read, source.path, source.type, in_job)
                .Iterations(1)
                .Unit(benchmark::kMillisecond)
                .UseRealTime();
            return true;
        },
        {{"gap_ms", "longest GUI-thread gap"}, {"read_ms", "read"}});
}
