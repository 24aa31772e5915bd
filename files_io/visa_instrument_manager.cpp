/*
 * Keeps the process-wide maps of discovered and typed LAN instrument resources, an information
 * record per name, and the current session. Maps, records and current_ are touched under mutex_,
 * while instrument I/O in connect_resource and the download steps runs on a shared_ptr copy taken
 * under the lock, so another thread can drop or replace a resource without freeing it mid-call.
 * send_waveform_bytes runs current_resource, ready_for_download, waveform_message and
 * write_waveform_message in that order, each recording its failure text in the resource's record.
 */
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
    // inet_pton returns 1 only for a complete, valid address of that family; 16 bytes fit an IPv6
    // address and so an IPv4 one too.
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
    // A trailing or doubled dot, as in "host." or "a..b", leaves an empty label that the pattern
    // refuses.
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
    // A function-local static is initialised once even under concurrent first calls; the registry
    // is never deleted.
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

visa_instrument_manager_t::resource_ptr visa_instrument_manager_t::make_resource(const QString& resource_name)
{
    return resource_ptr(visa_resource_t::create(manager_.get(), resource_name));
}

void visa_instrument_manager_t::drop_resource_locked(const resource_ptr& resource)
{
    if (resource == current_)
        current_.reset();
}

void visa_instrument_manager_t::refresh_resources()
{
    const QStringList names = manager_->find_resources(QStringLiteral("?*::INSTR"));
    // After the swap, found holds the old map: resources dropped here close when it goes, after
    // the lock, since closing may wait for the instrument.
    QMap<QString, resource_ptr> found;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        for (const QString& name : names) {
            // A name found again keeps its object, and with it any open session; only new names
            // get a fresh object.
            resource_ptr existing = discovered_.value(name);
            found.insert(name, existing ? existing : make_resource(name));
        }
        for (auto at = discovered_.cbegin(); at != discovered_.cend(); ++at) {
            // Only discovered_ is scanned, so a vanished discovered resource stops being current,
            // while a current LAN object of the same name stays.
            if (!found.contains(at.key()))
                drop_resource_locked(at.value());
        }
        discovered_.swap(found);
    }
}

void visa_instrument_manager_t::add_lan_resource(const QString& address)
{
    QString name;
    if (!lan_resource_name(address, name)) {
        report("visa_instrument_manager_t", "add_lan_resource", "'", address.toStdString(),
               "' is no host name, IPv4 or IPv6 address");
        return;
    }
    std::lock_guard<std::mutex> lock(mutex_);
    if (lan_.contains(name))
        return;
    lan_.insert(name, make_resource(name));
    // A LAN name gets its record here, so set_symbolic_name accepts it before any connect;
    // discovered names get one only through record_locked.
    info_.insert(name, default_info_);
}

void visa_instrument_manager_t::remove_lan_resource(const QString& resource_name)
{
    resource_ptr dropped; // closes after the lock is released
    // The lock is declared after dropped, so it is released first and the resource's last
    // reference, if this is it, goes with the mutex free.
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = lan_.find(resource_name);
    if (found == lan_.end())
        return;
    dropped = found.value();
    drop_resource_locked(dropped);
    lan_.erase(found);
    info_.remove(resource_name);
}

visa_instrument_manager_t::resource_ptr visa_instrument_manager_t::find_locked(const QString& resource_name) const
{
    // A LAN entry shadows a discovered one of the same name.
    if (resource_ptr resource = lan_.value(resource_name))
        return resource;
    return discovered_.value(resource_name);
}

visa_resource_t* visa_instrument_manager_t::find_resource(const QString& resource_name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    // The shared_ptr copy ends here; the object lives only as long as a map, current_ or a running
    // download still holds it.
    return find_locked(resource_name).get();
}

QStringList visa_instrument_manager_t::get_discovered_names() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return discovered_.keys();
}

QStringList visa_instrument_manager_t::get_lan_names() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return lan_.keys();
}

visa_resource_info_t& visa_instrument_manager_t::record_locked(const QString& resource_name)
{
    auto found = info_.find(resource_name);
    if (found == info_.end())
        found = info_.insert(resource_name, default_info_);
    // The name is set on every call, since a record inserted by add_lan_resource is a plain copy
    // of default_info_.
    found->resource_name = resource_name;
    return *found;
}

visa_resource_info_t visa_instrument_manager_t::get_resource_info(const QString& resource_name) const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return info_.value(resource_name, default_info_);
}

bool visa_instrument_manager_t::set_symbolic_name(const QString& resource_name, const QString& symbolic_name)
{
    std::lock_guard<std::mutex> lock(mutex_);
    auto found = info_.find(resource_name);
    // Only names with a record accept a symbolic name: LAN names from their add, discovered ones
    // after a connect or a recorded download error.
    if (found == info_.end())
        return false;
    found->symbolic_name = symbolic_name;
    return true;
}

bool visa_instrument_manager_t::connect_resource(const QString& resource_name)
{
    resource_ptr resource;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        resource = find_locked(resource_name);
        if (!resource) {
            // An unknown name also clears the current session, so a failed connect never leaves
            // the previous one current.
            current_.reset();
            return false;
        }
    }
    // reopen and identity talk to the instrument, so they run unlocked on the local copy.
    const bool ok = resource->reopen();
    const QString identity = resource->identity();
    const QString error = ok ? QString() : visa_status_text(resource->last_status());
    std::lock_guard<std::mutex> lock(mutex_);
    // The record is written on failure too: the identity as read, and the status text, which is
    // empty after success.
    visa_resource_info_t& info = record_locked(resource_name);
    info.identity = identity;
    info.error = error;
    current_ = ok ? resource : nullptr;
    return ok;
}

std::shared_ptr<visa_resource_t> visa_instrument_manager_t::current_resource() const
{
    std::lock_guard<std::mutex> lock(mutex_);
    return current_;
}

bool visa_instrument_manager_t::check_alive()
{
    // Each of these forwarders takes its own copy of current_, so the session stays alive through
    // the call even if another thread connects elsewhere or removes it.
    const resource_ptr current = current_resource();
    return current && current->check_alive();
}

ViUInt32 visa_instrument_manager_t::write_bytes(const QByteArray& bytes)
{
    const resource_ptr current = current_resource();
    return current ? current->write_bytes(bytes) : 0;
}

ViUInt32 visa_instrument_manager_t::write_command(const QString& command)
{
    const resource_ptr current = current_resource();
    return current ? current->write(command) : 0;
}

QByteArray visa_instrument_manager_t::read_answer()
{
    const resource_ptr current = current_resource();
    return current ? current->read() : QByteArray();
}

QByteArray visa_instrument_manager_t::query(const QString& command)
{
    const resource_ptr current = current_resource();
    return current ? current->query(command) : QByteArray();
}

void visa_instrument_manager_t::record_download_error(const visa_resource_t& resource, const QString& error)
{
    // The row of the instrument says why a download failed, and forgets it after a success.
    std::lock_guard<std::mutex> lock(mutex_);
    record_locked(resource.resource_name()).error = error;
}

bool visa_instrument_manager_t::ready_for_download(visa_resource_t& resource, bool reopen)
{
    if (resource.check_alive())
        return true;
    if (reopen) {
        if (resource.reopen())
            return true;
        record_download_error(resource, visa_status_text(resource.last_status()));
        return false;
    }
    // A session that answered with nothing has no failed status to name.
    const ViStatus status = resource.last_status();
    QString error = QStringLiteral("the instrument did not answer \"*IDN?\"");
    // VISA statuses below VI_SUCCESS are errors; a success or warning code adds no text.
    if (status < VI_SUCCESS)
        error += QStringLiteral(": ") + visa_status_text(status);
    record_download_error(resource, error);
    return false;
}

bool visa_instrument_manager_t::write_waveform_message(visa_resource_t& resource, const QByteArray& message)
{
    const ViUInt32 written = resource.write_message(message);
    const ViStatus status = resource.last_status();
    QString error;
    // An error status wins over a short count such as "only 1000 of 1005 bytes were written"; when
    // neither holds, the empty text is recorded, clearing an earlier failure from the row.
    if (status < VI_SUCCESS)
        error = visa_status_text(status);
    else if (written != static_cast<ViUInt32>(message.size()))
        error = QStringLiteral("only %1 of %2 bytes were written").arg(written).arg(message.size());
    record_download_error(resource, error);
    return error.isEmpty();
}

QByteArray visa_instrument_manager_t::waveform_message(const char* bytes, uint32 count, const std::string& header,
                                                       QString& error)
{
    // The message travels as one byte array with a 32-bit count, so it stays below 2 GiB.
    const std::uint64_t length = std::uint64_t{5} + header.size() + count;
    // The sum is taken in 64 bits so it cannot wrap: a 10-byte header and count 4294967295 give
    // 4294967310, above 2147483647, so the message is refused before any allocation.
    if (length > static_cast<std::uint64_t>(std::numeric_limits<int>::max())) {
        report("visa_instrument_manager_t", "send_waveform_bytes", "the message of ", length,
               " bytes is too large to send");
        error = QStringLiteral("the waveform is too large to send");
        return QByteArray();
    }
    QByteArray message;
    try {
        // Reserving first lets the three appends fill one block; an allocation failure thrown as
        // std::bad_alloc becomes a recorded error instead of an exception leaving the download.
        message.reserve(static_cast<int>(length));
        message.append(k_download_prefix);
        message.append(header.data(), static_cast<int>(header.size()));
        message.append(bytes, static_cast<int>(count));
    } catch (const std::bad_alloc&) {
        report("visa_instrument_manager_t", "send_waveform_bytes", "not enough memory for the message");
        error = QStringLiteral("not enough memory for the message");
        return QByteArray();
    }
    return message;
}

bool visa_instrument_manager_t::send_waveform_bytes(const char* bytes, uint32 count, const std::string& header)
{
    const resource_ptr current = current_resource();
    // Without a current resource nothing is recorded; a null bytes pointer is refused unless count
    // is 0.
    if (!current || (count > 0 && !bytes))
        return false;
    if (!ready_for_download(*current, true))
        return false;
    QString error;
    const QByteArray message = waveform_message(bytes, count, header, error);
    // A built message holds at least the 5-byte prefix, so empty means waveform_message failed and
    // set error.
    if (message.isEmpty()) {
        record_download_error(*current, error);
        return false;
    }
    return write_waveform_message(*current, message);
}

} // namespace dsq
