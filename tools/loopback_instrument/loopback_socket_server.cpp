/*
 * Serves the raw SCPI socket from an outside poll loop. poll_entries lists the listener first and
 * then one entry per connection, serve handles what poll marked, and next_wait_ms tells the loop
 * how long it may sleep. Each connection buffers its bytes in input. Complete text lines go to the
 * instrument at once. A line-less fragment or an "IQDA " message is handed over only after the
 * sender has been quiet for that message's pause, and answers go back on the same connection.
 */
#include "loopback_socket_server.h"

#include "loopback_listen.h"

#include <algorithm>
#include <cerrno>

#include <sys/socket.h>
#include <unistd.h>

namespace brimvale_tools {

// port_ is passed by reference so that a requested 0 becomes the bound port; a failed listen
// leaves listen_fd_ at -1, which ok() reports.
loopback_socket_server_t::loopback_socket_server_t(loopback_instrument_t& instrument, const std::string& bind_address,
                                                   std::uint16_t port)
    : instrument_(instrument), port_(port)
{
    listen_fd_ = listen_tcp(bind_address, port_);
}

loopback_socket_server_t::~loopback_socket_server_t()
{
    for (connection_t& connection : connections_)
        ::close(connection.fd);
    if (listen_fd_ >= 0)
        ::close(listen_fd_);
}

std::vector<pollfd> loopback_socket_server_t::poll_entries() const
{
    // The listener must stay at index 0: serve reads entries.front() for new connections and
    // expects the connections at entries 1 onward, in list order.
    std::vector<pollfd> entries{{listen_fd_, POLLIN, 0}};
    for (const connection_t& connection : connections_)
        entries.push_back({connection.fd, POLLIN, 0});
    return entries;
}

int loopback_socket_server_t::pause_ms(const connection_t& connection) const
{
    return loopback_instrument_t::is_waveform_message(connection.input) ? k_waveform_pause_ms : k_text_pause_ms;
}

int loopback_socket_server_t::next_wait_ms() const
{
    int wait = -1;
    auto now = clock_t::now();
    for (const connection_t& connection : connections_) {
        if (connection.input.empty())
            continue;
        // The +1 rounds up so poll does not wake just before the pause is over; for example, 49.6
        // ms left truncates to 49 and becomes 50. A due time already past clamps to 0, so poll
        // returns at once.
        auto due = connection.last_data + std::chrono::milliseconds(pause_ms(connection));
        int left = static_cast<int>(std::max<long long>(
            0, std::chrono::duration_cast<std::chrono::milliseconds>(due - now).count() + 1));
        // This keeps the smallest wait over all pending connections; it stays -1 only when no
        // connection holds input, which lets poll block.
        wait = wait < 0 ? left : std::min(wait, left);
    }
    return wait;
}

void loopback_socket_server_t::serve(const std::vector<pollfd>& entries)
{
    // Connections line up with entries 1.. as poll_entries listed them.
    auto entry = entries.begin() + 1;
    auto now = clock_t::now();
    for (auto at = connections_.begin(); at != connections_.end();) {
        bool keep = true;
        // entry advances only when its fd matches this connection, which keeps entries and
        // connections in step.
        if (entry != entries.end() && entry->fd == at->fd && entry->revents != 0)
            keep = receive(*at);
        if (entry != entries.end() && entry->fd == at->fd)
            ++entry;
        // The pause check also runs when nothing arrived, so a quiet sender's message is answered
        // after poll merely timed out.
        if (keep)
            end_paused_message(*at, now);
        if (!keep) {
            ::close(at->fd);
            at = connections_.erase(at);
        } else {
            ++at;
        }
    }
    // Accepting after the loop keeps the new connection from being matched against this round's
    // entries.
    if (!entries.empty() && entries.front().revents & POLLIN)
        accept_connection();
}

void loopback_socket_server_t::accept_connection()
{
    int fd = ::accept4(listen_fd_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd >= 0)
        connections_.push_back(connection_t{fd, std::string(), clock_t::now()});
}

bool loopback_socket_server_t::receive(connection_t& connection)
{
    char buffer[256 * 1024];
    ssize_t got = ::recv(connection.fd, buffer, sizeof(buffer), MSG_DONTWAIT);
    // A read that would block or was interrupted keeps the connection; any other error, or 0 for
    // end of stream, drops it.
    if (got < 0)
        return errno == EAGAIN || errno == EWOULDBLOCK || errno == EINTR;
    if (got == 0)
        return false;
    connection.input.append(buffer, static_cast<std::size_t>(got));
    connection.last_data = clock_t::now();
    // Waveform bytes are only buffered and never split at line feeds, because binary data may
    // contain them; must_drop is given the size buffered so far.
    if (loopback_instrument_t::is_waveform_message(connection.input)) {
        if (instrument_.must_drop(connection.input.size()))
            return false; // mid-transfer: the connection goes
        return true;
    }
    answer_lines(connection);
    return true;
}

void loopback_socket_server_t::answer_lines(connection_t& connection)
{
    // Complete text lines are answered at once; "IQD" may still become "IQDA ".
    for (;;) {
        // The check compares input with the first input.size() characters of "IQDA ": "IQ" matches
        // and waits for more bytes, while "*ID" does not and is handled as text.
        if (connection.input.size() < 5 && std::string("IQDA ").compare(0, connection.input.size(), connection.input) == 0)
            return;
        if (loopback_instrument_t::is_waveform_message(connection.input))
            return;
        std::size_t line_end = connection.input.find('\n');
        if (line_end == std::string::npos)
            return;
        // The line feed stays in the line handed to handle_message; any further lines in input are
        // taken by the next round of the loop.
        std::string line = connection.input.substr(0, line_end + 1);
        connection.input.erase(0, line_end + 1);
        send_answer(connection, instrument_.handle_message(line));
    }
}

void loopback_socket_server_t::end_paused_message(connection_t& connection, clock_t::time_point now)
{
    // Whatever is left after line splitting, whether a text fragment or a whole waveform message,
    // is answered once the pause has passed; the swap empties input so it is not answered twice.
    if (connection.input.empty() || now - connection.last_data < std::chrono::milliseconds(pause_ms(connection)))
        return;
    std::string message;
    message.swap(connection.input);
    send_answer(connection, instrument_.handle_message(message));
}

void loopback_socket_server_t::send_answer(connection_t& connection, const std::string& answer)
{
    if (answer.empty() || instrument_.silent)
        return;
    std::size_t sent = 0;
    while (sent < answer.size()) {
        ssize_t n = ::send(connection.fd, answer.data() + sent, answer.size() - sent, MSG_NOSIGNAL);
        // A failed or zero-byte send abandons the rest of the answer; MSG_NOSIGNAL keeps a
        // vanished peer from raising SIGPIPE.
        if (n <= 0)
            return;
        sent += static_cast<std::size_t>(n);
    }
}

} // namespace brimvale_tools
