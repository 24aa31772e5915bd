// Peak memory per output sample of every generator family, the figures behind their memory
// checks. Each case runs in a child process of its own: the heap counter gives the bytes that
// operator new holds at the peak (address space, touched or not), the peak resident set (reset
// through /proc/self/clear_refs) what FFTW, mappings and malloc add. Both are printed per output
// sample; a generator's constant is the larger with a margin.
// The generators run their loops on several threads, so a peak depends on how the threads met, and
// that on the machine's load. The cases therefore run in interleaved rounds (for_each_in_rounds):
// one uncounted warm-up run of each, then --repetitions rounds (default 3) in each of which every
// case runs once, the order rotated by one case from round to round; each figure printed is the
// median of the rounds.
#include "ITU_T_G_9959_waveform.h"
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "bluetooth_br_edr_waveform.h"
#include "bluetooth_le_waveform.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/toolkit/toolkit_import_model.h"

#include "bench_heap_counter.h"
#include "bench_options.h"
#include "bench_rounds.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::lib_iq_data_arr_t;

std::uint64_t status_kib(const char* key)
{
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word) {
        if (word == key) {
            std::uint64_t kib = 0;
            status >> kib;
            return kib;
        }
    }
    return 0;
}

// run: set up, then generate (the part measured), returning the output sample count.
struct measured_case_t {
    const char* name;
    std::function<std::function<std::size_t()>()> prepare;
};

// One run's figures; samples is 0 when the generation failed or the child did not report.
struct peak_t {
    std::size_t samples = 0;
    fp64 heap_per_sample = 0;
    fp64 rss_per_sample = 0;
};

// Runs c in a child process, its own output to /dev/null; the figures come back through a pipe.
peak_t measure(const measured_case_t& c)
{
    int channel[2];
    if (pipe(channel) != 0)
        return {};
    std::fflush(stdout);
    const pid_t child = fork();
    if (child == 0) {
        close(channel[0]);
        const int null = open("/dev/null", O_WRONLY);
        dup2(null, STDOUT_FILENO);
        const std::function<std::size_t()> run = c.prepare();
        std::ofstream("/proc/self/clear_refs") << "5";
        const std::uint64_t rss_before = status_kib("VmRSS:");
        const std::size_t before = g_live_bytes.load();
        g_peak_bytes = before;
        const std::size_t samples = run();
        const std::size_t heap = g_peak_bytes.load() - before;
        const std::uint64_t rss = (status_kib("VmHWM:") - rss_before) * 1024;
        std::fflush(stdout);
        peak_t peak;
        if (samples > 0)
            peak = {samples, fp64(heap) / fp64(samples), fp64(rss) / fp64(samples)};
        const bool sent = write(channel[1], &peak, sizeof peak) == ssize_t(sizeof peak);
        _exit(sent ? 0 : 1);
    }
    close(channel[1]);
    peak_t peak;
    if (child < 0 || read(channel[0], &peak, sizeof peak) != ssize_t(sizeof peak))
        peak = {};
    close(channel[0]);
    if (child > 0)
        waitpid(child, nullptr, 0);
    return peak;
}

template <typename generator_t>
std::function<std::size_t()> generation_of(generator_t* g)
{
    return [g] {
        lib_iq_data_arr_t iq;
        return g->get_iq_data(iq) ? iq.size() : 0;
    };
}

std::function<std::size_t()> custom_iq_run(const std::function<void(dsq::custom_iq_t&)>& configure)
{
    auto* model = new dsq::custom_iq_t;
    model->preset();
    configure(*model);
    return [model] {
        model->generate_waveform();
        return model->get_iq_data().size();
    };
}

std::function<std::size_t()> toolkit_run(dsq::uint32 ratio)
{
    const std::string path = "/tmp/bench_generation_memory_" + std::to_string(getpid()) + ".csv";
    {
        std::ofstream file(path);
        for (int n = 0; n < 400000; ++n)
            file << (n % 7) * 0.1 << "," << (n % 5) * -0.1 << "\n";
    }
    auto* model = new dsq::toolkit_import_model_t;
    model->set_source_file_type(dsq::toolkit_import_model_t::k_source_ascii);
    model->load_ascii_file(path);
    model->set_oversampling_ratio(ratio);
    return [model, path] {
        model->build_iq_data();
        std::remove(path.c_str());
        return model->get_iq_data_ref().size();
    };
}

template <typename le_or_br_t>
void impair(le_or_br_t& g)
{
    g.set_frequency_offset(100000);
    g.set_frequency_drift_state(true);
    g.set_symbol_timing_error(40);
}

// BR/EDR DH5 at ratio 64, with or without the impairments.
std::function<std::size_t()> br_edr_dh5_run(bool impaired)
{
    auto* g = new dsq::bluetooth_br_edr_waveform_t;
    g->set_br_acl_packet_type(15);
    g->set_oversampling_ratio(64);
    if (impaired)
        impair(*g);
    return generation_of(g);
}

// LE defaults at ratio 100, with or without the impairments.
std::function<std::size_t()> le_run(bool impaired)
{
    auto* g = new dsq::bluetooth_le_waveform_t;
    g->set_oversampling_ratio(100);
    if (impaired)
        impair(*g);
    return generation_of(g);
}

const measured_case_t k_cases[] = {
    {"custom IQ 16QAM RRC ovs 8",
     [] {
         return custom_iq_run([](dsq::custom_iq_t& m) {
             m.set_symbol_length(100000);
             m.set_oversampling(8);
         });
     }},
    {"custom IQ 16QAM RRC ovs 2",
     [] {
         return custom_iq_run([](dsq::custom_iq_t& m) {
             m.set_symbol_length(400000);
             m.set_oversampling(2);
         });
     }},
    {"custom IQ 4FSK Gaussian ovs 8",
     [] {
         return custom_iq_run([](dsq::custom_iq_t& m) {
             m.set_modulation_type(dsq::custom_iq_t::k_mode_mfsk);
             m.set_mfsk_modulation(28);
             m.set_symbol_length(100000);
             m.set_oversampling(8);
         });
     }},
    {"custom IQ LFM 1 ms at 100 MHz",
     [] {
         return custom_iq_run([](dsq::custom_iq_t& m) {
             m.set_modulation_type(dsq::custom_iq_t::k_mode_lfm);
             m.set_lfm_sample_rate(1e8);
             m.set_lfm_sweep_time(1e-2);
         });
     }},
    {"toolkit ASCII ratio 1", [] { return toolkit_run(1); }},
    {"toolkit ASCII ratio 4", [] { return toolkit_run(4); }},
    {"toolkit ASCII ratio 10", [] { return toolkit_run(10); }},
    {"BR/EDR DH5 ovs 64", [] { return br_edr_dh5_run(false); }},
    {"BR/EDR DH5 ovs 64 impaired", [] { return br_edr_dh5_run(true); }},
    {"LE default ovs 100", [] { return le_run(false); }},
    {"LE default ovs 100 impaired", [] { return le_run(true); }},
    {"O-QPSK 2450 ovs 64 impaired",
     [] {
         auto* g = new dsq::_802_15_4_oqpsk_bpsk_waveform_parameters_t;
         g->set_oversampling_ratio(64);
         g->set_data_length(114);
         g->set_idle_interval_time(0.0);
         g->set_frequency_offset(100000);
         g->set_symbol_timing_error(40);
         return generation_of(g);
     }},
    {"BPSK 915 ovs 64",
     [] {
         auto* g = new dsq::_802_15_4_oqpsk_bpsk_waveform_parameters_t;
         g->set_phy_scheme(dsq::k_phy_bpsk);
         g->set_frequency_band(dsq::k_band_915);
         g->set_oversampling_ratio(64);
         g->set_data_length(114);
         g->set_idle_interval_time(0.0);
         return generation_of(g);
     }},
    {"SUN FSK 2FSK ovs 64 impaired",
     [] {
         auto* g = new dsq::_802_15_4_sun_fsk_waveform_parameters_t;
         g->set_oversampling_ratio(64);
         g->set_data_length(500);
         g->set_idle_interval_us(0);
         g->set_frequency_offset(100000);
         g->set_symbol_timing_error(40);
         return generation_of(g);
     }},
    {"SUN OFDM option 1 ovs 16 Gaussian",
     [] {
         auto* g = new dsq::_802_15_4_sun_ofdm_waveform_parameters_t;
         g->set_option(dsq::k_ofdm_option_1);
         g->set_data_length(2047);
         g->set_oversampling_ratio(16);
         g->set_stf_filter_state(true);
         g->set_filter_type(dsq::k_ofdm_filter_gaussian);
         return generation_of(g);
     }},
    {"G.9959 R3 ovs 64 impaired",
     [] {
         auto* g = new dsq::ITU_T_G_9959_waveform_t;
         g->set_rate_type(dsq::k_g9959_r3);
         g->set_data_length(159);
         g->set_oversampling_ratio(64);
         g->set_idle_interval_us(0);
         g->set_frequency_offset(100000);
         g->set_symbol_timing_error(40);
         return generation_of(g);
     }},
};

int repetitions = 3;

// One line per case: the samples and the medians of the counted rounds, or "failed" when any
// round's generation failed.
void print_medians(const std::vector<std::vector<peak_t>>& rounds_of_case)
{
    for (std::size_t i = 0; i < rounds_of_case.size(); ++i) {
        const std::vector<peak_t>& rounds = rounds_of_case[i];
        std::vector<double> heap, rss;
        bool failed = rounds.empty();
        for (const peak_t& peak : rounds) {
            failed = failed || peak.samples == 0;
            heap.push_back(peak.heap_per_sample);
            rss.push_back(peak.rss_per_sample);
        }
        if (failed)
            std::printf("%-40s failed\n", k_cases[i].name);
        else
            std::printf("%-40s %10zu samples  heap %6.2f  rss %6.2f bytes/sample\n", k_cases[i].name,
                        rounds.front().samples, bench_median(heap), bench_median(rss));
    }
}

} // namespace

int main(int argc, char** argv)
{
    take_own_options(argc, argv, {repetitions_option(repetitions)});
    if (argc > 1) {
        std::fprintf(stderr, "unknown argument %s (only --repetitions=N)\n", argv[1]);
        return 1;
    }
    const std::size_t cases = std::size(k_cases);
    std::vector<std::vector<peak_t>> rounds_of_case(cases);
    for_each_in_rounds(cases, repetitions, [&](std::size_t i, bool warm_up) {
        const peak_t peak = measure(k_cases[i]);
        if (!warm_up)
            rounds_of_case[i].push_back(peak);
    });
    std::printf("medians of %d rounds (every case in each, order rotated, after an uncounted warm-up run):\n",
                repetitions);
    print_medians(rounds_of_case);
    return 0;
}
