// The IEEE 802.15.4 and G.9959 pages on the offscreen platform, each Update beside its floor in the
// same run:
//   fsk_page_update:  SUN FSK 2FSK, oversampling 64, frames for about 1e7 samples, from the Update
//                     click until both previews have painted (grab() once the results arrived),
//                     against
//   fsk_floor:        the same steps called directly on the page's configuration and views:
//                     generate_iq_data, both views' updates and the same grabs;
//   ofdm_page_update / ofdm_floor: the same for SUN OFDM option 1, MCS0, oversampling 64.
// The ratio is what the page adds (goal <= 1.10); the *_paired runs give it as the median of six
// back-to-back pairs (counter median_ratio), which a shared machine's drift disturbs less. Beside
// them: construction (its default waveform included) and Preset of each page, which run in the GUI
// thread, refresh_from_cfg of each tree, and the longest wait of a 10 ms GUI timer while the Update
// job runs (counter longest_gap_ms).
// A shared machine drifts, so compare medians of interleaved runs:
//   bench_iot_pages --benchmark_repetitions=7 --benchmark_enable_random_interleaving=true
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"

#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "pages/iot/ui_iot_802154_fsk_page.h"
#include "pages/iot/ui_iot_802154_qpsk_page.h"
#include "pages/iot/ui_iot_itu_page.h"
#include "pages/iot/ui_iot_ofdm_page.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QElapsedTimer>
#include <QtCore/QThreadPool>
#include <QtCore/QTimer>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <vector>

namespace {

constexpr std::uint64_t k_samples = 10'000'000;

ui_iot_802154_fsk_page_t* g_fsk = nullptr;
ui_iot_ofdm_page_t* g_ofdm = nullptr;

// Frames for about k_samples at the configuration's settings.
template <class cfg_t>
void set_frames(cfg_t& cfg)
{
    const std::uint64_t frame = cfg.get_total_sample_points() / cfg.get_number_of_frames();
    cfg.set_number_of_frames(std::uint32_t(std::max<std::uint64_t>(1, (k_samples + frame / 2) / frame)));
}

void configure(dsq::cfg_802_15_4_sun_fsk_t& cfg)
{
    cfg.set_modulation_type(0); // 2FSK
    cfg.set_oversampling_ratio(64);
    set_frames(cfg);
}

void configure(dsq::cfg_802_15_4_sun_ofdm_t& cfg)
{
    cfg.set_option(dsq::k_ofdm_option_1);
    cfg.set_mcs_level(dsq::k_ofdm_mcs0);
    cfg.set_oversampling_ratio(64);
    set_frames(cfg);
}

// update_and_paint with a 10 ms timer ticking in the GUI thread while the job runs; the longest
// wait between its ticks in ms.
template <class page_t>
double update_with_ticks(page_t& page)
{
    QElapsedTimer since_tick;
    qint64 longest = 0;
    QTimer ticker;
    QObject::connect(&ticker, &QTimer::timeout, [&] { longest = std::max(longest, since_tick.restart()); });
    since_tick.start();
    ticker.start(10);
    page.get_update_action()->trigger();
    while (page.is_job_running())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    longest = std::max(longest, since_tick.elapsed());
    ticker.stop();
    QPixmap iq = page.get_iq_view()->grab();
    QPixmap spectrum = page.get_fft_view()->grab();
    benchmark::DoNotOptimize(iq);
    benchmark::DoNotOptimize(spectrum);
    return double(longest);
}

template <class page_t>
void bm_page_update(benchmark::State& state, page_t* page)
{
    double longest = 0;
    for (auto _ : state)
        longest = std::max(longest, update_with_ticks(*page));
    if (page->get_iq_view()->get_i_curve()->get_point_count() != int(page->get_page_cfg()->get_total_sample_points()))
        state.SkipWithError("the page did not show the whole waveform");
    state.counters["samples"] = double(page->get_page_cfg()->get_total_sample_points());
    state.counters["longest_gap_ms"] = longest;
}

// What Update does, called directly in the GUI thread.
template <class page_t>
void floor_steps(page_t& page)
{
    auto* cfg = page.get_page_cfg();
    dsq::lib_iq_data_arr_t iq;
    cfg->generate_iq_data(iq);
    page.get_iq_view()->update_iq_wave(iq);
    page.get_fft_view()->update_fft_wave(iq, cfg->get_waveform_length(), dsq::uint32(cfg->get_total_sample_points()));
    QPixmap i_q = page.get_iq_view()->grab();
    QPixmap spectrum = page.get_fft_view()->grab();
    benchmark::DoNotOptimize(i_q);
    benchmark::DoNotOptimize(spectrum);
}

template <class page_t>
void bm_floor(benchmark::State& state, page_t* page)
{
    for (auto _ : state)
        floor_steps(*page);
}

// The floor and the page's Update back to back, order alternating, so that a shared machine's
// drift falls on both sides alike; the median of the pairs' ratios page / floor.
template <class page_t>
void bm_paired_ratio(benchmark::State& state, page_t* page)
{
    std::vector<double> ratios;
    for (auto _ : state) {
        double floor_ms = 0;
        double page_ms = 0;
        for (int side = 0; side < 2; ++side) {
            const bool floor_side = (side == 0) == (ratios.size() % 2 == 0);
            QElapsedTimer clock;
            clock.start();
            if (floor_side)
                floor_steps(*page);
            else
                update_and_paint(*page);
            (floor_side ? floor_ms : page_ms) = double(clock.nsecsElapsed()) / 1e6;
        }
        ratios.push_back(page_ms / floor_ms);
    }
    std::sort(ratios.begin(), ratios.end());
    state.counters["median_ratio"] = ratios.empty() ? 0.0 : ratios[ratios.size() / 2];
}

// Construction with its default waveform; the page goes outside the timing.
template <class page_t>
void bm_construct(benchmark::State& state)
{
    for (auto _ : state) {
        auto page = std::make_unique<page_t>();
        benchmark::DoNotOptimize(page.get());
        state.PauseTiming();
        page.reset();
        state.ResumeTiming();
    }
}

template <class page_t>
void bm_preset(benchmark::State& state)
{
    page_t page;
    QAction* preset = page.get_tool_bar()->actions().value(0);
    if (!preset || preset->text() != "Preset") {
        state.SkipWithError("no Preset action");
        return;
    }
    for (auto _ : state) {
        state.PauseTiming();
        page.get_page_cfg()->set_oversampling_ratio(6); // something to put back
        state.ResumeTiming();
        preset->trigger();
    }
}

// Both trees re-read the configuration (packet tree second).
template <class page_t>
void bm_refresh(benchmark::State& state, bool packet)
{
    page_t page;
    for (auto _ : state) {
        if (packet)
            page.get_packet_tree()->refresh_from_cfg();
        else
            page.get_top_tree()->refresh_from_cfg();
    }
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;

    auto fsk = make_shown_page<ui_iot_802154_fsk_page_t>();
    g_fsk = fsk.get();
    configure(*g_fsk->get_page_cfg());
    update_and_paint(*g_fsk); // buffers and plans made outside the timing
    auto ofdm = make_shown_page<ui_iot_ofdm_page_t>();
    g_ofdm = ofdm.get();
    configure(*g_ofdm->get_page_cfg());
    update_and_paint(*g_ofdm);

    const auto add = [](const char* name, void (*run)(benchmark::State&)) {
        return benchmark::RegisterBenchmark(name, run)->Unit(benchmark::kMillisecond)->UseRealTime();
    };
    add("fsk_floor", [](benchmark::State& s) { bm_floor(s, g_fsk); })->Iterations(3);
    add("fsk_page_update", [](benchmark::State& s) { bm_page_update(s, g_fsk); })->Iterations(3);
    add("fsk_paired", [](benchmark::State& s) { bm_paired_ratio(s, g_fsk); })->Iterations(6);
    add("ofdm_floor", [](benchmark::State& s) { bm_floor(s, g_ofdm); })->Iterations(3);
    add("ofdm_page_update", [](benchmark::State& s) { bm_page_update(s, g_ofdm); })->Iterations(3);
    add("ofdm_paired", [](benchmark::State& s) { bm_paired_ratio(s, g_ofdm); })->Iterations(6);
    add("ofdm_construct", bm_construct<ui_iot_ofdm_page_t>);
    add("ofdm_preset", bm_preset<ui_iot_ofdm_page_t>);
    add("ofdm_refresh_waveform_tree", [](benchmark::State& s) { bm_refresh<ui_iot_ofdm_page_t>(s, false); });
    add("ofdm_refresh_packet_tree", [](benchmark::State& s) { bm_refresh<ui_iot_ofdm_page_t>(s, true); });
    add("fsk_construct", bm_construct<ui_iot_802154_fsk_page_t>);
    add("fsk_preset", bm_preset<ui_iot_802154_fsk_page_t>);
    add("fsk_refresh_waveform_tree", [](benchmark::State& s) { bm_refresh<ui_iot_802154_fsk_page_t>(s, false); });
    add("fsk_refresh_packet_tree", [](benchmark::State& s) { bm_refresh<ui_iot_802154_fsk_page_t>(s, true); });
    add("qpsk_construct", bm_construct<ui_iot_802154_qpsk_page_t>);
    add("qpsk_preset", bm_preset<ui_iot_802154_qpsk_page_t>);
    add("qpsk_refresh_waveform_tree", [](benchmark::State& s) { bm_refresh<ui_iot_802154_qpsk_page_t>(s, false); });
    add("qpsk_refresh_packet_tree", [](benchmark::State& s) { bm_refresh<ui_iot_802154_qpsk_page_t>(s, true); });
    add("itu_construct", bm_construct<ui_iot_itu_page_t>);
    add("itu_preset", bm_preset<ui_iot_itu_page_t>);
    add("itu_refresh_waveform_tree", [](benchmark::State& s) { bm_refresh<ui_iot_itu_page_t>(s, false); });
    add("itu_refresh_packet_tree", [](benchmark::State& s) { bm_refresh<ui_iot_itu_page_t>(s, true); });
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    print_ratio_line(reporter, "fsk_page_update", "fsk_floor", "SUN FSK 2FSK ratio 64 ~1e7 samples, goal <= 1.10");
    print_ratio_line(reporter, "ofdm_page_update", "ofdm_floor", "SUN OFDM option 1 MCS0 ~1e7 samples, goal <= 1.10");
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
