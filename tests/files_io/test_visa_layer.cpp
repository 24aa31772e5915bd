// The VISA C layer: resource strings, discovery from the environment, sessions over VXI-11 and
// the raw socket against the loopback instrument, and forwarding to an installed library.
#include "visa_lan_transport.h"
#include "visa_layer.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <netinet/in.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <fstream>
#include <thread>
#include <vector>

using brimvale_test::scoped_env_t;
using dsq::visa_lan_address_t;

namespace {

using kind_t = visa_lan_address_t::kind_t;

// One expected outcome of parse_resource; kind, host and port are checked only when valid is true,
// and device only for vxi11 addresses.
struct parse_case_t {
    const char* name;
    bool valid;
    kind_t kind;
    const char* host;
    std::uint16_t port;
    const char* device;
};

TEST(VisaLanResource, ParsesTheLanResourceForms)
{
    // Brackets are stripped from IPv6 hosts, the device defaults to inst0 when left out, the digit
    // after TCPIP and the case of the words are accepted as given, and LOCALHOST in any case maps
    // to the loopback host. Refused: port 0 or above 65535, SOCKET without a port, too many
    // fields, an empty host, an unclosed bracket, a letter after TCPIP and any non-TCPIP
    // interface.
    const parse_case_t cases[] = {
        {"TCPIP0::192.168.1.5::inst0::INSTR", true, kind_t::vxi11, "192.168.1.5", 0, "inst0"},
        {"tcpip::bench-gen.example::INSTR", true, kind_t::vxi11, "bench-gen.example", 0, "inst0"},
        {"TCPIP1::gen", true, kind_t::vxi11, "gen", 0, "inst0"},
        {"TCPIP0::gen::gpib0,5", true, kind_t::vxi11, "gen", 0, "gpib0,5"},
        {"TCPIP0::[fe80::1]::inst1::INSTR", true, kind_t::vxi11, "fe80::1", 0, "inst1"},
        {"TCPIP0::10.0.0.2::5025::SOCKET", true, kind_t::socket, "10.0.0.2", 5025, ""},
        {"TCPIP::[::1]::5025::socket", true, kind_t::socket, "::1", 5025, ""},
        {"LOCALHOST", true, kind_t::vxi11, "127.0.0.1", 0, "inst0"},
        {"localhost", true, kind_t::vxi11, "127.0.0.1", 0, "inst0"},
        {"TCPIP0::gen::0::SOCKET", false, kind_t::socket, "", 0, ""},
        {"TCPIP0::gen::70000::SOCKET", false, kind_t::socket, "", 0, ""},
        {"TCPIP0::gen::SOCKET", false, kind_t::socket, "", 0, ""},
        {"TCPIP0::gen::a::b::INSTR", false, kind_t::vxi11, "", 0, ""},
        {"TCPIP0::::INSTR", false, kind_t::vxi11, "", 0, ""},
        {"TCPIP0::[::1::INSTR", false, kind_t::vxi11, "", 0, ""},
        {"TCPIPx::gen::INSTR", false, kind_t::vxi11, "", 0, ""},
        {"GPIB0::5::INSTR", false, kind_t::vxi11, "", 0, ""},
        {"", false, kind_t::vxi11, "", 0, ""},
    };
    for (const parse_case_t& c : cases) {
        SCOPED_TRACE(c.name);
        visa_lan_address_t address;
        // ASSERT ends the whole test at the first case whose validity differs, since its fields
        // would mean nothing.
        ASSERT_EQ(dsq::visa_lan_transport_t::parse_resource(c.name, address), c.valid);
        if (!c.valid)
            continue;
        EXPECT_EQ(address.kind, c.kind);
        EXPECT_EQ(address.host, c.host);
        EXPECT_EQ(address.port, c.port);
        // Socket cases list an empty device that is never compared.
        if (c.kind == kind_t::vxi11) {
            EXPECT_EQ(address.device, c.device);
        }
    }
}

// Every name viFindRsrc and viFindNext hand out for the expression, or the failing status.
ViStatus find_all(ViSession manager, const char* expression, std::vector<std::string>& names)
{
    names.clear();
    ViFindList list = VI_NULL;
    ViUInt32 count = 0;
    ViChar description[VI_FIND_BUFLEN];
    // viFindRsrc puts the first match into description and the total into count; every further
    // name costs one viFindNext.
    ViStatus status = viFindRsrc(manager, expression, &list, &count, description);
    // On failure names stays empty, which the callers compare against.
    if (status != VI_SUCCESS)
        return status;
    names.push_back(description);
    // Starts at 1 because the first name came from viFindRsrc.
    for (ViUInt32 i = 1; i < count; ++i) {
        EXPECT_EQ(viFindNext(list, description), VI_SUCCESS);
        names.push_back(description);
    }
    // One call past the last name must report that no resource is left, and the list must close
    // cleanly.
    EXPECT_EQ(viFindNext(list, description), VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(viClose(list), VI_SUCCESS);
    return status;
}

TEST(VisaLayerDiscovery, MatchesTheListedResourcesAgainstTheExpression)
{
    // An empty library variable keeps the built-in layer in charge, so discovery reads the
    // resource variable; the forwarding tests below show a named library taking over instead.
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    // Spaces around names and an empty entry: matches come back trimmed, in listed order, without
    // the empty entry, and the GPIB name is listed too.
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES",
                        " TCPIP0::gen-a::inst0::INSTR, TCPIP0::gen-b::5025::SOCKET,,GPIB0::3::INSTR ");
    ViSession manager = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&manager), VI_SUCCESS);
    // ?* matches any run of characters, [0-9] a class and (A|B) alternatives; matching ignores
    // case, so "tcpip?*" matches TCPIP0, while '.' is literal. An empty expected list means
    // VI_ERROR_RSRC_NFOUND.
    struct {
        const char* expression;
        std::vector<std::string> names;
    } const cases[] = {
        {"?*::INSTR", {"TCPIP0::gen-a::inst0::INSTR", "GPIB0::3::INSTR"}},
        {"?*", {"TCPIP0::gen-a::inst0::INSTR", "TCPIP0::gen-b::5025::SOCKET", "GPIB0::3::INSTR"}},
        {"tcpip?*", {"TCPIP0::gen-a::inst0::INSTR", "TCPIP0::gen-b::5025::SOCKET"}},
        {"TCPIP[0-9]::?*::SOCKET", {"TCPIP0::gen-b::5025::SOCKET"}},
        {"(GPIB|VXI)?*", {"GPIB0::3::INSTR"}},
        {"TCPIP0::gen.a::inst0::INSTR", {}}, // '.' is no wildcard
        {"ASRL?*", {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expression);
        std::vector<std::string> names;
        ViStatus status = find_all(manager, c.expression, names);
        EXPECT_EQ(status, c.names.empty() ? VI_ERROR_RSRC_NFOUND : VI_SUCCESS);
        EXPECT_EQ(names, c.names);
    }
    std::vector<std::string> names;
    // An attribute filter in braces and an unclosed bracket are refused as invalid expressions
    // rather than treated as no match.
    EXPECT_EQ(find_all(manager, "?*{VI_ATTR_INTF_NUM==0}", names), VI_ERROR_INV_EXPR);
    EXPECT_EQ(find_all(manager, "[abc", names), VI_ERROR_INV_EXPR);
    {
        // std::nullopt removes the variable for this block; with no list, nothing is found.
        scoped_env_t unset("BRIMVALE_VISA_RESOURCES", std::nullopt);
        EXPECT_EQ(find_all(manager, "?*", names), VI_ERROR_RSRC_NFOUND);
    }
    EXPECT_EQ(viClose(manager), VI_SUCCESS);
    // A second close of the same manager finds no object; closing VI_NULL only warns.
    EXPECT_EQ(viClose(manager), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(viClose(VI_NULL), VI_WARN_NULL_OBJECT);
}

TEST(VisaLayerOpen, NameNobodyServesFailsPromptly)
{
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    // A port that was free a moment ago: nobody answers there.
    int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof(address);
    // Binding port 0 lets the system choose a free loopback port, and getsockname reads back which
    // one.
    ASSERT_EQ(::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ASSERT_EQ(::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    const std::string port = std::to_string(ntohs(address.sin_port));
    ::close(probe);
    // VXI-11 lookups are pointed at that port, and the SOCKET name below uses it too, so both
    // transports reach a host that refuses the connection.
    scoped_env_t portmapper("BRIMVALE_VXI11_PORTMAPPER_PORT", port);

    ViSession manager = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&manager), VI_SUCCESS);
    const std::vector<std::string> names{"TCPIP0::127.0.0.1::inst0::INSTR", "LOCALHOST",
                                         "TCPIP0::127.0.0.1::" + port + "::SOCKET"};
    // The host answers and turns the connection away: the address is right, nothing listens.
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        // Preset to 42 so the check shows that a failing viOpen writes VI_NULL.
        ViSession session = 42;
        // A refused connection is reported as busy, for the LOCALHOST form too.
        EXPECT_EQ(viOpen(manager, name.c_str(), VI_NO_LOCK, 2000, &session), VI_ERROR_RSRC_BUSY);
        EXPECT_EQ(session, VI_NULL);
    }
    // A host that does not resolve is not present at all.
    ViSession unknown = 42;
    EXPECT_EQ(viOpen(manager, "TCPIP0::no-such-host.invalid::inst0::INSTR", VI_NO_LOCK, 2000, &unknown),
              VI_ERROR_RSRC_NFOUND);
    EXPECT_EQ(unknown, VI_NULL);
    ViSession session = VI_NULL;
    // Names outside TCPIP and LOCALHOST are invalid resource names, not missing ones.
    EXPECT_EQ(viOpen(manager, "GPIB0::1::INSTR", VI_NO_LOCK, 2000, &session), VI_ERROR_INV_RSRC_NAME);
    viClose(manager);
}

// Sessions against the instrument, over both transports.
class VisaLayerSession : public brimvale_test::visa_instrument_test_t,
                         public ::testing::WithParamInterface<kind_t> {
protected:
    std::string resource() const
    {
        return GetParam() == kind_t::vxi11 ? std::string("TCPIP0::127.0.0.1::inst0::INSTR")
                                           : instrument_->socket_resource();
    }
    // ASSERT in a void helper only returns from the helper, so the calling test goes on after a
    // failure.
    void open_session()
    {
        ASSERT_EQ(viOpenDefaultRM(&manager_), VI_SUCCESS);
        ASSERT_EQ(viOpen(manager_, resource().c_str(), VI_NO_LOCK, 2000, &session_), VI_SUCCESS);
    }
    // Closing the manager also closes its sessions, as a later test shows, so session_ needs no
    // close of its own.
    void TearDown() override
    {
        if (manager_ != VI_NULL)
            viClose(manager_);
        visa_instrument_test_t::TearDown();
    }
    // Checks the status against expected and hands back the byte count the layer reported.
    ViUInt32 write_text(const std::string& text, ViStatus expected = VI_SUCCESS)
    {
        ViUInt32 written = 0;
        EXPECT_EQ(viWrite(session_, reinterpret_cast<ViConstBuf>(text.data()), static_cast<ViUInt32>(text.size()),
                          &written),
                  expected);
        return written;
    }

    ViSession manager_ = VI_NULL;
    ViSession session_ = VI_NULL;
};

TEST_P(VisaLayerSession, ReadsTheAnswerInPiecesUntilItsEnd)
{
    open_session();
    EXPECT_EQ(write_text("*IDN?\n"), 6u);
    std::string answer;
    // Starts at MAX_CNT so the loop runs; it goes on while each read fills all 8 bytes, at most
    // 100 times. A 20-byte answer arrives as 8 and 8 with VI_SUCCESS_MAX_CNT, then 4 with
    // VI_SUCCESS.
    ViStatus status = VI_SUCCESS_MAX_CNT;
    for (int reads = 0; status == VI_SUCCESS_MAX_CNT && reads < 100; ++reads) {
        ViByte piece[8];
        ViUInt32 got = 0;
        status = viRead(session_, piece, sizeof(piece), &got);
        ASSERT_LE(got, sizeof(piece));
        if (status == VI_SUCCESS_MAX_CNT) {
            EXPECT_EQ(got, sizeof(piece));
        }
        answer.append(reinterpret_cast<const char*>(piece), got);
    }
    EXPECT_EQ(status, VI_SUCCESS);
    EXPECT_EQ(answer, std::string(k_identity) + "\n");
}

TEST_P(VisaLayerSession, SilentInstrumentEndsInATimeout)
{
    open_session();
    ASSERT_EQ(viSetAttribute(session_, VI_ATTR_TMO_VALUE, 200), VI_SUCCESS);
    // An unsupported attribute id is refused, and the session keeps working for the rest of the
    // test.
    EXPECT_EQ(viSetAttribute(session_, 0x3FFF0018UL, '\n'), VI_ERROR_NSUP_ATTR);
    ASSERT_TRUE(instrument_->command("silent on"));
    ViUInt32 written = 0;
    ViStatus status = viWrite(session_, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &written);
    if (status == VI_SUCCESS) { // a raw socket takes the bytes; the answer is what never comes
        ViByte answer[256];
        ViUInt32 got = 0;
        status = viRead(session_, answer, sizeof(answer), &got);
        EXPECT_EQ(got, 0u);
    }
    // Over VXI-11 the timeout can already come from the write; either way the status ends as
    // VI_ERROR_TMO.
    EXPECT_EQ(status, VI_ERROR_TMO);
}

TEST_P(VisaLayerSession, VanishedInstrumentLosesTheConnection)
{
    open_session();
    instrument_->kill_now();
    ViUInt32 written = 0;
    ViStatus status = viWrite(session_, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &written);
    ViByte answer[256];
    ViUInt32 got = 0;
    if (status == VI_SUCCESS) // the raw socket may still take the bytes
        status = viRead(session_, answer, sizeof(answer), &got);
    EXPECT_EQ(status, VI_ERROR_CONN_LOST);
    // The lost connection stays lost: a second read reports it again.
    EXPECT_EQ(viRead(session_, answer, sizeof(answer), &got), VI_ERROR_CONN_LOST);
}

TEST_P(VisaLayerSession, ClosingTheResourceManagerClosesItsSessions)
{
    open_session();
    ASSERT_EQ(viClose(manager_), VI_SUCCESS);
    manager_ = VI_NULL;
    // Preset to 7 so the check shows that a write on a closed session still resets the count to 0.
    ViUInt32 written = 7;
    EXPECT_EQ(viWrite(session_, reinterpret_cast<ViConstBuf>("*IDN?\n"), 6, &written), VI_ERROR_INV_OBJECT);
    EXPECT_EQ(written, 0u);
}

// The name generator gives readable suffixes, Vxi11 and Socket, for the two instances.
INSTANTIATE_TEST_SUITE_P(Transports, VisaLayerSession, ::testing::Values(kind_t::vxi11, kind_t::socket),
                         [](const auto& info) { return info.param == kind_t::vxi11 ? "Vxi11" : "Socket"; });

namespace {

// A raw-socket instrument on loopback that first takes nothing for `hold_ms`, then takes up to
// `step_bytes` every `step_ms`, with a small receive buffer so that the sender feels its pace.
class paced_instrument_t {
public:
    // Binds a loopback port chosen by the system, listens for one client and starts serve on a
    // worker thread; port_ holds the chosen port for resource().
    paced_instrument_t(std::size_t step_bytes, int step_ms, int hold_ms = 0)
        : step_bytes_(step_bytes), step_ms_(step_ms), hold_ms_(hold_ms)
    {
        listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        // Set on the listener so that the accepted connection starts with this small receive
        // buffer.
        int small = 16 * 1024;
        ::setsockopt(listener_, SOL_SOCKET, SO_RCVBUF, &small, sizeof small);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof(address);
        ::bind(listener_, reinterpret_cast<sockaddr*>(&address), sizeof(address));
        ::listen(listener_, 1);
        ::getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length);
        port_ = ntohs(address.sin_port);
        worker_ = std::thread([this] { serve(); });
    }
    // stop_ ends the naps and the loop; shutdown wakes an accept still waiting when no client
    // came, and the join comes before close so the worker never uses a closed descriptor.
    ~paced_instrument_t()
    {
        stop_ = true;
        ::shutdown(listener_, SHUT_RDWR);
        worker_.join();
        ::close(listener_);
    }
    std::string resource() const { return "TCPIP0::127.0.0.1::" + std::to_string(port_) + "::SOCKET"; }

private:
    // Sleeps for ms in short naps, so that the end of the test need not wait for a long hold.
    void nap(int ms) const
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        // Each nap lasts at most 10 ms, so a stop is seen within about that long.
        while (!stop_ && std::chrono::steady_clock::now() < until)
            std::this_thread::sleep_for(std::chrono::milliseconds(std::min(ms, 10)));
    }
    void serve()
    {
        // Only one client is ever served.
        const int fd = ::accept(listener_, nullptr, nullptr);
        std::vector<char> chunk(step_bytes_);
        nap(hold_ms_);
        while (fd >= 0 && !stop_) {
            // Non-blocking receive takes at most step_bytes of what is there, so the pace comes
            // from the naps alone and stop_ is checked every step; 32 KiB every 10 ms gives the
            // 3.2 MB/s below.
            nap(step_ms_);
            ::recv(fd, chunk.data(), chunk.size(), MSG_DONTWAIT);
        }
        if (fd >= 0)
            ::close(fd);
    }

    std::size_t step_bytes_;
    int step_ms_;
    int hold_ms_;
    int listener_ = -1;
    std::uint16_t port_ = 0;
    // Atomic because the test thread sets it while the worker reads it.
    std::atomic<bool> stop_{false};
    std::thread worker_;
};

// The most a TCP socket may buffer for sending (the third field of tcp_wmem): a write larger
// than it by far must wait for its reader.
std::size_t send_buffer_max()
{
    std::ifstream limits("/proc/sys/net/ipv4/tcp_wmem");
    std::size_t low = 0, standard = 0, high = 0;
    limits >> low >> standard >> high;
    // At least 4 MiB, also when the file cannot be read and all three values stay 0.
    return std::max<std::size_t>(high, 4 << 20);
}

} // namespace

// The I/O timeout bounds each wait for progress, not the transfer. An instrument that keeps
// reading, 32 KiB every 10 ms, takes in a message beyond the socket buffers for longer than the
// timeout (1 s: far beyond any pause of its pace), and the write succeeds. A silent one, held for
// 3 s before it reads at all, fails the write with a timeout of 150 ms: a write that waited
// through the hold would see the bytes move afterwards and succeed.
TEST(VisaLayerSocketWrite, TheTimeoutRestartsWhenBytesMove)
{
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    const std::size_t buffered_max = send_buffer_max();
    const struct {
        const char* what;
        std::size_t step_bytes;
        int hold_ms;
        ViUInt32 timeout_ms;
        ViStatus status;
    } cases[] = {
        {"slow but steady, 3.2 MB/s", 32 * 1024, 0, 1000, VI_SUCCESS},
        {"silent for 3 s", 256 * 1024, 3000, 150, VI_ERROR_TMO},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each step is 10 ms; the silent case holds for 3 s before reading anything.
        paced_instrument_t instrument(c.step_bytes, 10, c.hold_ms);
        ViSession manager = VI_NULL;
        ViSession session = VI_NULL;
        ASSERT_EQ(viOpenDefaultRM(&manager), VI_SUCCESS);
        ASSERT_EQ(viOpen(manager, instrument.resource().c_str(), VI_NO_LOCK, 2000, &session), VI_SUCCESS);
        ASSERT_EQ(viSetAttribute(session, VI_ATTR_TMO_VALUE, c.timeout_ms), VI_SUCCESS);
        // At 3.2 MB/s the 4 MiB beyond the buffers alone take 1.3 s.
        const std::vector<ViByte> payload(buffered_max + (4 << 20), 0x5A);
        ViUInt32 written = 0;
        const auto start = std::chrono::steady_clock::now();
        // In the silent case the write stalls during the hold, no byte moves for 150 ms, and the
        // timeout fires long before the 3 s end.
        EXPECT_EQ(viWrite(session, payload.data(), ViUInt32(payload.size()), &written), c.status);
        const auto took = std::chrono::steady_clock::now() - start;
        if (c.status == VI_SUCCESS) {
            EXPECT_EQ(written, payload.size());
            // A lower bound, which a busy machine only lengthens: the transfer outlasted one timeout.
            EXPECT_GT(took, std::chrono::milliseconds(c.timeout_ms)) << "the pace was not slow enough to tell";
        } else {
            // Part of the payload may already sit in the buffers, so only a shortfall is required.
            EXPECT_LT(written, payload.size());
        }
        // Closing the manager closes the session with it; the instrument's destructor then cuts a
        // remaining hold short through its naps.
        viClose(manager);
    }
}

TEST(VisaLayerForwarding, ForwardsEveryCallToTheNamedLibrary)
{
    // BRIMVALE_BINARY_DIR is a build-time macro for the build directory, where the echo library is
    // built.
    scoped_env_t library("BRIMVALE_VISA_LIBRARY",
                         std::string(BRIMVALE_BINARY_DIR "/tools/visa_echo_library/libbrimvale_visa_echo.so"));
    ViSession manager = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&manager), VI_SUCCESS);
    std::vector<std::string> names;
    EXPECT_EQ(find_all(manager, "?*::INSTR", names), VI_SUCCESS);
    // The names come from the echo library, not from the resource variable.
    EXPECT_EQ(names, (std::vector<std::string>{"ECHO0::1::INSTR", "ECHO0::2::INSTR"}));

    ViSession session = VI_NULL;
    ASSERT_EQ(viOpen(manager, "ECHO0::2::INSTR", VI_NO_LOCK, 2000, &session), VI_SUCCESS);
    // One write then one read on the forwarded session, returning exactly the bytes the read
    // reported.
    auto query = [&](const std::string& command) {
        ViUInt32 count = 0;
        EXPECT_EQ(viWrite(session, reinterpret_cast<ViConstBuf>(command.data()), static_cast<ViUInt32>(command.size()),
                          &count),
                  VI_SUCCESS);
        EXPECT_EQ(count, command.size());
        ViByte answer[256];
        EXPECT_EQ(viRead(session, answer, sizeof(answer), &count), VI_SUCCESS);
        return std::string(reinterpret_cast<const char*>(answer), count);
    };
    EXPECT_EQ(query("*IDN?"), "Brimvale,VISA echo library,ECHO0::2::INSTR,1\n");
    EXPECT_EQ(viSetAttribute(session, VI_ATTR_TMO_VALUE, 1234), VI_SUCCESS);
    // The echo library answers TMO? with the timeout it was handed, which shows that
    // viSetAttribute reached it.
    EXPECT_EQ(query("TMO?"), "1234\n");
    EXPECT_EQ(viClose(session), VI_SUCCESS);
    EXPECT_EQ(viClose(manager), VI_SUCCESS);
}

TEST(VisaLayerForwarding, ALibraryThatCannotLoadFailsTheResourceManager)
{
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string("/nonexistent/libvisa.so"));
    ViSession manager = 42;
    // A library that fails to load fails the manager itself, and manager, preset to 42, is set to
    // VI_NULL.
    EXPECT_EQ(viOpenDefaultRM(&manager), VI_ERROR_LIBRARY_NFOUND);
    EXPECT_EQ(manager, VI_NULL);
}

} // namespace
