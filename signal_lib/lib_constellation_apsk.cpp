/*
 * Builds 16APSK and 32APSK maps from fixed ring tables. Each ring's symbols are spread evenly
 * round its circle from the ring's phase offset, and the whole map is then RMS-normalised. An
 * instance records its supported types and takes its point count from its type code. Regeneration
 * passes that count and the Gray flag to the static builder.
 */
#include "lib_constellation_apsk.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"

#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

constexpr fp64 k_pi = 3.14159265358979323846;

// One ring: its radius, the phase of its first point and the symbols of its points in order.
struct apsk_ring_t {
    fp64 radius;
    fp64 offset;
    std::vector<uint32> plain;
    std::vector<uint32> gray;
};

const std::vector<apsk_ring_t>& apsk16_rings()
{
    // Function-local static, built once on first use and shared by every later call.
    static const std::vector<apsk_ring_t> rings = {
        {1.0, k_pi / 4, {12, 13, 14, 15}, {12, 14, 15, 13}},
        // The middle ring starts at pi/4 too: the same point set as one starting at pi/12.
        {2.84, k_pi / 4, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11}, {0, 8, 10, 2, 6, 7, 3, 11, 9, 1, 5, 4}},
    };
    return rings;
}

const std::vector<apsk_ring_t>& apsk32_rings()
{
    static const std::vector<apsk_ring_t> rings = {
        {1.0, k_pi / 4, {28, 29, 30, 31}, {17, 21, 23, 19}},
        {2.84, k_pi / 4, {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27},
         {0, 1, 5, 4, 20, 22, 6, 7, 3, 2, 18, 16}},
        {5.27, k_pi / 8, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15},
         {8, 25, 9, 13, 29, 12, 28, 30, 14, 31, 15, 11, 27, 10, 26, 24}},
    };
    return rings;
}

} // namespace

lib_constellation_apsk_t::lib_constellation_apsk_t(int32 type) : lib_constellation_base_t(type)
{
    supported_types_ = {k_const_16apsk, k_const_32apsk};
    _update_point_number_by_type();
}

bool lib_constellation_apsk_t::generate_default_apsk_constellation(uint32 count, lib_constellation_map_t& map,
                                                                  bool gray)
{
    map.clear();
    // Only the two ring tables exist, so any other count leaves the map empty and fails.
    if (count != 16 && count != 32) {
        report("lib_constellation_apsk_t", "generate_default_apsk_constellation", "Illegal Constellation Point!");
        return false;
    }
    for (const apsk_ring_t& ring : count == 16 ? apsk16_rings() : apsk32_rings()) {
        const std::vector<uint32>& symbols = gray ? ring.gray : ring.plain;
        const std::size_t n = symbols.size();
        for (std::size_t k = 0; k < n; ++k) {
            // Example: on the 12-point ring with offset pi/4, k = 1 lands at pi/4 + pi/6 = 5pi/12.
            const fp64 phase = ring.offset + 2.0 * k_pi * k / n;
            map.emplace(symbols[k], std::polar(ring.radius, phase)); // never overwrites a symbol
        }
    }
    normalize(map);
    return true;
}

bool lib_constellation_apsk_t::_generate_default_constellation()
{
    map_.clear();
    // point_number_ came from the type code, so a type other than 16APSK or 32APSK reaches the
    // count check and fails.
    return generate_default_apsk_constellation(point_number_, map_, gray_);
}

} // namespace common_lib
} // namespace dsq
