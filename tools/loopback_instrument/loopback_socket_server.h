#pragma once
// The instrument's raw SCPI socket. A text command ends at its line feed, or when the sender
// pauses; an "IQDA " message carries binary bytes and no length, so it ends when the sender
// pauses (send the next command only after the instrument stored the message).
#include "loopback_instrument.h"

#include <poll.h>

#include <chrono>
#include <cstdint>
#include <list>
#include <string>
#include <vector>

namespace brimvale_tools {

class loopback_socket_server_t {
public:
    static constexpr int k_text_pause_ms = 50;
    static constexpr int k_waveform_pause_ms = 500;

    loopback_socket_server_t(loopback_instrument_t& instrument, const std::string& bind_address, std::uint16_t port);
    ~loopback_socket_server_t();
    bool ok() const { return listen_fd_ >= 0; }
    std::uint16_t port() const { return port_; }

    std::vector<pollfd> poll_entries() const;
    // Serves what poll reported (entries as poll_entries gave them) and ends messages whose
    // sender paused.
    void serve(const std::vector<pollfd>& entries);
    // How long poll may sleep before a pause ends a message (-1: no message pending).
    int next_wait_ms() const;

private:
    struct connection_t {
        int fd = -1;
        std::string input;
        std::chrono::steady_clock::time_point last_data;
    };
    using clock_t = std::chrono::steady_clock;

    void accept_connection();
    // False when the connection must go.
    bool receive(connection_t& connection);
    void answer_lines(connection_t& connection);
    void end_paused_message(connection_t& connection, clock_t::time_point now);
    int pause_ms(const connection_t& connection) const;
    void send_answer(connection_t& connection, const std::string& answer);

    loopback_instrument_t& instrument_;
    int listen_fd_ = -1;
    std::uint16_t port_ = 0;
    std::list<connection_t> connections_;
};

} // namespace brimvale_tools
