// Receiver-side checks: the modulated waveforms are demodulated and must give back the
// transmitted symbols and bits.
#include "lib_filter.h"
#include "lib_modulation_apsk_qam.h"
#include "lib_modulation_fsk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

using dsq::fp64;
using dsq::int32;
using dsq::lib_constellation_map_t;
using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;
using bits_t = std::vector<std::uint8_t>;
using point_t = std::complex<fp64>;

namespace {

// Used to convert per-sample phase steps to Hz and to state the expected FSK and MSK turns.
constexpr fp64 k_pi = 3.14159265358979323846;
// The largest component that FSK output is compared against exactly in the constant-envelope test.
constexpr fp64 k_peak = 0.89996337890625;

// Makes reproducible random bits from a seeded mt19937, taking the low bit of each draw.
bits_t random_bits(std::size_t count, unsigned seed)
{
    std::mt19937 engine(seed);
    bits_t bits(count);
    for (auto& bit : bits)
        bit = std::uint8_t(engine() & 1u);
    return bits;
}

// Symbols of bits_per_symbol bits, the first bit the most significant.
std::vector<uint32> group_bits(const bits_t& bits, uint32 bits_per_symbol)
{
    std::vector<uint32> symbols;
    // Trailing bits that do not fill a whole symbol are dropped. For example, bits 1 0 1 at width
    // 2 give only symbol 2.
    for (std::size_t p = 0; p + bits_per_symbol <= bits.size(); p += bits_per_symbol) {
        uint32 value = 0;
        for (uint32 b = 0; b < bits_per_symbol; ++b)
            value = value * 2 + bits[p + b];
        symbols.push_back(value);
    }
    return symbols;
}

// Hard decision: returns the key of the map point closest to x. On a tie the earlier key in map
// order wins, because only a strictly smaller distance replaces it.
uint32 nearest_symbol(const lib_constellation_map_t& map, point_t x)
{
    uint32 best = 0;
    fp64 best_distance = std::numeric_limits<fp64>::infinity();
    for (const auto& entry : map) {
        const fp64 distance = std::abs(x - entry.second);
        if (distance < best_distance) {
            best_distance = distance;
            best = entry.first;
        }
    }
    return best;
}

// Smallest distance between points with different keys. It stays infinity for a map with fewer
// than two points.
fp64 minimum_distance(const lib_constellation_map_t& map)
{
    fp64 smallest = std::numeric_limits<fp64>::infinity();
    for (const auto& a : map)
        for (const auto& b : map)
            if (a.first != b.first)
                smallest = std::min(smallest, std::abs(a.second - b.second));
    return smallest;
}

// Makes a record that feeds the given bits through data source 6 at ratio 8, with a filter span of
// 8 symbols.
lib_modulation_config_t custom_bits_config(int32 modulator, int32 constellation, const bits_t& bits,
                                           int32 symbols, int32 filter, fp64 alpha)
{
    lib_modulation_config_t config;
    config.modulator_type = modulator;
    config.constellation_type = constellation;
    config.oversampling_ratio = 8;
    config.symbol_length = symbols;
    config.data_source_type = 6;
    config.custom_bit_arr = bits;
    config.filter_type = filter;
    config.filter_alpha = alpha;
    config.filter_length = 8;
    return config;
}

// Phase increments of consecutive samples, the first against phase 0.
std::vector<fp64> phase_increments(const lib_iq_data_arr_t& x)
{
    std::vector<fp64> steps;
    // Starting from 1+0j makes the first increment the phase of the first sample itself.
    point_t previous(1.0, 0.0);
    for (const auto& sample : x) {
        // The arg of sample × conj(previous) is the phase difference wrapped into (−π, π], so no
        // unwrapping is needed while each step stays below π.
        steps.push_back(std::arg(sample * std::conj(previous)));
        previous = sample;
    }
    return steps;
}

} // namespace

TEST(lib_modulation_demod, matched_filter_recovers_qpsk_and_16qam_symbols)
{
    struct {
        int32 constellation;
        uint32 bits_per_symbol;
        bool gray;
    } cases[] = {{3, 2, false}, {17, 4, true}, {17, 4, false}};
    constexpr uint32 ratio = 8;
    constexpr int32 symbol_count = 3000;
    lib_iq_data_arr_t taps;
    // The matched filter uses the same roll-off 0.35, span 8 and ratio as the transmit filter.
    lib_filter_t::_root_raised_cosine_filter(0.35, 8, ratio, taps, true);
    for (const auto& c : cases) {
        SCOPED_TRACE("constellation " + std::to_string(c.constellation));
        // The seed depends on the symbol width, so each width draws its own bits.
        const bits_t bits = random_bits(std::size_t(symbol_count) * c.bits_per_symbol, 7u + c.bits_per_symbol);
        lib_modulation_config_t config = custom_bits_config(0, c.constellation, bits, symbol_count, 2, 0.35);
        config.gray_code_enable = c.gray;
        lib_modulation_apsk_qam_t modulation;
        ASSERT_TRUE(modulation.set_modulation_config(config));
        ASSERT_TRUE(modulation.deal_modulation());

        // The transmit filter is applied cyclically without delay: so is the matched filter, and
        // symbol k sits at sample k * ratio.
        lib_iq_data_arr_t received;
        ASSERT_TRUE(lib_filter_t::deal_filter(modulation.get_modulated_data(), taps, received, true));
        const std::vector<uint32> sent = group_bits(bits, c.bits_per_symbol);
        const lib_constellation_map_t& map = modulation.get_constellation_map();
        // Least-squares complex gain of the received samples against the sent points: Σ r ·
        // conj(s) / Σ |s|².
        point_t correlation;
        fp64 energy = 0.0;
        for (int32 k = 0; k < symbol_count; ++k) {
            correlation += received[std::size_t(k) * ratio] * std::conj(map.at(sent[k]));
            energy += std::norm(map.at(sent[k]));
        }
        const point_t gain = correlation / energy;
        fp64 error_energy = 0.0;
        fp64 worst = 0.0;
        int errors = 0;
        for (int32 k = 0; k < symbol_count; ++k) {
            const point_t x = received[std::size_t(k) * ratio] / gain;
            const fp64 error = std::abs(x - map.at(sent[k]));
            error_energy += error * error;
            worst = std::max(worst, error);
            errors += nearest_symbol(map, x) != sent[k];
        }
        // Error vector magnitude, taken relative to the energy of the sent points.
        const fp64 evm = std::sqrt(error_energy / energy);
        EXPECT_EQ(errors, 0);
        EXPECT_LT(evm, 0.02);
        EXPECT_LT(worst, minimum_distance(map) / 8.0); // far inside the decision regions
        EXPECT_NEAR(std::arg(gain), 0.0, 1e-9);        // no rotation
    }
}

TEST(lib_modulation_demod, instantaneous_frequency_recovers_2fsk_bits)
{
    constexpr uint32 ratio = 8;
    constexpr int32 symbol_count = 400;
    constexpr fp64 symbol_rate = 5000.0;
    constexpr fp64 deviation = 1250.0;
    // Held symbols (no filter, gaussian) are centred half a symbol after their start and settle
    // at the deviation; the impulses shaped by a root cosine sit at the start of the symbol.
    struct {
        int32 filter;
        fp64 alpha;
        uint32 centre;
        bool settles;
    } cases[] = {{3, 0.5, ratio / 2, true}, {0, 0.5, ratio / 2, true}, {2, 0.5, 0, false}};
    const bits_t bits = random_bits(symbol_count, 99);
    for (const auto& c : cases) {
        SCOPED_TRACE("filter " + std::to_string(c.filter));
        lib_modulation_config_t config = custom_bits_config(1, 26, bits, symbol_count, c.filter, c.alpha);
        config.symbol_rate = uint32(symbol_rate);
        config.fsk_deviation = deviation;
        lib_modulation_fsk_t fsk;
        ASSERT_TRUE(fsk.set_modulation_config(config));
        ASSERT_TRUE(fsk.deal_modulation());
        const std::vector<fp64> steps = phase_increments(fsk.get_modulated_data());
        // Converts a per-sample phase step to Hz at 5000 × 8 = 40 kHz. A deviation of 1250 Hz is
        // then a step of 2π · 1250 / 40000 = π/16.
        const fp64 to_hz = symbol_rate * ratio / (2.0 * k_pi);
        for (int32 m = 0; m < symbol_count; ++m) {
            // Instantaneous frequency at the centre of the symbol.
            const fp64 frequency = steps[std::size_t(m) * ratio + c.centre] * to_hz;
            // The sign decides the bit: a positive frequency means bit 1.
            ASSERT_EQ(frequency > 0.0, bits[m] == 1) << m;
            // Only symbols with the same bit on both sides reach the full deviation. The first and
            // last symbols are skipped.
            const bool settled = c.settles && m > 0 && m + 1 < symbol_count && bits[m - 1] == bits[m] && bits[m + 1] == bits[m];
            if (settled) {
                EXPECT_NEAR(std::fabs(frequency), deviation, 0.1 * deviation) << m;
            }
        }
    }
}

TEST(lib_modulation_demod, fsk_output_has_a_constant_envelope)
{
    struct {
        int32 constellation;
        int32 filter;
        uint32 symbol_rate;
        fp64 deviation;
    } cases[] = {{26, 3, 5000, 100.0}, {27, 3, 1000, 100.0}, {28, 2, 5000, 900.0}, {30, 0, 20000, 5.0e3}};
    for (const auto& c : cases) {
        SCOPED_TRACE("constellation " + std::to_string(c.constellation));
        lib_modulation_config_t config = custom_bits_config(1, c.constellation, random_bits(4096, 3), 512, c.filter, 0.5);
        config.symbol_rate = c.symbol_rate;
        config.fsk_deviation = c.deviation;
        lib_modulation_fsk_t fsk;
        ASSERT_TRUE(fsk.set_modulation_config(config));
        ASSERT_TRUE(fsk.deal_modulation());
        fp64 low = std::numeric_limits<fp64>::infinity();
        fp64 high = 0.0;
        fp64 peak = 0.0;
        for (const auto& x : fsk.get_modulated_data()) {
            low = std::min(low, std::abs(x));
            high = std::max(high, std::abs(x));
            peak = std::max({peak, std::fabs(x.real()), std::fabs(x.imag())});
        }
        // The envelope varies by less than 1e-12 over the whole output.
        EXPECT_LT(high - low, 1e-12);
        EXPECT_EQ(peak, k_peak);
    }
}

TEST(lib_modulation_demod, msk_symbols_turn_the_phase_by_a_quarter_turn)
{
    constexpr uint32 ratio = 4;
    constexpr int32 symbol_count = 64;
    const bits_t bits = random_bits(symbol_count, 5);
    lib_modulation_config_t config = custom_bits_config(1, 27, bits, symbol_count, 0, 0.5);
    config.oversampling_ratio = ratio;
    config.symbol_rate = 1000;
    config.fsk_deviation = 333.0; // MSK ignores it
    lib_modulation_fsk_t fsk;
    ASSERT_TRUE(fsk.set_modulation_config(config));
    // Constellation 27 is reported as MSK.
    ASSERT_TRUE(fsk.is_msk());
    ASSERT_TRUE(fsk.deal_modulation());
    const lib_iq_data_arr_t& out = fsk.get_modulated_data();
    const std::vector<fp64> steps = phase_increments(out);
    ASSERT_EQ(steps.size(), std::size_t(symbol_count) * ratio);

    // Every sample gives back at most pi/(n - 1) of the net phase.
    const fp64 ramp = ratio * k_pi / fp64(steps.size() - 1) + 1e-12;
    fp64 net = 0.0;
    for (int32 m = 0; m < symbol_count; ++m) {
        fp64 turn = 0.0;
        for (uint32 k = 0; k < ratio; ++k)
            turn += steps[std::size_t(m) * ratio + k];
        net += turn;
        // Bit 1 turns the phase by +π/2 over its samples, and bit 0 by −π/2.
        EXPECT_NEAR(turn, bits[m] ? k_pi / 2 : -k_pi / 2, ramp) << m;
    }
    // The ramp closes the phase: the waveform ends where it began, ready to repeat.
    EXPECT_NEAR(std::remainder(net, 2 * k_pi), 0.0, k_pi / fp64(steps.size() - 1) + 1e-9);
}
