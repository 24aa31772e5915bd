// How soon a large generation ends once it is asked to stop (a page closed while it generates).
// For each case: (a) full_s, the time of a whole generation, and (b) stop_s, the time from a stop
// request raised 1 s into a second generation until that generation returns; stop_s should stay
// around 0.1 s whatever the waveform's length. Also samples, the length of the full waveform.
// Memory: a case of 90 M samples holds its waveform as complex double (16 bytes a sample,
// 1.44 GB) and the generation peaks at about 30-40 bytes a sample (2.7-3.6 GB); the machine needs
// that much free. Each case runs a few repetitions (default 3, --repetitions=N), one full and one
// stopped generation each, and reports the medians.
// Further generator kinds are further rows of k_cases: a name and a function that configures a
// generator and returns its generation.
#include "engines/custom_iq/custom_iq.h"

#include "bench_options.h"
#include "stop_test_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace {

using dsq::custom_iq_t;

// One generation of a configured generator: true when it produced a waveform. It owns the
// generator, which goes with the function.
using generation_t = std::function<bool()>;

struct stop_case_t {
    const char* name;
    std::function<generation_t()> make;
};

// When the stop request comes, from the start of the generation (--stop_after_ms=N).
std::chrono::milliseconds g_stop_delay{1000};

// 30 M symbols (the most a custom IQ waveform holds: 100000 symbols x 300 frames).
void longest_symbol_stream(custom_iq_t& m)
{
    m.set_symbol_length(100000);
    m.set_waveform_frame_number(300);
}

generation_t custom_iq_generation(const std::function<void(custom_iq_t&)>& configure)
{
    auto model = std::make_shared<custom_iq_t>();
    model->preset();
    configure(*model);
    return [model] {
        model->generate_waveform();
        return !model->get_iq_data().empty();
    };
}

const stop_case_t k_cases[] = {
    {"custom IQ 16QAM RRC 90M",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ 4FSK Gaussian 90M",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_mfsk);
             m.set_mfsk_modulation(28);
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ custom constellation RRC 90M",
     [] {
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_custom);
             m.set_custom_constellation_data({{0, {1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {-1.0, 0.0}}, {3, {0.0, -1.0}}});
             longest_symbol_stream(m);
             m.set_oversampling(3);
         });
     }},
    {"custom IQ LFM 32M",
     [] {
         // An LFM waveform holds at most 3.2e7 samples: 0.32 s at 100 MHz.
         return custom_iq_generation([](custom_iq_t& m) {
             m.set_modulation_type(custom_iq_t::k_mode_lfm);
             m.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
             m.set_lfm_sample_rate(1e8);
             m.set_lfm_sweep_time(0.32);
         });
     }},
};

// Each generation runs on a fresh generator, as the first one after a page opens: a generator
// that regenerates reuses its buffers and is several times faster than the user's waiting case.
void bm_generation_stop(benchmark::State& state, const stop_case_t& c)
{
    double full = 0;
    double stop = 0;
    std::size_t runs = 0;
    for (auto _ : state) {
        full += seconds_to_run(c.make());
        const stopped_run_t stopped = run_with_stop_after(c.make(), g_stop_delay);
        if (stopped.result || stopped.seconds_after < 0) {
            state.SkipWithError("the generation ended before the stop request");
            return;
        }
        stop += stopped.seconds_after;
        ++runs;
    }
    state.counters["full_s"] = full / double(runs);
    state.counters["stop_s"] = stop / double(runs);
}

} // namespace

int main(int argc, char** argv)
{
    int repetitions = 3;
    take_own_options(argc, argv,
                     {repetitions_option(repetitions),
                      {"--stop_after_ms=", [](const std::string& ms) { g_stop_delay = std::chrono::milliseconds(std::stoi(ms)); }}});
    for (const stop_case_t& c : k_cases)
        benchmark::RegisterBenchmark(c.name, bm_generation_stop, std::cref(c))
            ->Iterations(1)
            ->Repetitions(repetitions)
            ->ReportAggregatesOnly(true)
            ->Unit(benchmark::kSecond)
            ->UseRealTime();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
