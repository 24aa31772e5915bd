// The BR/EDR waveform object: derived size, oversampling bounds, the change callback, IQ mapping
// and the ".ARB" header.
#include "br_edr_generation_support.h"
#include "files_io/arb_file_writer.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using namespace br_edr_test;
using dsq::lib_iq_data_arr_t;

// 1.25 ms at 1e6 symbols per second and 10 samples per symbol gives 12500 points. Doubling the
// ratio doubles the points but keeps the length. The ratio is clamped to 2..100.
TEST(br_edr_waveform, derived_size_follows_the_oversampling_ratio)
{
    waveform_t w; // DH1, bursting, ovs 10
    EXPECT_EQ(12500u, w.get_total_sample_points());
    EXPECT_DOUBLE_EQ(1.25e-3, w.get_waveform_length());
    w.set_oversampling_ratio(20);
    EXPECT_EQ(25000u, w.get_total_sample_points());
    EXPECT_DOUBLE_EQ(1.25e-3, w.get_waveform_length());
    w.set_oversampling_ratio(1);
    EXPECT_EQ(2u, w.get_oversampling_ratio());
    w.set_oversampling_ratio(150);
    EXPECT_EQ(100u, w.get_oversampling_ratio());
    // Counts beyond 32 bits are kept whole: 32767 one-byte packets and a padding packet.
    set_plan(w, plan_t::k_multiple_packet, 1, true);
    w.set_user_payload_length(1);
    // 32768 packets × 2 slots × 625 symbols × 100 samples, with the ratio still at the 100 it was
    // clamped to.
    EXPECT_EQ(dsq::uint64(32768) * 2 * 625 * 100, w.get_total_sample_points());
}

TEST(br_edr_waveform, callback_fires_on_effective_changes_only)
{
    waveform_t w;
    int calls = 0;
    // An unchanged report adds 100, so any call with false would show up in the count.
    w.set_callback([&calls](bool changed) { calls += changed ? 1 : 100; });
    w.set_waveform_name("quiet");
    EXPECT_EQ(0, calls);
    w.set_iq_map(1);
    EXPECT_EQ(1, calls);
    w.set_iq_map(5); // clamps to 1, unchanged
    EXPECT_EQ(1, calls);
    // The ratio and ramp changes each fire once, so the count rises by two.
    w.set_oversampling_ratio(12);
    w.set_power_ramp(3);
    EXPECT_EQ(3, calls);
    // With no callback set, later changes report nothing.
    w.set_callback(nullptr);
    w.set_iq_map(0);
    EXPECT_EQ(3, calls);
}

TEST(br_edr_waveform, inverted_map_negates_q_only)
{
    waveform_t normal;
    select(normal, {"2-DH1", EDR, ACL, 4});
    waveform_t inverted;
    select(inverted, {"2-DH1", EDR, ACL, 4});
    inverted.set_iq_map(1);
    const lib_iq_data_arr_t a = generate(normal);
    const lib_iq_data_arr_t b = generate(inverted);
    ASSERT_EQ(a.size(), b.size());
    std::size_t nonzero_q = 0;
    for (std::size_t n = 0; n < a.size(); ++n) {
        ASSERT_EQ(a[n].real(), b[n].real());
        ASSERT_EQ(a[n].imag(), -b[n].imag());
        // Counting nonzero Q samples keeps the negation check from passing on an all-zero Q rail.
        nonzero_q += a[n].imag() != 0.0;
    }
    EXPECT_GT(nonzero_q, a.size() / 4);
}

TEST(br_edr_waveform, get_iq_data_prints_the_size)
{
    waveform_t w;
    lib_iq_data_arr_t iq;
    const std::string out = brimvale_test::capture_stdout([&] { ASSERT_TRUE(w.get_iq_data(iq)); });
    EXPECT_NE(std::string::npos, out.find("iq_data.size() = 12500\n"));
}

TEST(br_edr_waveform, arb_header_names_the_file_and_the_last_sample_rate)
{
    struct header_case_t {
        std::string name;
        dsq::uint32 ovs;
        std::string file_name;
        std::string rate;
    };
    // An empty name gives "CurrentSettings" with no extension. Commas, CR and LF are dropped from
    // a name. The sample rate is the oversampling ratio times 1e6.
    const header_case_t cases[] = {
        {"", 10, "CurrentSettings", "10000000"},
        {"test", 37, "test.ARB", "37000000"},
        {"a,b\r\nc", 2, "abc.ARB", "2000000"},
    };
    for (const header_case_t& c : cases) {
        waveform_t w;
        w.set_waveform_name(c.name);
        w.set_oversampling_ratio(c.ovs);
        lib_iq_data_arr_t iq = generate(w);
        std::string header;
        const std::string out = brimvale_test::capture_stdout([&] { header = w.get_arb_file_header(); });
        // The header is the library header for the file name with 2 as its second argument, then
        // the sample rate and IQData fields.
        EXPECT_EQ(dsq::get_arb_file_header(c.file_name, 2) + "SampleRate," + c.rate + ",IQData,", header);
        EXPECT_NE(std::string::npos, header.find(c.file_name + ",")) << header;
        EXPECT_EQ("file_header = " + header + "\n", out);
    }
}

} // namespace
