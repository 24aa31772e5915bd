// The custom OFDM generator: a small frame against a direct DFT sum written from the definitions,
// repetition, empty frames, phase, filter types, mirror, crest-factor reduction, multicarrier and
// the size refusal.
#include "custom_ofdm_baseband_signal_process.h"
#include "test_support.h"

#include "signal_lib/lib_crest_factor_reduce.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/plib.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_baseband_signal_process_t;
using dsq::custom_ofdm_mod::custom_ofdm_basic_setting_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using dsq::custom_ofdm_mod::custom_ofdm_setting_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;
constexpr fp64 k_pi = 3.14159265358979323846;

// Divides every sample by the largest magnitude, so the peak becomes 1. Each comparison below
// builds its reference from the definitions at an arbitrary scale and expects the generator's
// frame at this same unit-peak scale.
void peak_normalise(lib_iq_data_arr_t& x)
{
    fp64 peak = 0.0;
    for (const iq_t& v : x)
        peak = std::max(peak, std::abs(v));
    for (iq_t& v : x)
        v /= peak;
}

// Records a failure when the sizes differ, but still compares only the shared leading samples so
// that a short frame cannot index past its end. It returns the largest complex distance, so one
// bad sample is enough to fail a tolerance.
fp64 max_difference(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b)
{
    EXPECT_EQ(a.size(), b.size());
    fp64 worst = 0.0;
    for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
        worst = std::max(worst, std::abs(a[i] - b[i]));
    return worst;
}

// Returns peak magnitude over root-mean-square. For example, a constant-magnitude tone gives 1,
// and peaky multicarrier data gives more.
fp64 peak_to_rms(const lib_iq_data_arr_t& x)
{
    fp64 peak = 0.0;
    fp64 power = 0.0;
    for (const iq_t& v : x) {
        peak = std::max(peak, std::abs(v));
        power += std::norm(v);
    }
    return peak / std::sqrt(power / fp64(x.size()));
}

// One IQ-valued block of the given type on every listed subcarrier of every listed symbol.
custom_ofdm_resource_block_t iq_block(int32 type, std::vector<int32> symbols, std::vector<int32> subcarriers,
                                      const lib_iq_data_arr_t& values)
{
    custom_ofdm_resource_block_t block(type);
    block.set_payload_type(ofdm::k_payload_iq_value);
    ofdm::custom_ofdm_resource_group_t group;
    group.symbol_index_arr = std::move(symbols);
    group.subcarrier_index_arr = std::move(subcarriers);
    // EXPECT rather than ASSERT because ASSERT can only be used in functions returning void; a
    // refused setter is still recorded as a failure.
    EXPECT_TRUE(block.set_resource_group_list({group}));
    EXPECT_TRUE(block.set_payload_iq_data(values));
    return block;
}

// A generator over an empty frame of the given numerology: no window, no filter, no idle part.
struct CustomOfdmGenerator : ::testing::Test {
    // Fixes the system rate at 1 MHz, so the output rate is ratio MHz. It removes idle time,
    // prefix, suffix and window, and clears the blocks so each test fills an empty grid itself.
    void numerology(int32 fft_length, int32 symbols, int32 ratio)
    {
        setting().set_system_sample_frequency(1e6);
        setting().set_oversampling_ratio(ratio);
        setting().set_fft_length(fft_length);
        setting().set_frame_symbol_number(symbols);
        basic().set_frame_idle_interval(0.0);
        basic().reset_cyclic_prefix(0.0);
        basic().reset_cyclic_suffix(0.0);
        basic().set_window_beta(0.0);
        setting().get_resource_manager().clear_resource_blocks();
    }
    // One data block carrying a tone of value 1 on subcarrier k in every symbol.
    void single_tone(int32 k)
    {
        // Lists symbols 0 .. count - 1, and the block gets one value per symbol, so the payload
        // size matches the symbol count times one subcarrier.
        std::vector<int32> symbols;
        for (int32 s = 0; s < basic().get_frame_symbol_number(); ++s)
            symbols.push_back(s);
        setting().get_resource_manager().set_resource_block_list(
            {iq_block(ofdm::k_block_data, symbols, {k}, lib_iq_data_arr_t(symbols.size(), iq_t(1.0, 0.0)))});
    }
    // A 64-point frame of 4 symbols at ratio 2 with random-looking data on 48 subcarriers.
    void busy_frame()
    {
        // Subcarriers -24 .. 24 without DC give 48 entries. The payload comes from the modulation
        // setting, not from IQ values, and a later test requires it to be the same on every
        // generation.
        numerology(64, 4, 2);
        std::vector<int32> subcarriers;
        for (int32 k = -24; k <= 24; ++k)
            if (k != 0)
                subcarriers.push_back(k);
        custom_ofdm_resource_block_t block(ofdm::k_block_data);
        ofdm::custom_ofdm_resource_group_t group;
        group.symbol_index_arr = {0, 1, 2, 3};
        group.subcarrier_index_arr = subcarriers;
        ASSERT_TRUE(block.set_resource_group_list({group}));
        ASSERT_TRUE(block.set_modulation_type(5)); // 64QAM
        setting().get_resource_manager().set_resource_block_list({block});
    }
    // Failures are recorded but the frame is still returned, possibly empty; max_difference then
    // also flags the size mismatch.
    lib_iq_data_arr_t generate_frame()
    {
        lib_iq_data_arr_t frame;
        EXPECT_TRUE(generator.generate_baseband_signal());
        EXPECT_TRUE(generator.get_frame_data(frame));
        return frame;
    }
    // These return references into the generator's own setting, so a change made between two
    // generate_frame calls applies to the next generation.
    custom_ofdm_setting_t& setting() { return generator.get_setting(); }
    custom_ofdm_basic_setting_t& basic() { return generator.get_setting().get_basic_setting(); }
    custom_ofdm_baseband_signal_process_t generator;
};

// The frame written from the definitions: symbol s is sum_k X[s][k] exp(j 2 pi k n / L) over
// its n = -prefix .. L - 1 + suffix, the symbols one after the other, then the idle zeros; then
// either the half-subcarrier shift over the whole frame or the initial phase.
lib_iq_data_arr_t direct_frame(const std::vector<std::vector<iq_t>>& values, int32 n, int32 ratio,
                               const std::vector<int32>& prefixes, const std::vector<int32>& suffixes, int32 idle,
                               fp64 phase_degrees, int32 shift_halves)
{
    // The transform length at the output rate, for example N 8 and R 2 give L 16; subcarrier k
    // then turns k / L cycles per sample, and the oversampled bins stay empty.
    const int32 length = ratio * n;
    lib_iq_data_arr_t frame;
    for (std::size_t s = 0; s < values.size(); ++s) {
        // Starting t at -prefix makes the prefix the symbol's last samples, by periodicity in L,
        // and the suffix wraps to its first samples.
        for (int32 t = -prefixes[s]; t < length + suffixes[s]; ++t) {
            iq_t sum(0.0, 0.0);
            for (int32 c = 0; c < n; ++c) {
                // Column c is subcarrier c - n/2, so for n 8 column 0 is -4 and column 7 is +3,
                // matching the + 4 used when filling values.
                const fp64 angle = 2.0 * k_pi * fp64((c - n / 2) * t) / fp64(length);
                sum += values[s][std::size_t(c)] * iq_t(std::cos(angle), std::sin(angle));
            }
            frame.push_back(sum);
        }
    }
    frame.insert(frame.end(), std::size_t(idle), iq_t(0.0, 0.0));
    // The index i runs over the whole frame, prefixes and idle part included, not per symbol. A
    // positive shift_halves replaces the initial phase entirely instead of adding to it.
    for (std::size_t i = 0; i < frame.size(); ++i) {
        // The shift is half a subcarrier per step of shift_halves: 0.5 / L cycles per sample each.
        const fp64 angle = shift_halves > 0 ? 2.0 * k_pi * 0.5 * shift_halves * fp64(i) / fp64(length)
                                            : phase_degrees * k_pi / 180.0;
        frame[i] *= iq_t(std::cos(angle), std::sin(angle));
    }
    peak_normalise(frame);
    return frame;
}

TEST_F(CustomOfdmGenerator, SmallFrameMatchesTheDirectSum)
{
    // N 8, R 2 (L 16), three symbols; prefixes 4, 8 (entry for symbol 1), 4; suffixes 2;
    // idle 7 samples at the output rate, of which the whole multiples of R remain: 6.
    numerology(8, 3, 2);
    // Fractions of a symbol: 0.25 of L 16 is 4 samples, and 0.125 below is 2.
    basic().reset_cyclic_prefix(0.25);
    // The prefix for symbol 1 only is 0.5 of 16, so 8 samples; the other symbols keep the default
    // of 4.
    custom_ofdm_cyclic_length_t entry(0.5);
    entry.set_symbol_index_arr(3, {1});
    ASSERT_TRUE(basic().set_cyclic_prefix_length_config({entry}));
    basic().reset_cyclic_suffix(0.125);
    // 3.5 us at the 2 MHz output rate is 7 samples.
    basic().set_frame_idle_interval(3.5e-6);
    basic().set_initial_phase(30.0);

    std::vector<std::vector<iq_t>> values(3, std::vector<iq_t>(8, iq_t(0.0, 0.0)));
    const std::vector<std::pair<int32, int32>> cells = {{0, -4}, {0, 1}, {0, 3}, {1, -2}, {1, 0}, {2, 2}, {2, -1}};
    std::vector<custom_ofdm_resource_block_t> blocks;
    for (std::size_t i = 0; i < cells.size(); ++i) {
        // Gives each cell a distinct value, for example i 0 gives (-0.7, 0.5) and i 1 gives (-0.4,
        // 0.3), so a swapped cell or subcarrier sign would show.
        const iq_t v(0.3 * fp64(i) - 0.7, 0.5 - 0.2 * fp64(i * i % 5));
        // Each cell is its own block of one symbol, one subcarrier and one value. The reference
        // column is the subcarrier plus n/2.
        values[std::size_t(cells[i].first)][std::size_t(cells[i].second + 4)] = v;
        blocks.push_back(iq_block(ofdm::k_block_data, {cells[i].first}, {cells[i].second}, {v}));
    }
    setting().get_resource_manager().set_resource_block_list(blocks);

    const lib_iq_data_arr_t frame = generate_frame();
    EXPECT_LT(max_difference(frame, direct_frame(values, 8, 2, {4, 8, 4}, {2, 2, 2}, 6, 30.0, 0)), 1e-12);

    // The reference passes phase 0 and 3 half steps, so the 30 degree phase set above must have no
    // effect once the shift is on.
    basic().half_subcarrier_shift_enable = true;
    basic().set_half_subcarrier_shift_value(3);
    const lib_iq_data_arr_t shifted = generate_frame();
    EXPECT_LT(max_difference(shifted, direct_frame(values, 8, 2, {4, 8, 4}, {2, 2, 2}, 6, 0.0, 3)), 1e-12);
    // The reported frame RMS is that of the normalised frame that was handed out.
    EXPECT_NEAR(generator.get_frame_rms(), dsq::common_lib::plib_t::get_complex_array_rms(shifted), 1e-15);
}

TEST_F(CustomOfdmGenerator, WaveformRepeatsTheFrame)
{
    setting().preset();
    setting().set_waveform_frame_number(3);
    ASSERT_TRUE(generator.generate_baseband_signal());
    lib_iq_data_arr_t frame;
    ASSERT_TRUE(generator.get_frame_data(frame));
    // The frame length reported by the generator equals the sample count of the frame it returns.
    ASSERT_EQ(frame.size(), 20800u); // the default 64-point layout
    EXPECT_EQ(generator.get_frame_length(), 20800u);
    ASSERT_EQ(generator.get_waveform().size(), 3 * frame.size());
    // The waveform is the frame copied three times back to back, and each copy is compared at
    // offset f times the frame size.
    for (std::size_t f = 0; f < 3; ++f)
        EXPECT_TRUE(std::equal(frame.begin(), frame.end(), generator.get_waveform().begin() + std::ptrdiff_t(f * frame.size())));
}

TEST_F(CustomOfdmGenerator, AllDisabledFrameIsZeroAndStillGenerated)
{
    // Blocks are numbered from 1 through the count.
    for (int32 b = 1; b <= setting().get_resource_manager().get_block_count(); ++b)
        setting().get_resource_manager().get_resource_block(b).enable = false;
    ASSERT_TRUE(generator.generate_baseband_signal());
    EXPECT_TRUE(generator.is_generated());
    // With nothing enabled the frame RMS is exactly 0 and every sample is an exact zero, not NaN.
    // A zero frame therefore is not divided by its zero peak.
    EXPECT_EQ(generator.get_frame_rms(), 0.0);
    const lib_iq_data_arr_t frame = generate_frame();
    EXPECT_FALSE(frame.empty());
    EXPECT_TRUE(std::all_of(frame.begin(), frame.end(), [](const iq_t& v) { return v == iq_t(0.0, 0.0); }));
}

TEST_F(CustomOfdmGenerator, PhaseWrapsAndIsIgnoredUnderTheShift)
{
    // 64 points at ratio 1 with no prefix: each symbol is exactly 64 samples.
    numerology(64, 2, 1);
    single_tone(1);
    const lib_iq_data_arr_t plain = generate_frame();
    for (std::size_t n = 0; n < plain.size(); ++n)
        ASSERT_NEAR(std::abs(plain[n] - std::polar(1.0, 2.0 * k_pi * fp64(n % 64) / 64.0)), 0.0, 1e-12);
    // 360 degrees wraps to the same frame as 0, within 1e-15.
    basic().set_initial_phase(360.0);
    EXPECT_LT(max_difference(generate_frame(), plain), 1e-15);
    // 90 degrees multiplies every sample by j.
    basic().set_initial_phase(90.0);
    lib_iq_data_arr_t turned = plain;
    for (iq_t& v : turned)
        v *= iq_t(0.0, 1.0);
    EXPECT_LT(max_difference(generate_frame(), turned), 1e-12);
    // With the shift on, changing the phase from 90 to 0 must not change the frame.
    basic().half_subcarrier_shift_enable = true;
    const lib_iq_data_arr_t shifted = generate_frame();
    basic().set_initial_phase(0.0);
    EXPECT_LT(max_difference(generate_frame(), shifted), 1e-15);
}

TEST_F(CustomOfdmGenerator, FilterTypesAgreeAndOneUnitTapChangesNothing)
{
    busy_frame();
    const lib_iq_data_arr_t unfiltered = generate_frame();
    basic().baseband_filter_enable = true;
    // 400 kHz against the 1 MHz Nyquist of the 2 MHz output rate, low enough that the rectangle
    // filter moves samples by more than 1e-3.
    basic().set_baseband_filter_cutoff_frequency(4e5);
    basic().baseband_filter_type = custom_ofdm_basic_setting_t::k_filter_rectangle;
    const lib_iq_data_arr_t reference = generate_frame();
    EXPECT_GT(max_difference(reference, unfiltered), 1e-3);
    for (int32 type : {custom_ofdm_basic_setting_t::k_filter_hanning, custom_ofdm_basic_setting_t::k_filter_flat_top,
                       custom_ofdm_basic_setting_t::k_filter_blackman}) {
        basic().baseband_filter_type = type;
        // An exact equality: in this setup Hanning, flat top and Blackman produce bit-identical
        // frames to the rectangle.
        EXPECT_EQ(generate_frame(), reference) << "type " << type;
    }
    basic().baseband_filter_type = custom_ofdm_basic_setting_t::k_filter_user_defined;
    // A single unit tap is an identity filter, so the frame returns to the unfiltered one.
    ASSERT_TRUE(basic().set_baseband_filter_user_data({iq_t(1.0, 0.0)}));
    EXPECT_LT(max_difference(generate_frame(), unfiltered), 1e-12);
}

TEST_F(CustomOfdmGenerator, MirrorConjugatesAndPowerReferenceChangesNothing)
{
    busy_frame();
    basic().set_initial_phase(40.0);
    const lib_iq_data_arr_t plain = generate_frame();
    setting().set_power_reference_type(custom_ofdm_setting_t::k_power_reference_all_symbol);
    // Switching the power reference to all symbols leaves the normalised frame bit-identical.
    EXPECT_EQ(generate_frame(), plain);
    setting().set_mirror_spectrum_enable(true);
    lib_iq_data_arr_t conjugate = plain;
    for (iq_t& v : conjugate)
        v = std::conj(v);
    // Mirroring conjugates the whole frame, the 40 degree phase included, so the phase appears
    // negated.
    EXPECT_LT(max_difference(generate_frame(), conjugate), 1e-15);
}

TEST_F(CustomOfdmGenerator, CrestFactorReductionLowersThePeakToRms)
{
    busy_frame();
    const fp64 before = peak_to_rms(generate_frame());
    setting().set_cfr_enable(true);
    setting().set_cfr_target(4.0);
    setting().set_cfr_iteration_max(8);
    const fp64 after = peak_to_rms(generate_frame());
    // Requires at least a 10% drop in peak to RMS with the reduction on.
    EXPECT_LT(after, before * 0.9) << before << " -> " << after;
}

// A mask the reduction cannot use, or a carrier it cannot place, fails the generation: the peaks
// would stay while the waveform claims the reduction.
TEST_F(CustomOfdmGenerator, UnusableMaskOrCarrierFailsTheGeneration)
{
    // Each case names itself, spoils one setting and gives the report line the failed generation
    // must print.
    const struct {
        const char* what;
        std::function<void(custom_ofdm_setting_t&)> spoil;
        const char* report;
    } cases[] = {
        {"mask beyond Nyquist",
         [](custom_ofdm_setting_t& s) {
             s.set_cfr_enable(true);
             // Mask corners at +-3 MHz lie beyond the 1 MHz Nyquist frequency.
             s.set_cfr_filter_mask({{-3e6, -100.0}, {-0.5e6, 0.0}, {0.5e6, 0.0}, {3e6, -100.0}});
         },
         "Crest Factor Reduction Failed!"},
        {"carrier beyond Nyquist",
         [](custom_ofdm_setting_t& s) {
             s.get_multicarrier().set_multicarrier_enable(true);
             // The second carrier at 5 MHz lies beyond Nyquist.
             s.get_multicarrier().set_frequency_offset_arr({0.0, 5e6});
         },
         "Multicarrier Failed!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        busy_frame(); // 2 MHz output rate: Nyquist at 1 MHz
        // A good generation first, so the test also shows that a failure clears a previously
        // generated waveform.
        generate_frame();
        c.spoil(setting());
        bool result = true;
        const std::string out = brimvale_test::capture_stdout([&] { result = generator.generate_baseband_signal(); });
        EXPECT_FALSE(result);
        EXPECT_NE(out.find(std::string("custom_ofdm_baseband_signal_process_t::generate_baseband_signal Report: ") +
                           c.report),
                  std::string::npos)
            << out;
        EXPECT_FALSE(generator.is_generated());
        EXPECT_TRUE(generator.get_waveform().empty());
        // numerology does not touch the reduction or multicarrier settings, so both are switched
        // off here before the next case.
        setting().set_cfr_enable(false);
        setting().get_multicarrier().set_multicarrier_enable(false);
    }
}

TEST_F(CustomOfdmGenerator, CarriersAtTheirOffsetsAndPowers)
{
    // A tone on subcarrier 2 at 1 MHz / 64 spacing, copied to +-250 kHz at 0 and -6 dB.
    numerology(64, 2, 1);
    // The spacing is 1 MHz / 64 = 15.625 kHz, and subcarrier 2 turns 2/64 cycles per sample.
    single_tone(2);
    dsq::common_lib::lib_multicarrier_t& carriers = setting().get_multicarrier();
    carriers.set_multicarrier_enable(true);
    // Without random phases the carriers add with no extra rotation, so the expected sum is exact.
    carriers.set_phase_random_enable(false);
    ASSERT_TRUE(carriers.set_frequency_offset_arr({-250e3, 250e3}));
    ASSERT_TRUE(carriers.set_power_offset_arr({0.0, -6.0}));
    const lib_iq_data_arr_t frame = generate_frame();
    // -6 dB in amplitude is 10^(-0.3), about 0.501, applied to the +250 kHz copy.
    const fp64 gain = std::pow(10.0, -6.0 / 20.0);
    lib_iq_data_arr_t expected;
    for (std::size_t n = 0; n < frame.size(); ++n) {
        const fp64 tone = 2.0 * k_pi * 2.0 * fp64(n) / 64.0;
        // 250 kHz at 1 MHz is a quarter cycle per sample; the -250 kHz carrier subtracts it.
        const fp64 offset = 2.0 * k_pi * 250e3 * fp64(n) / 1e6;
        expected.push_back(std::polar(1.0, tone - offset) + gain * std::polar(1.0, tone + offset));
    }
    peak_normalise(expected);
    EXPECT_LT(max_difference(frame, expected), 1e-9);
}

TEST_F(CustomOfdmGenerator, OversizedWaveformIsRefusedBeforeAllocating)
{
    // 300 frames of 64 symbols of 16384 x 128 samples: far beyond any ".ARB" file.
    generator.generate_baseband_signal();
    // A generated state exists before the refused request, so the test shows that the refusal
    // clears it.
    ASSERT_TRUE(generator.is_generated());
    setting().set_fft_length(16384);
    setting().set_oversampling_ratio(128);
    setting().set_waveform_frame_number(300);
    bool result = true;
    const std::string out = brimvale_test::capture_stdout([&] { result = generator.generate_baseband_signal(); });
    EXPECT_FALSE(result);
    EXPECT_NE(out.find("custom_ofdm_baseband_signal_process_t::generate_baseband_signal Report: "), std::string::npos);
    EXPECT_FALSE(generator.is_generated());
    EXPECT_EQ(generator.get_frame_length(), 0u);
    EXPECT_TRUE(generator.get_waveform().empty());
    // Prefilled so the test can see that a refused read empties the output array.
    lib_iq_data_arr_t out_frame{iq_t(1.0, 1.0)};
    EXPECT_FALSE(generator.get_waveform_data(out_frame));
    EXPECT_TRUE(out_frame.empty());
}

// A waveform within the sample limit but beyond the memory the process may use (here an
// address-space limit) is refused before anything is allocated, with a report.
TEST_F(CustomOfdmGenerator, WaveformBeyondTheMemoryAvailableIsRefusedBeforeAllocating)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    // 2000 symbols of 4096 x 2 samples: 16 M samples, 640 MB at the generator's peak.
    numerology(4096, 2000, 2);
    // 16,384,000 samples is below the sample limit, so only the memory check can refuse this
    // waveform.
    const std::uint64_t samples = 2000ull * 4096 * 2;
    ASSERT_LT(samples, dsq::max_waveform_samples());
    // Runs the generation in a child process with 256 MiB of address-space headroom; the lambda's
    // bool comes back as outcome.result.
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(256ull << 20, [&] {
        return !generator.generate_baseband_signal() && !generator.is_generated() &&
               generator.get_waveform().empty();
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    // The report states the waveform as one frame of 16,384,000 samples.
    EXPECT_NE(outcome.output.find("custom_ofdm_baseband_signal_process_t::generate_baseband_signal Report: Waveform "
                                  "of 1 x 16384000 samples needs more than the "),
              std::string::npos)
        << outcome.output;
    // The refusal must come from the size check, not from a failed allocation.
    EXPECT_EQ(outcome.output.find("Out of memory"), std::string::npos) << outcome.output;
}

} // namespace
