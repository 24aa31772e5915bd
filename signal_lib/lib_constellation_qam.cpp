/*
 * Builds default QAM maps from the point count. 8 points go to a 4 x 2 rectangle, perfect squares
 * to a square grid, and the other powers of 2 from 32 up to a cross. The layout builders clear the
 * map and fill it on a half-integer grid; only generate_default_qam_constellation normalizes it
 * afterwards. With Gray set, keys come from separate Gray codes of the column and row bits.
 */
#include "lib_constellation_qam.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"
#include "plib.h"

#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

constexpr const char* k_class = "lib_constellation_qam_t";
constexpr const char* k_builder = "generate_default_qam_constellation";

uint32 rounded_sqrt(uint32 n)
{
    // Rounds the floating-point root, so 64 gives exactly 8.
    return static_cast<uint32>(std::lround(std::sqrt(static_cast<fp64>(n))));
}

uint32 rounded_log2(uint32 n)
{
    return static_cast<uint32>(std::lround(std::log2(static_cast<fp64>(n))));
}

// Gray-codes the low `bits` bits and the bits above them separately: one code per axis.
uint32 gray_per_axis(uint32 u, uint32 bits)
{
    // For u = 6 and bits = 2, the high part 1 and the low part 2 are coded separately and joined
    // as (code(1) << 2) + code(2).
    return (gray_encode(u >> bits) << bits) + gray_encode(u & ((1u << bits) - 1));
}

} // namespace

lib_constellation_qam_t::lib_constellation_qam_t(int32 type) : lib_constellation_base_t(type)
{
    for (int32 code = k_const_4qam; code <= static_cast<int32>(k_const_4096qam); ++code)
        supported_types_.push_back(code);
    _update_point_number_by_type();
}

bool lib_constellation_qam_t::generate_default_qam_constellation(uint32 count, lib_constellation_map_t& map,
                                                                bool gray)
{
    map.clear();
    // Below 4 points there is no QAM grid; 0 falls through to the square layout's refusal.
    if ((!plib_t::is_power_of_2(count) && count >= 4) || (count >= 1 && count < 4)) {
        report(k_class, k_builder, "Illegal Constellation Point!");
        return false;
    }
    bool built = true;
    // Counts 8, 32, 128, 512 and 2048 are not squares. 8 is too small for the cross, which needs
    // at least 32.
    if (count == 8)
        _generate_rect8_constellation(map, gray);
    else if (plib_t::is_perfect_square(count))
        built = generate_square_constellation(count, map, gray);
    else
        built = generate_cross_constellation(count, map, gray);
    if (!built) {
        report(k_class, k_builder, "Error occurred!");
        return false;
    }
    normalize(map);
    return true;
}

bool lib_constellation_qam_t::generate_square_constellation(uint32 count, lib_constellation_map_t& map, bool gray)
{
    map.clear();
    if (!plib_t::is_perfect_square(count) || !plib_t::is_power_of_2(count)) {
        report_line("Function generate_square_constellation in lib_constellation_qam Report: Illegal symbol number ",
                    count, "! Must be square number and power of 2!");
        return false;
    }
    // Row by row from the top left: I grows with the low bits of i, Q falls with the high bits.
    const uint32 side = rounded_sqrt(count);
    const uint32 bits = rounded_log2(side);
    const fp64 centre = (side - 1.0) / 2.0;
    for (uint32 i = 0; i < count; ++i) {
        const uint32 key = gray ? gray_per_axis(i, bits) : i;
        map[key] = {(i % side) - centre, centre - (i / side)};
    }
    return true;
}

bool lib_constellation_qam_t::generate_cross_constellation(uint32 count, lib_constellation_map_t& map, bool gray)
{
    map.clear();
    const uint32 half = count / 2;
    // Count 32 passes with half 16. Count 64 fails, since its half, 32, is not a square.
    if (!plib_t::is_perfect_square(half) || !plib_t::is_power_of_2(half) || count < 32) {
        report_line("Function generate_cross_constellation in lib_constellation_qam Report: Illegal symbol number ",
                    count, "! Half number must be square number and power of 2!");
        return false;
    }
    if (gray)
        _generate_cross_gray(count, map);
    else
        _generate_cross_plain(count, map);
    return true;
}

bool lib_constellation_qam_t::_generate_default_constellation()
{
    map_.clear();
    return generate_default_qam_constellation(point_number_, map_, gray_);
}

void lib_constellation_qam_t::_generate_rect8_constellation(lib_constellation_map_t& map, bool gray)
{
    for (uint32 i = 0; i < 8; ++i) {
        // The column is i & 3 and the row is i >> 2, so i = 6 is column 2, row 1, at (0.5, -0.5).
        // Gray codes the column and the row separately.
        const uint32 key = gray ? gray_encode(i & 3) + 4 * gray_encode(i >> 2) : i;
        map[key] = {(i & 3) - 1.5, 0.5 - (i >> 2)};
    }
}

// An s-column centre block of s + 2e rows with e-column arms of s rows on both sides.
void lib_constellation_qam_t::_generate_cross_plain(uint32 count, lib_constellation_map_t& map)
{
    // For count 32: s = 4, q = 4, e = 1, w = 6, c = 1.5, d = 2.5. This gives the 6 x 6 grid
    // without its four corners, with keys running column by column from the left arm at I = -2.5
    // to the right arm at I = 2.5.
    const uint32 s = rounded_sqrt(count / 2);
    const uint32 q = count / 8;
    const uint32 e = q / s;
    const uint32 w = s + 2 * e;
    const fp64 c = (s - 1.0) / 2.0;
    const fp64 d = e + c;
    for (uint32 k = 0; k < q; ++k) // left arm
        map[k] = {(k / s) - d, (k % s) - c};
    for (uint32 j = 0; j < count - 2 * q; ++j) // centre block
        map[q + j] = {(j / w) - c, (j % w) - d};
    for (uint32 j = 0; j < q; ++j) // right arm
        map[count - q + j] = {(j / s) + c + 1.0, (j % s) - c};
}

// The top symbol bit (count/2) mirrors I; each region Gray-codes its rows and columns.
void lib_constellation_qam_t::_generate_cross_gray(uint32 count, lib_constellation_map_t& map)
{
    // For count 32: s = 4, q = 4, e = 1, mirror 16, bs = 2, be = 0, c = 1.5. Keys below mirror
    // hold points with negative I, and key + mirror holds their reflection in I.
    const uint32 s = rounded_sqrt(count / 2);
    const uint32 q = count / 8;
    const uint32 e = q / s;
    const uint32 mirror = count / 2;
    const uint32 bs = rounded_log2(s);
    const uint32 be = rounded_log2(e);
    const fp64 c = (s - 1.0) / 2.0;
    // Rows above and below the s x s square.
    for (uint32 u = 0; u < count / 32; ++u) {
        // Bits be and be + 1 above k0 choose the outer or inner column and the top or bottom row.
        // For count 32 the single pass writes keys 0 to 3 and 16 to 19 at Q = +-2.5.
        const uint32 k0 = (gray_encode(u >> be) << (be + 2)) + gray_encode(u % e);
        const uint32 r = u / e;
        const uint32 t = u % e;
        const fp64 a = r - c;
        const fp64 top = c + 1.0 + t;
        const fp64 inner = -0.5 - r;
        map[k0] = {a, top};
        map[k0 + mirror] = {-a, top};
        map[k0 + e] = {inner, top};
        map[k0 + e + mirror] = {-inner, top};
        map[k0 + 3 * e] = {inner, -top};
        map[k0 + 3 * e + mirror] = {-inner, -top};
        map[k0 + 2 * e] = {a, -top};
        map[k0 + 2 * e + mirror] = {-a, -top};
    }
    // Left and right arms.
    for (uint32 u = 0; u < q; ++u) {
        // Arm keys follow the row keys from q up. For count 32, keys 4 to 7 sit at I = -2.5.
        const uint32 key = gray_per_axis(u, bs) + q;
        const fp64 i_value = -c - 1.0 - (u / s);
        const fp64 q_value = c - (u % s);
        map[key] = {i_value, q_value};
        map[key + mirror] = {-i_value, q_value};
    }
    // The s x s square.
    for (uint32 u = 0; u < mirror - 2 * q; ++u) {
        // Square keys start at 2q. For count 32, keys 8 to 15 fill the columns I = -0.5 and -1.5.
        const uint32 key = gray_per_axis(u, bs) + 2 * q;
        const fp64 i_value = -0.5 - (u / s);
        const fp64 q_value = c - (u % s);
        map[key] = {i_value, q_value};
        map[key + mirror] = {-i_value, q_value};
    }
}

} // namespace common_lib
} // namespace dsq
