#pragma once
#include <cstdint>
#include <string>

namespace brimvale_tools {

// A listening TCP socket on address (IPv4 or IPv6 text) and port (0: any free port), with the
// port actually bound written back; -1 when it cannot listen there.
int listen_tcp(const std::string& address, std::uint16_t& port);

} // namespace brimvale_tools
