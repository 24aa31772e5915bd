// O-QPSK/BPSK configurations through ".state" files and the factory (code 4): the recalled
// configuration saves the same section and generates the same IQ and ".ARB" bytes.
#include "recall_test_support.h"

#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using dsq::cfg_802_15_4_oqpsk_bpsk_t;

TEST(OqpskBpskRecall, FourIsOqpskBpskAtItsDefaults)
{
    // Code 4 must build the O-QPSK/BPSK configuration at its constructor defaults, shown by
    // identical section text.
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = dsq::create_protocol_config(4);
    auto* cfg = dynamic_cast<cfg_802_15_4_oqpsk_bpsk_t*>(config.get());
    ASSERT_NE(cfg, nullptr);
    cfg_802_15_4_oqpsk_bpsk_t fresh;
    EXPECT_EQ(recall_test::section_text(fresh), recall_test::section_text(*cfg));
}

// Each setup moves values away from their defaults.
void long_payload(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    // Turns the MAC header and FCS off around a 127-byte payload. The name carries "&", "<" and
    // ">" so the recall must undo their escaping.
    c.set_mac_header_state(false);
    c.set_fcs_state(false);
    c.set_data_length(127);
    c.set_waveform_name("long & <wide>");
}

// BPSK in the 868 band, with PN type 6 fed a 20-bit user string, three frames outside continuous
// mode and a timing error.
void bpsk_user_bits(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    c.set_phy_scheme(dsq::k_phy_bpsk);
    c.set_frequency_band(dsq::k_band_868);
    c.pn_setup->set_pn_type(6);
    c.pn_setup->set_user_defined_bits("10110011100011110000");
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_symbol_timing_error(25);
}

// Edits the beacon record and selects beacon as the MPDU type, so the recall must restore both the
// record and the choice of frame type.
void pn15_records(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    c.set_frequency_band(dsq::k_band_780);
    c.pn_setup->set_pn_type(3);
    c.pn_setup->set_pn_seed(0x1F2E);
    dsq::mac_beacon_frame_t beacon = c.get_beacon_frame();
    beacon.pending_address = "0A0B";
    // ASSERT in a void helper returns only from the helper. A refused record still fails the test,
    // but the caller goes on to save.
    ASSERT_TRUE(c.set_beacon_frame(beacon));
    c.set_mpdu_frame_type(dsq::k_mpdu_beacon);
    c.set_oversampling_ratio(5);
    c.set_idle_interval_time(0.0);
    c.set_frequency_offset(-999.9);
    c.set_marker_two_source(0);
}

// Changes one field in each of the five MAC records, even though only the command frame is
// selected, so a recall that skips any record changes the saved section.
void all_records(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    dsq::mac_general_frame_t general = c.get_general_mac_frame();
    general.header.sequence_number = "5A";
    ASSERT_TRUE(c.set_general_mac_frame(general));
    dsq::mac_command_frame_t command = c.get_mac_command_frame();
    command.command_type = "04";
    ASSERT_TRUE(c.set_mac_command_frame(command));
    dsq::mac_data_frame_t data = c.get_data_frame();
    data.header.src_pan_id = "BEEF";
    ASSERT_TRUE(c.set_data_frame(data));
    dsq::mac_ack_frame_t ack = c.get_ack_frame();
    ack.sequence_number = "E1";
    ASSERT_TRUE(c.set_ack_frame(ack));
    dsq::mac_beacon_frame_t beacon = c.get_beacon_frame();
    beacon.superframe_spec = "CF12";
    ASSERT_TRUE(c.set_beacon_frame(beacon));
    c.set_mpdu_frame_type(dsq::k_mpdu_mac_command);
    c.set_data_length(60);
}

TEST(OqpskBpskRecall, StateFileRoundTripsGiveTheSameSectionIqAndArbBytes)
{
    // Each setup gets a fresh default object and its own file name, "oqpsk0" to "oqpsk3".
    void (*const setups[])(cfg_802_15_4_oqpsk_bpsk_t&) = {long_payload, bpsk_user_bits, pn15_records, all_records};
    brimvale_test::temp_dir_t folder;
    int n = 0;
    for (const auto setup : setups) {
        SCOPED_TRACE(n);
        cfg_802_15_4_oqpsk_bpsk_t saved;
        setup(saved);
        recall_test::expect_recalled_alike(saved, folder, "oqpsk" + std::to_string(n++));
    }
}

} // namespace
