#pragma once
// The instrument's VXI-11 side on libtirpc's RPC server: a portmapper (program 100000, version
// 2, GETPORT) on its own port, and the core channel (create_link, device_write, device_read,
// destroy_link) on another. Requests are served from the caller's poll loop.
#include "loopback_instrument.h"

#include <rpc/rpc.h>

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace brimvale_tools {

class loopback_vxi11_server_t {
public:
    // Listens on bind_address; a port of 0 picks a free one. Only one server per process.
    loopback_vxi11_server_t(loopback_instrument_t& instrument, const std::string& bind_address,
                            std::uint16_t portmapper_port, std::uint16_t core_port, std::uint32_t max_recv_size);
    bool ok() const { return ok_; }
    std::uint16_t portmapper_port() const { return portmapper_port_; }
    std::uint16_t core_port() const { return core_port_; }

    // The RPC library's descriptors to poll, and serving the ones poll marked.
    static std::vector<pollfd> poll_entries();
    static void serve(std::vector<pollfd>& entries);

private:
    struct link_t {
        std::string input;        // the message being received
        std::string output;       // answer not read yet
    };

    static void dispatch_portmapper(svc_req* request, SVCXPRT* transport);
    static void dispatch_core(svc_req* request, SVCXPRT* transport);
    void create_link(SVCXPRT* transport);
    void device_write(SVCXPRT* transport);
    void device_read(SVCXPRT* transport);
    void destroy_link(SVCXPRT* transport);

    loopback_instrument_t& instrument_;
    std::uint32_t max_recv_size_;
    std::uint16_t portmapper_port_ = 0;
    std::uint16_t core_port_ = 0;
    std::map<std::int32_t, link_t> links_;
    std::int32_t next_link_ = 1;
    bool ok_ = false;
};

} // namespace brimvale_tools
