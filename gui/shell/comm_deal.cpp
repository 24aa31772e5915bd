/*
 * Bridges the windows to the instrument facade: each request goes to the facade and each outcome
 * comes back as a signal. Connects and downloads run as tasks on the global thread pool, and _post
 * queues their reports back to the bridge's thread, so every signal is emitted there. own_reasons_
 * holds failures found above the facade. It is cleared when a connect or download of that name
 * starts, and failure_reason prefers it over the facade's recorded error.
 */
#include "comm_deal.h"

#include "files_io/visa_comm_facade.h"

#include "signal_lib/lib_report.h"

#include <QtCore/QRegularExpression>
#include <QtCore/QRunnable>
#include <QtCore/QThreadPool>

#include <cstdint>
#include <new>

comm_deal_t* comm_deal_t::instance()
{
    static comm_deal_t* bridge = new comm_deal_t;
    return bridge;
}

comm_deal_t::comm_deal_t() : facade_(new dsq::visa_comm_facade_t) {}

comm_deal_t::~comm_deal_t()
{
    delete facade_;
}

void comm_deal_t::update_resource_list()
{
    facade_->refresh_resources();
    _publish_resources();
}

void comm_deal_t::add_tcpip_inst_res(QString ip)
{
    facade_->add_lan_resource(ip);
    _publish_resources();
}

void comm_deal_t::_publish_resources()
{
    // A LAN instrument that discovery also finds is listed (and reported) twice.
    const QStringList names = facade_->get_discovered_names() + facade_->get_lan_names();
    emit sig_list_resources(names.toVector());
    for (const QString& name : names)
        emit sig_update_resource_info(name, facade_->get_resource_info(name).identity);
}

void comm_deal_t::_run_in_background(std::function<void()> task)
{
    // QRunnable::create wraps the task with auto-deletion on, so the pool deletes the runnable
    // once it has run.
    QThreadPool::globalInstance()->start(QRunnable::create(std::move(task)));
}

void comm_deal_t::_post(std::function<void()> call)
{
    // The bridge is never destroyed, so the call always finds it.
    QMetaObject::invokeMethod(this, std::move(call), Qt::QueuedConnection);
}

bool comm_deal_t::connect_resource(QString resName)
{
    // Drops any reason left by an earlier download, so a failure of this attempt is explained by
    // the facade's error.
    own_reasons_.remove(resName);
    const bool ok = facade_->connect_resource(resName);
    _report_connect(resName, ok);
    return ok;
}

void comm_deal_t::connect_in_background(QString resName)
{
    own_reasons_.remove(resName);
    _run_in_background([this, resName] { _connect_on_worker(resName); });
}

bool comm_deal_t::_connect_on_worker(const QString& resName)
{
    // This runs on a pool thread, so only the facade call happens here; the signals are emitted
    // later on the bridge's thread.
    const bool ok = facade_->connect_resource(resName);
    _post([this, resName, ok] { _report_connect(resName, ok); });
    return ok;
}

void comm_deal_t::_report_connect(const QString& resName, bool ok)
{
    // The identity goes out before the failure and the finish, so a listener of
    // sig_connect_finished already has both.
    emit sig_update_resource_info(resName, facade_->get_resource_info(resName).identity);
    if (!ok)
        emit sig_connect_failed(resName, failure_reason(resName));
    emit sig_connect_finished(resName, ok);
}

QString comm_deal_t::failure_reason(const QString& resName) const
{
    const QString reason = own_reasons_.contains(resName) ? own_reasons_.value(resName)
                                                          : facade_->get_resource_info(resName).error;
    // The instrument layer records every failure it meets, so a download that failed without one
    // never reached it: its waveform could not be made.
    return reason.isEmpty() ? QStringLiteral("the waveform could not be generated for the download")
                            : plain_words_first(reason);
}

QString comm_deal_t::plain_words_first(const QString& status_text)
{
    // The status name, its standard text, and what our own layer adds after a second ": ".
    static const QRegularExpression status(QStringLiteral("^(VI_[A-Z0-9_]+): ([^:]+?)(?:: (.+))?$"));
    // For example, "VI_ERROR_TMO: Timeout expired: no reply" becomes "no reply [VI_ERROR_TMO:
    // Timeout expired]", and "VI_ERROR_TMO: Timeout expired" becomes "Timeout expired
    // [VI_ERROR_TMO]".
    const QRegularExpressionMatch match = status.match(status_text);
    if (!match.hasMatch())
        return status_text;
    const QString name = match.captured(1);
    const QString standard = match.captured(2);
    const QString plain = match.captured(3);
    if (plain.isEmpty())
        return standard + QStringLiteral(" [") + name + QLatin1Char(']');
    return plain + QStringLiteral(" [") + name + QStringLiteral(": ") + standard + QLatin1Char(']');
}

void comm_deal_t::download_waveform_data_to_inst(QString resName, QByteArray waveformData)
{
    download_in_background(resName, [waveformData] { return waveformData; });
}

void comm_deal_t::download_in_background(QString resName, std::function<QByteArray()> load)
{
    // Cleared on the GUI thread before the task starts; only fail_download, posted back here, sets
    // it again.
    own_reasons_.remove(resName);
    _run_in_background([this, resName, load = std::move(load)] {
        // The row tells the connection's outcome while the bytes are read and sent.
        const bool connected = _connect_on_worker(resName);
        bool loaded = false;
        bool sent = false;
        if (connected) {
            try {
                // A bad_alloc from load or from the send is caught, so the task still posts a
                // result. Thrown by load, it ends as "could not be read"; thrown by the send, it
                // reports false.
                const QByteArray data = load();
                loaded = !data.isEmpty();
                sent = loaded &&
                       facade_->send_waveform_file(data.constData(), static_cast<std::uint32_t>(data.size()));
            } catch (const std::bad_alloc&) {
                dsq::report_line("comm_deal_t::download_in_background Report: out of memory");
            }
        }
        _post([this, resName, connected, loaded, sent] {
            // A connected instrument whose loader gave no bytes gets an own reason. A failed
            // connect or send reports false with the facade's error as the reason.
            if (connected && !loaded)
                fail_download(resName, QStringLiteral("the waveform file could not be read"));
            else
                emit sig_download_data_to_inst_callback(resName, sent);
        });
    });
}

void comm_deal_t::fail_download(const QString& resName, const QString& reason)
{
    // Stored before the signal, so handlers that call failure_reason already see it.
    own_reasons_.insert(resName, reason);
    emit sig_download_data_to_inst_callback(resName, false);
}
