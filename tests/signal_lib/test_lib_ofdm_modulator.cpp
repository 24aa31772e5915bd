/*
 * Checks the OFDM modulator and its symbol data generator. Payload values are placed on FFT bins
 * around DC and transformed into an oversampled symbol of L = FFT length x ratio samples. That
 * symbol is extended by a cyclic prefix and suffix, and the symbols are laid end to end with idle
 * samples after the last one. With a window length set, neighbouring symbols overlap through
 * Hanning ramps, and samples before the frame start or past its end fold back into it;
 * reference_frame rebuilds that result independently. Spectra of the output are compared with the
 * payload through bin_of and core_spectrum, and bad settings and payloads are checked for refusal
 * and their reports.
 */
#include "lib_ofdm_modulator.h"

#include "lib_common_container.h"
#include "lib_fourier_transform.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using dsq::uint64;
using namespace dsq::common_lib;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

constexpr double k_pi = 3.14159265358979323846;
// The single line expected on stdout for each payload that fails the size check.
const std::string k_payload_error = "lib_ofdm_modulator_t::deal_ofdm_modulation Report : Payload Mapping Size Error!";

// Random ±1 ± j values drawn from the shared engine, so successive calls give different values
// under one seed.
lib_iq_data_arr_t qpsk_values(std::size_t count, std::mt19937& engine)
{
    lib_iq_data_arr_t values(count);
    for (auto& value : values)
        value = {engine() % 2 ? 1.0 : -1.0, engine() % 2 ? 1.0 : -1.0};
    return values;
}

// Symbols x subcarriers QPSK values, repeatable for a given seed.
lib_ofdm_payload_t qpsk_payload(std::size_t symbols, std::size_t subcarriers, unsigned seed)
{
    std::mt19937 engine(seed);
    lib_ofdm_payload_t payload;
    for (std::size_t i = 0; i < symbols; ++i)
        payload.push_back(qpsk_values(subcarriers, engine));
    return payload;
}

// Builds a record with the default factor and the given (indices, factor) entries for that symbol
// count, failing the current test if the record refuses them.
lib_ofdm_cyclic_extension_t extension(double default_factor, uint32 symbols,
                                      const std::vector<std::pair<std::vector<uint32>, double>>& entries = {})
{
    lib_ofdm_cyclic_extension_t record(default_factor);
    std::vector<lib_ofdm_cyclic_extension_entry_t> list;
    for (const auto& e : entries) {
        list.emplace_back(e.second);
        list.back().set_symbol_index_arr(symbols, e.first);
    }
    EXPECT_TRUE(record.set_extension_entry_arr(symbols, list));
    return record;
}

// Bin of subcarrier value m of M in an L-point frame: M/2 on DC for even M.
std::size_t bin_of(std::size_t m, std::size_t count, std::size_t length)
{
    // Worked for M = 4, L = 8: lead 2 and middle 4, so values 0 to 3 go to bins 6, 7, 0 and 1,
    // putting value 2 on DC with the others on either side.
    const std::size_t lead = (length - count) / 2;
    const std::size_t middle = (length + 1) / 2;
    return (lead + m + length - middle) % length;
}

// Spectrum of a symbol's L core samples, divided by the oversampling ratio.
lib_iq_data_arr_t core_spectrum(const lib_iq_data_arr_t& samples, std::size_t first, std::size_t length, double ratio)
{
    const lib_iq_data_arr_t core(samples.begin() + std::ptrdiff_t(first),
                                 samples.begin() + std::ptrdiff_t(first + length));
    lib_iq_data_arr_t spectrum;
    // Only the L core samples are transformed; first and length leave the prefix and suffix out.
    EXPECT_TRUE(lib_fourier_transform_t::deal_fft(core, spectrum, 0));
    // Dividing by the ratio brings each used bin back to its payload value, since
    // expect_payload_in_bins compares them directly.
    for (auto& x : spectrum)
        x /= ratio;
    return spectrum;
}

void expect_payload_in_bins(const lib_iq_data_arr_t& spectrum, const lib_iq_data_arr_t& values, const char* label)
{
    // Marks the bins that carry values so that all remaining bins can be checked as empty; the
    // 1e-9 tolerance allows for FFT rounding.
    std::vector<bool> used(spectrum.size(), false);
    for (std::size_t m = 0; m < values.size(); ++m) {
        const std::size_t bin = bin_of(m, values.size(), spectrum.size());
        used[bin] = true;
        EXPECT_NEAR(std::abs(spectrum[bin] - values[m]), 0.0, 1e-9) << label << " value " << m;
    }
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        if (!used[k]) {
            EXPECT_NEAR(std::abs(spectrum[k]), 0.0, 1e-9) << label << " bin " << k;
        }
    }
}

// The frame described independently: every symbol continued cyclically over its window span,
// tapered with the Hanning ramps and added at its position modulo the frame length.
lib_iq_data_arr_t reference_frame(const lib_ofdm_modulator_t& modulator, const lib_ofdm_payload_t& payload)
{
    const auto& generator = modulator.get_symbol_data_generator();
    const std::int64_t length = std::int64_t(generator.get_oversampled_fft_length());
    const std::int64_t frame_length = std::int64_t(modulator.get_frame_length());
    const std::int64_t w = std::int64_t(modulator.get_window_length());
    const bool centred = modulator.get_window_method() == lib_ofdm_modulator_t::k_window_center_at_boundary;
    // With the window centred at the boundary, lead = ceil(W / 2) samples start before each
    // symbol's boundary, so W = 6 and W = 5 both give 3. Otherwise the window starts at the
    // boundary.
    const std::int64_t lead = centred ? (w + 1) / 2 : 0;
    // A Hanning curve of period 2W + 2: k = 1..W rises toward 1 and k = W + 2..2W + 1 falls back,
    // so k = 0 and the peak at W + 1 are never used.
    const auto hanning = [w](std::int64_t k) { return 0.5 * (1.0 - std::cos(2.0 * k_pi * double(k) / double(2 * w + 2))); };

    lib_iq_data_arr_t frame(std::size_t(frame_length), {0.0, 0.0});
    // Start of the current symbol, prefix included; idle samples come only after the last symbol,
    // so nothing is placed for them.
    std::int64_t boundary = 0;
    for (uint32 i = 0; i < payload.size(); ++i) {
        lib_iq_data_arr_t core;
        // The core of L samples, without prefix or suffix.
        EXPECT_TRUE(generator._generate_symbol_sample_data(payload[i], core));
        const std::int64_t prefix = std::int64_t(generator.get_cyclic_prefix_length(i));
        const std::int64_t symbol_length = std::int64_t(generator.get_symbol_length(i));
        // The span runs from lead samples before the boundary to W - lead samples past the
        // symbol's end, e.g. 3 before and 3 after for W = 6 centred.
        const std::int64_t end = symbol_length + w - lead;
        for (std::int64_t t = -lead; t < end; ++t) {
            double taper = 1.0;
            // The rising ramp is applied only for the centred method, over the span's first W
            // samples.
            if (centred && t + lead < w)
                taper *= hanning(1 + t + lead);
            // The falling ramp covers the span's last W samples for both methods, with k from W +
            // 2 to 2W + 1.
            if (end - t <= w)
                taper *= hanning(w + 2 + (t - (end - w)));
            // t - prefix indexes the core, so prefix samples read the core's end and samples past
            // it wrap to its start, continuing the symbol cyclically over the whole span.
            const auto value = core[std::size_t(((t - prefix) % length + length) % length)];
            // Positions below 0 or past the frame end wrap modulo the frame length, folding the
            // first symbol's head onto the frame's end and the last symbol's tail onto its start.
            frame[std::size_t(((boundary + t) % frame_length + frame_length) % frame_length)] += taper * value;
        }
        // The next boundary follows by this symbol's full length, so each span overlaps its
        // neighbours only where it reaches beyond the symbol.
        boundary += symbol_length;
    }
    return frame;
}

TEST(LibOfdmModulator, ConstructedValues)
{
    // The defaults are FFT length 64, 64 symbols, ratio 1, zero extensions and no window, so the
    // frame is 64 x 64 = 4096 samples and symbol k starts at 64k.
    const lib_ofdm_modulator_t modulator;
    const auto& generator = modulator.get_symbol_data_generator();
    EXPECT_EQ(generator.get_fft_length(), 64u);
    EXPECT_EQ(generator.get_symbol_number(), 64u);
    EXPECT_EQ(generator.get_oversampling_ratio(), 1u);
    EXPECT_EQ(modulator.get_frame_length(), 4096u);
    EXPECT_EQ(modulator.get_window_length(), 0u);
    for (uint32 k : {0u, 1u, 17u, 64u})
        EXPECT_EQ(modulator.get_symbol_offset(k), 64u * k);
}

TEST(LibOfdmSymbolGenerator, ValuesLandOnTheirBins)
{
    const struct {
        uint32 fft;
        uint32 ratio;
        std::size_t count;
    } cases[] = {{4, 2, 4}, {64, 1, 52}, {64, 1, 64}, {8, 4, 5}, {1, 3, 1}, {16, 2, 1}};
    std::mt19937 engine(11);
    for (const auto& c : cases) {
        lib_ofdm_symbol_data_generator_t generator;
        ASSERT_TRUE(generator.set_fft_length(c.fft));
        generator.set_oversampling_ratio(c.ratio);
        const lib_iq_data_arr_t values = qpsk_values(c.count, engine);
        // The stale sample must be replaced; the size is checked to be exactly FFT length x ratio.
        lib_iq_data_arr_t samples{{9.0, 9.0}};
        ASSERT_TRUE(generator.generate_symbol_data(0, values, samples));
        ASSERT_EQ(samples.size(), std::size_t(c.fft) * c.ratio);
        const std::string label = std::to_string(c.fft) + "x" + std::to_string(c.ratio) + "/" + std::to_string(c.count);
        expect_payload_in_bins(core_spectrum(samples, 0, samples.size(), c.ratio), values, label.c_str());
    }
}

TEST(LibOfdmSymbolGenerator, FourBinsTwiceOversampledPutTheThirdValueOnDc)
{
    lib_ofdm_symbol_data_generator_t generator;
    ASSERT_TRUE(generator.set_fft_length(4));
    generator.set_oversampling_ratio(2);
    const lib_iq_data_arr_t values{{1, 0}, {0, 2}, {3, 0}, {0, 4}};
    lib_iq_data_arr_t samples;
    ASSERT_TRUE(generator.generate_symbol_data(0, values, samples));
    // For L = 8, bin_of places values 0..3 on bins 6, 7, 0 and 1, so the third value (3) sits on
    // DC and bins 2 to 5 stay empty.
    const lib_iq_data_arr_t expected{{3, 0}, {0, 4}, 0, 0, 0, 0, {1, 0}, {0, 2}};
    const auto spectrum = core_spectrum(samples, 0, 8, 2.0);
    for (std::size_t k = 0; k < 8; ++k)
        EXPECT_NEAR(std::abs(spectrum[k] - expected[k]), 0.0, 1e-12) << k;
}

TEST(LibOfdmSymbolGenerator, PrefixCopiesTheEndSuffixTheStart)
{
    lib_ofdm_symbol_data_generator_t generator;
    generator.set_symbol_number(4);
    // With L = 64, the prefix is 0.25 x 64 = 16 for all 4 symbols, and only symbol 1 gets a suffix
    // of 0.125 x 64 = 8.
    ASSERT_TRUE(generator.set_cyclic_prefix_config(extension(0.25, 4)));
    ASSERT_TRUE(generator.set_cyclic_suffix_config(extension(0.0, 4, {{{1}, 0.125}})));
    std::mt19937 engine(12);
    const lib_iq_data_arr_t values = qpsk_values(40, engine);

    lib_iq_data_arr_t plain;
    // The core without extensions, used to check the copied parts.
    ASSERT_TRUE(generator._generate_symbol_sample_data(values, plain));
    lib_iq_data_arr_t samples;
    ASSERT_TRUE(generator.generate_symbol_data(0, values, samples));
    ASSERT_EQ(samples.size(), 80u);
    // Symbol 0 is 16 + 64 = 80 samples: the core, preceded by 16 prefix samples equal to the
    // core's last 16.
    EXPECT_EQ(lib_iq_data_arr_t(samples.begin() + 16, samples.end()), plain);
    EXPECT_EQ(lib_iq_data_arr_t(samples.begin(), samples.begin() + 16), lib_iq_data_arr_t(plain.end() - 16, plain.end()));

    ASSERT_TRUE(generator.generate_symbol_data(1, values, samples));
    // Symbol 1 is 16 + 64 + 8 = 88 samples, ending with the core's first 8.
    ASSERT_EQ(samples.size(), 88u);
    EXPECT_EQ(generator.get_symbol_length(1), 88u);
    EXPECT_EQ(lib_iq_data_arr_t(samples.begin() + 80, samples.end()), lib_iq_data_arr_t(plain.begin(), plain.begin() + 8));
}

TEST(LibOfdmSymbolGenerator, RefusesWrongLengthsAndFftSizes)
{
    lib_ofdm_symbol_data_generator_t generator;
    lib_iq_data_arr_t samples(63);
    bool done = true;
    // With 64-sample symbols, 63 samples are refused with one report line.
    auto lines = split_lines(capture_stdout([&] { done = generator._deal_cyclic_extension(0, samples); }));
    EXPECT_FALSE(done);
    EXPECT_EQ(lines, std::vector<std::string>{
                         "lib_ofdm_symbol_data_generator_t::_deal_cyclic_extension Report : Symbol Sample Data Length Error!"});

    // None of 48, 0 and 65 is a power of 2; each is refused with the same report and the length
    // stays 64.
    for (uint32 length : {48u, 0u, 65u}) {
        lines = split_lines(capture_stdout([&] { done = generator.set_fft_length(length); }));
        EXPECT_FALSE(done) << length;
        EXPECT_EQ(generator.get_fft_length(), 64u);
        EXPECT_EQ(lines, std::vector<std::string>{
                             "lib_ofdm_symbol_data_generator_t::set_fft_length Report : FFT Points must be power of 2!"});
    }
    // 1 = 2^0 is accepted.
    EXPECT_TRUE(generator.set_fft_length(1));

    // More values than bins.
    capture_stdout([&] { done = generator.generate_symbol_data(0, lib_iq_data_arr_t(2), samples); });
    // Two values for a single bin: the call fails and leaves the output empty.
    EXPECT_FALSE(done);
    EXPECT_TRUE(samples.empty());
}

TEST(LibOfdmModulator, SettersRefuseZeroAndClampTheWindowFactor)
{
    lib_ofdm_modulator_t modulator;
    EXPECT_FALSE(modulator.set_oversampling_ratio(0));
    EXPECT_FALSE(modulator.set_symbol_number(0));
    EXPECT_EQ(modulator.get_symbol_data_generator().get_oversampling_ratio(), 1u);
    EXPECT_EQ(modulator.get_symbol_data_generator().get_symbol_number(), 64u);

    const struct {
        double factor;
        uint64 window;
    } cases[] = {{0.1, 6}, {0.01, 1}, {0.5, 32}, {0.7, 32}, {-1.0, 0}, {std::nan(""), 0}, {0.0, 0}};
    for (const auto& c : cases) {
        modulator.set_window_length_factor(c.factor);
        EXPECT_EQ(modulator.get_window_length(), c.window) << c.factor;
    }
}

TEST(LibOfdmModulator, SymbolNumberLimitsTheExtensionRecords)
{
    lib_ofdm_modulator_t modulator;
    ASSERT_TRUE(modulator.set_cyclic_prefix_config(extension(0.25, 64, {{{3, 12}, 0.5}, {{40}, 0.0}})));
    ASSERT_TRUE(modulator.set_cyclic_suffix_config(extension(0.0, 64, {{{50}, 0.5}})));
    // Cutting to 10 symbols keeps index 3 of the first prefix entry and drops the entries for 40
    // and 50, which are left empty.
    ASSERT_TRUE(modulator.set_symbol_number(10));
    const auto& prefix = modulator.get_symbol_data_generator().get_cyclic_prefix_config().get_extension_entry_arr();
    ASSERT_EQ(prefix.size(), 1u);
    EXPECT_EQ(prefix[0].get_symbol_index_arr(), std::vector<uint32>{3});
    EXPECT_TRUE(modulator.get_symbol_data_generator().get_cyclic_suffix_config().get_extension_entry_arr().empty());

    // A record naming symbol 70 is refused for 64 symbols and the old one kept.
    lib_ofdm_modulator_t other;
    // The record was built for 100 symbols, so index 70 passed its own filter; only the
    // modulator's 64-symbol check refuses it.
    EXPECT_FALSE(other.set_cyclic_prefix_config(extension(0.5, 100, {{{70}, 0.25}})));
    EXPECT_EQ(other.get_symbol_data_generator().get_cyclic_prefix_config().get_default_factor(), 0.0);
}

TEST(LibOfdmModulator, FrameLengthSumsSymbolsAndOversampledIdle)
{
    lib_ofdm_modulator_t modulator;
    ASSERT_TRUE(modulator.set_oversampling_ratio(2));
    // L = 16 x 2 = 32, giving prefix 8 (16 for symbol 1) and suffix 4, so the symbols are 44 and
    // 52 samples long; the idle count is scaled by the ratio.
    ASSERT_TRUE(modulator.set_fft_length(16));
    ASSERT_TRUE(modulator.set_symbol_number(4));
    modulator.set_idle_sample_number(5);
    ASSERT_TRUE(modulator.set_cyclic_prefix_config(extension(0.25, 4, {{{1}, 0.5}})));
    ASSERT_TRUE(modulator.set_cyclic_suffix_config(extension(0.125, 4)));
    // 44 + 52 + 44 + 44 + 2 x 5.
    EXPECT_EQ(modulator.get_frame_length(), 194u);
    // Symbol 2 starts after symbols 0 and 1: 44 + 52 = 96.
    EXPECT_EQ(modulator.get_symbol_offset(2), 96u);
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(modulator.generate_ofdm_signal(qpsk_payload(4, 12, 13), frame));
    EXPECT_EQ(frame.size(), 194u);
}

TEST(LibOfdmModulator, UnwindowedFrameIsTheSymbolsThenIdleZeros)
{
    lib_ofdm_modulator_t modulator;
    ASSERT_TRUE(modulator.set_fft_length(16));
    ASSERT_TRUE(modulator.set_symbol_number(3));
    ASSERT_TRUE(modulator.set_oversampling_ratio(2));
    modulator.set_idle_sample_number(4);
    ASSERT_TRUE(modulator.set_cyclic_prefix_config(extension(0.25, 3)));
    const lib_ofdm_payload_t payload = qpsk_payload(3, 10, 14);
    lib_iq_data_arr_t expected;
    // Each symbol is 32 + 8 = 40 samples, placed back to back with no window.
    for (uint32 i = 0; i < 3; ++i) {
        lib_iq_data_arr_t symbol;
        ASSERT_TRUE(modulator.get_symbol_data_generator().generate_symbol_data(i, payload[i], symbol));
        expected.insert(expected.end(), symbol.begin(), symbol.end());
    }
    // 4 idle samples x ratio 2 = 8 zeros after the last symbol.
    expected.resize(expected.size() + 8, {0.0, 0.0});
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(modulator.generate_ofdm_signal(payload, frame));
    EXPECT_EQ(frame, expected);
}

// One windowing case: window factor and method, idle count, default prefix and suffix factors, and
// the expected head and tail sizes from deal_ofdm_modulation.
struct window_case_t {
    double factor;
    uint32 method;
    uint32 idle;
    double prefix;
    double suffix;
    std::size_t head;
    std::size_t tail;
};

TEST(LibOfdmModulator, WindowedSymbolsOverlapAndFoldBackAtBothEnds)
{
    // L = 64, factor 0.1: W = 6; centred: 3 samples before each boundary, 3 after. Factor
    // 0.08: W = 5, 3 samples before, 2 after.
    const window_case_t cases[] = {
        {0.1, lib_ofdm_modulator_t::k_window_center_at_boundary, 0, 0.25, 0.0, 3, 3},
        {0.1, lib_ofdm_modulator_t::k_window_center_at_boundary, 0, 0.0, 0.0, 3, 3},
        {0.1, lib_ofdm_modulator_t::k_window_center_at_boundary, 1, 0.125, 0.0625, 3, 0},
        {0.08, lib_ofdm_modulator_t::k_window_center_at_boundary, 0, 0.25, 0.0, 3, 2},
        {0.1, lib_ofdm_modulator_t::k_window_start_at_boundary, 0, 0.25, 0.0, 0, 6},
        {0.1, lib_ofdm_modulator_t::k_window_start_at_boundary, 1, 0.0, 0.125, 0, 2},
        {0.08, lib_ofdm_modulator_t::k_window_start_at_boundary, 0, 0.0, 0.0, 0, 5},
        {0.1, 7, 0, 0.0, 0.0, 0, 6},
    };
    // All cases use L = 16 x 4 = 64. Method 7 is expected to behave like starting at the boundary:
    // no head and the whole window after the end.
    const lib_ofdm_payload_t payload = qpsk_payload(3, 14, 15);
    for (const auto& c : cases) {
        lib_ofdm_modulator_t modulator;
        ASSERT_TRUE(modulator.set_oversampling_ratio(4));
        ASSERT_TRUE(modulator.set_fft_length(16));
        ASSERT_TRUE(modulator.set_symbol_number(3));
        modulator.set_idle_sample_number(c.idle);
        modulator.set_window_length_factor(c.factor);
        modulator.set_window_method(c.method);
        ASSERT_TRUE(modulator.set_cyclic_prefix_config(extension(c.prefix, 3)));
        ASSERT_TRUE(modulator.set_cyclic_suffix_config(extension(c.suffix, 3)));
        const std::string label = "W " + std::to_string(modulator.get_window_length()) + " method " +
                                  std::to_string(c.method) + " idle " + std::to_string(c.idle);

        lib_iq_data_arr_t frame;
        lib_iq_data_arr_t head;
        lib_iq_data_arr_t tail;
        // The head holds the lead samples before the first boundary, and the tail holds what lies
        // past the last symbol beyond the idle samples. With idle 1 x 4 = 4, centred W = 6 puts 3
        // samples past the end, all within idle, so the tail is empty; starting W = 6 leaves 6 - 4
        // = 2.
        ASSERT_TRUE(modulator.deal_ofdm_modulation(payload, frame, head, tail)) << label;
        EXPECT_EQ(head.size(), c.head) << label;
        EXPECT_EQ(tail.size(), c.tail) << label;

        ASSERT_TRUE(modulator.generate_ofdm_signal(payload, frame)) << label;
        // Compared sample by sample with the independent construction, folded ends included.
        const lib_iq_data_arr_t expected = reference_frame(modulator, payload);
        ASSERT_EQ(frame.size(), expected.size()) << label;
        for (std::size_t k = 0; k < frame.size(); ++k)
            EXPECT_NEAR(std::abs(frame[k] - expected[k]), 0.0, 1e-12) << label << " sample " << k;
    }
}

TEST(LibOfdmModulator, SymbolsDemodulateBackToThePayload)
{
    // L = 128, prefix 32 (48 for symbol 2), suffix 16, W = 13 centred: the windows stay inside
    // the extensions, so every symbol's core is untouched.
    lib_ofdm_modulator_t modulator;
    ASSERT_TRUE(modulator.set_oversampling_ratio(2));
    ASSERT_TRUE(modulator.set_fft_length(64));
    ASSERT_TRUE(modulator.set_symbol_number(5));
    modulator.set_idle_sample_number(3);
    modulator.set_window_length_factor(0.1);
    ASSERT_TRUE(modulator.set_cyclic_prefix_config(extension(0.25, 5, {{{2}, 0.375}})));
    ASSERT_TRUE(modulator.set_cyclic_suffix_config(extension(0.125, 5)));
    const lib_ofdm_payload_t payload = qpsk_payload(5, 48, 16);
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(modulator.generate_ofdm_signal(payload, frame));
    ASSERT_EQ(frame.size(), modulator.get_frame_length());

    const auto& generator = modulator.get_symbol_data_generator();
    for (uint32 i = 0; i < 5; ++i) {
        // The core starts after the symbol's own prefix: 48 for symbol 2, 32 for the others.
        const std::size_t start = std::size_t(modulator.get_symbol_offset(i) + generator.get_cyclic_prefix_length(i));
        const std::string label = "symbol " + std::to_string(i);
        // All 48 values must sit on their bins of the 128-point spectrum, with the other bins
        // empty, showing that neither the window nor the neighbouring symbols reached the core.
        expect_payload_in_bins(core_spectrum(frame, start, 128, 2.0), payload[i], label.c_str());
    }
}

TEST(LibOfdmModulator, InconsistentPayloadsAreRefused)
{
    // All symbols have 10 values except symbol 5, which has 11.
    lib_ofdm_payload_t unequal = qpsk_payload(64, 10, 17);
    unequal[5].resize(11);
    // Refused cases: no symbols, one symbol too few or too many for the 64 set, more values than
    // the 64 bins, empty symbols, and unequal symbol sizes.
    const lib_ofdm_payload_t cases[] = {
        {},
        qpsk_payload(63, 10, 17),
        qpsk_payload(65, 10, 17),
        qpsk_payload(64, 65, 17),
        qpsk_payload(64, 0, 17),
        unequal,
    };
    lib_ofdm_modulator_t modulator;
    for (const auto& payload : cases) {
        // Prefilled so the test can see the frame cleared on refusal.
        lib_iq_data_arr_t frame(5);
        bool done = true;
        const auto lines = split_lines(capture_stdout([&] { done = modulator.generate_ofdm_signal(payload, frame); }));
        EXPECT_FALSE(done);
        EXPECT_TRUE(frame.empty());
        EXPECT_EQ(lines, std::vector<std::string>{k_payload_error});
        EXPECT_FALSE(modulator.check_payload_data(payload));
    }
    // 64 symbols of 64 values, one value per bin, are accepted.
    EXPECT_TRUE(modulator.check_payload_data(qpsk_payload(64, 64, 17)));
}

TEST(LibOfdmModulator, FramesBeyondTheSampleLimitAreRefusedUnallocated)
{
    // 2^30 bins, 16 times oversampled: 2^34 samples, more than 32 bits can count.
    lib_ofdm_modulator_t modulator;
    ASSERT_TRUE(modulator.set_fft_length(uint32{1} << 30));
    ASSERT_TRUE(modulator.set_oversampling_ratio(16));
    ASSERT_TRUE(modulator.set_symbol_number(1));
    // With no extensions, the single symbol is 2^30 x 16 = 2^34 samples.
    EXPECT_EQ(modulator.get_frame_length(), uint64{1} << 34);
    lib_iq_data_arr_t frame;
    bool done = true;
    const auto lines =
        split_lines(capture_stdout([&] { done = modulator.generate_ofdm_signal({lib_iq_data_arr_t(1, 1.0)}, frame); }));
    EXPECT_FALSE(done);
    // The frame stays empty, and the single report line must mention the sample limit.
    EXPECT_TRUE(frame.empty());
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_NE(lines[0].find("lib_ofdm_modulator_t::deal_ofdm_modulation Report: "), std::string::npos);
    EXPECT_NE(lines[0].find("sample limit"), std::string::npos);
}

TEST(LibCommonContainerAddArr, AddsInsideTheTargetOnly)
{
    lib_iq_data_arr_t target{1, 2, 3, 4};
    // Adds 10 and 20 to elements 2 and 3.
    EXPECT_TRUE(lib_common_container_t::add_arr_at_offset({10, 20}, target, 2));
    EXPECT_EQ(target, (lib_iq_data_arr_t{1, 2, 13, 24}));
    // An empty array fits at offset 4, the end of the target.
    EXPECT_TRUE(lib_common_container_t::add_arr_at_offset({}, target, 4));
    // Offset 3 with 2 values would pass the end, so nothing is added.
    EXPECT_FALSE(lib_common_container_t::add_arr_at_offset({10, 20}, target, 3));
    EXPECT_FALSE(lib_common_container_t::add_arr_at_offset({}, target, 5));
    // The largest offset is refused as well, and no failing call changes the target.
    EXPECT_FALSE(lib_common_container_t::add_arr_at_offset({1}, target, std::size_t(-1)));
    EXPECT_EQ(target, (lib_iq_data_arr_t{1, 2, 13, 24}));
}

} // namespace
