// The resource grid views of the custom OFDM page on the offscreen platform, each beside a floor
// in the same run (interleaved rounds; the ratios are medians of the per-round ratios):
//   grid_build:  the largest frame's map (2000 symbols x 16384 subcarriers, eight blocks) walked
//                into a grid with counts, extents and pyramid, against one plain pass that reads
//                each map cell and writes one byte (goal <= 1.5);
//   grid_paint:  the picture of a 1000 x 600 px plot rendered zoomed out, panned by a tenth and
//                zoomed to 40 x 40 cells, against writing every pixel of that image once (goal
//                <= 3); the same views of a 500 x 4096 frame beside them (goal: the largest frame
//                within 1.2 of them, no growth with cells);
//   rect_items:  the rectangle items of a cell-list view (one rectangle per cell) at 140 x 1200
//                cells: new data and one paint of the plot, for comparison.
// Counter: bytes a view keeps per cell (grid, pyramid and picture; goal <= 1.5).
#include "bench_ratio_reporter.h"
#include "ofdm_grid_picture.h"
#include "ofdm_resource_grid_builder.h"
#include "ui_vchart_plot_item.h"
#include "ui_vchart_plot_widget.h"
#include "ui_vchart_rectangle_item.h"
#include "ui_vchart_view_box.h"

#include <benchmark/benchmark.h>

#include <QtGui/QImage>
#include <QtGui/QPainter>
#include <QtWidgets/QApplication>

#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

using map_t = dsq::custom_ofdm_mod::custom_ofdm_resource_map_t;

constexpr int k_width = 1000, k_height = 600;

struct frame_t {
    int symbols, subcarriers;
};
constexpr frame_t k_large{2000, 16384}, k_small{500, 4096};

// Eight blocks: four bands of subcarriers, each split in time; guards at both edges.
const map_t& frame_map(const frame_t& frame)
{
    static std::map<int, map_t> cache;
    auto found = cache.find(frame.subcarriers);
    if (found != cache.end())
        return found->second;
    map_t map(std::size_t(frame.symbols), std::vector<dsq::uint32>(std::size_t(frame.subcarriers)));
    const int guard = frame.subcarriers / 16;
    for (int s = 0; s < frame.symbols; ++s) {
        for (int k = 0; k < frame.subcarriers; ++k) {
            dsq::uint32 block = 0xFFFFFFFFu;
            if (k < guard || k >= frame.subcarriers - guard)
                block = 0xFFFFFFFEu;
            else
                block = dsq::uint32(1 + 4 * (2 * s / frame.symbols) + 4 * (k - guard) / (frame.subcarriers - 2 * guard));
            map[std::size_t(s)][std::size_t(k)] = block;
        }
    }
    return cache.emplace(frame.subcarriers, std::move(map)).first->second;
}

const std::vector<std::uint8_t> k_items = {0, 1, 2, 2, 3, 1, 2, 3, 4};

ofdm_resource_grid_t grid_of(const frame_t& frame)
{
    return build_resource_grid(frame_map(frame), frame.subcarriers, k_items);
}

void bm_grid_build(benchmark::State& state)
{
    const map_t& map = frame_map(k_large);
    for (auto _ : state) {
        ofdm_resource_grid_t grid = build_resource_grid(map, k_large.subcarriers, k_items);
        benchmark::DoNotOptimize(grid.get_top_item());
    }
}

void bm_build_floor(benchmark::State& state)
{
    const map_t& map = frame_map(k_large);
    for (auto _ : state) {
        // A fresh array, as a build makes one, not zeroed first (the grid's is not either).
        std::unique_ptr<std::uint8_t[]> bytes(new std::uint8_t[std::size_t(k_large.symbols) * std::size_t(k_large.subcarriers)]);
        for (std::size_t s = 0; s < map.size(); ++s) {
            std::uint8_t* out = bytes.get() + s * std::size_t(k_large.subcarriers);
            const dsq::uint32* in = map[s].data();
            for (int k = 0; k < k_large.subcarriers; ++k)
                out[k] = std::uint8_t(in[k]);
        }
        benchmark::DoNotOptimize(bytes.get());
        benchmark::ClobberMemory();
    }
}

// 0 zoomed out, 1 panned by a tenth, 2 zoomed to 40 x 40 cells.
void view_ranges(const frame_t& frame, int view, ofdm_grid_picture_t::range_t& x, ofdm_grid_picture_t::range_t& y)
{
    const double h = frame.subcarriers / 2;
    x = {0, double(frame.symbols)};
    y = {-h - 0.5, h - 0.5};
    if (view == 1) {
        x = {x.first + frame.symbols / 10.0, x.second + frame.symbols / 10.0};
        y = {y.first + frame.subcarriers / 10.0, y.second + frame.subcarriers / 10.0};
    } else if (view == 2) {
        x = {frame.symbols / 2.0, frame.symbols / 2.0 + 40};
        y = {0, 40};
    }
}

void bm_grid_paint(benchmark::State& state, frame_t frame, int view)
{
    ofdm_grid_picture_t picture;
    picture.set_grid(grid_of(frame), frame.subcarriers);
    for (int item = 1; item <= 4; ++item)
        picture.set_colour(item, QColor::fromHsv(60 * item, 255, 255));
    ofdm_grid_picture_t::range_t x, y;
    view_ranges(frame, view, x, y);
    QImage image;
    for (auto _ : state) {
        picture.render(image, x, y, QSize(k_width, k_height));
        benchmark::DoNotOptimize(image.constBits());
    }
    if (view == 0) {
        const double cells = double(frame.symbols) * frame.subcarriers;
        state.counters["bytes_per_cell"] =
            (double(picture.get_grid().get_memory_bytes()) + double(image.sizeInBytes())) / cells;
    }
}

void bm_paint_floor(benchmark::State& state)
{
    QImage image(k_width, k_height, QImage::Format_ARGB32_Premultiplied);
    QRgb colour = 0xFF102030u;
    for (auto _ : state) {
        for (int j = 0; j < k_height; ++j) {
            auto* line = reinterpret_cast<QRgb*>(image.scanLine(j));
            for (int i = 0; i < k_width; ++i)
                line[i] = colour;
        }
        benchmark::DoNotOptimize(image.constBits());
        ++colour;
    }
}

void bm_rect_items(benchmark::State& state)
{
    const int symbols = 140, subcarriers = 1200;
    QVector<double> x, y;
    for (int s = 0; s < symbols; ++s) {
        for (int k = 0; k < subcarriers; ++k) {
            x << s << s + 1;
            y << k - 600.5 << k - 599.5;
        }
    }
    ui_vchart_plot_widget_t widget;
    auto* item = new ui_vchart_rectangle_item_t;
    widget.get_plot_item()->add_item(item);
    widget.resize(k_width, k_height);
    widget.show();
    QApplication::processEvents();
    QImage image(widget.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        item->set_data(x, y);
        QPainter painter(&image);
        widget.get_plot_item()->render(&painter);
    }
}

std::string with_arg(const char* name, const frame_t& frame, int view)
{
    return std::string(name) + "/" + std::to_string(frame.symbols) + "x" + std::to_string(frame.subcarriers) + "/" +
           std::to_string(view);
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

    rounds.add("grid_build", bm_grid_build).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add("build_floor", bm_build_floor).Unit(benchmark::kMillisecond).UseRealTime();
    for (const frame_t& frame : {k_large, k_small}) {
        for (int view = 0; view < 3; ++view) {
            rounds.add(with_arg("grid_paint", frame, view), bm_grid_paint, frame, view)
                .Unit(benchmark::kMicrosecond)
                .UseRealTime();
        }
    }
    rounds.add("paint_floor", bm_paint_floor).Unit(benchmark::kMicrosecond).UseRealTime();
    rounds.add("rect_items/140x1200", bm_rect_items).Unit(benchmark::kMillisecond).UseRealTime();

    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    std::printf("\nRatios (medians of the per-round ratios over interleaved rounds):\n");
    print_ratio_line(reporter, "grid_build", "build_floor", "goal <= 1.5");
    for (int view = 0; view < 3; ++view) {
        print_ratio_line(reporter, with_arg("grid_paint", k_large, view), "paint_floor", "goal <= 3");
        print_ratio_line(reporter, with_arg("grid_paint", k_large, view), with_arg("grid_paint", k_small, view),
                    "largest / 500 x 4096, goal <= 1.2");
    }
    print_ratio_line(reporter, "rect_items/140x1200", "paint_floor", "cell-list rectangles, for comparison");
    return 0;
}
