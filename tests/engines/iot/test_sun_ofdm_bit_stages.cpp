// The SUN OFDM bit stages: scrambler, K = 7 convolutional code with 3/4 puncturing, interleaver,
// constellation mapping and frequency spreading, and the coded PHR and PSDU of whole frames,
// checked against references written here from the standard's definitions.
#include "mac_test_support.h"
#include "sun_fsk_test_support.h"
#include "sun_ofdm_test_support.h"

#include "files_io/arb_packet_helpers.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

using params_t = dsq::_802_15_4_sun_ofdm_modulation_parameters_t;
using dsq::sun_ofdm_mcs_t;
using dsq::sun_ofdm_option_t;
using iot_test::bits_of;
using iot_test::bits_text;
using iot_test::deinterleave;
using iot_test::interleaver_targets;
using iot_test::sun_ofdm_probe_t;
using point_t = std::complex<double>;

// Only the low bit of each draw is used, so a fixed seed always gives the same bits.
std::vector<bool> random_bits(std::mt19937& random, std::size_t count)
{
    std::vector<bool> bits(count);
    for (std::size_t k = 0; k < count; ++k)
        bits[k] = (random() & 1u) != 0;
    return bits;
}

TEST(SunOfdmBitStages, ConvolutionalCodeImpulseAndPuncturedImpulse)
{
    // A single 1 followed by six zeros runs through the whole K = 7 register. The 14 output bits,
    // two per input bit, trace the code's impulse response.
    std::vector<bool> bits = bits_of("1000000");
    std::uint8_t state = 0;
    params_t::convolutional_encode(bits, state, false);
    EXPECT_EQ(bits_text(bits), "11011111001011");

    // With puncturing, 6 input bits give 8 output bits, which is the 3/4 rate.
    bits = bits_of("100000");
    state = 0;
    params_t::convolutional_encode(bits, state, true);
    EXPECT_EQ(bits_text(bits), "11011100");
}

TEST(SunOfdmBitStages, PuncturingRefusesPartialGroups)
{
    // Five bits are not a whole puncturing group of 6. The call reports the problem, empties the
    // bits and leaves the state as it was.
    std::vector<bool> bits = bits_of("10110");
    std::uint8_t state = 0x15;
    const std::string out = brimvale_test::capture_stdout([&] { params_t::convolutional_encode(bits, state, true); });
    EXPECT_EQ(out, "The sequence length must be a multiple of 6\n");
    EXPECT_TRUE(bits.empty());
    EXPECT_EQ(state, 0x15);
}

TEST(SunOfdmBitStages, StateHoldsTheLastSixInputsAndCarriesOn)
{
    std::vector<bool> bits = bits_of("101100");
    std::uint8_t state = 0;
    // 0x2C is 101100: the newest input sits in bit 0 and the oldest of the last six in bit 5.
    params_t::convolutional_encode(bits, state, false);
    EXPECT_EQ(state, 0x2C);

    std::mt19937 random(58);
    const std::vector<bool> input = random_bits(random, 120);
    std::vector<bool> whole = input;
    state = 0;
    params_t::convolutional_encode(whole, state, true);
    // Splitting at 54, a multiple of 6, and carrying the state across gives the same coded bits as
    // one call on all 120 bits.
    std::vector<bool> first(input.begin(), input.begin() + 54);
    std::vector<bool> second(input.begin() + 54, input.end());
    state = 0;
    params_t::convolutional_encode(first, state, true);
    params_t::convolutional_encode(second, state, true);
    first.insert(first.end(), second.begin(), second.end());
    EXPECT_EQ(bits_text(first), bits_text(whole));
}

TEST(SunOfdmBitStages, CodeMatchesTheGeneratorsAndInvertsAtBothRates)
{
    std::mt19937 random(133171);
    for (const bool puncture : {false, true}) {
        for (int n = 0; n < 40; ++n) {
            // Lengths are multiples of 6 from 6 to 1800, so puncturing always accepts them.
            const std::vector<bool> input = random_bits(random, 6 * (1 + random() % 300));
            std::vector<bool> coded = input;
            std::uint8_t state = 0;
            params_t::convolutional_encode(coded, state, puncture);
            ASSERT_EQ(bits_text(coded), bits_text(iot_test::reference_encode(input, puncture))) << puncture;
            // Rate 3/4 gives 4 coded bits for every 3 inputs; rate 1/2 gives 2 per input.
            ASSERT_EQ(coded.size(), puncture ? input.size() * 4 / 3 : input.size() * 2);
            ASSERT_EQ(bits_text(iot_test::reference_decode(coded, puncture)), bits_text(input));
        }
    }
}

TEST(SunOfdmBitStages, ScramblerSequenceOfEachSeed)
{
    const struct {
        dsq::sun_ofdm_scrambler_seed_t index;
        const char* seed;  // the 9-bit register, most significant bit first
        const char* first; // the first 24 scrambling bits
    } rows[] = {
        {dsq::k_ofdm_seed_0, "000010111", "111001100001001000101011"},
        {dsq::k_ofdm_seed_3, "101111100", "111000001111111110000111"},
        {dsq::k_ofdm_seed_1, "000011100", "001110111010011110101001"},
        {dsq::k_ofdm_seed_2, "101110111", "001111010100101000000101"},
        {dsq::k_ofdm_seed_0, "000010111", "111001100001001000101011"},
    };
    sun_ofdm_probe_t p; // one object: the cached sequence follows the seed
    // The last row repeats the first seed after the others, so a cached sequence has to be rebuilt
    // on every seed change, not only on the first.
    for (const auto& row : rows) {
        SCOPED_TRACE(row.seed);
        p.set_scrambler(row.index);
        // 2 × 511 + 30 zero bits run past two full periods of the 511-bit sequence. Scrambling
        // zeros yields the sequence itself, so its wrap-around is checked as well.
        std::vector<bool> bits(2 * 511 + 30, false);
        p.scramble(bits);
        EXPECT_EQ(bits_text(bits).substr(0, 24), row.first);
        const std::vector<bool> sequence = iot_test::reference_pn9(unsigned(std::stoul(row.seed, nullptr, 2)));
        for (std::size_t i = 0; i < bits.size(); ++i)
            ASSERT_EQ(bits[i], sequence[i % 511]) << i;
        p.scramble(bits); // starts again at the first bit
        // XORing the same sequence twice cancels, so all zeros shows that the second pass
        // restarted at bit 0.
        EXPECT_EQ(bits_text(bits), std::string(bits.size(), '0'));
    }
}

TEST(SunOfdmBitStages, InterleaverPositions)
{
    // Targets are the output positions of the input bits in order. For 24 BPSK bits they step by 8
    // and wrap after every 3 bits. For 384 16-QAM bits the second and fourth bits land at 33 and
    // 97.
    const std::vector<std::size_t> qam = interleaver_targets(384, false, 1, 5);
    EXPECT_EQ(std::vector<std::size_t>(qam.begin(), qam.begin() + 4), (std::vector<std::size_t>{0, 33, 64, 97}));
    const std::vector<std::size_t> bpsk = interleaver_targets(24, false, 1, 0);
    EXPECT_EQ(std::vector<std::size_t>(bpsk.begin(), bpsk.begin() + 9),
              (std::vector<std::size_t>{0, 8, 16, 1, 9, 17, 2, 10, 18}));
}

TEST(SunOfdmBitStages, InterleaverIsAPermutationOfEveryBlock)
{
    for (int option = 1; option <= 4; ++option)
        for (int mcs = 0; mcs <= 6; ++mcs)
            for (const bool interleaving : {false, true}) {
                SCOPED_TRACE(std::to_string(option) + " MCS" + std::to_string(mcs) + " " + std::to_string(interleaving));
                // With interleaving on, the block covers one symbol's coded bits times the MCS
                // repetition factor.
                const std::size_t n = std::size_t(params_t::get_coded_bits_per_symbol(option, mcs)) *
                                      (interleaving ? params_t::get_mcs_parameters(mcs).repetition : 1u);
                const std::vector<std::size_t> targets = interleaver_targets(n, interleaving, option, mcs);
                const std::set<std::size_t> distinct(targets.begin(), targets.end());
                // n distinct targets, all below n, make the mapping a permutation of 0 to n − 1.
                EXPECT_EQ(distinct.size(), n);
                EXPECT_LT(*distinct.rbegin(), n);
            }
}

TEST(SunOfdmBitStages, InterleaverLeavesAPartialBlockAlone)
{
    std::vector<bool> bits = bits_of("1101000000000000000000001");
    const std::string before = bits_text(bits);
    // 25 bits are not a whole 24-bit block at option 1 and MCS0. The call reports the problem and
    // leaves every bit as it was.
    const std::string out = brimvale_test::capture_stdout([&] { params_t::interleave(bits, false, 1, 0); });
    EXPECT_EQ(out, "The interleaving length must be a multiple of 24\n");
    EXPECT_EQ(bits_text(bits), before);
}

TEST(SunOfdmBitStages, SixteenQamIsGrayCodedWithUnitMeanPower)
{
    params_t::ofdm_symbol_t points;
    // Bits are taken four at a time: 1011 maps to (3, 1) and 0000 to (−3, −3), before any scaling.
    params_t::map_16qam(bits_of("10110000"), points);
    ASSERT_EQ(points.size(), 2u);
    EXPECT_EQ(points[0], point_t(3, 1));
    EXPECT_EQ(points[1], point_t(-3, -3));

    // All sixteen points through map_and_spread at MCS5: scaled by 1/sqrt(10).
    std::vector<bool> bits;
    // The values 0 to 15 are written most significant bit first, so point v of the symbol is the
    // mapping of v; for example 1011 is point 11.
    for (unsigned v = 0; v < 16; ++v)
        for (int k = 3; k >= 0; --k)
            bits.push_back(((v >> k) & 1u) != 0);
    dsq::sun_ofdm_frame_info_t f;
    // 64 coded bits make 16 points at 4 bits each, and the 16 values checked below show that MCS5
    // adds no spreading.
    f.coded_bits_per_symbol = 64;
    f.symbol_count = 1;
    std::vector<params_t::ofdm_symbol_t> symbols;
    params_t::map_and_spread(bits, symbols, params_t::get_mcs_parameters(5), f);
    ASSERT_EQ(symbols.size(), 1u);
    ASSERT_EQ(symbols[0].size(), 16u);
    EXPECT_NEAR(std::abs(symbols[0][11] - point_t(3, 1) / std::sqrt(10.0)), 0.0, 1e-15); // 1011
    EXPECT_NEAR(std::abs(symbols[0][0] - point_t(-3, -3) / std::sqrt(10.0)), 0.0, 1e-15);
    double power = 0.0;
    std::set<std::pair<double, double>> distinct;
    for (const point_t& point : symbols[0]) {
        power += std::norm(point);
        distinct.insert({point.real(), point.imag()});
    }
    // The unscaled 16-QAM grid has a mean energy of 10, so scaling by 1/sqrt(10) brings the mean
    // power to 1.
    EXPECT_NEAR(power / 16.0, 1.0, 1e-12);
    EXPECT_EQ(distinct.size(), 16u);
    // Gray: points one grid step apart differ in one bit.
    for (unsigned a = 0; a < 16; ++a)
        for (unsigned b = 0; b < 16; ++b)
            if (std::abs(std::abs(symbols[0][a] - symbols[0][b]) - 2.0 / std::sqrt(10.0)) < 1e-9) {
                EXPECT_EQ(__builtin_popcount(a ^ b), 1) << a << " " << b;
            }
}

TEST(SunOfdmBitStages, SpreadingRotatesCopiesAroundTheUnrotatedValues)
{
    const point_t j(0, 1);
    std::mt19937 random(4);
    params_t::ofdm_symbol_t v;
    for (int n = 0; n < 6; ++n)
        v.emplace_back(double(random() % 7) - 3.0, double(random() % 7) - 3.0);

    // 2x spreading turns 6 values into 12. The second half is the original, and the first half
    // rotates value n by j for even n and by −j for odd n.
    params_t::ofdm_symbol_t two = v;
    params_t::spread_2x(two);
    ASSERT_EQ(two.size(), 12u);
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(two[6 + n], v[n]);
        EXPECT_NEAR(std::abs(two[n] - v[n] * (n % 2 == 0 ? j : -j)), 0.0, 1e-12) << n;
    }

    // 4x spreading gives 24 values. The third quarter is unrotated, and the first, second and
    // fourth quarters multiply value n by j raised to 2n + 1, 3n + 2 and n.
    params_t::ofdm_symbol_t four = v;
    params_t::spread_4x(four);
    ASSERT_EQ(four.size(), 24u);
    for (std::size_t n = 0; n < 6; ++n) {
        EXPECT_EQ(four[12 + n], v[n]);
        EXPECT_NEAR(std::abs(four[n] - v[n] * std::pow(j, double(2 * n + 1))), 0.0, 1e-12) << n;
        EXPECT_NEAR(std::abs(four[6 + n] - v[n] * std::pow(j, double(3 * n + 2))), 0.0, 1e-12) << n;
        EXPECT_NEAR(std::abs(four[18 + n] - v[n] * std::pow(j, double(n))), 0.0, 1e-12) << n;
    }
}

TEST(SunOfdmBitStages, MappingCutsSymbolsAndSpreadsThem)
{
    // values_per_symbol is the count of complex values each mapped and spread symbol must hold,
    // with repetition included.
    const struct {
        int option, mcs;
        std::size_t values_per_symbol;
    } rows[] = {{1, 0, 96}, {1, 1, 96}, {2, 2, 48}, {3, 3, 24}, {4, 6, 12}};
    std::mt19937 random(6);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.option) + " MCS" + std::to_string(row.mcs));
        dsq::sun_ofdm_frame_info_t f;
        f.coded_bits_per_symbol = std::uint16_t(params_t::get_coded_bits_per_symbol(row.option, row.mcs));
        f.symbol_count = 3;
        const std::vector<bool> bits = random_bits(random, 3u * f.coded_bits_per_symbol);
        // The vector starts with one stale symbol to check that the output replaces it rather than
        // appending: exactly three symbols come back.
        std::vector<params_t::ofdm_symbol_t> symbols(1);
        params_t::map_and_spread(bits, symbols, params_t::get_mcs_parameters(row.mcs), f);
        ASSERT_EQ(symbols.size(), 3u);
        const dsq::sun_ofdm_mcs_params_t p = params_t::get_mcs_parameters(row.mcs);
        const std::size_t points = f.coded_bits_per_symbol / std::size_t(p.bits_per_subcarrier);
        // The unrotated copy: the upper half with 2x, the third quarter with 4x.
        const std::size_t plain = p.repetition == 4 ? 2 * points : p.repetition == 2 ? points : 0;
        for (std::size_t s = 0; s < 3; ++s) {
            ASSERT_EQ(symbols[s].size(), row.values_per_symbol);
            // The first point of symbol s carries coded bit s x bits-per-symbol on.
            const bool first = bits[s * f.coded_bits_per_symbol];
            // A positive real part marks a first bit of 1, as with (3, 1) for 1011 above; the
            // mappings used here keep that rule.
            EXPECT_EQ(symbols[s][plain].real() > 0, first);
        }
    }
    std::vector<params_t::ofdm_symbol_t> untouched(2);
    // No bits and a zero frame info leave the existing symbols alone.
    params_t::map_and_spread({}, untouched, params_t::get_mcs_parameters(0), {});
    EXPECT_EQ(untouched.size(), 2u);
}

// The bits the coded PSDU carries, read back: de-interleaved, decoded and descrambled.
std::vector<bool> read_back_psdu(const std::vector<bool>& coded, int option, int mcs, bool interleaving, int seed_index)
{
    // Rate 3/4 MCSs are decoded with puncturing. Descrambling XORs the seed's PN9 sequence over
    // the decoded bits from bit 0, wrapping every 511 bits.
    const bool puncture = params_t::get_mcs_parameters(mcs).is_rate_3_4();
    std::vector<bool> bits = iot_test::reference_decode(deinterleave(coded, interleaving, option, mcs), puncture);
    const std::vector<bool> sequence = iot_test::reference_pn9(dsq::sun_ofdm_scrambler_register(seed_index));
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = bits[i] != sequence[i % 511];
    return bits;
}

TEST(SunOfdmBitStages, CodedPsduAndPhrReadBack)
{
    const struct {
        sun_ofdm_option_t option;
        sun_ofdm_mcs_t mcs;
        bool interleaving;
        dsq::sun_ofdm_scrambler_seed_t seed;
        std::uint16_t payload;
    } rows[] = {
        {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs0, true, dsq::k_ofdm_seed_1, 17},
        {dsq::k_ofdm_option_2, dsq::k_ofdm_mcs4, false, dsq::k_ofdm_seed_2, 100},
        {dsq::k_ofdm_option_3, dsq::k_ofdm_mcs6, true, dsq::k_ofdm_seed_3, 250},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs0, false, dsq::k_ofdm_seed_0, 3},
        {dsq::k_ofdm_option_4, dsq::k_ofdm_mcs5, true, dsq::k_ofdm_seed_0, 40},
    };
    std::mt19937 random(1028);
    for (const auto& row : rows) {
        SCOPED_TRACE(std::to_string(row.option) + " MCS" + std::to_string(row.mcs) + " " + std::to_string(row.interleaving));
        // The payload octets are random and are set as user-defined bits, so the MPDU that should
        // come back is known exactly.
        std::vector<std::uint8_t> payload(row.payload);
        for (auto& octet : payload)
            octet = std::uint8_t(random());
        sun_ofdm_probe_t p;
        p.set_option(row.option);
        p.set_mcs_level(row.mcs);
        p.set_interleaving(row.interleaving);
        p.set_scrambler(row.seed);
        p.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
        p.set_user_defined_bits(iot_test::bit_text_of(payload));
        p.set_data_length(row.payload);

        std::vector<bool> coded;
        p.build_psdu_coded_bits(coded);
        const dsq::sun_ofdm_frame_info_t f = p.get_psdu_frame_info();
        // The coded bits exactly fill the frame's symbols.
        ASSERT_EQ(coded.size(), std::size_t(f.symbol_count) * f.coded_bits_per_symbol);
        const std::vector<bool> sent = read_back_psdu(coded, row.option, row.mcs, row.interleaving, row.seed);
        std::vector<bool> mpdu;
        dsq::byte_arr_to_bit_arr(iot_test::crc32_mpdu(payload), mpdu);
        // The decoded stream is the MPDU bits (the payload with the CRC32 from crc32_mpdu), then 6
        // tail bits, then the pad bits.
        ASSERT_EQ(sent.size(), mpdu.size() + 6 + p.get_padding_bits());
        EXPECT_EQ(bits_text(std::vector<bool>(sent.begin(), sent.begin() + std::ptrdiff_t(mpdu.size()))), bits_text(mpdu));
        // The tail goes out unscrambled: descrambling shows the sequence there.
        const std::vector<bool> sequence = iot_test::reference_pn9(dsq::sun_ofdm_scrambler_register(row.seed));
        for (std::size_t k = mpdu.size(); k < mpdu.size() + 6; ++k)
            EXPECT_EQ(sent[k], sequence[k % 511]) << k;
        // The pad bits read back as zero after descrambling, so they were scrambled zeros, unlike
        // the tail.
        for (std::size_t k = mpdu.size() + 6; k < sent.size(); ++k)
            EXPECT_FALSE(sent[k]) << k;

        std::vector<bool> phr_coded;
        p.build_phr_coded_bits(phr_coded);
        const int phr_mcs = p.get_phr_info().phr_mcs_level;
        // The PHR is decoded at rate 1/2 with no descrambling, at the PHR's own MCS and with the
        // frame's interleaving setting.
        const std::vector<bool> phr =
            iot_test::reference_decode(deinterleave(phr_coded, row.interleaving, row.option, phr_mcs), false);
        ASSERT_EQ(phr.size(), 36u + p.get_phr_info().phr_padding_bits);
        // The 36 PHR bits go out least significant bit of the PHR word first, followed by zero pad
        // bits.
        for (unsigned k = 0; k < 36; ++k)
            EXPECT_EQ(phr[k], ((p.get_phr_word() >> k) & 1u) != 0) << k;
        for (std::size_t k = 36; k < phr.size(); ++k)
            EXPECT_FALSE(phr[k]);
    }
}

TEST(SunOfdmBitStages, EmptyMpduLeavesThePsduEmpty)
{
    sun_ofdm_probe_t p;
    // With a zero-length MPDU, no symbols are built at all.
    p.set_bare_frame_length(0);
    std::vector<bool> coded;
    p.build_psdu_coded_bits(coded);
    EXPECT_TRUE(coded.empty());
    EXPECT_EQ(p.get_number_of_ofdm_symbols(), 0);
}

TEST(SunOfdmBitStages, CodedBitsFillTheirSymbolsForEverySetting)
{
    // Lengths 0 to 64 cover every short frame, and then every 61st length from 122 to 2047 reaches
    // the longest.
    std::vector<std::uint16_t> lengths;
    for (std::uint16_t l = 0; l <= 64; ++l)
        lengths.push_back(l);
    for (std::uint16_t l = 61 * 2; l <= 2047; l += 61)
        lengths.push_back(l);
    std::string refusals;
    std::size_t frames = 0;
    const std::string out = brimvale_test::capture_stdout([&] {
        for (int option = 1; option <= 4; ++option)
            for (int mcs = 0; mcs <= 6; ++mcs)
                for (const bool interleaving : {false, true}) {
                    sun_ofdm_probe_t p;
                    p.set_option(sun_ofdm_option_t(option));
                    p.set_mcs_level(sun_ofdm_mcs_t(mcs));
                    p.set_interleaving(interleaving);
                    std::vector<bool> phr;
                    p.build_phr_coded_bits(phr);
                    const dsq::sun_ofdm_frame_info_t pf = p.get_phr_frame_info();
                    // The PHR also fills a whole number of its own symbols.
                    EXPECT_EQ(phr.size(), std::size_t(pf.symbol_count) * pf.coded_bits_per_symbol);
                    for (const std::uint16_t length : lengths) {
                        p.set_bare_frame_length(length);
                        std::vector<bool> coded;
                        p.build_psdu_coded_bits(coded);
                        const dsq::sun_ofdm_frame_info_t f = p.get_psdu_frame_info();
                        ASSERT_EQ(coded.size(), std::size_t(f.symbol_count) * f.coded_bits_per_symbol)
                            << option << " MCS" << mcs << " " << interleaving << " " << length;
                        ++frames;
                    }
                }
    });
    // Every combination of option, MCS, interleaving and length was built once.
    EXPECT_EQ(frames, 4u * 7 * 2 * lengths.size());
    // For any setting, no message containing "multiple" (the partial-group refusals shown above)
    // or "leftover" was printed.
    EXPECT_EQ(out.find("multiple"), std::string::npos) << out.substr(0, 400);
    EXPECT_EQ(out.find("leftover"), std::string::npos);
}

} // namespace
