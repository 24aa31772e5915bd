/*
 * Holds the only non-template part of the enumeration table helpers.
 */
#include "lib_xml_common.h"

#include "signal_lib/lib_report.h"

namespace dsq {
namespace common_lib {

void lib_xml_common_t::_report_empty_table()
{
    report_line("lib_xml_common_t::get_enum_value Warning : Empty enum string mapping!");
}

} // namespace common_lib
} // namespace dsq
