// GFSK modulation of 1,000,000 random bits at 8 samples per symbol (h 0.32, BT 0.5, the
// Bluetooth shape): gfsk_modulate against liquid-dsp's CP-FSK modulator with its GMSK pulse
// (bps 1, k 8, m 4, beta 0.5; single precision). Both run on one thread; the runs are repeated
// and interleaved so that the ratio compares like with like on a shared machine.
//
// A BR DH5 train (multiple packets, continuous PN15, bursting off, no impairments, ovs 8) through
// the whole BR/EDR generation, at one thread and at all cores, against liquid-dsp modulating the
// same packet bits; and the generation's steps timed alone for their shares.
//
// An LE LL_Data run (multiple packets of 255 bytes, continuous PN15, LE 1M, ovs 10, bursting off)
// through the whole LE generation on one thread, against the GFSK helper alone and liquid-dsp
// (h 0.5) on the same bits; and, for the record, the default LE packet at ovs 100 and the ten
// Dirty Transmitter sets of 50 packets each, with the peak heap bytes per output sample.
#include "bluetooth_br_edr_waveform.h"
#include "bluetooth_le_waveform.h"
#include "bluetooth_gfsk.h"
#include "lib_impairments.h"
#include "lib_normalization.h"

#include "bench_heap_counter.h"
#include "bench_ratio_reporter.h"

#include <benchmark/benchmark.h>

#include <malloc.h>
#include <omp.h>

#include <atomic>
#include <cstdlib>
#include <new>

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

// With 8 samples per symbol, the liquid-dsp buffer below holds 1,000,000 × 8 = 8,000,000 complex
// samples.
constexpr std::size_t k_bit_count = 1000000;
constexpr unsigned k_samples_per_symbol = 8;
constexpr fp64 k_modulation_index = 0.32;
constexpr fp64 k_bt = 0.5;
// These names are both the benchmark names and the keys main looks up in reporter.real_ms, so
// renaming one here keeps registration and lookup in step.
const char* const k_ours = "ours_gfsk_modulate";
const char* const k_liquid = "liquid_cpfskmod";

const std::vector<bool>& random_bits()
{
    static const std::vector<bool> bits = [] {
        // The fixed seed gives every run, and both modulators, the same bit sequence. Each bit is
        // the lowest bit of one engine draw.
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
    // The NRZ conversion runs once, outside the timed loop, so only the modulation itself is
    // measured.
    dsq::bits_to_nrz(random_bits(), symbols);
    // One buffer for every repetition: first touches of fresh pages would dominate otherwise.
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear(); // the capacity stays, as in a generator that reuses its buffer
        if (!dsq::gfsk_modulate(symbols, k_modulation_index, k_samples_per_symbol, k_bt, iq, false)) {
            state.SkipWithError("gfsk_modulate failed");
            break;
        }
        // DoNotOptimize and ClobberMemory stop the compiler from dropping the output as unused.
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    // kIsIterationInvariantRate multiplies the value by the iteration count and divides by the
    // elapsed time. For example, 1,000,000 bits per iteration at 20 ms per iteration reports
    // 50,000,000 bits/s.
    state.counters["bits/s"] = benchmark::Counter(fp64(k_bit_count), benchmark::Counter::kIsIterationInvariantRate);
}

// The DH5 train and the bits of each of its packets, as the generation assembles them.
constexpr unsigned k_train_ovs = 8;
const char* const k_train_one = "ours_br_dh5_train_1_thread";
const char* const k_train_all = "ours_br_dh5_train_all_cores";
const char* const k_train_liquid = "liquid_br_dh5_train";
const char* const k_step_shaping = "step_gfsk_shaping";
const char* const k_step_impairments = "step_impairments";
const char* const k_step_normalisation = "step_normalisation";

// The generator is configured for the train. packets holds each packet's bits in the order they
// are built, and bit_count is the total length of all of them.
struct train_t {
    dsq::bluetooth_br_edr_waveform_t generator;
    std::vector<std::vector<bool>> packets;
    std::size_t bit_count = 0;
};

// The train is built on the first call and reached through a static pointer to a heap object that
// is never deleted, so it lives until the process exits and is never destroyed at exit.
train_t& dh5_train()
{
    static train_t* train = [] {
        auto* t = new train_t;
        dsq::bluetooth_br_edr_waveform_t& w = t->generator;
        // 15 selects DH5, the same value the page benchmark marks as DH5.
        w.set_br_acl_packet_type(15);
        w.set_bursting_active(false);
        w.set_oversampling_ratio(k_train_ovs);
        // Each edit re-reads the setting before changing it further, so the next set starts from
        // what the generator stored. The packet counts used below come from the final read, not
        // from a local guess.
        dsq::br_edr_payload_setting_t plan = w.get_payload_setting();
        plan.payload_distribution = plan.k_multiple_packet;
        w.set_payload_setting(plan);
        plan = w.get_payload_setting();
        plan.payload_data_type = dsq::bluetooth_br_edr_packet_parameters_t::k_pn15;
        plan.payload_continuous = true;
        w.set_payload_setting(plan);
        plan = w.get_payload_setting();
        // Full packets with alternating SEQN, then the partial and the padding packet.
        const std::uint16_t full_bits = std::uint16_t(w.get_user_payload_length() * 8u);
        dsq::uint32 offset = 0;
        bool seqn = true;
        // Builds one packet from count payload bits starting at offset, then moves offset past
        // them so the next packet continues the same payload stream. With 100-byte full payloads,
        // the offsets run 0, 800, 1600, and so on. A padding packet takes 0 bits and leaves offset
        // unchanged.
        const auto add = [&](std::uint16_t count, bool s) {
            w.set_seqn(s);
            t->packets.emplace_back();
            w.build_br_packet_bits(t->packets.back(), {offset, count});
            t->bit_count += t->packets.back().size();
            offset += count;
        };
        // SEQN starts true and flips after each full packet. The partial packet takes the next
        // value in that alternation, while the padding packet always uses false.
        for (dsq::uint32 j = 0; j < plan.payload_num_of_full_packets; ++j, seqn = !seqn)
            add(full_bits, seqn);
        if (plan.payload_num_of_partial_packets)
            add(std::uint16_t(plan.payload_partial_packets_length), seqn);
        if (plan.payload_num_of_padding_packets)
            add(0, false);
        w.set_seqn(false);
        return t;
    }();
    return *train;
}

void run_train(benchmark::State& state, int threads)
{
    train_t& train = dh5_train();
    // The count applies to the later OpenMP parallel regions of this thread. It is reset to all
    // processors afterwards, so benchmarks that set no count of their own, such as bm_ours and
    // bm_step, do not inherit a single thread.
    omp_set_num_threads(threads);
    // One static buffer serves both thread counts, so its capacity carries over between rounds and
    // later iterations write into pages that are already touched.
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear();
        if (!train.generator.generate(iq, k_train_ovs)) {
            state.SkipWithError("generate failed");
            break;
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(omp_get_num_procs());
    // The rate counts every packet bit of the train, so the one-thread and all-core figures can be
    // compared directly with liquid_br_dh5_train.
    state.counters["bits/s"] =
        benchmark::Counter(fp64(train.bit_count), benchmark::Counter::kIsIterationInvariantRate);
}

void bm_train_one_thread(benchmark::State& state)
{
    run_train(state, 1);
}

void bm_train_all_cores(benchmark::State& state)
{
    run_train(state, omp_get_num_procs());
}

// The steps of the generation alone, packet by packet as it runs them.
void bm_step(benchmark::State& state, int step)
{
    // Symbols and one shaped waveform per packet are prepared before timing. This gives the
    // impairment and normalisation steps input to work on, and lets step 0 shape again from the
    // same symbols.
    train_t& train = dh5_train();
    std::vector<std::vector<std::int8_t>> symbols(train.packets.size());
    std::vector<dsq::lib_iq_data_arr_t> packets(train.packets.size());
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        dsq::bits_to_nrz(train.packets[i], symbols[i]);
        // 0.315 is the index that bm_train_liquid also passes to liquid-dsp.
        dsq::gfsk_modulate(symbols[i], 0.315, k_train_ovs, k_bt, packets[i], true);
    }
    // At 8 samples per symbol this is 8 × 1e6 = 8,000,000 samples per second.
    const fp64 fs = k_train_ovs * 1e6;
    for (auto _ : state) {
        for (std::size_t i = 0; i < packets.size(); ++i) {
            // Step 0 clears each packet and shapes it again. Steps 1 and 2 work in place, so every
            // iteration after the first processes the previous iteration's output rather than
            // fresh shaping output. main divides each step's time by the one-thread train time to
            // print its share.
            if (step == 0) {
                packets[i].clear();
                dsq::gfsk_modulate(symbols[i], 0.315, k_train_ovs, k_bt, packets[i], true);
            } else if (step == 1) {
                dsq::common_lib::add_frequency_offset(packets[i], 0, fs);
            } else {
                dsq::common_lib::lib_normalization_t::max_normalize(packets[i]);
            }
        }
        benchmark::ClobberMemory();
    }
}


// The LE LL_Data run and the bits of each of its packets, as the generation assembles them.
constexpr unsigned k_le_ovs = 10;
// The LE helper and the LE liquid-dsp run use this index. The generator itself is given no index
// here.
constexpr fp64 k_le_index = 0.5;
const char* const k_le_run = "ours_le_ll_data_run_1_thread";
const char* const k_le_helper = "ours_le_run_bits_gfsk_helper";
const char* const k_le_liquid = "liquid_le_run_bits";
const char* const k_le_default = "ours_le_default_packet_ovs_100";
const char* const k_le_dirty = "ours_le_ten_sets_of_50_packets";

// packets keeps each packet's bits, used by the liquid-dsp run, which resets per packet. symbols
// holds all packets' NRZ symbols as one run, which the helper modulates in a single call with no
// break between packets.
struct le_run_t {
    dsq::bluetooth_le_waveform_t generator;
    std::vector<std::vector<bool>> packets;
    std::vector<std::int8_t> symbols; // all packets, one after the other
    std::size_t bit_count = 0;
};

le_run_t& le_run()
{
    static le_run_t* run = [] {
        auto* r = new le_run_t;
        dsq::bluetooth_le_waveform_t& w = r->generator;
        w.set_bursting_active(false);
        w.set_oversampling_ratio(int(k_le_ovs));
        w.set_channel_type(dsq::k_le_data);
        w.set_data_packet_type(dsq::k_ll_data);
        dsq::bluetooth_le_ll_data_pdu_t pdu = w.get_ll_data_pdu();
        pdu.payload.payload_distribution = dsq::bluetooth_le_payload_distribution_t::k_multiple_packet;
        w.set_ll_data_pdu(pdu); // 255-byte packets
        pdu = w.get_ll_data_pdu();
        pdu.payload.payload_data = dsq::k_le_pn15;
        pdu.payload.data_continuous = true;
        w.set_ll_data_pdu(pdu);
        const dsq::bluetooth_le_payload_distribution_t plan = w.get_ll_data_pdu().payload;
        w.restart_payload_sequence();
        // A non-negative override_bytes forces that one packet's payload length. It is switched
        // off again straight after building, so later packets and the timed generation use the
        // configured length; -1 leaves the length as configured.
        const auto add = [&](int override_bytes) {
            if (override_bytes >= 0)
                w.set_payload_length_override(true, override_bytes);
            r->packets.emplace_back();
            w.build_packet_bits(r->packets.back());
            w.set_payload_length_override(false, 0);
            r->bit_count += r->packets.back().size();
            // bits_to_nrz is handed the same symbols vector for every packet, which the field's
            // comment says accumulates them one after another.
            dsq::bits_to_nrz(r->packets.back(), r->symbols);
        };
        for (dsq::uint32 j = 0; j < plan.number_of_full_packets; ++j)
            add(-1);
        if (plan.number_of_partial_packets)
            add(int((plan.partial_packets_length + 7) / 8));
        if (plan.number_of_padding_packets)
            add(0);
        // This prints once, when the first caller of le_run triggers the build, whether that
        // caller is a benchmark or configure_le_run.
        std::printf("LE LL_Data run: %zu packets, %zu bits, %llu samples\n", r->packets.size(), r->bit_count,
                    static_cast<unsigned long long>(w.get_total_sample_points()));
        return r;
    }();
    return *run;
}

void bm_le_run(benchmark::State& state)
{
    le_run_t& run = le_run();
    // Generation is forced onto one thread, then reset to all processors afterwards, as run_train
    // does.
    omp_set_num_threads(1);
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear();
        if (!run.generator.generate(iq)) {
            state.SkipWithError("generate failed");
            break;
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(omp_get_num_procs());
    state.counters["bits/s"] = benchmark::Counter(fp64(run.bit_count), benchmark::Counter::kIsIterationInvariantRate);
}

void bm_le_helper(benchmark::State& state)
{
    le_run_t& run = le_run();
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear();
        // One call modulates every packet's symbols as a single stream. main prints the run's time
        // divided by this time as the generation/helper ratio.
        if (!dsq::gfsk_modulate(run.symbols, k_le_index, k_le_ovs, k_bt, iq, false)) {
            state.SkipWithError("gfsk_modulate failed");
            break;
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] = benchmark::Counter(fp64(run.bit_count), benchmark::Counter::kIsIterationInvariantRate);
}

// A generator set up by configure, generated on one thread.
template <void (*configure)(dsq::bluetooth_le_waveform_t&)>
void bm_le_generator(benchmark::State& state)
{
    // Each configure function instantiates its own template, so each gets its own generator, built
    // once on first use and never deleted.
    static dsq::bluetooth_le_waveform_t* w = [] {
        auto* g = new dsq::bluetooth_le_waveform_t;
        configure(*g);
        return g;
    }();
    omp_set_num_threads(1);
    static dsq::lib_iq_data_arr_t iq;
    for (auto _ : state) {
        iq.clear();
        if (!w->generate(iq)) {
            state.SkipWithError("generate failed");
            break;
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    omp_set_num_threads(omp_get_num_procs());
    // The rate uses the size of the last output, multiplied by the iterations and divided by the
    // elapsed time.
    state.counters["samples/s"] = benchmark::Counter(fp64(iq.size()), benchmark::Counter::kIsIterationInvariantRate);
}

// Only the oversampling ratio changes; every other setting keeps the generator's default.
void configure_default_ovs_100(dsq::bluetooth_le_waveform_t& w)
{
    w.set_oversampling_ratio(100);
}

// Every dirty-transmitter set the generator returns is switched on before the list is stored back.
// With 50 packets per set, the header's ten sets come to 500 packets.
void configure_ten_sets(dsq::bluetooth_le_waveform_t& w)
{
    auto sets = w.get_dirty_transmitter_params();
    for (auto& set : sets)
        set.state = true;
    w.set_dirty_transmitter_params(sets);
    w.set_number_of_packets_per_set(50);
    w.set_dirty_transmitter_state(true);
}

void bm_le_default(benchmark::State& state)
{
    bm_le_generator<configure_default_ovs_100>(state);
}

void bm_le_dirty(benchmark::State& state)
{
    bm_le_generator<configure_ten_sets>(state);
}

#ifdef BRIMVALE_HAVE_LIQUID
void bm_train_liquid(benchmark::State& state)
{
    train_t& train = dh5_train();
    // The arguments are 1 bit per symbol, index 0.315, 8 samples per symbol, a 4-symbol filter
    // delay and BT as the GMSK bandwidth-time product.
    cpfskmod modulator = cpfskmod_create(1, 0.315f, k_train_ovs, 4, float(k_bt), LIQUID_CPFSK_GMSK);
    // The buffer is sized once, on first call, to exactly bit_count × 8 samples. Each modulate
    // call writes 8 samples at n, so n reaches the end after the last bit of the last packet.
    static std::vector<std::complex<float>> iq(train.bit_count * k_train_ovs);
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::vector<bool>& bits : train.packets) {
            // Resetting before each packet starts every packet from fresh modulator state, so each
            // packet is modulated on its own, as in the generation.
            cpfskmod_reset(modulator);
            for (const bool bit : bits) {
                cpfskmod_modulate(modulator, bit ? 1u : 0u, &iq[n]);
                n += k_train_ovs;
            }
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] =
        benchmark::Counter(fp64(train.bit_count), benchmark::Counter::kIsIterationInvariantRate);
    cpfskmod_destroy(modulator);
}

void bm_le_liquid(benchmark::State& state)
{
    le_run_t& run = le_run();
    cpfskmod modulator = cpfskmod_create(1, float(k_le_index), k_le_ovs, 4, float(k_bt), LIQUID_CPFSK_GMSK);
    // Sized to bit_count × 10 samples to match the 10 samples each LE modulate call writes.
    static std::vector<std::complex<float>> iq(run.bit_count * k_le_ovs);
    for (auto _ : state) {
        std::size_t n = 0;
        for (const std::vector<bool>& bits : run.packets) {
            cpfskmod_reset(modulator);
            for (const bool bit : bits) {
                cpfskmod_modulate(modulator, bit ? 1u : 0u, &iq[n]);
                n += k_le_ovs;
            }
        }
        benchmark::DoNotOptimize(iq.data());
        benchmark::ClobberMemory();
    }
    state.counters["bits/s"] = benchmark::Counter(fp64(run.bit_count), benchmark::Counter::kIsIterationInvariantRate);
    cpfskmod_destroy(modulator);
}

void bm_liquid(benchmark::State& state)
{
    cpfskmod modulator = cpfskmod_create(1, float(k_modulation_index), k_samples_per_symbol, 4, float(k_bt),
                                         LIQUID_CPFSK_GMSK);
    const std::vector<bool>& bits = random_bits();
    static std::vector<std::complex<float>> iq(bits.size() * k_samples_per_symbol);
    for (auto _ : state) {
        // A single reset per iteration: the whole million-bit sequence runs as one continuous
        // stream, the same way bm_ours modulates it.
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

// Peak heap bytes per output sample of one generation into a fresh array.
template <void (*configure)(dsq::bluetooth_le_waveform_t&)>
void print_peak_bytes_per_sample(const char* name)
{
    dsq::bluetooth_le_waveform_t w;
    configure(w);
    dsq::lib_iq_data_arr_t iq;
    // Setting the peak to the current live bytes lets the reading after generate show the
    // high-water mark this generation adds. For example, a 40,000,000-byte rise over 1,000,000
    // samples prints 40.00 bytes/sample.
    const std::size_t before = g_live_bytes.load();
    g_peak_bytes = before;
    const bool ok = w.generate(iq);
    const std::size_t peak = g_peak_bytes.load() - before;
    if (ok && !iq.empty())
        std::printf("%s: %zu samples, peak %.2f bytes/sample\n", name, iq.size(), double(peak) / double(iq.size()));
}

void configure_le_run(dsq::bluetooth_le_waveform_t& w)
{
    // The settings are copied from the LL_Data run's generator. Calling le_run here builds that
    // run, and prints its line, if no benchmark has done so yet.
    dsq::bluetooth_le_waveform_t& run = le_run().generator;
    w.set_bursting_active(run.get_bursting_active());
    w.set_oversampling_ratio(run.get_oversampling_ratio());
    w.set_channel_type(run.get_channel_type());
    w.set_data_packet_type(run.get_data_packet_type());
    w.set_ll_data_pdu(run.get_ll_data_pdu());
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    bench_rounds_t rounds;

    rounds.add(k_ours, bm_ours).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_train_one, bm_train_one_thread).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_train_all, bm_train_all_cores).Unit(benchmark::kMillisecond).UseRealTime();
    // The trailing argument becomes bm_step's step: 0 shaping, 1 impairments, 2 normalisation.
    rounds.add(k_step_shaping, bm_step, 0).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_step_impairments, bm_step, 1).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_step_normalisation, bm_step, 2).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_le_run, bm_le_run).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_le_helper, bm_le_helper).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_le_default, bm_le_default).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_le_dirty, bm_le_dirty).Unit(benchmark::kMillisecond).UseRealTime();
#ifdef BRIMVALE_HAVE_LIQUID
    // The liquid-dsp variants are registered only when the library is available. Without it their
    // times stay missing, and the liquid ratios are skipped below.
    rounds.add(k_le_liquid, bm_le_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_liquid, bm_liquid).Unit(benchmark::kMillisecond).UseRealTime();
    rounds.add(k_train_liquid, bm_train_liquid).Unit(benchmark::kMillisecond).UseRealTime();
#endif
    rounds.register_rounds();
    bench_ratio_reporter_t reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();

    // A name that did not run, because it was filtered out or liquid-dsp is absent, yields -1. The
    // printouts below that divide by a time check for a value above zero first.
    const auto time_of = [&reporter](const char* name) {
        const auto found = reporter.real_ms.find(name);
        return found == reporter.real_ms.end() ? -1.0 : found->second;
    };
    const double train_one = time_of(k_train_one);
    if (train_one > 0) {
        // Each share is the step's time over the one-thread train time: shaping at 6 ms against a
        // 10 ms train prints 60.0 %. The steps are timed separately, so the shares need not add up
        // to 100 %.
        std::printf("BR DH5 train, shares of the 1-thread generation: shaping %.1f %%, impairments %.1f %%, "
                    "normalisation %.1f %%\n",
                    100 * time_of(k_step_shaping) / train_one, 100 * time_of(k_step_impairments) / train_one,
                    100 * time_of(k_step_normalisation) / train_one);
    }
    std::printf("LE LL_Data run ratio generation/helper, 1 thread: %.3f  (%.2f ms / %.2f ms)\n",
                time_of(k_le_run) / time_of(k_le_helper), time_of(k_le_run), time_of(k_le_helper));
    std::printf("LE default packet at ovs 100: %.3f ms; ten sets of 50 packets: %.1f ms\n", time_of(k_le_default),
                time_of(k_le_dirty));
    // These run after all benchmarks, at the all-processor thread count the benchmarks restored,
    // and each builds a fresh generator and a fresh output array.
    print_peak_bytes_per_sample<configure_le_run>("LE LL_Data run");
    print_peak_bytes_per_sample<configure_default_ovs_100>("LE default packet, ovs 100");
    print_peak_bytes_per_sample<configure_ten_sets>("LE ten sets of 50 packets");
    const double le_liquid = time_of(k_le_liquid);
    if (le_liquid > 0)
        std::printf("LE LL_Data run ratio generation/liquid, 1 thread: %.3f  (%.2f ms / %.2f ms)\n",
                    time_of(k_le_run) / le_liquid, time_of(k_le_run), le_liquid);
    const double liquid = time_of(k_liquid);
    const double train_liquid = time_of(k_train_liquid);
    // Both liquid-dsp times are needed for the ratios below, so if either is missing, nothing more
    // is printed.
    if (liquid <= 0 || train_liquid <= 0) {
        std::printf("liquid-dsp not measured: no ratio\n");
        return 0;
    }
    std::printf("ratio ours/liquid, 1 thread: %.3f  (%.1f ms / %.1f ms)\n", time_of(k_ours) / liquid, time_of(k_ours),
                liquid);
    std::printf("BR DH5 train ratio ours/liquid, 1 thread: %.3f  (%.2f ms / %.2f ms)\n", train_one / train_liquid,
                train_one, train_liquid);
    // Ours runs here on every core while liquid-dsp runs single-threaded, so this ratio includes
    // the gain from parallelism.
    std::printf("BR DH5 train ratio ours/liquid, all cores: %.3f  (%.2f ms / %.2f ms)\n",
                time_of(k_train_all) / train_liquid, time_of(k_train_all), train_liquid);
    return 0;
}
