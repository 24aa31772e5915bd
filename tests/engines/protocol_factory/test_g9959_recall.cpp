// G.9959 configurations through ".state" files and the factory (code 7): the recalled
// configuration saves the same section and generates the same IQ and ".ARB" bytes; a ".project"
// of custom IQ and the four IoT protocols recalls in order.
#include "recall_test_support.h"

#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using dsq::cfg_ITU_T_G_9959_t;

// Code 7 must build a G.9959 configuration whose saved section matches a fresh one exactly. Its
// ProtocolType must read "Z-wave", the name that the bare-section factory test recalls as G.9959.
TEST(G9959Recall, SevenIsG9959AtItsDefaults)
{
    const std::unique_ptr<dsq::cfg_protocol_base_t> config = dsq::create_protocol_config(7);
    // dynamic_cast gives null if the factory built any other type, and the ASSERT then stops the
    // test before the null is used.
    auto* cfg = dynamic_cast<cfg_ITU_T_G_9959_t*>(config.get());
    ASSERT_NE(cfg, nullptr);
    cfg_ITU_T_G_9959_t fresh;
    const std::string text = recall_test::section_text(*cfg);
    EXPECT_EQ(recall_test::section_text(fresh), text);
    EXPECT_NE(text.find("<ProtocolConfiguration ProtocolType=\"Z-wave\">"), std::string::npos);
}

// The sequence number is changed on a copy of the MAC header, which is then set back whole. The
// "&", "<" and ">" in the name make the round trip go through XML escaping.
void sequence_number_5a(cfg_ITU_T_G_9959_t& c)
{
    c.set_sequence_number_state(true);
    dsq::ITU_T_G_9959_mac_header_t h = c.get_mac_header();
    h.sequence_number = "5A";
    c.set_mac_header(h);
    c.set_marker_one_source(dsq::k_marker_frame_start);
    c.set_marker_two_source(dsq::k_marker_waveform_start);
    c.set_waveform_name("z &<> wave");
    c.set_number_of_frames(2);
}

// Turns the FCS off and changes the payload length, modulation and ramp, so a recall that loses
// any of them changes the section or the generated bytes.
void payload_without_checksum(cfg_ITU_T_G_9959_t& c)
{
    c.set_fcs_state(false);
    c.set_data_length(55);
    c.set_modulation_type(dsq::k_g9959_gfsk);
    c.set_ramp_mode(dsq::k_ramp_one);
}

// Changes the rate, the length, the frame count and the timing. Continuous mode is off with no
// idle gap, and the payload takes PN type 3 through the pn_setup member.
void r3_truncated(cfg_ITU_T_G_9959_t& c)
{
    c.set_rate_type(dsq::k_g9959_r3);
    c.set_data_length(159);
    c.set_number_of_frames(3);
    c.set_continuous_mode(false);
    c.set_idle_interval_us(0);
    c.set_frequency_offset(-3000.0);
    c.set_symbol_timing_error(120);
    c.pn_setup->set_pn_type(3);
}

TEST(G9959Recall, StateFileRoundTripsGiveTheSameSectionIqAndArbBytes)
{
    // The plain function pointers let one loop run every setup on a fresh default object.
    void (*const setups[])(cfg_ITU_T_G_9959_t&) = {sequence_number_5a, payload_without_checksum, r3_truncated};
    brimvale_test::temp_dir_t folder;
    int n = 0;
    for (const auto setup : setups) {
        // n is raised only after it is used in the file name, so setup 0 is traced as 0 and saved
        // as "g9959_0".
        SCOPED_TRACE(n);
        cfg_ITU_T_G_9959_t saved;
        setup(saved);
        recall_test::expect_recalled_alike(saved, folder, "g9959_" + std::to_string(n++));
    }
}

TEST(G9959Recall, ProjectOfCustomIqAndTheFourIotProtocolsRecallsInOrder)
{
    brimvale_test::temp_dir_t folder;
    dsq::cfg_custom_iq_t custom_iq;
    // preset runs inside capture_stdout so that anything it prints stays out of the test log.
    brimvale_test::capture_stdout([&] { custom_iq.preset(); });
    custom_iq.get_engine()->set_waveform_name("single carrier");
    dsq::cfg_802_15_4_oqpsk_bpsk_t oqpsk;
    oqpsk.set_waveform_name("oqpsk");
    dsq::cfg_802_15_4_sun_fsk_t sun_fsk;
    sun_fsk.set_data_length(100);
    dsq::cfg_802_15_4_sun_ofdm_t sun_ofdm;
    sun_ofdm.set_number_of_frames(2);
    cfg_ITU_T_G_9959_t g9959;
    sequence_number_5a(g9959);
    dsq::cfg_protocol_base_t* pages[] = {&custom_iq, &oqpsk, &sun_fsk, &sun_ofdm, &g9959};
    // Each page's section text is taken before the save, so every recalled page is compared with
    // its own original.
    std::string texts[5];
    for (int i = 0; i < 5; ++i)
        brimvale_test::capture_stdout([&] { texts[i] = recall_test::section_text(*pages[i]); });

    dsq::protocol_state_file_t record;
    recall_test::output_t output;
    // Saves all five pages to one ".project" with tab 4, the G.9959 page, current, then recalls
    // them into record.
    ASSERT_TRUE(recall_test::save_and_recall(folder.file("five.project"),
                                             {pages[0], pages[1], pages[2], pages[3], pages[4]}, 4, record, output));
    ASSERT_EQ(record.cfg_list.size(), 5u);
    EXPECT_EQ(record.current_tab_index, 4u);
    // The casts check that each section was rebuilt as its own type and in the saved order, not
    // only that five objects came back.
    EXPECT_NE(dynamic_cast<dsq::cfg_custom_iq_t*>(record.cfg_list[0]), nullptr);
    EXPECT_NE(dynamic_cast<dsq::cfg_802_15_4_oqpsk_bpsk_t*>(record.cfg_list[1]), nullptr);
    EXPECT_NE(dynamic_cast<dsq::cfg_802_15_4_sun_fsk_t*>(record.cfg_list[2]), nullptr);
    EXPECT_NE(dynamic_cast<dsq::cfg_802_15_4_sun_ofdm_t*>(record.cfg_list[3]), nullptr);
    EXPECT_NE(dynamic_cast<cfg_ITU_T_G_9959_t*>(record.cfg_list[4]), nullptr);
    for (std::size_t i = 0; i < 5; ++i) {
        std::string text;
        brimvale_test::capture_stdout([&] { text = recall_test::section_text(*record.cfg_list[i]); });
        EXPECT_EQ(text, texts[i]) << i;
    }
    // The recalled list is cleared at the end, as in the other project tests.
    record.clear_cfg_list();
}

} // namespace
