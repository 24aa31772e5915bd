/*
 * Tests how lib_symbol_data_t turns bits into symbols. The static grouping reads bits_per_symbol
 * bits at a time from a start position, cycling through the bits with the first bit as the most
 * significant. generate_symbol_arr first builds the bit array from the chosen source: either a PN
 * sequence of exactly symbol_length times bits_per_symbol bits, or custom bits kept as given.
 * Empty or unknown sources, negative lengths and symbol counts too large to hold print a report
 * and leave no symbols.
 */
#include "lib_prbs_code.h"
#include "lib_symbol_data.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

using dsq::uint32;
using dsq::common_lib::lib_prbs_code_t;
using dsq::common_lib::lib_symbol_data_t;
using brimvale_test::capture_stdout;
using bits_t = std::vector<std::uint8_t>;
using symbols_t = std::vector<uint32>;

TEST(lib_symbol_data, grouping_reads_the_bits_cyclically_msb_first)
{
    struct {
        bits_t bits;
        uint32 count;
        uint32 bits_per_symbol;
        uint32 start;
        symbols_t expected;
    } cases[] = {
        {{1, 0, 1}, 4, 2, 0, {2, 3, 1, 2}},           // a short pattern repeats
        {{0, 1, 1, 0}, 3, 1, 5, {1, 1, 0}},           // start 5 is position 1
        {{1, 1, 0, 1, 0, 0, 1, 0}, 2, 4, 0, {13, 2}},
        {{1, 0}, 3, 0, 0, {0, 0, 0}},                  // no bits per symbol
        {{1}, 2, 12, 0, {4095, 4095}},
        {{1, 0, 1}, 0, 2, 0, {}},
    };
    for (const auto& c : cases) {
        // The 99 shows that the output is replaced, not appended to. In the first case the cycled
        // bits 10, 11, 01, 10 give 2, 3, 1, 2.
        symbols_t out{99};
        lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(out, c.bits, c.count, c.bits_per_symbol, c.start);
        EXPECT_EQ(out, c.expected);
    }

    // A custom pattern cycled over many symbols: symbol n of 3 bits starts at bit 3n mod 5.
    const bits_t pattern{1, 1, 0, 0, 1};
    symbols_t out;
    lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(out, pattern, 1000, 3, 0);
    ASSERT_EQ(out.size(), 1000u);
    for (uint32 n = 0; n < out.size(); ++n) {
        uint32 expected = 0;
        for (uint32 b = 0; b < 3; ++b)
            expected = expected * 2 + pattern[(3 * n + b) % 5];
        ASSERT_EQ(out[n], expected) << n;
    }
}

TEST(lib_symbol_data, pn_source_produces_exactly_the_bits_needed)
{
    lib_symbol_data_t data;
    EXPECT_EQ(data.get_data_source_type(), 1);
    EXPECT_EQ(data.get_symbol_length(), 512);
    EXPECT_EQ(data.get_bits_per_symbol(), 4);
    data.generate_symbol_arr();
    // 512 symbols of 4 bits need exactly 2048 bits, and the default source gives the first 2048
    // bits of PN9.
    ASSERT_EQ(data.get_bit_arr().size(), 2048u);
    ASSERT_EQ(data.get_symbol_arr().size(), 512u);

    lib_prbs_code_t pn9;
    pn9.set_prbs_type(lib_prbs_code_t::k_pn9);
    bits_t expected_bits;
    pn9.generate_prbs_bits(2048, expected_bits);
    EXPECT_EQ(data.get_bit_arr(), expected_bits);
    // PN9 begins 1111 1111 1000 0011 1101 1111.
    const symbols_t head(data.get_symbol_arr().begin(), data.get_symbol_arr().begin() + 6);
    EXPECT_EQ(head, (symbols_t{15, 15, 8, 3, 13, 15}));
    EXPECT_TRUE(data.is_binary_bit_arr());

    const symbols_t first = data.get_symbol_arr();
    // A second generation gives the same symbols, so the sequence does not carry on from the
    // previous call.
    data.generate_symbol_arr();
    EXPECT_EQ(data.get_symbol_arr(), first);

    data.set_data_source_type(lib_prbs_code_t::k_pn23);
    data.set_bits_per_symbol(6);
    data.set_symbol_length(100);
    data.generate_symbol_arr();
    // 100 symbols of 6 bits need 600 bits. A first symbol of 63 means the first six PN23 bits are
    // all ones.
    EXPECT_EQ(data.get_bit_arr().size(), 600u);
    EXPECT_EQ(data.get_symbol_arr().size(), 100u);
    EXPECT_EQ(data.get_symbol_arr()[0], 63u);

    data.clear();
    EXPECT_TRUE(data.get_bit_arr().empty());
    EXPECT_TRUE(data.get_symbol_arr().empty());
}

TEST(lib_symbol_data, custom_bits_are_kept_and_cycled)
{
    lib_symbol_data_t data;
    data.set_data_source_type(lib_symbol_data_t::k_custom_bits);
    data.set_bits_per_symbol(2);
    data.set_symbol_length(4);
    data.set_bit_arr({1, 0, 1});
    data.generate_symbol_arr();
    EXPECT_EQ(data.get_bit_arr(), (bits_t{1, 0, 1}));
    // Custom bits are cycled just as in the grouping case: 10, 11, 01, 10.
    EXPECT_EQ(data.get_symbol_arr(), (symbols_t{2, 3, 1, 2}));

    data.set_bit_arr({1, 2});
    // set_bit_arr accepts values other than 0 and 1; is_binary_bit_arr is what tells them apart.
    EXPECT_FALSE(data.is_binary_bit_arr());
}

TEST(lib_symbol_data, empty_sources_report)
{
    lib_symbol_data_t data;
    data.set_data_source_type(lib_symbol_data_t::k_custom_bits);
    std::string out = capture_stdout([&] {
        data.set_bit_arr({});
        data.generate_symbol_arr();
    });
    EXPECT_EQ(out, "lib_symbol_data_t::set_bit_arr Report: Warning! Empty Custom Bit Data!\n"
                   "lib_symbol_data_t::_generate_symbol_arr_by_bit_arr Report: Empty Bit Data For Symbolization!\n");
    EXPECT_TRUE(data.get_symbol_arr().empty());

    // Source types outside the known ones produce no bits, and symbolization then reports as well.
    for (int source : {7, -1}) {
        data.set_data_source_type(source);
        out = capture_stdout([&] { data.generate_symbol_arr(); });
        EXPECT_EQ(out, "lib_symbol_data_t::_generate_bit_arr Report: Empty Bit Data!\n"
                       "lib_symbol_data_t::_generate_symbol_arr_by_bit_arr Report: Empty Bit Data For Symbolization!\n")
            << source;
        EXPECT_TRUE(data.get_symbol_arr().empty());
    }

    data.set_data_source_type(lib_prbs_code_t::k_pn9);
    // A negative symbol length yields an empty bit array and no symbols.
    data.set_symbol_length(-5);
    out = capture_stdout([&] { data.generate_symbol_arr(); });
    EXPECT_NE(out.find("Empty Bit Data!"), std::string::npos);
    EXPECT_TRUE(data.get_symbol_arr().empty());

    // A symbol count no waveform could hold is refused before allocating.
    symbols_t symbols{1};
    out = capture_stdout(
        [&] { lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(symbols, {1, 0}, 0xffffffffu, 1, 0); });
    // The earlier contents are cleared too, so a refused call leaves no stale symbols behind.
    EXPECT_TRUE(symbols.empty());
    EXPECT_EQ(out, "lib_symbol_data_t::_generate_symbol_arr_by_bit_arr Report: Too many symbols requested: 4294967295!\n");
}
