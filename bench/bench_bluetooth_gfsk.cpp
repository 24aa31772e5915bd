// GFSK modulation of 1,000,000 random bits at 8 samples per symbol (h 0.32, BT 0.5, the
// Bluetooth shape): gfsk_modulate against liquid-dsp's CP-FSK modulator with its GMSK pulse
// (bps 1, k 8, m 4, beta 0.5; single precision). Both run on one thread; the runs are repeated
// and interleaved so that the ratio compares like with like on a shared machine.
#include "bluetooth_gfsk.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <complex>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#ifdef BRIMVALE_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

using dsq::fp64;

namespace {

constexpr std::size_t k_bit_count = 1000000;
constexpr unsigned k_samples_per_symbol = 8;
constexpr fp64 k_modulation_index = 0.32;
constexpr fp64 k_bt = 0.5;
const char* const k_ours = "ours_gfsk_modulate";
const char* const k_liquid = "liquid_cpfskmod";

const std::vector<bool>& random_bits()
{
    static const std::vector<bool> bits = [] {
        std::mt19937 engine(20261212);
        std::vector<bool> out(k_bit_count);
        for (std::size_t i = 0; i < out.size(); ++i)
            out[i] = engine() & 1u;
        return out;
    }();
    return bits;
}

void bm_ours(benchmark::State& state)
{
    std::vector<std::int8_t> symbols;
    dsq::bits_to_nrz(random_bits(), symbols);
    // One buffer for every repetition: first touches of fresh pages would dominate otherwise.
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear(); // the capacity stays, as in a generator that reuses its buffer
        if (!dsq::gfsk_modulate(symbols, k_modulation_index, k_samples_per_symbol, k_bt, iq, false)) {
            state.SkipWithError("gfsk_modulate failed");
            break;
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] = benchmark::Counter(fp64(k_bit_count), benchmark::Counter::kIsIterationInvariantRate);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_liquid(benchmark::State& state)
{
    cpfskmod modulator = cpfskmod_create(1, float(k_modulation_index), k_samples_per_symbol, 4, float(k_bt),
                                         LIQUID_CPFSK_GMSK);
    const std::vector<bool>& bits = random_bits();
    static std::vector<std::complex<float>> iq(bits.size() * k_samples_per_symbol);
    for (auto _ : state) {
        cpfskmod_reset(modulator);
        for (std::size_t i = 0; i < bits.size(); ++i)
            cpfskmod_modulate(modulator, bits[i] ? 1u : 0u, &iq[i * k_samples_per_symbol]);
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] = benchmark::Counter(fp64(k_bit_count), benchmark::Counter::kIsIterationInvariantRate);
    cpfskmod_destroy(modulator);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    // Repeated, interleaved runs by default; flags given on the command line come later and win.
    std::vector<char*> args(argv, argv + argc);
    std::string repetitions = "--benchmark_repetitions=9";
    std::string interleaving = "--benchmark_enable_random_interleaving=true";
    args.insert(args.begin() + 1, {repetitions.data(), interleaving.data()});
    int arg_count = int(args.size());
    benchmark::Initialize(&arg_count, args.data());

    benchmark::RegisterBenchmark(k_ours, bm_ours)->Unit(benchmark::kMillisecond)->UseRealTime();
#ifdef BRIMVALE_HAVE_LIQUID
    benchmark::RegisterBenchmark(k_liquid, bm_liquid)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    const auto ours = reporter.real_ms.find(k_ours);
    const auto liquid = reporter.real_ms.find(k_liquid);
    if (ours == reporter.real_ms.end() || liquid == reporter.real_ms.end()) {
        std::printf("liquid-dsp not measured: no ratio\n");
        return 0;
    }
    std::printf("ratio ours/liquid, 1 thread: %.3f  (%.1f ms / %.1f ms)\n", ours->second / liquid->second,
                ours->second, liquid->second);
    return 0;
}
