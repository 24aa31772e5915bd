// Building the resource elements of a full-grid group list (subcarriers -N/2:N/2-1 by symbols
// 0:S-1) against the floor of writing the same element vector in a plain loop, at three grid
// sizes. The ratio should stay roughly constant as the grid grows: the build is linear in the
// number of cells. Runs are repeated and interleaved by default; the ratio uses the reporter's
// times.
#include "custom_ofdm_resource_group_list.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>
#include <vector>

using dsq::int32;
using dsq::custom_ofdm_mod::custom_ofdm_resource_element_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_group_list_t;

namespace {

struct grid_t {
    int32 symbols;
    int32 fft_length;
};

constexpr grid_t k_grids[] = {{500, 4096}, {1000, 8192}, {2000, 16384}};
constexpr int32 k_given_order = 0;
constexpr int32 k_resource_order = 1;

std::string grid_name(const char* side, const grid_t& grid)
{
    return std::string(side) + "/symbols:" + std::to_string(grid.symbols) + "/fft:" + std::to_string(grid.fft_length);
}

void bm_group_list_build(benchmark::State& state, grid_t grid, int32 order)
{
    custom_ofdm_resource_group_list_t list;
    list.set_mapping_order(order);
    const std::string subcarriers = std::to_string(-grid.fft_length / 2) + ":" + std::to_string(grid.fft_length / 2 - 1);
    if (!list.set_symbol_index_list_string(grid.symbols, "0:" + std::to_string(grid.symbols - 1)) ||
        !list.set_subcarrier_index_list_string(grid.fft_length, subcarriers)) {
        state.SkipWithError("group list texts refused");
        return;
    }
    for (auto _ : state) {
        list.update_resource_elements();
        benchmark::DoNotOptimize(list.get_resource_element_list().data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = double(list.get_resource_element_list().size());
}

// Like the list, the loop keeps its vector between runs: both sides write into memory they hold.
void write_plain_loop(const grid_t& grid, std::vector<custom_ofdm_resource_element_t>& elements)
{
    elements.resize(std::size_t(grid.symbols) * std::size_t(grid.fft_length));
    custom_ofdm_resource_element_t* out = elements.data();
    for (int32 s = 0; s < grid.symbols; ++s)
        for (int32 f = -grid.fft_length / 2; f < grid.fft_length / 2; ++f)
            *out++ = custom_ofdm_resource_element_t{s, f};
}

void bm_plain_loop(benchmark::State& state, grid_t grid)
{
    std::vector<custom_ofdm_resource_element_t> elements;
    write_plain_loop(grid, elements); // touched once, as the list's setup touches its elements
    for (auto _ : state) {
        write_plain_loop(grid, elements);
        benchmark::DoNotOptimize(elements.data());
        benchmark::ClobberMemory();
    }
    state.counters["elements"] = double(grid.symbols) * grid.fft_length;
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_rounds_t rounds;
    for (const grid_t& grid : k_grids) {
        rounds.add(grid_name("group_list_given_order", grid), bm_group_list_build, grid,
                                     k_given_order)
            .Unit(benchmark::kMillisecond)
            .UseRealTime();
        rounds.add(grid_name("group_list_resource_order", grid), bm_group_list_build, grid,
                                     k_resource_order)
            .Unit(benchmark::kMillisecond)
            .UseRealTime();
        rounds.add(grid_name("plain_loop", grid), bm_plain_loop, grid)
            .Unit(benchmark::kMillisecond)
            .UseRealTime();
    }
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const grid_t& grid : k_grids) {
        const auto floor = reporter.real_ms.find(grid_name("plain_loop", grid));
        if (floor == reporter.real_ms.end() || floor->second <= 0.0)
            continue;
        for (const char* side : {"group_list_given_order", "group_list_resource_order"}) {
            const auto ours = reporter.real_ms.find(grid_name(side, grid));
            if (ours == reporter.real_ms.end())
                continue;
            std::printf("%d x %d cells, %s / plain loop: %.2f  (%.1f ms / %.1f ms)\n", grid.symbols, grid.fft_length,
                        side, ours->second / floor->second, ours->second, floor->second);
        }
    }
    return 0;
}
