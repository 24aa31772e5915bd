#pragma once
#include <QtCore/QByteArray>
#include <QtCore/QHash>
#include <QtCore/QObject>
#include <QtCore/QString>
#include <QtCore/QVector>

#include <functional>

namespace dsq {
class visa_comm_facade_t;
}

// The one object through which the windows reach instruments: it forwards their requests to the
// instrument registry and reports every outcome as a signal. It keeps no device list of its own;
// each download dialog mirrors the registry's in its model. Lives in the GUI thread: discovery and
// connecting block for as long as the instrument layer's time-outs allow and their signals are
// handled before the slot that emits them returns; a download sends in the background and its
// result comes later, in the GUI thread. One download at a time: the caller waits for its result
// before it connects or lists again.
class comm_deal_t : public QObject {
    Q_OBJECT
public:
    // The process's one bridge, created (with the registry and its first discovery) on the first
    // call and never destroyed.
    static comm_deal_t* instance();

signals:
    // After every discovery and every added LAN resource: discovered names, then added ones.
    void sig_list_resources(QVector<QString> resNameList);
    // For each listed name right after the list, and after every connection attempt; the identity
    // is empty for an instrument that was never connected or did not answer.
    void sig_update_resource_info(QString resName, QString idn);
    // When a download ends (pages' own downloads arrive here too, chained by the dialog).
    void sig_download_data_to_inst_callback(QString resName, bool successed);
    // After a connection attempt that failed, with the VISA status text.
    void sig_connect_failed(QString resName, QString reason);

public slots:
    void update_resource_list();
    void add_tcpip_inst_res(QString ip);
    // True when the instrument was opened.
    bool connect_resource(QString resName);
    // Connects the instrument, then sends "IQDA " and the bytes unchanged; the result comes as
    // sig_download_data_to_inst_callback.
    void download_waveform_data_to_inst(QString resName, QByteArray waveformData);

public:
    // As download_waveform_data_to_inst, with the bytes made by load on the worker that sends them
    // (empty: nothing to send).
    void download_in_background(QString resName, std::function<QByteArray()> load);
    // Why the last connect or download of the instrument failed; empty after a success.
    QString failure_reason(const QString& resName) const;

private:
    comm_deal_t();
    ~comm_deal_t() override;
    void _publish_resources();
    void _finish_download(const QString& resName, bool loaded, bool sent);

    dsq::visa_comm_facade_t* facade_;
    QHash<QString, QString> own_reasons_;  // failures that are not the instrument layer's
};
