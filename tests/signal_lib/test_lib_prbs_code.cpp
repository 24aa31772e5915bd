/*
 * Checks the PRBS generator against a plain shift register built from each type's feedback taps,
 * and against GF(2) polynomial arithmetic where a full run would be too long. The tests cover
 * default and user seeds, and output taken either from the oldest cell or from the feedback bit.
 * They also cover output inversion, user polynomials behind an enable flag, and the report lines
 * printed when a type, polynomial or request size is refused. Each generate call starts again from
 * the seed, so one generator is reused across checks.
 */
#include "lib_prbs_code.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using dsq::uint32;
using dsq::uint64;
using dsq::common_lib::lib_prbs_code_t;
using bits_t = std::vector<std::uint8_t>;

namespace {

// Register length, feedback taps and the prime factors of the period 2^L - 1 of each type.
struct pn_case_t {
    uint32 type;
    uint32 length;
    std::vector<uint32> taps;
    std::vector<uint64> period_factors;
};

const std::vector<pn_case_t>& pn_cases()
{
    static const std::vector<pn_case_t> cases = {
        {0, 7, {7, 6}, {127}},
        {1, 9, {9, 5}, {7, 73}},
        {2, 11, {11, 9}, {23, 89}},
        {3, 15, {15, 14}, {7, 31, 151}},
        {4, 23, {23, 18}, {47, 178481}},
        {5, 31, {31, 28}, {2147483647}},
    };
    return cases;
}

// A plain shift register kept as an array of bits: cell k is the bit k steps old, the output is
// the oldest cell and the new cell is the XOR of the tapped cells.
bits_t reference_lfsr(const std::vector<uint32>& taps, uint64 seed, std::size_t count, bool output_feedback)
{
    // The register is as long as the highest tap, and tap t reads cell t − 1.
    const uint32 length = *std::max_element(taps.begin(), taps.end());
    std::vector<int> cell(length);
    for (uint32 k = 0; k < length; ++k)
        cell[k] = static_cast<int>((seed >> k) & 1u);
    bits_t out;
    for (std::size_t i = 0; i < count; ++i) {
        int fb = 0;
        // Taps of 0 are skipped, so a constant term in a polynomial changes nothing.
        for (uint32 t : taps)
            if (t > 0)
                fb ^= cell[t - 1];
        const int oldest = cell[length - 1];
        // Rotating the reversed range moves each cell k to k + 1 and the oldest to cell 0, where
        // the feedback bit then overwrites it. With taps {7, 6} and all ones, the first step
        // outputs 1 and feeds back 1 XOR 1 = 0.
        std::rotate(cell.rbegin(), cell.rbegin() + 1, cell.rend());
        cell[0] = fb;
        out.push_back(static_cast<std::uint8_t>(output_feedback ? fb : oldest));
    }
    return out;
}

std::string to_text(const bits_t& bits, std::size_t count)
{
    std::string text;
    for (std::size_t i = 0; i < count && i < bits.size(); ++i)
        text += static_cast<char>('0' + bits[i]);
    return text;
}

std::size_t count_ones(const bits_t& bits)
{
    return static_cast<std::size_t>(std::count(bits.begin(), bits.end(), 1));
}

// Polynomial arithmetic over GF(2), bit k holding the coefficient of x^k.
uint64 gf2_mul_mod(uint64 a, uint64 b, uint64 poly, uint32 degree)
{
    // Shift-and-add product: each set bit of b adds the current multiple of a, and a is reduced by
    // poly as soon as its x^degree bit appears. As long as a enters already reduced, it stays
    // below degree bits.
    uint64 result = 0;
    for (; b != 0; b >>= 1) {
        if (b & 1u)
            result ^= a;
        a <<= 1;
        if ((a >> degree) & 1u)
            a ^= poly;
    }
    return result;
}

uint64 gf2_pow_x(uint64 exponent, uint64 poly, uint32 degree)
{
    // Square-and-multiply: result gathers x^(2^i) for each set bit i of exponent, giving
    // x^exponent mod poly in about log2(exponent) steps.
    uint64 result = 1;
    uint64 base = 2; // x
    for (; exponent != 0; exponent >>= 1) {
        if (exponent & 1u)
            result = gf2_mul_mod(result, base, poly, degree);
        base = gf2_mul_mod(base, base, poly, degree);
    }
    return result;
}

lib_prbs_code_t generator_of_type(uint32 type)
{
    lib_prbs_code_t generator;
    generator.set_prbs_type(type);
    return generator;
}

} // namespace

TEST(lib_prbs_code, sequences_begin_with_the_seed_bits_and_their_known_patterns)
{
    bits_t bits;
    lib_prbs_code_t pn9 = generator_of_type(lib_prbs_code_t::k_pn9);
    ASSERT_TRUE(pn9.generate_prbs_bits(24, bits));
    EXPECT_EQ(to_text(bits, 24), "111111111000001111011111");

    lib_prbs_code_t pn7 = generator_of_type(lib_prbs_code_t::k_pn7);
    // bits is reused without clearing, so comparing its first 24 bits shows the call replaces the
    // earlier PN9 output instead of appending to it.
    pn7.generate_prbs_bits(24, bits);
    EXPECT_EQ(to_text(bits, 24), "111111100000010000011000");

    // With seed 1 only cell 0 is set; it reaches the oldest cell after eight shifts, so eight
    // zeros come out before the first one.
    pn9.set_prbs_seed(1);
    pn9.generate_prbs_bits(24, bits);
    EXPECT_EQ(to_text(bits, 24), "000000001000010001100001");
}

TEST(lib_prbs_code, every_type_matches_a_reference_register_from_its_polynomial)
{
    const uint64 seeds[] = {0, 1, 0x5a5a5a5aull}; // 0: the all-ones register set by the type
    for (const pn_case_t& c : pn_cases()) {
        for (uint64 seed : seeds) {
            lib_prbs_code_t generator = generator_of_type(c.type);
            EXPECT_EQ(generator.get_lfsr_length(), c.length);
            // Mask of the low length bits; seeds are cut to it, and with seed 0 the expected start
            // is the full mask.
            const uint64 mask = (uint64{1} << c.length) - 1;
            if (seed != 0)
                generator.set_prbs_seed(seed & mask);
            const uint64 start = seed != 0 ? seed & mask : mask;
            for (bool feedback : {false, true}) {
                // 1 takes the feedback bit as output and 0 takes the oldest cell, matching the
                // reference's output_feedback flag.
                generator.set_feedback_output(feedback ? 1 : 0);
                bits_t bits;
                ASSERT_TRUE(generator.generate_prbs_bits(5000, bits));
                EXPECT_EQ(bits, reference_lfsr(c.taps, start, 5000, feedback))
                    << "type " << c.type << " seed " << seed << " feedback " << feedback;
            }
        }
    }
}

TEST(lib_prbs_code, periods_are_full_length_with_balanced_ones)
{
    for (const pn_case_t& c : pn_cases()) {
        const uint64 period = (uint64{1} << c.length) - 1;
        if (c.type == lib_prbs_code_t::k_pn31) {
            // Two periods of PN31 would take 4 GB: its polynomial's order is checked instead, and
            // the bits are checked against the reference register above.
            const uint64 poly = (uint64{1} << 31) | (uint64{1} << 28) | 1u;
            // x^period ≡ 1 mod poly means the order of x divides 2^31 − 1. Since the listed
            // factors hold only that value and x ≠ 1, the order is the full period, so the
            // register cycles through every nonzero state.
            EXPECT_EQ(gf2_pow_x(period, poly, 31), 1u);
            EXPECT_NE(gf2_pow_x(1, poly, 31), 1u);
            continue;
        }
        lib_prbs_code_t generator = generator_of_type(c.type);
        bits_t one_period;
        ASSERT_TRUE(generator.generate_prbs_period(one_period));
        ASSERT_EQ(one_period.size(), period);
        // A full-length sequence has 2^(L−1) ones, one more than its zeros; for PN7 that is 64 of
        // 127.
        EXPECT_EQ(count_ones(one_period), (period + 1) / 2) << c.type;

        bits_t bits;
        generator.generate_prbs_bits(2 * period, bits);
        // The second period equals the first, so period is indeed a period of the sequence.
        EXPECT_TRUE(std::equal(bits.begin(), bits.begin() + period, bits.begin() + period)) << c.type;
        // Every proper divisor of the period divides period/f for some prime factor f, so showing
        // no repeat at each period/f excludes all of them. For PN9, 511 = 7 * 73 gives shifts of
        // 73 and 7.
        for (uint64 factor : c.period_factors) {
            const uint64 shorter = period / factor; // no proper divisor of the period repeats
            bool repeats = true;
            for (uint64 i = 0; i < period && repeats; ++i)
                repeats = bits[i] == bits[i + shorter];
            EXPECT_FALSE(repeats) << "type " << c.type << " repeats after " << shorter;
        }
    }
}

TEST(lib_prbs_code, generation_restarts_from_the_seed_and_inversion_flips_every_bit)
{
    lib_prbs_code_t generator = generator_of_type(lib_prbs_code_t::k_pn15);
    generator.set_prbs_seed(0x1234);
    bits_t first;
    bits_t second;
    generator.generate_prbs_bits(1000, first);
    // Two calls with no reseed give the same bits and leave the seed as set, so generation
    // restarts from the seed each time.
    generator.generate_prbs_bits(1000, second);
    EXPECT_EQ(first, second);
    EXPECT_EQ(generator.get_prbs_seed(), 0x1234u);

    generator.set_output_inversion(true);
    bits_t inverted;
    generator.generate_prbs_bits(1000, inverted);
    for (std::size_t i = 0; i < first.size(); ++i)
        ASSERT_EQ(inverted[i], 1 - first[i]) << i;

    EXPECT_TRUE(generator.generate_prbs_bits(0, inverted));
    EXPECT_TRUE(inverted.empty());
}

TEST(lib_prbs_code, seeds_outside_the_register_and_zero_registers)
{
    lib_prbs_code_t generator = generator_of_type(lib_prbs_code_t::k_pn9);
    // Valid PN9 seeds are 1 to 511: zero is refused, and 512 needs a tenth bit.
    EXPECT_FALSE(generator.is_prbs_seed_valid(0));
    EXPECT_TRUE(generator.is_prbs_seed_valid(1));
    EXPECT_TRUE(generator.is_prbs_seed_valid(511));
    EXPECT_FALSE(generator.is_prbs_seed_valid(512));

    bits_t all_ones;
    bits_t bits;
    generator.generate_prbs_period(all_ones);

    // Only the low L bits are used; a register whose low bits are all zero starts as all ones
    // instead of locking the sequence at zero.
    generator.set_prbs_seed(512);
    generator.generate_prbs_period(bits);
    EXPECT_EQ(bits, all_ones);
    // Bit 40 lies outside the nine-bit register, so this run matches the seed 1 sequence above.
    generator.set_prbs_seed(1 | (uint64{1} << 40));
    generator.generate_prbs_bits(24, bits);
    EXPECT_EQ(to_text(bits, 24), "000000001000010001100001");

    lib_prbs_code_t fresh; // register 0 after construction: PN7 from all ones
    EXPECT_EQ(fresh.get_prbs_seed(), 0u);
    fresh.generate_prbs_bits(24, bits);
    EXPECT_EQ(to_text(bits, 24), "111111100000010000011000");
}

TEST(lib_prbs_code, unknown_type_reports_and_falls_back_to_pn7)
{
    lib_prbs_code_t generator;
    bits_t bits;
    const std::string out = brimvale_test::capture_stdout([&] {
        // Type 6 is outside the six listed types. A report is printed, and the generator then
        // behaves as PN7 with its seed set to 127, all seven bits.
        generator.set_prbs_type(6);
        generator.generate_prbs_bits(127, bits);
    });
    EXPECT_NE(out.find("lib_prbs_code_t::_get_lfsr_length Report: Error PRBS Type!\n"), std::string::npos);
    EXPECT_EQ(generator.get_prbs_seed(), 127u);
    EXPECT_EQ(bits, reference_lfsr({7, 6}, 127, 127, false));
}

TEST(lib_prbs_code, user_polynomials)
{
    lib_prbs_code_t generator = generator_of_type(lib_prbs_code_t::k_pn9);
    bits_t pn9;
    generator.generate_prbs_period(pn9);

    // Refused while the user flag is off: still PN9.
    EXPECT_FALSE(generator.set_prbs_primitive_polynomial({7, 4}));
    bits_t bits;
    generator.generate_prbs_period(bits);
    EXPECT_EQ(bits, pn9);

    generator.set_user_polynomial_enable(true);
    // With the flag on, an empty list, a repeated tap and a lone 0 are each refused.
    EXPECT_FALSE(generator.set_prbs_primitive_polynomial({}));
    EXPECT_FALSE(generator.set_prbs_primitive_polynomial({7, 7}));
    EXPECT_FALSE(generator.set_prbs_primitive_polynomial({0})); // a register of no bits
    const std::string out = brimvale_test::capture_stdout(
        [&] { EXPECT_FALSE(generator.set_prbs_primitive_polynomial({64, 1})); });
    EXPECT_EQ(out, "lib_prbs_code_t::set_prbs_primitive_polynomial Report : LFSR Register Out of Range!\n");

    // The OFDM scrambler sequence: feedback output, x^7 + x^4 + 1 (a constant term 0 adds nothing).
    ASSERT_TRUE(generator.set_prbs_primitive_polynomial({7, 4, 0}));
    // Here accepting taps sets the length to the highest tap and the seed to all ones in that
    // length, 127 for seven bits.
    EXPECT_EQ(generator.get_prbs_seed(), 127u);
    EXPECT_EQ(generator.get_lfsr_length(), 7u);
    generator.set_feedback_output(1);
    ASSERT_TRUE(generator.generate_prbs_period(bits));
    ASSERT_EQ(bits.size(), 127u);
    EXPECT_EQ(to_text(bits, 24), "000011101111001011001001");
    EXPECT_EQ(count_ones(bits), 64u);
    EXPECT_EQ(bits, reference_lfsr({7, 4}, 127, 127, true));

    // A 63-bit register is accepted; its bits still follow the reference.
    ASSERT_TRUE(generator.set_prbs_primitive_polynomial({63, 62}));
    generator.generate_prbs_bits(200, bits);
    EXPECT_EQ(bits, reference_lfsr({63, 62}, ~uint64{0} >> 1, 200, true));
}

TEST(lib_prbs_code, user_flag_without_taps_refuses_to_generate)
{
    lib_prbs_code_t generator;
    generator.set_prbs_type(lib_prbs_code_t::k_pn9);
    generator.set_user_polynomial_enable(true); // the built-in taps are not the user's
    EXPECT_EQ(generator.get_lfsr_length(), 0u);
    bits_t bits{1, 0, 1};
    std::string out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(generator.generate_prbs_bits(10, bits)); });
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(out, "lib_prbs_code_t::generate_prbs_bits Report: User polynomial enabled without taps!\n");

    // The period request prints the same generate_prbs_bits line and also clears the output.
    out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(generator.generate_prbs_period(bits)); });
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(out, "lib_prbs_code_t::generate_prbs_bits Report: User polynomial enabled without taps!\n");

    // A refused polynomial leaves the generator refusing; turning the flag off brings PN9 back.
    EXPECT_FALSE(generator.set_prbs_primitive_polynomial({9, 9}));
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(generator.generate_prbs_bits(10, bits)); });
    generator.set_user_polynomial_enable(false);
    generator.reset_prbs_seed();
    ASSERT_TRUE(generator.generate_prbs_bits(24, bits));
    EXPECT_EQ(to_text(bits, 24), "111111111000001111011111");
}

TEST(lib_prbs_code, absurd_lengths_fail_without_throwing)
{
    lib_prbs_code_t generator;
    generator.set_user_polynomial_enable(true);
    // A 63-bit register has a period of 2^63 − 1 bits. generate_prbs_period refuses it, puts that
    // count in the report and leaves the output empty.
    ASSERT_TRUE(generator.set_prbs_primitive_polynomial({63, 62}));
    bits_t bits;
    const std::string out = brimvale_test::capture_stdout([&] { EXPECT_FALSE(generator.generate_prbs_period(bits)); });
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(out, "lib_prbs_code_t::generate_prbs_bits Report: Too many bits requested: 9223372036854775807!\n");
}
