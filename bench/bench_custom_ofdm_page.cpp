// The Custom OFDM page on the offscreen platform, each side beside its floor in the same run:
//   ofdm_page_update:  the "LTE:Downlink" frame at 10 frames, from the Update click until both
//                      previews have painted (grab() once the results arrived), against
//   ofdm_floor_update: the same steps called directly on the page's configuration and views:
//                      the output facet's generation, the frame copy, both views' updates and
//                      the same grabs. The ratio is what the page adds (goal <= 1.10).
//   ofdm_page_edit:    one basic-tree edit at 2000 symbols x 16384 subcarriers, until the page's
//                      job has rebuilt both resource pictures from the fresh map and the GUI
//                      thread has taken them over (its counter gui_cpu_ms: the GUI thread's
//                      processor time per edit, which should not grow with the frame), against
//   ofdm_floor_edit:   one update_resource_map and two plain passes over the map, each reading
//                      every cell and writing one byte (goal <= 1.3).
// Each run is three iterations; the four run side by side in interleaved rounds after a warm-up, and
// the ratios are medians of the rounds.
#include "bench_page_update.h"
#include "bench_ratio_reporter.h"
#include "bench_thread_cpu.h"

#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "gui/widgets/ui_line_edit.h"
#include "gui/widgets/ui_line_widget.h"
#include "pages/custom_ofdm/ofdm_resource_grid.h"
#include "pages/custom_ofdm/ui_ofdm_basic_setup_tree.h"
#include "pages/custom_ofdm/ui_ofdm_page.h"
#include "pages/custom_ofdm/ui_ofdm_resource_mapping_view.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtGui/QPixmap>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <memory>
#include <vector>

namespace {

using cfg_t = dsq::custom_ofdm_mod::cfg_custom_ofdm_t;

constexpr int k_frames = 10;
constexpr int k_symbols = 2000;
constexpr int k_subcarriers = 16384;

ui_ofdm_page_t* g_update_page = nullptr; // the LTE frame
ui_ofdm_page_t* g_edit_page = nullptr;   // the largest map

// Until the page's job has built the resource pictures and the GUI thread has taken them over.
void wait_for_pictures(const ui_ofdm_page_t& page)
{
    while (page.are_pictures_pending())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

void bm_page_update(benchmark::State& state)
{
    for (auto _ : state)
        update_and_paint(*g_update_page);
    if (g_update_page->get_ofdm_cfg()->baseband.get_waveform_frame_number() != k_frames ||
        !g_update_page->get_ofdm_cfg()->output.is_waveform_generated())
        state.SkipWithError("the page generated nothing");
}

void bm_floor_update(benchmark::State& state)
{
    cfg_t* cfg = g_update_page->get_ofdm_cfg();
    for (auto _ : state) {
        cfg->output.generate_waveform();
        dsq::lib_iq_data_arr_t iq;
        cfg->generate_iq_data(iq);
        g_update_page->get_iq_view()->update_iq_wave(iq);
        g_update_page->get_fft_view()->update_fft_wave(iq, cfg->baseband.get_waveform_length(),
                                                      dsq::uint32(cfg->baseband.get_total_sample_points()));
        QPixmap i_q = g_update_page->get_iq_view()->grab();
        QPixmap spectrum = g_update_page->get_fft_view()->grab();
        benchmark::DoNotOptimize(i_q);
        benchmark::DoNotOptimize(spectrum);
    }
}

void bm_page_edit(benchmark::State& state)
{
    ui_line_widget_t* phase = g_edit_page->get_basic_tree()->get_initial_phase();
    static int edits = 0; // across runs: every edit alternates, so it is a change
    int runs = 0;
    const int builds = g_edit_page->get_map_builds();
    const double gui_cpu_before = thread_cpu_ms();
    for (auto _ : state) {
        phase->line_edit->setText(++edits % 2 ? "10" : "20");
        emit phase->line_edit->editingFinished();
        wait_for_pictures(*g_edit_page);
        ++runs;
    }
    if (runs > 0)
        state.counters["gui_cpu_ms"] = (thread_cpu_ms() - gui_cpu_before) / runs;
    if (g_edit_page->get_map_builds() != builds + runs ||
        g_edit_page->get_mapping_view()->get_grid().get_subcarriers() != k_subcarriers)
        state.SkipWithError("the edits did not rebuild the pictures once each");
}

void bm_floor_edit(benchmark::State& state)
{
    cfg_t* cfg = g_edit_page->get_ofdm_cfg();
    std::vector<std::uint8_t> out(std::size_t(k_symbols) * k_subcarriers);
    for (auto _ : state) {
        cfg->output.update_resource_map();
        const auto& map = cfg->output.get_resource_map();
        for (int pass = 0; pass < 2; ++pass) {
            std::uint8_t* to = out.data();
            for (const auto& row : map)
                for (const dsq::uint32 block : row)
                    *to++ = std::uint8_t(block < 0xFFFFFFFEu ? block : 0);
            benchmark::DoNotOptimize(out.data());
        }
    }
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;

    auto update_page = make_shown_page<ui_ofdm_page_t>();
    g_update_page = update_page.get();
    wait_for_pictures(*g_update_page);
    g_update_page->get_ofdm_cfg()->update.setup_lte_downlink();
    g_update_page->get_ofdm_cfg()->baseband.set_waveform_frame_number(k_frames);
    update_and_paint(*g_update_page); // buffers and plans made outside the timing

    auto edit_page = make_shown_page<ui_ofdm_page_t>();
    g_edit_page = edit_page.get();
    g_edit_page->get_ofdm_cfg()->settings.set_fft_length(k_subcarriers);
    g_edit_page->get_ofdm_cfg()->settings.set_frame_symbol_number(k_symbols);
    g_edit_page->get_basic_tree()->refresh_from_cfg();
    wait_for_pictures(*g_edit_page);
    const ofdm_resource_grid_t& grid = g_edit_page->get_mapping_view()->get_grid();
    if (grid.get_symbols() != k_symbols || grid.get_subcarriers() != k_subcarriers) {
        std::printf("the edit page holds a %d x %d grid, not %d x %d\n", grid.get_symbols(), grid.get_subcarriers(),
                    k_symbols, k_subcarriers);
        return 1;
    }

    bench_rounds_t rounds;
    const auto add = [&rounds](const char* name, void (*run)(benchmark::State&)) {
        rounds.add(name, run).Unit(benchmark::kMillisecond).Iterations(3).UseRealTime();
    };
    add("ofdm_floor_update", bm_floor_update);
    add("ofdm_page_update", bm_page_update);
    add("ofdm_floor_edit", bm_floor_edit);
    add("ofdm_page_edit", bm_page_edit);
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    print_ratio_line(reporter, "ofdm_page_update", "ofdm_floor_update", "LTE x 10 Update, goal <= 1.10");
    print_ratio_line(reporter, "ofdm_page_edit", "ofdm_floor_edit", "2000 x 16384 edit, goal <= 1.3");
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
