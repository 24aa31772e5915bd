// Crest-factor reduction of 5 M samples of complex Gaussian noise at block sizes from the
// smallest the setting takes to 1024: the time must not grow as the blocks shrink. Run it as
// bench_crest_factor_reduce; the block sizes run in interleaved rounds and each is compared with
// the 1024-sample blocks.
#include "signal_lib/lib_crest_factor_reduce.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_crest_factor_reduce_setting_t;
using dsq::common_lib::lib_crest_factor_reduce_t;

const lib_iq_data_arr_t& noise()
{
    static const lib_iq_data_arr_t samples = [] {
        lib_iq_data_arr_t x(5000000);
        std::mt19937 engine(1);
        std::normal_distribution<double> gauss;
        for (auto& v : x)
            v = {gauss(engine), gauss(engine)};
        return x;
    }();
    return samples;
}

void reduce(benchmark::State& state, dsq::uint32 block)
{
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    setting.set_cfr_target(6.0);
    setting.set_cfr_block_size(block);
    setting.init_filter_mask_data(40e6, 20e6);
    lib_crest_factor_reduce_t processor;
    processor.set_crest_factor_reduce_setting(100e6, setting);
    for (auto _ : state) {
        state.PauseTiming();
        lib_iq_data_arr_t data = noise();
        state.ResumeTiming();
        benchmark::DoNotOptimize(processor.deal_crest_factor_reduce(data));
    }
    state.counters["block"] = double(setting.get_cfr_block_size());
}

const dsq::uint32 k_blocks[] = {1, 100, 1024};

std::string name(dsq::uint32 block)
{
    return "reduce/" + std::to_string(block);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_rounds_t rounds;
    for (dsq::uint32 block : k_blocks)
        rounds.add(name(block), reduce, block).Unit(benchmark::kMillisecond).Iterations(1).UseRealTime();
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\n");
    for (dsq::uint32 block : k_blocks)
        print_ratio_line(reporter, name(block), name(1024), "goal ~1: no growth as blocks shrink");
    benchmark::Shutdown();
    return 0;
}
