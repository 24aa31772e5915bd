// The SUN OFDM symbol assembly: frame and piece lengths, windowing, idle samples, STF and LTF,
// pilots, each symbol against a direct DFT, and a demodulator written here from the standard's
// definitions that reads the PHR and the MPDU back out of whole frames.
#include "mac_test_support.h"
#include "sun_fsk_test_support.h"
#include "sun_ofdm_test_support.h"

#include "test_support.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <random>
#include <string>
#include <vector>

namespace {

using params_t = dsq::_802_15_4_sun_ofdm_modulation_parameters_t;
using dsq::sun_ofdm_mcs_t;
using dsq::sun_ofdm_option_t;
using iot_test::sun_ofdm_probe_t;
using point_t = std::complex<double>;
using samples_t = dsq::lib_iq_data_arr_t;

constexpr double k_pi = 3.14159265358979323846;

// The pilot subcarriers of the standard, by option, in the order the symbols use them.
const std::vector<std::vector<int>>& pilot_sets(int option)
{
    // Option 1 has 13 sets of 8 pilots, option 2 has 7 sets of 4, option 3 has 7 sets of 2, and
    // option 4 has 4 sets of 2. Symbol s uses set s modulo the count, and only options 1 to 4
    // index the table.
    static const std::vector<std::vector<int>> sets[4] = {
        {{-38, -26, -14, -2, 10, 22, 34, 46},
         {-46, -34, -22, -10, 2, 14, 26, 38},
         {-42, -30, -18, -6, 6, 18, 30, 42},
         {-50, -38, -26, -14, -2, 10, 22, 50},
         {-46, -34, -22, -10, 2, 14, 34, 46},
         {-42, -30, -18, -6, 6, 18, 26, 38},
         {-50, -38, -26, -14, -2, 30, 42, 50},
         {-46, -34, -22, -10, 10, 22, 34, 46},
         {-42, -30, -18, -6, 2, 14, 26, 38},
         {-50, -38, -26, 6, 18, 30, 42, 50},
         {-46, -34, -14, -2, 10, 22, 34, 46},
         {-42, -30, -22, -10, 2, 14, 26, 38},
         {-50, -18, -6, 6, 18, 30, 42, 50}},
        {{-14, -2, 10, 22}, {-22, -10, 2, 14}, {-18, -6, 6, 18}, {-26, -14, -2, 26}, {-22, -10, 10, 22},
         {-18, -6, 2, 14}, {-26, 6, 18, 26}},
        {{-7, 7}, {-11, 3}, {-3, 11}, {-9, 5}, {-5, 9}, {-13, 1}, {-1, 13}},
        {{-3, 5}, {-7, 1}, {-5, 3}, {-1, 7}},
    };
    return sets[option - 1];
}

// The highest active subcarrier of an option.
int active_edge(int option)
{
    // Active subcarriers run from −M to M without 0: 104, 52, 26 and 14 of them for options 1 to
    // 4.
    static const int edges[4] = {52, 26, 13, 7};
    return edges[option - 1];
}

// Signs of the LTF's subcarriers -M to -1 and 1 to M.
std::string ltf_signs(int option)
{
    // Each string holds 2M signs, one per active subcarrier in ascending order. Option 1's string
    // is two literals joined.
    static const char* const signs[4] = {
        "-++----++--+++--++-----++-----++-+--+-++++--++-++-++"
        "+-+-++--+-++++-+++++-+-+-+-++-+---++++++------+-++-+",
        "----+++-+-+-++---++-+++---+-++-+--+-++--++-----+---+",
        "+-+-++++++++---+-++--++--+",
        "+-++-++-+++---",
    };
    return signs[option - 1];
}

// X(k) = sum of x[n] exp(-j 2 pi k n / L) over the L samples from first.
point_t dft_bin(const samples_t& x, std::size_t first, std::size_t l, int k)
{
    // The transform is forward and unnormalised, so a body made with the 1/L inverse reads back at
    // its spectrum's values. A negative k works like L + k.
    point_t sum = 0.0;
    for (std::size_t n = 0; n < l; ++n)
        sum += x[first + n] * std::polar(1.0, -2.0 * k_pi * double(k) * double(n) / double(l));
    return sum;
}

// The pilot values of the standard: PN9 from the all-ones register, 0 as -1 and 1 as +1.
double pilot_value(std::size_t index)
{
    // Built once. PN9 repeats every 511 bits, so indices wrap modulo 511.
    static const std::vector<bool> bits = iot_test::reference_pn9(0x1FF);
    return bits[index % 511] ? 1.0 : -1.0;
}

// Bit i goes to octet i / 8 at position i % 8, least significant bit first. Octets past the
// supplied bits stay 0, and bits past count × 8 are ignored.
std::vector<std::uint8_t> octets_of_bits(const std::vector<bool>& bits, std::size_t count)
{
    std::vector<std::uint8_t> octets(count);
    for (std::size_t i = 0; i < count * 8 && i < bits.size(); ++i)
        octets[i / 8] = std::uint8_t(octets[i / 8] | (bits[i] ? 1u : 0u) << (i % 8));
    return octets;
}

// Hard decisions on the unrotated copy of each symbol's data subcarriers (pilots checked on the
// way), for the symbols first to first + count of a frame without windowing or filter.
struct demodulator_t {
    int option;
    // n is the FFT size and r the oversampling ratio. frame must outlive the demodulator.
    std::size_t n, r;
    const samples_t& frame;

    // L = n × r is the transform length of a body, without its prefix.
    std::size_t body_length() const { return n * r; }
    // The preamble is 4 STF and 2 LTF symbols, 5L + 5L/2 = 15L/2. Each symbol then takes 5L/4, and
    // its body starts after the L/4 prefix. For n = 64 and r = 4, L = 256, and symbol 0's body
    // starts at 1920 + 64 = 1984. The frame must begin with its STF, without idle samples before
    // it.
    std::size_t body_start(std::size_t symbol) const { return body_length() * 15 / 2 + symbol * body_length() * 5 / 4 + body_length() / 4; }

    std::vector<bool> bits(std::size_t first, std::size_t count, int mcs)
    {
        const dsq::sun_ofdm_mcs_params_t p = params_t::get_mcs_parameters(mcs);
        std::vector<bool> out;
        for (std::size_t s = first; s < first + count; ++s) {
            // The pilot sets rotate from symbol to symbol.
            const std::vector<int>& set = pilot_sets(option)[s % pilot_sets(option).size()];
            double scale = 0.0;
            for (std::size_t k = 0; k < set.size(); ++k) {
                const point_t pilot = dft_bin(frame, body_start(s), body_length(), set[k]);
                // Pilot values run on from symbol to symbol. Symbol s, pilot k uses PN index s ×
                // pilots per set + k, so option 1's symbol 13 uses 104 to 111.
                const double expected = pilot_value(s * set.size() + k);
                EXPECT_GT(pilot.real() * expected, 0.0) << "symbol " << s << " pilot " << k;
                EXPECT_NEAR(pilot.imag(), 0.0, 1e-9 * std::abs(pilot));
                // The mean pilot magnitude normalises the data subcarriers, so the 16-QAM
                // thresholds in decide apply to unit-scale points.
                scale += std::abs(pilot) / double(set.size());
            }
            std::vector<point_t> data;
            const int m = active_edge(option);
            // Data subcarriers are all active ones except 0 and the pilots, in ascending order.
            for (int k = -m; k <= m; ++k)
                if (k != 0 && std::find(set.begin(), set.end(), k) == set.end())
                    data.push_back(dft_bin(frame, body_start(s), body_length(), k) / scale);
            const std::size_t d = data.size();
            // With repetition, the plain copy starts at the middle of the data subcarriers, and
            // only d / repetition values are read. Example: option 2 MCS0 has d = 48 at 4x
            // repetition and reads values 24 to 35.
            const std::size_t first_plain = p.repetition == 1 ? 0 : d / 2;
            for (std::size_t i = first_plain; i < first_plain + d / p.repetition; ++i)
                decide(data[i], p.bits_per_subcarrier, out);
        }
        return out;
    }

    // BPSK gives one bit from the real sign, and QPSK gives the real then the imaginary sign.
    // 16-QAM gives sign and inner level for each axis.
    static void decide(point_t v, int bits_per_subcarrier, std::vector<bool>& out)
    {
        if (bits_per_subcarrier == 1) {
            out.push_back(v.real() > 0);
        } else if (bits_per_subcarrier == 2) {
            out.push_back(v.real() > 0);
            out.push_back(v.imag() > 0);
        } else {
            // Gray 16-QAM on +-1, +-3 over sqrt(10): 10 +3, 11 +1, 01 -1, 00 -3.
            const double i = v.real() * std::sqrt(10.0);
            const double q = v.imag() * std::sqrt(10.0);
            out.push_back(i > 0);
            out.push_back(std::abs(i) < 2);
            out.push_back(q > 0);
            out.push_back(std::abs(q) < 2);
        }
    }
};

// The option 2 default has L = 256. The STF is 5L = 1280 samples and the LTF 5L/2 = 640. There are
// 6 PHR and 172 PSDU symbols, each 256 + 64 prefix = 320 samples.
TEST(SunOfdmSymbolAssembly, DefaultFramePiecesAndLength)
{
    sun_ofdm_probe_t p;
    samples_t stf, ltf;
    std::vector<params_t::ofdm_symbol_t> symbols;
    p.generate_stf(stf);
    p.generate_ltf(ltf);
    p.generate_data_symbols(symbols);
    EXPECT_EQ(stf.size(), 1280u);
    EXPECT_EQ(ltf.size(), 640u);
    ASSERT_EQ(symbols.size(), 178u);
    for (const auto& symbol : symbols)
        ASSERT_EQ(symbol.size(), 320u);
    // 1000 us at 2666666.67 samples per second is 2666.67, truncated to 2666.
    EXPECT_EQ(p.get_idle_sample_count(), 2666u);

    for (const dsq::uint32 w : {16u, 0u, 128u}) {
        p.set_windowing_length(w);
        samples_t frame;
        p.generate_frame(frame);
        EXPECT_EQ(frame.size(), 61546u) << w;
        double largest = 0.0;
        for (const point_t& sample : frame)
            largest = std::max({largest, std::abs(sample.real()), std::abs(sample.imag())});
        EXPECT_DOUBLE_EQ(largest, 1.0);
    }
}

// Idle samples are the interval times the sample rate, truncated, whatever W is. Option 3 at 100
// us gives 133.33, so 133. Option 4 at 1 us gives 0.67, so none.
TEST(SunOfdmSymbolAssembly, IdleSamplesWithAndWithoutWindowing)
{
    const struct {
        sun_ofdm_option_t option;
        dsq::uint32 idle_us;
        std::size_t idle_samples;
    } rows[] = {
        {dsq::k_ofdm_option_4, 1, 0},   // 0.67 samples: none, and no stub
        {dsq::k_ofdm_option_2, 2, 5},   // fewer than W: the stub's first samples
        {dsq::k_ofdm_option_2, 0, 0},
        {dsq::k_ofdm_option_3, 100, 133},
    };
    for (const auto& row : rows) {
        for (const dsq::uint32 w : {0u, 16u}) {
            SCOPED_TRACE(std::to_string(row.option) + " " + std::to_string(row.idle_us) + " us W " + std::to_string(w));
            sun_ofdm_probe_t p;
            p.set_option(row.option);
            p.set_bare_frame_length(30);
            p.set_idle_interval(row.idle_us);
            p.set_windowing_length(w);
            samples_t frame;
            p.generate_frame(frame);
            // A symbol with its prefix is 5L/4 = FFT × 5 at ratio 4.
            const std::size_t symbol = std::size_t(p.get_fft_size()) * 5 * 4 / 4;
            EXPECT_EQ(frame.size(), p.get_frame_symbol_count() * symbol + row.idle_samples);
        }
    }
}

TEST(SunOfdmSymbolAssembly, EdgesOverlapTheirNeighboursAndTheFrameEndItsOwnStf)
{
    sun_ofdm_probe_t p;
    p.set_idle_interval(0);
    p.set_bare_frame_length(40);
    p.set_continuous_mode(false); // the pieces below carry the frame's payload again
    const std::size_t w = 16, half = 8;
    samples_t stf, ltf, frame;
    std::vector<params_t::ofdm_symbol_t> symbols;
    p.generate_stf(stf);
    p.generate_ltf(ltf);
    p.generate_data_symbols(symbols);
    p.generate_frame(frame);
    // The STF is five bodies long, so l is the body length.
    const std::size_t l = stf.size() / 5;
    // The frame's scale: a sample in the LTF's middle, which no window reaches.
    const point_t scale = frame[5 * l + l] / ltf[l];
    // The rising edge uses hann(0) to hann(w − 1) and the falling edge hann(w) to hann(2w − 1).
    const auto hann = [&](std::size_t i) { return (1.0 - std::cos(2.0 * k_pi * double(i) / double(2 * w - 1))) / 2.0; };

    // A piece continues cyclically: W/2 samples past its end repeat those after its prefix
    // (negated after the STF, whose last half is negated), W/2 before its start those before
    // its last `prefix` samples. The two edges add up where the pieces meet.
    const auto check_junction = [&](const samples_t& a, std::size_t a_prefix, double a_sign, const samples_t& b,
                                    std::size_t b_prefix, std::size_t junction, const char* name) {
        for (std::size_t i = 0; i < w; ++i) {
            // The first half is a's own last samples. The second half continues a cyclically from
            // just past its prefix.
            const point_t tail = i < half ? a[a.size() - half + i] : a_sign * a[a_prefix + i - half];
            // The first half is the samples that precede b's last b_prefix samples, which is b's
            // cyclic continuation backwards. The second half is b's own first samples.
            const point_t lead = i < half ? b[b.size() - b_prefix - half + i] : b[i - half];
            const point_t sum = (tail * hann(w + i) + lead * hann(i)) * scale;
            // The index wraps modulo the frame size, so junction 0 covers the frame's end meeting
            // its own STF, with no idle samples between.
            const point_t got = frame[(junction + frame.size() - half + i) % frame.size()];
            EXPECT_NEAR(std::abs(got - sum), 0.0, 1e-12) << name << " " << i;
        }
    };
    // The STF is passed with prefix l, so its tail continues from its second body. The LTF's
    // prefix is l/2.
    const std::size_t c = l / 4; // the data symbols' prefix
    check_junction(symbols.back(), c, 1.0, stf, l, 0, "end/STF");
    check_junction(stf, l, -1.0, ltf, l / 2, 5 * l, "STF/LTF");
    check_junction(ltf, l / 2, 1.0, symbols[0], c, 5 * l + 5 * l / 2, "LTF/PHR");
    check_junction(symbols[0], c, 1.0, symbols[1], c, 5 * l + 5 * l / 2 + 5 * l / 4, "PHR/PHR");
}

// A 32-sample window touches only 16 samples at each end of a 5l/4 piece. Every sample between
// matches the unwindowed frame once the two scales are matched.
TEST(SunOfdmSymbolAssembly, WindowingLeavesSymbolBodiesAlone)
{
    sun_ofdm_probe_t plain;
    plain.set_windowing_length(0);
    plain.set_bare_frame_length(60);
    sun_ofdm_probe_t windowed;
    windowed.set_windowing_length(32);
    windowed.set_bare_frame_length(60);
    samples_t a, b;
    plain.generate_frame(a);
    windowed.generate_frame(b);
    ASSERT_EQ(a.size(), b.size());
    const std::size_t l = 64 * 4;
    const point_t scale = b[5 * l + l] / a[5 * l + l];
    for (std::size_t s = 0; s < plain.get_frame_symbol_count() - 6; ++s) {
        // This start is the symbol's prefix, not its body: 15l/2 for the preamble, then 5l/4 per
        // symbol.
        const std::size_t start = 15 * l / 2 + s * 5 * l / 4;
        for (std::size_t i = 16; i < 5 * l / 4 - 16; ++i)
            ASSERT_NEAR(std::abs(a[start + i] * scale - b[start + i]), 0.0, 1e-12) << s << " " << i;
    }
}

// With L = 128, the first 4L samples repeat every L/4 = 32. The last L repeats the first, its
// first half as is and its second half negated.
TEST(SunOfdmSymbolAssembly, Option3StfRepeatsEveryQuarterSymbolWithItsLastHalfNegated)
{
    sun_ofdm_probe_t p;
    p.set_option(dsq::k_ofdm_option_3);
    p.set_stf_filter_state(false);
    samples_t stf;
    p.generate_stf(stf);
    const std::size_t l = 32 * 4;
    ASSERT_EQ(stf.size(), 5 * l);
    for (std::size_t i = 0; i + l / 4 < 4 * l; ++i)
        ASSERT_NEAR(std::abs(stf[i] - stf[i + l / 4]), 0.0, 1e-12) << i;
    for (std::size_t i = l / 2; i < l; ++i)
        ASSERT_NEAR(std::abs(stf[4 * l + i] + stf[i]), 0.0, 1e-12) << i;
    for (std::size_t i = 0; i < l / 2; ++i)
        ASSERT_NEAR(std::abs(stf[4 * l + i] - stf[i]), 0.0, 1e-12) << i;
    // Six subcarriers, every fourth, scaled by sqrt(26/6) x 1.25 over the transform's 1/L.
    EXPECT_NEAR(std::abs(dft_bin(stf, 0, l, 4) - point_t(-1, 0) * std::sqrt(26.0 / 6.0) * 1.25), 0.0, 1e-12);
    // Subcarriers that are not multiples of 4 carry nothing.
    EXPECT_NEAR(std::abs(dft_bin(stf, 0, l, 2)), 0.0, 1e-12);
}

// Option 5 is written past the setter. Each generator then prints its line and leaves its output
// as it was, so the 7 and 8 survive.
TEST(SunOfdmSymbolAssembly, PreambleOfAnOptionWithoutTablesIsRefused)
{
    sun_ofdm_probe_t p;
    p.ofdm_option.value = sun_ofdm_option_t(5); // past the setter's bounds
    samples_t stf(1, point_t(7, 0));
    samples_t ltf(1, point_t(8, 0));
    const std::string out = brimvale_test::capture_stdout([&] {
        p.generate_stf(stf);
        p.generate_ltf(ltf);
    });
    EXPECT_EQ(out, " unknow OFDM PHY option \n unknow OFDM PHY option \n");
    EXPECT_EQ(stf, samples_t(1, point_t(7, 0)));
    EXPECT_EQ(ltf, samples_t(1, point_t(8, 0)));
}

TEST(SunOfdmSymbolAssembly, LtfBodyCarriesTheLtfSigns)
{
    for (int option = 1; option <= 4; ++option) {
        SCOPED_TRACE(option);
        sun_ofdm_probe_t p;
        p.set_option(sun_ofdm_option_t(option));
        samples_t ltf;
        p.generate_ltf(ltf);
        const std::size_t l = std::size_t(p.get_fft_size()) * 4;
        // The LTF is an l/2 prefix followed by two bodies of l.
        ASSERT_EQ(ltf.size(), l * 5 / 2);
        const int m = active_edge(option);
        std::string signs;
        for (int k = -m; k <= m; ++k) {
            const point_t v = dft_bin(ltf, l / 2, l, k); // the body, unscaled: the transform undoes the modulation
            if (k == 0) {
                EXPECT_NEAR(std::abs(v), 0.0, 1e-9);
                continue;
            }
            EXPECT_NEAR(std::abs(v), 1.0, 1e-9) << k;
            signs += v.real() > 0 ? '+' : '-';
        }
        EXPECT_EQ(signs, ltf_signs(option));
        // The prefix is the body's second half; the second body repeats the first.
        for (std::size_t i = 0; i < l / 2; ++i)
            ASSERT_EQ(ltf[i], ltf[l + i]);
        // The second body starts at 3l/2 and repeats the first one, which starts at l/2.
        for (std::size_t i = 0; i < l; ++i)
            ASSERT_EQ(ltf[l / 2 + i], ltf[3 * l / 2 + i]);
    }
}

// Bin b holds subcarrier b − n/2. The body is the 1/L inverse transform at L = n × ratio, so ratio
// 7 checks a length that is not a power of two. Spectrum values are drawn in [−1, 1) on both axes.
TEST(SunOfdmSymbolAssembly, ModulationEqualsADirectSum)
{
    std::mt19937 random(132);
    for (int option = 1; option <= 4; ++option) {
        for (const dsq::uint32 ratio : {2u, 4u, 7u}) {
            SCOPED_TRACE(std::to_string(option) + " R " + std::to_string(ratio));
            sun_ofdm_probe_t p;
            p.set_option(sun_ofdm_option_t(option));
            p.set_ratio(ratio);
            const std::size_t n = p.get_fft_size();
            samples_t spectrum(n);
            for (auto& value : spectrum)
                value = point_t(double(random() % 1000) / 500.0 - 1.0, double(random() % 1000) / 500.0 - 1.0);
            samples_t body;
            p.modulate_symbol(spectrum, body);
            const std::size_t l = n * ratio;
            ASSERT_EQ(body.size(), l);
            for (std::size_t t = 0; t < l; ++t) {
                point_t sum = 0.0;
                for (std::size_t b = 0; b < n; ++b) {
                    const int k = int(b) - int(n / 2);
                    sum += spectrum[b] * std::polar(1.0, 2.0 * k_pi * double(k) * double(t) / double(l));
                }
                // The direct sum is scaled by 1/L to match the inverse transform.
                ASSERT_NEAR(std::abs(body[t] - sum / double(l)), 0.0, 1e-12) << t;
            }
        }
    }
}

TEST(SunOfdmSymbolAssembly, PilotSequenceAndItsWrap)
{
    samples_t values;
    params_t::get_pilot_values(values, 0, 12);
    std::string text;
    for (const point_t& v : values)
        text += v.real() > 0 ? '+' : '-';
    EXPECT_EQ(text, "----++++-+++");
    // Indices 510, 511 and 512 must equal PN values 510, 0 and 1, since the sequence wraps at 511.
    params_t::get_pilot_values(values, 510, 3);
    ASSERT_EQ(values.size(), 3u);
    for (std::size_t k = 0; k < 3; ++k)
        EXPECT_EQ(values[k].real(), pilot_value(510 + k));
}

// Option 1 has 13 pilot sets, so symbol 13 uses set 0 again, with pilot values 13 × 8 = 104 to
// 111. The pilots' scale comes from the first one's magnitude, and 512 is the body length 128 × 4.
TEST(SunOfdmSymbolAssembly, Option1FourteenthSymbolUsesSetZeroAgainWithPilots104To111)
{
    sun_ofdm_probe_t p;
    p.set_option(dsq::k_ofdm_option_1);
    p.set_windowing_length(0);
    p.set_idle_interval(0);
    samples_t frame;
    p.generate_frame(frame);
    demodulator_t demodulator{1, 128, 4, frame};
    const std::size_t start = demodulator.body_start(13);
    const std::vector<int> set0 = {-38, -26, -14, -2, 10, 22, 34, 46};
    const double scale = std::abs(dft_bin(frame, start, 512, set0[0]));
    for (std::size_t k = 0; k < set0.size(); ++k)
        EXPECT_NEAR(std::abs(dft_bin(frame, start, 512, set0[k]) - scale * pilot_value(104 + k)), 0.0, 1e-9) << k;
}

// Over all 4n bins of each of the first three symbol bodies, DC and subcarriers past M must be
// empty. Every active subcarrier, pilot or data, must carry power.
TEST(SunOfdmSymbolAssembly, NoPowerOutsideTheActiveSubcarriers)
{
    for (int option = 1; option <= 4; ++option) {
        SCOPED_TRACE(option);
        sun_ofdm_probe_t p;
        p.set_option(sun_ofdm_option_t(option));
        p.set_windowing_length(0);
        p.set_idle_interval(0);
        p.set_bare_frame_length(20);
        samples_t frame;
        p.generate_frame(frame);
        const std::size_t n = p.get_fft_size();
        demodulator_t demodulator{option, n, 4, frame};
        const int m = active_edge(option);
        for (std::size_t s = 0; s < 3; ++s)
            for (int k = -int(2 * n); k < int(2 * n); ++k) {
                const double power = std::abs(dft_bin(frame, demodulator.body_start(s), 4 * n, k));
                if (k == 0 || std::abs(k) > m)
                    ASSERT_NEAR(power, 0.0, 1e-9) << s << " " << k;
                else
                    ASSERT_GT(power, 1e-3) << s << " " << k;
            }
    }
}

// 56 frames, from 4 options × 7 MCS × interleaving on and off, are demodulated. Each PHR and MPDU
// is read back from its frame's samples.
TEST(SunOfdmSymbolAssembly, DemodulatorReadsPhrAndMpduBack)
{
    std::mt19937 random(1230);
    for (int option = 1; option <= 4; ++option)
        for (int mcs = 0; mcs <= 6; ++mcs)
            for (const bool interleaving : {false, true}) {
                SCOPED_TRACE(std::to_string(option) + " MCS" + std::to_string(mcs) + " " + std::to_string(interleaving));
                std::vector<std::uint8_t> payload(4 + random() % 40); // the FCS of a shorter MPDU covers zero padding
                for (auto& octet : payload)
                    octet = std::uint8_t(random());
                sun_ofdm_probe_t p;
                p.set_option(sun_ofdm_option_t(option));
                p.set_mcs_level(sun_ofdm_mcs_t(mcs));
                p.set_interleaving(interleaving);
                p.set_scrambler(dsq::sun_ofdm_scrambler_seed_t(random() % 4));
                p.set_windowing_length(0);
                p.set_idle_interval(0);
                p.set_pn_type(dsq::common_lib::lib_iot_prbs_code_t::k_iot_user);
                p.set_user_defined_bits(iot_test::bit_text_of(payload));
                p.set_data_length(std::uint16_t(payload.size()));
                samples_t frame;
                p.generate_frame(frame);

                demodulator_t demodulator{option, p.get_fft_size(), 4, frame};
                // The PHR goes at MCS0 on options 1 and 2, MCS1 on option 3 and MCS2 on option 4.
                const int phr_mcs = option == 3 ? 1 : option == 4 ? 2 : 0;
                const std::size_t phr_symbols = p.get_phr_info().phr_number_of_ofdm_symbols;
                const std::vector<bool> phr = iot_test::reference_decode(
                    iot_test::deinterleave(demodulator.bits(0, phr_symbols, phr_mcs), interleaving, option, phr_mcs), false);
                ASSERT_GE(phr.size(), 36u);
                // The fields are read most significant bit first: rate at 0–4, length at 6–16,
                // seed at 19–20 and HCS at 22–29. The reserved bits between are skipped.
                unsigned rate = 0, length = 0, seed = 0, hcs = 0;
                for (int k = 0; k < 5; ++k)
                    rate = rate << 1 | phr[std::size_t(k)];
                for (int k = 6; k < 17; ++k)
                    length = length << 1 | phr[std::size_t(k)];
                for (int k = 19; k < 21; ++k)
                    seed = seed << 1 | phr[std::size_t(k)];
                for (int k = 22; k < 30; ++k)
                    hcs = hcs << 1 | phr[std::size_t(k)];
                EXPECT_EQ(rate, unsigned(mcs));
                // The frame length counts the 4 FCS octets.
                EXPECT_EQ(length, payload.size() + 4);
                EXPECT_EQ(hcs, iot_test::reference_hcs(std::vector<bool>(phr.begin(), phr.begin() + 22)));

                const std::size_t psdu_symbols = p.get_number_of_ofdm_symbols();
                // Rate 3/4 MCS levels are punctured, so the reference decoder must know.
                const bool puncture = params_t::get_mcs_parameters(mcs).is_rate_3_4();
                std::vector<bool> psdu = iot_test::reference_decode(
                    iot_test::deinterleave(demodulator.bits(phr_symbols, psdu_symbols, mcs), interleaving, option, mcs),
                    puncture);
                const std::vector<bool> sequence = iot_test::reference_pn9(dsq::sun_ofdm_scrambler_register(int(seed)));
                for (std::size_t i = 0; i < psdu.size(); ++i)
                    psdu[i] = psdu[i] != sequence[i % 511];
                // Only the header's length of octets is kept, dropping the tail and padding.
                const std::vector<std::uint8_t> mpdu = octets_of_bits(psdu, length);
                EXPECT_EQ(iot_test::spaced_hex(mpdu), iot_test::spaced_hex(iot_test::crc32_mpdu(payload)));
                ASSERT_GE(mpdu.size(), 4u);
                // The FCS is a CRC-32 over every octet but the last four. Those four hold it
                // lowest octet first.
                const uLong fcs = crc32(0L, mpdu.data(), uInt(mpdu.size() - 4));
                const uLong sent = mpdu[mpdu.size() - 4] | uLong(mpdu[mpdu.size() - 3]) << 8 |
                                   uLong(mpdu[mpdu.size() - 2]) << 16 | uLong(mpdu[mpdu.size() - 1]) << 24;
                EXPECT_EQ(fcs, sent);
            }
}

// Each filter must change the samples by more than 1e-3 somewhere while keeping the frame's
// length.
TEST(SunOfdmSymbolAssembly, FrameFilterKeepsTheLength)
{
    for (const auto type : {dsq::k_ofdm_filter_gaussian, dsq::k_ofdm_filter_root_nyquist, dsq::k_ofdm_filter_nyquist}) {
        SCOPED_TRACE(type);
        sun_ofdm_probe_t p;
        p.set_bare_frame_length(30);
        samples_t plain;
        p.generate_frame(plain);
        p.set_filter_type(type);
        samples_t filtered;
        p.generate_frame(filtered);
        ASSERT_EQ(filtered.size(), plain.size());
        double difference = 0.0;
        for (std::size_t i = 0; i < plain.size(); ++i)
            difference = std::max(difference, std::abs(plain[i] - filtered[i]));
        EXPECT_GT(difference, 1e-3);
    }
}

} // namespace
