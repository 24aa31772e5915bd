// visa_resource_manager_t and visa_resource_t against the loopback instrument, over VXI-11 and
// the raw socket.
#include "visa_resource.h"
#include "visa_resource_manager.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <memory>

using brimvale_test::capture_stdout;
using brimvale_test::scoped_env_t;
using brimvale_test::split_lines;
using dsq::visa_resource_manager_t;
using dsq::visa_resource_t;

namespace {

// A manager whose library failed to load returns no names even though BRIMVALE_VISA_RESOURCES
// lists one, and prints exactly one report line. `names` starts as "stale", so an empty result
// shows that find_resources replaced it.
TEST(VisaResourceManager, FailedOpeningGivesAnEmptyDiscoveryWithOneReport)
{
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string("/nonexistent/libvisa.so"));
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", std::string("TCPIP0::gen::inst0::INSTR"));
    visa_resource_manager_t manager;
    EXPECT_EQ(manager.open_status(), VI_ERROR_LIBRARY_NFOUND);
    QStringList names{"stale"};
    const auto lines = split_lines(capture_stdout([&] { names = manager.find_resources("?*::INSTR"); }));
    EXPECT_TRUE(names.isEmpty());
    ASSERT_EQ(lines.size(), 1u);
    // rfind with start position 0 only looks for a match at the very start, so this checks that
    // the line begins with the report prefix.
    EXPECT_EQ(lines[0].rfind("visa_resource_manager_t::find_resources Report: ", 0), 0u) << lines[0];
}

TEST(VisaResourceManager, FindsTheMatchingNamesInListedOrder)
{
    // An empty library path selects the built-in backend, which takes its discovery list from
    // BRIMVALE_VISA_RESOURCES.
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES",
                        std::string("TCPIP0::gen-b::inst0::INSTR,TCPIP0::gen-a::5025::SOCKET,TCPIP0::gen-a::inst0::INSTR"));
    visa_resource_manager_t manager;
    // The SOCKET entry between the two INSTR names is skipped, and the remaining names keep the
    // order they were listed in, not a sorted order (gen-b comes before gen-a).
    EXPECT_EQ(manager.find_resources("?*::INSTR"),
              (QStringList{"TCPIP0::gen-b::inst0::INSTR", "TCPIP0::gen-a::inst0::INSTR"}));
    // Every listed name is TCPIP, so an ASRL pattern matches none of them.
    EXPECT_TRUE(manager.find_resources("ASRL?*::INSTR").isEmpty());
}

// A resource that was never opened answers every I/O call with zero or empty. close still reports
// success, and none of these calls prints anything.
TEST(VisaResource, UnopenedResourceWritesAndReadsNothing)
{
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    visa_resource_manager_t manager;
    std::unique_ptr<visa_resource_t> resource(visa_resource_t::create(&manager, "TCPIP0::gen::inst0::INSTR"));
    const std::string out = capture_stdout([&] {
        EXPECT_FALSE(resource->is_open());
        EXPECT_EQ(resource->write("*IDN?"), 0u);
        EXPECT_EQ(resource->write_bytes(QByteArray("IQDA x")), 0u);
        EXPECT_TRUE(resource->read().isEmpty());
        EXPECT_TRUE(resource->query("*IDN?").isEmpty());
        EXPECT_TRUE(resource->identity().isEmpty());
        EXPECT_TRUE(resource->close());
    });
    EXPECT_EQ(out, "");

    // Without a resource manager a resource cannot open.
    std::unique_ptr<visa_resource_t> orphan(visa_resource_t::create(nullptr, "LOCALHOST"));
    // create still returns an object for a null manager; only open fails.
    EXPECT_FALSE(orphan->open(VI_NO_LOCK, 2000));
}

// A session of the stand-in VISA library, opened.
class VisaEchoResource : public ::testing::Test {
protected:
    // A failed open is fatal here, so no test body runs on a closed session.
    void SetUp() override { ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000)); }

    // Members are built in declaration order and destroyed in reverse. So the library variable is
    // set before the manager loads it and is restored only after the resource and the manager are
    // gone.
    scoped_env_t library_{"BRIMVALE_VISA_LIBRARY",
                          std::string(BRIMVALE_BINARY_DIR "/tools/visa_echo_library/libbrimvale_visa_echo.so")};
    visa_resource_manager_t manager_;
    // Declared after manager_, so the resource is destroyed before the manager it was created
    // from.
    std::unique_ptr<visa_resource_t> resource_{visa_resource_t::create(&manager_, "ECHO0::1::INSTR")};
};

// A library that stops each read at the termination character hands a multi-line answer over in
// pieces: the answer goes on until the instrument ends its message.
TEST_F(VisaEchoResource, AnswerGoesOnAfterATerminationCharacterPiece)
{
    EXPECT_EQ(resource_->query("LINES?").toStdString(), "first line\nsecond line\n");
}

// Reads that claim more bytes than the buffer holds, or go on without bringing a byte, end the
// answer instead of overrunning the buffer or spinning for ever.
TEST_F(VisaEchoResource, BrokenReadPiecesDropTheAnswer)
{
    // A plain query works first, so the later failures come from the broken pieces and not from
    // the session.
    EXPECT_EQ(resource_->identity(), "Brimvale,VISA echo library,ECHO0::1::INSTR,1");
    for (const char* command : {"STALL?", "OVER?"}) {
        SCOPED_TRACE(command);
        // Seeded with "stale" so an empty answer proves the query cleared it.
        QByteArray answer = "stale";
        const auto lines = split_lines(capture_stdout([&] { answer = resource_->query(command); }));
        EXPECT_TRUE(answer.isEmpty()) << answer.size() << " bytes";
        ASSERT_EQ(lines.size(), 1u);
        EXPECT_EQ(lines[0].rfind("visa_resource_t::read Report: invalid answer piece from ECHO0::1::INSTR", 0), 0u)
            << lines[0];
        // Each broken answer must leave the session usable, otherwise the next command's identity
        // query would fail.
        EXPECT_TRUE(resource_->check_alive()) << "the session answers normally again";
    }
}

enum class transport_t { vxi11, socket };

class VisaResourceSession : public brimvale_test::visa_instrument_test_t,
                            public ::testing::WithParamInterface<transport_t> {
protected:
    void SetUp() override
    {
        // If the base SetUp failed fatally (instrument not ready), return before creating a
        // manager; gtest then skips the test body.
        visa_instrument_test_t::SetUp();
        if (HasFatalFailure())
            return;
        manager_ = std::make_unique<visa_resource_manager_t>();
        // The VXI-11 name carries no port, so it is found through the portmapper port that the
        // base fixture put into the environment. The raw socket name carries the port the
        // instrument reported.
        QString name = GetParam() == transport_t::vxi11 ? QStringLiteral("TCPIP0::127.0.0.1::inst0::INSTR")
                                                         : QString::fromStdString(instrument_->socket_resource());
        owned_.reset(visa_resource_t::create(manager_.get(), name));
        resource_ = owned_.get();
    }
    void TearDown() override
    {
        owned_.reset(); // closes its session, before the manager's session goes
        // The manager goes before the base TearDown restores the portmapper variable and stops the
        // instrument.
        manager_.reset();
        visa_instrument_test_t::TearDown();
    }

    std::unique_ptr<visa_resource_manager_t> manager_;
    std::unique_ptr<visa_resource_t> owned_;
    visa_resource_t* resource_ = nullptr;
};

TEST_P(VisaResourceSession, OpenReadsTheTrimmedIdentity)
{
    // Blanks and tabs around the identity must be trimmed by open.
    ASSERT_TRUE(instrument_->command("identity  \t ACME,Model 7,42,1.0 \t  "));
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    EXPECT_TRUE(resource_->is_open());
    EXPECT_EQ(resource_->identity(), "ACME,Model 7,42,1.0");
    EXPECT_TRUE(resource_->check_alive());
    // Opening an already open resource succeeds without closing it first.
    EXPECT_TRUE(resource_->open(VI_NO_LOCK, 2000)); // already open
    EXPECT_TRUE(resource_->close());
    EXPECT_FALSE(resource_->is_open());
    EXPECT_TRUE(resource_->identity().isEmpty());
}

TEST_P(VisaResourceSession, ReopenRefreshesTheIdentity)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    EXPECT_EQ(resource_->identity(), k_identity);
    ASSERT_TRUE(instrument_->command("identity Brimvale,Second Identity,2,2.0"));
    // The identity is kept from open: a change on the instrument shows only after reopen.
    EXPECT_EQ(resource_->identity(), k_identity);
    ASSERT_TRUE(resource_->reopen());
    EXPECT_EQ(resource_->identity(), "Brimvale,Second Identity,2,2.0");
}

TEST_P(VisaResourceSession, BlankIdentityFailsTheLivenessCheck)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    ASSERT_TRUE(instrument_->command("identity  \t  "));
    // An identity that is blank after trimming counts as no answer, and the kept identity is
    // cleared.
    EXPECT_FALSE(resource_->check_alive());
    EXPECT_TRUE(resource_->identity().isEmpty());
}

TEST_P(VisaResourceSession, LongAnswerIsCutOffAtTheCap)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    // The 70000-byte identity must come back cut to exactly k_max_answer_bytes, with one report
    // line for the cut.
    ASSERT_TRUE(instrument_->command("identity " + std::string(70000, 'x')));
    QByteArray answer;
    const auto lines = split_lines(capture_stdout([&] { answer = resource_->query("*IDN?"); }));
    EXPECT_EQ(answer, QByteArray(visa_resource_t::k_max_answer_bytes, 'x'));
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("visa_resource_t::read Report: ", 0), 0u) << lines[0];
}

TEST_P(VisaResourceSession, WrittenBytesArriveByteForByte)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    QByteArray message("IQDA ");
    // 786439 generated bytes plus the 5-byte prefix give 786444 bytes. For example, i=1 gives 7
    // and i=256 gives (1792+1)&0xFF = 1.
    for (int i = 0; i < 3 * 256 * 1024 + 7; ++i) // several VXI-11 pieces, every byte value
        message.append(static_cast<char>((i * 7 + i / 256) & 0xFF));
    // write_bytes returns the number of bytes sent, which must be the whole message.
    EXPECT_EQ(resource_->write_bytes(message), static_cast<ViUInt32>(message.size()));
    ASSERT_TRUE(instrument_->wait_for_stored(1));
    EXPECT_EQ(instrument_->stored_message(0), message.toStdString());
}

TEST_P(VisaResourceSession, TransferTheInstrumentDropsCountsNothing)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    // The instrument is told to drop the transfer, so the write must fail.
    ASSERT_TRUE(instrument_->command("drop 100000"));
    // Larger than what the sockets can buffer, so the raw socket notices the drop too.
    QByteArray message = QByteArray("IQDA ") + QByteArray(16 * 1024 * 1024, '\x5a');
    // A failed transfer reports 0, not the part that was sent before the drop.
    EXPECT_EQ(resource_->write_bytes(message), 0u);
    EXPECT_TRUE(instrument_->stored_files().empty());
}

TEST_P(VisaResourceSession, SilentInstrumentFailsTheLivenessCheck)
{
    ASSERT_TRUE(resource_->open(VI_NO_LOCK, 2000));
    // VI_ATTR_TMO_VALUE is the session timeout in milliseconds. Lowering it to 200 ms makes the
    // silent instrument fail the check quickly.
    ASSERT_EQ(resource_->set_attribute(VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
    ASSERT_TRUE(instrument_->command("silent on"));
    bool alive = true;
    const auto lines = split_lines(capture_stdout([&] { alive = resource_->check_alive(); }));
    EXPECT_FALSE(alive);
    EXPECT_TRUE(resource_->identity().isEmpty());
    // Only the VXI-11 output is checked line for line; the raw socket case checks just the result.
    if (GetParam() == transport_t::vxi11) { // the write itself found no answer
        EXPECT_EQ(lines, std::vector<std::string>{"cmd: '*IDN?' exec error -> " + std::to_string(VI_ERROR_TMO)});
    }
}

// The name generator gives the test names the suffixes Vxi11 and Socket.
INSTANTIATE_TEST_SUITE_P(Transports, VisaResourceSession, ::testing::Values(transport_t::vxi11, transport_t::socket),
                         [](const auto& info) { return info.param == transport_t::vxi11 ? "Vxi11" : "Socket"; });

// A waveform write waits the session's own timeout and 100 ms for each started MiB of the message.
TEST(VisaResource, MessageTimeoutGrowsWithEveryStartedMebibyte)
{
    // The started MiB count is the byte count divided by 1 MiB, rounded up. For example, 368000000
    // / 1048576 ≈ 350.95 becomes 351, adding 35100 ms. The infinite timeout stays infinite, and a
    // sum that would reach it stops one below it.
    constexpr std::uint64_t mib = 1024 * 1024;
    const struct {
        ViUInt32 base;
        std::uint64_t bytes;
        ViUInt32 expected;
    } cases[] = {
        {2000, 0, 2000},
        {2000, 1, 2100},
        {2000, mib, 2100},
        {2000, mib + 1, 2200},
        {2000, 368000000, 2000 + 351 * 100}, // 92 M samples of 4 bytes: 351 started MiB
        {2000, 2 * 1024 * mib - 1, 2000 + 2048 * 100},
        {500, 3 * mib, 800},
        {VI_TMO_INFINITE, 5 * mib, VI_TMO_INFINITE},
        {VI_TMO_INFINITE - 10, 5 * mib, VI_TMO_INFINITE - 1}, // stays finite
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.base) + " ms, " + std::to_string(c.bytes) + " bytes");
        EXPECT_EQ(visa_resource_t::message_timeout_ms(c.base, c.bytes), c.expected);
    }
}

// Through an installed VISA library: a waveform write leaves the session with its own timeout,
// the default or the one set on it, so short commands wait no longer than before.
TEST_F(VisaEchoResource, WaveformWriteSetsTheSessionsTimeoutBack)
{
    // 3 MiB + 1 byte starts four MiB, so this write may wait 400 ms longer than the session's own
    // timeout.
    const QByteArray message(3 * 1024 * 1024 + 1, 'w');
    EXPECT_EQ(resource_->write_message(message), static_cast<ViUInt32>(message.size()));
    // The echo library's TMO? answer shows the session timeout after the write: back to the 2000
    // ms default, not the longer write timeout.
    EXPECT_EQ(resource_->query("TMO?"), QByteArray("2000\n"));

    // A timeout set on the resource must also come back after the write, as 700 rather than 1100.
    ASSERT_EQ(resource_->set_attribute(VI_ATTR_TMO_VALUE, 700), VI_SUCCESS);
    EXPECT_EQ(resource_->write_message(message), static_cast<ViUInt32>(message.size()));
    EXPECT_EQ(resource_->query("TMO?"), QByteArray("700\n"));
    ASSERT_TRUE(resource_->reopen()); // a new session keeps the timeout set on the resource
    EXPECT_EQ(resource_->query("TMO?"), QByteArray("700\n"));
}

} // namespace
