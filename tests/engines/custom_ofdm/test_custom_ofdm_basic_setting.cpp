// The numerology of a frame: FFT rounding, guard and cut-off coupling, filter refusals, derived
// values, and the engine's code conversions.
#include "custom_ofdm_basic_setting.h"
#include "custom_ofdm_common.h"
#include "test_support.h"

#include "signal_lib/lib_prbs_code.h"

#include <gtest/gtest.h>

#include <functional>
#include <limits>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_basic_setting_t;
using dsq::custom_ofdm_mod::custom_ofdm_common_t;
using setting_t = custom_ofdm_basic_setting_t;

// Used to check that each setter maps NaN to a limit instead of storing it.
constexpr fp64 k_nan = std::numeric_limits<fp64>::quiet_NaN();

// A count of equal taps of 0.5, enough to test the length rules.
lib_iq_data_arr_t coefficients(std::size_t count)
{
    return lib_iq_data_arr_t(count, {0.5, 0.0});
}

TEST(CustomOfdmBasicSetting, Numerology)
{
    // Every case starts from a fresh default setting, applies one change and reads one value as
    // fp64, so all the cases share one comparison.
    struct case_t {
        const char* what;
        std::function<void(setting_t&)> apply;
        std::function<fp64(const setting_t&)> read;
        fp64 expected;
    };
    const auto fft = [](const setting_t& s) { return fp64(s.get_fft_length()); };
    const auto lower = [](const setting_t& s) { return fp64(s.get_guard_lower_subcarrier()); };
    const auto upper = [](const setting_t& s) { return fp64(s.get_guard_upper_subcarrier()); };
    const auto cutoff = [](const setting_t& s) { return s.get_baseband_filter_cutoff_frequency(); };
    const auto taps = [](const setting_t& s) { return fp64(s.get_baseband_filter_length()); };
    const auto fft_request = [](int32 n) { return [n](setting_t& s) { s.set_fft_length(n); }; };
    // Sets both guards to 10 first, so the re-clamp when the FFT length changes is visible.
    const auto guards_then_fft = [](int32 n) {
        return [n](setting_t& s) {
            s.set_guard_lower_subcarrier(10);
            s.set_guard_upper_subcarrier(10);
            s.set_fft_length(n);
        };
    };
    // The FFT length rounds to the nearest power of two and to the lower one on a tie, for example
    // 96 lies 32 from both 64 and 128 and gives 64. It is held within 4 .. 16384.
    const case_t cases[] = {
        {"fft 100 rounds up", fft_request(100), fft, 128},
        {"fft 96 rounds down", fft_request(96), fft, 64},
        {"fft 48 (tie) gives the lower power", fft_request(48), fft, 32},
        {"fft 6 (tie) gives the lower power", fft_request(6), fft, 4},
        {"fft 7", fft_request(7), fft, 8},
        {"fft 12288 (tie at the top)", fft_request(12288), fft, 8192},
        {"fft 3", fft_request(3), fft, 4},
        {"fft 0", fft_request(0), fft, 4},
        {"fft negative", fft_request(-5), fft, 4},
        {"fft lowest int", fft_request(std::numeric_limits<int32>::min()), fft, 4},
        {"fft 20000 capped", fft_request(20000), fft, 16384},
        {"fft highest int", fft_request(std::numeric_limits<int32>::max()), fft, 16384},
        {"lower guard re-clamped to N/2", guards_then_fft(16), lower, 8},
        {"upper guard re-clamped to N/2 - 1", guards_then_fft(16), upper, 7},
        {"guards kept when N grows", guards_then_fft(1024), upper, 10},
        {"negative guard", [](setting_t& s) { s.set_guard_lower_subcarrier(-3); }, lower, 0},
        {"lower guard limit", [](setting_t& s) { s.set_guard_lower_subcarrier(100); }, lower, 32},
        {"upper guard limit", [](setting_t& s) { s.set_guard_upper_subcarrier(100); }, upper, 31},
        {"cut-off lowered with the ratio",
         [](setting_t& s) {
             // The cut-off is capped at half the output rate: the default 2e7 at ratio 1 gives
             // 1e7.
             s.set_baseband_filter_cutoff_frequency(4e7);
             s.set_oversampling_ratio(1);
         },
         cutoff, 1e7},
        {"cut-off never raised again",
         [](setting_t& s) {
             // A later rise in the rate or ratio does not restore the earlier cut-off.
             s.set_baseband_filter_cutoff_frequency(4e7);
             s.set_oversampling_ratio(1);
             s.set_oversampling_ratio(4);
             s.set_system_sample_frequency(2e8);
         },
         cutoff, 1e7},
        {"cut-off lowered with the rate",
         [](setting_t& s) {
             // 1e6 times the default ratio 4, halved, gives 2e6.
             s.set_baseband_filter_cutoff_frequency(4e7);
             s.set_system_sample_frequency(1e6);
         },
         cutoff, 2e6},
        {"cut-off above the limit", [](setting_t& s) { s.set_baseband_filter_cutoff_frequency(1e12); }, cutoff, 4e7},
        {"negative cut-off", [](setting_t& s) { s.set_baseband_filter_cutoff_frequency(-5); }, cutoff, 0},
        {"cut-off NaN", [](setting_t& s) { s.set_baseband_filter_cutoff_frequency(k_nan); }, cutoff, 0},
        {"rate NaN gives the lower limit",
         [](setting_t& s) { s.set_system_sample_frequency(k_nan); },
         [](const setting_t& s) { return s.get_system_sample_frequency(); }, 1000},
        {"idle NaN", [](setting_t& s) { s.set_frame_idle_interval(k_nan); },
         [](const setting_t& s) { return s.get_frame_idle_interval(); }, 0},
        {"window beta NaN", [](setting_t& s) { s.set_window_beta(k_nan); },
         [](const setting_t& s) { return s.get_window_beta(); }, 0},
        {"phase above 360", [](setting_t& s) { s.set_initial_phase(400); },
         [](const setting_t& s) { return s.get_initial_phase(); }, 360},
        {"symbols above 2000", [](setting_t& s) { s.set_frame_symbol_number(5000); },
         [](const setting_t& s) { return fp64(s.get_frame_symbol_number()); }, 2000},
        {"filter length refused while UserDefined",
         [](setting_t& s) {
             // While the type is UserDefined the tap count follows the coefficients, so the
             // request is refused and 32 stays.
             s.baseband_filter_type = setting_t::k_filter_user_defined;
             EXPECT_FALSE(s.set_baseband_filter_length(64));
         },
         taps, 32},
        {"filter length clamped", [](setting_t& s) { EXPECT_TRUE(s.set_baseband_filter_length(5000)); }, taps, 2048},
        {"coefficients set the length", [](setting_t& s) { EXPECT_TRUE(s.set_baseband_filter_user_data(coefficients(40))); },
         taps, 40},
        {"coefficients keep the length while UserDefined",
         [](setting_t& s) {
             // Stored coefficients do not change the reported length while the type is
             // UserDefined.
             s.baseband_filter_type = setting_t::k_filter_user_defined;
             EXPECT_TRUE(s.set_baseband_filter_user_data(coefficients(40)));
         },
         taps, 32},
        {"2049 coefficients refused, the old ones stay",
         [](setting_t& s) {
             EXPECT_TRUE(s.set_baseband_filter_user_data(coefficients(40)));
             EXPECT_FALSE(s.set_baseband_filter_user_data(coefficients(2049)));
             // Both too many taps and none at all are refused without touching the 40 stored taps.
             EXPECT_FALSE(s.set_baseband_filter_user_data({}));
         },
         [](const setting_t& s) { return fp64(s.get_baseband_filter_user_data().size()); }, 40},
        {"idle samples", [](setting_t&) {}, [](const setting_t& s) { return fp64(s.get_idle_sample_number()); }, 320},
        {"idle samples beyond 32 bits",
         [](setting_t& s) {
             // 0.2 s x 250 MHz x 128 is 6.4e9 samples, more than 32 bits hold.
             s.set_frame_idle_interval(0.2);
             s.set_system_sample_frequency(250e6);
             s.set_oversampling_ratio(128);
         },
         [](const setting_t& s) { return fp64(s.get_idle_sample_number()); }, 6.4e9},
        {"subcarrier spacing", [](setting_t&) {}, [](const setting_t& s) { return s.get_subcarrier_spacing(); }, 312500},
        {"occupied bandwidth",
         [](setting_t& s) {
             // 64 - 6 - 5 = 53 used subcarriers times the 312.5 kHz spacing.
             s.set_guard_lower_subcarrier(6);
             s.set_guard_upper_subcarrier(5);
         },
         [](const setting_t& s) { return s.get_occupied_bandwidth(); }, 53 * 2e7 / 64},
        {"output sample rate", [](setting_t&) {}, [](const setting_t& s) { return s.get_output_sample_rate(); }, 8e7},
        {"symbol samples", [](setting_t&) {}, [](const setting_t& s) { return s.get_symbol_sample_number(); }, 256},
        {"effective filter length at the output rate", [](setting_t&) {},
         [](const setting_t& s) { return fp64(s.get_baseband_filter_effective_length()); }, 128},
        {"effective filter length of user coefficients",
         [](setting_t& s) { s.baseband_filter_type = setting_t::k_filter_user_defined; },
         [](const setting_t& s) { return fp64(s.get_baseband_filter_effective_length()); }, 32},
    };
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.what);
        setting_t setting;
        c.apply(setting);
        // DOUBLE_EQ allows 4 ULPs, so the derived values must be exact up to rounding.
        EXPECT_DOUBLE_EQ(c.read(setting), c.expected);
    }
}

TEST(CustomOfdmBasicSetting, NormalisedCutoffReportsOnlyValuesOutsideTheRange)
{
    setting_t setting;
    // A negative cut-off is stored as 0, which is in range and prints nothing.
    setting.set_baseband_filter_cutoff_frequency(-5);
    fp64 normalised = 1.0;
    EXPECT_EQ(brimvale_test::capture_stdout([&] { normalised = setting.get_filter_normalize_cutoff_freq(); }), "");
    EXPECT_EQ(normalised, 0.0);

    // Resetting the ratio does not lower the cut-off: the normalised value then exceeds 1.
    setting.set_oversampling_ratio(128);
    // At ratio 128 the cap is 2e7 x 128 / 2 = 1.28e9, so 1e9 is kept.
    setting.set_baseband_filter_cutoff_frequency(1e9);
    setting.reset_oversampling_ratio();
    EXPECT_EQ(brimvale_test::capture_stdout([&] { normalised = setting.get_filter_normalize_cutoff_freq(); }),
              "custom_ofdm_basic_setting_t::get_filter_normalize_cutoff_freq Report : "
              "Unexpected Filter Normalize Cutoff Frequency!\n");
    // The cut-off over half the output rate: 1e9 / (8e7 / 2) = 25. The value is still returned
    // after the report.
    EXPECT_DOUBLE_EQ(normalised, 25.0);
}

TEST(CustomOfdmBasicSetting, ResetsRestoreFilterAndWindowDefaults)
{
    setting_t setting;
    setting.baseband_filter_enable = true;
    setting.baseband_filter_type = setting_t::k_filter_user_defined;
    setting.set_system_sample_frequency(1e6);
    setting.set_window_beta(0.3);
    setting.window_method = setting_t::k_window_start_at_boundary;
    setting.reset_baseband_filter();
    setting.reset_window();
    EXPECT_FALSE(setting.baseband_filter_enable);
    EXPECT_EQ(setting.baseband_filter_type, setting_t::k_filter_blackman);
    EXPECT_EQ(setting.get_baseband_filter_length(), 32);
    // With the rate at 1e6 the reset cut-off is 5e5, half that rate.
    EXPECT_DOUBLE_EQ(setting.get_baseband_filter_cutoff_frequency(), 5e5);
    EXPECT_DOUBLE_EQ(setting.get_window_beta(), 0.005);
    EXPECT_EQ(setting.window_method, setting_t::k_window_center_at_boundary);
    // The prefix and suffix default lengths are checked after the resets as well.
    EXPECT_DOUBLE_EQ(setting.get_cyclic_prefix_default_length(), 1.0);
    EXPECT_DOUBLE_EQ(setting.get_cyclic_suffix_default_length(), 0.0);
}

TEST(CustomOfdmCommon, CodeConversions)
{
    using dsq::common_lib::lib_prbs_code_t;
    // For codes 0 .. 11 the bits per symbol are code + 1. Codes 0 .. 2 count as PSK and the rest
    // as QAM.
    const dsq::uint32 types[] = {2, 3, 5, 17, 18, 19, 20, 21, 22, 23, 24, 25};
    const int32 bits[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    for (int32 code = 0; code <= 11; ++code) {
        SCOPED_TRACE(code);
        EXPECT_EQ(custom_ofdm_common_t::get_constellation_type(code), types[code]);
        EXPECT_EQ(custom_ofdm_common_t::get_bits_per_symbol(code), bits[code]);
        EXPECT_EQ(custom_ofdm_common_t::is_psk_modulation(code), code <= 2);
        EXPECT_EQ(custom_ofdm_common_t::is_qam_modulation(code), code >= 3);
    }
    const std::string modulation_line = "custom_ofdm_common_t::get_constellation_type Report : Modulation Type Error!\n";
    for (int32 code : {12, -1}) {
        dsq::uint32 type = 0;
        EXPECT_EQ(brimvale_test::capture_stdout([&] { type = custom_ofdm_common_t::get_constellation_type(code); }),
                  modulation_line);
        // An out-of-range code is reported and falls back to code 0's constellation, yet is
        // neither PSK nor QAM.
        EXPECT_EQ(type, 2u);
        EXPECT_FALSE(custom_ofdm_common_t::is_psk_modulation(code) || custom_ofdm_common_t::is_qam_modulation(code));
    }

    EXPECT_EQ(custom_ofdm_common_t::get_prbs_type(0), lib_prbs_code_t::k_pn9);
    EXPECT_EQ(custom_ofdm_common_t::get_prbs_type(1), lib_prbs_code_t::k_pn15);
    EXPECT_EQ(custom_ofdm_common_t::get_prbs_type(2), lib_prbs_code_t::k_pn23);
    dsq::uint32 prbs = 0;
    EXPECT_EQ(brimvale_test::capture_stdout([&] { prbs = custom_ofdm_common_t::get_prbs_type(3); }),
              "custom_ofdm_common_t::get_prbs_type Report : Error PRBS Type!\n");
    // An unknown PRBS type is reported and falls back to PN9.
    EXPECT_EQ(prbs, lib_prbs_code_t::k_pn9);

    EXPECT_EQ(custom_ofdm_common_t::get_block_type_order(), (std::vector<int32>{0, 1, 2}));
}

TEST(CustomOfdmCommon, SubcarrierRangeAndGridSize)
{
    const struct {
        int32 n, lowest, highest;
    } ranges[] = {{64, -32, 31}, {5, -2, 1}, {4, -2, 1}, {16384, -8192, 8191}};
    for (const auto& r : ranges) {
        int32 lowest = 0;
        int32 highest = 0;
        custom_ofdm_common_t::get_subcarrier_index_range(r.n, lowest, highest);
        EXPECT_EQ(lowest, r.lowest);
        EXPECT_EQ(highest, r.highest);
    }
    // Builds a grid with one row of the given length per symbol.
    const auto grid = [](std::vector<std::size_t> rows) {
        std::vector<lib_iq_data_arr_t> out;
        for (std::size_t n : rows)
            out.emplace_back(n);
        return out;
    };
    // The grid must have one row per symbol and exactly n values in each row. Zero symbols with an
    // empty grid passes.
    EXPECT_TRUE(custom_ofdm_common_t::check_payload_mapping_size(2, 64, grid({64, 64})));
    EXPECT_FALSE(custom_ofdm_common_t::check_payload_mapping_size(2, 64, grid({64, 63})));
    EXPECT_FALSE(custom_ofdm_common_t::check_payload_mapping_size(2, 64, grid({32, 32})));
    EXPECT_FALSE(custom_ofdm_common_t::check_payload_mapping_size(3, 64, grid({64, 64})));
    EXPECT_TRUE(custom_ofdm_common_t::check_payload_mapping_size(0, 64, grid({})));
}

} // namespace
