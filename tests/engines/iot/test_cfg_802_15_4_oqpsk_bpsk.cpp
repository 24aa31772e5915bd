// The O-QPSK/BPSK configuration: forwarders, preset with the kept callback, the callback reaching
// generator and PN node, adoption by move, and a refused generation that saves and sends nothing.
#include "cfg_802_15_4_oqpsk_bpsk.h"
#include "iot_generation_common.h"
#include "signal_lib/lib_sample_limit.h"
#include "section_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <utility>

namespace {

using dsq::cfg_802_15_4_oqpsk_bpsk_t;
using dsq::lib_iq_data_arr_t;

// A failed generation is reported by the EXPECT but still returns whatever `iq` holds.
lib_iq_data_arr_t quiet_iq(cfg_802_15_4_oqpsk_bpsk_t& c)
{
    lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(c.generate_iq_data(iq)); });
    return iq;
}

TEST(OqpskBpskConfiguration, ForwardersReachTheGenerator)
{
    cfg_802_15_4_oqpsk_bpsk_t c;
    // Default O-QPSK in the 2450 MHz band; BPSK in the 868 MHz band gives 20000.
    EXPECT_EQ(250000.0, c.get_data_rate());
    c.set_phy_scheme(dsq::k_phy_bpsk);
    c.set_frequency_band(dsq::k_band_868);
    EXPECT_EQ(20000.0, c.get_data_rate());
    c.set_data_length(300); // saturates at 255, then the range clamps it
    EXPECT_EQ(114, c.get_data_length());
    c.set_data_length(44);
    EXPECT_EQ(44, c.get_data_length());
    EXPECT_EQ(57, c.get_phr());
    EXPECT_EQ(0xA7, c.get_sfd());
    EXPECT_EQ(0, c.get_preamble()[3]);
    dsq::mac_ack_frame_t ack = c.get_ack_frame();
    // "7G" is not hex, so the ack frame is refused; "7F" is then accepted and read back.
    ack.sequence_number = "7G";
    EXPECT_FALSE(c.set_ack_frame(ack));
    ack.sequence_number = "7F";
    EXPECT_TRUE(c.set_ack_frame(ack));
    EXPECT_EQ("7F", c.get_ack_frame().sequence_number);
}

TEST(OqpskBpskConfiguration, PresetRestoresDefaultsAndKeepsTheCallback)
{
    cfg_802_15_4_oqpsk_bpsk_t c;
    int calls = 0;
    c.set_phy_scheme(dsq::k_phy_bpsk); // before any callback: nothing is called
    // An unchanged notification would add 100, so a total of 2 means exactly two change
    // notifications.
    c.set_callback([&](bool changed) { calls += changed ? 1 : 100; });
    c.set_number_of_frames(5);
    c.pn_setup->set_pn_type(3);
    // One from the configuration and one from the PN node.
    EXPECT_EQ(2, calls);
    c.preset();
    // Preset itself does not reach the callback.
    EXPECT_EQ(2, calls);
    EXPECT_EQ(dsq::k_phy_oqpsk, c.get_phy_scheme());
    EXPECT_EQ(dsq::k_band_2450, c.get_frequency_band());
    EXPECT_EQ(1u, c.get_number_of_frames());
    EXPECT_EQ(4u, c.get_oversampling_ratio());
    EXPECT_EQ(1, c.pn_setup->get_pn_type());
    c.set_oversampling_ratio(8);
    c.pn_setup->set_pn_seed(0x1234);
    // After preset, both the configuration and the PN node still reach the kept callback.
    EXPECT_EQ(4, calls);
}

TEST(OqpskBpskConfiguration, AdoptionMovesGeneratorNodeAndCallback)
{
    int target_calls = 0;
    int source_calls = 0;
    cfg_802_15_4_oqpsk_bpsk_t target;
    target.set_callback([&](bool) { ++target_calls; });
    lib_iq_data_arr_t adopted_iq;
    {
        cfg_802_15_4_oqpsk_bpsk_t source;
        source.set_callback([&](bool) { ++source_calls; });
        source.set_waveform_name("recalled");
        source.set_frequency_band(dsq::k_band_868);
        source.pn_setup->set_pn_type(3);
        adopted_iq = quiet_iq(source);
        // Counts only what happens after the move.
        source_calls = 0;
        target = std::move(source);
        // The source is a fresh configuration that still reaches its own callback.
        EXPECT_EQ("", source.get_waveform_name());
        EXPECT_EQ(dsq::k_band_2450, source.get_frequency_band());
        EXPECT_EQ(1, source.pn_setup->get_pn_type());
        source.set_number_of_frames(2);
        EXPECT_EQ(1, source_calls);
    }
    // The target carries the source's name, PN type and exact samples.
    EXPECT_EQ("recalled", target.get_waveform_name());
    EXPECT_EQ(3, target.pn_setup->get_pn_type());
    EXPECT_EQ(adopted_iq, quiet_iq(target));
    // The adopted callback came along; the page installs its own afterwards.
    target.pn_setup->set_pn_seed(7);
    // The seed change on the target reaches the source's callback, which came with the move.
    EXPECT_EQ(2, source_calls);
    target.set_callback([&](bool) { ++target_calls; });
    target.set_number_of_frames(2);
    target.pn_setup->set_pn_seed(8);
    // Once the target's own callback is installed, both later changes count there.
    EXPECT_EQ(2, target_calls);

    cfg_802_15_4_oqpsk_bpsk_t& self = target;
    // Self-move through a reference keeps the state. The sample count doubles because the number
    // of frames was set to 2 above.
    target = std::move(self);
    EXPECT_EQ("recalled", target.get_waveform_name());
    EXPECT_EQ(adopted_iq.size() * 2, quiet_iq(target).size());
}

TEST(OqpskBpskConfiguration, RefusedGenerationSavesAndSendsNothing)
{
    cfg_802_15_4_oqpsk_bpsk_t c;
    c.set_phy_scheme(dsq::k_phy_bpsk);
    c.set_frequency_band(dsq::k_band_868);
    c.set_oversampling_ratio(64);
    c.set_idle_interval_time(0.2);
    c.set_number_of_frames(2000);
    // Checks that generation, file save and download all refuse and leave nothing behind.
    iot_test::expect_refused_everywhere(c);
}

// 200 frames at ratio 64 (within the sample limit) in a process with 128 MB to spare: the shared
// frame run refuses before anything is allocated, and the configuration keeps the reason for the
// page's box. A generation that then succeeds clears it.
TEST(OqpskBpskConfiguration, GenerationBeyondTheMemoryAvailableFailsWithItsReason)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    cfg_802_15_4_oqpsk_bpsk_t c;
    c.set_oversampling_ratio(64);
    c.set_number_of_frames(200);
    const std::uint64_t count = c.get_total_sample_points();
    // The count is within the sample limit, so any refusal comes from memory.
    ASSERT_TRUE(dsq::is_within_sample_limit(count));
    // The peak memory needed exceeds the 128 MB of headroom given to the child.
    ASSERT_GT(count * dsq::k_oqpsk_bpsk_peak_bytes_per_sample, 128ull << 20);
    const std::string reason = "Waveform of " + std::to_string(count) + " samples needs more than the ";
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(128ull << 20, [&] {
        // `iq` starts non-empty, so an empty result shows the refusal cleared it. rfind(reason, 0)
        // == 0 checks that the failure text starts with the reason.
        lib_iq_data_arr_t iq{{1.0, 1.0}};
        return !c.generate_iq_data(iq) && iq.empty() && c.get_last_failure().rfind(reason, 0) == 0;
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    // No bad_alloc in the output shows the refusal came before any allocation.
    EXPECT_EQ(outcome.output.find("bad_alloc"), std::string::npos) << outcome.output;

    // A default configuration generates and reports no failure text.
    cfg_802_15_4_oqpsk_bpsk_t small;
    lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] { EXPECT_TRUE(small.generate_iq_data(iq)); });
    EXPECT_TRUE(small.get_last_failure().empty());
}

TEST(OqpskBpskConfiguration, SavedFileHoldsTheHeaderAndTheSamples)
{
    brimvale_test::temp_dir_t files;
    cfg_802_15_4_oqpsk_bpsk_t c;
    // A name holding a comma and a newline is still saved.
    c.set_waveform_name("zig,bee\n");
    const std::string path = files.file("zigbee.ARB");
    bool saved = false;
    const std::string out = brimvale_test::capture_stdout([&] { saved = c.save_waveform_file(path); });
    ASSERT_TRUE(saved);
    // The default waveform has 10784 samples.
    EXPECT_NE(std::string::npos, out.find("iq_data.size() = 10784\n")) << out;
    EXPECT_NE(std::string::npos, out.find("FileName,zigbee.ARB,")) << out;
    // The file is larger than 4 bytes for each of those samples.
    EXPECT_GT(brimvale_test::file_bytes(path).size(), 4u * 10784);
}

} // namespace

// The check the MAC-header dialogs ask before offering OK: the setter's whole rule, digit counts
// and the room left for the FCS in the 127-octet MPDU, with nothing stored or notified.
TEST(OqpskBpskConfiguration, GeneralFrameCheckAgreesWithTheSetter)
{
    using dsq::cfg_802_15_4_oqpsk_bpsk_t;
    using dsq::mac_general_frame_t;
    cfg_802_15_4_oqpsk_bpsk_t c;
    int changes = 0;
    c.set_callback([&](bool) { ++changes; });
    // Each case edits only the header IEs and frame control of this stored frame.
    const mac_general_frame_t stored = c.get_general_mac_frame();
    struct case_t {
        const char* what;
        std::string header_ies;
        std::string frame_control;
        bool taken;
    };
    const case_t cases[] = {
        {"default", "", "8821", true},
        {"three-digit frame control", "", "882", false},
        {"odd IE text", "12345", "8821", false},
        {"MHR of 125 octets leaves room for the FCS", std::string(228, 'A'), "8821", true},
        {"MHR of 126 octets leaves none", std::string(230, 'A'), "8821", false},
    };
    for (const case_t& k : cases) {
        mac_general_frame_t frame = stored;
        frame.ies.header_ies = k.header_ies;
        frame.header.frame_control = k.frame_control;
        // The check alone must never notify.
        EXPECT_EQ(c.check_general_mac_frame(frame), k.taken) << k.what;
        EXPECT_EQ(changes, 0) << k.what;
        // A fresh configuration per case, so an earlier accepted frame cannot affect the setter's
        // answer.
        cfg_802_15_4_oqpsk_bpsk_t probe;
        bool taken = false;
        brimvale_test::capture_stdout([&] { taken = probe.set_general_mac_frame(frame); });
        EXPECT_EQ(taken, k.taken) << k.what;
    }
    // Checking never stored anything in `c`.
    EXPECT_EQ(c.get_general_mac_frame().header.frame_control, "8821");
}
