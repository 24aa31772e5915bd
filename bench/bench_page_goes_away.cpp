// A Custom IQ page goes away while it generates a large waveform, as a user meets it in the real
// window on the offscreen platform. For each way of going:
//   tab_closed     its tab's close button;
//   recall         File > "Recall..." of a one-tab project (the replaced tab goes);
//   window_closed  the window's close button, then what the program's end does: the window is
//                  destroyed and the thread pool's work is waited for (the process ends after it);
//   recall_idle    the same recall with nothing generating: what a recall itself costs.
// Counters (each run one case; the lines printed after the table give the medians):
//   gap_ms        the longest time the GUI thread did not come back to its events, from the act
//                 until the generation's job ended (goal < 100 ms);
//   stop_ms       from the act until no job runs any more on the pool (the stopped generation has
//                 returned and its configuration and waveform are freed; goal about 100 ms);
//   rss_before_mb the process's resident memory before Update, rss_at_act_mb when the page went
//                 (the generation under way), rss_after_mb once the job ended (after malloc_trim).
// The waveform: --samples (default 9e7: 30 M 16QAM symbols at oversampling 3, root-raised-cosine
// filter), the page goes --after-ms (default 1000) after Update. Memory: a 9e7-sample generation
// holds up to about 3.6 GB while it runs.
// --write-project=PATH only writes a one-tab ".project" of that waveform and ends: the program
// recalls it and generates at once, so its own end can be timed, e.g. under a virtual display:
//   xvfb-run -a sh -c 'build/app/brimvale big.project & sleep 3; xdotool key alt+F4; ...'
// and the time from the key to the process's end read.
#include "bench_large_custom_iq.h"
#include "bench_options.h"
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"
#include "bench_rounds.h"
#include "bench_window.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/shell/ui_title_bar.h"
#include "gui/widgets/ui_push_button.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <benchmark/benchmark.h>
#include <malloc.h>
#include <unistd.h>

#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QFile>
#include <QtCore/QPointer>
#include <QtCore/QTemporaryDir>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>

namespace {

int repetitions = 3;
double samples = 9e7;
int after_ms = 1000;
std::string project_path;

double rss_mb()
{
    std::ifstream statm("/proc/self/statm");
    double size = 0;
    double resident = 0;
    statm >> size >> resident;
    return resident * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window's only tab becomes a new Custom IQ page, which has shown its default waveform.
ui_custom_iq_page_t* open_custom_iq_tab(ui_main_window_t& window)
{
    window.addTabPage(page_names.value(dsq::protocol_type::custom_iq));
    auto* page = dynamic_cast<ui_custom_iq_page_t*>(window.get_tab_widget()->get_page(0));
    sleep_until([&] { return !page->is_job_running() && pool_idle(); });
    return page;
}

// A shown window whose only tab is a Custom IQ page set up for about `samples` samples.
std::unique_ptr<ui_main_window_t> make_window(ui_custom_iq_page_t** page)
{
    auto window = std::make_unique<ui_main_window_t>(program_pages());
    window->resize(1400, 900);
    window->show();
    *page = open_custom_iq_tab(*window);
    make_large(**page, samples);
    return window;
}

// The project a recall reads: one Custom IQ tab of a new page's settings (or, large, of the
// waveform the cases generate), written as path.
std::string write_project(const QString& path, bool large = false)
{
    auto window = std::make_unique<ui_main_window_t>(program_pages());
    ui_custom_iq_page_t* page = open_custom_iq_tab(*window);
    if (large)
        make_large(*page, samples);
    dsq::protocol_state_file_t record;
    record.file_name = QFile::encodeName(path).toStdString();
    record.cfg_list.push_back(page->get_cfg());
    record.current_tab_index = 0;
    if (!record.save_state_file())
        std::fprintf(stderr, "the project was not written\n");
    record.cfg_list.clear(); // the page owns it
    return record.file_name;
}

enum class going_t { tab_closed, recall, window_closed, recall_idle };

void bm_going(benchmark::State& state, going_t going)
{
    for (auto _ : state) {
        malloc_trim(0);
        const double before = rss_mb();
        ui_custom_iq_page_t* page = nullptr;
        std::unique_ptr<ui_main_window_t> window = make_window(&page);
        if (going != going_t::recall_idle)
            page->get_update_action()->trigger();
        QElapsedTimer wait;
        wait.start();
        sleep_until([&] { return wait.elapsed() >= after_ms; });
        const double at_act = rss_mb();
        QElapsedTimer clock;
        clock.start();
        gui_gap_t gui_gap(5);
        qint64 gap = 0;
        if (going == going_t::tab_closed) {
            ui_tab_bar_t* bar = window->get_tab_widget()->get_tab_bar();
            QPointer<QWidget> gone(page);
            bar->get_tab_button(0)->findChild<ui_push_button_t*>("CloseButton")->click();
            sleep_until([&] { return gone.isNull() && pool_idle(); });
            gap = gui_gap.longest_ms();
        } else if (going == going_t::recall || going == going_t::recall_idle) {
            window->recall(QString::fromStdString(project_path));
            sleep_until([&] { return !window->is_recalling() && pool_idle(); });
            gap = gui_gap.longest_ms();
        } else {
            window->get_title_bar()->get_close_button()->click();
            window.reset();
            QThreadPool::globalInstance()->waitForDone();
            gap = clock.elapsed();
        }
        const double stop_ms = double(clock.nsecsElapsed()) / 1e6;
        malloc_trim(0);
        state.counters["gap_ms"] = double(gap);
        state.counters["stop_ms"] = stop_ms;
        state.counters["rss_before_mb"] = before;
        state.counters["rss_at_act_mb"] = at_act;
        state.counters["rss_after_mb"] = rss_mb();
        window.reset();
        QThreadPool::globalInstance()->waitForDone();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// The medians of the counted rounds, one line per case.
void print_medians(const bench_ratio_reporter_t& reporter, const char* const* names, std::size_t count)
{
    std::printf("medians of %d rounds (%.3g samples, the page went %d ms after Update):\n", repetitions, samples,
                after_ms);
    for (std::size_t i = 0; i < count; ++i) {
        const std::string name = names[i];
        if (!reporter.round_counters.count(name))
            continue;
        const auto figure = [&](const char* counter) { return reporter.counter_median(name, counter); };
        std::printf("%s: longest GUI-thread gap %.0f ms, job ended %.0f ms after, memory %.0f MB before Update, "
                    "%.0f MB when the page went, %.0f MB after\n",
                    name.c_str(), figure("gap_ms"), figure("stop_ms"), figure("rss_before_mb"),
                    figure("rss_at_act_mb"), figure("rss_after_mb"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    std::string large_project;
    take_own_options(argc, argv,
                     {repetitions_option(repetitions),
                      {"--write-project=", [&large_project](const std::string& path) { large_project = path; }},
                      {"--samples=", [](const std::string& n) { samples = std::max(1e5, std::stod(n)); }},
                      {"--after-ms=", [](const std::string& n) { after_ms = std::max(0, std::stoi(n)); }}});
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;
    if (!large_project.empty()) {
        write_project(QString::fromStdString(large_project), true);
        return 0;
    }
    QTemporaryDir folder;
    project_path = write_project(QDir(folder.path()).filePath("one tab.project"));
    bench_rounds_t rounds;
    const std::pair<const char*, going_t> cases[] = {
        {"tab_closed", going_t::tab_closed},
        {"recall", going_t::recall},
        {"window_closed", going_t::window_closed},
        {"recall_idle", going_t::recall_idle}};
    const char* names[std::size(cases)];
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        names[i] = cases[i].first;
        rounds.add(cases[i].first, bm_going, cases[i].second).Iterations(1).Unit(benchmark::kMillisecond).UseRealTime();
    }
    rounds.register_rounds(repetitions);
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_medians(reporter, names, std::size(cases));
    return 0;
}
