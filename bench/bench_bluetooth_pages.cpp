// The Bluetooth pages on the offscreen platform, each Update beside its floor in the same run:
//   br_edr_page_update: BR DH5 with the dirty transmitter on (ten sets, oversampling 10), from the
//                       Update click until both previews have painted (grab() once the results
//                       arrived), against
//   br_edr_floor:       the same steps called directly on the page's configuration and views:
//                       generate_iq_data, both views' updates and the same grabs;
//   le_page_update / le_floor: the same for LE LL_Data, multiple 255-byte PN15 packets,
//                       oversampling 10.
// The ratio is what the page adds (goal <= 1.10). Beside them, the GUI-thread time of building
// each page (its default waveform included) and of its Preset, which generate in the GUI thread.
// The variants run side by side in interleaved rounds; the ratios are of their medians.
#include "bench_ratio_reporter.h"
#include "bench_two_tree_pages.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "gui/vchart/ui_vchart_curve_item.h"
#include "pages/bluetooth/ui_br_edr_bluetooth_page.h"
#include "pages/bluetooth/ui_le_bluetooth_page.h"

#include <QtCore/QCoreApplication>
#include <QtCore/QThreadPool>
#include <QtGui/QPixmap>
#include <QtWidgets/QAction>
#include <QtWidgets/QApplication>
#include <QtWidgets/QToolBar>

#include <cstdio>
#include <memory>

namespace {

constexpr int k_oversampling = 10;

ui_br_edr_bluetooth_page_t* g_br_edr = nullptr;
ui_le_bluetooth_page_t* g_le = nullptr;

void configure(dsq::cfg_bluetooth_br_edr_t& cfg)
{
    cfg.set_oversampling_ratio(k_oversampling);
    cfg.set_br_acl_packet_type(15); // DH5
    cfg.set_dirty_transmitter_state(true);
}

void configure(dsq::cfg_bluetooth_le_t& cfg)
{
    cfg.set_oversampling_ratio(k_oversampling);
    cfg.set_channel_type(dsq::k_le_data);
    cfg.set_data_packet_type(dsq::k_ll_data);
    dsq::bluetooth_le_ll_data_pdu_t pdu = cfg.get_ll_data_pdu();
    pdu.payload.payload_distribution = dsq::bluetooth_le_payload_distribution_t::k_multiple_packet;
    cfg.set_ll_data_pdu(pdu); // 255-byte packets
    pdu = cfg.get_ll_data_pdu();
    pdu.payload.payload_data = dsq::k_le_pn15;
    pdu.payload.data_continuous = true;
    cfg.set_ll_data_pdu(pdu);
}

} // namespace

int main(int argc, char** argv)
{
    use_offscreen_platform();
    QApplication app(argc, argv);
    if (!init_page_benchmark(&argc, argv))
        return 1;

    auto br_edr = make_updated_page<ui_br_edr_bluetooth_page_t>(configure);
    g_br_edr = br_edr.get();
    auto le = make_updated_page<ui_le_bluetooth_page_t>(configure);
    g_le = le.get();

    bench_rounds_t rounds;
    const auto add = [&rounds](const char* name, void (*run)(benchmark::State&)) {
        rounds.add(name, run).Unit(benchmark::kMillisecond).UseRealTime();
    };
    add("br_edr_floor", [](benchmark::State& s) { bm_floor(s, g_br_edr); });
    add("br_edr_page_update", [](benchmark::State& s) { bm_page_update(s, g_br_edr); });
    add("le_floor", [](benchmark::State& s) { bm_floor(s, g_le); });
    add("le_page_update", [](benchmark::State& s) { bm_page_update(s, g_le); });
    add("br_edr_construct", bm_construct<ui_br_edr_bluetooth_page_t>);
    add("br_edr_preset", bm_preset<ui_br_edr_bluetooth_page_t>);
    add("le_construct", bm_construct<ui_le_bluetooth_page_t>);
    add("le_preset", bm_preset<ui_le_bluetooth_page_t>);
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\n");
    print_ratio_line(reporter, "br_edr_page_update", "br_edr_floor", "DH5 dirty x 10 sets, goal <= 1.10");
    print_ratio_line(reporter, "le_page_update", "le_floor", "LL_Data 255 B PN15, goal <= 1.10");
    for (const char* name : {"br_edr_construct", "br_edr_preset", "le_construct", "le_preset"})
        print_gui_thread_line(reporter, name);
    QThreadPool::globalInstance()->waitForDone();
    return 0;
}
