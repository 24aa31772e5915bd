#pragma once
// Phase keying: BPSK, QPSK, 8PSK, 16PSK, and the base of OQPSK and the differential classes.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_psk_t : public lib_constellation_base_t {
public:
    explicit lib_constellation_psk_t(int32 type);

    static bool generate_default_psk_constellation(uint32 count, lib_constellation_map_t& map, bool gray);

protected:
    bool _generate_default_constellation() override;

    // Differential mapping: the first output is the unit point at the phase of the first symbol's
    // map point; each following symbol s turns the phase by s * step + offset.
    static bool _get_differential_iq_data(const char* class_name, const lib_constellation_map_t& map,
                                          const std::vector<uint32>& symbols, fp64 step, fp64 offset,
                                          lib_iq_data_arr_t& out);
};

} // namespace common_lib
} // namespace dsq
