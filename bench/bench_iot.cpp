// IEEE 802.15.4 generation against liquid-dsp on the same chips, one thread each; the runs are
// repeated and interleaved so that the ratio compares like with like on a shared machine.
//
// O-QPSK: 2450 MHz, 127-octet MPDUs, idle 0, 8 samples per chip, 200 continuous frames through
// get_iq_data, against liquid's CP-FSK modulator as MSK (bps 1, h 0.5, k 8, square pulse) on the
// frames' chips. Half-sine O-QPSK is MSK, so both make the same number of constant-envelope
// samples.
//
// BPSK: 915 MHz, the same frames, against liquid's interpolator firinterp_crcf with the same
// raised-cosine taps (roll-off 1, span 8) on the frames' chips.
//
// SUN OFDM: the whole get_iq_data of 100 continuous frames (option 1, MCS3, R 4, 127-octet PSDU
// of PN9, idle 0), once without windowing and STF filter and once with the defaults (W 16, STF
// filter), against the floor of the same symbols: a measured FFTW plan executed out of place
// into the output, then the copy of the cyclic prefix.
//
// G.9959: R3 GFSK, 170-octet MPDUs, R 64, idle 0, 200 frames through get_iq_data, continuous
// and truncated, against liquid's CP-FSK modulator (bps 1, h 0.58, k 64, GMSK, BT 0.6) on the
// frames' bits; the truncated run beside its floor, one frame generated plus 199 copies of it.
//
// Both sides write into output memory touched before the runs. The generators' report lines go
// to /dev/null while they run; the benchmark table goes to
// standard error, the ratios and the peak heap bytes per output sample to standard output.
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "ITU_T_G_9959_waveform.h"
#include "bluetooth_gfsk.h"
#include "lib_filter.h"

#include "bench_heap_counter.h"
#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <fcntl.h>
#include <malloc.h>
#include <omp.h>
#include <unistd.h>

#include <atomic>
#include <complex>
#include <cstdio>
#include <cstring>
#include <random>
#include <cstdlib>
#include <iostream>
#include <new>
#include <string>
#include <vector>

#ifdef BRIMVALE_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

using dsq::fp64;

namespace {

using generator_t = dsq::_802_15_4_oqpsk_bpsk_waveform_parameters_t;

constexpr dsq::uint32 k_frames = 200;
constexpr dsq::uint32 k_ratio = 8;

// Generation into output memory touched before the runs, as the peer's is.
template <typename gen_t, void (*configure_gen)(gen_t&, dsq::int32)>
void bm_generation(benchmark::State& state, dsq::int32 setting)
{
    omp_set_num_threads(1);
    gen_t g;
    configure_gen(g, setting);
    dsq::lib_iq_data_arr_t iq(g.get_total_sample_points());
    for (auto _ : state) {
        iq.clear();
        if (!g.get_iq_data(iq))
            state.SkipWithError("generation failed");
        benchmark::DoNotOptimize(iq.data());
    }
    state.counters["samples/s"] =
        benchmark::Counter(fp64(g.get_total_sample_points()), benchmark::Counter::kIsIterationInvariantRate);
}

const char* const k_oqpsk = "oqpsk_2450_get_iq_data";
const char* const k_msk_liquid = "liquid_cpfskmod_msk";
const char* const k_bpsk = "bpsk_915_get_iq_data";
const char* const k_bpsk_liquid = "liquid_firinterp_crcf";
const char* const k_fsk2 = "sun_fsk_2fsk_get_iq_data";
const char* const k_fsk4 = "sun_fsk_4fsk_get_iq_data";
const char* const k_fsk2_liquid = "liquid_cpfskmod_gmsk_bps1";
const char* const k_fsk4_liquid = "liquid_cpfskmod_gmsk_bps2";
const char* const k_fsk2_shaping = "sun_fsk_2fsk_shaping";

using sun_fsk_t = dsq::_802_15_4_sun_fsk_waveform_parameters_t;
constexpr dsq::uint32 k_sun_frames = 100;

void configure_sun_fsk(sun_fsk_t& g, dsq::int32 modulation)
{
    g.set_modulation_type(modulation);
    g.set_data_rate(100.0);
    g.set_oversampling_ratio(k_ratio);
    g.set_idle_interval_us(0);
    g.set_data_length(2047); // clamped to the 2047-octet Frame Length
    g.set_number_of_frames(k_sun_frames);
    g.set_continuous_mode(true);
}

// The levels of the waveform's frames, as the modulator maps them.
std::vector<std::int8_t> sun_fsk_levels(dsq::int32 modulation)
{
    sun_fsk_t g;
    configure_sun_fsk(g, modulation);
    g.request_pn_restart();
    std::vector<std::int8_t> all;
    for (dsq::uint32 f = 0; f < k_sun_frames; ++f) {
        std::vector<bool> bits;
        g.build_frame_bits(bits);
        std::vector<std::int8_t> levels;
        g.map_symbols(bits, levels);
        all.insert(all.end(), levels.begin(), levels.end());
    }
    return all;
}

void bm_fsk2(benchmark::State& state)
{
    bm_generation<sun_fsk_t, configure_sun_fsk>(state, dsq::k_sun_fsk_2fsk);
}

void bm_fsk4(benchmark::State& state)
{
    bm_generation<sun_fsk_t, configure_sun_fsk>(state, dsq::k_sun_fsk_4fsk);
}

void bm_fsk2_shaping(benchmark::State& state)
{
    static const std::vector<std::int8_t> levels = sun_fsk_levels(dsq::k_sun_fsk_2fsk);
    std::vector<fp64> shaped(levels.size() * k_ratio);
    for (auto _ : state) {
        dsq::gaussian_shape_nrz(levels, shaped, k_ratio, 0.5, false);
        benchmark::DoNotOptimize(shaped.data());
    }
}

void configure(generator_t& g, dsq::int32 scheme)
{
    g.set_phy_scheme(scheme);
    g.set_frequency_band(scheme == dsq::k_phy_oqpsk ? dsq::k_band_2450 : dsq::k_band_915);
    g.set_idle_interval_time(0.0);
    g.set_oversampling_ratio(k_ratio);
    g.set_data_length(114); // 11 header octets + 114 + 2 FCS octets: 127-octet MPDUs
    g.set_number_of_frames(k_frames);
    g.set_continuous_mode(true);
}

// The chips of the waveform's frames in sending order (0 or 1), as the PHY spreads them.
std::vector<unsigned> frame_chips(dsq::int32 scheme)
{
    generator_t g;
    configure(g, scheme);
    g.request_pn_restart();
    std::vector<unsigned> chips;
    for (dsq::uint32 f = 0; f < k_frames; ++f) {
        std::vector<std::uint8_t> ppdu;
        g.build_ppdu(ppdu);
        if (scheme == dsq::k_phy_bpsk)
            generator_t::differential_encode(ppdu);
        for (const std::uint8_t octet : ppdu) {
            if (scheme == dsq::k_phy_oqpsk) {
                for (const unsigned symbol : {octet & 0x0Fu, unsigned(octet >> 4)})
                    for (unsigned b = 32; b-- > 0;)
                        chips.push_back((generator_t::k_chips_32[symbol] >> b) & 1u);
            } else {
                for (unsigned bit = 0; bit < 8; ++bit)
                    for (unsigned b = 15; b-- > 0;)
                        chips.push_back((generator_t::k_bpsk_chips[(octet >> bit) & 1u] >> b) & 1u);
            }
        }
    }
    return chips;
}

void bm_oqpsk(benchmark::State& state)
{
    bm_generation<generator_t, configure>(state, dsq::k_phy_oqpsk);
}

void bm_bpsk(benchmark::State& state)
{
    bm_generation<generator_t, configure>(state, dsq::k_phy_bpsk);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_msk_liquid(benchmark::State& state)
{
    static const std::vector<unsigned> chips = frame_chips(dsq::k_phy_oqpsk);
    std::vector<std::complex<float>> out(chips.size() * k_ratio);
    for (auto _ : state) {
        cpfskmod modulator = cpfskmod_create(1, 0.5f, k_ratio, 1, 0.5f, LIQUID_CPFSK_SQUARE);
        for (std::size_t i = 0; i < chips.size(); ++i)
            cpfskmod_modulate(modulator, chips[i], out.data() + i * k_ratio);
        cpfskmod_destroy(modulator);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples/s"] = benchmark::Counter(fp64(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void bm_bpsk_liquid(benchmark::State& state)
{
    static const std::vector<unsigned> chips = frame_chips(dsq::k_phy_bpsk);
    dsq::lib_iq_data_arr_t taps;
    dsq::common_lib::lib_filter_t::_raised_consine_filter(1.0, 8, k_ratio, taps, false);
    std::vector<float> h;
    for (const auto& t : taps)
        h.push_back(float(t.real()));
    std::vector<std::complex<float>> symbols;
    for (const unsigned c : chips)
        symbols.emplace_back(c ? 1.0f : -1.0f, 0.0f);
    std::vector<std::complex<float>> out(symbols.size() * k_ratio);
    for (auto _ : state) {
        firinterp_crcf interpolator = firinterp_crcf_create(k_ratio, h.data(), unsigned(h.size()));
        firinterp_crcf_execute_block(interpolator, symbols.data(), unsigned(symbols.size()), out.data());
        firinterp_crcf_destroy(interpolator);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples/s"] = benchmark::Counter(fp64(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// CP-FSK symbols 0 .. 2^bps - 1 from the levels (-3, -1, +1, +3 or -1, +1).
void bm_fsk_liquid(benchmark::State& state, dsq::int32 modulation)
{
    const unsigned bps = modulation == dsq::k_sun_fsk_4fsk ? 2 : 1;
    const std::vector<std::int8_t> levels = sun_fsk_levels(modulation);
    std::vector<unsigned> symbols;
    for (const std::int8_t level : levels)
        symbols.push_back(bps == 1 ? unsigned(level > 0) : unsigned((level + 3) / 2));
    std::vector<std::complex<float>> out(symbols.size() * k_ratio);
    for (auto _ : state) {
        cpfskmod modulator = cpfskmod_create(bps, 1.0f, k_ratio, 4, 0.5f, LIQUID_CPFSK_GMSK);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            cpfskmod_modulate(modulator, symbols[i], out.data() + i * k_ratio);
        cpfskmod_destroy(modulator);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples/s"] = benchmark::Counter(fp64(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void bm_fsk2_liquid(benchmark::State& state)
{
    bm_fsk_liquid(state, dsq::k_sun_fsk_2fsk);
}

void bm_fsk4_liquid(benchmark::State& state)
{
    bm_fsk_liquid(state, dsq::k_sun_fsk_4fsk);
}
#endif

const char* const k_ofdm_plain = "sun_ofdm_opt1_mcs3_plain";
const char* const k_ofdm_defaults = "sun_ofdm_opt1_mcs3_defaults";
const char* const k_ofdm_floor = "fftw_measure_plus_prefix";
constexpr dsq::uint32 k_ofdm_ratio = 4;
constexpr dsq::uint32 k_ofdm_frames = 100;

using sun_ofdm_t = dsq::_802_15_4_sun_ofdm_waveform_parameters_t;

// Option 1 MCS3, R 4, a 127-octet PSDU (no MAC header, no FCS) of PN9, idle 0, 100 continuous
// frames; setting 0: no windowing, no STF filter; setting 1: the defaults (W 16, STF filter).
void configure_sun_ofdm(sun_ofdm_t& g, dsq::int32 defaults)
{
    g.set_option(dsq::k_ofdm_option_1);
    g.set_mcs_level(dsq::k_ofdm_mcs3);
    g.set_oversampling_ratio(k_ofdm_ratio);
    g.set_mac_header_state(false);
    g.set_fcs_state(false);
    g.set_data_length(127);
    g.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_pn9);
    g.set_idle_interval(0);
    g.set_number_of_frames(k_ofdm_frames);
    g.set_continuous_mode(true);
    g.set_filter_type(dsq::k_ofdm_filter_none);
    g.set_stf_filter_state(defaults != 0);
    g.set_windowing_length(defaults != 0 ? 16 : 0);
}

void bm_ofdm_plain(benchmark::State& state)
{
    bm_generation<sun_ofdm_t, configure_sun_ofdm>(state, 0);
}

void bm_ofdm_defaults(benchmark::State& state)
{
    bm_generation<sun_ofdm_t, configure_sun_ofdm>(state, 1);
}

// The floor of the same waveform: as many symbols as its frames hold, each one execution of a
// measured N R-point backward plan straight into the output, then the copy of its prefix. The
// spectra (QPSK on the used subcarriers, a few dozen, taken in turn) are laid out beforehand.
void bm_ofdm_floor(benchmark::State& state)
{
    omp_set_num_threads(1);
    sun_ofdm_t g;
    configure_sun_ofdm(g, 0);
    const std::size_t n = std::size_t(g.get_fft_size()) * k_ofdm_ratio;
    const std::size_t prefix = n / 4;
    const std::size_t symbols = std::size_t(g.get_frame_symbol_count()) * k_ofdm_frames;
    constexpr std::size_t k_spectra = 64;
    fftw_complex* spectra = fftw_alloc_complex(n * k_spectra);
    std::memset(spectra, 0, sizeof(fftw_complex) * n * k_spectra);
    std::mt19937 engine(7);
    const std::size_t used = g.get_fft_size() / 2 - 8;
    for (std::size_t s = 0; s < k_spectra; ++s)
        for (std::size_t k = 0; k < 2 * used + 1; ++k) {
            if (k == used)
                continue; // DC
            fftw_complex& bin = spectra[s * n + (k < used ? n - used + k : k - used)];
            bin[0] = engine() & 1 ? 0.7071 : -0.7071;
            bin[1] = engine() & 1 ? 0.7071 : -0.7071;
        }
    dsq::lib_iq_data_arr_t out(symbols * (n + prefix));
    auto* first = reinterpret_cast<fftw_complex*>(out.data());
    // Planned on the arrays it runs on (every symbol body has the same alignment); the plan
    // overwrites them while measuring, so the spectra are planned on a copy.
    fftw_complex* scratch = fftw_alloc_complex(n);
    const fftw_plan plan = fftw_plan_dft_1d(int(n), scratch, first + prefix, FFTW_BACKWARD, FFTW_MEASURE);
    for (auto _ : state) {
        for (std::size_t s = 0; s < symbols; ++s) {
            fftw_complex* place = first + s * (n + prefix);
            fftw_execute_dft(plan, spectra + (s % k_spectra) * n, place + prefix);
            std::memcpy(place, place + n, prefix * sizeof(fftw_complex));
        }
        benchmark::DoNotOptimize(out.data());
    }
    fftw_destroy_plan(plan);
    fftw_free(scratch);
    fftw_free(spectra);
    state.counters["samples/s"] = benchmark::Counter(fp64(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}

void add_sun_ofdm_rows(bench_rounds_t& rounds)
{
    rounds.add(k_ofdm_plain, bm_ofdm_plain).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_ofdm_defaults, bm_ofdm_defaults).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_ofdm_floor, bm_ofdm_floor).Unit(benchmark::kMillisecond).UseRealTime();
}

void print_sun_ofdm_ratios(const bench_ratio_reporter_t& reporter)
{
    print_ratio_line(reporter, k_ofdm_plain, k_ofdm_floor, "goal <= 1.3");
    print_ratio_line(reporter, k_ofdm_defaults, k_ofdm_floor, "goal <= 2");
}

// Heap bytes held at the peak of one generation, per output sample.
template <typename gen_t, void (*configure_gen)(gen_t&, dsq::int32)>
fp64 peak_bytes_per_sample(dsq::int32 scheme, std::size_t& samples)
{
    gen_t g;
    configure_gen(g, scheme);
    dsq::lib_iq_data_arr_t iq;
    const std::size_t before = g_live_bytes.load();
    g_peak_bytes = before;
    const bool ok = g.get_iq_data(iq);
    samples = iq.size();
    return ok && !iq.empty() ? fp64(g_peak_bytes.load() - before) / fp64(iq.size()) : 0.0;
}

} // namespace

using g9959_t = dsq::ITU_T_G_9959_waveform_t;
constexpr dsq::uint32 k_g9959_ratio = 64;
const char* const k_g9959_continuous = "g9959_r3_continuous_get_iq_data";
const char* const k_g9959_truncated = "g9959_r3_truncated_get_iq_data";
const char* const k_g9959_floor = "g9959_r3_one_frame_plus_copies";
const char* const k_g9959_liquid = "liquid_cpfskmod_gmsk_h058";

// setting: continuous (1) or truncated (0).
void configure_g9959(g9959_t& g, dsq::int32 continuous)
{
    g.set_rate_type(dsq::k_g9959_r3);
    g.set_data_length(159); // 9-octet header + 159 + CRC-16: a 170-octet MPDU
    g.set_oversampling_ratio(k_g9959_ratio);
    g.set_idle_interval_us(0);
    g.set_number_of_frames(k_frames);
    g.set_continuous_mode(continuous != 0);
}

void bm_g9959_continuous(benchmark::State& state)
{
    bm_generation<g9959_t, configure_g9959>(state, 1);
}

void bm_g9959_truncated(benchmark::State& state)
{
    bm_generation<g9959_t, configure_g9959>(state, 0);
}

void bm_g9959_floor(benchmark::State& state)
{
    omp_set_num_threads(1);
    g9959_t g;
    configure_g9959(g, 0);
    g.set_number_of_frames(1);
    dsq::lib_iq_data_arr_t frame;
    dsq::lib_iq_data_arr_t all(std::size_t(g.get_total_sample_points()) * k_frames);
    for (auto _ : state) {
        frame.clear();
        if (!g.get_iq_data(frame))
            state.SkipWithError("generation failed");
        for (dsq::uint32 f = 0; f < k_frames; ++f)
            std::memcpy(all.data() + f * frame.size(), frame.data(), frame.size() * sizeof(frame[0]));
        benchmark::DoNotOptimize(all.data());
    }
}

#ifdef BRIMVALE_HAVE_LIQUID
// The bits of the continuous waveform's frames (symbol -1 is bit 1).
void bm_g9959_liquid(benchmark::State& state)
{
    g9959_t g;
    configure_g9959(g, 1);
    std::vector<unsigned> bits;
    for (dsq::uint32 f = 0; f < k_frames; ++f) {
        std::vector<std::uint8_t> octets;
        std::vector<std::int8_t> symbols;
        g.build_frame_bits(octets, symbols);
        for (const std::int8_t symbol : symbols)
            bits.push_back(symbol < 0 ? 1u : 0u);
    }
    std::vector<std::complex<float>> out(bits.size() * k_g9959_ratio);
    for (auto _ : state) {
        cpfskmod modulator = cpfskmod_create(1, 0.58f, k_g9959_ratio, 4, 0.6f, LIQUID_CPFSK_GMSK);
        for (std::size_t i = 0; i < bits.size(); ++i)
            cpfskmod_modulate(modulator, bits[i], out.data() + i * k_g9959_ratio);
        cpfskmod_destroy(modulator);
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["samples/s"] = benchmark::Counter(fp64(out.size()), benchmark::Counter::kIsIterationInvariantRate);
}
#endif

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;

    rounds.add(k_oqpsk, bm_oqpsk).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_bpsk, bm_bpsk).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_fsk2, bm_fsk2).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_fsk4, bm_fsk4).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_fsk2_shaping, bm_fsk2_shaping).Unit(benchmark::kMillisecond).UseRealTime();
    add_sun_ofdm_rows(rounds);
    rounds.add(k_g9959_continuous, bm_g9959_continuous).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_g9959_truncated, bm_g9959_truncated).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_g9959_floor, bm_g9959_floor).Unit(benchmark::kMillisecond).UseRealTime();
#ifdef BRIMVALE_HAVE_LIQUID
    rounds.add(k_g9959_liquid, bm_g9959_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_msk_liquid, bm_msk_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_bpsk_liquid, bm_bpsk_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_fsk2_liquid, bm_fsk2_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_fsk4_liquid, bm_fsk4_liquid).Unit(benchmark::kMillisecond).UseRealTime();
#endif

    // The generators' report lines would drown the table.
    std::fflush(stdout);
    const int saved_stdout = dup(STDOUT_FILENO);
    const int null = open("/dev/null", O_WRONLY | O_CLOEXEC);
    dup2(null, STDOUT_FILENO);
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    reporter.SetOutputStream(&std::cerr);
    reporter.SetErrorStream(&std::cerr);
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    std::size_t oqpsk_samples = 0;
    std::size_t bpsk_samples = 0;
    std::size_t fsk2_samples = 0;
    std::size_t fsk4_samples = 0;
    const fp64 oqpsk_peak = peak_bytes_per_sample<generator_t, configure>(dsq::k_phy_oqpsk, oqpsk_samples);
    const fp64 bpsk_peak = peak_bytes_per_sample<generator_t, configure>(dsq::k_phy_bpsk, bpsk_samples);
    const fp64 fsk2_peak = peak_bytes_per_sample<sun_fsk_t, configure_sun_fsk>(dsq::k_sun_fsk_2fsk, fsk2_samples);
    const fp64 fsk4_peak = peak_bytes_per_sample<sun_fsk_t, configure_sun_fsk>(dsq::k_sun_fsk_4fsk, fsk4_samples);
    std::size_t ofdm_samples = 0;
    const fp64 ofdm_peak = peak_bytes_per_sample<sun_ofdm_t, configure_sun_ofdm>(1, ofdm_samples);
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(null);
    close(saved_stdout);

    const auto time_of = [&reporter](const char* name) {
        const auto found = reporter.real_ms.find(name);
        return found == reporter.real_ms.end() ? -1.0 : found->second;
    };
    std::printf("O-QPSK 2450 MHz: %zu samples, peak %.2f bytes/sample\n", oqpsk_samples, oqpsk_peak);
    std::printf("BPSK 915 MHz: %zu samples, peak %.2f bytes/sample\n", bpsk_samples, bpsk_peak);
    std::printf("SUN FSK 2FSK: %zu samples, peak %.2f bytes/sample\n", fsk2_samples, fsk2_peak);
    std::printf("SUN FSK 4FSK: %zu samples, peak %.2f bytes/sample\n", fsk4_samples, fsk4_peak);
    std::printf("SUN FSK 2FSK shaping share of the generation: %.1f %%\n", 100 * time_of(k_fsk2_shaping) / time_of(k_fsk2));
    std::printf("SUN OFDM (defaults): %zu samples, peak %.2f bytes/sample\n", ofdm_samples, ofdm_peak);
    print_sun_ofdm_ratios(reporter);
    std::printf("G.9959 R3 truncated ratio ours/one frame plus copies: %.3f  (%.2f ms / %.2f ms)\n",
                time_of(k_g9959_truncated) / time_of(k_g9959_floor), time_of(k_g9959_truncated),
                time_of(k_g9959_floor));
    if (time_of(k_g9959_liquid) > 0)
        std::printf("G.9959 R3 GFSK continuous ratio ours/liquid cpfskmod, 1 thread: %.3f  (%.2f ms / %.2f ms)\n",
                    time_of(k_g9959_continuous) / time_of(k_g9959_liquid), time_of(k_g9959_continuous),
                    time_of(k_g9959_liquid));
    const double msk = time_of(k_msk_liquid);
    const double fir = time_of(k_bpsk_liquid);
    const double gmsk1 = time_of(k_fsk2_liquid);
    const double gmsk2 = time_of(k_fsk4_liquid);
    if (msk <= 0 || fir <= 0 || gmsk1 <= 0 || gmsk2 <= 0) {
        std::printf("liquid-dsp not measured: no ratio\n");
        return 0;
    }
    std::printf("O-QPSK ratio ours/liquid cpfskmod, 1 thread: %.3f  (%.2f ms / %.2f ms)\n", time_of(k_oqpsk) / msk,
                time_of(k_oqpsk), msk);
    std::printf("BPSK ratio ours/liquid firinterp_crcf, 1 thread: %.3f  (%.2f ms / %.2f ms)\n", time_of(k_bpsk) / fir,
                time_of(k_bpsk), fir);
    std::printf("SUN FSK 2FSK ratio ours/liquid cpfskmod, 1 thread: %.3f  (%.2f ms / %.2f ms)\n",
                time_of(k_fsk2) / gmsk1, time_of(k_fsk2), gmsk1);
    std::printf("SUN FSK 4FSK ratio ours/liquid cpfskmod, 1 thread: %.3f  (%.2f ms / %.2f ms)\n",
                time_of(k_fsk4) / gmsk2, time_of(k_fsk4), gmsk2);
    return 0;
}
