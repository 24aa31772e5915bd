#include "lib_constellation_fsk.h"

#include "lib_common_type_cast.h"
#include "lib_oversampling.h"
#include "lib_report.h"
#include "plib.h"

namespace dsq {
namespace common_lib {

lib_constellation_fsk_t::lib_constellation_fsk_t(int32 type) : lib_constellation_base_t(type)
{
    gray_ = false;
    supported_types_ = {k_const_2fsk, k_const_4fsk, k_const_8fsk, k_const_16fsk, k_const_msk};
    _update_point_number_by_type();
}

void lib_constellation_fsk_t::deal_oversampling(const lib_iq_data_arr_t& in, uint32 ratio,
                                                lib_iq_data_arr_t& out) const
{
    lib_constellation_base_t::deal_oversampling(in, ratio, out);
    if (_get_oversampling_type() != k_oversampling_sample_hold || ratio == 0)
        return;
    const fp64 scale = 1.0 / ratio;
    for (auto& sample : out)
        sample *= scale;
}

bool lib_constellation_fsk_t::generate_default_fsk_constellation(uint32 count, lib_constellation_map_t& map,
                                                                bool gray)
{
    map.clear();
    if (!plib_t::is_power_of_2(count)) {
        report("lib_constellation_fsk_t", "generate_default_fsk_constellation", "Illegal Constellation Point!");
        return false;
    }
    // The lower half of the symbols runs up from the lowest frequency, the upper half down from
    // the highest.
    const fp64 centre = (static_cast<fp64>(count) - 1.0) / 2.0;
    const uint32 half = count / 2;
    for (uint32 i = 0; i < half; ++i)
        map[_symbol_key(i, gray)] = {i - centre, 0.0};
    for (uint32 j = 0; j < half; ++j)
        map[_symbol_key(half + j, gray)] = {centre - j, 0.0};
    normalize_by_max(map); // a one-point request leaves the map empty; the report says so
    return true;
}

bool lib_constellation_fsk_t::_generate_default_constellation()
{
    map_.clear();
    return generate_default_fsk_constellation(point_number_, map_, gray_);
}

int32 lib_constellation_fsk_t::_get_oversampling_type() const
{
    // Without a filter, or with a gaussian one, each symbol is held over its samples.
    return (filter_type_ == 0 || filter_type_ == 3) ? k_oversampling_sample_hold : k_oversampling_insert_zero;
}

} // namespace common_lib
} // namespace dsq
