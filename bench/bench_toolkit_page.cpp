// The Toolkit page's Update of a 5,000,000-line ASCII file, from the Update click until both
// previews have painted (grab() once the results arrived), against a floor in the same run: the
// import (build_iq_data), the two views' updates and the same grabs called directly. The ratio
// page / floor is what the page adds (job, progress popup, queued calls); the goal is <= 1.10.
// Offscreen (QT_QPA_PLATFORM=offscreen is set here when unset). Each run takes seconds and a shared
// machine drifts, so the two run side by side in interleaved rounds (bench_rounds_t) and the ratio
// is the median of the per-round ratios:
//   OMP_WAIT_POLICY=passive bench_toolkit_page
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"
#include "bench_toolkit_sources.h"

#include "engines/toolkit/cfg_toolkit.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "pages/toolkit/ui_toolkit_page.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QDir>
#include <QtCore/QElapsedTimer>
#include <QtCore/QTemporaryDir>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <string>

namespace {

constexpr std::size_t k_lines = 5000000;
const char* const k_page = "toolkit_page_update";
const char* const k_floor = "toolkit_floor_import_and_views";

std::string g_source;
ui_toolkit_page_t* g_page = nullptr;

void grab_previews()
{
    benchmark::DoNotOptimize(g_page->get_iq_view()->grab());
    benchmark::DoNotOptimize(g_page->get_fft_view()->grab());
}

void bm_page(benchmark::State& state)
{
    for (auto _ : state)
        update_and_paint(*g_page);
    if (g_page->get_toolkit_cfg()->get_iq_data_ref().size() != k_lines)
        state.SkipWithError("the page imported nothing");
}

void bm_floor(benchmark::State& state)
{
    dsq::cfg_toolkit_t* cfg = g_page->get_toolkit_cfg();
    // Where the floor's time goes, per iteration.
    double import_ms = 0;
    double views_ms = 0;
    double grabs_ms = 0;
    QElapsedTimer clock;
    for (auto _ : state) {
        clock.start();
        cfg->build_iq_data();
        import_ms += double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        const dsq::lib_iq_data_arr_t& iq = cfg->get_iq_data_ref();
        g_page->get_iq_view()->update_iq_wave(iq);
        g_page->get_fft_view()->update_fft_wave(iq, cfg->get_waveform_length(), cfg->get_total_sample_points());
        views_ms += double(clock.nsecsElapsed()) / 1e6;
        clock.start();
        grab_previews();
        grabs_ms += double(clock.nsecsElapsed()) / 1e6;
    }
    state.counters["import_ms"] = benchmark::Counter(import_ms, benchmark::Counter::kAvgIterations);
    state.counters["views_ms"] = benchmark::Counter(views_ms, benchmark::Counter::kAvgIterations);
    state.counters["grabs_ms"] = benchmark::Counter(grabs_ms, benchmark::Counter::kAvgIterations);
    if (cfg->get_iq_data_ref().size() != k_lines)
        state.SkipWithError("the import built nothing");
}

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;

    QTemporaryDir dir;
    g_source = QDir(dir.path()).filePath("iq.txt").toStdString();
    if (!dir.isValid() || !bench_write_text_source(g_source, k_lines)) {
        std::fprintf(stderr, "cannot write the source file\n");
        return 1;
    }
    auto page = std::make_unique<ui_toolkit_page_t>();
    g_page = page.get();
    g_page->get_toolkit_cfg()->set_source_file_type(1);
    g_page->get_toolkit_cfg()->load_ascii_file(g_source);
    g_page->get_toolkit_cfg()->set_sample_rate(1e7);
    g_page->resize(1400, 900);
    g_page->show();
    QCoreApplication::processEvents();

    rounds.add(k_floor, bm_floor).Unit(benchmark::kMillisecond).Iterations(1).UseRealTime();
    rounds.add(k_page, bm_page).Unit(benchmark::kMillisecond).Iterations(1).UseRealTime();
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.real_ms.find(k_page);
    const auto floor = reporter.real_ms.find(k_floor);
    if (ours == reporter.real_ms.end() || floor == reporter.real_ms.end()) {
        std::printf("toolkit page: not both measured, no ratio\n");
        return 0;
    }
    std::printf("toolkit page Update of %zu lines%s: page / floor = %.3f  (%.1f ms / %.1f ms; goal <= 1.10)\n",
                k_lines, reporter.from_median[ours->first] ? " (median)" : "", reporter.ratio(k_page, k_floor),
                ours->second, floor->second);
    page.reset();
    return 0;
}
