// A Toolkit page's own Recall of a ".state" file naming a large source file, as a user meets it on
// the offscreen platform, idle otherwise, for each source of bench_toolkit_sources.h (text_3e6,
// text_9e6, mat_160mb). Two sides per file, side by side in interleaved rounds (bench_toolkit_main.h):
//   job         Recall reads the state and its source in the page's job (the program's way);
//   gui_thread  the state and its source read on the GUI thread, then adopted (the way before).
// Counters (each run a fresh page):
//   gap_ms   the longest time the GUI thread did not come back to its events, from the recall
//            until the page is free again after the recalled source's import (goal <= 100 ms);
//   read_ms  from the recall until the tree shows the recalled source;
//   free_ms  from the recall until the page is free: the source also imported and previewed.
//   bench_toolkit_page_recall --repetitions=5
#include "bench_toolkit_main.h"
#include "bench_window.h"

#include "engines/protocol_factory/protocol_factory.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/protocol_state_file.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "pages/toolkit/ui_toolkit_page.h"
#include "pages/toolkit/ui_toolkit_waveform_setup_tree.h"

#include <benchmark/benchmark.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>

#include <memory>
#include <string>

namespace {

// A ".state" file of one Toolkit configuration whose source is source.
bool write_state(const bench_toolkit_source_t& source, const std::string& state)
{
    dsq::cfg_toolkit_t cfg;
    cfg.set_source_file_type(source.type);
    const bool loaded = source.type == dsq::toolkit_import_model_t::k_source_mat ? cfg.load_mat_file(source.path)
                                                                                : cfg.load_ascii_file(source.path);
    dsq::protocol_state_file_t request;
    request.file_name = state;
    request.cfg_list = {&cfg};
    return loaded && request.save_state_file();
}

// The way before: the file and its source read on the GUI thread, the configuration then adopted.
void recall_on_gui_thread(ui_toolkit_page_t& page, const std::string& state)
{
    dsq::protocol_state_file_t request;
    request.file_name = state;
    if (!request.load_state_file(dsq::create_protocol_config) || request.cfg_list.empty())
        return;
    std::unique_ptr<dsq::cfg_protocol_base_t> first(request.cfg_list.front());
    request.cfg_list.front() = nullptr;
    request.clear_cfg_list();
    page.set_cfg(std::move(first));
}

void bm_recall(benchmark::State& state, const std::string& state_file, const std::string& source, bool in_job)
{
    const QString shown = QString::fromStdString(source);
    for (auto _ : state) {
        auto page = std::make_unique<ui_toolkit_page_t>();
        page->resize(1400, 900);
        page->show();
        sleep_until([&] { return !page->is_job_running() && pool_idle(); });
        const ui_line_edit_t* field = page->get_setup_tree()->get_source_file()->line_edit;
        QElapsedTimer clock;
        clock.start();
        gui_gap_t gui_gap(5);
        if (in_job)
            page->recall_from_state_file(QString::fromStdString(state_file));
        else
            recall_on_gui_thread(*page, state_file);
        sleep_until([&] { return field->toolTip() == shown; });
        state.counters["read_ms"] = double(clock.elapsed());
        sleep_until([&] { return !page->is_job_running(); });
        state.counters["free_ms"] = double(clock.elapsed());
        state.counters["gap_ms"] = double(gui_gap.longest_ms());
        page.reset();
        sleep_until(pool_idle); // the page's memory goes on a worker
    }
}

} // namespace

int main(int argc, char** argv)
{
    return bench_toolkit_main(
        argc, argv,
        [](bench_rounds_t& rounds, const std::string& name, const bench_toolkit_source_t& source, bool in_job,
           const QTemporaryDir& dir) {
            const std::string state = QDir(dir.path()).filePath(QString(source.name) + ".state").toStdString();
            if (!write_state(source, state))
                return false;
            rounds.add(name, bm_recall, state, source.path, in_job)
                .Iterations(1)
                .Unit(benchmark::kMillisecond)
                .UseRealTime();
            return true;
        },
        {{"gap_ms", "longest GUI-thread gap"}, {"read_ms", "read"}, {"free_ms", "page free"}});
}
