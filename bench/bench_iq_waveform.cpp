// The whole single-carrier path from symbols to finished IQ, 1,000,000 symbols at 8 samples per
// symbol with a root-raised-cosine filter (roll-off 0.35, span 8 symbols):
//   ours:   lib_iq_waveform_t::generate_iq_waveform (symbols from the user's bits, mapping,
//           zero-stuffing, cyclic FFT pulse shaping, peak normalisation; the spectrum
//           is taken only when asked for);
//   liquid: modemcf_modulate per symbol, then firinterp_crcf_execute_block.
// QPSK and 64QAM, ours at 1 thread and at all threads (liquid-dsp is single-threaded); "ours_engine"
// is the custom IQ engine's whole Update (PN23 data, generation, RMS), "ours_iq_waveform" the
// builder alone on the benchmark's own bits.
// First a table of the first (cold) and second (warm) run of fresh objects, then Google
// Benchmark's steady-state figures, each with the ratio ours/liquid.
#include "lib_iq_waveform.h"
#include "plib.h"
#ifdef BRIMVALE_HAVE_ENGINE
#include "custom_iq.h"
#endif

#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <omp.h>
#include <sys/resource.h>

#include <chrono>
#include <complex>
#include <cstdio>
#include <functional>
#include <map>
#include <random>
#include <string>
#include <type_traits>
#include <vector>

#ifdef BRIMVALE_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

using dsq::fp64;
using dsq::int32;
using dsq::uint32;
using dsq::common_lib::lib_iq_waveform_t;
using dsq::common_lib::lib_modulation_config_t;

namespace {

// One million symbols at 8 samples each, so every path must produce exactly 8,000,000 samples for
// run() to count as a success.
constexpr std::size_t k_symbol_count = 1000000;
constexpr unsigned k_samples_per_symbol = 8;
constexpr unsigned k_span_symbols = 8;
constexpr fp64 k_roll_off = 0.35;

// One modulation under test: constellation goes to our builder or engine, bits_per_symbol sets how
// many random bits are drawn and packed per symbol, and liquid_scheme is cast to liquid-dsp's
// modulation_scheme.
struct modulation_case_t {
    const char* name;
    int32 constellation;
    unsigned bits_per_symbol;
    int liquid_scheme;
};

// Without liquid-dsp the scheme is 0; liquid_path_t is not compiled then, so that field is never
// read.
const modulation_case_t k_cases[] = {
#ifdef BRIMVALE_HAVE_LIQUID
    {"QPSK", 3, 2, LIQUID_MODEM_QPSK},
    {"64QAM", 19, 6, LIQUID_MODEM_QAM64},
#else
    {"QPSK", 3, 2, 0},
    {"64QAM", 19, 6, 0},
#endif
};

std::vector<std::uint8_t> make_bits(const modulation_case_t& c)
{
    // The seed depends only on bits_per_symbol, so ours and liquid get the same bits for a case,
    // and repeated runs do too. QPSK draws 2,000,000 bits and 64QAM 6,000,000.
    std::mt19937 engine(20240501u + c.bits_per_symbol);
    std::vector<std::uint8_t> bits(k_symbol_count * c.bits_per_symbol);
    for (auto& bit : bits)
        bit = std::uint8_t(engine() & 1u);
    return bits;
}

// The same symbols for both sides: bits_per_symbol bits each, the first the most significant.
std::vector<unsigned> make_symbols(const modulation_case_t& c, const std::vector<std::uint8_t>& bits)
{
    std::vector<unsigned> symbols(k_symbol_count);
    // Packs the bits MSB first; for example, 64QAM bits 1,0,1,1,0,0 go 1, 2, 5, 11, 22, 44, giving
    // symbol 44.
    for (std::size_t n = 0; n < k_symbol_count; ++n) {
        unsigned value = 0;
        for (unsigned b = 0; b < c.bits_per_symbol; ++b)
            value = value * 2 + bits[n * c.bits_per_symbol + b];
        symbols[n] = value;
    }
    return symbols;
}

// The builder is configured once, in the constructor. Each run() regenerates the whole waveform
// from those settings, and a failed set_modulation_config is kept in ok_ so every later run
// returns false.
class ours_path_t {
public:
    explicit ours_path_t(const modulation_case_t& c)
    {
        lib_modulation_config_t config;
        config.modulator_type = 0;
        config.constellation_type = c.constellation;
        config.symbol_rate = 1000000;
        config.oversampling_ratio = k_samples_per_symbol;
        config.symbol_length = int32(k_symbol_count);
        config.data_source_type = 6;
        // The benchmark's own bits are passed in through custom_bit_arr, so the builder modulates
        // the same bits that liquid_path_t packs into symbols.
        config.custom_bit_arr = make_bits(c);
        config.filter_type = 2;
        config.filter_alpha = k_roll_off;
        config.filter_length = k_span_symbols;
        ok_ = builder_.set_modulation_config(config);
    }
    bool run()
    {
        // A generation that returns true but yields a different sample count is still treated as a
        // failure.
        return ok_ && builder_.generate_iq_waveform()
               && builder_.get_iq_data().size() == k_symbol_count * k_samples_per_symbol;
    }
    // The modulation chain alone, without the builder around it: the part liquid-dsp also does.
    bool run_chain()
    {
        // Called from measure only after two full run() calls, on the same configured builder.
        return ok_ && builder_.get_current_modulation()->deal_modulation();
    }

private:
    lib_iq_waveform_t builder_;
    bool ok_ = false;
};

#ifdef BRIMVALE_HAVE_ENGINE
// The custom IQ engine's Update: 100000 symbols x 10 frames from PN23 data, then the RMS the
// ".ARB" header carries.
class engine_path_t {
public:
    explicit engine_path_t(const modulation_case_t& c)
    {
        // preset() comes first so the setters below override its defaults. The engine uses 100,000
        // symbols x 10 frames, the same 1,000,000 symbols in total, so the size check below
        // matches.
        model_.preset();
        model_.set_modulation_type(dsq::custom_iq_t::k_mode_apsk_qam);
        model_.set_apsk_qam_modulation(c.constellation);
        model_.set_data_source_type(3);
        model_.set_symbol_length(uint32(k_symbol_count / 10));
        model_.set_waveform_frame_number(10);
        model_.set_filter_type(dsq::custom_iq_t::k_filter_root_cosine);
        model_.set_filter_length(k_span_symbols);
        model_.set_filter_alpha(k_roll_off);
        model_.set_oversampling(k_samples_per_symbol);
    }
    bool run()
    {
        // The result of generate_waveform is not used; success is judged by the output size alone.
        model_.generate_waveform();
        return model_.get_iq_data().size() == k_symbol_count * k_samples_per_symbol;
    }

private:
    dsq::custom_iq_t model_;
};
#endif

#ifdef BRIMVALE_HAVE_LIQUID
// The symbols are built once, in the constructor. The modem and interpolator are created and
// destroyed inside each run, so every run starts from fresh filter state and pays the setup cost,
// as ours does.
class liquid_path_t {
public:
    explicit liquid_path_t(const modulation_case_t& c)
        : scheme_(modulation_scheme(c.liquid_scheme)), symbols_(make_symbols(c, make_bits(c)))
    {
    }
    bool run()
    {
        modemcf modem = modemcf_create(scheme_);
        // Semi-length 4 symbols: 2 * 8 * 4 + 1 taps, a span of 8 symbols.
        firinterp_crcf interp = firinterp_crcf_create_prototype(LIQUID_FIRFILT_RRC, k_samples_per_symbol,
                                                                k_span_symbols / 2, float(k_roll_off), 0.0f);
        // On the first run these resizes allocate; on later runs the size is unchanged, so warm
        // runs reuse the buffers.
        points_.resize(symbols_.size());
        for (std::size_t n = 0; n < symbols_.size(); ++n)
            modemcf_modulate(modem, symbols_[n], &points_[n]);
        output_.resize(points_.size() * k_samples_per_symbol);
        firinterp_crcf_execute_block(interp, points_.data(), unsigned(points_.size()), output_.data());
        firinterp_crcf_destroy(interp);
        modemcf_destroy(modem);
        benchmark::DoNotOptimize(output_.data());
        return true;
    }

private:
    modulation_scheme scheme_;
    std::vector<unsigned> symbols_;
    std::vector<std::complex<float>> points_;
    std::vector<std::complex<float>> output_;
};
#endif

fp64 run_ms(const std::function<bool()>& run)
{
    const auto start = std::chrono::steady_clock::now();
    const bool done = run();
    const std::chrono::duration<fp64, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    // A failed run reports -1, which ratio() turns into 0.
    return done ? elapsed.count() : -1.0;
}

struct timings_t {
    fp64 cold = 0.0;  // first run of a fresh object
    fp64 warm = 0.0;  // its second run
    fp64 chain = 0.0; // ours only: a further run of the modulation chain alone
};

// Each call builds a fresh object, so cold includes first allocations and page faults and warm
// does not. Only ours_path_t has run_chain, hence the if constexpr.
template <typename path_t>
timings_t measure(const modulation_case_t& c)
{
    path_t path(c);
    timings_t t;
    t.cold = run_ms([&] { return path.run(); });
    t.warm = run_ms([&] { return path.run(); });
    if constexpr (std::is_same_v<path_t, ours_path_t>)
        t.chain = run_ms([&] { return path.run_chain(); });
    return t;
}

std::vector<int> thread_counts()
{
    // Gives {1} on a single-processor machine, otherwise {1, N}, where N is the processor count.
    std::vector<int> counts = {1};
    if (omp_get_num_procs() > 1)
        counts.push_back(omp_get_num_procs());
    return counts;
}

fp64 ratio(fp64 ours, fp64 liquid)
{
    // A 0 marks a missing figure: liquid's zero timings when it is not built, or ours' -1 on
    // failure. For example, 12.0 ms / 8.0 ms gives 1.50.
    return liquid > 0.0 && ours >= 0.0 ? ours / liquid : 0.0;
}

void print_cold_warm_table()
{
    std::printf("First (cold) and second (warm) run of fresh objects, %zu symbols x %u samples, ms.\n"
                "chain: the modulation chain alone (no rate conversion); ratio = ours / liquid\n",
                k_symbol_count, k_samples_per_symbol);
    std::printf("%-6s %7s %10s %10s %10s %12s %12s %11s %11s %11s\n", "", "threads", "ours cold", "ours warm",
                "ours chain", "liquid cold", "liquid warm", "ratio cold", "ratio warm", "ratio chain");
    // The OpenMP thread count is restored after the loop, so the benchmarks registered later start
    // from the same default.
    const int saved_threads = omp_get_max_threads();
    for (const auto& c : k_cases) {
#ifdef BRIMVALE_HAVE_LIQUID
        const timings_t liquid = measure<liquid_path_t>(c);
#else
        // Without liquid-dsp every liquid column and ratio prints 0.
        const timings_t liquid;
#endif
        for (const int threads : thread_counts()) {
            omp_set_num_threads(threads);
            const timings_t ours = measure<ours_path_t>(c);
            // The chain ratio is divided by liquid's warm time, since liquid has no separate chain
            // figure.
            std::printf("%-6s %7d %10.1f %10.1f %10.1f %12.1f %12.1f %11.2f %11.2f %11.2f\n", c.name, threads,
                        ours.cold, ours.warm, ours.chain, liquid.cold, liquid.warm, ratio(ours.cold, liquid.cold),
                        ratio(ours.warm, liquid.warm), ratio(ours.chain, liquid.warm));
        }
    }
    omp_set_num_threads(saved_threads);
    std::fflush(stdout);
}

long minor_faults()
{
    // Minor faults are counted for the whole process; the difference across the timed loop shows
    // how many fresh pages each run touches.
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Both sides are warm: each object runs once before the timing, so buffers are allocated and
// faulted in, as they are from a user's second Update on.
template <typename path_t>
void bm_ours(benchmark::State& state, const modulation_case_t* c, int threads)
{
    const int saved_threads = omp_get_max_threads();
    omp_set_num_threads(threads);
    path_t path(*c);
    // An untimed warm-up run, so the timed loop sees allocated, faulted-in buffers.
    if (!path.run())
        state.SkipWithError("generation failed");
    const long faults_before = minor_faults();
    for (auto _ : state) {
        if (!path.run()) {
            state.SkipWithError("generation failed");
            break;
        }
    }
    // kAvgIterations divides the fault count by the number of iterations, giving faults per run.
    state.counters["faults/run"] = benchmark::Counter(fp64(minor_faults() - faults_before),
                                                      benchmark::Counter::kAvgIterations);
    // kIsIterationInvariantRate multiplies the per-iteration symbol count by the iterations and
    // divides by the elapsed time.
    state.counters["symbols/s"] = benchmark::Counter(fp64(k_symbol_count), benchmark::Counter::kIsIterationInvariantRate);
    omp_set_num_threads(saved_threads);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_liquid(benchmark::State& state, const modulation_case_t* c)
{
    liquid_path_t path(*c);
    // liquid_path_t::run always returns true, so no error is checked here.
    path.run();
    for (auto _ : state)
        path.run();
    state.counters["symbols/s"] = benchmark::Counter(fp64(k_symbol_count), benchmark::Counter::kIsIterationInvariantRate);
}
#endif

// Index 0 is registered only with the engine; the final loop skips any name that was never
// measured.
const char* const k_ours[] = {"ours_engine", "ours_iq_waveform"};

std::string ours_name(const char* path, const modulation_case_t& c, int threads)
{
    // For example, "ours_iq_waveform/QPSK/threads:1". Registration and the lookup after the runs
    // must build identical strings.
    return std::string(path) + "/" + c.name + "/threads:" + std::to_string(threads);
}

std::string liquid_name(const modulation_case_t& c)
{
    // liquid is always named for 1 thread, whatever thread counts ours runs at.
    return std::string("liquid_modem_firinterp/") + c.name + "/threads:1";
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;
    // The cold/warm table uses its own fresh objects and runs before any Google Benchmark run.
    print_cold_warm_table();
    std::printf("Differences: ours computes in double precision and normalises the peak to 0.9 (one extra\n"
                "pass); liquid-dsp computes in single precision without normalisation. Ratios are the\n"
                "medians of the per-round ratios over interleaved rounds.\n");

    for (const auto& c : k_cases) {
        for (const int threads : thread_counts()) {
#ifdef BRIMVALE_HAVE_ENGINE
            // &c points into the static k_cases array, so it is still valid when the benchmark
            // runs after registration.
            rounds.add(ours_name(k_ours[0], c, threads), bm_ours<engine_path_t>, &c, threads)
                .Unit(benchmark::kMillisecond)
                .MinTime(0.3)
                .UseRealTime();
#endif
            rounds.add(ours_name(k_ours[1], c, threads), bm_ours<ours_path_t>, &c, threads)
                .Unit(benchmark::kMillisecond)
                .MinTime(0.3)
                .UseRealTime();
        }
#ifdef BRIMVALE_HAVE_LIQUID
        rounds.add(liquid_name(c), bm_liquid, &c)
            .Unit(benchmark::kMillisecond)
            .MinTime(0.3)
            .UseRealTime();
#endif
    }
    // Called only after every add, so all rows are interleaved into the same rounds.
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    for (const auto& c : k_cases) {
        // The name is missing when liquid-dsp is not compiled in or its row was filtered out of
        // the run.
        const auto liquid = reporter.real_ms.find(liquid_name(c));
        if (liquid == reporter.real_ms.end()) {
            std::printf("%s: liquid-dsp not measured, no ratio\n", c.name);
            continue;
        }
        for (const int threads : thread_counts()) {
            for (const char* path : k_ours) {
                const auto ours = reporter.real_ms.find(ours_name(path, c, threads));
                if (ours == reporter.real_ms.end())
                    continue;
                // from_median adds "(median)" to the label; the ratio comes from the reporter,
                // while the two times in brackets are the reporter's real_ms entries.
                std::printf("%s %s warm%s, ratio ours/liquid at %d thread(s) (%u workers): %.3f  (%.1f ms / %.1f ms)\n",
                            path, c.name, reporter.from_median[ours->first] ? " (median)" : "", threads,
                            unsigned(dsq::common_lib::plib_t::thread_number_for(threads)),
                            reporter.ratio(ours->first, liquid->first), ours->second, liquid->second);
            }
        }
    }
    // Always returns 0, even when a run was skipped with an error.
    return 0;
}
