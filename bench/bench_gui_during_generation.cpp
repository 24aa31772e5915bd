// The window during a large generation, as a user meets it: a Custom IQ page generates about 9e7
// samples (gigabytes of fresh memory faulted in by the generation's threads) and, --after-ms
// (default 1000) after Update, the user
//   ofdm_tab     adds a tab ("+") and opens a Custom OFDM page in it;
//   home_tab     adds a Home tab ("+");
//   file_dialog  opens the process's first file dialog (File > "Recall...", the program's own
//                call, closed again --dialog-ms later);
//   update       does nothing: the Update alone;
//   *_idle       the same act with nothing generating (what the act itself costs).
// Figures per case (medians of the rounds):
//   gap_ms     the longest time the GUI thread did not come back to its events, from the act until
//              --window-ms later or the generation's end (goal <= 100 ms);
//   update_ms  from Update until the page's job ended (the waveform and its previews shown);
//   peak_mb    the process's resident high-water mark from just before Update to its end;
//   samples    the generated sample count (8.8e7 to 9e7 by default).
// Each case runs in a process of its own (a "first" dialog is first only once per process, and the
// high-water mark is the process's), the ways side by side in every round, rotated:
//   held       the program's memory setup (heap held, sample arrays on huge pages);
//   plain      the heap's defaults and no huge-page advice;
//   base       with --base-program=PATH: this benchmark built from an earlier source tree (before
//              the memory setup existed), run as it is.
// Under a real X display: xvfb-run -a env QT_QPA_PLATFORM=xcb bench/bench_gui_during_generation
// Rounds: --repetitions=N (default 3) after a warm-up round. Memory: a run holds up to about 4 GB.
#include "bench_large_custom_iq.h"
#include "bench_options.h"
#include "bench_page_update.h"
#include "bench_rounds.h"
#include "bench_window.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "gui/shell/page_table.h"
#include "gui/shell/ui_main_window.h"
#include "gui/shell/ui_tab_bar.h"
#include "gui/shell/ui_tab_widget.h"
#include "gui/widgets/ui_push_button.h"
#include "pages/custom_iq/ui_custom_iq_page.h"
#if __has_include("signal_lib/lib_process_memory.h")
#include "signal_lib/lib_process_memory.h"
#define BRIMVALE_HAVE_PROCESS_MEMORY 1
#endif

#include <QtCore/QElapsedTimer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtWidgets/QApplication>
#include <QtWidgets/QDialog>

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

int repetitions = 3;
double samples = 9e7;
int after_ms = 1000;
int window_ms = 1500;
int dialog_ms = 800;

std::string base_program;

const char* const k_cases[] = {"ofdm_tab", "home_tab", "file_dialog", "update",
                               "ofdm_tab_idle", "home_tab_idle", "file_dialog_idle"};
const char* const k_ways[] = {"plain", "held", "base"};
const char* const k_figures[] = {"gap_ms", "update_ms", "peak_mb", "samples"};

// A line of /proc/self/status ("VmHWM:", "VmRSS:") in MB.
double status_mb(const std::string& key)
{
    std::ifstream status("/proc/self/status");
    std::string name;
    double kib = 0;
    while (status >> name) {
        if (name == key && status >> kib)
            return kib / 1024.0;
        status.ignore(1 << 20, '\n');
    }
    return 0.0;
}

// From now on the high-water mark counts afresh.
void reset_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

// The act of a case, on the GUI thread; returns at once (a dialog runs in its own loop here).
void act(const std::string& name, ui_main_window_t& window)
{
    ui_tab_widget_t& tabs = *window.get_tab_widget();
    if (name.rfind("ofdm_tab", 0) == 0 || name.rfind("home_tab", 0) == 0)
        tabs.get_tab_bar()->get_add_button()->click();
    if (name.rfind("ofdm_tab", 0) == 0)
        window.addTabPage(page_names.value(dsq::protocol_type::custom_ofdm));
    if (name.rfind("file_dialog", 0) == 0) {
        // Closed as a user would cancel it, once it has been shown a while.
        QTimer::singleShot(dialog_ms, [] {
            if (auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        window.recall();
    }
}

// One case in this process; prints "figures gap_ms=... update_ms=... peak_mb=... samples=...".
int run_case(const std::string& name)
{
    ui_main_window_t window(program_pages());
    window.resize(1400, 900);
    window.show();
    window.addTabPage(page_names.value(dsq::protocol_type::custom_iq));
    auto* page = dynamic_cast<ui_custom_iq_page_t*>(window.get_tab_widget()->get_page(0));
    if (!page)
        return 1;
    sleep_until([&] { return !page->is_job_running() && pool_idle(); });
    make_large(*page, samples);
    reset_peak();
    const bool idle = name.size() > 5 && name.compare(name.size() - 5, 5, "_idle") == 0;
    QElapsedTimer update;
    update.start();
    if (!idle)
        page->get_update_action()->trigger();
    sleep_until([&] { return update.elapsed() >= after_ms; });
    qint64 gap = 0;
    {
        gui_gap_t gui_gap(5);
        QElapsedTimer since_act;
        since_act.start();
        act(name, window);
        sleep_until([&] { return since_act.elapsed() >= window_ms || (!idle && !page->is_job_running()); });
        gap = gui_gap.longest_ms();
    }
    sleep_until([&] { return !page->is_job_running(); });
    const double update_ms = double(update.nsecsElapsed()) / 1e6;
    const double peak = status_mb("VmHWM:");
    const std::size_t count = page->get_custom_iq_cfg()->get_engine()->get_iq_data().size();
    std::printf("figures gap_ms=%lld update_ms=%.0f peak_mb=%.0f samples=%zu\n", static_cast<long long>(gap),
                update_ms, peak, count);
    std::fflush(stdout);
    return 0;
}

// The figures a child process printed for one case, one way; empty when it failed.
std::map<std::string, double> run_child(const std::string& name, const std::string& way)
{
    std::ostringstream command;
    if (way == "base")
        command << base_program;
    else
        command << "/proc/" << getpid() << "/exe";
    command << " --case=" << name << " --way=" << way << " --samples=" << samples
            << " --after-ms=" << after_ms << " --window-ms=" << window_ms << " --dialog-ms=" << dialog_ms;
    std::map<std::string, double> figures;
    FILE* child = popen(command.str().c_str(), "r");
    if (!child)
        return figures;
    char line[4096];
    while (std::fgets(line, sizeof line, child)) {
        std::istringstream words(line);
        std::string word;
        if (!(words >> word) || word != "figures")
            continue;
        while (words >> word) {
            const std::size_t equals = word.find('=');
            if (equals != std::string::npos)
                figures[word.substr(0, equals)] = std::stod(word.substr(equals + 1));
        }
    }
    pclose(child);
    return figures;
}

int run_rounds()
{
    std::map<std::string, std::map<std::string, std::vector<double>>> rounds; // case/way, figure
    const std::size_t ways = base_program.empty() ? 2 : 3;
    for_each_in_rounds(ways, repetitions, [&](std::size_t side, bool warm_up) {
        for (const char* name : k_cases) {
            const std::string key = std::string(name) + "/" + k_ways[side];
            const std::map<std::string, double> figures = run_child(name, k_ways[side]);
            std::printf("%s%-22s", warm_up ? "warm-up " : "", key.c_str());
            for (const char* figure : k_figures)
                std::printf("  %s %8.0f", figure, figures.count(figure) ? figures.at(figure) : -1.0);
            std::printf("\n");
            std::fflush(stdout);
            if (warm_up || figures.empty())
                continue;
            for (const auto& figure : figures)
                rounds[key][figure.first].push_back(figure.second);
        }
    });
    std::printf("medians of %d rounds (%.3g samples asked, the act %d ms after Update, gaps over %d ms):\n",
                repetitions, samples, after_ms, window_ms);
    for (const char* name : k_cases) {
        for (std::size_t w = 0; w < ways; ++w) {
            const char* way = k_ways[w];
            const std::string key = std::string(name) + "/" + way;
            std::printf("%-22s longest GUI-thread gap %6.0f ms, Update %7.0f ms, peak %6.0f MB, %.4g samples\n",
                        key.c_str(), bench_median(rounds[key]["gap_ms"]), bench_median(rounds[key]["update_ms"]),
                        bench_median(rounds[key]["peak_mb"]), bench_median(rounds[key]["samples"]));
        }
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    std::string name;
    std::string way = "held";
    take_own_options(argc, argv,
                     {repetitions_option(repetitions),
                      {"--case=", [&name](const std::string& value) { name = value; }},
                      {"--way=", [&way](const std::string& value) { way = value; }},
                      {"--base-program=", [](const std::string& path) { base_program = path; }},
                      {"--samples=", [](const std::string& n) { samples = std::max(1e5, std::stod(n)); }},
                      {"--after-ms=", [](const std::string& n) { after_ms = std::max(0, std::stoi(n)); }},
                      {"--window-ms=", [](const std::string& n) { window_ms = std::max(1, std::stoi(n)); }},
                      {"--dialog-ms=", [](const std::string& n) { dialog_ms = std::max(1, std::stoi(n)); }}});
    if (name.empty())
        return run_rounds();
    // As the program's main does, before any thread starts.
#ifdef BRIMVALE_HAVE_PROCESS_MEMORY
    dsq::common_lib::lib_process_memory_t::set_up(way == "held");
#endif
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;
    return run_case(name);
}
