// The instrument registry is one per process and made on its first use, so this executable of
// its own starts with none: a worker thread (like a page's download job) makes it, ends, and the
// main thread then adds and connects an instrument.
#include "visa_instrument_manager.h"
#include "visa_test_support.h"

#include <gtest/gtest.h>

#include <QtGlobal>

#include <mutex>
#include <thread>

using brimvale_test::scoped_env_t;
using dsq::visa_instrument_manager_t;

namespace {

std::mutex messages_mutex;
QStringList messages;

void collect_message(QtMsgType, const QMessageLogContext&, const QString& text)
{
    std::lock_guard<std::mutex> lock(messages_mutex);
    messages << text;
}

// Qt's messages of the test's lifetime go to messages instead of the console.
class qt_messages_t {
public:
    qt_messages_t() : previous_(qInstallMessageHandler(collect_message)) {}
    ~qt_messages_t() { qInstallMessageHandler(previous_); }
    QStringList taken() const
    {
        std::lock_guard<std::mutex> lock(messages_mutex);
        return messages;
    }

private:
    QtMessageHandler previous_;
};

TEST(VisaRegistryFirstUse, WorksFromTheMainThreadAfterAWorkerMadeIt)
{
    brimvale_test::loopback_instrument_t instrument({"--identity", "Brimvale,First Use,0001,1.0"});
    ASSERT_TRUE(instrument.ready());
    scoped_env_t library("BRIMVALE_VISA_LIBRARY", std::string());
    scoped_env_t portmapper("BRIMVALE_VXI11_PORTMAPPER_PORT", std::to_string(instrument.portmapper_port));
    scoped_env_t nothing_listed("BRIMVALE_VISA_RESOURCES", std::nullopt);
    qt_messages_t qt_messages;

    bool worker_connected = false;
    std::thread worker([&] {
        visa_instrument_manager_t* registry = visa_instrument_manager_t::instance();
        registry->add_lan_resource("localhost");
        worker_connected = registry->connect_resource("LOCALHOST");
    });
    worker.join();
    EXPECT_TRUE(worker_connected);

    visa_instrument_manager_t* registry = visa_instrument_manager_t::instance();
    registry->add_lan_resource("127.0.0.1");
    const QString name = "TCPIP0::127.0.0.1::inst0::INSTR";
    EXPECT_TRUE(registry->connect_resource(name)) << registry->get_resource_info(name).error.toStdString();
    EXPECT_EQ(registry->get_resource_info(name).identity, "Brimvale,First Use,0001,1.0");
    EXPECT_TRUE(registry->send_waveform_bytes("abc", 3, std::string()));
    registry->remove_lan_resource("LOCALHOST"); // made on the worker, dropped on the main thread
    EXPECT_TRUE(registry->check_alive());
    EXPECT_EQ(qt_messages.taken(), QStringList());
    ASSERT_TRUE(instrument.wait_for_stored(1));
    EXPECT_EQ(instrument.stored_message(0), "IQDA abc");
}

} // namespace
