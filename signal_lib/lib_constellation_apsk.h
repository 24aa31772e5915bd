#pragma once
// Amplitude and phase keying on concentric rings: 16APSK (4 + 12) and 32APSK (4 + 12 + 16).
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_apsk_t : public lib_constellation_base_t {
public:
    explicit lib_constellation_apsk_t(int32 type);

    static bool generate_default_apsk_constellation(uint32 count, lib_constellation_map_t& map, bool gray);

protected:
    bool _generate_default_constellation() override;
};

} // namespace common_lib
} // namespace dsq
