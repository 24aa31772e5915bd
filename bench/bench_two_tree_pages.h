#pragma once
// The runs that the benchmarks of the two-tree pages (Bluetooth, IEEE 802.15.4 and G.9959) share,
// each over a page that offers get_page_cfg, get_top_tree and get_packet_tree:
//   bm_page_update: Update to both previews painted, with the longest wait of a 10 ms GUI timer
//                   while the job runs (counter longest_gap_ms) and the sample count;
//   bm_floor:       the same steps called directly on the page's configuration and views;
//   bm_construct, bm_preset: what runs in the GUI thread when a page is built or preset;
//   bm_refresh:     one tree re-reading the configuration;
// and make_updated_page, which builds the page a run times.
#include "bench_page_update.h"

#include "gui/vchart/ui_vchart_curve_item.h"

#include <QtCore/QElapsedTimer>
#include <QtCore/QTimer>
#include <QtWidgets/QToolBar>

#include <algorithm>
#include <memory>

// A shown page with its configuration set by configure, updated once so that buffers and plans
// are made outside the timing.
template <class page_t>
std::unique_ptr<page_t> make_updated_page(void (*configure)(typename page_t::cfg_t&))
{
    auto page = make_shown_page<page_t>();
    configure(*page->get_page_cfg());
    update_and_paint(*page);
    return page;
}

// update_and_paint with a 10 ms timer ticking in the GUI thread until the job's results arrived;
// the longest wait between its ticks in ms.
inline double update_and_paint_ticking(ui_page_base_t& page)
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
        longest = std::max(longest, update_and_paint_ticking(*page));
    const auto points = page->get_page_cfg()->get_total_sample_points();
    if (page->get_iq_view()->get_i_curve()->get_point_count() != int(points))
        state.SkipWithError("the page did not show the whole waveform");
    state.counters["samples"] = double(points);
    state.counters["longest_gap_ms"] = longest;
}

template <class page_t>
void bm_floor(benchmark::State& state, page_t* page)
{
    auto* cfg = page->get_page_cfg();
    for (auto _ : state) {
        dsq::lib_iq_data_arr_t iq;
        cfg->generate_iq_data(iq);
        page->get_iq_view()->update_iq_wave(iq);
        page->get_fft_view()->update_fft_wave(iq, cfg->get_waveform_length(), dsq::uint32(cfg->get_total_sample_points()));
        QPixmap i_q = page->get_iq_view()->grab();
        QPixmap spectrum = page->get_fft_view()->grab();
        benchmark::DoNotOptimize(i_q);
        benchmark::DoNotOptimize(spectrum);
    }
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
    const auto changed = typename page_t::cfg_t().get_oversampling_ratio() + 1;
    for (auto _ : state) {
        state.PauseTiming();
        page.get_page_cfg()->set_oversampling_ratio(changed); // something to put back
        state.ResumeTiming();
        preset->trigger();
    }
}

// The top tree (packet false) or the packet tree re-reading the configuration.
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
