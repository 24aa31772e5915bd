// LE generation: the sample count the waveform object predicts is the count produced, over
// PHYs, bursting, Constant Tone Extensions, distribution runs and Dirty Transmitter sets; repeated
// packets, continuing payloads, partial packets and the size refusal.
#include "le_generation_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace le_test;

struct count_case_t {
    const char* name;
    // Changes a default waveform into the case it names before the count is compared.
    std::function<void(waveform_t&)> setup;
};

void set_cte(waveform_t& w)
{
    // The CTE goes into the record of the current channel, so callers must select the channel
    // first; in the LL_Data cases set_ll_data_run runs before set_cte.
    if (w.get_channel_type() == dsq::k_le_test) {
        dsq::bluetooth_le_test_pdu_t pdu = w.get_test_pdu();
        // The CP bit marks a CTE as present, and cte_info holds its settings.
        pdu.header.header |= dsq::k_le_cp_bit;
        pdu.header.cte_info = 7;
        w.set_test_pdu(pdu);
    } else {
        dsq::bluetooth_le_ll_data_pdu_t pdu = w.get_ll_data_pdu();
        pdu.header.header |= dsq::k_le_cp_bit;
        pdu.header.cte_info = 9;
        w.set_ll_data_pdu(pdu);
    }
}

const std::vector<count_case_t>& count_cases()
{
    // Built once and shared across calls.
    static const std::vector<count_case_t> cases = {
        {"default test packet", [](waveform_t&) {}},
        {"bursting off", [](waveform_t& w) { w.set_bursting_active(false); }},
        {"LE 2M", [](waveform_t& w) { w.set_packet_format(dsq::k_le_2m); }},
        {"LE Coded S=8", [](waveform_t& w) { w.set_packet_format(dsq::k_le_coded); }},
        {"LE Coded S=2, bursting off",
         [](waveform_t& w) {
             w.set_packet_format(dsq::k_le_coded);
             w.set_coding_indicator(true);
             w.set_bursting_active(false);
         }},
        {"CTE, test packet, LE 1M", [](waveform_t& w) { set_cte(w); }},
        {"CTE, test packet, LE 2M, ovs 3",
         [](waveform_t& w) {
             w.set_packet_format(dsq::k_le_2m);
             w.set_oversampling_ratio(3);
             set_cte(w);
         }},
        {"ADV_IND", [](waveform_t& w) { w.set_channel_type(dsq::k_le_advertising); }},
        {"LL_VERSION_IND, LE 2M",
         [](waveform_t& w) {
             w.set_channel_type(dsq::k_le_data);
             w.set_data_packet_type(dsq::k_ll_version_ind);
             w.set_packet_format(dsq::k_le_2m);
         }},
        {"LL_Data single packet",
         [](waveform_t& w) {
             w.set_channel_type(dsq::k_le_data);
             w.set_data_packet_type(dsq::k_ll_data);
         }},
        {"LL_Data run, PN9 repeated, partial packet",
         [](waveform_t& w) { set_ll_data_run(w, dsq::k_le_pn9, false, 40, 1080); }},
        {"LL_Data run, PN9 continuous, partial and padding packets",
         [](waveform_t& w) { set_ll_data_run(w, dsq::k_le_pn9, true, 40, 0); }},
        {"LL_Data run with CTE on LE 2M, bursting off",
         [](waveform_t& w) {
             w.set_packet_format(dsq::k_le_2m);
             w.set_bursting_active(false);
             set_ll_data_run(w, dsq::k_le_pn15, false, 30, 700);
             set_cte(w);
         }},
        {"LL_Data run on LE Coded S=8",
         [](waveform_t& w) {
             w.set_packet_format(dsq::k_le_coded);
             set_ll_data_run(w, dsq::k_le_user, true, 12, 200);
         }},
        {"test packet run of a fixed pattern",
         [](waveform_t& w) {
             dsq::bluetooth_le_test_pdu_t pdu = w.get_test_pdu();
             pdu.payload.payload_distribution = distribution_t::k_multiple_packet;
             w.set_test_pdu(pdu);
             // The record is read back after the distribution change, so the pattern and lengths
             // are set on the record as stored.
             pdu = w.get_test_pdu();
             pdu.payload.payload_data = k_pattern_11110000;
             pdu.header.length = 20;
             pdu.payload.data_length = 500;
             w.set_test_pdu(pdu);
         }},
        {"Dirty Transmitter default", [](waveform_t& w) { w.set_dirty_transmitter_state(true); }},
        {"Dirty Transmitter, three sets of four ADV_IND",
         [](waveform_t& w) {
             w.set_channel_type(dsq::k_le_advertising);
             w.set_number_of_packets_per_set(4);
             // Only sets 1, 4 and 9 are on, each sent as four ADV_IND packets.
             enable_dirty_sets(w, {1, 4, 9});
         }},
        {"Dirty Transmitter over an LL_Data run, LE 2M",
         [](waveform_t& w) {
             w.set_packet_format(dsq::k_le_2m);
             set_ll_data_run(w, dsq::k_le_pn9, true, 40, 0);
             w.set_number_of_packets_per_set(2);
             enable_dirty_sets(w, {0, 2});
         }},
        {"Dirty Transmitter without a set", [](waveform_t& w) { enable_dirty_sets(w, {}); }},
    };
    return cases;
}

TEST(le_generation, predicted_count_is_the_count_produced)
{
    for (const count_case_t& c : count_cases()) {
        waveform_t w;
        c.setup(w);
        // The prediction is taken before generating, from the settings alone.
        const dsq::uint64 predicted = w.get_total_sample_points();
        lib_iq_data_arr_t iq;
        brimvale_test::capture_stdout([&] { EXPECT_TRUE(w.get_iq_data(iq)) << c.name; });
        EXPECT_EQ(predicted, iq.size()) << c.name;
        // Length times sample rate must agree with the count to one part per million.
        EXPECT_NEAR(w.get_waveform_length() * w.get_sample_rate(), double(predicted), 1e-6 * double(predicted) + 1e-9)
            << c.name;
    }
}

TEST(le_generation, default_packet_spans_625_microseconds)
{
    waveform_t w;
    // 376 µs of packet at the default 10 samples per µs, padded to 625 µs, gives 6250 samples.
    EXPECT_EQ(376, w.get_packet_length());
    EXPECT_EQ(6250u, w.get_total_sample_points());
    EXPECT_DOUBLE_EQ(625e-6, w.get_waveform_length());
    const lib_iq_data_arr_t iq = generate(w);
    ASSERT_EQ(6250u, iq.size());
    // Settling, packet and ramp occupy (6 + 376 + 6) symbols; the idle time after them is zero.
    for (std::size_t n = 3880; n < iq.size(); ++n)
        ASSERT_EQ(lib_iq_data_arr_t::value_type(0.0, 0.0), iq[n]) << n;
    // Sample 2000 lies inside the packet, where the envelope has unit magnitude.
    EXPECT_NEAR(1.0, std::abs(iq[2000]), 1e-9);
}

// Period of one full packet in samples.
std::size_t run_period(const waveform_t& w)
{
    const dsq::uint64 bursting = w.get_bursting_active() ? dsq::uint64(w.get_idle_interval()) : 0;
    // The packet length plus the idle interval when bursting, in µs, times the whole number of
    // samples per µs.
    return std::size_t((dsq::uint64(w.get_packet_length()) + bursting) * dsq::uint64(w.get_sample_rate() / 1e6));
}

TEST(le_generation, repeated_packets_are_sample_identical_under_impairments)
{
    waveform_t w;
    set_ll_data_run(w, dsq::k_le_pn9, false, 40, 1080);
    // Frequency offset, drift and timing error are all on, yet each repeated packet must match the
    // first one sample for sample.
    w.set_frequency_offset(37000);
    w.set_frequency_drift_deviation(20000);
    w.set_frequency_drift_state(true);
    w.set_symbol_timing_error(-30);
    const distribution_t d = w.get_ll_data_pdu().payload;
    ASSERT_EQ(3u, d.number_of_full_packets);
    // 120 bits of partial payload, the 15 bytes used below.
    ASSERT_EQ(120u, d.partial_packets_length);
    lib_iq_data_arr_t iq;
    const std::string out = brimvale_test::capture_stdout([&] { ASSERT_TRUE(w.get_iq_data(iq)); });
    EXPECT_NE(std::string::npos, out.find("param.PartialPacketsLength = 120\n")) << out;
    const std::size_t period = run_period(w);
    for (std::size_t n = 0; n < period; ++n) {
        ASSERT_EQ(iq[n], iq[period + n]) << n;
        ASSERT_EQ(iq[n], iq[2 * period + n]) << n;
    }
    // The partial packet carries 15 payload bytes: (2 + 15) bytes of PDU on LE 1M.
    const std::size_t partial = std::size_t(8 * 17 + 64 + w.get_idle_interval()) * 10;
    EXPECT_EQ(3 * period + partial, iq.size());
}

TEST(le_generation, continuous_packets_carry_successive_bits)
{
    waveform_t w;
    // Without bursting the packets follow one another with no gap, so packet j starts at j ×
    // period.
    w.set_bursting_active(false);
    set_ll_data_run(w, dsq::k_le_pn9, true, 40, 0);
    const distribution_t d = w.get_ll_data_pdu().payload;
    ASSERT_GT(d.number_of_full_packets, 3u);
    const lib_iq_data_arr_t iq = generate(w);
    // The packets as the generation assembles them, one after the other.
    w.restart_payload_sequence();
    std::vector<std::vector<bool>> packets(3);
    for (std::vector<bool>& bits : packets)
        w.build_packet_bits(bits);
    // Different first and second packets show that the payload continues from packet to packet
    // rather than repeating.
    EXPECT_NE(packets[0], packets[1]);
    const std::size_t period = packets[0].size() * 10;
    for (std::size_t j = 0; j < packets.size(); ++j)
        EXPECT_EQ(packets[j], demodulate(iq, j * period, packets[j].size(), 10)) << "packet " << j;
}

TEST(le_generation, a_run_near_two_to_the_32_bits_is_refused)
{
    waveform_t w;
    dsq::bluetooth_le_test_pdu_t pdu = w.get_test_pdu();
    pdu.payload.payload_distribution = distribution_t::k_multiple_packet;
    w.set_test_pdu(pdu);
    pdu = w.get_test_pdu();
    pdu.payload.payload_data = k_pattern_11110000;
    // A data length of 0xFFFFFFF0 makes more than two million packets and over 2^32 samples.
    pdu.payload.data_length = 0xFFFFFFF0u;
    w.set_test_pdu(pdu);
    ASSERT_GT(w.get_test_pdu().payload.number_of_full_packets, 2000000u);
    EXPECT_GT(w.get_total_sample_points(), dsq::uint64(1) << 32);
    lib_iq_data_arr_t iq;
    bool ok = true;
    const std::string out = brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    // The refusal prints this one report and nothing else.
    EXPECT_EQ("bluetooth_le_parameters_t::generate Report: The waveform is too large to generate. please reduce the "
              "Sampling Rate.\n",
              out);
}

TEST(le_generation, an_oversized_partial_packet_is_counted_and_refused)
{
    // A partial length far beyond a packet, as a record may carry it: 2^29 - 1 payload bytes,
    // whose airtime no longer fits 32 bits.
    waveform_t w;
    set_ll_data_run(w, dsq::k_le_pn9, false, 40, 1080);
    dsq::bluetooth_le_ll_data_pdu_t pdu = w.get_ll_data_pdu();
    // 0xFFFFFFF8 bits are 2^29 - 1 payload bytes.
    pdu.payload.partial_packets_length = 0xFFFFFFF8u;
    w.set_ll_data_pdu(pdu);
    // The setter keeps the oversized length unchanged, so the generation has to handle it.
    ASSERT_EQ(0xFFFFFFF8u, w.get_ll_data_pdu().payload.partial_packets_length);
    // The prediction counts the full partial length at 10 samples per bit and does not wrap at 32
    // bits.
    EXPECT_GT(w.get_total_sample_points(), dsq::uint64(0xFFFFFFF8u) * 10);
    lib_iq_data_arr_t iq;
    bool ok = true;
    brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    EXPECT_FALSE(ok);
    // The refused generation leaves the array empty.
    EXPECT_TRUE(iq.empty());
}

} // namespace
