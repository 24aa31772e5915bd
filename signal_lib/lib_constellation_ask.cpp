#include "lib_constellation_ask.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"
#include "plib.h"

namespace dsq {
namespace common_lib {

lib_constellation_ask_t::lib_constellation_ask_t(int32 type) : lib_constellation_base_t(type)
{
    supported_types_ = {k_const_2ask};
    _update_point_number_by_type();
}

bool lib_constellation_ask_t::generate_default_ask_constellation(uint32 count, lib_constellation_map_t& map,
                                                                bool gray)
{
    map.clear();
    // On rejection the map stays empty, cleared just above.
    if (!plib_t::is_power_of_2(count)) {
        report("lib_constellation_ask_t", "generate_default_ask_constellation", "Illegal Constellation Point!");
        return false;
    }
    // Levels 1 .. count: no level at zero amplitude.
    for (uint32 i = 0; i < count; ++i)
        map[_symbol_key(i, gray)] = {static_cast<fp64>(i) + 1.0, 0.0};
    // Example with 2 points: levels 1 and 2 have RMS sqrt(2.5) ≈ 1.581, so they become about 0.632
    // and 1.265.
    normalize(map);
    return true;
}

bool lib_constellation_ask_t::_generate_default_constellation()
{
    map_.clear();
    return generate_default_ask_constellation(point_number_, map_, gray_);
}

} // namespace common_lib
} // namespace dsq
