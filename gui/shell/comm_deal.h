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
// each download dialog mirrors the registry's in its model. Lives in the GUI thread and emits
// there. Discovery runs at once; connecting and sending run on the global thread pool (an
// instrument that does not answer holds a connect for the whole open time-out) and their outcomes
// come back by queued calls. One connect or download at a time: the caller waits for its outcome
// before it connects, downloads or lists again.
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
    // When a download ends (the download dialog passes its page's results on here too).
    void sig_download_data_to_inst_callback(QString resName, bool successed);
    // After a connection attempt that failed, with failure_reason.
    void sig_connect_failed(QString resName, QString reason);
    // Ends every connection attempt, after its identity (and failure) were reported.
    void sig_connect_finished(QString resName, bool ok);

public slots:
    void update_resource_list();
    void add_tcpip_inst_res(QString ip);
    // Connects at once, for callers that may wait out the open time-out; true when opened.
    bool connect_resource(QString resName);
    // Connects in the background; the outcome follows as with connect_resource.
    void connect_in_background(QString resName);
    // Connects the instrument, then sends "IQDA " and the bytes unchanged; the result comes as
    // sig_download_data_to_inst_callback.
    void download_waveform_data_to_inst(QString resName, QByteArray waveformData);

public:
    // As download_waveform_data_to_inst, all in one background task: the connect, then the bytes
    // made by load (empty: nothing to send), then the send.
    void download_in_background(QString resName, std::function<QByteArray()> load);
    // Ends a download that never reached the instrument layer, so that reason tells why.
    void fail_download(const QString& resName, const QString& reason);
    // Why the last connect or download of the instrument failed, plain words first; empty after
    // a success.
    QString failure_reason(const QString& resName) const;
    // A VISA status text ("VI_ERROR_X: standard text", perhaps with ": what it means here") with
    // the words a user reads first and the status after them in brackets; other texts unchanged.
    static QString plain_words_first(const QString& status_text);

private:
    comm_deal_t();
    ~comm_deal_t() override;
    void _publish_resources();
    // Runs task on the global thread pool; post brings its outcome back to the GUI thread.
    void _run_in_background(std::function<void()> task);
    void _post(std::function<void()> call);
    // On a worker: connects, and posts the outcome's report; true when connected.
    bool _connect_on_worker(const QString& resName);
    void _report_connect(const QString& resName, bool ok);

    dsq::visa_comm_facade_t* facade_;
    QHash<QString, QString> own_reasons_;  // failures that are not the instrument layer's
};
