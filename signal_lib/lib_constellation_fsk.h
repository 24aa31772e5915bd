#pragma once
// Frequency keying (2FSK, MSK, 4FSK, 8FSK, 16FSK): the map holds normalised frequencies on I.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_fsk_t : public lib_constellation_base_t {
public:
    explicit lib_constellation_fsk_t(int32 type);

    // Held samples are scaled by 1/ratio so that one symbol's samples add up to its value.
    void deal_oversampling(const lib_iq_data_arr_t& in, uint32 ratio, lib_iq_data_arr_t& out) const override;

    static bool generate_default_fsk_constellation(uint32 count, lib_constellation_map_t& map, bool gray);

protected:
    bool _generate_default_constellation() override;
    int32 _get_oversampling_type() const override;
};

} // namespace common_lib
} // namespace dsq
