// The cost of the library's forward transform against FFTW run directly on a cached plan made
// with the same flags: the difference is the library's copying, lookup and buffer handling.
#include "lib_fftw_functions.h"
#include "lib_fourier_transform.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <random>
#include <string>

namespace {

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_fourier_transform_t;

const long k_lengths[] = {1024, 65536, 1048576};

lib_iq_data_arr_t random_samples(std::size_t n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    lib_iq_data_arr_t data(n);
    for (auto& x : data) x = {value(rng), value(rng)};
    return data;
}

void bm_deal_fft(benchmark::State& state)
{
    const lib_iq_data_arr_t input = random_samples(static_cast<std::size_t>(state.range(0)));
    lib_iq_data_arr_t output;
    lib_fourier_transform_t::deal_fft(input, output); // plan and buffers made outside the timing
    for (auto _ : state) {
        lib_fourier_transform_t::deal_fft(input, output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}

void bm_raw_fftw(benchmark::State& state)
{
    const int n = static_cast<int>(state.range(0));
    const lib_iq_data_arr_t input = random_samples(static_cast<std::size_t>(n));
    fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n));
    const fftw_plan plan = fftw_plan_dft_1d(n, in, out, FFTW_FORWARD, dsq::common_lib::k_fftw_plan_flags);
    std::memcpy(in, input.data(), input.size() * sizeof(fftw_complex));
    for (auto _ : state) {
        fftw_execute_dft(plan, in, out);
        benchmark::DoNotOptimize(out);
        benchmark::ClobberMemory();
    }
    fftw_destroy_plan(plan);
    fftw_free(in);
    fftw_free(out);
}

// Console output as usual, and the real time per iteration of every benchmark kept by name: the
// median when repetitions are asked for (--benchmark_repetitions=N), else the single run.
class ratio_reporter_t : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override
    {
        ConsoleReporter::ReportRuns(runs);
        for (const Run& run : runs) {
            const std::string name = run.run_name.str();
            const double per_iteration = run.real_accumulated_time / static_cast<double>(run.iterations);
            if (run.run_type == Run::RT_Aggregate && run.aggregate_name == "median") {
                seconds[name] = per_iteration;
                medians[name] = true;
            } else if (run.run_type == Run::RT_Iteration && run.iterations > 0 && !medians[name]) {
                seconds[name] = per_iteration;
            }
        }
    }
    std::map<std::string, double> seconds;

private:
    std::map<std::string, bool> medians;
};

} // namespace

int main(int argc, char** argv)
{
    for (long n : k_lengths) {
        benchmark::RegisterBenchmark("deal_fft", bm_deal_fft)->Arg(n)->Unit(benchmark::kMicrosecond);
        benchmark::RegisterBenchmark("raw_fftw_execute_dft", bm_raw_fftw)->Arg(n)->Unit(benchmark::kMicrosecond);
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) {
        return 1;
    }
    ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);

    std::printf("\n%10s %16s %16s %8s\n", "length", "deal_fft us", "raw fftw us", "ratio");
    for (long n : k_lengths) {
        const std::string suffix = "/" + std::to_string(n);
        const auto wrapped = reporter.seconds.find("deal_fft" + suffix);
        const auto raw = reporter.seconds.find("raw_fftw_execute_dft" + suffix);
        if (wrapped == reporter.seconds.end() || raw == reporter.seconds.end() || raw->second <= 0.0) {
            continue; // filtered out
        }
        std::printf("%10ld %16.3f %16.3f %8.3f\n", n, wrapped->second * 1e6, raw->second * 1e6,
                    wrapped->second / raw->second);
    }
    benchmark::Shutdown();
    return 0;
}
