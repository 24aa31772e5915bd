/*
 * Maps protocol type codes to their state-file texts and back. Both lookups share one table that
 * is built on first use. Neither lookup throws: failures come back as an empty text or a false
 * result.
 */
#include "cfg_protocol_base.h"

#include "lib_xml_common.h"
#include "signal_lib/lib_report.h"

namespace dsq {

const std::map<int, std::string>& protocol_type_names()
{
    // Built on first use, so no static initialiser elsewhere can see it half made.
    static const std::map<int, std::string> table = {
        {protocol_type::empty, "Empty Protocol"},
        {protocol_type::bluetooth_le, "Bluetooth LE"},
        {protocol_type::bluetooth_br_edr, "Bluetooth BR/EDR"},
        {protocol_type::custom_ofdm, "Custom OFDM"},
        {protocol_type::ieee_802154_oqpsk_bpsk, "802.15.4 OQPSK BPSK"},
        {protocol_type::ieee_802154_sun_fsk, "802.15.4 SUN FSK"},
        {protocol_type::ieee_802154_sun_ofdm, "802.15.4 SUN OFDM"},
        {protocol_type::itu_t_g9959, "Z-wave"},
        {protocol_type::custom_iq, "Custom IQ"},
        {protocol_type::toolkit, "Toolkit"}};
    return table;
}

std::string get_protocol_type_name(int protocol_type)
{
    std::string text;
    // An unknown code, for example 10, leaves text empty and reports here under the class's own
    // name, so callers only see "".
    if (!common_lib::lib_xml_common_t::get_enum_text(protocol_type_names(), protocol_type, text)) {
        report("cfg_protocol_base_t", "get_protocol_type_name", "Unknown protocol type code ", protocol_type, ".");
    }
    return text;
}

bool get_protocol_type_by_name(const std::string& text, int* protocol_type)
{
    // A null output pointer is refused before the table is searched.
    if (protocol_type == nullptr) {
        return false;
    }
    // The search scans the whole table for an exact text. "toolkit" in lower case finds nothing
    // and leaves the output unchanged.
    return common_lib::lib_xml_common_t::get_enum_value(protocol_type_names(), text, *protocol_type);
}

} // namespace dsq
