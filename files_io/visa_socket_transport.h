#pragma once
// SCPI over a raw TCP socket ("TCPIP::host::port::SOCKET"). Bytes go out exactly as given; an
// answer's message ends at its line feed, which a read reports as the end of the message.
#include "visa_lan_transport.h"

#include <string>

namespace dsq {

class visa_socket_transport_t : public visa_lan_transport_t {
public:
    static ViStatus open(const visa_lan_address_t& address, ViUInt32 open_timeout_ms,
                         std::unique_ptr<visa_lan_transport_t>& transport);
    ~visa_socket_transport_t() override;

    ViStatus write(const ViByte* bytes, ViUInt32 count, ViUInt32& written) override;
    ViStatus read(ViByte* bytes, ViUInt32 count, ViUInt32& got) override;

private:
    explicit visa_socket_transport_t(int fd) : fd_(fd) {}
    // Moves up to count bytes of the received text out; true when they end the message.
    bool take_pending(ViByte* bytes, ViUInt32 count, ViUInt32& got);

    int fd_ = -1;
    bool lost_ = false;
    std::string pending_; // received, not yet read
};

} // namespace dsq
