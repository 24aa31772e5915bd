#pragma once
// Helpers of the bridge and download-dialog tests: the registry fixture that also forgets the
// identities of earlier connections, and a log of everything the bridge reports, in order.
#include "comm_deal.h"
#include "ui_dialog_download_waveform_data.h"
#include "gui_test_support.h"
#include "visa_test_support.h"

#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QStringList>

namespace brimvale_test {

// Each test starts with an empty registry and its own loopback instrument; the registry's
// discovery lists only what a test names in BRIMVALE_VISA_RESOURCES.
class instrument_registry_test_t : public visa_registry_test_t {
protected:
    void TearDown() override
    {
        forget_identities();
        visa_registry_test_t::TearDown();
    }
    // The registry keeps the identity of every resource ever connected, also of discovered ones
    // that go away; an instrument answering an empty identity leaves none behind.
    void forget_identities()
    {
        if (!instrument_ || !instrument_->command("silent off") || !instrument_->command("identity "))
            return;
        scoped_env_t listed("BRIMVALE_VISA_RESOURCES", k_lan_name);
        registry().refresh_resources();
        for (const QString& name : registry().get_discovered_names() + registry().get_lan_names())
            registry().connect_resource(name);
    }

    static constexpr const char* k_localhost = "LOCALHOST";
};

// What a row says of an instrument whose host turned the connection away (it is stopped).
inline const QString k_refused_connection =
    "Connection failed: VI_ERROR_RSRC_BUSY: The resource is valid, but VISA cannot currently access it: the "
    "instrument refused the connection (it may be stopped or serving another client).";

// Everything the bridge emits while it lives, as "list:a,b", "idn:name=identity" and
// "done:name=1" (or =0).
class bridge_log_t {
public:
    bridge_log_t()
    {
        comm_deal_t* bridge = comm_deal_t::instance();
        QObject::connect(bridge, &comm_deal_t::sig_list_resources, &context_,
                         [this](const QVector<QString>& names) { events << "list:" + QStringList(names.toList()).join(','); });
        QObject::connect(bridge, &comm_deal_t::sig_update_resource_info, &context_,
                         [this](const QString& name, const QString& idn) { events << "idn:" + name + "=" + idn; });
        QObject::connect(bridge, &comm_deal_t::sig_download_data_to_inst_callback, &context_,
                         [this](const QString& name, bool ok) { events << "done:" + name + (ok ? "=1" : "=0"); });
    }
    void add(const QString& event) { events << event; }

    QStringList events;

private:
    QObject context_;
};

// Until every instrument of the dialog's running download has its result.
inline bool wait_for_downloads(const ui_dialog_download_waveform_data_t& dialog)
{
    return wait_until([&] { return !dialog.is_downloading(); });
}

} // namespace brimvale_test
