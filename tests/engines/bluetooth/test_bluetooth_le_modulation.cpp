// LE modulation measured on the samples: the modulation index from the frequency of runs of four
// equal bits, the Dirty Transmitter sets' indices and offsets, the Gaussian shape of BT 0.5, and
// the packet bits demodulated back from the symbol centres.
#include "le_generation_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using namespace le_test;

constexpr unsigned k_ovs = 10;

// Bits before the payload of the test packet: preamble (2 bytes on LE 2M), access address, header.
std::size_t test_payload_first_bit(int phy)
{
    return (phy == dsq::k_le_2m ? 16u : 8u) + 32u + 16u;
}

struct run_frequencies_t {
    double high = 0.0; // mean frequency in the middle of the runs of four 1 bits
    double low = 0.0;  // and of four 0 bits
    double mean = 0.0; // mean frequency over whole 8-bit periods of the payload
};

// Frequencies of the "11110000" payload of the packet whose bits start at sample first. The first
// and last period stay out, so that the neighbouring fields do not reach the measurement.
run_frequencies_t measure_runs(const lib_iq_data_arr_t& iq, std::size_t first, const std::vector<bool>& bits,
                               std::size_t payload_first, std::size_t payload_bits, double fs)
{
    run_frequencies_t r;
    int highs = 0, lows = 0;
    for (std::size_t k = payload_first + 8; k + 8 + 4 <= payload_first + payload_bits; k += 4) {
        EXPECT_TRUE(bits[k] == bits[k + 3] && bits[k] != bits[k - 1]) << "no run of four at bit " << k;
        const double f = frequency_at(iq, first + (k + 2) * k_ovs, fs);
        (bits[k] ? r.high : r.low) += f;
        (bits[k] ? highs : lows) += 1;
    }
    r.high /= highs;
    r.low /= lows;
    const std::size_t from = first + (payload_first + 8) * k_ovs;
    const std::size_t to = first + (payload_first + payload_bits - 8) * k_ovs;
    for (std::size_t n = from; n < to; ++n)
        r.mean += frequency_at(iq, n, fs);
    r.mean /= double(to - from);
    return r;
}

TEST(le_modulation, index_measured_on_runs_of_four)
{
    for (const int phy : {dsq::k_le_1m, dsq::k_le_2m}) {
        for (const double h : {0.45, 0.5, 0.55}) {
            waveform_t w;
            w.set_bursting_active(false);
            w.set_packet_format(phy);
            set_test_payload(w, k_pattern_11110000);
            w.set_modulation_index(h);
            const lib_iq_data_arr_t iq = generate(w);
            const std::vector<bool> bits = first_packet_bits(w);
            ASSERT_EQ(bits.size() * k_ovs, iq.size());
            const run_frequencies_t r =
                measure_runs(iq, 0, bits, test_payload_first_bit(phy), 37 * 8, w.get_sample_rate());
            const double measured = (r.high - r.low) / w.get_symbol_rate();
            EXPECT_NEAR(measured, h, 0.01 * h) << "PHY " << phy << ", h " << h;
        }
    }
}

TEST(le_modulation, every_dirty_transmitter_set_shows_its_index_and_offset)
{
    waveform_t w;
    w.set_bursting_active(false);
    set_test_payload(w, k_pattern_11110000);
    enable_dirty_sets(w, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    const lib_iq_data_arr_t iq = generate(w);
    const std::vector<bool> bits = first_packet_bits(w);
    const std::size_t packet = bits.size() * k_ovs;
    ASSERT_EQ(10 * packet, iq.size());
    const auto sets = w.get_dirty_transmitter_params();
    for (std::size_t i = 0; i < sets.size(); ++i) {
        const run_frequencies_t r =
            measure_runs(iq, i * packet, bits, test_payload_first_bit(dsq::k_le_1m), 37 * 8, w.get_sample_rate());
        const double index = (r.high - r.low) / w.get_symbol_rate();
        EXPECT_NEAR(index, sets[i].modulation_index, 0.01 * sets[i].modulation_index) << "set " << i + 1;
        EXPECT_NEAR(r.mean, sets[i].frequency_offset, 300.0) << "set " << i + 1;
    }
}

// Standard normal distribution.
double phi(double x)
{
    return 0.5 * std::erfc(-x / std::sqrt(2.0));
}

// The frequency (in units of the full deviation) at time t (in symbols) of the periodic symbol
// pattern shaped by the Gaussian filter of BT 0.5: each symbol k (on [k, k + 1)) contributes its
// rectangle smoothed by the Gaussian of sigma = sqrt(ln 2) / (2 pi BT) symbols.
double shaped_level(const std::vector<int>& pattern, double t)
{
    const double sigma = std::sqrt(std::log(2.0)) / (2 * k_pi * 0.5);
    const int period = int(pattern.size());
    double level = 0.0;
    for (int k = -4 * period; k < 5 * period; ++k) {
        const int symbol = pattern[std::size_t(((k % period) + period) % period)];
        level += symbol * (phi((t - k) / sigma) - phi((t - k - 1) / sigma));
    }
    return level;
}

TEST(le_modulation, alternating_bits_follow_the_gaussian_of_bt_half)
{
    const double expected = shaped_level({1, -1}, 0.5) / shaped_level({1, 1, 1, 1, -1, -1, -1, -1}, 2.0);
    for (const int phy : {dsq::k_le_1m, dsq::k_le_2m}) {
        waveform_t runs;
        runs.set_bursting_active(false);
        runs.set_packet_format(phy);
        set_test_payload(runs, k_pattern_11110000);
        const lib_iq_data_arr_t run_iq = generate(runs);
        const run_frequencies_t r = measure_runs(run_iq, 0, first_packet_bits(runs), test_payload_first_bit(phy),
                                                 37 * 8, runs.get_sample_rate());
        const double run_deviation = (r.high - r.low) / 2;

        waveform_t alternating;
        alternating.set_bursting_active(false);
        alternating.set_packet_format(phy);
        set_test_payload(alternating, k_pattern_10101010);
        const lib_iq_data_arr_t iq = generate(alternating);
        const std::vector<bool> bits = first_packet_bits(alternating);
        const std::size_t first = test_payload_first_bit(phy) + 8;
        double sum = 0.0;
        int count = 0;
        for (std::size_t k = first; k < test_payload_first_bit(phy) + 37 * 8 - 8; ++k) {
            const double f = frequency_at(iq, k * k_ovs + k_ovs / 2, alternating.get_sample_rate());
            sum += bits[k] ? f : -f;
            ++count;
        }
        const double measured = sum / count / run_deviation;
        EXPECT_NEAR(measured, expected, 0.02 * expected) << "PHY " << phy;
        EXPECT_LT(expected, 0.95); // the shape is visible at all
    }
}

struct demodulation_case_t {
    const char* name;
    int phy;
    bool s2;
    int channel;
};

TEST(le_modulation, symbol_centres_give_back_the_packet_bits)
{
    const demodulation_case_t cases[] = {
        {"test LE 1M", dsq::k_le_1m, false, dsq::k_le_test},
        {"test LE 2M", dsq::k_le_2m, false, dsq::k_le_test},
        {"test LE Coded S=8", dsq::k_le_coded, false, dsq::k_le_test},
        {"test LE Coded S=2", dsq::k_le_coded, true, dsq::k_le_test},
        {"ADV_IND LE 1M", dsq::k_le_1m, false, dsq::k_le_advertising},
        {"LL_Data LE 2M", dsq::k_le_2m, false, dsq::k_le_data},
        {"ADV_IND LE Coded S=2", dsq::k_le_coded, true, dsq::k_le_advertising},
    };
    for (const demodulation_case_t& c : cases) {
        for (const int map : {waveform_t::k_iq_normal, waveform_t::k_iq_invert}) {
            waveform_t w;
            w.set_channel_type(c.channel);
            w.set_packet_format(c.phy);
            w.set_coding_indicator(c.s2);
            w.set_data_whitening(true);
            w.set_channel_index(17);
            w.set_iq_map(map);
            ASSERT_TRUE(w.get_bursting_active());
            const lib_iq_data_arr_t iq = generate(w);
            std::vector<bool> bits = first_packet_bits(w);
            if (map == waveform_t::k_iq_invert)
                bits.flip();
            const std::size_t settling = std::size_t(w.get_power_settling()) * (c.phy == dsq::k_le_2m ? 2 : 1);
            EXPECT_EQ(bits, demodulate(iq, settling * k_ovs, bits.size(), k_ovs)) << c.name << ", IQ map " << map;
        }
    }
}

} // namespace
