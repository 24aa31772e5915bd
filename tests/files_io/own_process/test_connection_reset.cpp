// A host that resets a connection while it is being made turned the instrument's port away:
// the open reports VI_ERROR_RSRC_BUSY ("refused"), not "not found". On Linux a reset reaches a
// connecting socket as ECONNREFUSED, or after the connection was made; so this executable's
// connect() (it replaces the C library's for the whole process) answers ECONNRESET for one
// chosen port and passes every other connection on.
#include "visa_layer.h"
#include "visa_resource.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>

#include <arpa/inet.h>
#include <dlfcn.h>
#include <netinet/in.h>
#include <sys/socket.h>

namespace {

std::atomic<int> resetting_port{0};

bool is_resetting_port(const sockaddr* address)
{
    const int port = resetting_port.load();
    if (port == 0 || !address)
        return false;
    if (address->sa_family == AF_INET)
        return ntohs(reinterpret_cast<const sockaddr_in*>(address)->sin_port) == port;
    if (address->sa_family == AF_INET6)
        return ntohs(reinterpret_cast<const sockaddr_in6*>(address)->sin6_port) == port;
    return false;
}

} // namespace

extern "C" int connect(int fd, const sockaddr* address, socklen_t length)
{
    using connect_t = int (*)(int, const sockaddr*, socklen_t);
    static const connect_t next = reinterpret_cast<connect_t>(dlsym(RTLD_NEXT, "connect"));
    if (is_resetting_port(address)) {
        errno = ECONNRESET;
        return -1;
    }
    return next(fd, address, length);
}

namespace {

TEST(VisaConnectionReset, ResetWhileConnectingIsRefusedNotNotFound)
{
    brimvale_test::scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    const int port = 5025;
    resetting_port = port;
    ViSession manager = VI_NULL;
    ASSERT_EQ(viOpenDefaultRM(&manager), VI_SUCCESS);
    ViSession session = VI_NULL;
    const std::string name = "TCPIP0::127.0.0.1::" + std::to_string(port) + "::SOCKET";
    const ViStatus status = viOpen(manager, name.c_str(), VI_NO_LOCK, 2000, &session);
    resetting_port = 0;
    EXPECT_EQ(status, VI_ERROR_RSRC_BUSY) << dsq::visa_status_text(status).toStdString();
    EXPECT_TRUE(dsq::visa_status_text(status).contains("refused"));
    EXPECT_EQ(session, static_cast<ViSession>(VI_NULL));
    viClose(manager);
}

} // namespace
