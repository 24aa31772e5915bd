/*
 * Checks the IoT PRBS wrapper against the general PRBS generator: each IoT PN type must give one
 * period of the matching library sequence for the same seed, the user type gives nothing, and an
 * unknown type prints one report line and falls back to PN9. The code object stores type and seed
 * as given and keeps only the '0' and '1' characters of user bit text.
 */
#include "lib_iot_prbs_code.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using dsq::common_lib::generate_iot_prbs_sequence;
using dsq::common_lib::lib_iot_prbs_code_t;
using dsq::common_lib::lib_prbs_code_t;
using bits_t = std::vector<std::uint8_t>;

namespace {

// Builds one full period from the general generator, the reference each IoT sequence must equal.
bits_t library_period(dsq::uint32 type, dsq::uint64 seed)
{
    lib_prbs_code_t generator;
    generator.set_prbs_type(type);
    generator.set_prbs_seed(seed);
    bits_t bits;
    generator.generate_prbs_period(bits);
    return bits;
}

} // namespace

TEST(lib_iot_prbs_code, sequences_by_pn_type_and_seed)
{
    // Starting non-empty shows that the user type clears the output rather than leaving old bits.
    bits_t bits{1};
    generate_iot_prbs_sequence(bits, lib_iot_prbs_code_t::k_iot_user, 5);
    EXPECT_TRUE(bits.empty());

    generate_iot_prbs_sequence(bits, lib_iot_prbs_code_t::k_iot_pn9, 0x1ab);
    EXPECT_EQ(bits, library_period(lib_prbs_code_t::k_pn9, 0x1ab));
    ASSERT_EQ(bits.size(), 511u);

    generate_iot_prbs_sequence(bits, lib_iot_prbs_code_t::k_iot_pn15, 0x7001);
    EXPECT_EQ(bits, library_period(lib_prbs_code_t::k_pn15, 0x7001));
    // A maximal-length 15-bit sequence has 32767 bits, of which 2^14 = 16384 are ones.
    EXPECT_EQ(std::count(bits.begin(), bits.end(), 1), 16384);

    // Seed 0 and a seed with no bit inside the register both give the all-ones start.
    bits_t all_ones;
    generate_iot_prbs_sequence(all_ones, lib_iot_prbs_code_t::k_iot_pn9, 511);
    generate_iot_prbs_sequence(bits, lib_iot_prbs_code_t::k_iot_pn9, 0);
    EXPECT_EQ(bits, all_ones);
    generate_iot_prbs_sequence(bits, lib_iot_prbs_code_t::k_iot_pn9, 512);
    EXPECT_EQ(bits, all_ones);
}

TEST(lib_iot_prbs_code, unknown_pn_type_reports_and_gives_pn9)
{
    bits_t bits;
    const std::string out =
        brimvale_test::capture_stdout([&] { generate_iot_prbs_sequence(bits, 2, 0); });
    EXPECT_EQ(out, "lib_user_defined_bits::parse_iot_prbs_type Report : Unknow PRBS Type!\n");
    // Seed 0 here matches the PN9 period seeded with 511, the all-ones nine-bit register.
    EXPECT_EQ(bits, library_period(lib_prbs_code_t::k_pn9, 511));
}

TEST(lib_iot_prbs_code, type_seed_and_user_bits)
{
    lib_iot_prbs_code_t code(lib_iot_prbs_code_t::k_iot_pn15);
    EXPECT_EQ(code.get_pn_type(), 3);
    EXPECT_EQ(code.get_pn_seed(), 0u);
    code.set_pn_type(42); // stored unchecked
    EXPECT_EQ(code.get_pn_type(), 42);
    code.set_pn_seed(0xabcd);
    EXPECT_EQ(code.get_pn_seed(), 0xabcdu);

    EXPECT_EQ(code.get_user_defined_bits(), "");
    code.set_user_defined_bits("10a1");
    EXPECT_EQ(code.get_user_defined_bits(), "101");
    // Text with no 0 or 1 character is ignored rather than clearing the stored bits.
    code.set_user_defined_bits("no bits here"); // keeps the stored bits
    EXPECT_EQ(code.get_user_defined_bits(), "101");
    bits_t bits;
    code.get_user_defined_bit_arr(bits);
    EXPECT_EQ(bits, (bits_t{1, 0, 1}));
    code.set_user_defined_bits("0 0\n1");
    EXPECT_EQ(code.get_user_defined_bits(), "001");
}
