#pragma once
// Differential PSK (DBPSK, DQPSK, D8PSK, D16PSK): symbol s turns the phase by s * 2pi / M.
#include "lib_constellation_psk.h"

namespace dsq {
namespace common_lib {

class lib_constellation_dpsk_t : public lib_constellation_psk_t {
public:
    explicit lib_constellation_dpsk_t(int32 type);

    bool get_symbol_iq_data(const std::vector<uint32>& symbols, lib_iq_data_arr_t& out) const override;
};

} // namespace common_lib
} // namespace dsq
