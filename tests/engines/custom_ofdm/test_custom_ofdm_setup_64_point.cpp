// The 64-point quick setup: numerology, the five blocks field by field, the training values
// against the IEEE 802.11a tables and the pilot polarity against the standard's scrambler.
#include "custom_ofdm_setting.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using dsq::custom_ofdm_mod::custom_ofdm_setting_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;

// IEEE 802.11a long training sequence L(-26..26), DC included (0).
const int k_long_training[53] = {1, 1, -1, -1, 1, 1, -1, 1, -1, 1, 1, 1, 1, 1, 1, -1, -1, 1,
                                 1, -1, 1, -1, 1, 1, 1, 1, 0, 1, -1, -1, 1, 1, -1, 1, -1, 1,
                                 -1, -1, -1, -1, -1, 1, 1, -1, -1, 1, -1, 1, -1, 1, 1, 1, 1};

// IEEE 802.11a short training sequence S(-26..26) / sqrt(13/6): (1+j) or -(1+j) on every fourth.
iq_t short_training(int32 k)
{
    // The values are left unscaled, (1+j) or -(1+j), and are non-zero only at twelve multiples of
    // four in -24..24, never at 0. Every other k, including all odd k and the band edges, returns
    // zero, so the grid check below can walk the whole -32..31 range with it.
    switch (k) {
    case -24: case -16: case -4: case 12: case 16: case 20: case 24:
        return {1, 1};
    case -20: case -12: case -8: case 4: case 8:
        return {-1, -1};
    default:
        return {0, 0};
    }
}

// The data scrambler of IEEE 802.11 (x^7 + x^4 + 1) from the all-ones state: each output bit is
// x7 XOR x4, which is also shifted in.
std::vector<int> scrambler_sequence(std::size_t count)
{
    // Index 0 is never read, so the register is addressed as x1..x7 exactly as in the polynomial.
    // Starting from all ones, the first four outputs are 0 and the fifth is 1, as the head check
    // asserts.
    int state[8] = {0, 1, 1, 1, 1, 1, 1, 1}; // state[1..7] = x1..x7
    std::vector<int> out;
    for (std::size_t i = 0; i < count; ++i) {
        const int bit = state[7] ^ state[4];
        // The stages are shifted from the top down so that each one takes its neighbour's old
        // value before that value is overwritten. Shifting upward would smear x1 into every stage.
        for (int j = 7; j > 1; --j)
            state[j] = state[j - 1];
        state[1] = bit;
        out.push_back(bit);
    }
    return out;
}

// SetUp relies on preset() leaving the five-block configuration and aborts the test through ASSERT
// if the count differs. Each test therefore starts from an untouched setting.
struct CustomOfdm64Point : ::testing::Test {
    void SetUp() override
    {
        setting.preset();
        ASSERT_EQ(setting.get_resource_manager().get_block_count(), 5);
    }
    // Tests pass block numbers 1 to 5, in the same order as the case table in EveryBlockField.
    const custom_ofdm_resource_block_t& block(int32 b) const { return setting.get_resource_manager().get_resource_block(b); }
    custom_ofdm_setting_t setting;
};

TEST_F(CustomOfdm64Point, Numerology)
{
    const ofdm::custom_ofdm_basic_setting_t& basic = setting.get_basic_setting();
    EXPECT_EQ(basic.get_fft_length(), 64);
    EXPECT_EQ(basic.get_frame_symbol_number(), 64);
    EXPECT_EQ(basic.get_guard_lower_subcarrier(), 6);
    EXPECT_EQ(basic.get_guard_upper_subcarrier(), 5);
    EXPECT_EQ(basic.get_system_sample_frequency(), 2e7);
    EXPECT_EQ(basic.get_cyclic_prefix_default_length(), 0.25);
    EXPECT_TRUE(basic.get_cyclic_prefix_length_config().empty());
    EXPECT_EQ(basic.get_cyclic_suffix_default_length(), 0.0);
    EXPECT_TRUE(basic.get_cyclic_suffix_length_config().empty());
    EXPECT_EQ(basic.get_frame_idle_interval(), 4e-6);
    EXPECT_EQ(basic.get_initial_phase(), 0.0);
    EXPECT_FALSE(basic.half_subcarrier_shift_enable);
    EXPECT_EQ(basic.get_half_subcarrier_shift_value(), 1);
    EXPECT_EQ(basic.get_window_beta(), 0.005);
    EXPECT_EQ(basic.window_method, ofdm::custom_ofdm_basic_setting_t::k_window_center_at_boundary);
    EXPECT_FALSE(basic.baseband_filter_enable);
    EXPECT_EQ(basic.baseband_filter_type, ofdm::custom_ofdm_basic_setting_t::k_filter_blackman);
    EXPECT_EQ(basic.get_baseband_filter_length(), 32);
    EXPECT_EQ(basic.get_baseband_filter_cutoff_frequency(), 1e7);
    EXPECT_EQ(setting.get_power_reference_type(), custom_ofdm_setting_t::k_power_reference_first_symbol);
    const ofdm::custom_ofdm_resource_manager_t& manager = setting.get_resource_manager();
    EXPECT_EQ(manager.get_fft_length(), 64);
    EXPECT_EQ(manager.get_symbol_number(), 64);
    EXPECT_EQ(manager.get_guard_lower_subcarrier(), 6);
    EXPECT_EQ(manager.get_guard_upper_subcarrier(), 5);
    setting.set_oversampling_ratio(1);
    // Each symbol is 64 samples plus a prefix of 0.25 x 64 = 16, so 64 symbols give 64 x 80 =
    // 5120. The idle interval adds 4e-6 s x 2e7 Hz = 80 samples, for 5200 in total.
    EXPECT_EQ(setting.get_samples_per_frame(), 5200u); // 64 x 80 + 80 idle samples
}

TEST_F(CustomOfdm64Point, EveryBlockField)
{
    struct case_t {
        const char* name;
        int32 type;
        int32 payload;
        int32 pattern;
        int32 modulation;
        fp64 boost;
        const char* symbols;
        const char* subcarriers;
        std::size_t elements;
    };
    // Element counts follow from symbols times subcarriers. Preamble1 has 2 x 12, Preamble2 has 2
    // x 52, Data2 has 59 x 52, and Pilot has 60 symbols x 4 subcarriers (-21, -7, 7, 21). The data
    // blocks list all 52 used subcarriers, so they overlap the pilot cells. The Preamble1 boost
    // squared is 13/6.
    const case_t cases[] = {
        {"Preamble1", ofdm::k_block_preamble, ofdm::k_payload_iq_value, ofdm::k_pattern_pn9, 0, 1.4719601443879744,
         "0,1", "-24:4:-4,4:4:24", 24},
        {"Preamble2", ofdm::k_block_preamble, ofdm::k_payload_iq_value, ofdm::k_pattern_pn9, 0, 1.0, "2,3",
         "-26:-1,1:26", 104},
        {"Data1", ofdm::k_block_data, ofdm::k_payload_bit_pattern, ofdm::k_pattern_pn9, 0, 1.0, "4", "-26:-1,1:26", 52},
        {"Data2", ofdm::k_block_data, ofdm::k_payload_bit_pattern, ofdm::k_pattern_pn9, 5, 1.0, "5:63",
         "-26:-1,1:26", 59 * 52},
        {"Pilot", ofdm::k_block_pilot, ofdm::k_payload_bit_pattern, ofdm::k_pattern_user_defined, 0, 1.0, "4:63",
         "-21:14:21", 240},
    };
    for (int32 b = 1; b <= 5; ++b) {
        const case_t& c = cases[b - 1];
        SCOPED_TRACE(c.name);
        const custom_ofdm_resource_block_t& blk = block(b);
        EXPECT_EQ(blk.name, c.name);
        EXPECT_TRUE(blk.enable);
        EXPECT_FALSE(blk.dft_spread_enable);
        EXPECT_EQ(blk.get_block_type(), c.type);
        EXPECT_EQ(blk.get_payload_type(), c.payload);
        EXPECT_EQ(blk.get_bit_pattern_type(), c.pattern);
        EXPECT_EQ(blk.get_modulation_type(), c.modulation);
        EXPECT_EQ(blk.get_boost_level(), c.boost);
        EXPECT_EQ(blk.get_rotation_phase(), 0.0);
        EXPECT_EQ(blk.get_mapping_order(), ofdm::k_given_order);
        EXPECT_EQ(blk.get_symbol_index_list_string(), c.symbols);
        EXPECT_EQ(blk.get_subcarrier_index_list_string(), c.subcarriers);
        ASSERT_EQ(blk.get_resource_group_list().get_resource_group_list().size(), 1u);
        EXPECT_EQ(blk.get_resource_group_list().get_resource_group_list()[0].group_id, 0);
        EXPECT_EQ(blk.get_resource_element_list().size(), c.elements);
        // Only blocks that carry IQ values store one value per resource element; bit-pattern
        // blocks are checked by their bit data instead.
        if (c.payload == ofdm::k_payload_iq_value) {
            EXPECT_EQ(blk.get_payload_iq_data().size(), c.elements);
        }
    }
    // The pilot carries one bit per element: 60 symbols x 4 pilots = 240.
    EXPECT_EQ(block(5).get_payload_bit_data().size(), 240u);
}

TEST_F(CustomOfdm64Point, TrainingValuesFollowTheStandard)
{
    // The expected list is two identical runs of the twelve non-zero short values, in ascending k
    // with 0 skipped. This matches the "-24:4:-4,4:4:24" order for symbols 0 and 1.
    lib_iq_data_arr_t short_expected;
    for (int copy = 0; copy < 2; ++copy)
        for (int32 k = -24; k <= 24; k += 4)
            if (k != 0)
                short_expected.push_back(short_training(k));
    EXPECT_EQ(block(1).get_payload_iq_data(), short_expected);
    // The stored values omit the standard's scale, and the boost is what restores the sqrt(13/6)
    // factor.
    EXPECT_DOUBLE_EQ(block(1).get_boost_level() * block(1).get_boost_level(), 13.0 / 6.0);

    // Symbol 2: L(k) turned by e^(-j pi k / 2); symbol 3: L(k).
    lib_iq_data_arr_t long_expected;
    // Values are in ascending k with DC skipped, so k = -26..-1 take indices 0..25 and k = 1 takes
    // index 26. For example, L(1) = 1 times e^(-j pi / 2) gives (0, -1) at values[26].
    for (int copy = 0; copy < 2; ++copy)
        for (int32 k = -26; k <= 26; ++k)
            if (k != 0)
                long_expected.push_back(fp64(k_long_training[k + 26]) *
                                        (copy == 0 ? std::polar(1.0, -std::acos(-1.0) * k / 2.0) : iq_t(1, 0)));
    const lib_iq_data_arr_t& values = block(2).get_payload_iq_data();
    ASSERT_EQ(values.size(), long_expected.size());
    for (std::size_t i = 0; i < values.size(); ++i) {
        // The tolerance check alone would pass values with rounding residue. The next two checks
        // require that the rotation produce exact quarter-turn points.
        EXPECT_LT(std::abs(values[i] - long_expected[i]), 1e-14) << i;
        // Exact quarter turns: one part 0, the other +1 or -1.
        EXPECT_EQ(std::abs(values[i].real()) + std::abs(values[i].imag()), 1.0) << i;
        EXPECT_EQ(values[i].real() * values[i].imag(), 0.0) << i;
    }
    EXPECT_EQ(values[26], iq_t(0, -1)); // k = 1 in symbol 2
    EXPECT_EQ(values[52 + 26], iq_t(1, 0)); // k = 1 in symbol 3

    // In the grid: symbol 0 carries the short values times sqrt(13/6) on every fourth subcarrier.
    ASSERT_TRUE(setting.get_resource_manager().update_iq_grid());
    const auto& grid = setting.get_resource_manager().get_iq_grid();
    for (int32 k = -32; k < 32; ++k)
        EXPECT_LT(std::abs(grid[0][k + 32] - short_training(k) * std::sqrt(13.0 / 6.0)), 1e-15) << k;
}

TEST_F(CustomOfdm64Point, PilotPolarityFollowsTheScrambler)
{
    // Twice the needed 60 values are generated; 127 = 2^7 - 1 is the period of this maximal-length
    // register. The first 16 bits are pinned so that a wrong tap or shift shows up before the
    // pilot comparison.
    const std::vector<int> p = scrambler_sequence(127);
    const std::vector<int> head = {0, 0, 0, 0, 1, 1, 1, 0, 1, 1, 1, 1, 0, 0, 1, 0};
    ASSERT_EQ(std::vector<int>(p.begin(), p.begin() + 16), head);
    const std::vector<std::uint8_t>& bits = block(5).get_payload_bit_data();
    ASSERT_EQ(bits.size(), 240u);
    // Each pilot symbol i uses scrambler bit p[i]. A 1 gives 1,1,1,0 and a 0 gives 0,0,0,1, so the
    // pilot at +21 always has the opposite bit to the other three. Since i < 60, the modulo never
    // wraps.
    for (std::size_t i = 0; i < 60; ++i) {
        const std::vector<std::uint8_t> expected =
            p[i % 127] ? std::vector<std::uint8_t>{1, 1, 1, 0} : std::vector<std::uint8_t>{0, 0, 0, 1};
        EXPECT_EQ(std::vector<std::uint8_t>(bits.begin() + 4 * i, bits.begin() + 4 * i + 4), expected) << i;
    }

    // The pilot cells of the grid: BPSK points of those bits, -21, -7, 7, 21 in order; the map
    // shows the pilot there and the data blocks everywhere else in symbols 4 to 63.
    ofdm::custom_ofdm_resource_manager_t& manager = setting.get_resource_manager();
    ASSERT_TRUE(manager.update_iq_grid());
    ASSERT_TRUE(manager.update_resource_map());
    // p[0] is 0, so the first pilot bit of symbol 4 is 0. The test does not fix this point's
    // phase, only that its magnitude is 1 and that every 1 bit maps to its negation.
    const iq_t zero_point = manager.get_iq_grid()[4][-21 + 32]; // bit 0
    EXPECT_LT(std::abs(std::abs(zero_point) - 1.0), 1e-12);
    for (int32 s = 4; s < 64; ++s) {
        const int32 pilots[] = {-21, -7, 7, 21};
        for (int32 i = 0; i < 4; ++i) {
            const iq_t expected = bits[4 * (s - 4) + i] ? -zero_point : zero_point;
            EXPECT_LT(std::abs(manager.get_iq_grid()[s][pilots[i] + 32] - expected), 1e-12) << s << " " << i;
            // Value 5 is the Pilot block's number. It holds these cells even though both data
            // blocks also list them.
            EXPECT_EQ(manager.get_resource_map()[s][pilots[i] + 32], 5u);
        }
        // Subcarrier 1 belongs to Data1 (block 3) in symbol 4 and to Data2 (block 4) in symbols 5
        // to 63.
        EXPECT_EQ(manager.get_resource_map()[s][1 + 32], s == 4 ? 3u : 4u);
    }
}

TEST_F(CustomOfdm64Point, MapCoversTheUsedSubcarriers)
{
    // The map has one row per symbol and 64 columns offset by 32. Cells -32..-27 and 27..31 are
    // the 6 lower and 5 upper guards. DC is free, and so are the gaps between short-training
    // values in symbols 0 and 1. Every other cell holds some block number below 6.
    ASSERT_TRUE(setting.get_resource_manager().update_resource_map());
    const auto& map = setting.get_resource_manager().get_resource_map();
    ASSERT_EQ(map.size(), 64u);
    for (std::size_t s = 0; s < 64; ++s)
        for (int32 k = -32; k < 32; ++k) {
            const dsq::uint32 cell = map[s][k + 32];
            if (k < -26 || k > 26)
                EXPECT_EQ(cell, ofdm::custom_ofdm_frame_map_t::k_guard_cell);
            else if (k == 0 || (s < 2 && k % 4 != 0))
                EXPECT_EQ(cell, ofdm::custom_ofdm_frame_map_t::k_free_cell) << s << " " << k;
            else
                EXPECT_LT(cell, 6u);
        }
}

TEST(CustomOfdm64PointSetup, ReplacesEveryEarlierBlockAndFollowsTheSymbolCount)
{
    custom_ofdm_setting_t setting;
    // An extra data block is added first, so the setup must discard earlier blocks rather than
    // append to them.
    setting.get_resource_manager().add_default_resource_block(ofdm::k_block_data, 0);
    setting.setup_64_point_ofdm();
    ASSERT_EQ(setting.get_resource_manager().get_block_count(), 5);
    EXPECT_EQ(setting.get_resource_manager().get_resource_block(1).name, "Preamble1");
    // Rebuilt twice, the configuration is the same.
    const auto first = setting.get_resource_manager().get_resource_block(5).get_payload_bit_data();
    setting.setup_64_point_ofdm();
    EXPECT_EQ(setting.get_resource_manager().get_block_count(), 5);
    EXPECT_EQ(setting.get_resource_manager().get_resource_block(5).get_payload_bit_data(), first);
}

} // namespace
