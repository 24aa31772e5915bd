#pragma once
// pi/M-shifted differential PSK (PI/4-DQPSK, PI/8-D8PSK): symbol s turns the phase by
// (2s + 1) * pi / M. The map holds the 2M-point PSK ring; the point count is M.
#include "lib_constellation_psk.h"

namespace dsq {
namespace common_lib {

class lib_constellation_hdpsk_t : public lib_constellation_psk_t {
public:
    explicit lib_constellation_hdpsk_t(int32 type);

    bool get_symbol_iq_data(const std::vector<uint32>& symbols, lib_iq_data_arr_t& out) const override;

protected:
    void _update_point_number_by_map() override;
    bool _generate_default_constellation() override;
};

} // namespace common_lib
} // namespace dsq
