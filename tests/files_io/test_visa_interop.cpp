// An independent VISA implementation (Debian's python3-pyvisa-py) queries the loopback
// instrument, so the instrument, and with it what the tests of our layer rely on, is known to
// speak the real protocols.
#include "visa_test_support.h"

#include <gtest/gtest.h>

namespace {

constexpr const char* k_python = "/usr/bin/python3";

// pyvisa-py asks the portmapper at its module constant PMAP_PORT (111); the script points it at
// the instrument's own portmapper, so no root rights are needed.
constexpr const char* k_query_script = R"(
import sys
import pyvisa
import pyvisa_py.protocols.rpc as rpc
rpc.PMAP_PORT = int(sys.argv[1])
manager = pyvisa.ResourceManager("@py")
for name in ("TCPIP0::127.0.0.1::inst0::INSTR", "TCPIP0::127.0.0.1::%s::SOCKET" % sys.argv[2]):
    session = manager.open_resource(name, open_timeout=2000)
    session.timeout = 2000
    session.write_termination = "\n"
    session.read_termination = "\n"
    print(name.split("::")[-1] + "=" + session.query("*IDN?"), flush=True)
    session.close()
manager.close()
)";

TEST(VisaInterop, PyvisaQueriesTheIdentityOverVxi11AndTheRawSocket)
{
    brimvale_test::loopback_instrument_t instrument({"--identity", "Brimvale,Interop Check,0042,3.1"});
    ASSERT_TRUE(instrument.ready());

    brimvale_test::child_process_t probe({k_python, "-c", "import pyvisa, pyvisa_py; print('ok')"});
    ASSERT_EQ(probe.read_all(30000), "ok\n") << k_python << " cannot import pyvisa and pyvisa_py "
                                                "(Debian package python3-pyvisa-py, see scripts/install-deps.sh)";

    brimvale_test::child_process_t query({k_python, "-c", k_query_script, std::to_string(instrument.portmapper_port),
                                          std::to_string(instrument.socket_port)});
    EXPECT_EQ(query.read_all(30000), "INSTR=Brimvale,Interop Check,0042,3.1\n"
                                     "SOCKET=Brimvale,Interop Check,0042,3.1\n");
}

} // namespace
