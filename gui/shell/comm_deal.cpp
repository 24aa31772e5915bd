#include "comm_deal.h"

#include "files_io/visa_comm_facade.h"

#include "signal_lib/lib_report.h"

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

bool comm_deal_t::connect_resource(QString resName)
{
    own_reasons_.remove(resName);
    const bool ok = facade_->connect_resource(resName);
    emit sig_update_resource_info(resName, facade_->get_resource_info(resName).identity);
    if (!ok)
        emit sig_connect_failed(resName, failure_reason(resName));
    return ok;
}

QString comm_deal_t::failure_reason(const QString& resName) const
{
    const QString reason = own_reasons_.contains(resName) ? own_reasons_.value(resName)
                                                          : facade_->get_resource_info(resName).error;
    return reason.isEmpty() ? QStringLiteral("the instrument did not answer") : reason;
}

void comm_deal_t::download_waveform_data_to_inst(QString resName, QByteArray waveformData)
{
    download_in_background(resName, [waveformData] { return waveformData; });
}

void comm_deal_t::download_in_background(QString resName, std::function<QByteArray()> load)
{
    if (!connect_resource(resName)) {
        emit sig_download_data_to_inst_callback(resName, false);
        return;
    }
    dsq::visa_comm_facade_t* facade = facade_;
    QThreadPool::globalInstance()->start(QRunnable::create([this, facade, resName, load = std::move(load)] {
        bool loaded = false;
        bool sent = false;
        try {
            const QByteArray data = load();
            loaded = !data.isEmpty();
            sent = loaded && facade->send_waveform_file(data.constData(), static_cast<std::uint32_t>(data.size()));
        } catch (const std::bad_alloc&) {
            dsq::report_line("comm_deal_t::download_in_background Report: out of memory");
        }
        // The bridge is never destroyed, so the result always finds it.
        QMetaObject::invokeMethod(
            this, [this, resName, loaded, sent] { _finish_download(resName, loaded, sent); }, Qt::QueuedConnection);
    }));
}

void comm_deal_t::_finish_download(const QString& resName, bool loaded, bool sent)
{
    // A file that could not be read has no VISA status to tell.
    if (!loaded)
        own_reasons_.insert(resName, QStringLiteral("the waveform file could not be read"));
    emit sig_download_data_to_inst_callback(resName, sent);
}
