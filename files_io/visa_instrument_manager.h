#pragma once
// The process-wide registry of instrument resources: those found by discovery, those added by
// LAN address, their information records, and the current session that downloads go to. Used
// by one thread at a time: the GUI thread, or the worker of the one download it waits for.
#include "visa_resource.h"
#include "visa_resource_info.h"
#include "visa_resource_manager.h"

#include "signal_lib/lib_types.h"

#include <QByteArray>
#include <QMap>
#include <QString>
#include <QStringList>

#include <memory>
#include <string>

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
    // The LAN resource of that name, else the discovered one, else null.
    visa_resource_t* find_resource(const QString& resource_name) const;
    visa_resource_info_t get_resource_info(const QString& resource_name) const;
    bool set_symbolic_name(const QString& resource_name, const QString& symbolic_name);
    // Reopens the resource (fresh identity) and makes it current; false leaves none current.
    bool connect_resource(const QString& resource_name);
    QStringList get_discovered_names() const { return discovered_.keys(); }
    QStringList get_lan_names() const { return lan_.keys(); }

    // On the current resource; false, 0 or empty without one.
    bool check_alive();
    ViUInt32 write_bytes(const QByteArray& bytes);
    ViUInt32 write_command(const QString& command);
    QByteArray read_answer();
    QByteArray query(const QString& command);
    // Sends "IQDA " + header + the bytes unchanged in one write; true when all of it was written.
    bool send_waveform_bytes(const char* bytes, uint32 count, const std::string& header);

    // The resource name for a typed address (surrounding blanks ignored; a bare IPv6 address is
    // put in brackets so the name stays readable); false for anything else.
    static bool lan_resource_name(const QString& address, QString& resource_name);

private:
    // The send itself; download_error_ says why it failed.
    bool _send_waveform_bytes(const char* bytes, uint32 count, const std::string& header);

    visa_instrument_manager_t();
    void drop_resource(visa_resource_t* resource);

    std::unique_ptr<visa_resource_manager_t> manager_;
    QMap<QString, visa_resource_t*> discovered_;
    QMap<QString, visa_resource_t*> lan_;
    QMap<QString, visa_resource_info_t> info_;
    visa_resource_t* current_ = nullptr;
    QString download_error_;
    const visa_resource_info_t default_info_;
};

} // namespace dsq
