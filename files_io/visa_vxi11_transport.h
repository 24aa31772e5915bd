#pragma once
// VXI-11 over ONC RPC (libtirpc): the portmapper names the core channel's port, the link is made
// with create_link, messages go out with device_write (END on the last piece), answers come back
// with device_read, and destroy_link ends the link when the transport goes.
#include "visa_lan_transport.h"
#include "vxi11_protocol.h"

namespace dsq {

class visa_vxi11_transport_t : public visa_lan_transport_t {
public:
    // The portmapper's port: BRIMVALE_VXI11_PORTMAPPER_PORT when it holds a port, else 111.
    static std::uint16_t portmapper_port();

    static ViStatus open(const visa_lan_address_t& address, ViUInt32 open_timeout_ms,
                         std::unique_ptr<visa_lan_transport_t>& transport);
    ~visa_vxi11_transport_t() override;

    ViStatus write(const ViByte* bytes, ViUInt32 count, ViUInt32& written) override;
    ViStatus read(ViByte* bytes, ViUInt32 count, ViUInt32& got) override;

private:
    visa_vxi11_transport_t(CLIENT* client, int fd) : client_(client), fd_(fd) {}
    // Asks the host's portmapper for the TCP port of the core channel.
    static ViStatus find_core_port(const std::string& host, const visa_deadline_t& deadline, std::uint16_t& port);
    ViStatus create_link(const std::string& device, const visa_deadline_t& deadline);
    // One RPC; waits for progress at most wait_ms (-1: no limit). A broken channel marks the
    // transport lost.
    ViStatus call(u_long procedure, xdrproc_t encode, void* arguments, xdrproc_t decode, void* result,
                  int wait_ms);
    // The longest wait for progress of one RPC under the current I/O timeout (-1: no limit).
    int io_wait_ms() const;
    ViStatus device_status(std::int32_t error) const;

    CLIENT* client_ = nullptr;
    int fd_ = -1;
    std::int32_t link_ = 0;
    bool linked_ = false;
    bool lost_ = false;
    std::uint32_t max_recv_size_ = 1024;
};

} // namespace dsq
