// The instrument bridge against the loopback instrument: what it publishes and in which order,
// LAN names, a resource listed twice, failed connections and downloads, and the bytes the
// instrument stores. Then the download dialog's device model, fed through the bridge's signals.
#include "instrument_test_support.h"
#include "ui_devices_model.h"

#include <gtest/gtest.h>

using brimvale_test::bridge_log_t;
using brimvale_test::scoped_env_t;

namespace {

// The fixture comes from the instrument registry suite, which supplies the loopback instrument_,
// registry() and k_identity.
class comm_deal : public brimvale_test::instrument_registry_test_t {
protected:
    std::string identity() const { return k_identity; }
    // Events read "idn:<name>=<identity>"; passing "" gives the event of a name with no stored
    // identity, as before any connect or after a failed one.
    QString idn_event(const QString& name, const QString& idn = QString(k_identity)) const
    {
        return "idn:" + name + "=" + idn;
    }
};

TEST_F(comm_deal, publishes_the_list_then_the_stored_identity_of_each_name)
{
    // The variable stays set only for this scope, and during it discovery lists k_lan_name, which
    // therefore sorts into the discovered group ahead of the added LOCALHOST.
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
    comm_deal_t* bridge = comm_deal_t::instance();
    bridge->add_tcpip_inst_res("localhost");
    {
        bridge_log_t log;
        // No name has connected yet, so every identity event carries an empty identity.
        bridge->update_resource_list();
        // Discovered names first, then the added ones, each group in ascending order.
        EXPECT_EQ(log.events, QStringList({QString("list:") + k_lan_name + ",LOCALHOST", idn_event(k_lan_name, ""),
                                           idn_event(k_localhost, "")}));
    }
    {
        bridge_log_t log;
        EXPECT_TRUE(bridge->connect_resource(k_localhost));
        EXPECT_EQ(log.events, QStringList{idn_event(k_localhost)});
    }
    bridge_log_t log;
    // The connect above stored the identity, so the same list now publishes it for LOCALHOST and
    // still none for the unconnected LAN name.
    bridge->update_resource_list();
    EXPECT_EQ(log.events, QStringList({QString("list:") + k_lan_name + ",LOCALHOST", idn_event(k_lan_name, ""),
                                       idn_event(k_localhost)}));
}

TEST_F(comm_deal, added_addresses_publish_the_whole_list_again)
{
    // "LocalHost" and "localhost" both become LOCALHOST, so the second add publishes the same
    // one-entry list; an IP address becomes a TCPIP0 …::inst0::INSTR name, which sorts after
    // LOCALHOST.
    const struct {
        const char* address;
        QStringList events;
    } steps[] = {
        {"LocalHost", {"list:LOCALHOST", "idn:LOCALHOST="}},
        {"localhost", {"list:LOCALHOST", "idn:LOCALHOST="}}, // the same resource again
        {"192.168.1.5",
         {"list:LOCALHOST,TCPIP0::192.168.1.5::inst0::INSTR", "idn:LOCALHOST=", "idn:TCPIP0::192.168.1.5::inst0::INSTR="}},
    };
    for (const auto& step : steps) {
        SCOPED_TRACE(step.address);
        // A fresh log per step records only what that one add published.
        bridge_log_t log;
        comm_deal_t::instance()->add_tcpip_inst_res(step.address);
        EXPECT_EQ(log.events, step.events);
    }
}

TEST_F(comm_deal, a_lan_instrument_also_discovered_is_listed_twice)
{
    scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
    comm_deal_t* bridge = comm_deal_t::instance();
    bridge->update_resource_list();
    // The address added here names the same resource that discovery listed, and the list keeps
    // both entries; after the connect each of them publishes the stored identity.
    bridge->add_tcpip_inst_res("127.0.0.1");
    ASSERT_TRUE(bridge->connect_resource(k_lan_name));
    bridge_log_t log;
    bridge->update_resource_list();
    EXPECT_EQ(log.events, QStringList({QString("list:") + k_lan_name + "," + k_lan_name, idn_event(k_lan_name),
                                       idn_event(k_lan_name)}));
}

TEST_F(comm_deal, failed_connections_report_an_empty_identity)
{
    comm_deal_t* bridge = comm_deal_t::instance();
    bridge->add_tcpip_inst_res("localhost");
    ASSERT_TRUE(bridge->connect_resource(k_localhost));
    // With the instrument gone, even a name that connected before now fails, and the check further
    // down shows its stored identity is cleared.
    instrument_->kill_now();
    const struct {
        const char* name;
    } cases[] = {{"TCPIP0::unknown::inst0::INSTR"}, {k_localhost}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_log_t log;
        EXPECT_FALSE(bridge->connect_resource(c.name));
        EXPECT_EQ(log.events, QStringList{idn_event(c.name, "")});
        EXPECT_TRUE(registry().get_resource_info(c.name).identity.isEmpty());
    }
}

TEST_F(comm_deal, downloads_connect_first_and_send_the_bytes_unchanged)
{
    QByteArray bytes;
    // Because 7 and 256 have no common factor, the first 256 values of n already yield every byte
    // value.
    for (int n = 0; n < 3000; ++n)
        bytes.append(static_cast<char>((n * 7) & 0xFF)); // NUL, CR, LF and bytes above 127 among them
    // The stored counts add up over the cases: empty data connects but sends nothing (done=0), an
    // unknown host fails with an empty identity, and only the last case stores a file.
    const struct {
        const char* name;
        QByteArray data;
        QStringList events;
        std::size_t stored;
    } cases[] = {
        {k_localhost, QByteArray(), {"idn:LOCALHOST=" + QString(k_identity), "done:LOCALHOST=0"}, 0},
        {"TCPIP0::unknown::inst0::INSTR", bytes,
         {"idn:TCPIP0::unknown::inst0::INSTR=", "done:TCPIP0::unknown::inst0::INSTR=0"}, 0},
        {k_localhost, bytes, {"idn:LOCALHOST=" + QString(k_identity), "done:LOCALHOST=1"}, 1},
    };
    comm_deal_t::instance()->add_tcpip_inst_res("localhost");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        bridge_log_t log;
        comm_deal_t::instance()->download_waveform_data_to_inst(c.name, c.data);
        // The bytes go in the background; the result comes back in this thread.
        EXPECT_TRUE(brimvale_test::wait_until([&] { return log.events.size() >= c.events.size(); }));
        EXPECT_EQ(log.events, c.events);
        EXPECT_EQ(instrument_->stored_files().size(), c.stored);
    }
    ASSERT_EQ(instrument_->stored_files().size(), 1u);
    // The instrument keeps the "IQDA " prefix followed by the 3000 bytes exactly as given.
    EXPECT_EQ(instrument_->stored_message(0), "IQDA " + bytes.toStdString());
}

// A connect in the background returns at once; its outcome comes later in this thread, the
// identity first, then the reason of a failure, then the end of the attempt.
TEST_F(comm_deal, connects_in_the_background_and_reports_in_order)
{
    comm_deal_t* bridge = comm_deal_t::instance();
    bridge->add_tcpip_inst_res("localhost");
    const QString unknown = "TCPIP0::unknown::inst0::INSTR";
    const struct {
        QString name;
        QStringList events;
    } cases[] = {
        {k_localhost, {idn_event(k_localhost), "finished:LOCALHOST=1"}},
        {unknown, {idn_event(unknown, ""), "failed:" + unknown, "finished:" + unknown + "=0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        bridge_log_t log;
        // Connections made with this context end when it goes out of scope at the end of each
        // iteration, so one case's handlers never log into the next case.
        QObject context;
        QObject::connect(bridge, &comm_deal_t::sig_connect_failed, &context,
                         [&](const QString& name, const QString& reason) {
                             log.add("failed:" + name);
                             // The reason carried by the signal must equal what failure_reason
                             // reports for that name at the moment the signal arrives.
                             EXPECT_EQ(reason, bridge->failure_reason(name));
                             EXPECT_FALSE(reason.isEmpty());
                         });
        QObject::connect(bridge, &comm_deal_t::sig_connect_finished, &context,
                         [&](const QString& name, bool ok) { log.add("finished:" + name + (ok ? "=1" : "=0")); });
        bridge->connect_in_background(c.name);
        EXPECT_TRUE(log.events.isEmpty()); // nothing waited for the instrument
        EXPECT_TRUE(brimvale_test::wait_until([&] { return log.events.size() >= c.events.size(); }));
        EXPECT_EQ(log.events, c.events);
    }
}

// A status text "CODE: description: plain words" is shown as the plain words followed by "[CODE:
// description]"; with only "CODE: description", the description comes first and "[CODE]" follows.
TEST(comm_deal_words, a_visa_status_reads_plain_words_first)
{
    const struct {
        const char* status_text;
        const char* shown;
    } cases[] = {
        {"VI_ERROR_RSRC_BUSY: The resource is valid, but VISA cannot currently access it: the instrument refused "
         "the connection (it may be stopped or serving another client).",
         "the instrument refused the connection (it may be stopped or serving another client). [VI_ERROR_RSRC_BUSY: "
         "The resource is valid, but VISA cannot currently access it]"},
        {"VI_ERROR_TMO: Timeout expired before operation completed.",
         "Timeout expired before operation completed. [VI_ERROR_TMO]"},
        // Texts that are no status text stay as they are.
        {"VISA status 0xbfff0001.", "VISA status 0xbfff0001."},
        {"the waveform file could not be read", "the waveform file could not be read"},
        {"only 3 of 9 bytes were written", "only 3 of 9 bytes were written"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.status_text);
        EXPECT_EQ(comm_deal_t::plain_words_first(c.status_text), c.shown);
    }
}

// The device model follows the bridge's signals; it needs no instrument and no widget.
class devices_model : public ::testing::Test {
protected:
    // Each model signal adds a tag to events_, and context_ ties the connections to the fixture's
    // lifetime.
    void SetUp() override
    {
        QObject::connect(&model_, &ui_devices_model_t::sig_update_ui, &context_, [this] { events_ << "ui"; });
        QObject::connect(&model_, &ui_devices_model_t::sig_update_download_status, &context_,
                         [this] { events_ << "status"; });
        QObject::connect(&model_, &ui_devices_model_t::sig_update_dev_info, &context_,
                         [this](const ui_device_model_t& record) { events_ << "dev:" + describe(record); });
    }
    static QString describe(const ui_device_model_t& record)
    {
        // A record reads name|identity|ticked|status; in these tests status 0 is idle, 1
        // downloading, 2 a successful download and 3 a failed one.
        return QString("%1|%2|%3|%4").arg(record.res_name, record.idn).arg(record.checked).arg(record.download_status);
    }
    QStringList map_text() const
    {
        QStringList text;
        // The map iterates in key order, so "a" comes before "b" whatever order the names were
        // listed in.
        for (auto entry = model_.get_dev_map().cbegin(); entry != model_.get_dev_map().cend(); ++entry)
            text << entry.key() + ">" + describe(entry.value());
        return text;
    }
    // Returns the events since the last call.
    QStringList take_events() { return std::exchange(events_, QStringList()); }

    scoped_env_t library_{"BRIMVALE_VISA_LIBRARY", std::string()};
    scoped_env_t nothing_listed_{"BRIMVALE_VISA_RESOURCES", std::nullopt};
    comm_deal_t* bridge_ = comm_deal_t::instance();
    ui_devices_model_t model_;
    QObject context_;
    QStringList events_;
};

TEST_F(devices_model, keeps_one_record_per_listed_name_and_what_stays)
{
    // The duplicate "b" yields a single record, and the whole list produces one "ui" event.
    emit bridge_->sig_list_resources({"b", "a", "b"});
    EXPECT_EQ(take_events(), QStringList{"ui"});
    EXPECT_EQ(map_text(), QStringList({"a>a||0|0", "b>b||0|0"}));

    model_.set_dev_checked("b", true);
    emit bridge_->sig_update_resource_info("b", "Gen B");
    model_.set_dev_downloading("b");
    emit bridge_->sig_download_data_to_inst_callback("b", true);
    // Ticking emits the record and then "status"; the identity, the downloading state and the
    // successful result each emit the record once more.
    EXPECT_EQ(take_events(), QStringList({"dev:b||1|0", "status", "dev:b|Gen B|1|0", "dev:b|Gen B|1|1",
                                          "dev:b|Gen B|1|2"}));

    // Names not in the map: ticks, states and results are ignored; an identity makes an entry.
    model_.set_dev_checked("c", true);
    model_.set_dev_downloading("c");
    emit bridge_->sig_download_data_to_inst_callback("c", false);
    emit bridge_->sig_update_resource_info("c", "Gen C");
    EXPECT_EQ(take_events(), QStringList{"dev:c|Gen C|0|0"});

    // A new list drops names no longer listed (a and c), keeps b's identity, tick and result, and
    // adds d as a fresh record.
    emit bridge_->sig_list_resources({"b", "d"});
    EXPECT_EQ(take_events(), QStringList{"ui"});
    EXPECT_EQ(map_text(), QStringList({"b>b|Gen B|1|2", "d>d||0|0"}));

    emit bridge_->sig_download_data_to_inst_callback("d", false);
    model_.set_dev_checked("b", false);
    // d's failed result sets status 3; unticking b emits its record and then "status", the same
    // order as ticking.
    EXPECT_EQ(take_events(), QStringList({"dev:d||0|3", "dev:b|Gen B|0|2", "status"}));
}

} // namespace
