// The download stream: download_arb_waveform and send_waveform_bytes against the loopback
// instrument, compared with what save_arb_file writes.
#include "arb_download.h"
#include "arb_file_writer.h"
#include "arb_test_support.h"
#include "cfg_protocol_base.h"
#include "visa_comm_facade.h"
#include "visa_resource.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>

using brimvale_test::capture_stdout;
using brimvale_test::split_lines;
using brimvale_test::temp_dir_t;

namespace {

std::string header_for(const std::string& file_name)
{
    return dsq::get_arb_file_header(file_name, dsq::protocol_type::custom_iq) + "SampleRate,1000000,RMS,0.5,IQData,";
}

dsq::lib_iq_data_arr_t test_waveform(std::size_t count)
{
    dsq::lib_iq_data_arr_t iq(count);
    for (std::size_t n = 0; n < count; ++n)
        iq[n] = std::polar(0.8, 0.013 * static_cast<double>(n) * static_cast<double>(n % 97));
    return iq;
}

// What a liveness check on a lost connection prints; the code line never follows it.
const std::vector<std::string> k_lost_liveness_check{"cmd: '*IDN?' exec error -> " + std::to_string(VI_ERROR_CONN_LOST)};

class VisaDownload : public brimvale_test::visa_registry_test_t {
protected:
    void connect()
    {
        facade_.add_lan_resource("127.0.0.1");
        ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    }
    // The download's stdout lines and its result.
    std::vector<std::string> download(const std::string& header, const dsq::lib_iq_data_arr_t& iq, bool& result)
    {
        return split_lines(capture_stdout([&] { result = dsq::download_arb_waveform(header, iq); }));
    }

    // What save_arb_file writes for iq as "wave.ARB"; empty when the save failed.
    std::string arb_file_bytes(const dsq::lib_iq_data_arr_t& iq)
    {
        const std::string file = files_.file("wave.ARB");
        return dsq::save_arb_file(header_for("wave.ARB"), iq, file) ? brimvale_test::read_file_text(file)
                                                                     : std::string();
    }

    dsq::visa_comm_facade_t facade_;
    temp_dir_t files_;
};

TEST_F(VisaDownload, MessageIsThePrefixAndTheBytesOfTheFile)
{
    connect();
    for (std::size_t count : {std::size_t{0}, std::size_t{1000}, std::size_t{700000}}) { // the last: several pieces
        SCOPED_TRACE(count);
        const dsq::lib_iq_data_arr_t iq = test_waveform(count);
        const std::string file_bytes = arb_file_bytes(iq);
        ASSERT_FALSE(file_bytes.empty());

        bool sent = false;
        const auto lines = download(header_for("wave.ARB"), iq, sent);
        ASSERT_TRUE(sent);
        const std::size_t stored = instrument_->stored_files().size();
        ASSERT_GE(stored, 1u);
        EXPECT_EQ(instrument_->stored_message(stored - 1), "IQDA " + file_bytes);

        // The one line names the check code that heads the (unscrambled) header.
        const std::vector<std::uint8_t> plain = arb_test::unscramble(arb_test::bytes_of(file_bytes.substr(0, 26)));
        const std::string code = std::string(plain.begin() + 10, plain.begin() + 26);
        EXPECT_EQ(lines, std::vector<std::string>{"md5_value = " + code});

        // Another base name gives another file: the name is part of the stream.
        ASSERT_TRUE(dsq::save_arb_file(header_for("wave.ARB"), iq, files_.file("other.ARB")));
        EXPECT_NE(brimvale_test::read_file_text(files_.file("other.ARB")), file_bytes);
    }
}

TEST_F(VisaDownload, FileSentThroughTheFacadeArrivesByteForByte)
{
    connect();
    std::string bytes;
    for (int i = 0; i < 300000; ++i)
        bytes.push_back(static_cast<char>((i * 31 + i / 251) & 0xFF));
    EXPECT_TRUE(facade_.send_waveform_file(bytes.data(), static_cast<dsq::uint32>(bytes.size())));
    ASSERT_EQ(instrument_->stored_files().size(), 1u);
    EXPECT_EQ(instrument_->stored_message(0), "IQDA " + bytes);

    EXPECT_TRUE(registry().send_waveform_bytes(bytes.data(), 10, "Header,"));
    ASSERT_EQ(instrument_->stored_files().size(), 2u);
    EXPECT_EQ(instrument_->stored_message(1), "IQDA Header," + bytes.substr(0, 10));
}

TEST_F(VisaDownload, NothingIsSentWithoutASession)
{
    bool sent = true;
    EXPECT_TRUE(download(header_for("wave.ARB"), test_waveform(100), sent).empty()); // not even the code line
    EXPECT_FALSE(sent);
    EXPECT_FALSE(facade_.send_waveform_file("abc", 3));
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_F(VisaDownload, VanishedInstrumentFailsCleanly)
{
    connect();
    instrument_->kill_now();
    bool sent = true;
    EXPECT_EQ(download(header_for("wave.ARB"), test_waveform(100), sent), k_lost_liveness_check);
    EXPECT_FALSE(sent);
    EXPECT_FALSE(facade_.send_waveform_file("abc", 3)); // the one reopening finds nobody either
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_F(VisaDownload, InstrumentThatDropsTheLinkMidTransferFailsTheDownload)
{
    connect();
    ASSERT_TRUE(instrument_->command("drop 100000"));
    bool sent = true;
    const auto lines = download(header_for("wave.ARB"), test_waveform(700000), sent);
    EXPECT_FALSE(sent);
    EXPECT_EQ(lines.size(), 1u); // the code line: the session was alive when the download began
    EXPECT_TRUE(instrument_->stored_files().empty());
}

// The "*IDN?" check before a download that does not reconnect: an instrument that answered
// an empty line met no failed status, so none is named; one that answered nothing is named.
TEST_F(VisaDownload, FailedIdentityCheckNamesAStatusOnlyWhenOneFailed)
{
    const struct {
        const char* what;
        const char* command;
        ViUInt32 timeout_ms;
        QString status;
    } cases[] = {
        {"empty line", "identity ", 2000, QString()},
        {"no answer", "silent on", 200, ": " + dsq::visa_status_text(VI_ERROR_TMO)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(instrument_->command("silent off"));
        ASSERT_TRUE(instrument_->command(std::string("identity ") + k_identity));
        connect();
        // Short only where no answer comes: an answer is waited for as long as the default.
        ASSERT_EQ(registry().find_resource(k_lan_name)->set_attribute(VI_ATTR_TMO_VALUE, c.timeout_ms), VI_SUCCESS);
        ASSERT_TRUE(instrument_->command(c.command));
        bool sent = true;
        const auto lines = download(header_for("wave.ARB"), test_waveform(100), sent);
        EXPECT_FALSE(sent);
        EXPECT_EQ(facade_.get_resource_info(k_lan_name).error.toStdString(),
                  "the instrument did not answer \"*IDN?\"" + c.status.toStdString());
        for (const std::string& line : lines)
            EXPECT_EQ(line.find("md5_value = "), std::string::npos) << line;
    }
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_F(VisaDownload, SilentInstrumentFailsTheDownloadWithinTheIoTimeout)
{
    connect();
    ASSERT_EQ(registry().find_resource(k_lan_name)->set_attribute(VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
    ASSERT_TRUE(instrument_->command("silent on"));
    bool sent = true;
    const auto lines = download(header_for("wave.ARB"), test_waveform(100), sent);
    EXPECT_FALSE(sent);
    for (const std::string& line : lines)
        EXPECT_EQ(line.find("md5_value = "), std::string::npos) << line;
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_F(VisaDownload, FileSendReopensASessionWhoseInstrumentRestarted)
{
    connect();
    const std::vector<std::string> same_ports{"--portmapper-port", std::to_string(instrument_->portmapper_port),
                                              "--vxi11-port",      std::to_string(instrument_->vxi11_port),
                                              "--socket-port",     std::to_string(instrument_->socket_port)};
    instrument_->stop();
    brimvale_test::loopback_instrument_t restarted(same_ports);
    ASSERT_TRUE(restarted.ready());

    bool sent = true;
    EXPECT_EQ(download(header_for("wave.ARB"), test_waveform(10), sent), k_lost_liveness_check); // no reconnection
    EXPECT_FALSE(sent);
    EXPECT_FALSE(facade_.get_resource_info(k_lan_name).error.isEmpty());
    EXPECT_TRUE(facade_.send_waveform_file("abc", 3)); // one reopening, then the write
    ASSERT_EQ(restarted.stored_files().size(), 1u);
    EXPECT_EQ(restarted.stored_message(0), "IQDA abc");
    EXPECT_TRUE(facade_.get_resource_info(k_lan_name).error.isEmpty()) << "a success forgets the last failure";
}

// The two ways a page downloads: the configuration's waveform ("Current Setting") and a file's
// bytes ("From File").
enum class download_path_t { current_setting, from_file };

std::string path_name(const ::testing::TestParamInfo<download_path_t>& info)
{
    return info.param == download_path_t::current_setting ? "CurrentSetting" : "FromFile";
}

class VisaDownloadPath : public VisaDownload, public ::testing::WithParamInterface<download_path_t> {
protected:
    // Downloads the waveform the path's way; message receives what the instrument must store.
    bool download_waveform(const dsq::lib_iq_data_arr_t& iq, std::string& message)
    {
        const std::string file_bytes = arb_file_bytes(iq);
        if (file_bytes.empty())
            return false;
        message = "IQDA " + file_bytes;
        if (GetParam() == download_path_t::from_file)
            return facade_.send_waveform_file(file_bytes.data(), static_cast<dsq::uint32>(file_bytes.size()));
        bool sent = false;
        download(header_for("wave.ARB"), iq, sent);
        return sent;
    }
};

// An instrument that answers the message's last piece only after 2.1 s, more than the default
// 2 s I/O timeout: the message of 23 MiB is sent with the timeout its size needs (4.3 s, seconds
// beyond the delay), so it arrives and is reported sent; the session's own timeout is
// back for what follows. The download lasts at least the delay, so the instrument was indeed
// that slow.
TEST_P(VisaDownloadPath, SlowInstrumentTakesALargeWaveform)
{
    connect();
    ASSERT_TRUE(instrument_->command("delay 2100"));
    std::string message;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(download_waveform(test_waveform(6000000), message));
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(2100))
        << "the instrument was not slow";
    EXPECT_EQ(facade_.get_resource_info(k_lan_name).error, "");
    ASSERT_EQ(instrument_->stored_files().size(), 1u);
    EXPECT_TRUE(instrument_->stored_message(0) == message) << "the stored message differs";
    EXPECT_TRUE(registry().check_alive()) << "short commands still work";
    const std::uint32_t needed = dsq::visa_resource_t::message_timeout_ms(2000, message.size());
    EXPECT_GE(needed, 4300u);
    EXPECT_EQ(instrument_->ask("timeouts"), "timeouts " + std::to_string(needed) + " 2000");
}

// A stopped instrument: the record names the real reason. "From File" reopens the session and
// is refused; "Current Setting" does not reconnect, so its "*IDN?" check meets the lost link.
TEST_P(VisaDownloadPath, StoppedInstrumentRecordsTheRealReason)
{
    connect();
    instrument_->kill_now();
    std::string message;
    EXPECT_FALSE(download_waveform(test_waveform(1000), message));
    const QString error = facade_.get_resource_info(k_lan_name).error;
    if (GetParam() == download_path_t::from_file) {
        EXPECT_EQ(error, dsq::visa_status_text(VI_ERROR_RSRC_BUSY));
        EXPECT_TRUE(error.contains("refused")) << error.toStdString();
    } else {
        EXPECT_EQ(error, "the instrument did not answer \"*IDN?\": " + dsq::visa_status_text(VI_ERROR_CONN_LOST));
    }
}

// An instrument that drops the link in the middle of the message: the record names the write's
// own status, not how few bytes went out.
TEST_P(VisaDownloadPath, LinkDroppedMidTransferRecordsTheWritesStatus)
{
    connect();
    ASSERT_TRUE(instrument_->command("drop 100000"));
    std::string message;
    EXPECT_FALSE(download_waveform(test_waveform(700000), message));
    EXPECT_EQ(facade_.get_resource_info(k_lan_name).error.toStdString(),
              dsq::visa_status_text(VI_ERROR_CONN_LOST).toStdString());
    EXPECT_TRUE(instrument_->stored_files().empty());
}

INSTANTIATE_TEST_SUITE_P(BothPaths, VisaDownloadPath,
                         ::testing::Values(download_path_t::current_setting, download_path_t::from_file), path_name);

// Connect A, download, connect B, download: each instrument stores exactly what a ".ARB" file
// of the same header and samples holds, after the prefix.
TEST_F(VisaDownload, TwoInstrumentsOneAfterTheOther)
{
    brimvale_test::loopback_instrument_t second({"--identity", "Brimvale,Second Unit,0002,1.0"});
    ASSERT_TRUE(second.ready());
    const dsq::lib_iq_data_arr_t iq = test_waveform(700000);
    const std::string file_bytes = arb_file_bytes(iq);
    ASSERT_FALSE(file_bytes.empty());
    const std::string expected = "IQDA " + file_bytes;

    connect();
    bool sent = false;
    download(header_for("wave.ARB"), iq, sent);
    EXPECT_TRUE(sent);
    {
        brimvale_test::scoped_env_t to_second("BRIMVALE_VXI11_PORTMAPPER_PORT", std::to_string(second.portmapper_port));
        facade_.add_lan_resource("localhost");
        ASSERT_TRUE(facade_.connect_resource("LOCALHOST"));
    }
    EXPECT_EQ(facade_.get_resource_info("LOCALHOST").identity, "Brimvale,Second Unit,0002,1.0");
    download(header_for("wave.ARB"), iq, sent);
    EXPECT_TRUE(sent);

    ASSERT_EQ(instrument_->stored_files().size(), 1u);
    ASSERT_EQ(second.stored_files().size(), 1u);
    EXPECT_TRUE(instrument_->stored_message(0) == expected) << "the first instrument's store differs";
    EXPECT_TRUE(second.stored_message(0) == expected) << "the second instrument's store differs";
}

} // namespace
