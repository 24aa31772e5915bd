// How soon a large generation ends once it is asked to stop (a page closed while it generates).
// For each case two sides: full, a whole generation (full_s, and samples, the waveform's length),
// and stopped, a generation asked to stop 1 s after its start (stop_s, from the request until the
// generation returns); stop_s should stay around 0.1 s whatever the waveform's length.
// The sides run in interleaved rounds (bench_rounds_t): one uncounted warm-up run of each, then
// --repetitions rounds (default 3) in each of which every side runs once, the order rotated by one
// side from round to round; the lines printed after the table give each figure's median.
// Memory: at full size a case holds 90 M samples as complex double (16 bytes a sample, 1.44 GB)
// and the generation peaks at about 30-40 bytes a sample (2.7-3.6 GB); the machine needs that
// much free. --scale=F (0 < F <= 1) shortens every waveform to that fraction, e.g. for a quick
// check with --scale=0.05 --stop_after_ms=100.
// Further generator kinds are further rows of k_cases: a name and a function that configures a
// generator and returns its generation.
#include "engines/custom_iq/custom_iq.h"

#include "bench_options.h"
#include "bench_ratio_reporter.h"
#include "bench_rounds.h"
#include "bench_stop_timing.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <string>

namespace {

using dsq::custom_iq_t;

// One generation of a configured generator: the samples it produced, 0 when it made no
// waveform. It owns the generator, which goes with the function.
using generation_t = std::function<std::size_t()>;

struct stop_case_t {
    const char* name;
    std::function<generation_t()> make;
};

int repetitions = 3;
// When the stop request comes, from the start of the generation (--stop_after_ms=N).
std::chrono::milliseconds g_stop_delay{1000};
// The fraction of the longest waveforms the cases generate (--scale=F).
double g_scale = 1.0;

// 30 M symbols at full scale (the most a custom IQ waveform holds: 100000 symbols x 300 frames).
void longest_symbol_stream(custom_iq_t& m)
{
    m.set_symbol_length(100000);
    m.set_waveform_frame_number(dsq::uint32(std::max(1.0, std::round(300 * g_scale))));
}

generation_t custom_iq_generation(const std::function<void(custom_iq_t&)>& configure)
{
    auto model = std::make_shared<custom_iq_t>();
    model->preset();
    configure(*model);
    return [model] {
        model->generate_waveform();
        return model->get_iq_data().size();
    };
}

const stop_case_t k_cases[] = {
    {"custom IQ 16QAM RRC",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ 4FSK Gaussian",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_mfsk);
             m.set_mfsk_modulation(28);
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ custom constellation RRC",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_custom);
             m.set_custom_constellation_data({{0, {1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {-1.0, 0.0}}, {3, {0.0, -1.0}}});
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ LFM",
     [] {
         // An LFM waveform holds at most 3.2e7 samples: 0.32 s at 100 MHz.
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_lfm);
             m.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
             m.set_lfm_sample_rate(1e8);
             m.set_lfm_sweep_time(0.32 * g_scale);
         });
     }},
};

// Each generation runs on a fresh generator, as the first one after a page opens: a generator
// that regenerates reuses its buffers and is several times faster than the user's waiting case.
void bm_full(benchmark::State& state, const stop_case_t* c)
{
    for (auto _ : state) {
        const generation_t generation = c->make();
        std::size_t samples = 0;
        state.counters["full_s"] = seconds_to_run([&] { return (samples = generation()) > 0; });
        state.counters["samples"] = double(samples);
    }
}

void bm_stopped(benchmark::State& state, const stop_case_t* c)
{
    for (auto _ : state) {
        const generation_t generation = c->make();
        const timed_stop_t stopped = run_with_stop_after([&] { return generation() > 0; }, g_stop_delay);
        if (stopped.result || stopped.seconds_after < 0) {
            state.SkipWithError("the generation ended before the stop request");
            return;
        }
        state.counters["stop_s"] = stopped.seconds_after;
    }
}

// One line per case with the medians of its sides' counted rounds.
void print_medians(const bench_ratio_reporter_t& reporter)
{
    std::printf("medians of %d rounds (every side in each, order rotated, after an uncounted warm-up run; the stop "
                "%lld ms after the start):\n",
                repetitions, static_cast<long long>(g_stop_delay.count()));
    for (const stop_case_t& c : k_cases) {
        const std::string full = std::string(c.name) + "/full";
        const std::string stopped = std::string(c.name) + "/stopped";
        std::printf("%-40s %10.0f samples  full %7.3f s  ", c.name, reporter.counter_median(full, "samples"),
                    reporter.counter_median(full, "full_s"));
        if (reporter.round_counters.count(stopped))
            std::printf("stop %6.3f s\n", reporter.counter_median(stopped, "stop_s"));
        else
            std::printf("ended before the stop request\n");
    }
}

} // namespace

int main(int argc, char** argv)
{
    take_own_options(
        argc, argv,
        {repetitions_option(repetitions),
         {"--stop_after_ms=", [](const std::string& ms) { g_stop_delay = std::chrono::milliseconds(std::stoi(ms)); }},
         {"--scale=", [](const std::string& f) { g_scale = std::min(1.0, std::max(1e-4, std::stod(f))); }}});
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    bench_rounds_t rounds;
    for (const stop_case_t& c : k_cases) {
        rounds.add(std::string(c.name) + "/full", bm_full, &c).Iterations(1).Unit(benchmark::kSecond).UseRealTime();
        rounds.add(std::string(c.name) + "/stopped", bm_stopped, &c)
            .Iterations(1)
            .Unit(benchmark::kSecond)
            .UseRealTime();
    }
    rounds.register_rounds(repetitions);
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    print_medians(reporter);
    return 0;
}
