// The Custom IQ page's Update at 1 M QPSK symbols (100000 symbols x 10 frames, Root Cosine,
// roll-off 0.35 over 8 symbols, oversampling 8: 8 M samples), on the offscreen platform:
//   page_update:  from triggering Update to both previews painted (grab() once the results have
//                 arrived): the job on the thread pool, the queued display, the panels' refresh;
//   floor:        the same work called directly in this thread: custom_iq_t::generate_waveform,
//                 the two views' updates and the same grabs, on views of the page's sizes.
//   generation:   custom_iq_t::generate_waveform alone.
// The ratio page/floor is what the page adds (goal: at most 1.10); page/generation is what the
// user waits beyond the waveform itself (goal: at most 3).
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "gui/vchart/ui_fft_spectrum_view.h"
#include "gui/vchart/ui_iq_waveform_view.h"
#include "pages/custom_iq/ui_custom_iq_page.h"

#include <benchmark/benchmark.h>

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <memory>

namespace {

using dsq::custom_iq_t;

constexpr dsq::uint32 k_symbols = 100000;
constexpr dsq::uint32 k_frames = 10;
constexpr dsq::uint32 k_oversampling = 8;
constexpr std::size_t k_samples = std::size_t(k_symbols) * k_frames * k_oversampling;

void configure(custom_iq_t& model)
{
    model.set_modulation_type(custom_iq_t::k_mode_apsk_qam);
    model.set_apsk_qam_modulation(3); // QPSK
    model.set_symbol_length(k_symbols);
    model.set_waveform_frame_number(k_frames);
    model.set_filter_type(custom_iq_t::k_filter_root_cosine);
    model.set_filter_alpha(0.35);
    model.set_filter_length(8);
    model.set_oversampling(k_oversampling);
}

QSize iq_view_size;
QSize fft_view_size;

void bm_page_update(benchmark::State& state)
{
    ui_custom_iq_page_t page;
    page.resize(1400, 900);
    page.show();
    QCoreApplication::processEvents();
    custom_iq_t* model = page.get_custom_iq_cfg()->get_engine();
    configure(*model);
    auto update = [&] { update_and_paint(page); };
    update(); // buffers and plans made outside the timing, as for the floor
    if (model->get_iq_data().size() != k_samples) {
        state.SkipWithError("the page generated another length");
        return;
    }
    iq_view_size = page.get_iq_view()->size();
    fft_view_size = page.get_fft_view()->size();
    for (auto _ : state)
        update();
    QThreadPool::globalInstance()->waitForDone();
}

void bm_floor(benchmark::State& state)
{
    custom_iq_t model;
    model.preset();
    configure(model);
    ui_iq_waveform_view_t iq_view;
    ui_fft_spectrum_view_t fft_view;
    iq_view.resize(iq_view_size.isValid() ? iq_view_size : QSize(1400, 300));
    fft_view.resize(fft_view_size.isValid() ? fft_view_size : QSize(1400, 300));
    auto update = [&] {
        model.generate_waveform();
        const dsq::lib_iq_data_arr_t& samples = model.get_iq_data();
        iq_view.update_iq_wave(samples);
        fft_view.update_fft_wave(samples, model.get_waveform_length(),
                                 dsq::uint32(std::min<std::uint64_t>(model.get_total_sample_points(), UINT32_MAX)));
        QPixmap iq = iq_view.grab();
        QPixmap spectrum = fft_view.grab();
        benchmark::DoNotOptimize(iq);
        benchmark::DoNotOptimize(spectrum);
    };
    update();
    if (model.get_iq_data().size() != k_samples) {
        state.SkipWithError("the model generated another length");
        return;
    }
    for (auto _ : state)
        update();
}

void bm_generation(benchmark::State& state)
{
    custom_iq_t model;
    model.preset();
    configure(model);
    model.generate_waveform();
    if (model.get_iq_data().size() != k_samples) {
        state.SkipWithError("the model generated another length");
        return;
    }
    for (auto _ : state) {
        model.generate_waveform();
        benchmark::DoNotOptimize(model.get_iq_data().data());
    }
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;
    bench_rounds_t rounds;
    // The page first: the floor's views take the sizes of the page's previews.
    rounds.add("page_update", bm_page_update).Unit(benchmark::kMillisecond).UseRealTime().MinTime(0.5);
    rounds.add("floor", bm_floor).Unit(benchmark::kMillisecond).UseRealTime().MinTime(0.5);
    rounds.add("generation", bm_generation).Unit(benchmark::kMillisecond).UseRealTime().MinTime(0.5);
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nCustom IQ Update, %zu samples (medians of the per-round ratios over interleaved rounds):\n",
                k_samples);
    print_ratio_line(reporter, "page_update", "floor", "goal <= 1.10");
    print_ratio_line(reporter, "page_update", "generation", "both previews painted / generation, goal <= 3");
    return 0;
}
