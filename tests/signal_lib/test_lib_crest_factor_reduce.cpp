/*
 * Tests the crest factor reduction setting and the processor that loads it. For the setting, it
 * checks the defaults and the clamping of target, cancel percent, pass count and block size. It
 * checks the mask built from an outer frequency and a bandwidth, and how that mask is normalised
 * against half the sample rate. For the processor, it checks that loading copies every field, how
 * and when processing refuses, and that peaks of an OFDM frame come down while the removed part
 * stays in band. The helpers build a seeded OFDM frame, load a setting at 80 MHz and split
 * spectrum power into in-band and out-of-band sums. The last test compares the processor sample by
 * sample with a plainly written per-block peak cancellation, so both must agree on block
 * splitting, silent-gap removal and when the pass loop stops.
 */
#include "lib_crest_factor_reduce.h"

#include "lib_common_signal_process.h"
#include "lib_filter.h"
#include "lib_fourier_transform.h"
#include "lib_ofdm_modulator.h"
#include "plib.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <utility>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

// Expected as the second of two printed lines when a processor with an empty mask fails its filter
// design.
const std::string k_filter_error = "lib_crest_factor_reduce_t::deal_crest_factor_reduce Report : Filter Generation Failed!";
// Printed once by each refused normalisation; the mask and its flag stay as they were.
const std::string k_rate_error = "lib_crest_factor_reduce_setting_t::deal_filter_mask_normalize Report : Error Sample Rate!";

// 20 MHz OFDM (64 bins, 52 used) four times oversampled to 80 MHz: about 16 MHz occupied.
constexpr double k_sample_rate = 80e6;

// Builds 20 symbols of 52 random QPSK values (±1 ± j), with oversampling 4 and a quarter-length
// cyclic prefix. The values come from a Mersenne Twister seeded with seed, so the same seed always
// gives the same frame.
lib_iq_data_arr_t ofdm_frame(unsigned seed)
{
    lib_ofdm_modulator_t modulator;
    EXPECT_TRUE(modulator.set_oversampling_ratio(4));
    EXPECT_TRUE(modulator.set_symbol_number(20));
    EXPECT_TRUE(modulator.set_cyclic_prefix_config(lib_ofdm_cyclic_extension_t(0.25)));
    std::mt19937 engine(seed);
    lib_ofdm_payload_t payload(20, lib_iq_data_arr_t(52));
    for (auto& symbol : payload) {
        for (auto& value : symbol)
            value = {engine() % 2 ? 1.0 : -1.0, engine() % 2 ? 1.0 : -1.0};
    }
    lib_iq_data_arr_t frame;
    // A failure is recorded as a test failure, but the frame is still returned.
    EXPECT_TRUE(modulator.generate_ofdm_signal(payload, frame));
    return frame;
}

// Loading at 80 MHz normalises the setting's mask by 40 MHz. For example, ±40 MHz and ±8 MHz edges
// become ±1 and ±0.2.
lib_crest_factor_reduce_t processor_for(const lib_crest_factor_reduce_setting_t& setting)
{
    lib_crest_factor_reduce_t processor;
    EXPECT_TRUE(processor.set_crest_factor_reduce_setting(k_sample_rate, setting));
    return processor;
}

// The mask a freshly constructed setting holds, in hertz: -100 dB at ±80 MHz and 0 dB from -10 to
// 10 MHz.
const lib_filter_mask_t k_constructed_mask{{-80e6, -100}, {-10e6, 0}, {10e6, 0}, {80e6, -100}};

// Power inside |f| <= edge and outside |f| >= stop (Hz), from the frame's spectrum.
std::pair<double, double> band_powers(const lib_iq_data_arr_t& data, double edge, double stop)
{
    lib_iq_data_arr_t spectrum;
    EXPECT_TRUE(lib_fourier_transform_t::deal_fft(data, spectrum, 0));
    double inside = 0.0;
    double outside = 0.0;
    const double n = double(spectrum.size());
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        // Maps an FFT index to a signed bin: the lower half counts up from zero and the upper half
        // counts down from -n/2. For example, with n = 8, index 5 gives bin -3.
        const double bin = k < spectrum.size() / 2 ? double(k) : double(k) - n;
        // The absolute bin times the bin width gives the frequency, so negative and positive
        // frequencies of the same size fall in the same band.
        const double frequency = std::fabs(bin) * k_sample_rate / n;
        // Bins between edge and stop go into neither sum, which leaves a transition gap that
        // neither check judges.
        if (frequency <= edge)
            inside += std::norm(spectrum[k]);
        else if (frequency >= stop)
            outside += std::norm(spectrum[k]);
    }
    return {inside, outside};
}

TEST(LibCrestFactorReduceSetting, ConstructedValuesAndClamps)
{
    lib_crest_factor_reduce_setting_t setting;
    EXPECT_FALSE(setting.get_cfr_enable());
    EXPECT_EQ(setting.get_cfr_target(), 8.0);
    EXPECT_EQ(setting.get_cfr_iteration_max(), 10u);
    EXPECT_EQ(setting.get_cfr_cancel_percent(), 100.0);
    EXPECT_EQ(setting.get_cfr_block_size(), 1000u);
    EXPECT_EQ(setting.get_filter_mask(), k_constructed_mask);
    EXPECT_FALSE(setting.is_filter_mask_normalized());

    const struct {
        double given;
        double target;
        double percent;
    } reals[] = {{2.0, 3.0, 2.0}, {150.0, 100.0, 100.0}, {-5.0, 3.0, 0.0}, {std::nan(""), 3.0, 0.0}, {50.0, 50.0, 50.0}};
    for (const auto& c : reals) {
        setting.set_cfr_target(c.given);
        setting.set_cfr_cancel_percent(c.given);
        EXPECT_EQ(setting.get_cfr_target(), c.target) << c.given;
        EXPECT_EQ(setting.get_cfr_cancel_percent(), c.percent) << c.given;
    }
    const struct {
        uint32 given;
        uint32 passes;
        uint32 block;
    } counts[] = {{0, 1, 20}, {25, 20, 25}, {10, 10, 20}, {4000000000u, 20, 2147483647u}};
    for (const auto& c : counts) {
        setting.set_cfr_iteration_max(c.given);
        setting.set_cfr_block_size(c.given);
        EXPECT_EQ(setting.get_cfr_iteration_max(), c.passes) << c.given;
        EXPECT_EQ(setting.get_cfr_block_size(), c.block) << c.given;
    }

    setting.set_cfr_enable(true);
    // Presetting puts back every default, switching reduction off even though it was just enabled.
    ASSERT_TRUE(setting.preset_setting(40e6, 16e6));
    EXPECT_FALSE(setting.get_cfr_enable());
    EXPECT_EQ(setting.get_cfr_target(), 8.0);
    EXPECT_EQ(setting.get_cfr_iteration_max(), 10u);
    EXPECT_EQ(setting.get_cfr_cancel_percent(), 100.0);
    EXPECT_EQ(setting.get_cfr_block_size(), 1000u);
}

TEST(LibCrestFactorReduceSetting, MaskFromOuterFrequencyAndBandwidth)
{
    lib_crest_factor_reduce_setting_t setting;
    // The mask puts ±outer at -100 dB and ±half the bandwidth at 0 dB. Here that gives ±20 MHz and
    // ±10 MHz; the same rule applies at 10 Hz.
    ASSERT_TRUE(setting.init_filter_mask_data(20e6, 20e6));
    EXPECT_EQ(setting.get_filter_mask(), (lib_filter_mask_t{{-20e6, -100}, {-10e6, 0}, {10e6, 0}, {20e6, -100}}));
    ASSERT_TRUE(setting.init_filter_mask_data(10.0, 10.0));
    EXPECT_EQ(setting.get_filter_mask(), (lib_filter_mask_t{{-10, -100}, {-5, 0}, {5, 0}, {10, -100}}));

    // A bandwidth above the outer frequency, a zero or negative bandwidth, and a NaN outer
    // frequency are each refused with one line. The last good mask is kept.
    for (const auto& bad : std::vector<std::pair<double, double>>{{10, 20}, {10, 0}, {10, -1}, {std::nan(""), 5}}) {
        const auto lines = split_lines(capture_stdout([&] {
            EXPECT_FALSE(setting.init_filter_mask_data(bad.first, bad.second));
        }));
        EXPECT_EQ(lines, std::vector<std::string>{
                             "lib_crest_factor_reduce_setting_t::init_filter_mask_data Report : Illegal input parameter!"});
        EXPECT_EQ(setting.get_filter_mask(), (lib_filter_mask_t{{-10, -100}, {-5, 0}, {5, 0}, {10, -100}}));
    }
    // Presetting with illegal values returns false and prints.
    EXPECT_FALSE(capture_stdout([&] { EXPECT_FALSE(setting.preset_setting(10, 20)); }).empty());
}

TEST(LibCrestFactorReduceSetting, NormalisationToTheNyquistFrequency)
{
    lib_crest_factor_reduce_setting_t setting;
    // Each rate is refused. At 100 MHz the ±80 MHz edges would map to ±1.6; zero, negative and NaN
    // rates fail too.
    for (double rate : {100e6, 0.0, -160e6, std::nan("")}) {
        const auto lines = split_lines(capture_stdout([&] { EXPECT_FALSE(setting.deal_filter_mask_normalize(rate)); }));
        EXPECT_EQ(lines, std::vector<std::string>{k_rate_error}) << rate;
        EXPECT_EQ(setting.get_filter_mask(), k_constructed_mask);
        EXPECT_FALSE(setting.is_filter_mask_normalized());
    }
    // Taken before normalising so it still holds the mask in hertz for the 16 GHz case.
    lib_crest_factor_reduce_setting_t copy(setting);
    ASSERT_TRUE(setting.deal_filter_mask_normalize(160e6));
    // At 160 MHz the Nyquist frequency is 80 MHz, so 10 MHz maps to 0.125 and 80 MHz maps to 1.
    EXPECT_EQ(setting.get_filter_mask(), (lib_filter_mask_t{{-1, -100}, {-0.125, 0}, {0.125, 0}, {1, -100}}));
    EXPECT_TRUE(setting.is_filter_mask_normalized());
    // Rates beyond 32 bits divide exactly too.
    ASSERT_TRUE(copy.deal_filter_mask_normalize(16e9));
    // The expected values use the same divisions by 8 GHz, so exact equality holds.
    EXPECT_EQ(copy.get_filter_mask(),
              (lib_filter_mask_t{{-80e6 / 8e9, -100}, {-10e6 / 8e9, 0}, {10e6 / 8e9, 0}, {80e6 / 8e9, -100}}));

    // Setting any mask clears the normalised flag. An empty mask then normalises even at 1 Hz and
    // stays empty.
    setting.set_filter_mask({});
    EXPECT_FALSE(setting.is_filter_mask_normalized());
    EXPECT_TRUE(setting.deal_filter_mask_normalize(1.0));
    EXPECT_TRUE(setting.get_filter_mask().empty());
}

TEST(LibCrestFactorReduce, LoadingCopiesEverySettingAndNormalises)
{
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    setting.set_cfr_target(6.5);
    setting.set_cfr_iteration_max(3);
    setting.set_cfr_cancel_percent(40.0);
    setting.set_cfr_block_size(512);
    ASSERT_TRUE(setting.init_filter_mask_data(40e6, 16e6));
    lib_crest_factor_reduce_t processor;
    // No filter exists until processing designs one.
    EXPECT_FALSE(processor.is_filter_valid());
    ASSERT_TRUE(processor.set_crest_factor_reduce_setting(k_sample_rate, setting));
    const auto& loaded = processor.get_crest_factor_reduce_setting();
    EXPECT_TRUE(loaded.get_cfr_enable());
    EXPECT_EQ(loaded.get_cfr_target(), 6.5);
    EXPECT_EQ(loaded.get_cfr_iteration_max(), 3u);
    EXPECT_EQ(loaded.get_cfr_cancel_percent(), 40.0);
    EXPECT_EQ(loaded.get_cfr_block_size(), 512u);
    // Normalised by 40 MHz: ±40 MHz and ±8 MHz become ±1 and ±0.2.
    EXPECT_EQ(loaded.get_filter_mask(), (lib_filter_mask_t{{-1, -100}, {-0.2, 0}, {0.2, 0}, {1, -100}}));
    // The settings object keeps its mask in hertz.
    EXPECT_EQ(setting.get_filter_mask()[0].frequency, -40e6);

    // At 40 MHz the Nyquist frequency is 20 MHz, which would put the ±40 MHz edges at ±2, so
    // loading is refused. The report is captured so it does not reach the test log.
    capture_stdout([&] { EXPECT_FALSE(processor.set_crest_factor_reduce_setting(40e6, setting)); });
}

TEST(LibCrestFactorReduce, OffLeavesTheDataBitForBit)
{
    const lib_iq_data_arr_t input = ofdm_frame(1);
    // Disabled by default, so processing returns true, prints nothing and leaves every sample
    // unchanged.
    lib_crest_factor_reduce_t processor; // mask not even normalised
    lib_iq_data_arr_t data = input;
    EXPECT_TRUE(capture_stdout([&] { EXPECT_TRUE(processor.deal_crest_factor_reduce(data)); }).empty());
    EXPECT_EQ(data, input);
}

TEST(LibCrestFactorReduce, RefusalsLeaveTheDataUntouched)
{
    const lib_iq_data_arr_t input = ofdm_frame(2);
    lib_iq_data_arr_t data = input;

    // A mask still in hertz.
    lib_crest_factor_reduce_t raw;
    // Enabled directly on the processor, whose mask was never normalised, so processing refuses
    // with one line.
    raw.set_cfr_enable(true);
    auto lines = split_lines(capture_stdout([&] { EXPECT_FALSE(raw.deal_crest_factor_reduce(data)); }));
    EXPECT_EQ(lines, std::vector<std::string>{"lib_crest_factor_reduce_t::deal_crest_factor_reduce Report: "
                                              "Filter Mask Not Normalized!"});
    EXPECT_EQ(data, input);

    // A normalisation that failed leaves the mask un-normalised.
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    lib_crest_factor_reduce_t narrow;
    // 100 MHz cannot normalise the default ±80 MHz mask. Loading fails, and processing then
    // refuses as well.
    capture_stdout([&] { EXPECT_FALSE(narrow.set_crest_factor_reduce_setting(100e6, setting)); });
    capture_stdout([&] { EXPECT_FALSE(narrow.deal_crest_factor_reduce(data)); });
    EXPECT_EQ(data, input);

    // An empty mask normalises but cannot be designed.
    setting.set_filter_mask({});
    lib_crest_factor_reduce_t empty = processor_for(setting);
    lines = split_lines(capture_stdout([&] { EXPECT_FALSE(empty.deal_crest_factor_reduce(data)); }));
    // Two lines are printed; only the second, the design failure, is checked.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1], k_filter_error);
    EXPECT_FALSE(empty.is_filter_valid());
    EXPECT_EQ(data, input);
}

TEST(LibCrestFactorReduce, NoPassRunsBelowTargetOrWithoutCancellation)
{
    const lib_iq_data_arr_t frame = ofdm_frame(3);
    const struct {
        lib_iq_data_arr_t input;
        double target;
        double percent;
    } cases[] = {
        {frame, 100.0, 100.0},                          // ratio already below the target
        {frame, 3.0, 0.0},                              // nothing cancelled, however many passes
        {lib_iq_data_arr_t(500, {0.0, 0.0}), 3.0, 100.0}, // ratio 0
        {lib_iq_data_arr_t(), 3.0, 100.0},
    };
    // Each case must leave the data unchanged: the target is above the frame's ratio, the cancel
    // percent is 0, the input is all zero with ratio 0, or the input is empty.
    for (const auto& c : cases) {
        lib_crest_factor_reduce_setting_t setting;
        setting.set_cfr_enable(true);
        ASSERT_TRUE(setting.init_filter_mask_data(40e6, 16e6));
        setting.set_cfr_target(c.target);
        setting.set_cfr_cancel_percent(c.percent);
        lib_crest_factor_reduce_t processor = processor_for(setting);
        lib_iq_data_arr_t data = c.input;
        EXPECT_TRUE(processor.deal_crest_factor_reduce(data));
        EXPECT_EQ(data, c.input) << c.target << " " << c.percent;
        // The filter is designed either way.
        EXPECT_TRUE(processor.is_filter_valid());
        // The mask at 80 MHz gives 16 taps. The design runs even when no pass changes the data.
        EXPECT_EQ(processor.get_filter_data().size(), 16u);
    }
}

TEST(LibCrestFactorReduce, LowersThePeakOfAnOfdmFrameAndStaysInBand)
{
    const lib_iq_data_arr_t input = ofdm_frame(4);
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    setting.set_cfr_target(6.0);
    // With blocks of 200 samples, each block adds at most one cancelled peak per pass.
    setting.set_cfr_block_size(200);
    ASSERT_TRUE(setting.init_filter_mask_data(40e6, 16e6));
    lib_crest_factor_reduce_t processor = processor_for(setting);
    lib_iq_data_arr_t data = input;
    ASSERT_TRUE(processor.deal_crest_factor_reduce(data));

    const double before = plib_t::get_peak_to_rms_ratio(input);
    const double after = plib_t::get_peak_to_rms_ratio(data);
    // The frame starts above 8 dB, so a 6 dB target leaves work to do. The result must drop by
    // more than 0.5 dB.
    EXPECT_GT(before, 8.0);
    EXPECT_LT(after, before - 0.5);

    // What the reduction removed lies mostly inside the signal's band (about 8 MHz either side),
    // so the result's power outside the band stays far below its power inside and hardly grows.
    lib_iq_data_arr_t removed(data.size());
    for (std::size_t i = 0; i < data.size(); ++i)
        removed[i] = input[i] - data[i];
    const auto input_bands = band_powers(input, 8e6, 20e6);
    const auto result_bands = band_powers(data, 8e6, 20e6);
    // After reduction, out-of-band power must stay under 1% of in-band power and no more than 10%
    // above the input's out-of-band power.
    EXPECT_LT(result_bands.second, 0.01 * result_bands.first);
    EXPECT_LT(result_bands.second, 1.1 * input_bands.second);
    const auto removed_bands = band_powers(removed, 8e6, 20e6);
    EXPECT_LT(removed_bands.second, removed_bands.first);
}

TEST(LibCrestFactorReduce, BlocksAndRatios)
{
    std::vector<std::pair<std::size_t, std::size_t>> blocks;
    // Blocks are (start, length) pairs. 2500 samples in blocks of 1000 give two full blocks and a
    // 500-sample tail.
    lib_crest_factor_reduce_t::_split_data_block(1000, 2500, blocks);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1000}, {1000, 1000}, {2000, 500}}));
    lib_crest_factor_reduce_t::_split_data_block(1000, 1000, blocks);
    EXPECT_EQ(blocks, (std::vector<std::pair<std::size_t, std::size_t>>{{0, 1000}}));
    // A zero length leaves the vector empty, so its earlier contents are cleared.
    lib_crest_factor_reduce_t::_split_data_block(1000, 0, blocks);
    EXPECT_TRUE(blocks.empty());

    // Runs of three or more zeros are silent gaps; shorter runs count.
    const lib_iq_data_arr_t gapped{2, 0, 0, 0, 0, 1, 1, 1};
    // The four zeros are dropped, leaving 2, 1, 1, 1. The mean square is 7/4 and the peak is 2,
    // giving 20·log10(2/√(7/4)). In short_gap the two zeros are kept, so the mean square is 5/4.
    EXPECT_NEAR(lib_crest_factor_reduce_t::_calc_data_papr(gapped), 20 * std::log10(2 / std::sqrt(7.0 / 4)), 1e-12);
    const lib_iq_data_arr_t short_gap{2, 0, 0, 1};
    EXPECT_NEAR(lib_crest_factor_reduce_t::_calc_data_papr(short_gap), 20 * std::log10(2 / std::sqrt(5.0 / 4)), 1e-12);
    // An all-zero array reports ratio 0.
    EXPECT_EQ(lib_crest_factor_reduce_t::_calc_data_papr(lib_iq_data_arr_t(4)), 0.0);
    // The threshold is 10^(20/20) times the RMS of the kept samples, so 10·√(7/4). An all-silent
    // array falls back to 1.0.
    EXPECT_NEAR(lib_crest_factor_reduce_t::_calc_clip_threshold(gapped, 20.0), 10 * std::sqrt(7.0 / 4), 1e-12);
    EXPECT_EQ(lib_crest_factor_reduce_t::_calc_clip_threshold(lib_iq_data_arr_t(3), 20.0), 1.0);
}

// The reduction written plainly from its definition: every block copied, its silent gaps removed
// into another copy, the impulses filtered and subtracted pass by pass.
lib_iq_data_arr_t reference_reduction(lib_iq_data_arr_t data, const lib_crest_factor_reduce_setting_t& s,
                                      const lib_iq_data_arr_t& taps)
{
    // Drops silent runs with remove_zero_segments, the same rule _calc_data_papr uses.
    const auto sounding = [](const lib_iq_data_arr_t& x) {
        lib_iq_data_arr_t kept;
        lib_common_signal_process_t::remove_zero_segments(x, kept);
        return kept;
    };
    for (uint32 pass = 0; pass < s.get_cfr_iteration_max(); ++pass) {
        const lib_iq_data_arr_t whole = sounding(data);
        // Passes stop once the target exceeds the ratio of the whole frame with its gaps removed.
        // An empty frame counts as 0, so it never runs a pass.
        if (s.get_cfr_target() > (whole.empty() ? 0.0 : plib_t::get_peak_to_rms_ratio(whole)))
            break;
        // Holds at most one impulse per block, placed at that block's peak.
        lib_iq_data_arr_t correction(data.size());
        for (std::size_t start = 0; start < data.size(); start += s.get_cfr_block_size()) {
            const std::size_t end = std::min<std::size_t>(data.size(), start + s.get_cfr_block_size());
            const lib_iq_data_arr_t block(data.begin() + std::ptrdiff_t(start), data.begin() + std::ptrdiff_t(end));
            const lib_iq_data_arr_t kept = sounding(block);
            // The threshold is the target as an amplitude ratio times the RMS of the block's
            // non-silent samples. It is 1.0 if the whole block is silent.
            const double threshold =
                kept.empty() ? 1.0 : plib_t::db_to_amplitude(s.get_cfr_target()) * plib_t::get_complex_array_rms(kept);
            std::size_t peak = 0;
            // Strict > keeps the first sample when peaks tie.
            for (std::size_t i = 1; i < block.size(); ++i)
                if (std::abs(block[i]) > std::abs(block[peak]))
                    peak = i;
            // Only the part above the threshold is cancelled, scaled by the percent and kept at
            // the peak's phase. For example, peak 3, threshold 2 and 80% give an impulse of 0.8.
            const double excess = plib_t::get_complex_amplitude(block[peak]) - threshold;
            if (excess > 0.0)
                correction[start + peak] =
                    std::polar(excess * s.get_cfr_cancel_percent() / 100.0, plib_t::get_complex_phase(block[peak]));
        }
        lib_iq_data_arr_t filtered;
        // The impulses are shaped by the processor's own taps, then subtracted over the full
        // length, so the next pass measures the corrected frame.
        EXPECT_TRUE(lib_filter_t::deal_filter(correction, taps, filtered, true));
        for (std::size_t i = 0; i < data.size(); ++i)
            data[i] -= filtered[i];
    }
    return data;
}

// Blocks are measured in place, whatever their size, and give what the plain reduction gives:
// silent gaps of every length, at block edges too, blocks from the smallest to the whole frame.
TEST(LibCrestFactorReduce, InPlaceBlocksGiveThePlainReduction)
{
    lib_iq_data_arr_t input = ofdm_frame(7);
    // The gaps run from 1 to 200 zeros. The runs of 1 and 2 are too short to drop. The run at 197
    // ends on the edge of a 200-sample block, and the run at 999 crosses the 1000 boundary.
    for (const auto& gap : std::vector<std::pair<std::size_t, std::size_t>>{
             {100, 1}, {180, 2}, {197, 3}, {400, 7}, {999, 5}, {1500, 200}})
        std::fill_n(input.begin() + std::ptrdiff_t(gap.first), gap.second, std::complex<double>());
    // A block size of 1 is raised to 20 by the setting. The last size makes the whole frame one
    // block.
    for (const uint32 block_size : {1u, 37u, 200u, 1000u, uint32(input.size())}) {
        SCOPED_TRACE(block_size);
        lib_crest_factor_reduce_setting_t setting;
        setting.set_cfr_enable(true);
        setting.set_cfr_target(5.0);
        setting.set_cfr_iteration_max(6);
        setting.set_cfr_cancel_percent(80.0);
        setting.set_cfr_block_size(block_size);
        ASSERT_TRUE(setting.init_filter_mask_data(40e6, 16e6));
        lib_crest_factor_reduce_t processor = processor_for(setting);
        lib_iq_data_arr_t data = input;
        ASSERT_TRUE(processor.deal_crest_factor_reduce(data));
        // The processor is passed as the setting, so the reference reads exactly the values the
        // processor holds, block size 1 already raised to 20.
        const lib_iq_data_arr_t expected = reference_reduction(input, processor, processor.get_filter_data());
        ASSERT_EQ(data.size(), expected.size());
        double worst = 0.0;
        for (std::size_t i = 0; i < data.size(); ++i)
            worst = std::max(worst, std::abs(data[i] - expected[i]));
        // The tolerance scales with the result's largest amplitude, so it allows only rounding
        // differences.
        EXPECT_LE(worst, 1e-12 * plib_t::get_data_max_amplitude(expected));
        EXPECT_LT(plib_t::get_peak_to_rms_ratio(data), plib_t::get_peak_to_rms_ratio(input));
    }
}

} // namespace
