// The download stream: download_arb_waveform and send_waveform_bytes against the loopback
// instrument, compared with what save_arb_file writes.
#include "arb_download.h"
#include "arb_file_writer.h"
#include "arb_test_support.h"
#include "cfg_protocol_base.h"
#include "visa_comm_facade.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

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

    dsq::visa_comm_facade_t facade_;
    temp_dir_t files_;
};

TEST_F(VisaDownload, MessageIsThePrefixAndTheBytesOfTheFile)
{
    connect();
    for (std::size_t count : {std::size_t{0}, std::size_t{1000}, std::size_t{700000}}) { // the last: several pieces
        SCOPED_TRACE(count);
        const dsq::lib_iq_data_arr_t iq = test_waveform(count);
        const std::string file = files_.file("wave.ARB");
        ASSERT_TRUE(dsq::save_arb_file(header_for("wave.ARB"), iq, file));
        const std::string file_bytes = brimvale_test::read_file_text(file);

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
    EXPECT_TRUE(facade_.send_waveform_file("abc", 3)); // one reopening, then the write
    ASSERT_EQ(restarted.stored_files().size(), 1u);
    EXPECT_EQ(restarted.stored_message(0), "IQDA abc");
}

} // namespace
