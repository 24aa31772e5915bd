/*
 * Builds default phase-keyed maps and maps symbols differentially for the derived classes.
 * generate_default_psk_constellation chooses the layout from the point count.
 * _get_differential_iq_data uses the map only for the first symbol and builds unit points from an
 * accumulated phase.
 */
#include "lib_constellation_psk.h"

#include "lib_common_type_cast.h"
#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <cmath>
#include <new>

namespace dsq {
namespace common_lib {

namespace {
constexpr fp64 k_pi = 3.14159265358979323846;
} // namespace

lib_constellation_psk_t::lib_constellation_psk_t(int32 type) : lib_constellation_base_t(type)
{
    supported_types_ = {k_const_bpsk, k_const_qpsk, k_const_8psk, k_const_16psk};
    // The point number comes from the type code once the supported types are set.
    _update_point_number_by_type();
}

bool lib_constellation_psk_t::generate_default_psk_constellation(uint32 count, lib_constellation_map_t& map,
                                                                bool gray)
{
    map.clear();
    // A count that is not a power of 2 fails and leaves the map empty.
    if (!plib_t::is_power_of_2(count)) {
        report("lib_constellation_psk_t", "generate_default_psk_constellation", "Illegal Constellation Point!");
        return false;
    }
    if (count == 2) {
        map[0] = {-1.0, 0.0};
        map[1] = {1.0, 0.0};
    } else if (count == 4) {
        // Bit 0 gives the sign of I (0 negative), bit 1 the sign of Q (0 positive): already Gray.
        map[0] = {-1.0, 1.0};
        map[1] = {1.0, 1.0};
        map[2] = {-1.0, -1.0};
        map[3] = {1.0, -1.0};
    } else {
        for (uint32 i = 0; i < count; ++i) {
            // For count 8, i = 3 sits at 3*pi/4. The key for point i comes from _symbol_key with
            // the Gray flag.
            const fp64 phase = 2.0 * k_pi * i / count;
            map[_symbol_key(i, gray)] = {std::cos(phase), std::sin(phase)};
        }
    }
    normalize(map);
    return true;
}

bool lib_constellation_psk_t::_generate_default_constellation()
{
    map_.clear();
    return generate_default_psk_constellation(point_number_, map_, gray_);
}

bool lib_constellation_psk_t::_get_differential_iq_data(const char* class_name, const lib_constellation_map_t& map,
                                                        const std::vector<uint32>& symbols, fp64 step,
                                                        fp64 offset, lib_iq_data_arr_t& out)
{
    out.clear();
    if (symbols.empty()) {
        report(class_name, "get_symbol_iq_data", "Symbol array is empty!");
        return false;
    }
    // Only the first symbol must be in the map. Later symbols are used as numbers in the phase
    // step and are never looked up.
    const auto first = map.find(symbols.front());
    if (first == map.end()) {
        report(class_name, "get_symbol_iq_data", "Symbol ", symbols.front(), " NOT FOUND!");
        return false;
    }
    try {
        out.reserve(symbols.size());
        // The phase accumulates without wrapping; every point has magnitude 1.
        fp64 theta = plib_t::get_complex_phase(first->second);
        out.emplace_back(std::cos(theta), std::sin(theta));
        for (std::size_t i = 1; i < symbols.size(); ++i) {
            // A stop request discards the partial output.
            if (stop_requested_at(i)) {
                out.clear();
                return false;
            }
            // With step pi/2 and offset pi/4, a symbol 3 adds 7*pi/4 to theta.
            theta += symbols[i] * step + offset;
            out.emplace_back(std::cos(theta), std::sin(theta));
        }
    } catch (const std::bad_alloc& e) {
        out.clear();
        report_line("\033[0;31m", "get_symbol_iq_data", e.what(), "\033[0m");
        return false;
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
