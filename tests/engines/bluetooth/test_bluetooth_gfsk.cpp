/*
 * Checks the GFSK building blocks against plain reference computations written here: filter
 * design, NRZ mapping, sample holding, Gaussian shaping, phase-accumulating modulation, the sine
 * power ramp and the reusable modulator object. The references hold each symbol for ovs samples
 * and optionally rotate by half a symbol. They then convolve in full with the designed taps, trim
 * the filter delay and accumulate phase sample by sample; library results must match within tight
 * tolerances. Bad arguments must return false, print exactly one line to the captured stdout and
 * leave the output arrays as they were. The modulator object must be configured before use and
 * must match the free function after every change of settings.
 */
#include "bluetooth_gfsk.h"
#include "lib_convolution.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <random>
#include <string>

using dsq::fp64;
using dsq::lib_iq_data_arr_t;

namespace {

constexpr fp64 k_pi = 3.14159265358979323846;
// NaN and infinity feed the bad-argument and ramp-length cases, where they must be refused or, for
// the ramp, treated as an empty ramp.
constexpr fp64 k_nan = std::numeric_limits<fp64>::quiet_NaN();
constexpr fp64 k_inf = std::numeric_limits<fp64>::infinity();

// Gives the same train for a given seed: bipolar takes ±1 from the engine's lowest bit, otherwise
// one of -3, -1, 1, 3 from the draw modulo 4.
std::vector<std::int8_t> random_levels(std::size_t n, unsigned seed, bool bipolar)
{
    std::mt19937 engine(seed);
    const std::int8_t four_levels[] = {-3, -1, 1, 3};
    std::vector<std::int8_t> out(n);
    for (auto& s : out)
        s = bipolar ? std::int8_t(engine() & 1u ? 1 : -1) : four_levels[engine() % 4];
    return out;
}

// The shaping as written: hold, rotate, full direct convolution, delay removed.
std::vector<fp64> reference_shape(const std::vector<std::int8_t>& symbols, unsigned ovs, fp64 bt, bool shift)
{
    std::vector<fp64> taps;
    // With a span of 8 symbols the filter has 8·ovs+1 taps (81 for ovs 10, as the first test
    // pins), so its delay is 4·ovs samples.
    EXPECT_TRUE(dsq::design_gaussian_filter(bt, 8, int(ovs), taps));
    std::vector<fp64> held;
    dsq::repeat_samples(symbols, held, ovs);
    // Shift moves the held train left by ovs/2 samples (integer division: 4 for ovs 8, 2 for ovs
    // 5), wrapping the first samples to the end so the length is kept.
    if (shift)
        std::rotate(held.begin(), held.begin() + ovs / 2, held.end());
    // The full convolution is 8·ovs samples longer than the held train; dropping 4·ovs at each end
    // leaves one output per held sample, e.g. 10 symbols at ovs 8: 80 + 64 samples trimmed back to
    // 80.
    const std::vector<fp64> full = dsq::common_lib::deal_real_convolution(taps, held);
    return std::vector<fp64>(full.begin() + 4 * ovs, full.end() - 4 * ovs);
}

lib_iq_data_arr_t reference_modulate(const std::vector<std::int8_t>& symbols, fp64 h, unsigned ovs, fp64 bt, bool shift)
{
    const std::vector<fp64> f = reference_shape(symbols, ovs, bt, shift);
    // The phase step per sample for a unit level is hπ/ovs, so a level-1 symbol held for ovs
    // samples advances hπ; h 0.5 and ovs 8 give about 0.196 rad per sample.
    const fp64 k = h * 0.5 * 2 * k_pi / ovs;
    lib_iq_data_arr_t iq;
    fp64 sum = 0.0;
    for (const fp64 v : f) {
        // The sum includes the current sample before it is used, so the first output already
        // carries one step.
        sum += v;
        iq.emplace_back(std::cos(k * sum), std::sin(k * sum));
    }
    return iq;
}

// Frequency between consecutive samples, radians per sample.
std::vector<fp64> instantaneous_frequency(const lib_iq_data_arr_t& iq)
{
    std::vector<fp64> f;
    for (std::size_t n = 1; n < iq.size(); ++n)
        f.push_back(std::arg(iq[n] * std::conj(iq[n - 1])));
    return f;
}

std::string run_quietly_and_capture(const std::function<void()>& fn)
{
    return brimvale_test::capture_stdout(fn);
}

} // namespace

TEST(GaussianFilter, TapsAreSymmetricWithUnitSumAndOddProductsAreRefused)
{
    std::vector<fp64> taps;
    // BT 0.5, span 8 and ovs 10: 81 taps, mirrored around the peak at index 40, summing to 1 so a
    // constant train passes at unit gain.
    ASSERT_TRUE(dsq::design_gaussian_filter(0.5, 8, 10, taps));
    ASSERT_EQ(taps.size(), 81u);
    for (std::size_t i = 0; i < 40; ++i)
        EXPECT_NEAR(taps[i], taps[80 - i], 1e-15);
    EXPECT_EQ(std::max_element(taps.begin(), taps.end()) - taps.begin(), 40);
    EXPECT_NEAR(std::accumulate(taps.begin(), taps.end(), 0.0), 1.0, 1e-12);

    const std::vector<fp64> before = taps;
    // Span 3 times ratio 5 is odd, so the design is refused with one printed line and the taps
    // stay as they were.
    const std::string out = run_quietly_and_capture([&] { EXPECT_FALSE(dsq::design_gaussian_filter(0.5, 3, 5, taps)); });
    EXPECT_EQ(out, "error filter len(3) or oversimple(5)\n");
    EXPECT_EQ(taps, before);
}

TEST(GfskSymbols, BitsAndHeldSamplesAppend)
{
    std::vector<std::int8_t> symbols = {7};
    // Both helpers append: the 7 already there stays first, true becomes +1 and false -1.
    dsq::bits_to_nrz({true, false, true}, symbols);
    EXPECT_EQ(symbols, (std::vector<std::int8_t>{7, 1, -1, 1}));

    std::vector<fp64> samples = {0.5};
    dsq::repeat_samples({1, -1}, samples, 3);
    EXPECT_EQ(samples, (std::vector<fp64>{0.5, 1, 1, 1, -1, -1, -1}));
}

// One shaping case: samples per symbol, train length, bandwidth-time product, and whether the
// levels are ±1 or four-level.
struct shape_case_t {
    unsigned ovs;
    std::size_t symbols;
    fp64 bt;
    bool bipolar;
};

// Short trains (all ends), trains just long enough for a middle, odd ratios, four levels.
const shape_case_t k_shape_cases[] = {
    {8, 1, 0.5, true},  {10, 3, 0.5, true},  {5, 9, 0.5, true},   {10, 10, 0.3, true},
    {8, 11, 0.5, true}, {2, 40, 0.5, true},  {13, 64, 0.3, false}, {10, 300, 0.5, false},
    {8, 1500, 0.5, true}, {7, 1200, 0.3, true},
};

TEST(GfskShaping, EqualsTheDirectConvolutionOfTheHeldTrain)
{
    for (const shape_case_t& c : k_shape_cases) {
        for (const bool shift : {false, true}) {
            SCOPED_TRACE("ovs " + std::to_string(c.ovs) + " symbols " + std::to_string(c.symbols) + " shift " +
                         std::to_string(shift));
            // The seed differs per case, e.g. 10 symbols at ovs 10 gives 320.
            const auto symbols = random_levels(c.symbols, unsigned(c.symbols * 31 + c.ovs), c.bipolar);
            // The size check below shows that shaping replaces the vector's contents: the
            // placeholder 42.0 must not survive.
            std::vector<fp64> shaped = {42.0};
            ASSERT_TRUE(dsq::gaussian_shape_nrz(symbols, shaped, c.ovs, c.bt, shift));
            const std::vector<fp64> expected = reference_shape(symbols, c.ovs, c.bt, shift);
            ASSERT_EQ(shaped.size(), expected.size());
            fp64 worst = 0.0;
            for (std::size_t n = 0; n < shaped.size(); ++n)
                worst = std::max(worst, std::abs(shaped[n] - expected[n]));
            EXPECT_LT(worst, 1e-12);
        }
    }
}

TEST(GfskModulation, EqualsTheRunningPhaseOfTheShapedTrain)
{
    // 3000 symbols take the tabled path, the shorter trains and four levels the direct one.
    const shape_case_t cases[] = {{8, 3000, 0.5, true}, {10, 3000, 0.5, true}, {5, 2000, 0.3, true},
                                  {8, 200, 0.5, true},  {10, 30, 0.5, false}};
    for (const shape_case_t& c : cases) {
        for (const bool shift : {false, true}) {
            SCOPED_TRACE("ovs " + std::to_string(c.ovs) + " symbols " + std::to_string(c.symbols) + " shift " +
                         std::to_string(shift));
            const auto symbols = random_levels(c.symbols, unsigned(c.symbols + c.ovs), c.bipolar);
            // Unlike shaping, modulation appends: this first sample must stay in front.
            lib_iq_data_arr_t iq = {{0.25, -0.5}};
            ASSERT_TRUE(dsq::gfsk_modulate(symbols, 0.32, c.ovs, c.bt, iq, shift));
            const lib_iq_data_arr_t expected = reference_modulate(symbols, 0.32, c.ovs, c.bt, shift);
            ASSERT_EQ(iq.size(), expected.size() + 1);
            EXPECT_EQ(iq[0], std::complex<fp64>(0.25, -0.5)); // appended, earlier samples kept
            fp64 worst = 0.0;
            for (std::size_t n = 0; n < expected.size(); ++n) {
                worst = std::max(worst, std::abs(iq[n + 1] - expected[n]));
                // Every modulated sample lies on the unit circle, whatever the shaped level.
                ASSERT_NEAR(std::abs(iq[n + 1]), 1.0, 1e-12);
            }
            // Looser than the shaping bound because phase errors accumulate over thousands of
            // samples.
            EXPECT_LT(worst, 1e-9);
        }
    }
    lib_iq_data_arr_t untouched = {{1.0, 2.0}};
    // An empty train is accepted and adds nothing.
    EXPECT_TRUE(dsq::gfsk_modulate({}, 0.5, 8, 0.5, untouched, false));
    EXPECT_EQ(untouched, (lib_iq_data_arr_t{{1.0, 2.0}}));
}

TEST(GfskModulation, LongRunsAdvanceHPiPerSymbol)
{
    struct run_case_t {
        unsigned ovs;
        fp64 h;
        std::size_t run; // symbols of each sign; 2 x 600 takes the tabled path
    };
    for (const run_case_t& c : {run_case_t{8, 0.5, 600}, run_case_t{10, 0.5, 600}, run_case_t{10, 0.32, 100},
                                run_case_t{8, 0.32, 100}}) {
        SCOPED_TRACE("ovs " + std::to_string(c.ovs) + " h " + std::to_string(c.h));
        std::vector<std::int8_t> symbols(c.run, 1);
        symbols.insert(symbols.end(), c.run, -1);
        lib_iq_data_arr_t iq;
        ASSERT_TRUE(dsq::gfsk_modulate(symbols, c.h, c.ovs, 0.5, iq, false));
        // One output sample per held sample: symbols × ovs.
        ASSERT_EQ(iq.size(), symbols.size() * c.ovs);
        // Checked half-way through each run, far from the sign change, where the shaped level has
        // settled at ±1: h 0.5 and ovs 8 give ±π/2 per symbol and ±π/16 per sample.
        for (const std::size_t symbol : {c.run / 2, c.run + c.run / 2}) {
            const std::size_t n = symbol * c.ovs;
            const fp64 expected = symbol < c.run ? c.h * k_pi : -c.h * k_pi;
            EXPECT_NEAR(std::arg(iq[n + c.ovs] * std::conj(iq[n])), expected, 1e-9);
            EXPECT_NEAR(std::arg(iq[n + 1] * std::conj(iq[n])), expected / c.ovs, 1e-9);
        }
    }
}

TEST(GfskModulation, PeakDeviationRatioFollowsTheGaussianPulse)
{
    const unsigned ovs = 16;
    for (const fp64 bt : {0.5, 0.3}) {
        SCOPED_TRACE("BT " + std::to_string(bt));
        // Frequency pulse of one held symbol centred on 0: the rectangle of one symbol through
        // the Gaussian filter, in closed form.
        const fp64 a = std::sqrt(std::log(2.0) / 2.0) / bt;
        const auto pulse = [a](fp64 t) {
            return 0.5 * (std::erf(k_pi * (t + 0.5) / a) - std::erf(k_pi * (t - 0.5) / a));
        };
        // Sums the pulse over 80 shifts of the repeating pattern (the double modulo maps negative
        // k into the period) and searches one period in steps of 1e-3 symbols.
        const auto peak_of = [&](const std::vector<int>& period) {
            fp64 peak = 0.0;
            for (fp64 t = 0.0; t < fp64(period.size()); t += 1e-3) {
                fp64 f = 0.0;
                for (int k = -40; k < 40; ++k)
                    f += period[std::size_t((k % int(period.size()) + int(period.size())) % int(period.size()))] *
                         pulse(t - k);
                peak = std::max(peak, f);
            }
            return peak;
        };
        // Alternating ±1 never lets the frequency settle, so its peak is below that of runs of
        // four and the expected ratio is below 1.
        const fp64 expected = peak_of({1, -1}) / peak_of({1, 1, 1, 1, -1, -1, -1, -1});

        const auto measured_peak = [&](const std::vector<int>& period) {
            std::vector<std::int8_t> symbols;
            for (int rep = 0; rep < 40; ++rep)
                for (const int s : period)
                    symbols.push_back(std::int8_t(s));
            lib_iq_data_arr_t iq;
            EXPECT_TRUE(dsq::gfsk_modulate(symbols, 0.32, ovs, bt, iq, false));
            const std::vector<fp64> f = instantaneous_frequency(iq);
            // Away from the ends, where the train is periodic.
            return *std::max_element(f.begin() + 16 * ovs, f.end() - 16 * ovs);
        };
        const fp64 ratio = measured_peak({1, -1}) / measured_peak({1, 1, 1, 1, -1, -1, -1, -1});
        EXPECT_NEAR(ratio / expected, 1.0, 0.02);
        EXPECT_LT(ratio, 1.0);
    }
}

TEST(SineRamp, ScalesBothEndsAndKeepsTheLength)
{
    // Ramp of 10 on 40 samples: the first 10 are scaled up and the last 10 mirrored; at k 0 the
    // factor is (sin(-0.4π)+1)/2, about 0.024.
    lib_iq_data_arr_t iq(40, {1.0, -1.0});
    const std::string out = run_quietly_and_capture([&] { EXPECT_TRUE(dsq::apply_sine_ramp(iq, 10)); });
    EXPECT_EQ(out, "sin_wave_up.size() = 10\n");
    ASSERT_EQ(iq.size(), 40u);
    for (std::size_t k = 0; k < 10; ++k) {
        const fp64 up = (std::sin(-k_pi / 2 + fp64(k + 1) * k_pi / 10) + 1) / 2;
        EXPECT_NEAR(iq[k].real(), up, 1e-12);
        EXPECT_NEAR(iq[k].imag(), -up, 1e-12);
        EXPECT_NEAR(iq[39 - k].real(), up, 1e-12);
    }
    // At k 9 the factor is exactly 1, so the last ramp sample at each end equals the input.
    EXPECT_EQ(iq[9], std::complex<fp64>(1.0, -1.0));
    EXPECT_EQ(iq[30], std::complex<fp64>(1.0, -1.0));
    for (std::size_t k = 10; k < 30; ++k)
        EXPECT_EQ(iq[k], std::complex<fp64>(1.0, -1.0));

    // Repeated addition leaves one more value below the limit for n = 6.
    lib_iq_data_arr_t six(20, {1.0, 0.0});
    EXPECT_EQ(run_quietly_and_capture([&] { dsq::apply_sine_ramp(six, 6); }), "sin_wave_up.size() = 7\n");
    // The seventh value, at k 6, is (sin(-π/2+7π/6)+1)/2, which is (sin(2π/3)+1)/2.
    EXPECT_NEAR(six[6].real(), (std::sin(2 * k_pi / 3) + 1) / 2, 1e-12);
}

TEST(SineRamp, UnusableLengthsEndWithoutChangingTheArray)
{
    struct ramp_case_t {
        fp64 n;
        const char* output;
        bool accepted;
    };
    // This prefix starts the one report line for lengths that the 5-sample array cannot take (6
    // and 1e300).
    const std::string too_long = "bluetooth_gfsk::apply_sine_ramp Report: Ramp length ";
    // Zero, negative, NaN and infinite lengths are accepted as an empty ramp; finite lengths above
    // the array size are refused. In both cases the samples stay unchanged.
    const ramp_case_t cases[] = {
        {0.0, "sin_wave_up.size() = 0\n", true},  {-3.0, "sin_wave_up.size() = 0\n", true},
        {k_nan, "sin_wave_up.size() = 0\n", true}, {k_inf, "sin_wave_up.size() = 0\n", true},
        {6.0, nullptr, false},                     {1e300, nullptr, false},
    };
    for (const ramp_case_t& c : cases) {
        SCOPED_TRACE(c.n);
        lib_iq_data_arr_t iq(5, {0.5, 0.25});
        const lib_iq_data_arr_t before = iq;
        // Set to the opposite of the expected answer, so the check fails if the call never assigns
        // it.
        bool accepted = !c.accepted;
        const std::string out = run_quietly_and_capture([&] { accepted = dsq::apply_sine_ramp(iq, c.n); });
        EXPECT_EQ(accepted, c.accepted);
        EXPECT_EQ(iq, before);
        if (c.output) {
            EXPECT_EQ(out, c.output);
        } else {
            EXPECT_EQ(brimvale_test::split_lines(out).size(), 1u);
            // rfind from position 0 tests that the output starts with the prefix.
            EXPECT_EQ(out.rfind(too_long, 0), 0u) << out;
        }
    }
}

TEST(GfskModulation, BadArgumentsAreReportedWithoutOutput)
{
    struct bad_case_t {
        unsigned ovs;
        fp64 bt;
        fp64 h;
    };
    const bad_case_t cases[] = {{0, 0.5, 0.5}, {8, 0.0, 0.5},  {8, -0.5, 0.5}, {8, k_nan, 0.5},
                                {8, k_inf, 0.5}, {8, 0.5, 0.0}, {8, 0.5, k_nan}, {8, 0.5, -k_inf}};
    const std::vector<std::int8_t> symbols = {1, -1, 1};
    for (const bad_case_t& c : cases) {
        SCOPED_TRACE("ovs " + std::to_string(c.ovs) + " bt " + std::to_string(c.bt) + " h " + std::to_string(c.h));
        lib_iq_data_arr_t iq = {{1.0, 0.0}};
        // Each bad ovs, BT or h is refused with one report line, and the one sample already
        // present is kept.
        std::string out = run_quietly_and_capture([&] { EXPECT_FALSE(dsq::gfsk_modulate(symbols, c.h, c.ovs, c.bt, iq, true)); });
        EXPECT_EQ(iq.size(), 1u);
        EXPECT_EQ(brimvale_test::split_lines(out).size(), 1u);
        EXPECT_EQ(out.rfind("bluetooth_gfsk::gfsk_modulate Report: ", 0), 0u) << out;
        // Shaping takes no h, so only the cases whose fault is ovs or BT are run through it as
        // well.
        if (std::isfinite(c.h) && c.h > 0) {
            std::vector<fp64> shaped = {3.0};
            out = run_quietly_and_capture([&] { EXPECT_FALSE(dsq::gaussian_shape_nrz(symbols, shaped, c.ovs, c.bt, false)); });
            EXPECT_EQ(shaped, std::vector<fp64>{3.0});
            EXPECT_EQ(brimvale_test::split_lines(out).size(), 1u);
        }
    }
    std::vector<fp64> taps = {1.0};
    run_quietly_and_capture([&] {
        // A zero ratio and a NaN BT are refused too, leaving the taps as they were.
        EXPECT_FALSE(dsq::design_gaussian_filter(0.5, 8, 0, taps));
        EXPECT_FALSE(dsq::design_gaussian_filter(k_nan, 8, 8, taps));
    });
    EXPECT_EQ(taps, std::vector<fp64>{1.0});
}

TEST(GfskModulator, ReusedAcrossSettingsEqualsTheFreshHelper)
{
    // Long enough for the phase tables; the settings change between bursts, and back.
    std::vector<std::int8_t> symbols;
    std::mt19937 engine(7);
    for (int i = 0; i < 3000; ++i)
        symbols.push_back(engine() & 1u ? 1 : -1);
    struct setting_t {
        fp64 h;
        unsigned ovs;
        bool shift;
    };
    // The settings change h, then ovs and shift, then return to the first, so state kept from an
    // earlier configuration must not leak into a later burst.
    const setting_t settings[] = {{0.5, 10, false}, {0.45, 10, false}, {0.5, 8, true}, {0.5, 10, false}};
    dsq::gfsk_modulator_t modulator;
    for (const setting_t& s : settings) {
        lib_iq_data_arr_t reused, fresh;
        ASSERT_TRUE(modulator.configure(s.h, s.ovs, 0.5, s.shift));
        ASSERT_TRUE(modulator.modulate(symbols, reused));
        ASSERT_TRUE(dsq::gfsk_modulate(symbols, s.h, s.ovs, 0.5, fresh, s.shift));
        EXPECT_EQ(fresh, reused) << s.h << " " << s.ovs;
    }
    lib_iq_data_arr_t untouched;
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(modulator.configure(0.0, 10, 0.5, false)); });
    bool ok = true;
    // A modulator that was never configured refuses to modulate and writes nothing.
    brimvale_test::capture_stdout([&] { ok = dsq::gfsk_modulator_t().modulate(symbols, untouched); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(untouched.empty());
}

namespace {

// Levels of one of the alphabets the modulator tables (two or four levels, three with the
// carrier's 0) or cannot (five levels: shaped and modulated directly).
std::vector<std::int8_t> alphabet_levels(std::size_t n, unsigned seed, const std::vector<std::int8_t>& alphabet)
{
    // Each level is drawn uniformly from the alphabet, taking the draw modulo the alphabet size.
    std::mt19937 engine(seed);
    std::vector<std::int8_t> levels(n);
    for (std::int8_t& level : levels)
        level = alphabet[engine() % alphabet.size()];
    return levels;
}

} // namespace

TEST(GfskModulation, WrittenTrainFollowsTheShapedPhaseAndTheRamp)
{
    struct into_case_t {
        std::vector<std::int8_t> alphabet;
        bool gaussian;
        unsigned ovs;
        fp64 slope;
        std::size_t bend; // in samples; 37 lies inside a symbol
    };
    const std::size_t symbols = 1500;
    const into_case_t cases[] = {
        {{-1, 1}, true, 8, 0.0, 0},          {{-1, 1}, true, 8, 0.003, 0},       {{-1, 1}, true, 8, -0.002, 37},
        {{-3, -1, 1, 3}, true, 8, 0.001, 37}, {{-3, -1, 1, 3}, true, 5, 0.0, 0},  {{-1, 0, 1}, true, 8, 0.001, 400},
        {{-3, -1, 0, 1, 3}, true, 8, 0.001, 37}, {{-1, 1}, false, 8, 0.002, 37}, {{-3, -1, 1, 3}, false, 6, 0.0, 0},
        {{-1, 1}, true, 8, 0.001, symbols * 8 + 5},
    };
    dsq::gfsk_modulator_t modulator;
    for (const into_case_t& c : cases) {
        SCOPED_TRACE("levels " + std::to_string(c.alphabet.size()) + " gaussian " + std::to_string(c.gaussian) +
                     " ovs " + std::to_string(c.ovs) + " bend " + std::to_string(c.bend));
        const auto levels = alphabet_levels(symbols, unsigned(c.ovs + c.bend), c.alphabet);
        // The pulse is configured before the phase step is set; gaussian false selects a plain
        // held rectangle, as the reference below mirrors.
        ASSERT_TRUE(modulator.configure_pulse(c.ovs, 0.5, c.gaussian));
        // Equivalent to a modulation index of 0.4 at this ratio.
        const fp64 k = 0.4 * k_pi / c.ovs;
        modulator.set_phase_step(k);
        std::vector<fp64> shaped;
        if (c.gaussian) {
            shaped = reference_shape(levels, c.ovs, 0.5, false);
        } else {
            for (const std::int8_t level : levels)
                shaped.insert(shaped.end(), c.ovs, fp64(level));
        }
        fp64 sum = 0.0;
        // The shaped sum is the total of all shaped samples, i.e. the whole train's phase advance
        // divided by k.
        ASSERT_TRUE(modulator.shaped_sum(levels, sum));
        EXPECT_NEAR(sum, std::accumulate(shaped.begin(), shaped.end(), 0.0), 1e-9);
        // The buffer is sized by the modulator itself; the loop below relies on it having one
        // sample per shaped sample.
        lib_iq_data_arr_t iq(modulator.samples(levels.size()));
        fp64 top = 0.0;
        // Writes into the raw buffer, adding a linear phase slope from the bend on, and reports
        // the largest component magnitude in top.
        ASSERT_TRUE(modulator.modulate_into(levels, c.slope, c.bend, iq.data(), top));
        fp64 running = 0.0;
        fp64 worst = 0.0;
        fp64 largest = 0.0;
        for (std::size_t n = 0; n < iq.size(); ++n) {
            running += shaped[n];
            // The extra phase is slope × max(n, bend): held at slope·bend up to the bend, then
            // growing; with bend 37 and slope 0.001, samples 0 to 37 carry 0.037 and sample 100
            // carries 0.1. The last case bends past the train, so the whole train carries a
            // constant offset.
            worst = std::max(worst, std::abs(iq[n] - std::polar(1.0, k * running + c.slope * fp64(std::max(n, c.bend)))));
            largest = std::max({largest, std::fabs(iq[n].real()), std::fabs(iq[n].imag())});
        }
        EXPECT_LT(worst, 1e-11);
        // Compared exactly: top must be the largest real or imaginary magnitude actually written.
        EXPECT_EQ(top, largest);
    }
}
