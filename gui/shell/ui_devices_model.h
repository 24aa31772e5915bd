#pragma once
#include "ui_device_model.h"

#include <QtCore/QMap>
#include <QtCore/QObject>
#include <QtCore/QVector>

#include <functional>

// The download dialog's copy of the bridge's instrument list, keyed by resource name; the key
// order is the order of the rows. Follows the bridge's signals from construction on.
class ui_devices_model_t : public QObject {
    Q_OBJECT
public:
    explicit ui_devices_model_t(QObject* parent = nullptr);

    // These act only on names in the map.
    void set_dev_checked(const QString& resName, bool checked);
    void set_dev_downloading(const QString& resName);
    // Until the bridge reports the attempt's identity.
    void set_dev_connecting(const QString& resName);
    const QMap<QString, ui_device_model_t>& get_dev_map() const { return dev_map_; }

signals:
    // The set of names changed (rows to rebuild).
    void sig_update_ui();
    // One record changed.
    void sig_update_dev_info(ui_device_model_t devInfo);
    // A tick changed.
    void sig_update_download_status();

private slots:
    void _on_list_resources(QVector<QString> names);
    void _on_update_resource_info(QString resName, QString idn);
    void _on_download_callback(QString resName, bool successed);

private:
    void _init_connections();
    // Changes the record of a listed name and reports it; false for a name not in the map.
    bool _change(const QString& resName, const std::function<void(ui_device_model_t&)>& change);

    QMap<QString, ui_device_model_t> dev_map_;
};
