#pragma once
// Amplitude keying: levels 1 .. M on the I axis, RMS-normalised.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_ask_t : public lib_constellation_base_t {
public:
    explicit lib_constellation_ask_t(int32 type);

    static bool generate_default_ask_constellation(uint32 count, lib_constellation_map_t& map, bool gray);

protected:
    bool _generate_default_constellation() override;
};

} // namespace common_lib
} // namespace dsq
