/*
 * A user-defined constellation. Its type is fixed to the custom code, and no default map exists,
 * so points come only from set_constellation. Each lookup re-runs the full validity check on the
 * stored map before it hands over to the base lookup.
 */
#include "lib_constellation_custom.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

lib_constellation_custom_t::lib_constellation_custom_t() : lib_constellation_base_t(k_const_custom)
{
    // Only the custom code is accepted, so set_constellation_type rejects every built-in type; the
    // point count stays at its default until a map is set.
    supported_types_ = {k_const_custom};
}

bool lib_constellation_custom_t::get_symbol_iq_data(const std::vector<uint32>& symbols,
                                                    lib_iq_data_arr_t& out) const
{
    // Runs on every call because the single-point setter does not validate; an invalid map gives
    // false and an empty out.
    if (check_constellation_map_validity(map_) != k_map_valid) {
        out.clear();
        report("lib_constellation_custom_t", "get_symbol_iq_data",
               "Try to generate IQ signal with illegal custom constellation!");
        return false;
    }
    return lib_constellation_base_t::get_symbol_iq_data(symbols, out);
}

} // namespace common_lib
} // namespace dsq
