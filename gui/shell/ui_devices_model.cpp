/*
 * Mirrors the bridge's instrument list as records keyed by resource name. It turns bridge signals
 * and dialog calls into changes to those records. A new list drops the names that are gone, keeps
 * the records of names still listed and emits sig_update_ui so the rows are rebuilt. Each change
 * to one record emits sig_update_dev_info with that record. The setters all go through _change, so
 * they do nothing for names not in the map. A failure text that starts with the connect prefix
 * survives a later failed download, so the row keeps showing the cause.
 */
#include "ui_devices_model.h"

#include "comm_deal.h"

#include <QtCore/QSet>

namespace {

// Starts a connect failure's text; a later failed download keeps it, as it says the cause.
const QString k_connect_failure = QStringLiteral("Connection failed: ");

} // namespace

ui_devices_model_t::ui_devices_model_t(QObject* parent) : QObject(parent)
{
    // Registered so records can be passed by value through queued signal connections.
    qRegisterMetaType<ui_device_model_t>();
    _init_connections();
}

void ui_devices_model_t::_init_connections()
{
    comm_deal_t* bridge = comm_deal_t::instance();
    connect(bridge, &comm_deal_t::sig_list_resources, this, &ui_devices_model_t::_on_list_resources);
    connect(bridge, &comm_deal_t::sig_update_resource_info, this, &ui_devices_model_t::_on_update_resource_info);
    connect(bridge, &comm_deal_t::sig_download_data_to_inst_callback, this,
            &ui_devices_model_t::_on_download_callback);
    connect(bridge, &comm_deal_t::sig_connect_failed, this, [this](QString resName, QString reason) {
        _change(resName, [&](ui_device_model_t& entry) { entry.failure = k_connect_failure + reason; });
    });
}

void ui_devices_model_t::_on_list_resources(QVector<QString> names)
{
    // A set gives quick lookups while erasing entries during the walk over the map.
    const QSet<QString> listed(names.cbegin(), names.cend());
    for (auto entry = dev_map_.begin(); entry != dev_map_.end();) {
        if (listed.contains(entry.key()))
            ++entry;
        else
            entry = dev_map_.erase(entry);
    }
    for (const QString& name : names) {
        // Names already present keep their tick, identity and state; only new names get a fresh
        // default record.
        if (!dev_map_.contains(name))
            dev_map_[name].res_name = name;
    }
    // Emitted even when the set of names is unchanged, so the rows are rebound after every
    // listing.
    emit sig_update_ui();
}

void ui_devices_model_t::_on_update_resource_info(QString resName, QString idn)
{
    // Unlike _change, operator[] adds a record when the name is not in the map yet.
    ui_device_model_t& entry = dev_map_[resName];
    entry.res_name = resName;
    entry.idn = idn;
    entry.connecting = false; // every attempt ends with its identity, empty when it failed
    if (!idn.isEmpty())
        entry.failure.clear(); // connected: an earlier failure is over
    emit sig_update_dev_info(entry);
}

void ui_devices_model_t::_on_download_callback(QString resName, bool successed)
{
    // A download failure after "Connection failed: timeout" keeps that text; a failure text
    // without the prefix is replaced by the bridge's reason for this download.
    _change(resName, [&](ui_device_model_t& entry) {
        entry.download_status = successed ? ui_device_model_t::status_ok : ui_device_model_t::status_failed;
        // A connect failure already said why; a failed download says its own reason.
        if (successed)
            entry.failure.clear();
        else if (!entry.failure.startsWith(k_connect_failure))
            entry.failure = comm_deal_t::instance()->failure_reason(resName);
    });
}

void ui_devices_model_t::set_dev_checked(const QString& resName, bool checked)
{
    // Only a name in the map emits the tick signal that re-evaluates the Download button.
    if (_change(resName, [&](ui_device_model_t& entry) { entry.checked = checked; }))
        emit sig_update_download_status();
}

void ui_devices_model_t::set_dev_downloading(const QString& resName)
{
    _change(resName, [](ui_device_model_t& entry) {
        // The last result goes as the next download starts.
        entry.download_status = ui_device_model_t::status_downloading;
        entry.failure.clear();
    });
}

void ui_devices_model_t::set_dev_connecting(const QString& resName)
{
    _change(resName, [](ui_device_model_t& entry) {
        entry.connecting = true;
        entry.failure.clear(); // the attempt tells its own outcome
    });
}

bool ui_devices_model_t::_change(const QString& resName, const std::function<void(ui_device_model_t&)>& change)
{
    // find rather than operator[], so an unknown name never creates a record.
    auto entry = dev_map_.find(resName);
    if (entry == dev_map_.end())
        return false;
    change(*entry);
    emit sig_update_dev_info(*entry);
    return true;
}
