// IEEE 802.15.4 and G.9959 generation against liquid-dsp and FFTW, one thread each; the runs are
// repeated and interleaved so that the ratio compares like with like on a shared machine. The
// O-QPSK, BPSK, SUN FSK and G.9959 rows are described with their functions (fsk_psk_rows).
//
// SUN OFDM: the whole get_iq_data of 100 continuous frames (option 1, MCS3, R 4, 127-octet PSDU
// of PN9, idle 0), once without windowing and STF filter and once with the defaults (W 16, STF
// filter), against the floor of the same symbols: a measured FFTW plan executed out of place
// into the output, then the copy of the cyclic prefix.
//
// Both sides write into output memory touched before the runs. The generators' report lines go
// to /dev/null while they run; the benchmark table goes to
// standard error, the ratios and the peak heap bytes per output sample to standard output.
#include "_802_15_4_oqpsk_bpsk_waveform_parameters.h"
#include "_802_15_4_sun_fsk_waveform_parameters.h"
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "ITU_T_G_9959_waveform.h"
#include "lib_filter.h"

#include "bench_heap_counter.h"
#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>
#include <fftw3.h>

#include <fcntl.h>
#include <omp.h>
#include <unistd.h>

#include <complex>
#include <cstdio>
#include <cstring>
#include <random>
#include <iostream>
#include <vector>

#ifdef BRIMVALE_HAVE_LIQUID
#include <liquid/liquid.h>
#endif

using dsq::fp64;

namespace {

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

// O-QPSK, BPSK, SUN FSK and G.9959: the whole get_iq_data of 100 continuous frames of a 127-octet
// PSDU (PN9 payload, idle 0, one thread) against the fastest equivalent peer on the frames' chips
// or symbols, made once before the runs:
// - O-QPSK 2450 MHz, R 4: liquid's firinterp_crcf with our half-sine taps (8 samples) at 4 samples
//   per chip on the chips alternately as I and Q values: the same samples (O-QPSK is a half-sine
//   pulse per chip, every other one on Q).
// - BPSK 915 MHz, R 4: a +1/-1 table and firinterp_crcf with our raised-cosine taps.
// - SUN FSK 2FSK and 4FSK, R 8, and G.9959 R3 GFSK, R 8: liquid's cpfskmod with the Gaussian
//   pulse, the same h, BT and samples per symbol.
namespace {
namespace fsk_psk_rows {

constexpr dsq::uint32 k_frames = 100;
constexpr dsq::uint32 k_psk_ratio = 4;
constexpr dsq::uint32 k_fsk_ratio = 8;

const char* const k_oqpsk = "oqpsk_2450_r4_get_iq_data";
const char* const k_oqpsk_peer = "liquid_firinterp_half_sine";
const char* const k_bpsk = "bpsk_915_r4_get_iq_data";
const char* const k_bpsk_peer = "liquid_firinterp_raised_cosine";
const char* const k_fsk2 = "sun_fsk_2fsk_r8_get_iq_data";
const char* const k_fsk2_peer = "liquid_cpfskmod_gauss_bps1";
const char* const k_fsk4 = "sun_fsk_4fsk_r8_get_iq_data";
const char* const k_fsk4_peer = "liquid_cpfskmod_gauss_bps2";
const char* const k_g9959 = "g9959_r3_gfsk_r8_get_iq_data";
const char* const k_g9959_peer = "liquid_cpfskmod_gauss_h058";

using psk_t = dsq::_802_15_4_oqpsk_bpsk_waveform_parameters_t;
using sun_fsk_t = dsq::_802_15_4_sun_fsk_waveform_parameters_t;
using g9959_t = dsq::ITU_T_G_9959_waveform_t;

void configure_psk(psk_t& g, dsq::int32 scheme)
{
    g.set_phy_scheme(scheme);
    g.set_frequency_band(scheme == dsq::k_phy_oqpsk ? dsq::k_band_2450 : dsq::k_band_915);
    g.set_idle_interval_time(0.0);
    g.set_oversampling_ratio(k_psk_ratio);
    g.set_data_length(114); // 11 header octets + 114 + 2 FCS octets: 127-octet PSDUs
    g.set_number_of_frames(k_frames);
    g.set_continuous_mode(true);
}

void configure_sun_fsk(sun_fsk_t& g, dsq::int32 modulation)
{
    g.set_modulation_type(modulation);
    g.set_oversampling_ratio(k_fsk_ratio);
    g.set_idle_interval_us(0);
    g.set_data_length(127);
    g.set_number_of_frames(k_frames);
    g.set_continuous_mode(true);
}

void configure_g9959(g9959_t& g, dsq::int32)
{
    g.set_rate_type(dsq::k_g9959_r3);
    g.set_modulation_type(dsq::k_g9959_gfsk);
    g.set_data_length(116); // 9-octet header + 116 + CRC-16: a 127-octet MPDU
    g.set_oversampling_ratio(k_fsk_ratio);
    g.set_idle_interval_us(0);
    g.set_number_of_frames(k_frames);
    g.set_continuous_mode(true);
}

void bm_oqpsk(benchmark::State& state)
{
    bm_generation<psk_t, configure_psk>(state, dsq::k_phy_oqpsk);
}

void bm_bpsk(benchmark::State& state)
{
    bm_generation<psk_t, configure_psk>(state, dsq::k_phy_bpsk);
}

void bm_fsk2(benchmark::State& state)
{
    bm_generation<sun_fsk_t, configure_sun_fsk>(state, dsq::k_sun_fsk_2fsk);
}

void bm_fsk4(benchmark::State& state)
{
    bm_generation<sun_fsk_t, configure_sun_fsk>(state, dsq::k_sun_fsk_4fsk);
}

void bm_g9959(benchmark::State& state)
{
    bm_generation<g9959_t, configure_g9959>(state, 0);
}

#ifdef BRIMVALE_HAVE_LIQUID
// The chips of the waveform's frames in sending order (0 or 1), as the PHY spreads them.
std::vector<unsigned> frame_chips(dsq::int32 scheme)
{
    psk_t g;
    configure_psk(g, scheme);
    g.request_pn_restart();
    std::vector<unsigned> chips;
    for (dsq::uint32 f = 0; f < k_frames; ++f) {
        std::vector<std::uint8_t> ppdu;
        g.build_ppdu(ppdu);
        if (scheme == dsq::k_phy_bpsk)
            psk_t::differential_encode(ppdu);
        for (const std::uint8_t octet : ppdu) {
            if (scheme == dsq::k_phy_oqpsk) {
                for (const unsigned symbol : {octet & 0x0Fu, unsigned(octet >> 4)})
                    for (unsigned b = 32; b-- > 0;)
                        chips.push_back((psk_t::k_chips_32[symbol] >> b) & 1u);
            } else {
                for (unsigned bit = 0; bit < 8; ++bit)
                    for (unsigned b = 15; b-- > 0;)
                        chips.push_back((psk_t::k_bpsk_chips[(octet >> bit) & 1u] >> b) & 1u);
            }
        }
    }
    return chips;
}

// firinterp_crcf over the values, into output touched before the runs.
void run_firinterp(benchmark::State& state, const std::vector<std::complex<float>>& values,
                   const dsq::lib_iq_data_arr_t& taps)
{
    std::vector<float> h;
    for (const auto& t : taps)
        h.push_back(float(t.real()));
    std::vector<std::complex<float>> out(values.size() * k_psk_ratio);
    for (auto _ : state) {
        firinterp_crcf interpolator = firinterp_crcf_create(k_psk_ratio, h.data(), unsigned(h.size()));
        firinterp_crcf_execute_block(interpolator, const_cast<std::complex<float>*>(values.data()),
                                     unsigned(values.size()), out.data());
        firinterp_crcf_destroy(interpolator);
        benchmark::DoNotOptimize(out.data());
    }
}

void bm_oqpsk_peer(benchmark::State& state)
{
    static const std::vector<std::complex<float>> values = [] {
        std::vector<std::complex<float>> v;
        const std::vector<unsigned> chips = frame_chips(dsq::k_phy_oqpsk);
        for (std::size_t i = 0; i < chips.size(); ++i) {
            const float a = chips[i] ? 0.70710678f : -0.70710678f;
            v.emplace_back(i % 2 ? 0.0f : a, i % 2 ? a : 0.0f);
        }
        return v;
    }();
    dsq::lib_iq_data_arr_t taps;
    dsq::common_lib::lib_filter_t::_half_sine_filter(2 * k_psk_ratio, taps, false);
    run_firinterp(state, values, taps);
}

void bm_bpsk_peer(benchmark::State& state)
{
    static const std::vector<std::complex<float>> values = [] {
        std::vector<std::complex<float>> v;
        static const std::complex<float> k_table[2] = {{-1.0f, 0.0f}, {1.0f, 0.0f}};
        for (const unsigned c : frame_chips(dsq::k_phy_bpsk))
            v.push_back(k_table[c]);
        return v;
    }();
    dsq::lib_iq_data_arr_t taps;
    dsq::common_lib::lib_filter_t::_raised_consine_filter(1.0, 8, k_psk_ratio, taps, false);
    run_firinterp(state, values, taps);
}

// cpfskmod on the symbols 0 .. 2^bps - 1, into output touched before the runs.
void run_cpfskmod(benchmark::State& state, const std::vector<unsigned>& symbols, unsigned bps, float h, float bt)
{
    std::vector<std::complex<float>> out(symbols.size() * k_fsk_ratio);
    for (auto _ : state) {
        cpfskmod modulator = cpfskmod_create(bps, h, k_fsk_ratio, 4, bt, LIQUID_CPFSK_GMSK);
        for (std::size_t i = 0; i < symbols.size(); ++i)
            cpfskmod_modulate(modulator, symbols[i], out.data() + i * k_fsk_ratio);
        cpfskmod_destroy(modulator);
        benchmark::DoNotOptimize(out.data());
    }
}

// The levels of the waveform's frames (-3, -1, +1, +3 or -1, +1) as CP-FSK symbols.
void bm_fsk_peer(benchmark::State& state, dsq::int32 modulation)
{
    sun_fsk_t g;
    configure_sun_fsk(g, modulation);
    g.request_pn_restart();
    const unsigned bps = modulation == dsq::k_sun_fsk_4fsk ? 2 : 1;
    std::vector<unsigned> symbols;
    for (dsq::uint32 f = 0; f < k_frames; ++f) {
        std::vector<bool> bits;
        g.build_frame_bits(bits);
        std::vector<std::int8_t> levels;
        g.map_symbols(bits, levels);
        for (const std::int8_t level : levels)
            symbols.push_back(bps == 1 ? unsigned(level > 0) : unsigned((level + 3) / 2));
    }
    run_cpfskmod(state, symbols, bps, float(g.get_modulation_index()), float(g.get_gaussian_bt()));
}

void bm_fsk2_peer(benchmark::State& state)
{
    bm_fsk_peer(state, dsq::k_sun_fsk_2fsk);
}

void bm_fsk4_peer(benchmark::State& state)
{
    bm_fsk_peer(state, dsq::k_sun_fsk_4fsk);
}

// The bits of the frames (symbol -1 is bit 1), h 0.58 and BT 0.6 of R3.
void bm_g9959_peer(benchmark::State& state)
{
    g9959_t g;
    configure_g9959(g, 0);
    std::vector<unsigned> bits;
    for (dsq::uint32 f = 0; f < k_frames; ++f) {
        std::vector<std::uint8_t> octets;
        std::vector<std::int8_t> symbols;
        g.build_frame_bits(octets, symbols);
        for (const std::int8_t symbol : symbols)
            bits.push_back(symbol < 0 ? 1u : 0u);
    }
    run_cpfskmod(state, bits, 1, 0.58f, 0.6f);
}
#endif

void add_rows(bench_rounds_t& rounds)
{
    const std::vector<std::pair<const char*, void (*)(benchmark::State&)>> rows = {
        {k_oqpsk, bm_oqpsk}, {k_bpsk, bm_bpsk}, {k_fsk2, bm_fsk2}, {k_fsk4, bm_fsk4}, {k_g9959, bm_g9959},
#ifdef BRIMVALE_HAVE_LIQUID
        {k_oqpsk_peer, bm_oqpsk_peer}, {k_bpsk_peer, bm_bpsk_peer}, {k_fsk2_peer, bm_fsk2_peer},
        {k_fsk4_peer, bm_fsk4_peer}, {k_g9959_peer, bm_g9959_peer},
#endif
    };
    for (const auto& row : rows)
        rounds.add(row.first, row.second).Unit(benchmark::kMillisecond).UseRealTime();
}

// Peak heap bytes per output sample of one generation of each row (standard output is quiet).
struct peaks_t {
    fp64 oqpsk, bpsk, fsk2, fsk4, g9959;
};

peaks_t measure_peaks()
{
    std::size_t samples = 0;
    return {peak_bytes_per_sample<psk_t, configure_psk>(dsq::k_phy_oqpsk, samples),
            peak_bytes_per_sample<psk_t, configure_psk>(dsq::k_phy_bpsk, samples),
            peak_bytes_per_sample<sun_fsk_t, configure_sun_fsk>(dsq::k_sun_fsk_2fsk, samples),
            peak_bytes_per_sample<sun_fsk_t, configure_sun_fsk>(dsq::k_sun_fsk_4fsk, samples),
            peak_bytes_per_sample<g9959_t, configure_g9959>(0, samples)};
}

void print_ratios(const bench_ratio_reporter_t& reporter, const peaks_t& peaks)
{
    std::printf("ratio = ours / peer, median of the per-round ratios (1 thread):\n");
    print_ratio_line(reporter, k_oqpsk, k_oqpsk_peer, "goal <= 0.35");
    print_ratio_line(reporter, k_bpsk, k_bpsk_peer, "goal <= 0.4");
    print_ratio_line(reporter, k_fsk2, k_fsk2_peer, "goal <= 0.4");
    print_ratio_line(reporter, k_fsk4, k_fsk4_peer, "goal <= 0.4");
    print_ratio_line(reporter, k_g9959, k_g9959_peer, "goal <= 0.4");
    std::printf("peak bytes/sample: O-QPSK %.2f, BPSK %.2f, 2FSK %.2f, 4FSK %.2f, G.9959 %.2f\n", peaks.oqpsk,
                peaks.bpsk, peaks.fsk2, peaks.fsk4, peaks.g9959);
}

} // namespace fsk_psk_rows
} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;

    add_sun_ofdm_rows(rounds);
    fsk_psk_rows::add_rows(rounds);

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
    const fsk_psk_rows::peaks_t peaks = fsk_psk_rows::measure_peaks();
    std::size_t ofdm_samples = 0;
    const fp64 ofdm_peak = peak_bytes_per_sample<sun_ofdm_t, configure_sun_ofdm>(1, ofdm_samples);
    std::fflush(stdout);
    dup2(saved_stdout, STDOUT_FILENO);
    close(null);
    close(saved_stdout);

    std::printf("SUN OFDM (defaults): %zu samples, peak %.2f bytes/sample\n", ofdm_samples, ofdm_peak);
    print_sun_ofdm_ratios(reporter);
    fsk_psk_rows::print_ratios(reporter, peaks);
    return 0;
}
