// Resource blocks: defaults per type, type and payload switching, user data, modulation refusal,
// PN bits against a shift register, rotation, boost limits, and what copies carry.
#include "custom_ofdm_resource_block.h"
#include "test_support.h"

#include "signal_lib/lib_constellation_psk.h"
#include "signal_lib/lib_constellation_qam.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using block_t = custom_ofdm_resource_block_t;
using bit_list = std::vector<std::uint8_t>;
namespace ofdm = dsq::custom_ofdm_mod;

// Frame symbol count used to bound symbol list strings.
constexpr int32 k_symbols = 14;
// FFT length used to bound subcarrier list strings.
constexpr int32 k_fft = 64;

// A block whose group list holds `count` cells of symbol 0.
block_t block_with_cells(int32 type, int32 count)
{
    // A new block holds symbol 0 only, so subcarriers 1 to count give exactly count cells.
    block_t block(type);
    EXPECT_TRUE(block.set_subcarrier_index_list_string(k_fft, "1:" + std::to_string(count)));
    EXPECT_EQ(block.get_resource_element_list().size(), static_cast<std::size_t>(count));
    return block;
}

// PN bits written out here: a register of length L starting at all ones; each step outputs the
// top bit, shifts left and feeds in the XOR of the tap bits.
bit_list shift_register_bits(int32 length, int32 tap, std::size_t count)
{
    // The register starts at all ones; for length 9 that is 511.
    std::uint64_t reg = (std::uint64_t{1} << length) - 1;
    bit_list out;
    for (std::size_t i = 0; i < count; ++i) {
        // The output bit is taken from the top before the shift.
        out.push_back(static_cast<std::uint8_t>((reg >> (length - 1)) & 1));
        // Feedback is the XOR of bit `length` and bit `tap`, counted from 1 at the bottom; PN9
        // uses 9 and 5.
        const std::uint64_t feedback = ((reg >> (length - 1)) ^ (reg >> (tap - 1))) & 1;
        // The new bit enters at the bottom, and the mask drops the bit shifted out past `length`.
        reg = ((reg << 1) | feedback) & ((std::uint64_t{1} << length) - 1);
    }
    return out;
}

// The points of natural-numbered symbols of B bits (MSB first) from the library's default map.
lib_iq_data_arr_t expected_points(const dsq::common_lib::lib_constellation_base_t& map_source, const bit_list& bits,
                                  std::size_t count, int32 bits_per_symbol)
{
    // Reads bits_per_symbol bits at a time, wrapping modulo bits.size() so a short pattern
    // repeats, and looks each value up with at(), which throws on a value the map lacks.
    lib_iq_data_arr_t out;
    std::size_t p = 0;
    for (std::size_t n = 0; n < count; ++n) {
        dsq::uint32 symbol = 0;
        for (int32 b = 0; b < bits_per_symbol; ++b, p = (p + 1) % bits.size())
            symbol = symbol * 2 + bits[p];
        out.push_back(map_source.get_constellation_map().at(symbol));
    }
    return out;
}

void expect_near(const lib_iq_data_arr_t& a, const lib_iq_data_arr_t& b)
{
    // The size is asserted first so the loop never reads past the shorter vector; 1e-12 allows for
    // rounding in rotation and map building.
    ASSERT_EQ(a.size(), b.size());
    for (std::size_t i = 0; i < a.size(); ++i)
        EXPECT_LT(std::abs(a[i] - b[i]), 1e-12) << "point " << i;
}

TEST(CustomOfdmResourceBlock, DefaultsPerType)
{
    struct case_t {
        int32 type;
        std::string name;
        int32 payload;
        lib_iq_data_arr_t iq;
    };
    const case_t cases[] = {
        {ofdm::k_block_preamble, "Preamble", ofdm::k_payload_iq_value, {{0.0, 0.0}}},
        {ofdm::k_block_pilot, "Pilot", ofdm::k_payload_bit_pattern, {}},
        {ofdm::k_block_data, "Data", ofdm::k_payload_bit_pattern, {}},
    };
    // Every type starts with the same pattern, modulation, boost, rotation and spreading; only
    // name, payload type and starting IQ values differ.
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.name);
        const block_t block(c.type);
        EXPECT_TRUE(block.enable);
        EXPECT_EQ(block.name, c.name);
        EXPECT_EQ(block.get_block_type(), c.type);
        EXPECT_EQ(block.get_payload_type(), c.payload);
        EXPECT_EQ(block.get_payload_iq_data(), c.iq);
        EXPECT_EQ(block.get_bit_pattern_type(), ofdm::k_pattern_pn9);
        EXPECT_EQ(block.get_modulation_type(), 0);
        EXPECT_EQ(block.get_boost_level(), 1.0);
        EXPECT_EQ(block.get_rotation_phase(), 0.0);
        EXPECT_FALSE(block.dft_spread_enable);
        EXPECT_TRUE(block.get_payload_bit_data().empty());
        EXPECT_TRUE(block.get_block_data().empty());
        // One element at symbol 0, subcarrier 0 before any list is set.
        EXPECT_EQ(block.get_resource_element_list(), (std::vector<ofdm::custom_ofdm_resource_element_t>{{0, 0}}));
    }
    std::string name = "x";
    // An unknown type prints an error report, returned here as captured text, and leaves the name
    // empty.
    EXPECT_EQ(brimvale_test::capture_stdout([&] { name = block_t(7).name; }),
              "custom_ofdm_resource_block:get_default_block_name Report : Error Resource Block Type!\n");
    EXPECT_EQ(name, "");
}

TEST(CustomOfdmResourceBlock, TypePayloadAndPatternSwitching)
{
    block_t block(ofdm::k_block_pilot);
    // Switching to preamble forces IQ-value payload with one zero value; switching to data forces
    // bit-pattern payload but keeps the stored values.
    block.set_block_type(ofdm::k_block_preamble);
    EXPECT_EQ(block.get_payload_type(), ofdm::k_payload_iq_value);
    EXPECT_EQ(block.get_payload_iq_data(), (lib_iq_data_arr_t{{0.0, 0.0}}));
    block.set_block_type(ofdm::k_block_data);
    EXPECT_EQ(block.get_payload_type(), ofdm::k_payload_bit_pattern);
    EXPECT_EQ(block.get_payload_iq_data().size(), 1u); // kept, unused
    block.set_block_type(ofdm::k_block_pilot);
    block.set_payload_type(ofdm::k_payload_iq_value); // a pilot may carry IQ values
    EXPECT_EQ(block.get_block_type(), ofdm::k_block_pilot);
    EXPECT_EQ(block.get_payload_type(), ofdm::k_payload_iq_value);

    // A PN15 sequence generated last becomes the starting user pattern.
    block_t data = block_with_cells(ofdm::k_block_data, 5);
    data.set_bit_pattern_type(ofdm::k_pattern_pn15);
    // At modulation 0 the five cells take five bits, matching a PN15 register run for five steps.
    ASSERT_TRUE(data.generate_block_data());
    const bit_list pn15 = data.get_payload_bit_data();
    EXPECT_EQ(pn15, shift_register_bits(15, 14, 5));
    // Switching to user-defined keeps the last PN15 bits as the user pattern, and the next
    // generation reuses them rather than drawing new ones.
    data.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    EXPECT_EQ(data.get_payload_bit_data(), pn15);
    ASSERT_TRUE(data.generate_block_data());
    EXPECT_EQ(data.get_payload_bit_data(), pn15);
}

TEST(CustomOfdmResourceBlock, PnBitsFollowTheShiftRegister)
{
    struct case_t {
        int32 pattern;
        int32 length;
        int32 tap;
    };
    // Register length and feedback tap for each PN pattern.
    const case_t cases[] = {{ofdm::k_pattern_pn9, 9, 5}, {ofdm::k_pattern_pn15, 15, 14}, {ofdm::k_pattern_pn23, 23, 18}};
    dsq::common_lib::lib_constellation_psk_t qpsk(dsq::common_lib::k_const_qpsk);
    qpsk.update_constellation();
    for (const case_t& c : cases) {
        SCOPED_TRACE(c.length);
        block_t block = block_with_cells(ofdm::k_block_data, 10);
        // QPSK takes two bits per cell, so ten cells use 20 bits.
        ASSERT_TRUE(block.set_modulation_type(1)); // QPSK
        block.set_bit_pattern_type(c.pattern);
        for (int round = 0; round < 2; ++round) { // every generation restarts the sequence
            ASSERT_TRUE(block.generate_block_data());
            const bit_list expected = shift_register_bits(c.length, c.tap, 20);
            EXPECT_EQ(block.get_payload_bit_data(), expected);
            expect_near(block.get_payload_iq_data(), expected_points(qpsk, expected, 10, 2));
            // With boost 1 and no rotation, block data equals the modulated payload points.
            expect_near(block.get_block_data(), block.get_payload_iq_data());
        }
    }
}

TEST(CustomOfdmResourceBlock, UserDataIsPaddedOrRefused)
{
    block_t iq_block = block_with_cells(ofdm::k_block_preamble, 8);
    // An IQ payload takes the modulation setting; the three values shorter than the 8 cells are
    // padded with zero values up to the cell count.
    ASSERT_TRUE(iq_block.set_modulation_type(3));
    ASSERT_TRUE(iq_block.set_payload_iq_data({{1, 1}, {2, 2}, {3, 3}}));
    EXPECT_EQ(iq_block.get_payload_iq_data(), (lib_iq_data_arr_t{{1, 1}, {2, 2}, {3, 3}, {}, {}, {}, {}, {}}));
    // User bits are refused while the pattern is PN9, even on an IQ-payload block.
    EXPECT_FALSE(iq_block.set_payload_bit_data({1, 0})); // pattern PN9
    const lib_iq_data_arr_t ten(10, {0.5, -0.5});
    ASSERT_TRUE(iq_block.set_payload_iq_data(ten));
    EXPECT_EQ(iq_block.get_payload_iq_data(), ten); // never shortened

    block_t bit_block = block_with_cells(ofdm::k_block_data, 4);
    // A bit-pattern block refuses IQ values and keeps its empty IQ list.
    EXPECT_FALSE(bit_block.set_payload_iq_data({{1, 0}}));
    EXPECT_TRUE(bit_block.get_payload_iq_data().empty());
    EXPECT_FALSE(bit_block.set_payload_bit_data({1, 0, 1}));
    bit_block.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    ASSERT_TRUE(bit_block.set_modulation_type(1));
    // QPSK on four cells needs 8 bits, so the three given bits are padded with zeros to 8.
    ASSERT_TRUE(bit_block.set_payload_bit_data({1, 0, 1}));
    EXPECT_EQ(bit_block.get_payload_bit_data(), (bit_list{1, 0, 1, 0, 0, 0, 0, 0}));

    // Bits set for one cell repeat when the block grows; they are not padded again.
    block_t grown(ofdm::k_block_data);
    grown.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    ASSERT_TRUE(grown.set_modulation_type(2)); // 8PSK
    // With the single default cell, three bits are one 8PSK symbol and need no padding.
    ASSERT_TRUE(grown.set_payload_bit_data({1, 1, 0}));
    ASSERT_TRUE(grown.set_subcarrier_index_list_string(k_fft, "0:3"));
    ASSERT_TRUE(grown.generate_block_data());
    dsq::common_lib::lib_constellation_psk_t psk8(dsq::common_lib::k_const_8psk);
    psk8.update_constellation();
    // Had the bits been padded again, the later cells would differ; instead bits 1, 1, 0 repeat
    // and every cell gets point 6.
    expect_near(grown.get_block_data(), lib_iq_data_arr_t(4, psk8.get_constellation_map().at(6)));
}

TEST(CustomOfdmResourceBlock, ModulationCodesOutsideTheTableAreRefused)
{
    block_t block = block_with_cells(ofdm::k_block_data, 10);
    // Both codes are outside the table; each refusal prints one report from each of two layers and
    // leaves the modulation at 0.
    for (int32 code : {12, -1}) {
        bool accepted = true;
        const std::string printed =
            brimvale_test::capture_stdout([&] { accepted = block.set_modulation_type(code); });
        EXPECT_FALSE(accepted);
        EXPECT_EQ(printed, "custom_ofdm_common_t::get_constellation_type Report : Modulation Type Error!\n"
                           "custom_ofdm_resource_block_t::set_modulation_type Report : Constellation Type Error!\n");
        EXPECT_EQ(block.get_modulation_type(), 0);
    }
    ASSERT_TRUE(block.set_modulation_type(4)); // 32QAM: 5 bits per cell
    ASSERT_TRUE(block.generate_block_data());
    // 32QAM takes five bits per cell, so ten cells use 50 PN9 bits.
    EXPECT_EQ(block.get_payload_bit_data().size(), 50u);
    // The expected points come from the library's own QAM map, independent of the block's lookup.
    dsq::common_lib::lib_constellation_qam_t qam32(dsq::common_lib::k_const_4qam + 3);
    qam32.update_constellation();
    expect_near(block.get_block_data(), expected_points(qam32, shift_register_bits(9, 5, 50), 10, 5));
}

TEST(CustomOfdmResourceBlock, BitsThatMapToNoPointFailTheGeneration)
{
    block_t block = block_with_cells(ofdm::k_block_data, 3);
    block.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    // The value 2 is accepted when set but maps to no point, so generation fails and leaves block
    // data empty.
    ASSERT_TRUE(block.set_payload_bit_data({1, 2, 0})); // a byte that is not a bit
    bool generated = true;
    brimvale_test::capture_stdout([&] { generated = block.generate_block_data(); });
    EXPECT_FALSE(generated);
    EXPECT_TRUE(block.get_block_data().empty());

    block_t empty_frame(ofdm::k_block_data); // no element in the frame: nothing to make
    // A group with no symbols yields no elements; generating then succeeds with nothing to
    // produce.
    ASSERT_TRUE(empty_frame.set_resource_group_list({{1, {}, {0}}}));
    ASSERT_TRUE(empty_frame.get_resource_element_list().empty());
    brimvale_test::capture_stdout([&] { generated = empty_frame.generate_block_data(); });
    EXPECT_TRUE(generated);
    EXPECT_TRUE(empty_frame.get_block_data().empty());
}

TEST(CustomOfdmResourceBlock, RotationTurnsModulatedPointsOnly)
{
    block_t bits = block_with_cells(ofdm::k_block_data, 6);
    ASSERT_TRUE(bits.generate_block_data());
    const lib_iq_data_arr_t plain = bits.get_block_data();
    // A 90 degree rotation multiplies each modulated point by j.
    bits.set_rotation_phase(90);
    ASSERT_TRUE(bits.generate_block_data());
    lib_iq_data_arr_t turned;
    for (const auto& p : plain)
        turned.push_back(p * std::complex<fp64>(0, 1));
    expect_near(bits.get_block_data(), turned);

    block_t values = block_with_cells(ofdm::k_block_preamble, 2);
    ASSERT_TRUE(values.set_payload_iq_data({{1, 0}, {0, -1}}));
    values.set_rotation_phase(90);
    ASSERT_TRUE(values.generate_block_data());
    // Values given as an IQ payload come out unrotated.
    EXPECT_EQ(values.get_block_data(), (lib_iq_data_arr_t{{1, 0}, {0, -1}}));
}

TEST(CustomOfdmResourceBlock, BoostAndRotationStayWithinTheirLimits)
{
    const fp64 nan = std::numeric_limits<fp64>::quiet_NaN();
    const struct {
        fp64 boost, expected_boost, rotation, expected_rotation;
    } cases[] = {{2.0, 2.0, 90, 90}, {20, 10, 400, 360}, {0, 0.1, -5, 0}, {nan, 0.1, nan, 0}};
    for (const auto& c : cases) {
        block_t block(ofdm::k_block_preamble);
        block.set_boost_level(c.boost);
        block.set_rotation_phase(c.rotation);
        EXPECT_EQ(block.get_boost_level(), c.expected_boost);
        EXPECT_EQ(block.get_rotation_phase(), c.expected_rotation);
        ASSERT_TRUE(block.set_payload_iq_data({{0.5, -0.25}}));
        ASSERT_TRUE(block.generate_block_data());
        EXPECT_EQ(block.get_block_data(), (lib_iq_data_arr_t{{0.5 * c.expected_boost, -0.25 * c.expected_boost}}));
    }
}

TEST(CustomOfdmResourceBlock, CopiesCarrySettingsAndUserDataButNoGeneratedData)
{
    block_t pn = block_with_cells(ofdm::k_block_data, 6);
    ASSERT_TRUE(pn.set_modulation_type(5));
    pn.set_boost_level(3);
    pn.name = "Payload";
    pn.dft_spread_enable = true;
    ASSERT_TRUE(pn.set_symbol_index_list_string(k_symbols, "2"));
    ASSERT_TRUE(pn.generate_block_data());

    // A copy keeps settings, name and elements but drops the PN bits, payload points and block
    // data; since PN restarts each time, regenerating gives the same data.
    block_t copy(pn);
    EXPECT_TRUE(copy.get_payload_bit_data().empty());
    EXPECT_TRUE(copy.get_payload_iq_data().empty());
    EXPECT_TRUE(copy.get_block_data().empty());
    EXPECT_EQ(copy.name, "Payload");
    EXPECT_TRUE(copy.dft_spread_enable);
    EXPECT_EQ(copy.get_modulation_type(), 5);
    EXPECT_EQ(copy.get_resource_element_list(), pn.get_resource_element_list());
    ASSERT_TRUE(copy.generate_block_data());
    EXPECT_EQ(copy.get_block_data(), pn.get_block_data());

    block_t user = block_with_cells(ofdm::k_block_pilot, 4);
    user.set_bit_pattern_type(ofdm::k_pattern_user_defined);
    ASSERT_TRUE(user.set_payload_bit_data({1, 1, 0, 1}));
    ASSERT_TRUE(user.generate_block_data());
    // User bits travel with a copy; generated block data does not.
    const block_t user_copy(user);
    EXPECT_EQ(user_copy.get_payload_bit_data(), user.get_payload_bit_data());
    EXPECT_TRUE(user_copy.get_block_data().empty());

    // Assignment drops the target's generated data and takes the source's user data.
    block_t target = pn;
    ASSERT_TRUE(target.generate_block_data());
    // Assignment also takes the source's type and modulation, so the target turns into a pilot at
    // modulation 0.
    target = user;
    EXPECT_EQ(target.get_payload_bit_data(), user.get_payload_bit_data());
    EXPECT_TRUE(target.get_payload_iq_data().empty());
    EXPECT_TRUE(target.get_block_data().empty());
    EXPECT_EQ(target.get_block_type(), ofdm::k_block_pilot);
    EXPECT_EQ(target.get_modulation_type(), 0);
    ASSERT_TRUE(target.generate_block_data());
    EXPECT_EQ(target.get_block_data(), user.get_block_data());

    // Resetting restores preamble defaults: its name, one zero value, no bits and subcarrier list
    // "0".
    target.reset_block(ofdm::k_block_preamble);
    EXPECT_EQ(target.name, "Preamble");
    EXPECT_EQ(target.get_payload_iq_data(), (lib_iq_data_arr_t{{0.0, 0.0}}));
    EXPECT_TRUE(target.get_payload_bit_data().empty());
    EXPECT_EQ(target.get_subcarrier_index_list_string(), "0");
}

} // namespace
