#pragma once
// What the built-in VISA backend needs of a LAN instrument: the parsed resource string, and one
// open connection (raw SCPI socket or VXI-11 link) with a write, a read and an I/O timeout.
#include "visa_layer.h"

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace dsq {

// A LAN resource string taken apart.
struct visa_lan_address_t {
    enum class kind_t { vxi11, socket };
    kind_t kind = kind_t::vxi11;
    std::string host;            // without brackets
    std::uint16_t port = 0;      // socket resources only
    std::string device = "inst0"; // VXI-11 resources only
};

// A point in time by which an operation must be done; infinite for VI_TMO_INFINITE.
class visa_deadline_t {
public:
    explicit visa_deadline_t(ViUInt32 timeout_ms);
    // Milliseconds left, at least 0; -1 when infinite (poll's convention).
    int remaining_ms() const;

private:
    bool infinite_ = false;
    std::chrono::steady_clock::time_point end_;
};

class visa_lan_transport_t {
public:
    static constexpr ViUInt32 k_default_io_timeout_ms = 2000;

    virtual ~visa_lan_transport_t() = default;

    // Parses "TCPIP[board]::host::port::SOCKET", "TCPIP[board]::host[::device][::INSTR]" and
    // "LOCALHOST" (keywords in any case, IPv6 hosts in brackets). False when it is none of them.
    static bool parse_resource(const std::string& name, visa_lan_address_t& address);

    // Connects to the resource within open_timeout_ms. VI_SUCCESS with transport set, or the
    // failure status (VI_ERROR_INV_RSRC_NAME, VI_ERROR_RSRC_NFOUND, VI_ERROR_TMO, ...).
    static ViStatus open(const std::string& name, ViUInt32 open_timeout_ms,
                         std::unique_ptr<visa_lan_transport_t>& transport);

    // viWrite: all count bytes as one message; written holds what the instrument took.
    virtual ViStatus write(const ViByte* bytes, ViUInt32 count, ViUInt32& written) = 0;
    // viRead: up to count bytes; VI_SUCCESS at the end of the message, VI_SUCCESS_MAX_CNT when
    // the buffer filled first.
    virtual ViStatus read(ViByte* bytes, ViUInt32 count, ViUInt32& got) = 0;

    // The most any single wait for progress may take (VI_TMO_INFINITE: no limit).
    void set_io_timeout(ViUInt32 timeout_ms) { io_timeout_ms_ = timeout_ms; }
    ViUInt32 io_timeout() const { return io_timeout_ms_; }

protected:
    visa_lan_transport_t() = default;

    // A connected, blocking TCP socket to host:port, or -1 with status set (VI_ERROR_TMO when
    // the deadline passed, VI_ERROR_RSRC_BUSY when the host refused the connection,
    // VI_ERROR_RSRC_NFOUND when the address cannot be reached at all).
    static int connect_tcp(const std::string& host, std::uint16_t port, const visa_deadline_t& deadline,
                           ViStatus& status);
    // Waits until fd is ready for events or timeout_ms passed (-1: no limit). 1 ready, 0 timed
    // out, -1 failed.
    static int wait_fd(int fd, short events, int timeout_ms);

private:
    ViUInt32 io_timeout_ms_ = k_default_io_timeout_ms;
};

} // namespace dsq
