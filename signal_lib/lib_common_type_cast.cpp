/*
 * Answers questions about constellation type codes. A fixed table indexed by the code gives each
 * built-in type's point count, and a truncated log2 of that count gives bits per symbol. The code
 * ranges sort types into modulator families and pick out the valid PN codes. One helper widens a
 * real array to complex samples.
 */
#include "lib_common_type_cast.h"

#include "lib_report.h"

#include <cmath>

namespace dsq {
namespace common_lib {

namespace {

// Indexed directly by type code, so the entries must stay in enum order (codes 0 to 30); the
// static_assert below checks only that there are 31 of them.
constexpr uint32 k_point_counts[] = {
    2, 2, 2, 4, 4, 8, 16,                                  // 2ASK .. 16PSK
    2, 4, 4, 8, 8, 16,                                     // DBPSK .. D16PSK
    16, 32,                                                // APSK
    4, 8, 16, 32, 64, 128, 256, 512, 1024, 2048, 4096,     // QAM
    2, 2, 4, 8, 16,                                        // 2FSK, MSK, 4FSK .. 16FSK
};
static_assert(sizeof(k_point_counts) / sizeof(k_point_counts[0]) == k_const_custom,
              "one point count per built-in type");

int32 truncated_log2(uint32 n)
{
    // Zero is handled apart because log2(0) is minus infinity; the cast truncates, so 6 points
    // give 2 bits and 4096 give 12.
    return n == 0 ? 0 : static_cast<int32>(std::log2(static_cast<fp64>(n)));
}

} // namespace

uint32 lib_common_type_cast_t::get_constellation_point(uint32 type)
{
    // Covers k_const_custom itself, whose point count comes from the caller rather than the table.
    if (type >= k_const_custom) {
        report("lib_common_type_cast_t", "get_constellation_point", "Error Constellation Type!");
        return 0;
    }
    return k_point_counts[type];
}

int32 lib_common_type_cast_t::get_bits_per_symbol(uint32 type, int32 custom_points)
{
    // A custom count below 1 gives 0 bits; 12 custom points give truncated log2(12) = 3.
    if (type == k_const_custom)
        return custom_points < 1 ? 0 : truncated_log2(static_cast<uint32>(custom_points));
    return truncated_log2(get_constellation_point(type)); // 0 for unknown codes
}

bool lib_common_type_cast_t::check_prbs_type(uint32 code)
{
    return code <= 5;
}

uint32 lib_common_type_cast_t::get_modulator_type(uint32 type)
{
    // 25 is the 4096QAM code and 30 the 16FSK code, the last codes of their families.
    if (type <= 25)
        return 0;
    return type <= 30 ? 1 : 2;
}

void lib_common_type_cast_t::real_to_complex_arr(const std::vector<fp64>& in, lib_iq_data_arr_t& out)
{
    // Any earlier contents of out are dropped; each real x becomes the sample (x, 0).
    out.clear();
    out.reserve(in.size());
    for (const fp64 x : in)
        out.emplace_back(x, 0.0);
}

} // namespace common_lib
} // namespace dsq
