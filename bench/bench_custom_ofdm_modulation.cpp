// The custom OFDM modulation stage on an LTE-sized grid (N 2048, prefix 144, 1200 used
// subcarriers of 64QAM, seven frames of 2000 symbols) against its floor, double-precision FFTW
// per symbol plus memcpy of the prefix and the symbol into the frame, at one thread and at the
// library's thread count, and against liquid-dsp's OFDM frame generator at one thread. The whole
// generation is reported beside. Runs are repeated and interleaved; ratios use the medians.
#include "bench_ratio_reporter.h"

#include "custom_ofdm_baseband_signal_process.h"
#include "custom_ofdm_modulation_stage.h"
#include "custom_ofdm_setting.h"

#include "signal_lib/lib_fftw_functions.h"
#include "signal_lib/plib.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>
#include <omp.h>

#ifdef BRIMVALE_HAVE_LIQUID
#include <complex>
#include <liquid/liquid.h>
#endif

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
namespace ofdm = dsq::custom_ofdm_mod;

constexpr int32 k_fft_length = 2048;
constexpr int32 k_prefix = 144;
constexpr int32 k_symbols = 2000;
constexpr int32 k_frames = 7;
constexpr int32 k_used = 1200;

// The subcarriers -600..-1 and 1..600.
std::vector<int32> used_subcarriers()
{
    std::vector<int32> list;
    for (int32 k = -k_used / 2; k <= k_used / 2; ++k)
        if (k != 0)
            list.push_back(k);
    return list;
}

void configure(ofdm::custom_ofdm_setting_t& setting)
{
    ofdm::custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    setting.set_system_sample_frequency(30.72e6);
    // The setting takes the prefix as a fraction of the FFT length; 144 / 2048 gives back 144
    // samples, so each symbol spans 2048 + 144 = 2192 samples and a 2000-symbol frame holds
    // 4,384,000.
    setting.set_oversampling_ratio(1);
    setting.set_fft_length(k_fft_length);
    setting.set_frame_symbol_number(k_symbols);
    setting.set_waveform_frame_number(k_frames);
    basic.reset_cyclic_prefix(fp64(k_prefix) / k_fft_length); // 0.0703125
    // No suffix, window, idle interval or baseband filter, so a frame is only prefix and symbol,
    // the same layout the FFTW and liquid floors write.
    basic.reset_cyclic_suffix(0.0);
    basic.set_window_beta(0.0);
    basic.set_frame_idle_interval(0.0);
    basic.baseband_filter_enable = false;
    // A single data block covering every symbol of the frame on all 1200 used subcarriers; the
    // loop lists symbols 0..1999.
    ofdm::custom_ofdm_resource_block_t block(ofdm::k_block_data);
    ofdm::custom_ofdm_resource_group_t group;
    for (int32 s = 0; s < k_symbols; ++s)
        group.symbol_index_arr.push_back(s);
    group.subcarrier_index_arr = used_subcarriers();
    block.set_resource_group_list({group});
    block.set_modulation_type(5); // 64QAM
    setting.get_resource_manager().set_resource_block_list({block});
}

// The built grid and the stage configured for it, shared by every benchmark.
struct fixture_t {
    // Order matters: the setting is configured, the grid is built from it, the stage is configured
    // for it, then one modulation runs so the first timed iteration is not the stage's first call.
    fixture_t()
    {
        configure(generator.get_setting());
        generator.get_setting().get_resource_manager().update_iq_grid();
        stage.configure(generator.get_setting());
        stage.deal_modulation(grid());
    }
    // Every benchmark reads this same grid, kept inside the generator's resource manager.
    const ofdm::custom_ofdm_iq_grid_t& grid() const { return generator.get_setting().get_resource_manager().get_iq_grid(); }
    ofdm::custom_ofdm_baseband_signal_process_t generator;
    ofdm::custom_ofdm_modulation_stage_t stage;
};

fixture_t& fixture()
{
    // Built on first call; main calls fixture() before registering, so the build never lands in a
    // timed loop.
    static fixture_t shared;
    return shared;
}

int thread_count(bool all_cores)
{
    // This is the value reported in the threads counter and used as the floor's team size; with
    // all_cores false it is always 1.
    return all_cores ? int(dsq::common_lib::plib_t::thread_number_for(omp_get_num_procs())) : 1;
}

void bm_ours(benchmark::State& state, bool all_cores)
{
    fixture_t& f = fixture();
    // Sets the OpenMP default team size that the stage's parallel regions pick up.
    omp_set_num_threads(all_cores ? omp_get_num_procs() : 1);
    for (auto _ : state) {
        // Seven modulations of the same grid per iteration, one per frame, matching the seven
        // frames the non-update floor transforms.
        for (int32 frame = 0; frame < k_frames; ++frame)
            f.stage.deal_modulation(f.grid());
        benchmark::DoNotOptimize(f.stage.get_output().data());
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = thread_count(all_cores);
}

// FFTW on every symbol into a buffer of the thread, then the prefix and the symbol copied
// into the frame with memcpy. With update, one frame is transformed and then copied into each
// of the seven frames of a waveform kept across iterations: the least an Update can do.
void fftw_floor(benchmark::State& state, bool all_cores, bool update)
{
    fixture_t& f = fixture();
    const int threads = thread_count(all_cores);
    const std::size_t n = k_fft_length;
    const std::size_t symbol_length = n + k_prefix;
    // One frame of 2192 x 2000 values; the memset writes every page before timing starts.
    fftw_complex* frame = fftw_alloc_complex(symbol_length * k_symbols);
    std::memset(frame, 0, symbol_length * k_symbols * sizeof(fftw_complex));
    std::vector<fftw_complex*> inputs;
    std::vector<fftw_complex*> outputs;
    // One input and one output buffer per thread, picked by omp_get_thread_num, so threads never
    // share scratch space.
    for (int t = 0; t < threads; ++t) {
        inputs.push_back(fftw_alloc_complex(n));
        outputs.push_back(fftw_alloc_complex(n));
        std::memset(inputs.back(), 0, n * sizeof(fftw_complex));
    }
    // A single plan made on thread 0's buffers; fftw_execute_dft applies it to the other threads'
    // arrays, which come from fftw_alloc_complex and share its alignment.
    const fftw_plan plan = fftw_plan_dft_1d(int(n), inputs[0], outputs[0], FFTW_BACKWARD,
                                            dsq::common_lib::k_fftw_plan_flags);
    const std::size_t frame_values = symbol_length * k_symbols;
    // Only the update floor needs the seven-frame waveform: 7 x 4,384,000 = 30,688,000 values of
    // 16 bytes, about 491 MB, allocated and zeroed outside timing.
    std::vector<fftw_complex> waveform(update ? frame_values * k_frames : 0);
    for (auto _ : state) {
        // The update floor transforms one frame and copies it seven times; the plain floor
        // transforms all seven.
        for (int32 frame_index = 0; frame_index < (update ? 1 : k_frames); ++frame_index) {
#pragma omp parallel for schedule(static) num_threads(threads)
            // With a static schedule the 2000 symbols split into contiguous ranges, e.g. 250 per
            // thread at eight threads.
            for (int32 s = 0; s < k_symbols; ++s) {
                fftw_complex* in = inputs[std::size_t(omp_get_thread_num())];
                fftw_complex* out = outputs[std::size_t(omp_get_thread_num())];
                // The grid row holds all N columns in ascending frequency; FFT order starts at DC.
                const lib_iq_data_arr_t& values = f.grid()[std::size_t(s)];
                // Swapping the two halves moves DC to index 0: column 1024 goes to in[0] and
                // column 0 (the lowest frequency) to in[1024].
                std::memcpy(in, values.data() + n / 2, n / 2 * sizeof(fftw_complex));
                std::memcpy(in + n / 2, values.data(), n / 2 * sizeof(fftw_complex));
                // FFTW_BACKWARD is the inverse transform and FFTW leaves it unscaled.
                fftw_execute_dft(plan, in, out);
                fftw_complex* symbol = frame + std::size_t(s) * symbol_length;
                // The cyclic prefix is the last 144 output samples, placed ahead of the full
                // 2048-sample symbol at offset s x 2192.
                std::memcpy(symbol, out + (n - k_prefix), k_prefix * sizeof(fftw_complex));
                std::memcpy(symbol + k_prefix, out, n * sizeof(fftw_complex));
            }
        }
        // In update mode each of the seven slots gets a full 4,384,000-value copy of the frame.
        for (std::size_t copy = 0; update && copy < std::size_t(k_frames); ++copy)
            std::memcpy(waveform.data() + copy * frame_values, frame, frame_values * sizeof(fftw_complex));
        benchmark::DoNotOptimize(frame);
        benchmark::DoNotOptimize(waveform.data());
        // ClobberMemory with the DoNotOptimize calls keeps the frame and waveform writes from
        // being dropped as unused.
        benchmark::ClobberMemory();
    }
    state.counters["threads"] = threads;
    fftw_destroy_plan(plan);
    // Freed after the loop so the cleanup stays outside the measured time.
    for (std::size_t t = 0; t < inputs.size(); ++t) {
        fftw_free(inputs[t]);
        fftw_free(outputs[t]);
    }
    fftw_free(frame);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_liquid(benchmark::State& state)
{
    fixture_t& f = fixture();
    // The allocation is in FFT order, so negative subcarriers wrap: -600 lands at 1448 and 600 at
    // 600.
    std::vector<unsigned char> allocation(k_fft_length, OFDMFRAME_SCTYPE_NULL);
    for (int32 k : used_subcarriers())
        allocation[std::size_t((k + k_fft_length) % k_fft_length)] = OFDMFRAME_SCTYPE_DATA;
    // liquid insists on pilots: two just outside the used band.
    allocation[std::size_t(k_used / 2 + 1)] = OFDMFRAME_SCTYPE_PILOT;
    // This second pilot lands at 2048 - 601 = 1447, which is subcarrier -601, mirroring the one at
    // 601.
    allocation[std::size_t(k_fft_length - k_used / 2 - 1)] = OFDMFRAME_SCTYPE_PILOT;
    // A taper length of 0 means no windowing, matching the stage's window beta of 0.
    ofdmframegen generator = ofdmframegen_create(k_fft_length, k_prefix, 0, allocation.data());
    if (generator == nullptr) {
        state.SkipWithError("ofdmframegen_create refused the allocation");
        return;
    }
    // liquid works in single-precision complex, so each value is converted to float inside the
    // timed loop.
    std::vector<std::complex<float>> in(k_fft_length);
    std::vector<std::complex<float>> frame(std::size_t(k_fft_length + k_prefix) * k_symbols);
    for (auto _ : state) {
        for (int32 frame_index = 0; frame_index < k_frames; ++frame_index) {
            for (int32 s = 0; s < k_symbols; ++s) {
                const lib_iq_data_arr_t& values = f.grid()[std::size_t(s)];
                // liquid takes the subcarriers in FFT order (DC first).
                for (int32 c = 0; c < k_fft_length; ++c) {
                    const std::complex<fp64>& v = values[std::size_t(c)];
                    // The same half swap as the FFTW floor: c = 1024 maps to in[0] and c = 0 maps
                    // to in[1024].
                    in[std::size_t((c - k_fft_length / 2 + k_fft_length) % k_fft_length)] =
                        std::complex<float>(float(v.real()), float(v.imag()));
                }
                // Each call writes 2048 + 144 samples, so symbol s starts at s x 2192 in the
                // frame.
                ofdmframegen_writesymbol(generator, in.data(), frame.data() + std::size_t(s) * (k_fft_length + k_prefix));
            }
        }
        benchmark::DoNotOptimize(frame.data());
        benchmark::ClobberMemory();
    }
    ofdmframegen_destroy(generator);
}
#endif

void bm_floor(benchmark::State& state, bool all_cores)
{
    fftw_floor(state, all_cores, false);
}

void bm_update_floor(benchmark::State& state, bool all_cores)
{
    fftw_floor(state, all_cores, true);
}

// The first Update of a configuration: a new generator each time, its memory fresh.
void bm_first_update(benchmark::State& state)
{
    // The first Update is only measured at all cores.
    omp_set_num_threads(omp_get_num_procs());
    for (auto _ : state) {
        // Construction and configuration are paused out, as is the reset below, so only
        // generate_baseband_signal is timed.
        state.PauseTiming();
        auto generator = std::make_unique<ofdm::custom_ofdm_baseband_signal_process_t>();
        configure(generator->get_setting());
        state.ResumeTiming();
        generator->generate_baseband_signal();
        benchmark::DoNotOptimize(generator->get_waveform().data());
        state.PauseTiming();
        generator.reset();
        state.ResumeTiming();
    }
}

// The whole Update: grid, modulation, normalisation and the seven-frame waveform. One generator
// serves every round, so that its Updates are warm ones, as a user's second click is; the
// configuration's first Update is bm_first_update.
void bm_whole_generation(benchmark::State& state, bool all_cores)
{
    // Static, so every round and both thread settings reuse one already-run generator.
    static ofdm::custom_ofdm_baseband_signal_process_t generator;
    // The immediately invoked lambda configures the generator exactly once; DoNotOptimize keeps
    // the flag from being discarded.
    static const bool configured = [] {
        configure(generator.get_setting());
        return true;
    }();
    benchmark::DoNotOptimize(configured);
    omp_set_num_threads(all_cores ? omp_get_num_procs() : 1);
    for (auto _ : state) {
        generator.generate_baseband_signal();
        benchmark::DoNotOptimize(generator.get_waveform().data());
    }
    state.counters["threads"] = thread_count(all_cores);
}

void print_ratio(const bench_ratio_reporter_t& reporter, const char* label, const std::string& ours,
                 const std::string& peer)
{
    // Looks up both medians; the line is skipped when either name never ran, for instance
    // liquid_ofdmframegen without liquid support, or when the ratio is not positive.
    const auto a = reporter.real_ms.find(ours);
    const auto b = reporter.real_ms.find(peer);
    const double ratio = reporter.ratio(ours, peer);
    if (a == reporter.real_ms.end() || b == reporter.real_ms.end() || ratio <= 0.0)
        return;
    std::printf("%-44s %10.2f ms %10.2f ms %8.3f\n", label, a->second, b->second, ratio);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_rounds_t rounds;
    // Indexed by all_cores, 0 or 1, so each benchmark is registered once per thread setting.
    const char* suffixes[] = {"_1_thread", "_all_cores"};
    for (int all_cores : {0, 1}) {
        const std::string suffix = suffixes[all_cores];
        rounds.add(("modulation_stage" + suffix), bm_ours, all_cores != 0)
            .Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(("fftw_floor" + suffix), bm_floor, all_cores != 0)
            .Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(("whole_generation" + suffix), bm_whole_generation, all_cores != 0)
            .Unit(benchmark::kMillisecond).UseRealTime();
        rounds.add(("update_floor" + suffix), bm_update_floor, all_cores != 0)
            .Unit(benchmark::kMillisecond).UseRealTime();
    }
    // One iteration per run, because each iteration builds and discards a whole generator.
    rounds.add("first_update_all_cores", bm_first_update).Unit(benchmark::kMillisecond).Iterations(1).UseRealTime();
#ifdef BRIMVALE_HAVE_LIQUID
    rounds.add("liquid_ofdmframegen", bm_liquid).Unit(benchmark::kMillisecond).UseRealTime();
#endif
    // Builds the shared grid and stage before any round runs, keeping that cost out of whichever
    // benchmark would call it first.
    fixture();
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // The column widths match the %-44s, %10.2f ms and %8.3f fields that print_ratio uses.
    std::printf("\n%-44s %13s %13s %8s\n", "comparison", "ours", "peer", "ratio");
    print_ratio(reporter, "stage / floor, 1 thread", "modulation_stage_1_thread", "fftw_floor_1_thread");
    print_ratio(reporter, "stage / floor, all cores", "modulation_stage_all_cores", "fftw_floor_all_cores");
    print_ratio(reporter, "stage / liquid-dsp, 1 thread", "modulation_stage_1_thread", "liquid_ofdmframegen");
    print_ratio(reporter, "whole generation / stage, 1 thread", "whole_generation_1_thread", "modulation_stage_1_thread");
    print_ratio(reporter, "whole generation / stage, all cores", "whole_generation_all_cores", "modulation_stage_all_cores");
    print_ratio(reporter, "Update / floor, 1 thread (goal <= 1.5)", "whole_generation_1_thread", "update_floor_1_thread");
    print_ratio(reporter, "Update / floor, all cores (goal <= 2.5)", "whole_generation_all_cores", "update_floor_all_cores");
    print_ratio(reporter, "first / warm Update, all cores (goal <= 2)", "first_update_all_cores", "whole_generation_all_cores");
    benchmark::Shutdown();
    return 0;
}
