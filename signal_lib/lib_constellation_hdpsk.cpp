/*
 * Phase-shifted differential PSK built on the PSK base. The default map is a PSK ring with twice
 * the point count, and symbols are mapped by the base's differential mapper.
 */
#include "lib_constellation_hdpsk.h"

#include "lib_common_type_cast.h"

namespace dsq {
namespace common_lib {

namespace {
constexpr fp64 k_pi = 3.14159265358979323846;
} // namespace

lib_constellation_hdpsk_t::lib_constellation_hdpsk_t(int32 type) : lib_constellation_psk_t(type)
{
    supported_types_ = {k_const_pi4_dqpsk, k_const_pi8_d8psk};
}

bool lib_constellation_hdpsk_t::get_symbol_iq_data(const std::vector<uint32>& symbols,
                                                   lib_iq_data_arr_t& out) const
{
    // With M = 4, step is pi/2 and offset is pi/4, so symbol 2 turns the phase by 5*pi/4. M = 0
    // gives zero here instead of dividing by zero.
    const fp64 half_step = point_number_ == 0 ? 0.0 : k_pi / point_number_;
    return _get_differential_iq_data("lib_constellation_hdpsk_t", map_, symbols, 2.0 * half_step, half_step,
                                     out);
}

void lib_constellation_hdpsk_t::_update_point_number_by_map()
{
    // An 8-point ring gives M = 4.
    point_number_ = static_cast<uint32>(map_.size() / 2);
    bits_per_symbol_ = _bits_for_points(point_number_);
}

bool lib_constellation_hdpsk_t::_generate_default_constellation()
{
    map_.clear();
    return generate_default_psk_constellation(2 * point_number_, map_, gray_);
}

} // namespace common_lib
} // namespace dsq
