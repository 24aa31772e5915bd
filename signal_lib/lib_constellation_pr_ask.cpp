/*
 * Phase-reversal ASK: a two-level default map built from the modulation depth, and the base lookup
 * followed by a sign flip on alternate symbols.
 */
#include "lib_constellation_pr_ask.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_constellation_pr_ask_t";
constexpr const char* k_builder = "generate_default_pr_ask_constellation";
} // namespace

lib_constellation_pr_ask_t::lib_constellation_pr_ask_t(int32 type) : lib_constellation_base_t(type)
{
    supported_types_ = {k_const_pr_ask};
    _update_point_number_by_type();
}

bool lib_constellation_pr_ask_t::get_symbol_iq_data(const std::vector<uint32>& symbols,
                                                    lib_iq_data_arr_t& out) const
{
    if (!lib_constellation_base_t::get_symbol_iq_data(symbols, out))
        return false;
    // Symbols {1, 1, 1} give {p, -p, p}, where p is the map point of symbol 1.
    for (std::size_t i = 1; i < out.size(); i += 2)
        out[i] = -out[i];
    return true;
}

bool lib_constellation_pr_ask_t::generate_default_pr_ask_constellation(uint32 count, lib_constellation_map_t& map,
                                                                      bool gray, fp64 depth)
{
    map.clear();
    // Any count other than 2 fails and leaves the map empty.
    if (count != 2) {
        report(k_class, k_builder, "Illegal Constellation Point!");
        return false;
    }
    // Both are warnings: the map is built unnumbered and with the given depth.
    if (gray)
        report(k_class, k_builder, "PR-ASK with Gray Code is NOT supported!");
    if (depth < -k_zero_floor || depth > 1.0 + k_zero_floor)
        report(k_class, k_builder, "Illegal modulation depth!");
    // With the default depth 0.9 the levels are 0.1 and 1 before normalize. A depth of 1 puts
    // symbol 0 at the origin.
    map[0] = {1.0 - depth, 0.0};
    map[1] = {1.0, 0.0};
    normalize(map);
    return true;
}

bool lib_constellation_pr_ask_t::_generate_default_constellation()
{
    map_.clear();
    // The depth is always the class default here.
    return generate_default_pr_ask_constellation(point_number_, map_, gray_, k_default_depth);
}

} // namespace common_lib
} // namespace dsq
