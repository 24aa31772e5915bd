// The SUN OFDM samples, bit for bit, over a table of settings: the MD5 of the exact doubles that
// get_iq_data gives. Every speed-up of the generator must keep them; the digests were recorded
// from the straightforward generator (element-wise copies, one IFFT and one 1/N pass per symbol,
// a max pass and a divide pass per frame). The same arithmetic in the same order gives the same
// bits, so the comparison is exact.
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "sample_fingerprint.h"
#include "sun_ofdm_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace {

using waveform_t = dsq::_802_15_4_sun_ofdm_waveform_parameters_t;

using iot_test::configure;
using iot_test::digest_row_t;

using namespace dsq;
constexpr auto k_none = k_ofdm_filter_none;
constexpr auto k_gauss = k_ofdm_filter_gaussian;
constexpr auto k_rrc = k_ofdm_filter_root_nyquist;
constexpr auto k_rc = k_ofdm_filter_nyquist;

// option, MCS, ratio, W, STF filter, frame filter, interleaving, PSDU octets, idle us, frames,
// continuous, digest.
const digest_row_t k_rows[] = {
    // Every option and MCS (clamped where the option has no such MCS), defaults otherwise.
    {k_ofdm_option_1, k_ofdm_mcs0, 4, 16, true, k_none, false, 20, 1000, 1, true, "a4b63a809f350668dbdac3a87fafe2c1"},
    {k_ofdm_option_1, k_ofdm_mcs1, 4, 16, true, k_none, false, 20, 1000, 1, true, "f9846279cdcf39ee32b9095d7183130f"},
    {k_ofdm_option_1, k_ofdm_mcs2, 4, 16, true, k_none, false, 20, 1000, 1, true, "d973171a3e031f4539a1fb7be505de49"},
    {k_ofdm_option_1, k_ofdm_mcs3, 4, 16, true, k_none, false, 20, 1000, 1, true, "e668e8ed7fc4985fc85fabecc25de92a"},
    {k_ofdm_option_2, k_ofdm_mcs0, 4, 16, true, k_none, false, 20, 1000, 1, true, "b93f4821ee188d6ae5e222f232f4753e"},
    {k_ofdm_option_2, k_ofdm_mcs1, 4, 16, true, k_none, false, 20, 1000, 1, true, "bffd684419e3ecb0d132834e38a59f3d"},
    {k_ofdm_option_2, k_ofdm_mcs2, 4, 16, true, k_none, false, 20, 1000, 1, true, "48c08576adf997a1edbc4a5c24624909"},
    {k_ofdm_option_2, k_ofdm_mcs3, 4, 16, true, k_none, false, 20, 1000, 1, true, "452d3c270e742db49c54ea5cbf633211"},
    {k_ofdm_option_2, k_ofdm_mcs4, 4, 16, true, k_none, false, 20, 1000, 1, true, "1b65f38bc054c9fb5f38093239f71397"},
    {k_ofdm_option_2, k_ofdm_mcs5, 4, 16, true, k_none, false, 20, 1000, 1, true, "90a71755855acb05c8c8e2f5ba0dc044"},
    {k_ofdm_option_3, k_ofdm_mcs1, 4, 16, true, k_none, false, 20, 1000, 1, true, "0335bd4d28986764cec4b9b5be71fa8c"},
    {k_ofdm_option_3, k_ofdm_mcs2, 4, 16, true, k_none, false, 20, 1000, 1, true, "82b0e5a05640480cd3a540ec55d71f51"},
    {k_ofdm_option_3, k_ofdm_mcs3, 4, 16, true, k_none, false, 20, 1000, 1, true, "3ad895aa7c01a120826ae4c74f245727"},
    {k_ofdm_option_3, k_ofdm_mcs4, 4, 16, true, k_none, false, 20, 1000, 1, true, "8c27ab6c5baa5b1f89f2a79822db8b4d"},
    {k_ofdm_option_3, k_ofdm_mcs5, 4, 16, true, k_none, false, 20, 1000, 1, true, "3082d919811cf6e509718f8d70e18696"},
    {k_ofdm_option_3, k_ofdm_mcs6, 4, 16, true, k_none, false, 20, 1000, 1, true, "a743b66df3cbdf38e8ac7124f7dbb543"},
    {k_ofdm_option_4, k_ofdm_mcs2, 4, 16, true, k_none, false, 20, 1000, 1, true, "32706ceb041166e4060d751b8cc0b36f"},
    {k_ofdm_option_4, k_ofdm_mcs3, 4, 16, true, k_none, false, 20, 1000, 1, true, "1778880c89472b42b7690d1a308f7c39"},
    {k_ofdm_option_4, k_ofdm_mcs4, 4, 16, true, k_none, false, 20, 1000, 1, true, "23930a55125cddfb880b7d7d47524b1c"},
    {k_ofdm_option_4, k_ofdm_mcs5, 4, 16, true, k_none, false, 20, 1000, 1, true, "406702e09e59020da71e9f5da84f485e"},
    {k_ofdm_option_4, k_ofdm_mcs6, 4, 16, true, k_none, false, 20, 1000, 1, true, "d472b51a0e498d5e5eb7fb7fc3353bf4"},
    // Windowing and the STF filter on and off; idle 0 joins the last symbol to the next STF.
    {k_ofdm_option_1, k_ofdm_mcs3, 4, 0, false, k_none, false, 127, 0, 3, true, "efdad1fedaa987ae048b1c403de61a62"},
    {k_ofdm_option_1, k_ofdm_mcs3, 4, 16, false, k_none, false, 127, 0, 3, true, "f8ebe9b28d8d166451550a1b2c8bfb34"},
    {k_ofdm_option_1, k_ofdm_mcs3, 4, 0, true, k_none, false, 127, 0, 3, true, "84f4b57255f3b8f8c7aba512b6282d4b"},
    {k_ofdm_option_1, k_ofdm_mcs3, 4, 16, true, k_none, false, 127, 0, 3, true, "5e653a770937d3cd1c8e9f95f09b2126"},
    {k_ofdm_option_2, k_ofdm_mcs2, 8, 64, true, k_none, false, 33, 3, 2, true, "4ed0b695356462c7ca309cc4d60f04fb"},
    {k_ofdm_option_4, k_ofdm_mcs6, 8, 2, true, k_none, false, 33, 1, 2, true, "0a415ebb9ec5f9e5de06844262b50fe2"},
    // Frame filters, interleaving, odd ratios, truncated runs.
    {k_ofdm_option_2, k_ofdm_mcs3, 4, 16, true, k_gauss, false, 40, 100, 2, true, "d556f171fb23f8015fafb66db088f29e"},
    {k_ofdm_option_2, k_ofdm_mcs3, 4, 16, true, k_rrc, false, 40, 100, 2, true, "9e56ce8cad07ec9047b07753d23b6335"},
    {k_ofdm_option_2, k_ofdm_mcs3, 4, 16, true, k_rc, false, 40, 100, 2, true, "80a9cdea0b73bbedfe4588b9b0b38e4d"},
    {k_ofdm_option_1, k_ofdm_mcs0, 4, 16, true, k_none, true, 40, 100, 1, true, "eae5788468c6a55a23f5d9c4d7b87eba"},
    {k_ofdm_option_2, k_ofdm_mcs1, 4, 16, true, k_none, true, 40, 100, 1, true, "2bb4055397dd69bcc7e3c3a9d889ff3b"},
    {k_ofdm_option_3, k_ofdm_mcs4, 4, 16, true, k_none, true, 40, 100, 1, true, "ce4754e4c516a88ac4cb9877f3654ae2"},
    {k_ofdm_option_4, k_ofdm_mcs5, 4, 16, true, k_gauss, true, 40, 100, 1, true, "b02bff946d5adde76958c25531a08c27"},
    {k_ofdm_option_1, k_ofdm_mcs2, 5, 10, true, k_rc, false, 300, 50, 2, true, "81b5d704e7c848b637b25a88792d5a75"},
    {k_ofdm_option_3, k_ofdm_mcs6, 7, 22, true, k_none, false, 1, 33, 3, false, "8d0798e8aeaf07a7ef82fa1ba5832d65"},
    {k_ofdm_option_1, k_ofdm_mcs3, 2, 0, false, k_none, false, 2047, 0, 2, true, "de71df83eb48491330a428d5e42de7d5"},
    {k_ofdm_option_4, k_ofdm_mcs2, 16, 16, true, k_rrc, false, 127, 1000, 2, false, "dd414cbc8601d93728bb68104dcc5fd3"},
};

TEST(SunOfdmDigests, SamplesKeepTheirRecordedBits)
{
    for (const digest_row_t& row : k_rows) {
        SCOPED_TRACE(testing::Message() << "option " << row.option << " MCS " << row.mcs << " R " << row.ratio
                                        << " W " << row.windowing << " STF filter " << row.stf_filter
                                        << " filter " << row.filter << " interleaving " << row.interleaving
                                        << " octets " << row.octets << " idle " << row.idle_us);
        waveform_t w;
        configure(w, row);
        dsq::lib_iq_data_arr_t iq;
        bool ok = false;
        brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
        ASSERT_TRUE(ok);
        EXPECT_EQ(iq.size(), w.get_total_sample_points());
        EXPECT_EQ(fingerprint_test::sample_md5(iq), row.digest);
    }
}

// A second generation of the same object (buffers kept from the first) gives the same bits.
TEST(SunOfdmDigests, RegenerationRepeatsTheSamples)
{
    waveform_t w;
    configure(w, k_rows[24]);
    dsq::lib_iq_data_arr_t first;
    dsq::lib_iq_data_arr_t second;
    brimvale_test::capture_stdout([&] {
        ASSERT_TRUE(w.get_iq_data(first));
        ASSERT_TRUE(w.get_iq_data(second));
    });
    EXPECT_EQ(fingerprint_test::sample_md5(first), fingerprint_test::sample_md5(second));
    EXPECT_EQ(fingerprint_test::sample_md5(second), k_rows[24].digest);
}

} // namespace
