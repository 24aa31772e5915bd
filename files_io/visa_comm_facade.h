#pragma once
// The thin object through which the application shell reaches the instrument registry; each
// operation forwards to the registry operation of the same name.
#include "visa_instrument_manager.h"

namespace dsq {

class visa_comm_facade_t {
public:
    visa_comm_facade_t();

    void refresh_resources();
    void add_lan_resource(const QString& address);
    void remove_lan_resource(const QString& resource_name);
    bool set_symbolic_name(const QString& resource_name, const QString& symbolic_name);
    bool connect_resource(const QString& resource_name);
    // The file's bytes after "IQDA ", unchanged, to the current session.
    bool send_waveform_file(const char* bytes, uint32 count);
    QStringList get_discovered_names() const;
    QStringList get_lan_names() const;
    visa_resource_info_t get_resource_info(const QString& resource_name) const;

private:
    visa_instrument_manager_t* manager_;
};

} // namespace dsq
