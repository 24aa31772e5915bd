/*
 * Produces default constellation maps. One free function dispatches on a type code, and the family
 * methods take an index within one family. Both derive a point count and pass it to the static
 * builder of the matching constellation class. Family methods report and return false for an index
 * out of range. The free function ignores builder results, so an unsupported code yields an empty
 * map.
 */
#include "lib_constellation_generator.h"

#include "lib_common_type_cast.h"
#include "lib_constellation_apsk.h"
#include "lib_constellation_ask.h"
#include "lib_constellation_fsk.h"
#include "lib_constellation_pr_ask.h"
#include "lib_constellation_psk.h"
#include "lib_constellation_qam.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

namespace {

constexpr const char* k_class = "lib_constellation_generator_t";

// Returns false so that callers can return its result directly.
bool report_family_error(const char* function, const char* family)
{
    report_line(k_class, "::", function, " Report : Error ", family, " Type!");
    return false;
}

} // namespace

lib_constellation_map_t generate_default_constellation_map(uint32 type, bool gray)
{
    lib_constellation_map_t map;
    // The custom and unknown codes give 0 points, with a report from the type table.
    const uint32 count = lib_common_type_cast_t::get_constellation_point(type);
    switch (type) {
    case k_const_2ask:
        lib_constellation_ask_t::generate_default_ask_constellation(count, map, gray);
        break;
    case k_const_pr_ask:
        // The built-in PR-ASK map always uses the class's default depth.
        lib_constellation_pr_ask_t::generate_default_pr_ask_constellation(
            count, map, gray, lib_constellation_pr_ask_t::k_default_depth);
        break;
    case k_const_bpsk: case k_const_qpsk: case k_const_oqpsk: case k_const_8psk: case k_const_16psk:
    // Differential types use the plain PSK map of the same size.
    case k_const_dbpsk: case k_const_dqpsk: case k_const_d8psk: case k_const_d16psk:
        lib_constellation_psk_t::generate_default_psk_constellation(count, map, gray);
        break;
    case k_const_pi4_dqpsk: case k_const_pi8_d8psk:
        // These types use a PSK map of twice the size: 4 points become 8 and 8 become 16.
        lib_constellation_psk_t::generate_default_psk_constellation(2 * count, map, gray);
        break;
    case k_const_16apsk: case k_const_32apsk:
        lib_constellation_apsk_t::generate_default_apsk_constellation(count, map, gray);
        break;
    default:
        // QAM codes 15 to 25 take counts 4 to 4096 from the type table.
        if (type >= k_const_4qam && type <= k_const_4096qam)
            lib_constellation_qam_t::generate_default_qam_constellation(count, map, gray);
        break; // FSK and custom maps come from their own classes
    }
    return map;
}

bool lib_constellation_generator_t::generate_default_ask_constellation(uint32 index, lib_constellation_map_t& map,
                                                                       bool gray)
{
    // Index 0 to 3 gives 2u << index: 2, 4, 8 or 16 points.
    if (index > 3)
        return report_family_error("generate_default_ask_constellation", "ASK");
    return lib_constellation_ask_t::generate_default_ask_constellation(2u << index, map, gray);
}

bool lib_constellation_generator_t::generate_default_psk_constellation(uint32 index, lib_constellation_map_t& map,
                                                                       bool gray)
{
    // Index 10 gives 16 points; indices 4 to 7 repeat the counts of 0 to 3.
    static const uint32 counts[] = {2, 4, 8, 16, 2, 4, 8, 16, 4, 8, 16};
    if (index > 10)
        return report_family_error("generate_default_psk_constellation", "PSK");
    return lib_constellation_psk_t::generate_default_psk_constellation(counts[index], map, gray);
}

bool lib_constellation_generator_t::generate_default_qam_constellation(uint32 index, lib_constellation_map_t& map,
                                                                       bool gray)
{
    if (index > 10)
        return report_family_error("generate_default_qam_constellation", "QAM");
    // Index 0 gives 4 points and index 10 gives 4096.
    return lib_constellation_qam_t::generate_default_qam_constellation(4u << index, map, gray);
}

bool lib_constellation_generator_t::generate_default_apsk_constellation(uint32 index, lib_constellation_map_t& map,
                                                                        bool gray)
{
    if (index > 1)
        return report_family_error("generate_default_apsk_constellation", "APSK");
    // Index 0 gives 16 points and index 1 gives 32.
    return lib_constellation_apsk_t::generate_default_apsk_constellation(16u << index, map, gray);
}

bool lib_constellation_generator_t::generate_default_pr_ask_constellation(lib_constellation_map_t& map, fp64 depth)
{
    // Always 2 points with plain numbering; only the depth comes from the caller.
    return lib_constellation_pr_ask_t::generate_default_pr_ask_constellation(2, map, false, depth);
}

bool lib_constellation_generator_t::generate_default_fsk_constellation(uint32 index, lib_constellation_map_t& map,
                                                                       bool gray)
{
    // Index 4 gives 2 points, the same as index 0.
    static const uint32 counts[] = {2, 4, 8, 16, 2};
    if (index > 4)
        return report_family_error("generate_default_fsk_constellation", "FSK");
    return lib_constellation_fsk_t::generate_default_fsk_constellation(counts[index], map, gray);
}

} // namespace common_lib
} // namespace dsq
