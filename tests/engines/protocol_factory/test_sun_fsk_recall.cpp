// SUN FSK configurations through ".state" files and the factory (code 5): the recalled
// configuration saves the same section and generates the same IQ and ".ARB" bytes.
#include "recall_test_support.h"

#include "engines/iot/cfg_802_15_4_sun_fsk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using dsq::cfg_802_15_4_sun_fsk_t;

TEST(SunFskRecall, FiveIsSunFskAtItsDefaults)
{
    // Code 5 must build the SUN FSK configuration at its constructor defaults, shown by identical
    // section text.
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = dsq::create_protocol_config(5);
    auto* cfg = dynamic_cast<cfg_802_15_4_sun_fsk_t*>(config.get());
    ASSERT_NE(cfg, nullptr);
    cfg_802_15_4_sun_fsk_t fresh;
    EXPECT_EQ(recall_test::section_text(fresh), recall_test::section_text(*cfg));
}

// RSC coding with interleaving and a customized 16-entry SFD, so the bit sequence must come back
// as well as the flag that selects it.
void custom_sfd_rsc(cfg_802_15_4_sun_fsk_t& c)
{
    c.set_fec_type(dsq::k_sun_fsk_fec_rsc);
    c.set_interleaving_state(true);
    c.set_sfd_customized(true);
    c.set_sfd_sequence(std::vector<bool>{true, false, true, true, false, false, true, true, true, false, false,
                                         false, true, false, true, false});
    c.set_data_length(100);
    c.set_waveform_name("sun & <fsk> \"rsc\"");
}

// A 2047-byte payload with the MAC header and FCS off, together with a changed PHR, data rate,
// modulation index and oversampling ratio.
void longest_payload(cfg_802_15_4_sun_fsk_t& c)
{
    c.set_mac_header_state(false);
    c.set_normal_phr(0x0008);
    c.set_fcs_state(false);
    c.set_data_length(2047);
    c.set_data_rate(12.5);
    c.set_modulation_index(0.5);
    c.set_oversampling_ratio(4);
}

void new_mode_four_fsk(cfg_802_15_4_sun_fsk_t& c)
{
    c.set_modulation_type(dsq::k_sun_fsk_4fsk);
    c.set_mode_switch(true);
    // The mode-switch PHR is built from shifted fields ORed into one word, and the recall must
    // restore the whole word.
    c.set_mode_switch_phr(1u | 1u << 16 | 2u << 17 | 5u << 19);
    c.set_idle_interval_us(0);
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_ramp_mode(dsq::k_ramp_center);
    c.set_gaussian_bt(0.3);
    c.set_frequency_offset(-2500.5);
    c.pn_setup->set_pn_type(3);
}

TEST(SunFskRecall, StateFileRoundTripsGiveTheSameSectionIqAndArbBytes)
{
    // Each setup runs on a fresh object and saves to its own name, "sun_fsk0" to "sun_fsk2".
    void (*const setups[])(cfg_802_15_4_sun_fsk_t&) = {custom_sfd_rsc, longest_payload, new_mode_four_fsk};
    brimvale_test::temp_dir_t folder;
    int n = 0;
    for (const auto setup : setups) {
        SCOPED_TRACE(n);
        cfg_802_15_4_sun_fsk_t saved;
        setup(saved);
        recall_test::expect_recalled_alike(saved, folder, "sun_fsk" + std::to_string(n++));
    }
}

} // namespace
