#pragma once
// The process-wide registry of instrument resources: those found by discovery, those added by
// LAN address, their information records, and the current session that downloads go to. Any
// thread may use it, whichever touched it first: the registry owns its resources through shared
// pointers (a resource dropped while a download still writes to it lives until that write ends),
// and one mutex guards its maps, records and current resource, never held during I/O.
#include "visa_resource.h"
#include "visa_resource_info.h"
#include "visa_resource_manager.h"

#include "signal_lib/lib_types.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace dsq {

class visa_instrument_manager_t {
public:
    // The one registry, created (with a first discovery) on the first call and never destroyed.
    static visa_instrument_manager_t* instance();

    // Discovery of "?*::INSTR": resources that stay keep their objects (and open sessions).
    void refresh_resources();
    // Registers "LOCALHOST" for localhost, else "TCPIP0::" + address + "::inst0::INSTR". An
    // address that is no host name, IPv4 or IPv6 address is refused with a report.
    void add_lan_resource(const QString& address);
    void remove_lan_resource(const QString& resource_name);
    // The LAN resource of that name, else the discovered one, else null; valid while the
    // registry keeps it.
    visa_resource_t* find_resource(const QString& resource_name) const;
    visa_resource_info_t get_resource_info(const QString& resource_name) const;
    bool set_symbolic_name(const QString& resource_name, const QString& symbolic_name);
    // Reopens the resource (fresh identity) and makes it current; false leaves none current.
    bool connect_resource(const QString& resource_name);
    QStringList get_discovered_names() const;
    QStringList get_lan_names() const;

    // On the current resource; false, 0 or empty without one.
    bool check_alive();
    ViUInt32 write_bytes(const QByteArray& bytes);
    ViUInt32 write_command(const QString& command);
    QByteArray read_answer();
    QByteArray query(const QString& command);
    // Sends "IQDA " + header + the bytes unchanged in one write; true when all of it was written.
    // A resource that does not answer "*IDN?" is reopened once first. The outcome is recorded.
    bool send_waveform_bytes(const char* bytes, uint32 count, const std::string& header);

    // The steps both downloads share. Each records its failure's reason in the resource's
    // information record (error), and a whole write clears it.
    // The current resource, held by the caller for the length of a download.
    std::shared_ptr<visa_resource_t> current_resource() const;
    // True when resource answers "*IDN?"; with reopen, a silent one is reopened once.
    bool ready_for_download(visa_resource_t& resource, bool reopen);
    // Writes the whole message, waiting as long as its size needs; true when all of it went out.
    bool write_waveform_message(visa_resource_t& resource, const QByteArray& message);
    // Records why a download failed before anything could be written.
    void record_download_error(const visa_resource_t& resource, const QString& error);

    // The resource name for a typed address (surrounding blanks ignored; a bare IPv6 address is
    // put in brackets so the name stays readable); false for anything else.
    static bool lan_resource_name(const QString& address, QString& resource_name);

private:
    using resource_ptr = std::shared_ptr<visa_resource_t>;

    visa_instrument_manager_t();
    resource_ptr make_resource(const QString& resource_name);
    // With mutex_ held: forgets resource as the current one.
    void drop_resource_locked(const resource_ptr& resource);
    resource_ptr find_locked(const QString& resource_name) const;
    // With mutex_ held: the resource's information record, made on first use.
    visa_resource_info_t& record_locked(const QString& resource_name);
    // The message "IQDA " + header + bytes, or empty with the reason in error.
    static QByteArray waveform_message(const char* bytes, uint32 count, const std::string& header, QString& error);

    std::unique_ptr<visa_resource_manager_t> manager_;
    mutable std::mutex mutex_;
    QMap<QString, resource_ptr> discovered_;
    QMap<QString, resource_ptr> lan_;
    QMap<QString, visa_resource_info_t> info_;
    resource_ptr current_;
    const visa_resource_info_t default_info_;
};

} // namespace dsq
