// The waveform previews on the offscreen platform, each beside a floor in the same run:
//   iq_update_paint:  update_iq_wave plus the first paint of the I/Q view (plots 1000 px wide),
//                     against a loop that builds x, I and Q and the per-column extremes of the
//                     same samples (the least any preview of them must do);
//   iq_pan_rebuild:   a pan of the linked plots to another 1000 samples and the paths rebuilt
//                     (and, in iq_pan_paint, the view painted), at 1e5 and 1e7 samples: equal
//                     figures mean no term that grows with the waveform;
//   iq_whole_paint:   the whole waveform's range set again and painted once its reduction is
//                     built, at 1e5 and 1e7 samples;
//   fft_large:        (with BRIMVALE_BENCH_LARGE_FFT set; 2^24 to 2^27 samples, up to 4 GB) the page's
//                     Update of a long waveform, whose transform goes in four steps that can stop,
//                     against fft_large_single, the same with the one transform that cannot;
//   fft_update:       update_fft_wave (and fft_recycled: the page's Update, which hands the parked
//                     spectrum's block to the next) against one execution of a raw FFTW plan of the padded
//                     length (same planner flags, out of place between FFTW-allocated arrays,
//                     one thread, planned outside the timing). The view's transform is the same
//                     kind of plan on one thread; its passes around it (windowed copy, shift with
//                     powers and peak, levels) share the signal library's worker threads.
// Counters: bytes the previews keep per waveform sample (I/Q and spectrum, measured on the heap).
#include "bench_ratio_reporter.h"
#include "signal_test_data.h"
#include "lib_fftw_functions.h"
#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/plib.h"
#include "ui_fft_spectrum_view.h"
#include "ui_iq_waveform_view.h"
#include "ui_vchart_curve_item.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_view_box.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <malloc.h>

#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::lib_iq_data_arr_t;

constexpr int k_plot_columns = 1000;
constexpr int k_shown_samples = 1000;

// One waveform per size for the whole run: making 1e7 random samples costs more than the runs.
const lib_iq_data_arr_t& waveform(std::size_t n)
{
    static std::map<std::size_t, lib_iq_data_arr_t> cache; // nodes stay where they are
    auto found = cache.find(n);
    if (found == cache.end())
        found = cache.emplace(n, signal_test::random_samples(n, 11)).first;
    return found->second;
}

ui_vchart_view_box_t* view_box_of(ui_vchart_plot_widget_t* plot)
{
    return plot->get_plot_item()->get_view_box();
}

// An I/Q view laid out so that its plots' view boxes are k_plot_columns pixels wide.
std::unique_ptr<ui_iq_waveform_view_t> make_iq_view()
{
    auto view = std::make_unique<ui_iq_waveform_view_t>();
    view->resize(k_plot_columns + 100, 400);
    view->grab(); // lays the plots out
    const int extra = view->width() - view_box_of(view->get_i_plot())->width();
    view->resize(k_plot_columns + extra, 400);
    view->grab();
    return view;
}

bool iq_view_ready(ui_iq_waveform_view_t& view)
{
    return view_box_of(view.get_i_plot())->width() == k_plot_columns;
}

void bm_iq_update_paint(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    auto view = make_iq_view();
    if (!iq_view_ready(*view)) {
        state.SkipWithError("plot width not reached");
        return;
    }
    for (auto _ : state) {
        view->update_iq_wave(data);
        QPixmap image = view->grab();
        benchmark::DoNotOptimize(image);
        state.PauseTiming();
        view->clear_iq_wave(0); // the next update is a first paint again
        state.ResumeTiming();
    }
}

// x, I and Q as the curves hold them, then the largest and smallest I and Q of each column.
void bm_iq_floor(benchmark::State& state, long samples)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(samples));
    const int n = int(data.size());
    for (auto _ : state) {
        QVector<double> x(n), i_values(n), q_values(n);
        for (int k = 0; k < n; ++k) {
            x[k] = k;
            i_values[k] = data[std::size_t(k)].real();
            q_values[k] = data[std::size_t(k)].imag();
        }
        std::vector<double> extremes(4 * k_plot_columns);
        const double per_column = double(n) / k_plot_columns;
        int k = 0;
        for (int c = 0; c < k_plot_columns; ++c) {
            const int end = std::min(n, int((c + 1) * per_column));
            double i_lo = std::numeric_limits<double>::infinity(), i_hi = -i_lo, q_lo = i_lo, q_hi = -i_lo;
            for (; k < end; ++k) {
                i_lo = std::min(i_lo, i_values[k]);
                i_hi = std::max(i_hi, i_values[k]);
                q_lo = std::min(q_lo, q_values[k]);
                q_hi = std::max(q_hi, q_values[k]);
            }
            extremes[std::size_t(4 * c)] = i_lo;
            extremes[std::size_t(4 * c + 1)] = i_hi;
            extremes[std::size_t(4 * c + 2)] = q_lo;
            extremes[std::size_t(4 * c + 3)] = q_hi;
        }
        benchmark::DoNotOptimize(x.data());
        benchmark::DoNotOptimize(extremes.data());
        benchmark::ClobberMemory();
    }
}

// Pans the I plot (the Q plot follows through its link) to the next window of k_shown_samples
// samples, then rebuilds both paths; with paint, the whole view is painted instead.
void iq_pan(benchmark::State& state, long n, bool paint)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    auto view = make_iq_view();
    view->update_iq_wave(data);
    view->grab();
    ui_vchart_view_box_t* box = view_box_of(view->get_i_plot());
    const double span = double(data.size()) - k_shown_samples;
    double start = 0;
    int visible_points = 0;
    for (auto _ : state) {
        start = std::fmod(start + 7919.5, span);
        box->set_x_range(start, start + k_shown_samples);
        if (paint) {
            QPixmap image = view->grab();
            benchmark::DoNotOptimize(image);
        } else {
            visible_points = view->get_i_curve()->get_path().elementCount() +
                             view->get_q_curve()->get_path().elementCount();
            benchmark::DoNotOptimize(visible_points);
        }
    }
    if (!paint)
        state.counters["path_points"] = visible_points;
}

// The whole waveform shown again after its reduction was built: the range is set to all samples
// (one fewer every other time, so that the paths are made again) and the view painted.
void bm_iq_whole_paint(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    auto view = make_iq_view();
    view->update_iq_wave(data);
    view->grab();
    ui_vchart_view_box_t* box = view_box_of(view->get_i_plot());
    const double last = double(data.size()) - 1;
    bool shorter = false;
    for (auto _ : state) {
        shorter = !shorter;
        box->set_x_range(0, shorter ? last - 1 : last);
        QPixmap image = view->grab();
        benchmark::DoNotOptimize(image);
    }
}

void bm_iq_pan_rebuild(benchmark::State& state, long n)
{
    iq_pan(state, n, false);
}

void bm_iq_pan_paint(benchmark::State& state, long n)
{
    iq_pan(state, n, true);
}

dsq::uint32 padded_length(std::size_t n)
{
    return dsq::common_lib::plib_t::get_pow2_multiple(dsq::uint32(n), 4);
}

void bm_fft_update(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    ui_fft_spectrum_view_t view;
    view.resize(k_plot_columns + 100, 300);
    view.update_fft_wave(data, 1e-3, dsq::uint32(data.size())); // plan made outside the timing
    for (auto _ : state) {
        view.update_fft_wave(data, 1e-3, dsq::uint32(data.size()));
        benchmark::ClobberMemory();
    }
}

// The page's own Update: the spectrum shown is parked and its block handed to the next one.
void bm_fft_recycled(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    ui_fft_spectrum_view_t view;
    view.resize(k_plot_columns + 100, 300);
    view.update_fft_wave(data, 1e-3, dsq::uint32(data.size()));
    for (auto _ : state) {
        view.show_fft_wave(ui_fft_spectrum_view_t::prepare_fft_wave(data, 1e-3, dsq::uint32(data.size()),
                                                                    view.park_fft_wave()));
        benchmark::ClobberMemory();
    }
}

// The page's Update of a long waveform (n a power of two) with its transform in four steps, or
// (four_step false) in one as before, which cannot stop while it runs.
void bm_fft_large(benchmark::State& state, long n, bool four_step)
{
    using dsq::common_lib::lib_fourier_transform_t;
    lib_fourier_transform_t::set_four_step_length(four_step ? 0 : std::numeric_limits<dsq::uint32>::max());
    bm_fft_recycled(state, n);
    lib_fourier_transform_t::set_four_step_length(0);
}

void bm_fft_floor(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(n));
    const dsq::uint32 m = padded_length(data.size());
    fftw_complex* in = fftw_alloc_complex(m);
    fftw_complex* out = fftw_alloc_complex(m);
    const fftw_plan plan = fftw_plan_dft_1d(int(m), in, out, FFTW_FORWARD, dsq::common_lib::k_fftw_plan_flags);
    std::memset(in, 0, sizeof(fftw_complex) * m);
    std::memcpy(in, data.data(), sizeof(fftw_complex) * data.size());
    fftw_execute(plan); // the output's pages are touched outside the timing, as the view's are
    for (auto _ : state) {
        fftw_execute(plan);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

std::size_t heap_in_use()
{
    const struct mallinfo2 info = mallinfo2();
    return info.uordblks + info.hblkhd;
}

// What the previews keep after showing a waveform, per waveform sample, measured on the heap.
void bm_preview_memory(benchmark::State& state, long samples)
{
    const lib_iq_data_arr_t& data = waveform(std::size_t(samples));
    const double n = double(data.size());
    double iq_bytes = 0, fft_bytes = 0;
    for (auto _ : state) {
        auto iq_view = make_iq_view();
        ui_fft_spectrum_view_t fft_view;
        fft_view.resize(k_plot_columns + 100, 300);
        fft_view.update_fft_wave(data, 1e-3, dsq::uint32(data.size())); // plan and its buffers
        fft_view.clear_fft_wave(0);
        malloc_trim(0);
        const std::size_t before = heap_in_use();
        iq_view->update_iq_wave(data);
        iq_view->grab();
        const std::size_t after_iq = heap_in_use();
        fft_view.update_fft_wave(data, 1e-3, dsq::uint32(data.size()));
        fft_view.grab();
        const std::size_t after_fft = heap_in_use();
        iq_bytes = (double(after_iq) - double(before)) / n;
        fft_bytes = (double(after_fft) - double(after_iq)) / n;
    }
    state.counters["iq_bytes/sample"] = iq_bytes;
    state.counters["spectrum_bytes/sample"] = fft_bytes;
}

std::string with_arg(const char* name, long arg)
{
    return std::string(name) + "/" + std::to_string(arg);
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;

    const long iq_sizes[] = {100000, 1000000, 10000000};
    const long pan_sizes[] = {100000, 10000000};
    const long fft_sizes[] = {1L << 20, (1L << 20) + 1};
    const long large_fft_sizes[] = {1L << 24, 1L << 25, 1L << 26, 1L << 27};
    for (const long n : iq_sizes) {
        rounds.add(with_arg("iq_update_paint", n), bm_iq_update_paint, n).Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(with_arg("iq_floor", n), bm_iq_floor, n).Unit(benchmark::kMillisecond).UseRealTime();
    }
    for (const long n : pan_sizes) {
        rounds.add(with_arg("iq_pan_rebuild", n), bm_iq_pan_rebuild, n).Unit(benchmark::kMicrosecond).UseRealTime();
        rounds.add(with_arg("iq_pan_paint", n), bm_iq_pan_paint, n).Unit(benchmark::kMicrosecond).UseRealTime();
        rounds.add(with_arg("iq_whole_paint", n), bm_iq_whole_paint, n).Unit(benchmark::kMicrosecond).UseRealTime();
    }
    for (const long n : fft_sizes) {
        rounds.add(with_arg("fft_update", n), bm_fft_update, n).Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(with_arg("fft_recycled", n), bm_fft_recycled, n).Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(with_arg("fft_floor", n), bm_fft_floor, n).Unit(benchmark::kMillisecond).UseRealTime();
    }
    if (std::getenv("BRIMVALE_BENCH_LARGE_FFT") != nullptr) {
        for (const long n : large_fft_sizes) {
            rounds.add(with_arg("fft_large", n), bm_fft_large, n, true)
                .Iterations(2)
                .Unit(benchmark::kMillisecond)
                .UseRealTime();
            rounds.add(with_arg("fft_large_single", n), bm_fft_large, n, false)
                .Iterations(2)
                .Unit(benchmark::kMillisecond)
                .UseRealTime();
        }
    }
    rounds.add(with_arg("preview_memory", 1000000), bm_preview_memory, 1000000L).Iterations(1).Unit(benchmark::kMillisecond);

    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (medians of the per-round ratios over interleaved rounds):\n");
    for (const long n : iq_sizes)
        print_ratio_line(reporter, with_arg("iq_update_paint", n), with_arg("iq_floor", n), "update + first paint / floor");
    print_ratio_line(reporter, with_arg("iq_update_paint", iq_sizes[2]), with_arg("iq_update_paint", iq_sizes[0]),
                     "whole view 1e7 / 1e5 samples, goal <= 2");
    print_ratio_line(reporter, with_arg("iq_whole_paint", pan_sizes[1]), with_arg("iq_whole_paint", pan_sizes[0]),
                     "whole view painted, reduction built, 1e7 / 1e5 samples, goal <= 2");
    for (const char* name : {"iq_pan_rebuild", "iq_pan_paint"})
        print_ratio_line(reporter, with_arg(name, pan_sizes[1]), with_arg(name, pan_sizes[0]), "1e7 / 1e5 samples, goal ~1");
    for (const long n : fft_sizes) {
        print_ratio_line(reporter, with_arg("fft_update", n), with_arg("fft_floor", n), "fresh view, goal <= 1.1");
        print_ratio_line(reporter, with_arg("fft_recycled", n), with_arg("fft_floor", n), "page's Update, goal <= 1.1");
    }
    for (const long n : large_fft_sizes) // nothing printed for sizes that did not run
        print_ratio_line(reporter, with_arg("fft_large", n), with_arg("fft_large_single", n),
                         "four steps / one transform, goal <= 1.15");
    return 0;
}
