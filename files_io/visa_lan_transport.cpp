/*
 * Turns a LAN resource name into an address and opens the matching transport: a port followed by
 * "SOCKET" goes to the raw socket transport, every other accepted name to the VXI-11 transport.
 * Shared helpers count a timeout down as a deadline, poll one descriptor through signal
 * interruptions, and connect TCP to each resolved address in turn until one connects or the
 * deadline is spent, leaving a blocking socket with TCP_NODELAY set.
 */
#include "visa_lan_transport.h"

#include "visa_socket_transport.h"
#include "visa_vxi11_transport.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <strings.h>
#include <vector>

#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dsq {

namespace {

bool equals_ignoring_case(const std::string& a, const char* b)
{
    return strcasecmp(a.c_str(), b) == 0;
}

// Splits at every "::".
std::vector<std::string> split_fields(const std::string& text)
{
    std::vector<std::string> fields;
    std::size_t start = 0;
    for (;;) {
        std::size_t at = text.find("::", start);
        // Example: "5025::SOCKET" gives "5025" and "SOCKET"; "a::" gives "a" and an empty field;
        // text without "::" is its own single field.
        fields.push_back(text.substr(start, at == std::string::npos ? std::string::npos : at - start));
        if (at == std::string::npos)
            return fields;
        start = at + 2;
    }
}

bool parse_port(const std::string& text, std::uint16_t& port)
{
    // Only up to five plain digits reach strtoul; 0 and values above 65535 such as "99999" are
    // refused.
    if (text.empty() || text.size() > 5 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    unsigned long value = std::strtoul(text.c_str(), nullptr, 10);
    if (value == 0 || value > 65535)
        return false;
    port = static_cast<std::uint16_t>(value);
    return true;
}

// "TCPIP" and an optional board number; rest receives what follows the next "::".
bool take_interface(const std::string& name, std::string& rest)
{
    if (name.size() < 5 || strncasecmp(name.c_str(), "TCPIP", 5) != 0)
        return false;
    std::size_t at = 5;
    // Board digits are optional and case is ignored, so "TCPIP::", "TCPIP0::" and "tcpip1::" all
    // pass.
    while (at < name.size() && name[at] >= '0' && name[at] <= '9')
        ++at;
    if (name.compare(at, 2, "::") != 0)
        return false;
    rest = name.substr(at + 2);
    return true;
}

// The host (an IPv6 host in brackets), leaving the fields after it in rest.
bool take_host(const std::string& text, std::string& host, std::string& rest)
{
    std::size_t end;
    if (!text.empty() && text[0] == '[') {
        std::size_t close = text.find(']');
        if (close == std::string::npos || close < 2)
            return false;
        host = text.substr(1, close - 1);
        end = close + 1;
    } else {
        end = text.find("::");
        host = text.substr(0, end);
        if (end == std::string::npos)
            end = text.size();
    }
    if (host.empty())
        return false;
    if (end == text.size()) {
        rest.clear();
        return true;
    }
    // After the host comes the end of the name, or "::" and at least one more field: "[::1]x" and
    // "host::" are refused.
    if (text.compare(end, 2, "::") != 0)
        return false;
    rest = text.substr(end + 2);
    return !rest.empty();
}

} // namespace

// VI_TMO_INFINITE makes remaining_ms return -1, poll's value for no limit; end_ is then just the
// moment of construction.
visa_deadline_t::visa_deadline_t(ViUInt32 timeout_ms)
    : infinite_(timeout_ms == VI_TMO_INFINITE),
      end_(std::chrono::steady_clock::now() + std::chrono::milliseconds(infinite_ ? 0 : timeout_ms))
{
}

int visa_deadline_t::remaining_ms() const
{
    if (infinite_)
        return -1;
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end_ - std::chrono::steady_clock::now());
    if (left.count() <= 0)
        return 0;
    // A passed deadline gives 0, so poll returns at once; more than INT_MAX milliseconds is capped
    // to fit poll's int.
    return left.count() > INT_MAX ? INT_MAX : static_cast<int>(left.count());
}

bool visa_lan_transport_t::parse_resource(const std::string& name, visa_lan_address_t& address)
{
    // LOCALHOST maps to the IPv4 loopback and skips the device-name check below.
    if (equals_ignoring_case(name, "LOCALHOST")) {
        address = visa_lan_address_t{};
        address.host = "127.0.0.1";
        return true;
    }
    std::string after_interface, rest;
    visa_lan_address_t parsed;
    if (!take_interface(name, after_interface) || !take_host(after_interface, parsed.host, rest))
        return false;
    std::vector<std::string> fields;
    if (!rest.empty())
        fields = split_fields(rest);
    // Accepted field shapes: "5025::SOCKET" is a socket port, "inst0::INSTR" or a lone "inst0"
    // names the VXI-11 device, a lone "INSTR" or no fields keeps the default device; a lone
    // "SOCKET" or three fields are refused.
    if (fields.size() == 2 && equals_ignoring_case(fields[1], "SOCKET")) {
        parsed.kind = visa_lan_address_t::kind_t::socket;
        parsed.device.clear();
        if (!parse_port(fields[0], parsed.port))
            return false;
    } else if (fields.size() == 2 && equals_ignoring_case(fields[1], "INSTR")) {
        parsed.device = fields[0];
    } else if (fields.size() == 1 && !equals_ignoring_case(fields[0], "SOCKET")) {
        if (!equals_ignoring_case(fields[0], "INSTR"))
            parsed.device = fields[0];
    } else if (!fields.empty()) {
        return false;
    }
    // Whichever branch ran, a VXI-11 address must carry a non-empty device name of at most
    // VXI11_MAX_DEVICE_NAME characters.
    if (parsed.kind == visa_lan_address_t::kind_t::vxi11 &&
        (parsed.device.empty() || parsed.device.size() > VXI11_MAX_DEVICE_NAME))
        return false;
    address = parsed;
    return true;
}

ViStatus visa_lan_transport_t::open(const std::string& name, ViUInt32 open_timeout_ms,
                                    std::unique_ptr<visa_lan_transport_t>& transport)
{
    visa_lan_address_t address;
    if (!parse_resource(name, address))
        return VI_ERROR_INV_RSRC_NAME;
    if (address.kind == visa_lan_address_t::kind_t::socket)
        return visa_socket_transport_t::open(address, open_timeout_ms, transport);
    return visa_vxi11_transport_t::open(address, open_timeout_ms, transport);
}

int visa_lan_transport_t::wait_fd(int fd, short events, int timeout_ms)
{
    pollfd entry{fd, events, 0};
    for (;;) {
        // 1 when ready, 0 on timeout, -1 on error; after EINTR poll restarts with the full
        // timeout, not the time left.
        int ready = ::poll(&entry, 1, timeout_ms);
        if (ready >= 0)
            return ready > 0 ? 1 : 0;
        if (errno != EINTR)
            return -1;
    }
}

int visa_lan_transport_t::connect_tcp(const std::string& host, std::uint16_t port, const visa_deadline_t& deadline,
                                      ViStatus& status)
{
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_NUMERICSERV;
    addrinfo* found = nullptr;
    // Failing resolution leaves VI_ERROR_RSRC_NFOUND; later steps replace it only with a more
    // precise status.
    status = VI_ERROR_RSRC_NFOUND;
    // "localhost" is the loopback address whatever the name service says (a minimal system may
    // have no hosts file at all); the loopback instrument and most LAN stacks listen on IPv4.
    const std::string lookup = equals_ignoring_case(host, "localhost") ? std::string("127.0.0.1") : host;
    if (getaddrinfo(lookup.c_str(), std::to_string(port).c_str(), &hints, &found) != 0)
        return -1;
    int connected = -1;
    for (addrinfo* ai = found; ai && connected < 0; ai = ai->ai_next) {
        // Non-blocking, so connect returns at once with EINPROGRESS and the wait can keep to the
        // deadline; SOCK_CLOEXEC closes the descriptor in any program this process execs.
        int fd = ::socket(ai->ai_family, ai->ai_socktype | SOCK_CLOEXEC | SOCK_NONBLOCK, ai->ai_protocol);
        if (fd < 0)
            continue;
        bool ok = ::connect(fd, ai->ai_addr, ai->ai_addrlen) == 0;
        int error = ok ? 0 : errno;
        if (!ok && error == EINPROGRESS) {
            int ready = wait_fd(fd, POLLOUT, deadline.remaining_ms());
            socklen_t length = sizeof(error);
            if (ready == 0)
                status = VI_ERROR_TMO;
            // Set to -1 first, so a failed poll or getsockopt counts as failure without looking
            // like a refusal; writable and SO_ERROR 0 mean the connect succeeded.
            error = -1;
            ok = ready > 0 && getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &length) == 0 && error == 0;
        }
        // The host answered and turned the connection away: the address is right, the
        // instrument is not listening (stopped) or not taking clients.
        if (!ok && (error == ECONNREFUSED || error == ECONNRESET))
            status = VI_ERROR_RSRC_BUSY;
        if (!ok) {
            ::close(fd);
            // With time left the next resolved address is tried; a spent deadline ends the search.
            if (deadline.remaining_ms() == 0)
                break;
            continue;
        }
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        // The socket is back in blocking mode for the transports' reads and writes; TCP_NODELAY
        // sends short commands without waiting to coalesce them.
        int one = 1;
        ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof(one));
        connected = fd;
        status = VI_SUCCESS;
    }
    freeaddrinfo(found);
    // A spent deadline reports VI_ERROR_TMO even when the last attempt was refused.
    if (connected < 0 && deadline.remaining_ms() == 0)
        status = VI_ERROR_TMO;
    return connected;
}

} // namespace dsq
