/*
 * Carries bytes over a connected TCP socket with non-blocking send and recv. Each wait on the
 * descriptor goes through wait_fd and is bounded by the transport's I/O timeout. open connects
 * within the open timeout and hands the descriptor to a new transport, which closes it when
 * destroyed. Bytes received after a message's line feed stay in pending_ for the next read. Any
 * error other than a retryable errno marks the transport lost, and from then on every call fails
 * at once with VI_ERROR_CONN_LOST.
 */
#include "visa_socket_transport.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dsq {

namespace {
constexpr std::size_t k_receive_chunk = 64 * 1024;
constexpr int k_progress_poll_ms = 20;
} // namespace

ViStatus visa_socket_transport_t::open(const visa_lan_address_t& address, ViUInt32 open_timeout_ms,
                                       std::unique_ptr<visa_lan_transport_t>& transport)
{
    ViStatus status = VI_ERROR_RSRC_NFOUND;
    int fd = connect_tcp(address.host, address.port, visa_deadline_t(open_timeout_ms), status);
    if (fd < 0)
        return status;
    transport.reset(new visa_socket_transport_t(fd));
    return VI_SUCCESS;
}

visa_socket_transport_t::~visa_socket_transport_t()
{
    ::close(fd_);
}

ViStatus visa_socket_transport_t::write(const ViByte* bytes, ViUInt32 count, ViUInt32& written)
{
    written = 0;
    if (lost_)
        return VI_ERROR_CONN_LOST;
    // The I/O timeout bounds each wait for progress, not the transfer: it restarts whenever the
    // socket takes bytes. The socket is offered bytes at least every k_progress_poll_ms, because
    // it reports room only once much of its buffer drained, which can take longer than the
    // timeout while a slow instrument keeps reading.
    visa_deadline_t deadline(io_timeout());
    while (written < count) {
        const int left = deadline.remaining_ms();
        // Each poll waits at most k_progress_poll_ms, or less when the deadline is nearer. For
        // example, 1500 ms left gives 20, 7 left gives 7, and a negative value also gives 20.
        const int ready = wait_fd(fd_, POLLOUT, left < 0 || left > k_progress_poll_ms ? k_progress_poll_ms : left);
        // send is tried even after an empty poll, and then gives EAGAIN when the socket has no
        // room. MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE.
        ssize_t sent = ready < 0 ? -1 : ::send(fd_, bytes + written, count - written, MSG_NOSIGNAL | MSG_DONTWAIT);
        if (sent < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR)) {
            // Only an expired deadline ends the write. The short polls that time out just loop.
            if (deadline.remaining_ms() == 0)
                return VI_ERROR_TMO;
            continue;
        }
        // Any other errno, or a send that took 0 bytes, counts as a broken connection.
        if (sent <= 0) {
            lost_ = true;
            return VI_ERROR_CONN_LOST;
        }
        written += static_cast<ViUInt32>(sent);
        deadline = visa_deadline_t(io_timeout());
    }
    return VI_SUCCESS;
}

bool visa_socket_transport_t::take_pending(ViByte* bytes, ViUInt32 count, ViUInt32& got)
{
    // For example, with pending_ "1.5\nX" and room for 10, take becomes 4 and the call returns
    // true, leaving "X". With room for 3, take is 3, the line feed is not taken, and the call
    // returns false.
    std::size_t line_end = pending_.find('\n');
    std::size_t take = std::min<std::size_t>(count - got, pending_.size());
    bool ends = line_end != std::string::npos && line_end < take;
    if (ends)
        take = line_end + 1;
    std::memcpy(bytes + got, pending_.data(), take);
    pending_.erase(0, take);
    got += static_cast<ViUInt32>(take);
    return ends;
}

ViStatus visa_socket_transport_t::read(ViByte* bytes, ViUInt32 count, ViUInt32& got)
{
    got = 0;
    if (lost_)
        return VI_ERROR_CONN_LOST;
    char chunk[k_receive_chunk];
    for (;;) {
        if (take_pending(bytes, count, got))
            return VI_SUCCESS;
        // A full buffer without a line feed ends this read. The rest of the message stays in
        // pending_ for the next read.
        if (got == count)
            return VI_SUCCESS_MAX_CNT;
        // Each wait gets a fresh full I/O timeout, so the timeout bounds the silence between
        // chunks, not the whole answer.
        int ready = wait_fd(fd_, POLLIN, visa_deadline_t(io_timeout()).remaining_ms());
        if (ready == 0)
            return VI_ERROR_TMO;
        ssize_t received = ready < 0 ? -1 : ::recv(fd_, chunk, sizeof(chunk), MSG_DONTWAIT);
        if (received < 0 && (errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR))
            continue;
        // A recv that returns 0 means the peer closed the connection.
        if (received <= 0) {
            lost_ = true;
            return VI_ERROR_CONN_LOST;
        }
        pending_.append(chunk, static_cast<std::size_t>(received));
    }
}

} // namespace dsq
