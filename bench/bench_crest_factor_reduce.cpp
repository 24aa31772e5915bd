// Crest-factor reduction of 5 M samples of complex Gaussian noise at block sizes from the
// smallest the setting takes to 1024: the time must not grow as the blocks shrink. Run it as
// bench_crest_factor_reduce --benchmark_repetitions=3 and compare the medians.
#include "signal_lib/lib_crest_factor_reduce.h"

#include <benchmark/benchmark.h>

#include <random>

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

void reduce(benchmark::State& state)
{
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    setting.set_cfr_target(6.0);
    setting.set_cfr_block_size(dsq::uint32(state.range(0)));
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

BENCHMARK(reduce)->Arg(1)->Arg(100)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

BENCHMARK_MAIN();
