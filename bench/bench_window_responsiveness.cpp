// The Custom IQ page's Update of large QPSK waveforms (100000 symbols, oversampling 2, Root Cosine;
// 2e6, 2e7 and 6e7 samples) on the offscreen platform, as a user meets it:
//   update_ms:      from triggering Update to both previews painted (grab() once the results are in);
//   generation_ms:  the engine's generation alone, on the same engine (its signals blocked, so no
//                   preview is prepared), in the same repetition, the two sides' order rotated;
//   longest_gap_ms: the longest wait of a 10 ms timer in the GUI thread during the Update
//                   (goal <= 100 ms at every size);
//   peak and kept bytes/sample: resident memory above the page's start, at its highest during the
//                   Update and after it (goals <= 64 and <= 40), beside what the engine alone keeps
//                   after a generation.
// The two sides run in interleaved rounds (for_each_in_rounds): an uncounted warm-up round, then
// --repetitions rounds (default 3), the order rotated from round to round. Each figure is the
// median of the rounds; the ratio update/generation is the median of the rounds' ratios (the two
// sides ran side by side in each), goal <= 1.3 at 2e7 samples.
#include "bench_options.h"
#include "bench_page_update.h"
#include "bench_rounds.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "gui/shell/application_theme.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <benchmark/benchmark.h>
#include <malloc.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

using dsq::custom_iq_t;

constexpr dsq::uint32 k_symbols = 100000;
constexpr dsq::uint32 k_oversampling = 2;
int repetitions = 3;

// Resident and peak resident bytes of this process.
std::size_t status_bytes(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    const std::string prefix = std::string(key) + ":";
    while (std::getline(status, line))
        if (line.rfind(prefix, 0) == 0)
            return std::size_t(std::stoull(line.substr(prefix.size()))) * 1024;
    return 0;
}

// Lets the next peak reading start from the present resident size.
void reset_peak()
{
    std::ofstream("/proc/self/clear_refs") << "5";
}

struct update_figures_t {
    double update_ms = 0;
    double longest_gap_ms = 0;
    std::size_t peak_rss = 0;
    std::size_t kept_rss = 0;
};

update_figures_t timed_update(ui_custom_iq_page_t& page)
{
    update_figures_t figures;
    QElapsedTimer since_tick;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, since_tick.restart()); });
    malloc_trim(0);
    reset_peak();
    QElapsedTimer clock;
    clock.start();
    since_tick.start();
    ticker.start(10);
    update_and_paint(page);
    figures.update_ms = double(clock.nsecsElapsed()) / 1e6;
    figures.longest_gap_ms = double(std::max(longest, since_tick.elapsed()));
    ticker.stop();
    figures.peak_rss = status_bytes("VmHWM");
    malloc_trim(0);
    figures.kept_rss = status_bytes("VmRSS");
    return figures;
}

double timed_generation(custom_iq_t& engine)
{
    QElapsedTimer clock;
    clock.start();
    const bool blocked = engine.blockSignals(true);
    engine.generate_waveform();
    engine.blockSignals(blocked);
    return double(clock.nsecsElapsed()) / 1e6;
}

void bm_update(benchmark::State& state, dsq::uint32 frames)
{
    const double samples = double(k_symbols) * frames * k_oversampling;
    for (auto _ : state) {
        ui_custom_iq_page_t page;
        page.resize(1400, 900);
        page.show();
        QCoreApplication::processEvents();
        malloc_trim(0);
        const std::size_t start_rss = status_bytes("VmRSS");
        custom_iq_t& engine = *page.get_custom_iq_cfg()->get_engine();
        engine.set_modulation_type(custom_iq_t::k_mode_apsk_qam);
        engine.set_apsk_qam_modulation(3); // QPSK
        engine.set_symbol_length(k_symbols);
        engine.set_waveform_frame_number(frames);
        engine.set_filter_type(custom_iq_t::k_filter_root_cosine);
        engine.set_oversampling(k_oversampling);
        // What the engine alone keeps, so that the previews' share shows.
        timed_generation(engine);
        malloc_trim(0);
        const double engine_kept = (double(status_bytes("VmRSS")) - double(start_rss)) / samples;
        // Side 0 the page's Update, side 1 the generation alone; the warm-up round leaves out the
        // page's first buffers and plans.
        std::vector<double> update_ms, generation_ms, ratios, gaps, peak, kept;
        for_each_in_rounds(2, repetitions, [&](std::size_t side, bool warm_up) {
            if (side == 1) {
                const double ms = timed_generation(engine);
                if (!warm_up)
                    generation_ms.push_back(ms);
                return;
            }
            const update_figures_t figures = timed_update(page);
            if (warm_up)
                return;
            update_ms.push_back(figures.update_ms);
            gaps.push_back(figures.longest_gap_ms);
            peak.push_back((double(figures.peak_rss) - double(start_rss)) / samples);
            kept.push_back((double(figures.kept_rss) - double(start_rss)) / samples);
        });
        for (std::size_t r = 0; r < update_ms.size(); ++r)
            ratios.push_back(update_ms[r] / generation_ms[r]);
        if (engine.get_iq_data().size() != std::size_t(samples)) {
            state.SkipWithError("the page generated another length");
            return;
        }
        const double ratio = bench_median(ratios);
        state.counters["update_ms"] = bench_median(update_ms);
        state.counters["generation_ms"] = bench_median(generation_ms);
        state.counters["ratio"] = ratio;
        state.counters["longest_gap_ms"] = bench_median(gaps);
        state.counters["peak_bytes/sample"] = bench_median(peak);
        state.counters["kept_bytes/sample"] = bench_median(kept);
        state.counters["engine_kept_bytes/sample"] = engine_kept;
        std::printf("%.0e samples: Update %.0f ms, generation alone %.0f ms (ratio %.2f), longest GUI gap %.0f ms, "
                    "RSS per sample: peak %.1f, kept %.1f bytes (the engine alone keeps %.1f)\n",
                    samples, bench_median(update_ms), bench_median(generation_ms), ratio, bench_median(gaps),
                    bench_median(peak), bench_median(kept), engine_kept);
        QThreadPool::globalInstance()->waitForDone();
    }
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    take_own_options(argc, argv, {repetitions_option(repetitions)});
    QApplication app(argc, argv);
    load_application_font();
    apply_application_style_sheet();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    for (const dsq::uint32 frames : {10u, 100u, 300u})
        benchmark::RegisterBenchmark(("custom_iq_update/" + std::to_string(frames) + "_frames").c_str(), bm_update, frames)
            ->Iterations(1)
            ->Unit(benchmark::kMillisecond)
            ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
