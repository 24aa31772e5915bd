// The instrument registry and its facade: LAN naming, discovery from the environment,
// connecting, the information records and the current resource.
#include "visa_comm_facade.h"
#include "visa_instrument_manager.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

using brimvale_test::capture_stdout;
using brimvale_test::scoped_env_t;
using brimvale_test::split_lines;
using dsq::visa_comm_facade_t;
using dsq::visa_resource_info_t;

namespace {

// facade_ is the object under test; registry() and instrument_, inherited from the base fixture,
// let the tests look at the same registry and loopback instrument directly, as the pointer
// comparisons below rely on.
class VisaInstrumentManager : public brimvale_test::visa_registry_test_t {
protected:
    visa_comm_facade_t facade_;
};

// The record get_resource_info returns for a name the facade does not know, and also for a LAN
// name that was just added and never connected: a placeholder symbolic name with empty resource
// name and identity.
void expect_default_info(const visa_resource_info_t& info)
{
    EXPECT_EQ(info.symbolic_name, "Symbolic Name");
    EXPECT_TRUE(info.resource_name.isEmpty());
    EXPECT_TRUE(info.identity.isEmpty());
}

TEST_F(VisaInstrumentManager, LanNamesFollowTheTypedAddress)
{
    // A null name marks an address that must be refused: the LAN list stays as it was and exactly
    // one report line is printed.
    const struct {
        const char* address;
        const char* name; // null: refused
    } cases[] = {
        {"localhost", "LOCALHOST"},
        {"LocalHost", "LOCALHOST"},
        {" 192.168.1.20 ", "TCPIP0::192.168.1.20::inst0::INSTR"},
        {"gen-7.lab.example", "TCPIP0::gen-7.lab.example::inst0::INSTR"},
        {"::1", "TCPIP0::[::1]::inst0::INSTR"},
        {"[fe80::2]", "TCPIP0::[fe80::2]::inst0::INSTR"},
        {"2001:db8::5", "TCPIP0::[2001:db8::5]::inst0::INSTR"},
        {"", nullptr},
        {"   ", nullptr},
        {"gen 7", nullptr},
        {"gen;rm", nullptr},
        {"gen::INSTR", nullptr},
        {"TCPIP0::gen::inst0::INSTR", nullptr},
        {"1.2.3.256", nullptr},
        {"-gen", nullptr},
        {"gen-", nullptr},
        {"gen..lab", nullptr},
        {"[::1", nullptr},
        {"<b>gen</b>", nullptr},
        {"2001:db8::zz", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.address);
        // Taken for each case so that a refusal can be shown to change nothing.
        const QStringList before = facade_.get_lan_names();
        // The test sees a refusal only through what add_lan_resource prints, so stdout is captured
        // and split into lines.
        const auto lines = split_lines(capture_stdout([&] { facade_.add_lan_resource(c.address); }));
        if (!c.name) {
            EXPECT_EQ(facade_.get_lan_names(), before);
            ASSERT_EQ(lines.size(), 1u);
            // rfind from position 0 can only match at the start, so this checks that the line
            // begins with the report prefix.
            EXPECT_EQ(lines[0].rfind("visa_instrument_manager_t::add_lan_resource Report: ", 0), 0u) << lines[0];
            continue;
        }
        // An accepted address prints nothing at all.
        EXPECT_TRUE(lines.empty());
        EXPECT_TRUE(facade_.get_lan_names().contains(c.name));
        // Trimming, upper-casing of localhost and bracketing of IPv6 literals all happen before
        // the name is built; for example "::1" becomes "[::1]" inside the resource string.
        expect_default_info(facade_.get_resource_info(c.name));
        // Removing each accepted name keeps the next case's snapshot independent and lets the
        // final check expect an empty list.
        facade_.remove_lan_resource(c.name);
    }
    EXPECT_TRUE(facade_.get_lan_names().isEmpty());
}

TEST_F(VisaInstrumentManager, SameAddressTwiceKeepsOneEntryAndItsInformation)
{
    facade_.add_lan_resource("10.1.2.3");
    const QString name = "TCPIP0::10.1.2.3::inst0::INSTR";
    ASSERT_TRUE(facade_.set_symbolic_name(name, "Bench generator"));
    // The repeated add must neither duplicate the entry nor reset the symbolic name set on it.
    facade_.add_lan_resource("10.1.2.3");
    EXPECT_EQ(facade_.get_lan_names(), QStringList{name});
    EXPECT_EQ(facade_.get_resource_info(name).symbolic_name, "Bench generator");
    // set_symbolic_name is refused for a name the registry does not hold.
    EXPECT_FALSE(facade_.set_symbolic_name("TCPIP0::10.9.9.9::inst0::INSTR", "Unknown"));
}

TEST_F(VisaInstrumentManager, DiscoveryListsTheVariableAndKeepsResourcesThatStay)
{
    const QString by_name = "TCPIP0::localhost::inst0::INSTR";
    // Three names are listed; afterwards only the first two appear as discovered names, and
    // discovery never fills the LAN list.
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES",
                        std::string(k_lan_name) + "," + by_name.toStdString() + ",TCPIP0::127.0.0.1::5025::SOCKET");
    facade_.refresh_resources();
    EXPECT_EQ(facade_.get_discovered_names(), (QStringList{k_lan_name, by_name}));
    EXPECT_TRUE(facade_.get_lan_names().isEmpty());

    ASSERT_TRUE(facade_.connect_resource(by_name));
    dsq::visa_resource_t* connected = registry().find_resource(by_name);
    ASSERT_NE(connected, nullptr);
    EXPECT_EQ(facade_.get_resource_info(by_name).identity, k_identity);
    // A refresh that still lists the current name keeps the very same object with its session
    // open.
    facade_.refresh_resources(); // the name stays: same object, session still open
    EXPECT_EQ(registry().find_resource(by_name), connected);
    EXPECT_TRUE(connected->is_open());
    EXPECT_TRUE(registry().check_alive());

    // Narrows the variable to one name, so the connected resource drops out of discovery on the
    // next refresh.
    scoped_env_t fewer("BRIMVALE_VISA_RESOURCES", std::string(k_lan_name));
    facade_.refresh_resources(); // the current resource vanished from the list
    EXPECT_EQ(facade_.get_discovered_names(), QStringList{k_lan_name});
    EXPECT_EQ(registry().find_resource(by_name), nullptr);
    // The vanished resource was the current one, so no current resource remains and a query
    // answers empty.
    EXPECT_FALSE(registry().check_alive());
    EXPECT_TRUE(registry().query("*IDN?").isEmpty());
}

TEST_F(VisaInstrumentManager, NameFoundTwiceIsListedTwiceAndConnectsTheLanObject)
{
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", std::string(k_lan_name));
    facade_.refresh_resources();
    dsq::visa_resource_t* discovered = registry().find_resource(k_lan_name);
    ASSERT_NE(discovered, nullptr);
    // Adding the loopback address builds the same name that discovery found, so the name sits once
    // in each list.
    facade_.add_lan_resource("127.0.0.1");
    EXPECT_EQ(facade_.get_discovered_names(), QStringList{k_lan_name});
    EXPECT_EQ(facade_.get_lan_names(), QStringList{k_lan_name});

    // Connecting a name held in both lists opens the LAN object, so find_resource now returns a
    // different pointer than before, and the discovered object stays closed.
    ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    dsq::visa_resource_t* connected = registry().find_resource(k_lan_name);
    EXPECT_NE(connected, discovered);
    EXPECT_TRUE(connected->is_open());
    EXPECT_FALSE(discovered->is_open());
}

TEST_F(VisaInstrumentManager, ConnectAndReconnectRefreshTheIdentity)
{
    // The typed form "LOCALHOST" is kept as the name, as the lower-case form was upper-cased
    // above.
    facade_.add_lan_resource("LOCALHOST");
    ASSERT_EQ(facade_.get_lan_names(), QStringList{"LOCALHOST"});
    ASSERT_TRUE(facade_.connect_resource("LOCALHOST"));
    visa_resource_info_t info = facade_.get_resource_info("LOCALHOST");
    EXPECT_EQ(info.resource_name, "LOCALHOST");
    EXPECT_EQ(info.identity, k_identity);

    ASSERT_TRUE(facade_.set_symbolic_name("LOCALHOST", "Bench"));
    // Changes what the loopback instrument answers to *IDN?, so the second connect shows whether
    // connecting asks again.
    ASSERT_TRUE(instrument_->command("identity Brimvale,Replaced Unit,0002,2.0"));
    // Reconnecting replaces the identity but keeps the symbolic name set before it.
    ASSERT_TRUE(facade_.connect_resource("LOCALHOST"));
    info = facade_.get_resource_info("LOCALHOST");
    EXPECT_EQ(info.identity, "Brimvale,Replaced Unit,0002,2.0");
    EXPECT_EQ(info.symbolic_name, "Bench");
    // The registry's query returns the raw answer, newline included.
    EXPECT_EQ(registry().query("*IDN?"), QByteArray("Brimvale,Replaced Unit,0002,2.0\n"));
}

TEST_F(VisaInstrumentManager, ConnectingAnUnknownNameLeavesNoCurrentResource)
{
    facade_.add_lan_resource("127.0.0.1");
    ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    ASSERT_TRUE(registry().check_alive());
    const QString unknown = "TCPIP0::unknown.example::inst0::INSTR";
    // A failed connect also drops the resource that was current, so writes send 0 bytes and reads
    // come back empty.
    EXPECT_FALSE(facade_.connect_resource(unknown));
    EXPECT_FALSE(registry().check_alive());
    EXPECT_EQ(registry().write_command("*IDN?"), 0u);
    EXPECT_TRUE(registry().read_answer().isEmpty());
    expect_default_info(facade_.get_resource_info(unknown));
}

TEST_F(VisaInstrumentManager, FailedConnectRecordsAnEmptyIdentity)
{
    facade_.add_lan_resource("127.0.0.2"); // loopback, but nobody listens there
    const QString name = "TCPIP0::127.0.0.2::inst0::INSTR";
    // A known name that cannot be connected still gets its resource name recorded, with an empty
    // identity.
    EXPECT_FALSE(facade_.connect_resource(name));
    const visa_resource_info_t info = facade_.get_resource_info(name);
    EXPECT_EQ(info.resource_name, name);
    EXPECT_TRUE(info.identity.isEmpty());
    EXPECT_FALSE(registry().check_alive());
}

TEST_F(VisaInstrumentManager, RemovingTheCurrentLanResourceClearsIt)
{
    facade_.add_lan_resource("127.0.0.1");
    ASSERT_TRUE(facade_.connect_resource(k_lan_name));
    facade_.remove_lan_resource(k_lan_name);
    EXPECT_TRUE(facade_.get_lan_names().isEmpty());
    expect_default_info(facade_.get_resource_info(k_lan_name));
    EXPECT_FALSE(registry().check_alive());
    // With no current resource, sending a waveform file fails.
    EXPECT_FALSE(facade_.send_waveform_file("x", 1));
}

} // namespace
