// The cost of the library's forward transform against FFTW run directly on a cached plan made
// with the same flags: the difference is the library's copying, lookup and buffer handling.
#include "lib_fftw_functions.h"
#include "lib_fourier_transform.h"

#include "bench_ratio_reporter.h"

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

// Times the library's forward transform and a direct FFTW execute at three lengths. Each length
// registers both sides through bench_rounds_t. The reporter collects their times, and after the
// runs print_ratio_line writes one wrapper-over-raw line per length. Both sides draw the same
// seeded input, so each pair transforms identical data.
const long k_lengths[] = {1024, 65536, 1048576};

lib_iq_data_arr_t random_samples(std::size_t n)
{
    // The fixed seed makes every call with the same n return the same samples, so both benchmarks
    // of a length see equal input.
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> value(-1.0, 1.0);
    lib_iq_data_arr_t data(n);
    for (auto& x : data) x = {value(rng), value(rng)};
    return data;
}

void bm_deal_fft(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t input = random_samples(static_cast<std::size_t>(n));
    lib_iq_data_arr_t output;
    lib_fourier_transform_t::deal_fft(input, output); // plan and buffers made outside the timing
    for (auto _ : state) {
        lib_fourier_transform_t::deal_fft(input, output);
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
}

void bm_raw_fftw(benchmark::State& state, long n)
{
    const lib_iq_data_arr_t input = random_samples(static_cast<std::size_t>(n));
    fftw_complex* in = fftw_alloc_complex(static_cast<std::size_t>(n));
    fftw_complex* out = fftw_alloc_complex(static_cast<std::size_t>(n));
    // The flags come from the library's own constant, so both sides plan with the same effort and
    // only the wrapper's overhead differs.
    const fftw_plan plan = fftw_plan_dft_1d(int(n), in, out, FFTW_FORWARD, dsq::common_lib::k_fftw_plan_flags);
    // The input is copied after planning because FFTW's planner may overwrite the arrays unless it
    // only estimates.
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

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_rounds_t rounds;
    for (long n : k_lengths) {
        const std::string suffix = "/" + std::to_string(n);
        // Each run lasts at least 0.2 s, so the 1024-point case repeats many times and the
        // 1048576-point case still gets several iterations.
        rounds.add("deal_fft" + suffix, bm_deal_fft, n).Unit(benchmark::kMicrosecond).MinTime(0.2);
        rounds.add("raw_fftw_execute_dft" + suffix, bm_raw_fftw, n).Unit(benchmark::kMicrosecond).MinTime(0.2);
    }
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The blank line separates the benchmark table from the ratio lines.
    std::printf("\n");
    for (long n : k_lengths) {
        const std::string suffix = "/" + std::to_string(n);
        print_ratio_line(reporter, "deal_fft" + suffix, "raw_fftw_execute_dft" + suffix, "wrapper / raw FFTW");
    }
    benchmark::Shutdown();
    return 0;
}
