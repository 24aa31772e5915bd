/*
 * Runs the VXI-11 side on the RPC library's global server state. The constructor opens two
 * listeners and registers a portmapper program and the device core program on them. The caller's
 * poll loop takes descriptors from poll_entries and passes the marked ones to serve, after which
 * the library calls the static dispatchers. The dispatchers reach the instance through
 * active_server. Each link assembles an input message across device_write pieces and holds output
 * until device_read takes it.
 */
#include "loopback_vxi11_server.h"

#include "loopback_listen.h"

#include "files_io/vxi11_protocol.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <iostream>
#include <thread>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <rpc/pmap_prot.h>
#include <sys/socket.h>
#include <unistd.h>

namespace brimvale_tools {

namespace {

// The constructor sets this, and the static dispatchers read it, because the RPC library calls
// them without an object.
loopback_vxi11_server_t* active_server = nullptr;

// Registers a program on a new listening transport; protocol 0 keeps it away from the
// system's portmapper.
bool serve_program(int fd, u_long program, u_long version, void (*dispatch)(svc_req*, SVCXPRT*))
{
    SVCXPRT* transport = svc_vc_create(fd, 0, 0);
    return transport && svc_register(transport, program, version, dispatch, 0);
}

} // namespace

loopback_vxi11_server_t::loopback_vxi11_server_t(loopback_instrument_t& instrument, const std::string& bind_address,
                                                 std::uint16_t portmapper_port, std::uint16_t core_port,
                                                 std::uint32_t max_recv_size)
    : instrument_(instrument), max_recv_size_(std::max<std::uint32_t>(max_recv_size, 1024))
{
    active_server = this;
    portmapper_port_ = portmapper_port;
    core_port_ = core_port;
    int portmapper_fd = listen_tcp(bind_address, portmapper_port_);
    int core_fd = listen_tcp(bind_address, core_port_);
    ok_ = portmapper_fd >= 0 && core_fd >= 0 &&
          serve_program(portmapper_fd, PMAPPROG, PMAPVERS, &loopback_vxi11_server_t::dispatch_portmapper) &&
          serve_program(core_fd, VXI11_DEVICE_CORE, VXI11_DEVICE_CORE_VERSION, &loopback_vxi11_server_t::dispatch_core);
}

std::vector<pollfd> loopback_vxi11_server_t::poll_entries()
{
    // svc_pollfd and svc_max_pollfd are the library's global descriptor table, which grows as
    // connections are accepted. A copy is returned because serve passes poll's results back in the
    // same layout.
    return std::vector<pollfd>(svc_pollfd, svc_pollfd + svc_max_pollfd);
}

void loopback_vxi11_server_t::serve(std::vector<pollfd>& entries)
{
    // svc_getreq_poll takes the count of entries with revents set, not the table size.
    int ready = static_cast<int>(std::count_if(entries.begin(), entries.end(), [](const pollfd& p) { return p.revents != 0; }));
    if (ready > 0)
        svc_getreq_poll(entries.data(), ready);
}

void loopback_vxi11_server_t::dispatch_portmapper(svc_req* request, SVCXPRT* transport)
{
    // NULLPROC is the RPC ping and is answered with no data.
    if (request->rq_proc == NULLPROC) {
        svc_sendreply(transport, as_xdrproc(xdr_void), nullptr);
        return;
    }
    if (request->rq_proc != PMAPPROC_GETPORT) {
        svcerr_noproc(transport);
        return;
    }
    pmap query{};
    if (!svc_getargs(transport, as_xdrproc(xdr_pmap), reinterpret_cast<char*>(&query))) {
        svcerr_decode(transport);
        return;
    }
    u_long port = 0;
    // Only the device core program over TCP is mapped; any other query is answered with port 0.
    if (query.pm_prog == VXI11_DEVICE_CORE && query.pm_vers == VXI11_DEVICE_CORE_VERSION &&
        query.pm_prot == IPPROTO_TCP)
        port = active_server->core_port_;
    svc_sendreply(transport, as_xdrproc(xdr_u_long), reinterpret_cast<char*>(&port));
}

void loopback_vxi11_server_t::dispatch_core(svc_req* request, SVCXPRT* transport)
{
    switch (request->rq_proc) {
    case NULLPROC:
        svc_sendreply(transport, as_xdrproc(xdr_void), nullptr);
        break;
    case VXI11_CREATE_LINK:
        active_server->create_link(transport);
        break;
    case VXI11_DEVICE_WRITE:
        active_server->device_write(transport);
        break;
    case VXI11_DEVICE_READ:
        active_server->device_read(transport);
        break;
    case VXI11_DESTROY_LINK:
        active_server->destroy_link(transport);
        break;
    default:
        svcerr_noproc(transport);
    }
}

void loopback_vxi11_server_t::create_link(SVCXPRT* transport)
{
    vxi11_create_link_parms parms{};
    if (!svc_getargs(transport, as_xdrproc(xdr_vxi11_create_link_parms), reinterpret_cast<char*>(&parms))) {
        svcerr_decode(transport);
        return;
    }
    // The arguments are freed at once because nothing from them is kept.
    svc_freeargs(transport, as_xdrproc(xdr_vxi11_create_link_parms), reinterpret_cast<char*>(&parms));
    // In silent mode no link is made and no reply is sent, so the client runs into its own
    // timeout.
    if (instrument_.silent)
        return;
    // Link ids count up from 1 and are not reused; max_recv_size_ is reported back as the largest
    // write piece.
    vxi11_create_link_resp resp{VXI11_NO_ERROR, next_link_++, 0, max_recv_size_};
    links_[resp.lid] = link_t{};
    svc_sendreply(transport, as_xdrproc(xdr_vxi11_create_link_resp), reinterpret_cast<char*>(&resp));
}

void loopback_vxi11_server_t::device_write(SVCXPRT* transport)
{
    vxi11_write_parms parms{};
    parms.data.data_cap = max_recv_size_;
    if (!svc_getargs(transport, as_xdrproc(xdr_vxi11_write_parms), reinterpret_cast<char*>(&parms))) {
        svcerr_decode(transport);
        return;
    }
    // The reply counts every byte of this piece as written, whether or not the message is complete
    // yet.
    vxi11_write_resp resp{VXI11_NO_ERROR, parms.data.data_len};
    auto link = links_.find(parms.lid);
    if (link == links_.end()) {
        resp = vxi11_write_resp{VXI11_INVALID_LINK, 0};
    } else {
        std::string& input = link->second.input;
        // Pieces collect in the link's input until one carries END; data_val may be null for an
        // empty piece.
        input.append(parms.data.data_val ? parms.data.data_val : "", parms.data.data_len);
        instrument_.last_io_timeout_ms = parms.io_timeout;
        // must_drop sees the size of the whole message so far, across all of its pieces.
        if (loopback_instrument_t::is_waveform_message(input) && instrument_.must_drop(input.size())) {
            // Mid-transfer: the connection goes without an answer.
            links_.erase(link);
            ::shutdown(transport->xp_fd, SHUT_RDWR);
            // The return skips the reply, so the arguments are freed here as well.
            svc_freeargs(transport, as_xdrproc(xdr_vxi11_write_parms), reinterpret_cast<char*>(&parms));
            return;
        }
        // Only the END piece hands the assembled message to the instrument. Its answer is appended
        // to output, so answers to several writes queue up for device_read.
        if (parms.flags & VXI11_FLAG_END) {
            const bool waveform = loopback_instrument_t::is_waveform_message(input);
            if (waveform)
                instrument_.waveform_io_timeout_ms = parms.io_timeout;
            link->second.output += instrument_.handle_message(input);
            input.clear();
            // A plain sleep: the one-threaded loop serves nobody meanwhile, as a busy instrument
            // would not (see --help).
            if (waveform && instrument_.answer_delay_ms > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(instrument_.answer_delay_ms));
        }
    }
    svc_freeargs(transport, as_xdrproc(xdr_vxi11_write_parms), reinterpret_cast<char*>(&parms));
    if (!instrument_.silent)
        svc_sendreply(transport, as_xdrproc(xdr_vxi11_write_resp), reinterpret_cast<char*>(&resp));
}

void loopback_vxi11_server_t::device_read(SVCXPRT* transport)
{
    vxi11_read_parms parms{};
    if (!svc_getargs(transport, as_xdrproc(xdr_vxi11_read_parms), reinterpret_cast<char*>(&parms))) {
        svcerr_decode(transport);
        return;
    }
    if (instrument_.silent)
        return;
    vxi11_read_resp resp{};
    auto link = links_.find(parms.lid);
    std::string chunk;
    if (link == links_.end()) {
        resp.error = VXI11_INVALID_LINK;
    } else if (link->second.output.empty()) {
        // Reading with nothing queued gets an immediate IO_TIMEOUT error.
        resp.error = VXI11_IO_TIMEOUT; // nothing to say: answers at once instead of waiting
    } else {
        std::string& output = link->second.output;
        std::size_t take = std::min<std::size_t>(output.size(), parms.request_size);
        // With TERMCHRSET, a term_char inside the first take bytes ends the chunk right after it.
        // For example, output "a\nb\n" with request_size 100 and term '\n' gives take 2 and reason
        // CHR.
        std::size_t term = (parms.flags & VXI11_FLAG_TERMCHRSET) ? output.find(parms.term_char) : std::string::npos;
        if (term != std::string::npos && term < take) {
            take = term + 1;
            resp.reason |= VXI11_REASON_CHR;
        }
        chunk = output.substr(0, take);
        output.erase(0, take);
        // END is set once output is drained; otherwise REQCNT is set, unless the term char already
        // ended the chunk.
        if (output.empty())
            resp.reason |= VXI11_REASON_END;
        else if (!(resp.reason & VXI11_REASON_CHR))
            resp.reason |= VXI11_REASON_REQCNT;
    }
    resp.data.data_len = static_cast<u_int>(chunk.size());
    // chunk is still alive while svc_sendreply encodes it, because both are in this one call.
    resp.data.data_val = chunk.data();
    svc_sendreply(transport, as_xdrproc(xdr_vxi11_read_resp), reinterpret_cast<char*>(&resp));
}

void loopback_vxi11_server_t::destroy_link(SVCXPRT* transport)
{
    std::int32_t lid = 0;
    if (!svc_getargs(transport, as_xdrproc(xdr_vxi11_link), reinterpret_cast<char*>(&lid))) {
        svcerr_decode(transport);
        return;
    }
    if (instrument_.silent)
        return;
    // map::erase returns how many entries it removed, so an unknown lid answers INVALID_LINK.
    vxi11_device_error resp{links_.erase(lid) ? VXI11_NO_ERROR : VXI11_INVALID_LINK};
    svc_sendreply(transport, as_xdrproc(xdr_vxi11_device_error), reinterpret_cast<char*>(&resp));
}

} // namespace brimvale_tools
