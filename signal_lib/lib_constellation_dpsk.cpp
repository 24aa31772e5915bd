#include "lib_constellation_dpsk.h"

#include "lib_common_type_cast.h"

namespace dsq {
namespace common_lib {

namespace {
constexpr fp64 k_pi = 3.14159265358979323846;
} // namespace

lib_constellation_dpsk_t::lib_constellation_dpsk_t(int32 type) : lib_constellation_psk_t(type)
{
    supported_types_ = {k_const_dbpsk, k_const_dqpsk, k_const_d8psk, k_const_d16psk};
}

bool lib_constellation_dpsk_t::get_symbol_iq_data(const std::vector<uint32>& symbols,
                                                  lib_iq_data_arr_t& out) const
{
    // The step uses the raw symbol value: neither the map nor the Gray numbering.
    const fp64 step = point_number_ == 0 ? 0.0 : 2.0 * k_pi / point_number_;
    return _get_differential_iq_data("lib_constellation_dpsk_t", map_, symbols, step, 0.0, out);
}

} // namespace common_lib
} // namespace dsq
