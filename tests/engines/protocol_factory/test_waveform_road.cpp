// The whole road of a waveform without the GUI: a configuration generates (or imports) its
// samples, writes them as an ".ARB" file and downloads the same bytes to an instrument, here the
// loopback instrument reached over VXI-11 through the built-in VISA backend.
#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_iq/custom_iq.h"
#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "engines/toolkit/cfg_toolkit.h"
#include "files_io/visa_comm_facade.h"
#include "test_support.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <fstream>

namespace {

// instrument_ comes from the base fixture. Each test connects the facade first, then sends one or
// more configurations through expect_download_matches_file.
class WaveformRoad : public brimvale_test::visa_registry_test_t {
protected:
    void connect()
    {
        facade_.add_lan_resource("127.0.0.1");
        ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    }

    // Saves the configuration's waveform as name + ".ARB", downloads it, and checks that the
    // instrument received "IQDA " followed by exactly the bytes of the file.
    void expect_download_matches_file(dsq::cfg_protocol_base_t& cfg, const std::string& name)
    {
        const std::string path = files_.file(name + ".ARB");
        bool saved = false;
        brimvale_test::capture_stdout([&] { saved = cfg.save_waveform_file(path); });
        ASSERT_TRUE(saved);
        // The count taken before the download gives the index of the new message, which also works
        // when one test downloads twice.
        const std::size_t before = instrument_->stored_files().size();
        bool sent = false;
        brimvale_test::capture_stdout([&] { sent = cfg.download_waveform_to_instrument(); });
        ASSERT_TRUE(sent);
        // Waits until one more message is stored before reading it, and stops the test if it never
        // arrives.
        ASSERT_TRUE(instrument_->wait_for_stored(before + 1));
        const std::string message = instrument_->stored_message(before);
        // The received message must be "IQDA " followed by the exact bytes of the ".ARB" file, so
        // the file and the instrument hold the same waveform.
        EXPECT_EQ(message, "IQDA " + brimvale_test::read_file_text(path));
    }

    // The facade and the temporary folder are members, so the connection and the files last for
    // every download in a test.
    dsq::visa_comm_facade_t facade_;
    brimvale_test::temp_dir_t files_;
};

TEST_F(WaveformRoad, CustomIqWaveformReachesTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_custom_iq_t cfg;
    cfg.preset(); // generates the default 16QAM waveform
    cfg.get_engine()->set_waveform_name("road");
    cfg.get_engine()->generate_waveform();
    dsq::lib_iq_data_arr_t iq;
    // generate_iq_data must return true and give a non-empty sample array before the file and
    // download checks run.
    ASSERT_TRUE(cfg.generate_iq_data(iq));
    ASSERT_FALSE(iq.empty());
    expect_download_matches_file(cfg, "road");
}

TEST_F(WaveformRoad, ImportedWaveformReachesTheInstrumentAsSaved)
{
    connect();
    const std::string source = files_.file("import.csv");
    {
        std::ofstream out(source);
        // Writes 500 "I,Q" lines on a circle of radius 0.5, stepping 0.1 radian per line.
        for (int n = 0; n < 500; ++n)
            out << 0.5 * std::cos(0.1 * n) << "," << 0.5 * std::sin(0.1 * n) << "\n";
    }
    dsq::cfg_toolkit_t cfg;
    cfg.set_source_file_type(1);
    ASSERT_TRUE(cfg.load_ascii_file(source));
    cfg.set_oversampling_ratio(2);
    cfg.set_waveform_name("imported");
    cfg.build_iq_data();
    dsq::lib_iq_data_arr_t iq;
    ASSERT_TRUE(cfg.generate_iq_data(iq));
    // With oversampling ratio 2, the 500 imported samples come out as 1000.
    EXPECT_EQ(iq.size(), 1000u);
    expect_download_matches_file(cfg, "imported");
}

TEST_F(WaveformRoad, BluetoothBrAndEdrWaveformsReachTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_bluetooth_br_edr_t basic_rate;
    basic_rate.set_br_acl_packet_type(11); // DH3
    basic_rate.set_waveform_name("br");
    // Both packet types are sent through the same fixture, one after the other, each checked
    // against its own file.
    expect_download_matches_file(basic_rate, "br");

    dsq::cfg_bluetooth_br_edr_t enhanced;
    enhanced.set_bluetooth_mode(1);
    enhanced.set_edr_acl_packet_type(10); // 2-DH3
    enhanced.set_iq_map(1);
    enhanced.set_waveform_name("edr");
    expect_download_matches_file(enhanced, "edr");
}

TEST_F(WaveformRoad, OqpskAndBpskWaveformsReachTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_802_15_4_oqpsk_bpsk_t cfg;
    cfg.set_waveform_name("oqpsk");
    expect_download_matches_file(cfg, "oqpsk");
    // The same object is reused: after switching to BPSK with two frames and a new name, the
    // second download is checked against the second file at the next stored index.
    cfg.set_phy_scheme(dsq::k_phy_bpsk);
    cfg.set_number_of_frames(2);
    cfg.set_waveform_name("bpsk");
    expect_download_matches_file(cfg, "bpsk");
}

TEST_F(WaveformRoad, SunFskWaveformReachesTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_802_15_4_sun_fsk_t cfg;
    cfg.set_waveform_name("sun_fsk");
    cfg.set_modulation_type(dsq::k_sun_fsk_4fsk);
    cfg.set_number_of_frames(2);
    expect_download_matches_file(cfg, "sun_fsk");
}

TEST_F(WaveformRoad, SunOfdmWaveformReachesTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_802_15_4_sun_ofdm_t cfg;
    cfg.set_waveform_name("sun_ofdm");
    cfg.set_option(dsq::k_ofdm_option_4);
    cfg.set_filter_type(dsq::k_ofdm_filter_gaussian);
    cfg.set_number_of_frames(2);
    expect_download_matches_file(cfg, "sun_ofdm");
}

TEST_F(WaveformRoad, G9959WaveformReachesTheInstrumentAsSaved)
{
    connect();
    dsq::cfg_ITU_T_G_9959_t cfg;
    cfg.set_waveform_name("z_wave");
    cfg.set_rate_type(dsq::k_g9959_r3);
    cfg.set_number_of_frames(2);
    // R3 rate with two frames, saved and sent under the name "z_wave".
    expect_download_matches_file(cfg, "z_wave");
}

} // namespace
