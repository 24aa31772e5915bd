#pragma once
// Quadrature amplitude keying, 4QAM to 4096QAM: square layouts for even bit counts, a 4 x 2
// rectangle for 8QAM and cross layouts (a square minus its corners) for the other odd counts.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_qam_t : public lib_constellation_base_t {
public:
    explicit lib_constellation_qam_t(int32 type);

    static bool generate_default_qam_constellation(uint32 count, lib_constellation_map_t& map, bool gray);
    // The layouts fill the map with unnormalised points on the half-integer grid.
    static bool generate_square_constellation(uint32 count, lib_constellation_map_t& map, bool gray);
    static bool generate_cross_constellation(uint32 count, lib_constellation_map_t& map, bool gray);

protected:
    bool _generate_default_constellation() override;

private:
    static void _generate_rect8_constellation(lib_constellation_map_t& map, bool gray);
    static void _generate_cross_plain(uint32 count, lib_constellation_map_t& map);
    static void _generate_cross_gray(uint32 count, lib_constellation_map_t& map);
};

} // namespace common_lib
} // namespace dsq
