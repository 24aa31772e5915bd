/*
 * Speaks VXI-11 over ONC RPC. open asks the host's portmapper for the core channel's port,
 * connects to that port within the same deadline, builds an RPC client on the socket and creates a
 * link; the transport is handed over only once the link exists. Every core RPC goes through call,
 * which bounds both the send and the reply, blocks SIGPIPE during the call, and marks the
 * transport lost on any RPC failure other than a timeout. write splits a message into pieces of at
 * most max_recv_size_ bytes, and read repeats device_read until an end, a term character or a full
 * buffer.
 */
#include "visa_vxi11_transport.h"

#include <algorithm>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstdlib>
#include <ctime>

#include <netinet/in.h>
#include <pthread.h>
#include <rpc/pmap_prot.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dsq {

namespace {

// Larger pieces than this are not sent in one call, whatever the instrument accepts.
constexpr std::uint32_t k_max_write_piece = 16u * 1024 * 1024;
// How long closing may wait for the instrument to drop the link.
constexpr int k_destroy_wait_ms = 1000;

// Client ids for create_link come from this atomic counter, which every transport on every thread
// shares, so ids are unique within the process.
std::atomic<std::int32_t> next_client_id{1};

// libtirpc writes with write(): a connection the instrument closed must not raise SIGPIPE in
// the calling program. The signal is blocked for this thread during the call and a SIGPIPE it
// caused is taken back before the old mask returns.
class sigpipe_guard_t {
public:
    sigpipe_guard_t()
    {
        sigemptyset(&pipe_set_);
        sigaddset(&pipe_set_, SIGPIPE);
        sigset_t pending;
        sigpending(&pending);
        // A SIGPIPE that was already pending before the call is left for the program, and the
        // destructor does not take it back.
        was_pending_ = sigismember(&pending, SIGPIPE) == 1;
        pthread_sigmask(SIG_BLOCK, &pipe_set_, &old_mask_);
    }
    ~sigpipe_guard_t()
    {
        if (!was_pending_) {
            timespec zero{0, 0};
            // The zero timeout drains each SIGPIPE queued while blocked without ever waiting, and
            // this happens before the old mask returns, so none of them is delivered.
            while (sigtimedwait(&pipe_set_, nullptr, &zero) > 0) {
            }
        }
        pthread_sigmask(SIG_SETMASK, &old_mask_, nullptr);
    }
    sigpipe_guard_t(const sigpipe_guard_t&) = delete;
    sigpipe_guard_t& operator=(const sigpipe_guard_t&) = delete;

private:
    sigset_t pipe_set_;
    sigset_t old_mask_;
    bool was_pending_ = false;
};

timeval to_timeval(int wait_ms)
{
    // A negative wait, meaning no limit, becomes one day.
    if (wait_ms < 0)
        return timeval{86400, 0};
    // A wait of 0 becomes 1 ms, so an expired deadline still gives a short positive timeout. For
    // example, 2500 ms gives {2, 500000}.
    wait_ms = std::max(wait_ms, 1);
    return timeval{wait_ms / 1000, (wait_ms % 1000) * 1000};
}

// An RPC client on the connected socket fd, which clnt_destroy closes.
CLIENT* make_client(int fd, u_long program, u_long version)
{
    sockaddr_storage peer{};
    socklen_t length = sizeof(peer);
    // The peer address of the already connected socket is what clnt_vc_create takes as the server
    // address.
    if (::getpeername(fd, reinterpret_cast<sockaddr*>(&peer), &length) != 0)
        return nullptr;
    netbuf address{length, length, &peer};
    CLIENT* client = clnt_vc_create(fd, &address, program, version, 0, 0);
    if (client)
        clnt_control(client, CLSET_FD_CLOSE, nullptr);
    return client;
}

ViStatus rpc_status(clnt_stat result)
{
    if (result == RPC_SUCCESS)
        return VI_SUCCESS;
    // Any RPC failure except a timeout, such as a failed send or a reply that cannot be decoded,
    // is reported as a lost connection.
    return result == RPC_TIMEDOUT ? VI_ERROR_TMO : VI_ERROR_CONN_LOST;
}

} // namespace

std::uint16_t visa_vxi11_transport_t::portmapper_port()
{
    const char* text = std::getenv("BRIMVALE_VXI11_PORTMAPPER_PORT");
    if (text && *text) {
        char* end = nullptr;
        unsigned long value = std::strtoul(text, &end, 10);
        // Only a whole decimal number from 1 to 65535 is used. A value such as "0", "70000" or
        // "111x" falls back to the standard port.
        if (*end == '\0' && value > 0 && value <= 65535)
            return static_cast<std::uint16_t>(value);
    }
    return PMAPPORT;
}

ViStatus visa_vxi11_transport_t::open(const visa_lan_address_t& address, ViUInt32 open_timeout_ms,
                                      std::unique_ptr<visa_lan_transport_t>& transport)
{
    // One deadline spans the portmapper query, the connect and create_link, so the open timeout
    // bounds the whole open.
    visa_deadline_t deadline(open_timeout_ms);
    std::uint16_t core_port = 0;
    ViStatus status = find_core_port(address.host, deadline, core_port);
    if (status != VI_SUCCESS)
        return status;
    int fd = connect_tcp(address.host, core_port, deadline, status);
    if (fd < 0)
        return status;
    CLIENT* client = make_client(fd, VXI11_DEVICE_CORE, VXI11_DEVICE_CORE_VERSION);
    // No client took the socket, so it is closed here. Once a client exists, clnt_destroy closes
    // the socket instead.
    if (!client) {
        ::close(fd);
        return VI_ERROR_RSRC_NFOUND;
    }
    // made owns the client from here. If create_link fails, made is destroyed: its destructor
    // skips destroy_link because linked_ is still false, and it frees the client, which closes the
    // socket.
    std::unique_ptr<visa_vxi11_transport_t> made(new visa_vxi11_transport_t(client, fd));
    status = made->create_link(address.device, deadline);
    if (status != VI_SUCCESS)
        return status;
    transport = std::move(made);
    return VI_SUCCESS;
}

ViStatus visa_vxi11_transport_t::find_core_port(const std::string& host, const visa_deadline_t& deadline,
                                                std::uint16_t& port)
{
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    int fd = connect_tcp(host, portmapper_port(), deadline, status);
    if (fd < 0)
        return status;
    CLIENT* portmapper = make_client(fd, PMAPPROG, PMAPVERS);
    if (!portmapper) {
        ::close(fd);
        return VI_ERROR_RSRC_NFOUND;
    }
    pmap query{VXI11_DEVICE_CORE, VXI11_DEVICE_CORE_VERSION, IPPROTO_TCP, 0};
    u_long found = 0;
    clnt_stat result;
    {
        sigpipe_guard_t guard;
        result = clnt_call(portmapper, PMAPPROC_GETPORT, as_xdrproc(xdr_pmap), reinterpret_cast<char*>(&query),
                           as_xdrproc(xdr_u_long), reinterpret_cast<char*>(&found),
                           to_timeval(deadline.remaining_ms()));
    }
    // The portmapper client, and with it the socket, is released before the result is examined, so
    // every path below has already closed it.
    clnt_destroy(portmapper);
    if (result != RPC_SUCCESS) // the port mapper took the connection, then dropped it
        return result == RPC_TIMEDOUT ? VI_ERROR_TMO : VI_ERROR_CONN_LOST;
    if (found == 0 || found > 65535)
        return VI_ERROR_RSRC_NFOUND; // no VXI-11 service registered
    port = static_cast<std::uint16_t>(found);
    return VI_SUCCESS;
}

ViStatus visa_vxi11_transport_t::create_link(const std::string& device, const visa_deadline_t& deadline)
{
    // The name is copied because the record takes a non-const char*.
    std::string name = device;
    // The link is made without a lock: lock_device is FALSE and lock_timeout is 0.
    vxi11_create_link_parms parms{next_client_id++, FALSE, 0, name.data()};
    vxi11_create_link_resp resp{};
    ViStatus status = call(VXI11_CREATE_LINK, as_xdrproc(xdr_vxi11_create_link_parms), &parms,
                           as_xdrproc(xdr_vxi11_create_link_resp), &resp, deadline.remaining_ms());
    if (status != VI_SUCCESS)
        return status;
    // Any device error, such as an unknown device name, is reported as resource not found.
    if (resp.error != VXI11_NO_ERROR)
        return VI_ERROR_RSRC_NFOUND;
    // The link id goes into every later write, read and destroy_link. The write piece size set
    // below is capped: a max_recv_size of 100 MiB gives 16 MiB pieces, and 0 gives 1024.
    link_ = resp.lid;
    linked_ = true;
    // The standard asks for at least 1024; a smaller figure is taken as given.
    max_recv_size_ = resp.max_recv_size == 0 ? 1024 : std::min(resp.max_recv_size, k_max_write_piece);
    return VI_SUCCESS;
}

visa_vxi11_transport_t::~visa_vxi11_transport_t()
{
    // A lost channel gets no destroy_link, because call would refuse the RPC at once.
    if (linked_ && !lost_) {
        std::int32_t link = link_;
        vxi11_device_error result{};
        // An infinite I/O timeout waits k_destroy_wait_ms, while a 300 ms timeout waits 300. The
        // result of destroy_link is not checked, and destruction goes on whatever it returns.
        int wait = io_wait_ms() < 0 ? k_destroy_wait_ms : std::min(io_wait_ms(), k_destroy_wait_ms);
        call(VXI11_DESTROY_LINK, as_xdrproc(xdr_vxi11_link), &link, as_xdrproc(xdr_vxi11_device_error), &result,
             wait);
    }
    clnt_destroy(client_);
}

int visa_vxi11_transport_t::io_wait_ms() const
{
    if (io_timeout() == VI_TMO_INFINITE)
        return -1;
    // A timeout above INT_MAX is clamped to INT_MAX, so a large finite timeout never becomes
    // negative and is never read as no limit.
    return io_timeout() > static_cast<ViUInt32>(INT_MAX) ? INT_MAX : static_cast<int>(io_timeout());
}

ViStatus visa_vxi11_transport_t::call(u_long procedure, xdrproc_t encode, void* arguments, xdrproc_t decode,
                                      void* result, int wait_ms)
{
    if (lost_)
        return VI_ERROR_CONN_LOST;
    // Bounds each blocked write inside libtirpc too, not only the wait for the reply.
    timeval send_wait = wait_ms < 0 ? timeval{0, 0} : to_timeval(wait_ms);
    ::setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &send_wait, sizeof(send_wait));
    clnt_stat outcome;
    {
        sigpipe_guard_t guard;
        outcome = clnt_call(client_, procedure, encode, static_cast<char*>(arguments), decode,
                            static_cast<char*>(result), to_timeval(wait_ms));
    }
    ViStatus status = rpc_status(outcome);
    // Only a lost connection sticks. A timed-out call leaves the transport usable.
    if (status == VI_ERROR_CONN_LOST)
        lost_ = true;
    return status;
}

ViStatus visa_vxi11_transport_t::device_status(std::int32_t error) const
{
    // Only the device's own I/O timeout maps to VI_ERROR_TMO; every other device error code
    // becomes VI_ERROR_IO.
    return error == VXI11_IO_TIMEOUT ? VI_ERROR_TMO : VI_ERROR_IO;
}

ViStatus visa_vxi11_transport_t::write(const ViByte* bytes, ViUInt32 count, ViUInt32& written)
{
    written = 0;
    if (lost_)
        return VI_ERROR_CONN_LOST;
    // A do loop, so an empty message still sends one zero-byte piece, and that piece carries END.
    do {
        // For example, 5000 bytes with max_recv_size_ 2048 go out as pieces of 2048, 2048 and 904,
        // with END only on the third.
        std::uint32_t piece = std::min<std::uint32_t>(count - written, max_recv_size_);
        bool last = written + piece == count;
        vxi11_write_parms parms{link_, io_timeout(), 0, last ? VXI11_FLAG_END : 0,
                                {piece, reinterpret_cast<char*>(const_cast<ViByte*>(bytes + written)), 0}};
        vxi11_write_resp resp{};
        ViStatus status = call(VXI11_DEVICE_WRITE, as_xdrproc(xdr_vxi11_write_parms), &parms,
                               as_xdrproc(xdr_vxi11_write_resp), &resp, io_wait_ms());
        if (status != VI_SUCCESS)
            return status;
        if (resp.error != VXI11_NO_ERROR)
            return device_status(resp.error);
        if (piece > 0 && resp.size == 0)
            return VI_ERROR_IO; // took nothing: stop rather than loop
        // A reply that claims more than the piece is counted as the piece, so written never passes
        // count.
        written += std::min(resp.size, piece);
    } while (written < count);
    return VI_SUCCESS;
}

ViStatus visa_vxi11_transport_t::read(ViByte* bytes, ViUInt32 count, ViUInt32& got)
{
    got = 0;
    if (lost_)
        return VI_ERROR_CONN_LOST;
    // A zero count returns at once as a full buffer and sends no request.
    if (count == 0)
        return VI_SUCCESS_MAX_CNT;
    for (;;) {
        // Each call asks only for the room left, with flags 0 and no term character set.
        vxi11_read_parms parms{link_, count - got, io_timeout(), 0, 0, 0};
        vxi11_read_resp resp{};
        resp.data.data_val = reinterpret_cast<char*>(bytes + got); // filled in place, bounded below
        // data_cap bounds decoding, so a reply longer than the room fails to decode instead of
        // overrunning bytes. That failure comes back from call as a lost connection.
        resp.data.data_cap = count - got;
        ViStatus status = call(VXI11_DEVICE_READ, as_xdrproc(xdr_vxi11_read_parms), &parms,
                               as_xdrproc(xdr_vxi11_read_resp), &resp, io_wait_ms());
        if (status != VI_SUCCESS)
            return status;
        if (resp.error != VXI11_NO_ERROR)
            return device_status(resp.error);
        // got advances by what arrived, so an answer split over several calls lands contiguously
        // in bytes.
        got += resp.data.data_len;
        // END is checked first, so a reply that both ends the message and fills the buffer counts
        // as complete.
        if (resp.reason & VXI11_REASON_END)
            return VI_SUCCESS;
        if (resp.reason & VXI11_REASON_CHR)
            return VI_SUCCESS_TERM_CHAR;
        if (got >= count)
            return VI_SUCCESS_MAX_CNT;
        if (resp.data.data_len == 0)
            return VI_ERROR_IO; // neither data nor an end: stop rather than loop
    }
}

} // namespace dsq
