#include "visa_instrument_manager.h"

#include "signal_lib/lib_report.h"

#include <QRegularExpression>

#include <limits>
#include <new>

#include <arpa/inet.h>

namespace dsq {

namespace {

const QByteArray k_download_prefix = QByteArrayLiteral("IQDA ");

bool is_ip_address(const QString& text, int family)
{
    unsigned char address[16];
    return inet_pton(family, text.toLatin1().constData(), address) == 1;
}

// Labels of letters, digits and inner hyphens separated by dots; the last label is not all digits
// (that would be a malformed IPv4 address).
bool is_host_name(const QString& text)
{
    static const QRegularExpression label(QStringLiteral("^[A-Za-z0-9]([A-Za-z0-9-]{0,61}[A-Za-z0-9])?$"));
    static const QRegularExpression digits(QStringLiteral("^[0-9]+$"));
    if (text.isEmpty() || text.size() > 253)
        return false;
    const QStringList labels = text.split(QLatin1Char('.'));
    for (const QString& part : labels) {
        if (!label.match(part).hasMatch())
            return false;
    }
    return !digits.match(labels.last()).hasMatch();
}

} // namespace

visa_instrument_manager_t* visa_instrument_manager_t::instance()
{
    static visa_instrument_manager_t* registry = new visa_instrument_manager_t;
    return registry;
}

visa_instrument_manager_t::visa_instrument_manager_t() : manager_(new visa_resource_manager_t)
{
    refresh_resources();
}

bool visa_instrument_manager_t::lan_resource_name(const QString& address, QString& resource_name)
{
    QString host = address.trimmed();
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0) {
        resource_name = QStringLiteral("LOCALHOST");
        return true;
    }
    bool bracketed = host.size() > 2 && host.startsWith(QLatin1Char('[')) && host.endsWith(QLatin1Char(']'));
    if (bracketed || host.contains(QLatin1Char(':'))) {
        QString bare = bracketed ? host.mid(1, host.size() - 2) : host;
        if (!is_ip_address(bare, AF_INET6))
            return false;
        host = QLatin1Char('[') + bare + QLatin1Char(']');
    } else if (!is_ip_address(host, AF_INET) && !is_host_name(host)) {
        return false;
    }
    resource_name = QStringLiteral("TCPIP0::") + host + QStringLiteral("::inst0::INSTR");
    return true;
}

void visa_instrument_manager_t::drop_resource(visa_resource_t* resource)
{
    if (resource == current_)
        current_ = nullptr;
    resource->deleteLater();
}

void visa_instrument_manager_t::refresh_resources()
{
    const QStringList names = manager_->find_resources(QStringLiteral("?*::INSTR"));
    QMap<QString, visa_resource_t*> found;
    for (const QString& name : names) {
        visa_resource_t* existing = discovered_.value(name, nullptr);
        found.insert(name, existing ? existing : visa_resource_t::create(manager_.get(), name));
    }
    for (auto at = discovered_.cbegin(); at != discovered_.cend(); ++at) {
        if (!found.contains(at.key()))
            drop_resource(at.value());
    }
    discovered_ = found;
}

void visa_instrument_manager_t::add_lan_resource(const QString& address)
{
    QString name;
    if (!lan_resource_name(address, name)) {
        report("visa_instrument_manager_t", "add_lan_resource", "'", address.toStdString(),
               "' is no host name, IPv4 or IPv6 address");
        return;
    }
    if (lan_.contains(name))
        return;
    lan_.insert(name, visa_resource_t::create(manager_.get(), name));
    info_.insert(name, default_info_);
}

void visa_instrument_manager_t::remove_lan_resource(const QString& resource_name)
{
    auto found = lan_.find(resource_name);
    if (found == lan_.end())
        return;
    drop_resource(found.value());
    lan_.erase(found);
    info_.remove(resource_name);
}

visa_resource_t* visa_instrument_manager_t::find_resource(const QString& resource_name) const
{
    if (visa_resource_t* resource = lan_.value(resource_name, nullptr))
        return resource;
    return discovered_.value(resource_name, nullptr);
}

visa_resource_info_t visa_instrument_manager_t::get_resource_info(const QString& resource_name) const
{
    return info_.value(resource_name, default_info_);
}

bool visa_instrument_manager_t::set_symbolic_name(const QString& resource_name, const QString& symbolic_name)
{
    auto found = info_.find(resource_name);
    if (found == info_.end())
        return false;
    found->symbolic_name = symbolic_name;
    return true;
}

bool visa_instrument_manager_t::connect_resource(const QString& resource_name)
{
    visa_resource_t* resource = find_resource(resource_name);
    if (!resource) {
        current_ = nullptr;
        return false;
    }
    bool ok = resource->reopen();
    visa_resource_info_t info = get_resource_info(resource_name);
    info.resource_name = resource_name;
    info.identity = resource->identity();
    info.error = ok ? QString() : visa_status_text(resource->last_status());
    info_.insert(resource_name, info);
    current_ = ok ? resource : nullptr;
    return ok;
}

bool visa_instrument_manager_t::check_alive()
{
    return current_ && current_->check_alive();
}

ViUInt32 visa_instrument_manager_t::write_bytes(const QByteArray& bytes)
{
    return current_ ? current_->write_bytes(bytes) : 0;
}

ViUInt32 visa_instrument_manager_t::write_command(const QString& command)
{
    return current_ ? current_->write(command) : 0;
}

QByteArray visa_instrument_manager_t::read_answer()
{
    return current_ ? current_->read() : QByteArray();
}

QByteArray visa_instrument_manager_t::query(const QString& command)
{
    return current_ ? current_->query(command) : QByteArray();
}

bool visa_instrument_manager_t::send_waveform_bytes(const char* bytes, uint32 count, const std::string& header)
{
    if (!current_ || (count > 0 && !bytes))
        return false;
    const bool sent = _send_waveform_bytes(bytes, count, header);
    // The row of the instrument says why a download failed, and forgets it after a success.
    visa_resource_info_t info = get_resource_info(current_->resource_name());
    info.resource_name = current_->resource_name();
    info.error = sent ? QString() : download_error_;
    info_.insert(current_->resource_name(), info);
    return sent;
}

bool visa_instrument_manager_t::_send_waveform_bytes(const char* bytes, uint32 count, const std::string& header)
{
    download_error_.clear();
    if (!current_->check_alive() && !current_->reopen()) {
        download_error_ = visa_status_text(current_->last_status());
        return false;
    }
    // The message travels as one byte array with a 32-bit count, so it stays below 2 GiB.
    const std::uint64_t length = std::uint64_t{5} + header.size() + count;
    if (length > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        report("visa_instrument_manager_t", "send_waveform_bytes", "the message of ", length,
               " bytes is too large to send");
        download_error_ = QStringLiteral("the waveform is too large to send");
        return false;
    }
    QByteArray message;
    try {
        message.reserve(static_cast<int>(length));
        message.append(k_download_prefix);
        message.append(header.data(), static_cast<int>(header.size()));
        message.append(bytes, static_cast<int>(count));
    } catch (const std::bad_alloc&) {
        report("visa_instrument_manager_t", "send_waveform_bytes", "not enough memory for the message");
        download_error_ = QStringLiteral("not enough memory for the message");
        return false;
    }
    const ViUInt32 written = current_->write_bytes(message);
    if (written == static_cast<ViUInt32>(length))
        return true;
    download_error_ = current_->last_status() != VI_SUCCESS
                          ? visa_status_text(current_->last_status())
                          : QStringLiteral("only %1 of %2 bytes were written").arg(written).arg(length);
    return false;
}

} // namespace dsq
