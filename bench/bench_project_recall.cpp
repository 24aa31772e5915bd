// File > "Recall..." of a nine-tab ".project" into a window over the program's own page table whose
// nine tabs (one page of every kind) are replaced, as a user meets it on the offscreen platform:
//   recall/<old tabs>:  from recall() until the recalled tabs are in place, the tab on show has
//                       shown its waveform and the old pages are gone:
//     gui_cpu_ms        the GUI thread's processor time (goal < 300 ms whatever the old tabs held);
//     longest_gap_ms    the longest wait of a 10 ms timer in the GUI thread meanwhile;
//     wall_ms           the time until the recalled tabs can be used.
//   steps/<old tabs>:   the same recall taken apart into the steps a recall made on the GUI thread
//                       alone, each step's GUI-thread processor time: parse_ms (reading and parsing
//                       the file), drop_ms (closing the old tabs, destroying their pages and freeing
//                       their waveforms), build_ms (building the nine recalled pages and handing each
//                       its configuration), show_ms (the tab on show generating and showing).
// The old tabs hold either the pages' default waveforms ("small") or, in the Custom IQ tab, a QPSK
// waveform of --old-samples samples (default 2e7; "large"). The project is written by the program's
// own writer from nine default pages.
// The four sides run in interleaved rounds (bench_rounds_t): one uncounted warm-up run of each, then
// --repetitions rounds (default 3) in each of which every side runs once, the order rotated by one
// side from round to round, so that the load of a shared machine falls on all sides alike. The
// table has one row per run; the lines printed after it give each figure's median of the rounds.
#include "bench_options.h"
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"
#include "bench_thread_cpu.h"
#include "bench_window.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/protocol_factory/protocol_factory.h"
#include "files_io/protocol_state_file.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_page_base.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/widgets/ui_push_button.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QtCore/QCoreApplication>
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
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

constexpr int k_tabs = page_table_t::k_last_key;
constexpr int k_current_tab = 4;
constexpr dsq::uint32 k_symbols = 100000;
int repetitions = 3;
double old_samples = 2e7;

ui_page_base_t* page_at(const ui_main_window_t& window, int index)
{
    return qobject_cast<ui_page_base_t*>(window.get_tab_widget()->get_page(index));
}

bool no_job_running(const ui_main_window_t& window)
{
    for (int i = 0; i < window.get_tab_widget()->get_count(); ++i)
        if (ui_page_base_t* page = page_at(window, i); page && page->is_job_running())
            return false;
    return true;
}

// One page of every kind, in the order of their keys; the Home page they replace is gone.
std::unique_ptr<ui_main_window_t> make_nine_tab_window()
{
    auto window = std::make_unique<ui_main_window_t>(program_pages());
    window->resize(1400, 900);
    window->show();
    for (int key = page_table_t::k_first_key; key <= page_table_t::k_last_key; ++key) {
        if (key > page_table_t::k_first_key)
            window->get_tab_widget()->get_tab_bar()->get_add_button()->click();
        window->addTabPage(page_names.value(key));
    }
    sleep_until([&] { return no_job_running(*window); });
    return window;
}

std::size_t held_samples = 0; // by the Custom IQ tab of the last large old tabs

// The Custom IQ tab generates a QPSK waveform of about old_samples samples.
void hold_large_waveform(ui_main_window_t& window)
{
    const int tab = dsq::protocol_type::custom_iq - page_table_t::k_first_key;
    auto* page = dynamic_cast<ui_custom_iq_page_t*>(page_at(window, tab));
    dsq::custom_iq_t& engine = *page->get_custom_iq_cfg()->get_engine();
    engine.set_modulation_type(dsq::custom_iq_t::k_mode_apsk_qam);
    engine.set_apsk_qam_modulation(3); // QPSK
    // Up to the engine's 100000 symbols and 300 frames, at oversampling 2 or, beyond, 4.
    const double oversampling = old_samples > double(k_symbols) * 300 * 2 ? 4 : 2;
    const double frames = std::min(300.0, std::max(1.0, old_samples / (k_symbols * oversampling)));
    engine.set_symbol_length(dsq::uint32(old_samples / (frames * oversampling)));
    engine.set_waveform_frame_number(dsq::uint32(frames));
    engine.set_filter_type(dsq::custom_iq_t::k_filter_root_cosine);
    engine.set_oversampling(dsq::uint32(oversampling));
    window.get_tab_widget()->set_current_index(tab);
    page->get_update_action()->trigger();
    sleep_until([&] { return !page->is_job_running(); });
    held_samples = engine.get_iq_data().size();
}

// The nine default pages' project, written by the program's writer, tab k_current_tab selected.
std::string write_project(const QString& folder)
{
    auto window = make_nine_tab_window();
    dsq::protocol_state_file_t record;
    record.file_name = QFile::encodeName(QDir(folder).filePath("nine tabs.project")).toStdString();
    for (int i = 0; i < k_tabs; ++i)
        record.cfg_list.push_back(page_at(*window, i)->get_cfg());
    record.current_tab_index = k_current_tab;
    if (!record.save_state_file())
        std::fprintf(stderr, "the project was not written\n");
    record.cfg_list.clear(); // the pages own them
    return record.file_name;
}

std::unique_ptr<ui_main_window_t> make_old_tabs(bool large)
{
    auto window = make_nine_tab_window();
    if (large)
        hold_large_waveform(*window);
    malloc_trim(0);
    return window;
}

std::vector<QPointer<QWidget>> pages_of(const ui_main_window_t& window)
{
    std::vector<QPointer<QWidget>> pages;
    for (int i = 0; i < window.get_tab_widget()->get_count(); ++i)
        pages.emplace_back(window.get_tab_widget()->get_page(i));
    return pages;
}

bool all_gone(const std::vector<QPointer<QWidget>>& pages)
{
    return std::all_of(pages.begin(), pages.end(), [](const QPointer<QWidget>& page) { return page.isNull(); });
}

// The recalled tabs are in place and the tab on show has shown its waveform.
bool recalled(const ui_main_window_t& window)
{
    const ui_tab_widget_t& tabs = *window.get_tab_widget();
    if (tabs.get_count() != k_tabs || tabs.get_current_index() != k_current_tab || !tabs.isEnabled())
        return false;
    ui_page_base_t* shown = page_at(window, k_current_tab);
    return shown && !shown->is_job_running() && !shown->is_generation_pending();
}

// One recall per run: the rounds repeat it.
void bm_recall(benchmark::State& state, const std::string& project, bool large)
{
    for (auto _ : state) {
        auto window = make_old_tabs(large);
        const std::vector<QPointer<QWidget>> old_pages = pages_of(*window);
        QElapsedTimer clock;
        clock.start();
        gui_gap_t gap(10);
        const double before = thread_cpu_ms();
        window->recall(QString::fromStdString(project));
        sleep_until([&] { return recalled(*window) && all_gone(old_pages); });
        state.counters["gui_cpu_ms"] = thread_cpu_ms() - before;
        state.counters["wall_ms"] = double(clock.nsecsElapsed()) / 1e6;
        state.counters["longest_gap_ms"] = double(gap.longest_ms());
        QThreadPool::globalInstance()->waitForDone();
    }
}

// GUI-thread processor time of step.
double cpu_of(const std::function<void()>& step)
{
    const double before = thread_cpu_ms();
    step();
    return thread_cpu_ms() - before;
}

// The steps of one recall per run: the rounds repeat it.
void bm_steps(benchmark::State& state, const std::string& project, bool large)
{
    for (auto _ : state) {
        auto window = make_old_tabs(large);
        ui_tab_widget_t& tabs = *window->get_tab_widget();
        dsq::protocol_state_file_t record;
        record.file_name = project;
        state.counters["parse_ms"] = cpu_of([&] { record.load_state_file(dsq::create_protocol_config); });
        const std::vector<QPointer<QWidget>> old_pages = pages_of(*window);
        state.counters["drop_ms"] = cpu_of([&] {
            tabs.remove_all_pages();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        });
        if (!all_gone(old_pages))
            std::fprintf(stderr, "old pages left\n");
        state.counters["build_ms"] = cpu_of([&] {
            for (dsq::cfg_protocol_base_t*& entry : record.cfg_list) {
                std::unique_ptr<dsq::cfg_protocol_base_t> cfg(entry);
                entry = nullptr;
                const int key = program_pages().key_of(cfg.get());
                ui_page_base_t* page = program_pages().find(key)->create();
                tabs.add_page(page, page_names.value(key));
                page->set_cfg(std::move(cfg), false);
            }
            record.cfg_list.clear();
        });
        state.counters["show_ms"] = cpu_of([&] {
            tabs.set_current_index(k_current_tab);
            ui_page_base_t* shown = page_at(*window, k_current_tab);
            shown->generate_if_pending();
            sleep_until([&] { return !shown->is_job_running(); });
        });
        QThreadPool::globalInstance()->waitForDone();
    }
}

// The medians of the counted rounds, one line per side that ran.
void print_medians(const bench_ratio_reporter_t& reporter)
{
    std::printf("medians of %d rounds (every side in each, order rotated, after an uncounted warm-up run):\n",
                repetitions);
    const auto figure = [&reporter](const std::string& name, const char* counter) {
        return reporter.counter_median(name, counter);
    };
    for (const bool large : {false, true}) {
        const std::string old_tabs = large ? "large" : "small";
        const std::string recall = "recall/" + old_tabs;
        if (reporter.round_counters.count(recall))
            std::printf("recall over %s old tabs (%.3g samples): GUI thread %.0f ms, longest gap %.0f ms, usable "
                        "after %.0f ms\n",
                        old_tabs.c_str(), large ? double(held_samples) : 0.0, figure(recall, "gui_cpu_ms"),
                        figure(recall, "longest_gap_ms"), figure(recall, "wall_ms"));
        const std::string steps = "steps/" + old_tabs;
        if (reporter.round_counters.count(steps))
            std::printf("recall steps over %s old tabs (GUI thread): parse %.0f ms, old tabs dropped %.0f ms, "
                        "nine pages built %.0f ms, tab on show generated and shown %.0f ms\n",
                        old_tabs.c_str(), figure(steps, "parse_ms"), figure(steps, "drop_ms"),
                        figure(steps, "build_ms"), figure(steps, "show_ms"));
    }
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    take_own_options(argc, argv,
                     {repetitions_option(repetitions),
                      {"--old-samples=", [](const std::string& n) { old_samples = std::max(1e4, std::stod(n)); }}});
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;
    QTemporaryDir folder;
    const std::string project = write_project(folder.path());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    bench_rounds_t rounds;
    for (const bool large : {false, true}) {
        const std::string old_tabs = large ? "large" : "small";
        rounds.add("recall/" + old_tabs, bm_recall, project, large)
            .Iterations(1)
            .Unit(benchmark::kMillisecond)
            .UseRealTime();
        rounds.add("steps/" + old_tabs, bm_steps, project, large)
            .Iterations(1)
            .Unit(benchmark::kMillisecond)
            .UseRealTime();
    }
    rounds.register_rounds(repetitions);
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_medians(reporter);
    return 0;
}
