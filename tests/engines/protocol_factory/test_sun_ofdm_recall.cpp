// SUN OFDM configurations through ".state" files and the factory (code 6): the recalled
// configuration saves the same section and generates the same IQ and ".ARB" bytes.
#include "recall_test_support.h"

#include "engines/iot/cfg_802_15_4_sun_ofdm.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using dsq::cfg_802_15_4_sun_ofdm_t;

TEST(SunOfdmRecall, SixIsSunOfdmAtItsDefaults)
{
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = dsq::create_protocol_config(6);
    auto* cfg = dynamic_cast<cfg_802_15_4_sun_ofdm_t*>(config.get());
    ASSERT_NE(cfg, nullptr);
    cfg_802_15_4_sun_ofdm_t fresh;
    EXPECT_EQ(recall_test::section_text(fresh), recall_test::section_text(*cfg));
}

// The windowing length is bounded by the ratio, which the section stores after it.
void wide_windowing(cfg_802_15_4_sun_ofdm_t& c)
{
    c.set_oversampling_ratio(8);
    c.set_windowing_length(256);
    c.set_filter_type(dsq::k_ofdm_filter_gaussian);
    c.set_filter_alpha(0.35);
    c.set_waveform_name("sun & <ofdm> \"w\"");
}

// The longest payload fits only without the MAC FCS, which the section stores after it.
void longest_payload(cfg_802_15_4_sun_ofdm_t& c)
{
    c.set_option(dsq::k_ofdm_option_4);
    c.set_mcs_level(dsq::k_ofdm_mcs6);
    c.set_fcs_type(dsq::k_ofdm_fcs_2_octets);
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    c.set_data_length(2047);
    c.set_filter_type(dsq::k_ofdm_filter_root_nyquist);
    c.set_filter_alpha(0.25);
    c.set_windowing_length(8);
}

void truncated_frames(cfg_802_15_4_sun_ofdm_t& c)
{
    c.set_option(dsq::k_ofdm_option_3);
    c.set_mcs_level(dsq::k_ofdm_mcs1);
    c.set_scrambler(dsq::k_ofdm_seed_2);
    c.set_interleaving(false);
    c.set_stf_filter_state(false);
    c.set_filter_type(dsq::k_ofdm_filter_nyquist);
    c.set_filter_alpha(0.75);
    c.set_idle_interval(0);
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_data_length(40);
    c.pn_setup->set_pn_type(3);
}

TEST(SunOfdmRecall, StateFileRoundTripsGiveTheSameSectionIqAndArbBytes)
{
    void (*const setups[])(cfg_802_15_4_sun_ofdm_t&) = {wide_windowing, longest_payload, truncated_frames};
    brimvale_test::temp_dir_t folder;
    int n = 0;
    for (const auto setup : setups) {
        SCOPED_TRACE(n);
        cfg_802_15_4_sun_ofdm_t saved;
        setup(saved);
        recall_test::expect_recalled_alike(saved, folder, "sun_ofdm" + std::to_string(n++));
    }
}

} // namespace
