/*
 * Exercises lib_multitone_generator_t, which builds a frame of tones in the frequency domain and
 * turns it into IQ samples through a transform. Settings go through clamping setters: sample rate,
 * start and stop frequency, tone count, and the single-sided and custom-list flags.
 * generate_multitone picks an FFT length from the tone spacing and puts each tone in its nearest
 * bin with equal magnitude and a whole-radian phase. Unless single-sided, it mirrors each tone to
 * bin N-1-k, then max-normalises the result. The helpers recover the occupied bins with a forward
 * FFT so the tests can check placement, mirroring and phases.
 */
#include "lib_multitone_generator.h"

#include "lib_fourier_transform.h"
#include "failing_transforms.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::common_lib::lib_fourier_transform_t;
using dsq::common_lib::lib_multitone_generator_t;

namespace {
using brimvale_test::capture_stdout;
using brimvale_test::split_lines;

// Bins of the output's spectrum that hold a tone (the others are zero to rounding).
std::vector<std::size_t> occupied_bins(const lib_iq_data_arr_t& data, lib_iq_data_arr_t& spectrum)
{
    // Forward transform of the generated samples; a bin counts as occupied when its magnitude
    // exceeds 1e-9 of the largest, which separates tones from rounding noise.
    EXPECT_TRUE(lib_fourier_transform_t::deal_fft(data, spectrum, 0));
    double peak = 0;
    for (const auto& x : spectrum)
        peak = std::max(peak, std::abs(x));
    std::vector<std::size_t> bins;
    for (std::size_t k = 0; k < spectrum.size(); ++k) {
        if (std::abs(spectrum[k]) > 1e-9 * peak)
            bins.push_back(k);
    }
    return bins;
}

// Every tone has unit magnitude before normalisation and a whole number of radians as phase.
void expect_whole_radian_phases(const lib_iq_data_arr_t& spectrum, const std::vector<std::size_t>& bins)
{
    // Every tone is compared with the first one's magnitude, because normalisation scales them all
    // alike and only their common size is unknown.
    const double magnitude = std::abs(spectrum[bins.front()]);
    for (std::size_t k : bins) {
        EXPECT_NEAR(std::abs(spectrum[k]), magnitude, 1e-9 * magnitude) << k;
        double phase = std::arg(spectrum[k]);
        // Folds std::arg's (-π, π] into [0, 2π) so phases 4, 5 and 6 compare as whole numbers; the
        // -1e-9 margin keeps a phase of 0 from turning into 2π.
        if (phase < -1e-9)
            phase += 2 * M_PI;
        EXPECT_NEAR(phase, std::round(phase), 1e-9) << "bin " << k << " phase " << phase;
    }
}
} // namespace

TEST(lib_multitone_generator, constructor_values_give_the_documented_frame)
{
    lib_multitone_generator_t gen;
    EXPECT_EQ(gen.get_sample_rate(), 2e6);
    EXPECT_EQ(gen.get_start_frequency(), 0.0);
    EXPECT_EQ(gen.get_stop_frequency(), 1e6);
    EXPECT_EQ(gen.get_tone_number(), 2u);
    // Spacing is (stop - start) / (2 · tones) = 1e6 / 4 = 250 kHz.
    EXPECT_DOUBLE_EQ(gen._calc_frequency_spacing(), 250000.0);
    // 8192 bins at 2 MHz are 244.14 Hz wide, far under a tenth of the spacing.
    EXPECT_EQ(gen._calc_fft_length(), 8192u);

    gen.generate_multitone();
    const auto& data = gen.get_iq_data();
    ASSERT_EQ(data.size(), 8192u);
    lib_iq_data_arr_t spectrum;
    const auto bins = occupied_bins(data, spectrum);
    // Tones at 0 Hz and 1 MHz land in bins 0 and 1e6 / 244.14 = 4096; their mirrors at N - 1 - k
    // are 8191 and 4095.
    EXPECT_EQ(bins, (std::vector<std::size_t>{0, 4095, 4096, 8191}));
    // Mirrored at N - 1 - k with the same value.
    EXPECT_NEAR(std::abs(spectrum[0] - spectrum[8191]), 0.0, 1e-9);
    EXPECT_NEAR(std::abs(spectrum[4096] - spectrum[4095]), 0.0, 1e-9);
    expect_whole_radian_phases(spectrum, bins);

    // Normalised so that the largest |I| or |Q| is 1.
    double largest = 0;
    for (const auto& x : data)
        largest = std::max({largest, std::abs(x.real()), std::abs(x.imag())});
    EXPECT_NEAR(largest, 1.0, 1e-12);
}

TEST(lib_multitone_generator, fft_length_rule)
{
    struct case_t {
        double rate, start, stop;
        dsq::uint32 tones;
        dsq::uint32 length;
    };
    // Each expected length is the smallest power of two from 8192 to 65536 whose bin width (rate /
    // length) is no wider than the smaller of a tenth of the spacing and 30 kHz. For example, 4e8
    // Hz with 25 MHz spacing gives 48.8 kHz at 8192, which is too wide, and 24.4 kHz at 16384.
    // When no length reaches the target, as with 250 Hz spacing, 65536 is used.
    const case_t cases[] = {
        {2e6, 0, 800000, 2, 8192},      // spacing 200 kHz: 244 Hz bins
        {4e8, 0, 1e8, 2, 16384},        // 30 kHz cap: 24.4 kHz bins
        {8e8, 0, 1e8, 2, 32768},        // 24.4 kHz bins
        {1e9, 0, 4e8, 2, 65536},        // 15.3 kHz bins
        {2e6, 0, 1000, 2, 65536},       // spacing 250 Hz: 25 Hz wanted, 30.5 Hz reached
        {2e6, 5000, 5000, 1, 65536},    // spacing 0
        {2e6, 0, 800000, 10000, 65536}, // spacing 40 Hz
    };
    for (const auto& c : cases) {
        lib_multitone_generator_t gen;
        // The rate is set before the stop frequency because the stop setter clamps against the
        // current rate, and the default 2 MHz would cut 1e8 Hz down.
        gen.set_sample_rate(c.rate);
        gen.set_stop_frequency(c.stop);
        gen.set_start_frequency(c.start);
        gen.set_tone_number(c.tones);
        EXPECT_EQ(gen._calc_fft_length(), c.length) << c.rate << " " << c.stop << " " << c.tones;
    }
}

TEST(lib_multitone_generator, tone_frequencies_and_their_bins)
{
    lib_multitone_generator_t gen;
    gen.set_stop_frequency(800000);
    gen.set_start_frequency(200000);
    gen.set_tone_number(4);
    std::vector<double> freqs;
    // Tones are spaced evenly from start to stop inclusive: 200, 400, 600 and 800 kHz.
    gen._generate_tone_frequency_arr(freqs);
    EXPECT_EQ(freqs, (std::vector<double>{200000, 400000, 600000, 800000}));

    gen.set_single_side_enable(true);
    // Single-sided output has no mirrored bins, so only the four tone bins appear.
    gen.generate_multitone();
    lib_iq_data_arr_t spectrum;
    const auto bins = occupied_bins(gen.get_iq_data(), spectrum);
    // 244.14 Hz bins: 819.2, 1638.4, 2457.6 and 3276.8 round to these.
    EXPECT_EQ(bins, (std::vector<std::size_t>{819, 1638, 2458, 3277}));
    expect_whole_radian_phases(spectrum, bins);

    gen.set_tone_number(1);
    gen._generate_tone_frequency_arr(freqs);
    // A single tone sits at the midpoint of start and stop, (200 kHz + 800 kHz) / 2.
    EXPECT_EQ(freqs, std::vector<double>{500000});
}

TEST(lib_multitone_generator, tone_at_zero_hz_is_mirrored_to_the_last_bin)
{
    lib_multitone_generator_t gen;
    // Start is already 0, so start and stop coincide: one tone at 0 Hz, zero spacing, and
    // therefore the longest length, 65536.
    gen.set_stop_frequency(0);
    gen.set_tone_number(1);
    gen.generate_multitone();
    ASSERT_EQ(gen.get_iq_data().size(), 65536u);
    lib_iq_data_arr_t spectrum;
    // Bin 0 mirrors to N - 1 = 65535, not onto itself.
    EXPECT_EQ(occupied_bins(gen.get_iq_data(), spectrum), (std::vector<std::size_t>{0, 65535}));
}

TEST(lib_multitone_generator, single_sided_single_tone_has_constant_magnitude)
{
    lib_multitone_generator_t gen;
    gen.set_stop_frequency(300000);
    gen.set_start_frequency(300000);
    gen.set_tone_number(1);
    gen.set_single_side_enable(true);
    gen.generate_multitone();
    const auto& data = gen.get_iq_data();
    ASSERT_FALSE(data.empty());
    for (const auto& x : data)
        ASSERT_NEAR(std::abs(x), std::abs(data[0]), 1e-12);
    lib_iq_data_arr_t spectrum;
    EXPECT_EQ(occupied_bins(data, spectrum).size(), 1u);
}

TEST(lib_multitone_generator, setters_clamp)
{
    lib_multitone_generator_t gen;
    // The tone count is held to 1..10000 and the sample rate to 1000 Hz..1e10 Hz.
    gen.set_tone_number(0);
    EXPECT_EQ(gen.get_tone_number(), 1u);
    gen.set_tone_number(20000);
    EXPECT_EQ(gen.get_tone_number(), 10000u);
    gen.set_sample_rate(500);
    EXPECT_EQ(gen.get_sample_rate(), 1000.0);
    gen.set_sample_rate(2e10);
    EXPECT_EQ(gen.get_sample_rate(), 1e10);

    gen.set_sample_rate(2.4e6);
    // Negative frequencies are raised to 0.
    gen.set_start_frequency(-5);
    EXPECT_EQ(gen.get_start_frequency(), 0.0);
    gen.set_stop_frequency(-1);
    EXPECT_EQ(gen.get_stop_frequency(), 0.0);

    gen.set_stop_frequency(500000);
    gen.set_start_frequency(700000); // raises the stop frequency
    EXPECT_EQ(gen.get_start_frequency(), 700000.0);
    EXPECT_EQ(gen.get_stop_frequency(), 700000.0);
    gen.set_stop_frequency(100000); // lowers the start frequency
    EXPECT_EQ(gen.get_start_frequency(), 100000.0);
    EXPECT_EQ(gen.get_stop_frequency(), 100000.0);

    // The highest tone is a 2.4th of the sample rate, so every bin stays inside the frame.
    gen.set_stop_frequency(5e6);
    // 2.4 MHz / 2.4 = 1 MHz is the ceiling for both ends.
    EXPECT_EQ(gen.get_stop_frequency(), 1e6);
    gen.set_start_frequency(5e6);
    EXPECT_EQ(gen.get_start_frequency(), 1e6);
    gen.set_start_frequency(0);
    gen.set_sample_rate(1.2e6); // both ends follow a lower rate
    // 1.2 MHz / 2.4 = 500 kHz, so stop drops from 1 MHz to it.
    EXPECT_EQ(gen.get_stop_frequency(), 500000.0);
}

TEST(lib_multitone_generator, clamped_stop_keeps_every_tone_inside_the_frame)
{
    lib_multitone_generator_t gen;
    gen.set_sample_rate(1e6);
    // Stop is clamped to 1e6 / 2.4 ≈ 416667 Hz, and three tones give spacing 416667 / 6 ≈ 69444
    // Hz, so 8192 bins of 122 Hz already suffice.
    gen.set_stop_frequency(1e7);
    gen.set_tone_number(3);
    gen.generate_multitone();
    const auto n = gen.get_iq_data().size();
    ASSERT_EQ(n, 8192u);
    // 208333 / 122.07 ≈ 1706.7 rounds to bin 1707 and 416667 / 122.07 ≈ 3413.3 to bin 3413; the
    // mirrors are 8191 minus each.
    lib_iq_data_arr_t spectrum;
    // Tones at 0, 208333 and 416667 Hz (122 Hz bins), mirrored.
    EXPECT_EQ(occupied_bins(gen.get_iq_data(), spectrum),
              (std::vector<std::size_t>{0, 1707, 3413, 4778, 6484, 8191}));
}

TEST(lib_multitone_generator, custom_frequency_list_checks)
{
    lib_multitone_generator_t gen; // sample rate 2 MHz
    const std::vector<double> good = {100000, 250000, 1.6e6};
    // While the custom flag is off the list is refused and nothing is stored.
    EXPECT_FALSE(gen.set_custom_frequency_arr(good)); // flag off
    EXPECT_TRUE(gen.get_custom_frequency_arr().empty());

    gen.set_custom_frequency_enable(true);
    ASSERT_TRUE(gen.set_custom_frequency_arr(good));
    // Refused lists are: empty, containing 0 or a negative, longer than 10000 entries, and one
    // whose entry times 1.2 exceeds the rate. 1.6 MHz passes since 1.92 MHz ≤ 2 MHz. A refusal
    // keeps the previous list.
    const std::vector<std::vector<double>> refused = {
        {},
        {100000, 0, 200000},
        {100000, -5},
        std::vector<double>(10001, 1000.0),
        {100000, 1.7e6}, // 1.2 * 1.7 MHz above 2 MHz
    };
    for (const auto& list : refused) {
        EXPECT_FALSE(gen.set_custom_frequency_arr(list)) << list.size();
        EXPECT_EQ(gen.get_custom_frequency_arr(), good);
    }
    EXPECT_TRUE(gen.set_custom_frequency_arr(std::vector<double>(10000, 1000.0)));

    // Spacing of a custom list: (largest - smallest) / (2 * entries).
    ASSERT_TRUE(gen.set_custom_frequency_arr(good));
    // (1.6e6 - 1e5) / (2 · 3) = 250 kHz; the list itself comes back unchanged as the tone
    // frequencies.
    EXPECT_DOUBLE_EQ(gen._calc_frequency_spacing(), 1.5e6 / 6);
    std::vector<double> freqs;
    gen._generate_tone_frequency_arr(freqs);
    EXPECT_EQ(freqs, good);
}

TEST(lib_multitone_generator, tones_outside_the_frame_are_skipped)
{
    lib_multitone_generator_t gen;
    gen.set_custom_frequency_enable(true);
    ASSERT_TRUE(gen.set_custom_frequency_arr({100000, 1.5e6}));
    gen.set_sample_rate(1e6); // the list is not checked again: 1.5 MHz lies beyond the frame
    const auto out = capture_stdout([&] { gen.generate_multitone(); });
    EXPECT_EQ(split_lines(out), std::vector<std::string>{
        "lib_multitone_generator_t::generate_multitone Report: 1 tone(s) outside the frequency frame skipped!"});
    // For the remaining 100 kHz tone, spacing (1.5e6 - 1e5) / (2 · 2) = 350 kHz keeps 8192 bins of
    // 122.07 Hz. The tone lands at 819 and its mirror at 8191 - 819 = 7372.
    ASSERT_EQ(gen.get_iq_data().size(), 8192u);
    lib_iq_data_arr_t spectrum;
    EXPECT_EQ(occupied_bins(gen.get_iq_data(), spectrum), (std::vector<std::size_t>{819, 7372}));
}

TEST(lib_multitone_generator, custom_flag_without_a_list_gives_silence)
{
    lib_multitone_generator_t gen;
    gen.set_custom_frequency_enable(true);
    const auto out = capture_stdout([&] { gen.generate_multitone(); });
    EXPECT_EQ(split_lines(out), std::vector<std::string>{
        "lib_normalization_t::max_normalize Report: Data array has a too small max_value: 0"});
    // With an empty list no tone is placed, normalisation refuses the all-zero frame, and the 8192
    // zero samples are kept.
    EXPECT_EQ(gen.get_iq_data(), lib_iq_data_arr_t(8192));
}

TEST(lib_multitone_generator, set_multitone_config_copies_through_the_clamps)
{
    lib_multitone_generator_t source;
    source.set_sample_rate(4e6);
    source.set_stop_frequency(1.5e6);
    source.set_start_frequency(500000);
    source.set_tone_number(7);
    source.set_single_side_enable(true);

    lib_multitone_generator_t gen;
    // The configuration is copied through the same setters, so their clamps apply to the copied
    // values.
    EXPECT_TRUE(gen.set_multitone_config(source));
    EXPECT_EQ(gen.get_sample_rate(), 4e6);
    EXPECT_EQ(gen.get_start_frequency(), 500000.0);
    EXPECT_EQ(gen.get_stop_frequency(), 1.5e6);
    EXPECT_EQ(gen.get_tone_number(), 7u);
    EXPECT_TRUE(gen.get_single_side_enable());
    EXPECT_FALSE(gen.get_custom_frequency_enable());

    // The constructor's values are unclamped; copying them clamps the stop frequency.
    lib_multitone_generator_t fresh;
    ASSERT_TRUE(gen.set_multitone_config(fresh));
    // The default stop of 1 MHz exceeds 2 MHz / 2.4 ≈ 833333 Hz and is clamped on the way in.
    EXPECT_NEAR(gen.get_stop_frequency(), 2e6 / 2.4, 1e-6);

    // A custom list is checked against the copied sample rate.
    lib_multitone_generator_t with_list;
    with_list.set_custom_frequency_enable(true);
    ASSERT_TRUE(with_list.set_custom_frequency_arr({100000, 1.6e6}));
    gen.set_custom_frequency_enable(true);
    ASSERT_TRUE(gen.set_custom_frequency_arr({1000}));
    EXPECT_TRUE(gen.set_multitone_config(with_list));
    EXPECT_EQ(gen.get_custom_frequency_arr(), (std::vector<double>{100000, 1.6e6}));

    with_list.set_sample_rate(1e6); // its list now fails the check in the copy
    // The call reports failure on the list, yet the sample rate has already been taken over.
    EXPECT_FALSE(gen.set_multitone_config(with_list));
    EXPECT_EQ(gen.get_sample_rate(), 1e6);
    EXPECT_EQ(gen.get_custom_frequency_arr(), (std::vector<double>{100000, 1.6e6}));
}

// A transform that fails leaves no output and says so, instead of an empty "success".
TEST(lib_multitone_generator, failed_transform_fails_the_generation)
{
    lib_multitone_generator_t gen;
    ASSERT_TRUE(gen.generate_multitone());
    ASSERT_FALSE(gen.get_iq_data().empty());
    bool ok = true;
    capture_stdout([&] {
        // While this object lives the transform fails; generation then returns false and clears
        // the output instead of keeping the earlier frame.
        const brimvale_test::failing_transforms_t failing(false, true);
        ok = gen.generate_multitone();
    });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(gen.get_iq_data().empty());
    // Once the object is gone, generation works again and gives the default 8192 samples.
    EXPECT_TRUE(gen.generate_multitone());
    EXPECT_EQ(gen.get_iq_data().size(), 8192u);
}
