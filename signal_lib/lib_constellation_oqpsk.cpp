/*
 * Registers OQPSK as the only supported type. Mapping and the default map come from the PSK base.
 */
#include "lib_constellation_oqpsk.h"

#include "lib_common_type_cast.h"

namespace dsq {
namespace common_lib {

lib_constellation_oqpsk_t::lib_constellation_oqpsk_t(int32 type) : lib_constellation_psk_t(type)
{
    supported_types_ = {k_const_oqpsk};
}

} // namespace common_lib
} // namespace dsq
