// The whole setting: wrappers that keep the frame map and the crest-factor-reduction mask in
// step, the limits of its own values, the baseband defaults and the sample counts.
#include "custom_ofdm_setting.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::common_lib::lib_filter_mask_t;
using dsq::custom_ofdm_mod::custom_ofdm_cyclic_length_t;
using dsq::custom_ofdm_mod::custom_ofdm_setting_t;
namespace ofdm = dsq::custom_ofdm_mod;

TEST(CustomOfdmSetting, WrappersKeepTheFrameMapInStep)
{
    custom_ofdm_setting_t setting;
    // A const reference into the setting, so it sees each wrapper's effect on the manager.
    const ofdm::custom_ofdm_resource_manager_t& manager = setting.get_resource_manager();
    setting.set_fft_length(100); // nearest power of two
    setting.set_frame_symbol_number(5000); // clamped
    // 40 lies within N/2 = 64 and is kept.
    setting.set_guard_lower_subcarrier(40);
    setting.set_guard_upper_subcarrier(70); // at most N/2 - 1
    EXPECT_EQ(manager.get_fft_length(), 128);
    EXPECT_EQ(manager.get_symbol_number(), 2000);
    EXPECT_EQ(manager.get_guard_lower_subcarrier(), 40);
    EXPECT_EQ(manager.get_guard_upper_subcarrier(), 63);
    // A shorter FFT re-clamps the guards in the basic setting; the map receives the results.
    setting.set_fft_length(64);
    EXPECT_EQ(manager.get_fft_length(), 64);
    EXPECT_EQ(manager.get_guard_lower_subcarrier(), setting.get_basic_setting().get_guard_lower_subcarrier());
    EXPECT_EQ(manager.get_guard_upper_subcarrier(), setting.get_basic_setting().get_guard_upper_subcarrier());
    // With N = 64 the lower guard 40 drops to N/2 = 32 and the upper 63 to N/2 - 1 = 31.
    EXPECT_EQ(manager.get_guard_lower_subcarrier(), 32);
    EXPECT_EQ(manager.get_guard_upper_subcarrier(), 31);
}

TEST(CustomOfdmSetting, WrappersInvalidateEvenWithThePresentValue)
{
    custom_ofdm_setting_t setting;
    setting.preset();
    const ofdm::custom_ofdm_resource_manager_t& manager = setting.get_resource_manager();
    const std::pair<const char*, std::function<void()>> wrappers[] = {
        {"fft length", [&] { setting.set_fft_length(64); }},
        {"symbols", [&] { setting.set_frame_symbol_number(64); }},
        {"lower guard", [&] { setting.set_guard_lower_subcarrier(6); }},
        {"upper guard", [&] { setting.set_guard_upper_subcarrier(5); }},
    };
    for (const auto& wrapper : wrappers) {
        SCOPED_TRACE(wrapper.first);
        // Both are built before each wrapper, so the invalidation the checks see is the wrapper's
        // own.
        ASSERT_TRUE(setting.get_resource_manager().update_resource_map());
        ASSERT_TRUE(setting.get_resource_manager().update_iq_grid());
        wrapper.second();
        EXPECT_FALSE(manager.is_resource_map_valid());
        EXPECT_FALSE(manager.is_iq_grid_valid());
    }
}

lib_filter_mask_t mask_of(fp64 inner, fp64 outer)
{
    // A symmetric four-point mask: 0 between -inner and inner, -100 at ±outer.
    return {{-outer, -100.0}, {-inner, 0.0}, {inner, 0.0}, {outer, -100.0}};
}

TEST(CustomOfdmSetting, RateAndRatioReplaceTheCfrMask)
{
    struct case_t {
        fp64 rate;
        int32 ratio;
        lib_filter_mask_t mask;
    };
    // In these cases the inner edge is rate / 2. The outer edge equals it at ratio 1 and is 1.25
    // times it above 1: for example, 1e7 at ratio 2 gives 5e6 and 6.25e6.
    const case_t cases[] = {
        {1e7, 1, mask_of(5e6, 5e6)},
        {1e7, 2, mask_of(5e6, 6.25e6)},
        {2e7, 4, mask_of(1e7, 1.25e7)},
        {7.68e6, 1, mask_of(3.84e6, 3.84e6)},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.ratio);
        custom_ofdm_setting_t setting;
        // Either setter replaces a user's mask.
        ASSERT_TRUE(setting.set_cfr_filter_mask({{1.0, 2.0}}));
        setting.set_oversampling_ratio(c.ratio);
        EXPECT_EQ(setting.get_basic_setting().get_oversampling_ratio(), c.ratio);
        ASSERT_TRUE(setting.set_cfr_filter_mask({{1.0, 2.0}}));
        setting.set_system_sample_frequency(c.rate);
        EXPECT_EQ(setting.get_cfr_filter_mask(), c.mask);
        // The ratio is set again with the same value and must still replace the user's mask.
        ASSERT_TRUE(setting.set_cfr_filter_mask({{1.0, 2.0}}));
        setting.set_oversampling_ratio(c.ratio);
        EXPECT_EQ(setting.get_cfr_filter_mask(), c.mask);
    }
    custom_ofdm_setting_t setting;
    const lib_filter_mask_t before = setting.get_cfr_filter_mask();
    // An empty mask is refused and the mask in place is kept.
    EXPECT_FALSE(setting.set_cfr_filter_mask({}));
    EXPECT_EQ(setting.get_cfr_filter_mask(), before);
}

TEST(CustomOfdmSetting, FrameNumberAndCfrValueLimits)
{
    // Pairs of request and stored value: the frame count is held to 1..300.
    const std::pair<int32, int32> frames[] = {{500, 300}, {0, 1}, {-7, 1}, {17, 17}, {300, 300}};
    custom_ofdm_setting_t setting;
    setting.preset();
    for (const auto& f : frames) {
        setting.set_waveform_frame_number(f.first);
        EXPECT_EQ(setting.get_waveform_frame_number(), f.second) << f.first;
        // A preset frame is 20800 samples, so the total follows the held count.
        EXPECT_EQ(setting.get_total_sample_points(), std::uint64_t(f.second) * 20800u);
    }
    // Iterations are held to 1..20.
    const std::pair<int32, int32> passes[] = {{-1, 1}, {0, 1}, {7, 7}, {50, 20}};
    for (const auto& p : passes) {
        setting.set_cfr_iteration_max(p.first);
        EXPECT_EQ(setting.get_cfr_iteration_max(), p.second) << p.first;
    }
    // A target of 1.0 is raised to 3.0, and 150 % is cut to 100 %.
    setting.set_cfr_target(1.0);
    EXPECT_EQ(setting.get_cfr_target(), 3.0);
    setting.set_cfr_cancel_percent(150.0);
    EXPECT_EQ(setting.get_cfr_cancel_percent(), 100.0);
}

// A frame of 8 symbols at N = 64, no extensions, no idle time, ratio 1: 512 samples per frame.
void make_small_frame(custom_ofdm_setting_t& setting)
{
    setting.set_fft_length(64);
    setting.set_frame_symbol_number(8);
    setting.get_basic_setting().reset_cyclic_prefix(0.0);
    setting.get_basic_setting().reset_cyclic_suffix(0.0);
    setting.get_basic_setting().set_frame_idle_interval(0.0);
    setting.set_oversampling_ratio(1);
    // 64 × 8 = 512 samples with no prefix, suffix or idle samples at ratio 1.
    ASSERT_EQ(setting.get_samples_per_frame(), 512u);
}

TEST(CustomOfdmSetting, CfrBlockSizeNeverExceedsTheFrame)
{
    struct case_t {
        int32 request;
        int32 stored;
    };
    // Requests above the frame are cut to 512 and requests below 20 are raised to 20, both when
    // stored.
    const case_t cases[] = {{1000, 512}, {300, 300}, {0, 20}, {-5, 20}, {std::numeric_limits<int32>::max(), 512}};
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.request);
        custom_ofdm_setting_t setting;
        make_small_frame(setting);
        setting.set_cfr_block_size(c.request);
        EXPECT_EQ(setting.get_cfr_block_size(), c.stored);
        // The same value reaches the CFR setting as unsigned.
        EXPECT_EQ(setting.get_cfr_setting().get_cfr_block_size(), dsq::uint32(c.stored));
    }
    custom_ofdm_setting_t setting;
    make_small_frame(setting);
    setting.set_cfr_block_size(1000);
    setting.set_frame_symbol_number(64); // the frame grows; the stored size does not
    EXPECT_EQ(setting.get_cfr_block_size(), 512);
    setting.set_frame_symbol_number(2); // the frame shrinks below it; the getter follows
    EXPECT_EQ(setting.get_samples_per_frame(), 128u);
    EXPECT_EQ(setting.get_cfr_block_size(), 128);
}

TEST(CustomOfdmSetting, ResetBasebandRestoresDefaultsAndKeepsTheRest)
{
    custom_ofdm_setting_t setting;
    setting.preset();
    setting.set_waveform_frame_number(7);
    setting.set_oversampling_ratio(9);
    setting.set_mirror_spectrum_enable(true);
    setting.set_power_reference_type(3);
    setting.set_cfr_enable(true);
    setting.set_cfr_target(20.0);
    setting.set_cfr_iteration_max(3);
    setting.set_cfr_cancel_percent(50.0);
    setting.set_cfr_block_size(77);
    ASSERT_TRUE(setting.set_cfr_filter_mask({{1.0, 2.0}}));
    setting.get_multicarrier().set_multicarrier_enable(true);
    setting.get_multicarrier().set_phase_random_enable(false);
    setting.get_multicarrier().set_frequency_offset_arr({1e6, 2e6});
    setting.get_multicarrier().set_power_offset_arr({-3.0, -6.0});
    setting.set_fft_length(256);

    // Every value changed above returns to its default except the power reference type, the FFT
    // length and the block list.
    setting.reset_baseband_setting();
    EXPECT_EQ(setting.get_waveform_frame_number(), 1);
    EXPECT_EQ(setting.get_basic_setting().get_oversampling_ratio(), 4);
    EXPECT_FALSE(setting.get_mirror_spectrum_enable());
    EXPECT_FALSE(setting.get_cfr_enable());
    EXPECT_EQ(setting.get_cfr_target(), 8.0);
    EXPECT_EQ(setting.get_cfr_iteration_max(), 10);
    EXPECT_EQ(setting.get_cfr_cancel_percent(), 100.0);
    // The default block size is 1000, and the preset frame of 20800 samples is large enough to
    // keep it.
    EXPECT_EQ(setting.get_cfr_block_size(), 1000);
    // This is the same mask that RateAndRatioReplaceTheCfrMask expects for 2e7 at ratio 4.
    EXPECT_EQ(setting.get_cfr_filter_mask(), mask_of(1e7, 1.25e7));
    EXPECT_FALSE(setting.get_multicarrier().get_multicarrier_enable());
    EXPECT_TRUE(setting.get_multicarrier().get_phase_random_enable());
    EXPECT_EQ(setting.get_multicarrier().get_frequency_offset_arr(), std::vector<fp64>{0.0});
    EXPECT_EQ(setting.get_multicarrier().get_power_offset_arr(), std::vector<fp64>{0.0});
    // Not baseband settings: untouched.
    EXPECT_EQ(setting.get_power_reference_type(), 3);
    EXPECT_EQ(setting.get_basic_setting().get_fft_length(), 256);
    // The five blocks come from preset().
    EXPECT_EQ(setting.get_resource_manager().get_block_count(), 5);

    // A fresh setting holds the same defaults over an empty 64 x 64 frame.
    const custom_ofdm_setting_t fresh;
    EXPECT_EQ(fresh.get_waveform_frame_number(), 1);
    EXPECT_EQ(fresh.get_power_reference_type(), 0);
    EXPECT_TRUE(fresh.get_multicarrier().get_phase_random_enable());
    EXPECT_EQ(fresh.get_resource_manager().get_block_count(), 0);
    EXPECT_EQ(fresh.get_resource_manager().get_symbol_number(), 64);
    EXPECT_EQ(fresh.get_resource_manager().get_fft_length(), 64);
}

TEST(CustomOfdmSetting, SampleCountsRoundEachSymbolsExtensions)
{
    custom_ofdm_setting_t setting;
    setting.preset();
    EXPECT_EQ(setting.get_samples_per_frame(), 20800u); // (64 x 64 + 64 x 16) x 4 + 320
    // 20800 samples in 260 µs means 8e7 output samples per second.
    EXPECT_NEAR(setting.get_waveform_length(), 260e-6, 1e-15);
    setting.set_waveform_frame_number(3);
    EXPECT_EQ(setting.get_total_sample_points(), 62400u);
    EXPECT_NEAR(setting.get_waveform_length(), 780e-6, 1e-15);

    // N = 64, 10 symbols, ratio 2: prefix 0.1015625 x 64 = 6.5 -> 7 per symbol, but 0.3 x 64 =
    // 19.2 -> 19 on symbols 0 and 9; suffix 0.0078125 x 64 = 0.5 -> 1 on symbols 2 and 3.
    // Idle: 2 x 1e6 x 2.25e-6 = 4.5 -> 5 samples.
    make_small_frame(setting);
    setting.set_frame_symbol_number(10);
    setting.set_oversampling_ratio(2);
    setting.set_system_sample_frequency(1e6);
    ofdm::custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    basic.set_cyclic_prefix_default_length(0.1015625);
    custom_ofdm_cyclic_length_t long_prefix(0.3);
    long_prefix.set_symbol_index_arr(10, {0, 9});
    ASSERT_TRUE(basic.set_cyclic_prefix_length_config({long_prefix}));
    custom_ofdm_cyclic_length_t suffix(0.0078125);
    suffix.set_symbol_index_arr(10, {2, 3});
    ASSERT_TRUE(basic.set_cyclic_suffix_length_config({suffix}));
    basic.set_frame_idle_interval(2.25e-6);
    const std::uint64_t per_ratio = 64 * 10 + (8 * 7 + 2 * 19) + 2 * 1;
    // (640 + 94 + 2) × 2 + 5 = 1477. Extensions are rounded per symbol before the ratio, halves
    // round up (6.5, 0.5 and 4.5 all rise), and the idle samples are rounded once and added last.
    EXPECT_EQ(setting.get_samples_per_frame(), per_ratio * 2 + 5);
}

TEST(CustomOfdmSetting, SampleCountsOfTheLargestFrameStayExact)
{
    // 16384 points, 2000 symbols, prefix and suffix of a whole symbol each, ratio 128, 0.2 s of
    // idle time at 250 MHz, 300 frames: far beyond 32 bits.
    custom_ofdm_setting_t setting;
    setting.set_fft_length(16384);
    setting.set_frame_symbol_number(2000);
    setting.get_basic_setting().reset_cyclic_prefix(1.0);
    setting.get_basic_setting().reset_cyclic_suffix(1.0);
    setting.set_oversampling_ratio(128);
    setting.set_system_sample_frequency(250e6);
    setting.get_basic_setting().set_frame_idle_interval(0.2);
    setting.set_waveform_frame_number(300);
    // Each symbol spans three FFT lengths (the symbol, its prefix and its suffix) at ratio 128.
    // Idle time adds 0.2 × 250e6 × 128 = 6.4e9 samples, which 64-bit arithmetic keeps exact.
    const std::uint64_t per_frame = std::uint64_t{16384} * 2000 * 3 * 128 + std::uint64_t{6400000000};
    EXPECT_EQ(setting.get_samples_per_frame(), per_frame);
    EXPECT_EQ(setting.get_total_sample_points(), per_frame * 300);
    // The output rate is 250e6 × 128 = 32e9 samples per second.
    EXPECT_DOUBLE_EQ(setting.get_waveform_length(), fp64(per_frame) * 300 / 32e9);
    setting.set_cfr_block_size(std::numeric_limits<int32>::max());
    // The frame is far larger than the int32 maximum, so even the largest block size is kept.
    EXPECT_EQ(setting.get_cfr_block_size(), std::numeric_limits<int32>::max());
    // The numerology changes above did not build the map or the grid.
    EXPECT_FALSE(setting.get_resource_manager().is_resource_map_valid());
}

} // namespace
