/*
 * Forwards each shell operation to the process-wide instrument registry, whose pointer the
 * constructor fetches once; facades keep no other state, so every facade shares one registry and
 * its current session.
 */
#include "visa_comm_facade.h"

namespace dsq {

visa_comm_facade_t::visa_comm_facade_t() : manager_(visa_instrument_manager_t::instance()) {}

void visa_comm_facade_t::refresh_resources()
{
    manager_->refresh_resources();
}

void visa_comm_facade_t::add_lan_resource(const QString& address)
{
    manager_->add_lan_resource(address);
}

void visa_comm_facade_t::remove_lan_resource(const QString& resource_name)
{
    manager_->remove_lan_resource(resource_name);
}

bool visa_comm_facade_t::set_symbolic_name(const QString& resource_name, const QString& symbolic_name)
{
    return manager_->set_symbolic_name(resource_name, symbolic_name);
}

bool visa_comm_facade_t::connect_resource(const QString& resource_name)
{
    return manager_->connect_resource(resource_name);
}

bool visa_comm_facade_t::send_waveform_file(const char* bytes, uint32 count)
{
    // An empty header makes the message "IQDA " followed directly by the bytes; the registry
    // refuses a null bytes pointer with a non-zero count.
    return manager_->send_waveform_bytes(bytes, count, std::string());
}

QStringList visa_comm_facade_t::get_discovered_names() const
{
    return manager_->get_discovered_names();
}

QStringList visa_comm_facade_t::get_lan_names() const
{
    return manager_->get_lan_names();
}

visa_resource_info_t visa_comm_facade_t::get_resource_info(const QString& resource_name) const
{
    return manager_->get_resource_info(resource_name);
}

} // namespace dsq
