// The IEEE 802.15.4 and G.9959 pages on the offscreen platform, each Update beside its floor:
//   fsk_page_update:  SUN FSK 2FSK, oversampling 64, frames for about 1e7 samples, from the Update
//                     click until both previews have painted (grab() once the results arrived),
//                     with the longest wait of a 10 ms GUI timer while the job runs (counter
//                     longest_gap_ms), against
//   fsk_floor:        the same steps called directly on the page's configuration and views:
//                     generate_iq_data, both views' updates and the same grabs;
//   ofdm_page_update / ofdm_floor: the same for SUN OFDM option 1, MCS0, oversampling 64.
// The ratio is what the page adds (goal <= 1.10). Beside them: construction (its default waveform
// included) and Preset of each page, which run in the GUI thread, and refresh_from_cfg of each
// tree. The variants run side by side in interleaved rounds; the ratios are of their medians.
#include "bench_ratio_reporter.h"
#include "bench_rounds.h"
#include "bench_two_tree_pages.h"

#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "pages/iot/ui_iot_802154_fsk_page.h"
#include "pages/iot/ui_iot_802154_qpsk_page.h"
#include "pages/iot/ui_iot_itu_page.h"
#include "pages/iot/ui_iot_ofdm_page.h"

#include <QtCore/QThreadPool>
#include <QtWidgets/QApplication>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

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

// Construction, Preset and both trees' refresh of one page kind.
template <class page_t>
void add_gui_thread_runs(bench_rounds_t& rounds, const std::string& name)
{
    rounds.add(name + "_construct", bm_construct<page_t>).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(name + "_preset", bm_preset<page_t>).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(name + "_refresh_top_tree", bm_refresh<page_t>, false).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(name + "_refresh_packet_tree", bm_refresh<page_t>, true).Unit(benchmark::kMillisecond).UseRealTime();
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;

    auto fsk = make_updated_page<ui_iot_802154_fsk_page_t>(configure);
    g_fsk = fsk.get();
    auto ofdm = make_updated_page<ui_iot_ofdm_page_t>(configure);
    g_ofdm = ofdm.get();

    bench_rounds_t rounds;
    const auto add = [&rounds](const char* name, void (*run)(benchmark::State&)) {
        rounds.add(name, run).Unit(benchmark::kMillisecond).UseRealTime();
    };
    add("fsk_floor", [](benchmark::State& s) { bm_floor(s, g_fsk); });
    add("fsk_page_update", [](benchmark::State& s) { bm_page_update(s, g_fsk); });
    add("ofdm_floor", [](benchmark::State& s) { bm_floor(s, g_ofdm); });
    add("ofdm_page_update", [](benchmark::State& s) { bm_page_update(s, g_ofdm); });
    add_gui_thread_runs<ui_iot_802154_fsk_page_t>(rounds, "fsk");
    add_gui_thread_runs<ui_iot_802154_qpsk_page_t>(rounds, "qpsk");
    add_gui_thread_runs<ui_iot_itu_page_t>(rounds, "itu");
    add_gui_thread_runs<ui_iot_ofdm_page_t>(rounds, "ofdm");
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    print_ratio_line(reporter, "fsk_page_update", "fsk_floor", "SUN FSK 2FSK ratio 64 ~1e7 samples, goal <= 1.10");
    print_ratio_line(reporter, "ofdm_page_update", "ofdm_floor", "SUN OFDM option 1 MCS0 ~1e7 samples, goal <= 1.10");
    for (const char* kind : {"fsk", "qpsk", "itu", "ofdm"})
        for (const char* run : {"_construct", "_preset", "_refresh_top_tree", "_refresh_packet_tree"})
            print_gui_thread_line(reporter, std::string(kind) + run);
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
