// Pulse shaping of 1,000,000 QPSK symbols at 8 samples per symbol with a root-raised-cosine
// filter (roll-off 0.35, span 8 symbols, 65 taps): the library's deal_filter path (zero-stuffing,
// then aligned FFT filtering) against liquid-dsp's polyphase interpolator on the same symbols.
// The library runs at 1 thread and at all threads; liquid-dsp is single-threaded.
#include "lib_filter.h"
#include "lib_polyphase_interpolator.h"
#include "plib.h"

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <omp.h>

#include <complex>
#include <cstdio>
#include <map>
#include <random>
#include <string>
#include <vector>

#ifdef BRIMVALE_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

using dsq::fp64;
using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_filter_t;
using dsq::common_lib::lib_polyphase_interpolator_t;

namespace {

// One million symbols, so each timed run shapes 8,000,000 output samples at the rate below.
constexpr std::size_t k_symbol_count = 1000000;
constexpr unsigned k_samples_per_symbol = 8;
constexpr unsigned k_span_symbols = 8;
constexpr fp64 k_roll_off = 0.35;

const lib_iq_data_arr_t& qpsk_symbols()
{
    // Built on the first call only and shared by every benchmark, so all paths filter identical
    // symbols and the generation stays outside each timing.
    static const lib_iq_data_arr_t symbols = [] {
        std::mt19937 engine(20240501);
        // Each axis is ±a, so every symbol has unit power: 0.5 + 0.5 = 1.
        const fp64 a = std::sqrt(0.5);
        lib_iq_data_arr_t out(k_symbol_count);
        for (auto& s : out) {
            // The two low bits of each draw pick the signs: bit 0 the real part, bit 1 the
            // imaginary; e.g. bits 2 gives (a, -a).
            const unsigned bits = engine() & 3u;
            s = {bits & 1u ? -a : a, bits & 2u ? -a : a};
        }
        return out;
    }();
    return symbols;
}

// Ours: the polyphase interpolator on the symbols (what the modulations run), or the general
// path (zero-stuffing, then FFT filtering). Both warm: buffers kept across iterations and one
// run before the timing.
void bm_ours(benchmark::State& state, int threads, bool polyphase)
{
    // Saved here and restored at the end, so the thread count set for this run does not leak into
    // the benchmarks that follow.
    const int saved_threads = omp_get_max_threads();
    omp_set_num_threads(threads);
    lib_iq_data_arr_t taps;
    lib_filter_t::_root_raised_cosine_filter(k_roll_off, k_span_symbols, k_samples_per_symbol, taps, true);
    const lib_iq_data_arr_t& symbols = qpsk_symbols();
    lib_iq_data_arr_t upsampled;
    lib_iq_data_arr_t shaped;
    const auto run = [&] {
        if (polyphase)
            return lib_polyphase_interpolator_t::deal_interpolation(symbols, k_samples_per_symbol, taps, shaped, true);
        // assign zeroes the whole buffer on every run, so each symbol k lands at index 8k with
        // seven zeros after it (symbol 3 at 24, zeros at 25 to 31).
        upsampled.assign(symbols.size() * k_samples_per_symbol, std::complex<fp64>());
        for (std::size_t k = 0; k < symbols.size(); ++k)
            upsampled[k * k_samples_per_symbol] = symbols[k];
        return lib_filter_t::deal_filter(upsampled, taps, shaped, true);
    };
    // Untimed run: sizes upsampled and shaped so the timed iterations reuse their storage.
    run();
    for (auto _ : state) {
        // A failed run ends the loop; the thread count is still restored below.
        if (!run()) {
            state.SkipWithError("filtering failed");
            break;
        }
        benchmark::DoNotOptimize(shaped.data());
        benchmark::ClobberMemory();
    }
    state.counters["taps"] = fp64(taps.size());
    // An iteration-invariant rate multiplies the per-run symbol count by the iterations and
    // divides by the elapsed time, giving symbols per second.
    state.counters["symbols/s"] = benchmark::Counter(fp64(k_symbol_count), benchmark::Counter::kIsIterationInvariantRate);
    omp_set_num_threads(saved_threads);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_liquid_firinterp(benchmark::State& state)
{
    // Semi-length 4 symbols on each side gives the same span of 8 symbols as ours; 0.0f asks for
    // no fractional delay.
    firinterp_crcf interp = firinterp_crcf_create_prototype(LIQUID_FIRFILT_RRC, k_samples_per_symbol, 4,
                                                            float(k_roll_off), 0.0f);
    const lib_iq_data_arr_t& symbols = qpsk_symbols();
    // Converted to single precision once, outside the timing.
    std::vector<std::complex<float>> input(symbols.begin(), symbols.end());
    std::vector<std::complex<float>> output(symbols.size() * k_samples_per_symbol);
    firinterp_crcf_execute_block(interp, input.data(), unsigned(input.size()), output.data());
    for (auto _ : state) {
        // Clearing the filter's history makes every iteration start from zeros, as the untimed
        // first block did.
        firinterp_crcf_reset(interp);
        firinterp_crcf_execute_block(interp, input.data(), unsigned(input.size()), output.data());
        benchmark::DoNotOptimize(output.data());
        benchmark::ClobberMemory();
    }
    // 2 · 8 · 4 + 1 = 65 taps, matching the figure in the printed note.
    state.counters["taps"] = fp64(2 * k_samples_per_symbol * 4 + 1);
    state.counters["symbols/s"] = benchmark::Counter(fp64(k_symbol_count), benchmark::Counter::kIsIterationInvariantRate);
    firinterp_crcf_destroy(interp);
}
#endif

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;
    // On a one-processor machine only the single-thread rows are added.
    const int all_threads = omp_get_num_procs();
    std::vector<int> thread_counts = {1};
    if (all_threads > 1)
        thread_counts.push_back(all_threads);
    // The pointer comparison with k_paths[0] works because path iterates this same array; it
    // selects the polyphase path.
    const char* const k_paths[] = {"ours_polyphase", "ours_deal_filter"};
    for (int threads : thread_counts)
        for (const char* path : k_paths)
            rounds.add((std::string(path) + "/threads:" + std::to_string(threads)), bm_ours,
                                         threads, path == k_paths[0])
                .Unit(benchmark::kMillisecond)
                .MinTime(0.3)
                .UseRealTime();
#ifdef BRIMVALE_HAVE_LIQUID
    rounds.add("liquid_firinterp/threads:1", bm_liquid_firinterp)
        .Unit(benchmark::kMillisecond)
        .MinTime(0.3)
        .UseRealTime();
#endif
    std::printf("Differences: ours in double precision with 65 taps; liquid-dsp in single precision with\n"
                "65 taps. Ratios are the medians of the per-round ratios over interleaved rounds.\n");
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // Every ratio needs the liquid-dsp median, so without it nothing further is printed.
    const auto liquid = reporter.real_ms.find("liquid_firinterp/threads:1");
    if (liquid == reporter.real_ms.end()) {
        std::printf("liquid-dsp not measured: no ratio\n");
        return 0;
    }
    for (int threads : thread_counts) {
        for (const char* path : k_paths) {
            const std::string name = std::string(path) + "/threads:" + std::to_string(threads);
            const auto ours = reporter.real_ms.find(name);
            // Rows that did not run, for instance excluded by a filter argument, are skipped.
            if (ours == reporter.real_ms.end())
                continue;
            // The worker count is what plib_t reports for the requested thread count; the suffix
            // marks a time taken from the rounds' median.
            std::printf("ratio %s/liquid at %d thread(s) (%u workers)%s: %.3f  (%.2f ms / %.2f ms)\n", path, threads,
                        unsigned(dsq::common_lib::plib_t::thread_number_for(threads)),
                        reporter.from_median[name] ? " median" : "", reporter.ratio(name, liquid->first), ours->second,
                        liquid->second);
        }
    }
    return 0;
}
