// BR/EDR generation: sample counts of the three kinds of run, burst ramps and idle time, the EDR
// guard and DPSK symbols, the junction curve, SEQN order, repetition and where hopping applies,
// the size refusal, and the RF settings measured back from the instantaneous frequency.
#include "br_edr_demodulator.h"
#include "br_edr_generation_support.h"
#include "lib_convolution.h"
#include "lib_filter.h"
#include "stop_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <ostream>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace br_edr_test;
using dsq::lib_iq_data_arr_t;

// S and M alias the plan's single- and multiple-packet distribution codes, and PN9, PN15 and USER
// are the source numbers that set_plan takes, so the case rows below stay one line each.
constexpr int S = plan_t::k_single_packet;
constexpr int M = plan_t::k_multiple_packet;
constexpr int PN9 = 0;
constexpr int PN15 = 1;
constexpr int USER = 2;

// Each row starts from a default waveform, applies setup when it is not null, then sets the ratio.
// The plan's count must match planned exactly, and the generated length may differ from it only by
// whole symbols, extra_symbols times ovs.
struct count_case_t {
    const char* name;
    std::function<void(waveform_t&)> setup;
    dsq::uint32 ovs;
    dsq::uint64 planned;     // the plan's count
    long long extra_symbols; // generated minus planned, in symbols
};

// With bursting, each packet fills a window of two 625-symbol slots: at ratio 10 that is 12500
// samples, so 20 packets take 20 * 12500. Without bursting, a DH1 packet is its 366 symbols alone:
// 3660 samples.
const count_case_t k_count_cases[] = {
    {"single_dh1_bursting", nullptr, 10, 2 * 625 * 10, 0},
    {"single_dh1_no_bursting", [](waveform_t& w) { w.set_bursting_active(false); }, 10, 366 * 10, 0},
    {"multiple_pn9_bursting", [](waveform_t& w) { set_plan(w, M, PN9, true); }, 10, 20 * 12500, 0},
    // 18 full packets of 366 symbols, a partial one of 25 bytes (350) and a padding one (150).
    {"multiple_pn9_no_bursting",
     [](waveform_t& w) {
         w.set_bursting_active(false);
         set_plan(w, M, PN9, true);
     },
     10, (18 * 366 + 350 + 150) * 10, 0},
    {"dirty_three_sets_bursting",
     [](waveform_t& w) {
         // Three dirty sets of two packets each give six bursting windows of 12500 samples.
         enable_dirty_sets(w, {0, 4, 9});
         w.set_number_of_packets_per_set(2);
     },
     10, 6 * 12500, 0},
    {"dirty_repeated_no_bursting",
     [](waveform_t& w) {
         // The six packets of the three sets without bursting are plain 366-symbol DH1 packets: 6
         // * 366 * 4 = 8784 samples at ratio 4.
         w.set_bursting_active(false);
         set_plan(w, M, PN9, false);
         enable_dirty_sets(w, {1, 2, 3});
         w.set_number_of_packets_per_set(2);
     },
     4, 6 * 366 * 4, 0},
    {"single_3dh5_bursting", [](waveform_t& w) { select(w, {"3-DH5", EDR, ACL, 15}); }, 4, 6 * 625 * 4, 0},
    {"single_2dh3_no_bursting",
     [](waveform_t& w) {
         // Without bursting, a 2-DH3 at its largest payload is its 1628 symbols alone, 9768
         // samples at ratio 6.
         select(w, {"2-DH3", EDR, ACL, 10});
         w.set_bursting_active(false);
     },
     6, 1628 * 6, 0},
    // An AllData EDR packet carries 126 + 2 S - 262 bits: its DPSK reference makes it one symbol
    // longer than TotalSymbolNum.
    {"alldata_2dh1_one_symbol_longer",
     [](waveform_t& w) {
         select(w, {"2-DH1", EDR, ACL, 4});
         w.set_packet_data_type(1);
         w.set_bursting_active(false);
     },
     10, 376 * 10, 1},
    // 155 symbols hold no whole payload byte: the packet has the 150 symbols of an empty payload.
    {"symbols_between_payload_sizes_shorter",
     [](waveform_t& w) {
         // The plan keeps the requested 155 symbols, but the generator makes 150: (150 - 155) * 10
         // gives the -50 samples this row expects.
         w.set_total_symbol_num(155);
         w.set_bursting_active(false);
     },
     10, 155 * 10, -5},
};

// gtest calls this overload to name a failing case by its row name rather than by its raw bytes.
void PrintTo(const count_case_t& c, std::ostream* os)
{
    *os << c.name;
}

class br_edr_count_table : public ::testing::TestWithParam<count_case_t> {};

TEST_P(br_edr_count_table, generated_samples_against_the_plan)
{
    // The plan is checked before generate, so a mismatch shows whether the count or the samples
    // differ from the table.
    const count_case_t& c = GetParam();
    waveform_t w;
    if (c.setup)
        c.setup(w);
    w.set_oversampling_ratio(c.ovs);
    EXPECT_EQ(c.planned, w.get_total_sample_points());
    const lib_iq_data_arr_t iq = generate(w);
    // Both sides are signed because extra_symbols can be negative, as in the 155-symbol row.
    EXPECT_EQ(static_cast<long long>(c.planned) + c.extra_symbols * c.ovs, static_cast<long long>(iq.size()));
}

// The last argument names each instance after its row, so a failure reports the row name.
INSTANTIATE_TEST_SUITE_P(all, br_edr_count_table, ::testing::ValuesIn(k_count_cases),
                         [](const ::testing::TestParamInfo<count_case_t>& info) { return info.param.name; });

TEST(br_edr_generation, id_packet_without_bursting_is_normalised)
{
    waveform_t w;
    // An ID packet is 68 symbols, 680 samples at the default ratio 10.
    select(w, {"ID", BR, ACL, -1});
    w.set_bursting_active(false);
    const lib_iq_data_arr_t iq = generate(w);
    ASSERT_EQ(680u, iq.size());
    double largest = 0.0;
    for (const auto& v : iq)
        largest = std::max({largest, std::fabs(v.real()), std::fabs(v.imag())});
    EXPECT_DOUBLE_EQ(1.0, largest);
}

TEST(br_edr_generation, burst_ramps_and_idle_time)
{
    waveform_t w; // DH1, PowerRamp 6, PowerSettling 6, ovs 10
    const lib_iq_data_arr_t iq = generate(w);
    ASSERT_EQ(12500u, iq.size());
    // The active part is 6 ramp, 366 packet and 6 settling symbols: 378 * 10 = 3780 samples, with
    // the middle sample as the full-amplitude reference.
    const std::size_t active = (6 + 366 + 6) * 10;
    const double full = std::abs(iq[active / 2]);
    for (std::size_t k = 0; k < 60; ++k) {
        // A raised half-sine over 60 samples: k = 0 gives about 0.0007 and k = 59 gives exactly 1.
        // The ramp down is the same curve read from the end of the active part.
        const double ramp = (std::sin(-k_pi / 2 + double(k + 1) * k_pi / 60) + 1) / 2;
        EXPECT_NEAR(ramp, std::abs(iq[k]) / full, 1e-9) << k;
        EXPECT_NEAR(ramp, std::abs(iq[active - 1 - k]) / full, 1e-9) << k;
    }
    // Sample 61 lies past the 60-sample ramp, so the constant GFSK envelope is already at full
    // amplitude.
    EXPECT_NEAR(1.0, std::abs(iq[61]) / full, 1e-9);
    // Every sample from 3780 to 12499 is idle time and must be exactly zero.
    for (std::size_t n = active; n < iq.size(); ++n)
        ASSERT_EQ(0.0, std::abs(iq[n])) << n;
}

TEST(br_edr_generation, guard_ramp_lengths_and_shape)
{
    // Pairs of ratio and expected ramp length: ratio 10 gives 30 samples, 20 gives 59 and 2 gives
    // 6.
    const std::pair<unsigned, std::size_t> cases[] = {{10, 30}, {20, 59}, {2, 6}};
    for (const auto& c : cases) {
        const std::vector<double> ramp = dsq::bluetooth_br_edr_parameters_t::guard_ramp_down(c.first);
        ASSERT_EQ(c.second, ramp.size()) << c.first;
        EXPECT_EQ(1.0, ramp.front());
        for (std::size_t i = 1; i < ramp.size(); ++i)
            EXPECT_LT(ramp[i], ramp[i - 1]);
        EXPECT_LT(ramp.back(), 0.07);
    }
}

TEST(br_edr_generation, dpsk_symbols_with_short_last_group)
{
    using p_t = dsq::bluetooth_br_edr_parameters_t;
    // Five bits leave a short last group for both modulators: one bit for DQPSK and two for 8DPSK.
    const std::vector<bool> bits = from_text("10011");
    std::vector<std::complex<double>> q;
    p_t::dqpsk_modulate(bits, q, 0.0);
    // 10 -pi/4, 01 +3pi/4, (1, 0) -pi/4.
    const double q_phases[] = {0.0, -k_pi / 4, k_pi / 2, k_pi / 4};
    ASSERT_EQ(4u, q.size());
    for (std::size_t i = 0; i < q.size(); ++i)
        EXPECT_NEAR(0.0, std::abs(q[i] - std::polar(1.0, q_phases[i])), 1e-12) << i;

    std::vector<std::complex<double>> e;
    p_t::d8psk_modulate(bits, e, 0.0);
    // 100 -pi/4, (1, 1, 0) pi.
    const double e_phases[] = {0.0, -k_pi / 4, 3 * k_pi / 4};
    ASSERT_EQ(3u, e.size());
    for (std::size_t i = 0; i < e.size(); ++i)
        EXPECT_NEAR(0.0, std::abs(e[i] - std::polar(1.0, e_phases[i])), 1e-12) << i;
}

// The shaping is the full convolution of the unit-sum taps with the zero-stuffed symbols,
// without its first and last 4 * ovs samples.
TEST(br_edr_generation, psk_pulse_shape_is_the_trimmed_convolution)
{
    for (const unsigned ovs : {2u, 5u, 10u}) {
        std::vector<std::complex<double>> symbols = {0.0, 0.0, 1.0};
        dsq::bluetooth_br_edr_parameters_t::d8psk_modulate(from_text("011100101110001"), symbols, 0.0);
        lib_iq_data_arr_t taps;
        // The reference taps are a root raised cosine with roll-off 0.4 over 8 symbols. Each tap
        // is divided by the sum of tap magnitudes so the reference matches psk_pulse_shape's
        // unit-sum taps.
        dsq::common_lib::lib_filter_t::_root_raised_cosine_filter(0.4, 8, ovs, taps, false);
        double sum = 0.0;
        for (const auto& t : taps)
            sum += std::abs(t);
        for (auto& t : taps)
            t /= sum;
        lib_iq_data_arr_t stuffed;
        // Zero-stuffing puts each symbol at the start of its ovs samples, so a convolution of
        // these with the taps reproduces the oversampled shaping.
        for (const auto& s : symbols) {
            stuffed.push_back(s);
            stuffed.insert(stuffed.end(), ovs - 1, 0.0);
        }
        const lib_iq_data_arr_t full = dsq::common_lib::deal_complex_convolution(taps, stuffed);
        lib_iq_data_arr_t shaped;
        dsq::bluetooth_br_edr_parameters_t::psk_pulse_shape(symbols, shaped, ovs);
        // The shaped output has exactly ovs samples per symbol, with no filter tails.
        ASSERT_EQ(symbols.size() * ovs, shaped.size());
        for (std::size_t n = 0; n < shaped.size(); ++n)
            ASSERT_NEAR(0.0, std::abs(full[n + 4 * ovs] - shaped[n]), 1e-12) << ovs << " " << n;
    }
}

TEST(br_edr_generation, junction_curve_keeps_its_end_points)
{
    lib_iq_data_arr_t points;
    // Irregular control points make sure the end-point checks do not pass by coincidence.
    for (int k = 0; k < 10; ++k)
        points.emplace_back(std::cos(1.3 * k) * (k + 1), std::sin(0.7 * k) - k);
    const lib_iq_data_arr_t curve = dsq::bluetooth_br_edr_parameters_t::bezier_curve(points, 10);
    ASSERT_EQ(10u, curve.size());
    EXPECT_EQ(points.front(), curve.front());
    // The last point is checked to 1e-12 rather than exactly, since it comes out of a
    // floating-point evaluation.
    EXPECT_NEAR(0.0, std::abs(points.back() - curve.back()), 1e-12);

    // Equally spaced points on a line: the curve runs along it evenly.
    lib_iq_data_arr_t line;
    for (int k = 0; k < 10; ++k)
        line.emplace_back(1.0 + 0.5 * k, -2.0 + 0.25 * k);
    const lib_iq_data_arr_t straight = dsq::bluetooth_br_edr_parameters_t::bezier_curve(line, 10);
    // A Bezier curve over equally spaced collinear control points moves linearly in its parameter.
    // Ten samples at t = n / 9 therefore land on the ten control points themselves.
    for (int n = 0; n < 10; ++n)
        EXPECT_NEAR(0.0, std::abs(straight[n] - line[n]), 1e-12) << n;
}

// The packet bits of a multiple-packet run, as the run must have built them.
std::vector<bool> packet_bits(waveform_t& w, bool seqn, dsq::br_edr_payload_segment_t cursor)
{
    // SEQN is set only to build these bits and is put back, so each comparison in the loop starts
    // from the caller's SEQN.
    const bool kept = w.get_seqn();
    w.set_seqn(seqn);
    std::vector<bool> bits;
    w.build_br_packet_bits(bits, cursor);
    w.set_seqn(kept);
    return bits;
}

TEST(br_edr_generation, seqn_order_and_cursor_of_a_continuous_run)
{
    waveform_t w; // DH1: 216 payload bits
    // 4 * 216 + 96 = 960 user bits: four full DH1 payloads, a 96-bit partial one, then a padding
    // packet.
    set_plan(w, M, USER, true, 4 * 216 + 96);
    const plan_t plan = w.get_payload_setting();
    ASSERT_EQ(4u, plan.payload_num_of_full_packets);
    ASSERT_TRUE(plan.payload_num_of_partial_packets);
    ASSERT_EQ(96u, plan.payload_partial_packets_length);
    ASSERT_TRUE(plan.payload_num_of_padding_packets);
    w.set_user_defined_bits("1100101011110000101");

    // The expected order is the same whether SEQN was false or true before the run: the run always
    // starts at true and alternates.
    for (const bool seqn_before : {false, true}) {
        w.set_seqn(seqn_before);
        lib_iq_data_arr_t iq;
        // The run prints its plan to stdout, which is captured so the partial length it reports
        // can be checked.
        const std::string out = brimvale_test::capture_stdout([&] { ASSERT_TRUE(w.get_iq_data(iq)); });
        EXPECT_NE(std::string::npos, out.find("m_PartialPacketsLength = 96\n"));
        ASSERT_EQ(6u * 12500, iq.size());
        // The waveform's SEQN after the run is the value it had before.
        EXPECT_EQ(seqn_before, w.get_seqn());

        const struct {
            bool seqn;
            dsq::uint32 offset;
            std::uint16_t count;
        } expected[] = {{true, 0, 216}, {false, 216, 216}, {true, 432, 216}, {false, 648, 216},
                        {true, 864, 96}, {false, 960, 0}};
        for (std::size_t j = 0; j < 6; ++j) {
            const std::vector<bool> bits = packet_bits(w, expected[j].seqn, {expected[j].offset, expected[j].count});
            // Demodulation of each window starts 60 samples in, past the ramp-up, and reads one
            // symbol per 10 samples.
            EXPECT_EQ(bits, gfsk_demodulate(iq, j * 12500 + 60, bits.size(), 10)) << "packet " << j;
        }
    }
}

TEST(br_edr_generation, non_continuous_full_packets_repeat_the_first_unhopped)
{
    waveform_t w;
    w.set_oversampling_ratio(12);
    // 1000 bits make 4 * 216 = 864 bits of full packets and a partial packet of 136 bits.
    set_plan(w, M, PN9, false, 1000); // 4 full, a partial of 136 bits, a padding packet
    ASSERT_EQ(4u, w.get_payload_setting().payload_num_of_full_packets);
    w.set_frequency_hopping_state(true);
    w.set_hop_selection(1);
    w.set_user_hop_sequence({10, 20});
    const lib_iq_data_arr_t iq = generate(w);
    // At ratio 12 a two-slot window is 15000 samples, and the run has six of them.
    const std::size_t window = 2 * 625 * 12;
    ASSERT_EQ(6 * window, iq.size());
    // Windows 1 to 3 must be sample-identical to window 0: without a continuous stream the full
    // packets do not take hops 1 to 3.
    for (std::size_t j = 1; j < 4; ++j)
        for (std::size_t n = 0; n < window; ++n)
            ASSERT_EQ(iq[n], iq[j * window + n]) << j << " " << n;
    // Channels 10 20 10 20 10 20 around 15: the full packets repeat the first one (-5 MHz), the
    // partial packet takes hop 4 (-5 MHz) and the padding packet hop 5 (+5 MHz).
    const double fs = 12e6;
    EXPECT_NEAR(-5e6, frequency_range(iq, 100, 3000, fs).centre(), 2e3);
    EXPECT_NEAR(-5e6, frequency_range(iq, 4 * window + 100, 4 * window + 3000, fs).centre(), 2e3);
    EXPECT_NEAR(5e6, frequency_range(iq, 5 * window + 100, 5 * window + 1500, fs).centre(), 2e3);
}

TEST(br_edr_generation, hopping_changes_no_sample_of_single_packets_or_dirty_sets)
{
    // The first setup leaves the default single DH1 packet; the second makes a continuous PN9 run
    // with dirty sets 2 and 5.
    const std::function<void(waveform_t&)> setups[] = {
        [](waveform_t&) {},
        [](waveform_t& w) {
            set_plan(w, M, PN9, true);
            enable_dirty_sets(w, {2, 5});
        },
    };
    for (const auto& setup : setups) {
        waveform_t plain;
        setup(plain);
        waveform_t hopping;
        setup(hopping);
        hopping.set_frequency_hopping_state(true);
        hopping.set_hop_selection(1);
        hopping.set_user_hop_sequence({0, 78});
        // Hopping to channels 0 and 78 must leave every sample equal to the run without hopping.
        EXPECT_EQ(generate(plain), generate(hopping));
    }
}

TEST(br_edr_generation, continuous_pn15_run_of_one_byte_packets_at_ovs_100_is_refused)
{
    waveform_t w;
    w.set_oversampling_ratio(100);
    set_plan(w, M, PN15, true);
    w.set_user_payload_length(1);
    // A continuous PN15 run of one-byte packets holds 32767 * 8 / 8 = 32767 full packets. Each
    // needs 2 * 625 * 100 = 125000 samples, about 4.1e9 in all.
    ASSERT_GT(w.get_payload_setting().payload_num_of_full_packets, 30000u);
    lib_iq_data_arr_t iq;
    // Refused from the plan before a packet is made: no step got as far as a look at the stop
    // request. Armed to stop at the first look, a run that made packets first ends there.
    const stopped_run_t run = run_with_stop_at_look([&] { return w.get_iq_data(iq); }, 1);
    EXPECT_FALSE(run.result);
    EXPECT_EQ(0u, run.looks) << "packets were made before the refusal";
    const std::string& out = run.output;
    EXPECT_TRUE(iq.empty());
    // Zero capacity shows the vector was never grown for the run.
    EXPECT_EQ(0u, iq.capacity());
    // The refusal prints exactly one report line and no size line.
    EXPECT_EQ(1u, brimvale_test::split_lines(out).size()) << out;
    EXPECT_NE(std::string::npos, out.find("bluetooth_br_edr_parameters_t::generate Report: "));
    EXPECT_EQ(std::string::npos, out.find("iq_data.size()"));
}

TEST(br_edr_generation, an_oversized_run_restores_seqn)
{
    waveform_t w;
    w.set_oversampling_ratio(100);
    set_plan(w, M, PN15, true);
    w.set_user_payload_length(1);
    w.set_seqn(true);
    // The vector starts non-empty to show that a refused generate clears it.
    lib_iq_data_arr_t iq{{1.0, 0.0}};
    brimvale_test::capture_stdout([&] { EXPECT_FALSE(w.generate(iq, 100)); });
    EXPECT_TRUE(iq.empty());
    // SEQN set to true before the run is still true after the refusal.
    EXPECT_TRUE(w.get_seqn());
}

// Measured back: the span of the instantaneous frequency is h times the symbol rate, its centre
// the carrier offset.
TEST(br_edr_measurement, modulation_index_and_frequency_offset_of_a_br_packet)
{
    // At ratio 10 a BR symbol is 10 samples of a 10 MHz rate, so a span of h MHz means index h.
    // Only h = 0.5 gets a 50 kHz offset, which shows the centre moves with the offset and stays at
    // 0 otherwise.
    for (const double h : {0.315, 0.5, 0.2}) {
        waveform_t w;
        w.set_modulation_index(h);
        w.set_frequency_offset(h == 0.5 ? 50000 : 0);
        const lib_iq_data_arr_t iq = generate(w);
        const frequency_range_t r = frequency_range(iq, 0, iq.size(), 10e6);
        // The span tolerance is half a percent of h.
        EXPECT_NEAR(h, r.span() / 1e6, 0.005 * h) << h;
        EXPECT_NEAR(h == 0.5 ? 50000.0 : 0.0, r.centre(), 100.0) << h;
    }
}

TEST(br_edr_measurement, each_dirty_set_has_its_index_and_offset)
{
    waveform_t w;
    enable_dirty_sets(w, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9});
    w.set_number_of_packets_per_set(1);
    const auto sets = w.get_dirty_transmitter_params();
    const lib_iq_data_arr_t iq = generate(w);
    ASSERT_EQ(10u * 12500, iq.size());
    for (std::size_t i = 0; i < 10; ++i) {
        // Each set is measured over its 3780 active samples, leaving out the idle rest of the
        // 12500-sample window.
        const frequency_range_t r = frequency_range(iq, i * 12500, i * 12500 + 3780, 10e6);
        // Each window must show its own set's index and offset, which checks both the set order
        // and the per-set values.
        EXPECT_NEAR(sets[i].modulation_index, r.span() / 1e6, 0.005 * sets[i].modulation_index) << i;
        EXPECT_NEAR(sets[i].frequency_offset, r.centre(), 500.0) << i;
    }
}

TEST(br_edr_measurement, packets_sit_at_their_hop_offsets)
{
    waveform_t w;
    set_plan(w, M, PN9, true);
    w.set_frequency_hopping_state(true);
    w.set_hop_selection(1);
    w.set_user_hop_sequence({10, 14, 12});
    const lib_iq_data_arr_t iq = generate(w);
    const std::size_t packets = w.get_hop_offsets().size();
    ASSERT_EQ(20u, packets);
    for (std::size_t j = 0; j < packets; ++j) {
        // The offsets cycle -2, +2 and 0 MHz over the sequence 10, 14, 12, which puts channel 12
        // at zero. The stored offsets must be exactly these, and the measured centre must be
        // within 2 kHz.
        const double expected = (j % 3 == 0 ? -2e6 : j % 3 == 1 ? 2e6 : 0.0);
        EXPECT_EQ(expected, w.get_hop_offsets()[j]);
        EXPECT_NEAR(expected, frequency_range(iq, j * 12500, j * 12500 + 1500, 10e6).centre(), 2e3) << j;
    }
}

// Mean magnitude of the DPSK part over the GFSK part of a 2-DH1 packet without bursting.
double edr_to_gfsk_amplitude(double relative_power, std::string& out)
{
    waveform_t w;
    select(w, {"2-DH1", EDR, ACL, 4});
    w.set_bursting_active(false);
    w.set_relative_power(relative_power);
    lib_iq_data_arr_t iq;
    out = brimvale_test::capture_stdout([&] { EXPECT_TRUE(w.get_iq_data(iq)); });
    const std::size_t ovs = 10;
    // The DPSK part is taken to start 129 symbols in. The GFSK mean covers the first 120 symbols,
    // and the DPSK mean leaves out 8 symbols at each end of its part.
    const std::size_t psk_start = (126 + 3) * ovs;
    double g = 0.0, p = 0.0;
    for (std::size_t n = 0; n < 120 * ovs; ++n)
        g += std::abs(iq[n]);
    for (std::size_t n = psk_start + 8 * ovs; n < iq.size() - 8 * ovs; ++n)
        p += std::abs(iq[n]);
    // The denominator is the DPSK loop's sample count: (size - 8 * ovs) - (psk_start + 8 * ovs).
    return (p / double(iq.size() - 16 * ovs - psk_start)) / (g / double(120 * ovs));
}

TEST(br_edr_measurement, relative_power_moves_the_edr_part_against_the_gfsk_part)
{
    std::string out;
    const double reference = edr_to_gfsk_amplitude(0.0, out);
    // At 0 dB no scale line is printed.
    EXPECT_EQ(std::string::npos, out.find("scale = "));
    for (const double db : {-3.0, 4.5}) {
        const double ratio = edr_to_gfsk_amplitude(db, out);
        // Relative power is an amplitude ratio of 10^(dB / 20): -3 dB gives about 0.708 and 4.5 dB
        // about 1.679 against the 0 dB reference.
        EXPECT_NEAR(std::pow(10.0, db / 20), ratio / reference, 1e-9) << db;
        EXPECT_NE(std::string::npos, out.find("scale = ")) << db;
    }
}

} // namespace
