/*
 * Holds a constellation's state: its symbol map, its type code with the derived point count and
 * bits per symbol, and its Gray and filter settings. Setters replace single points, every point,
 * or the whole validated map. The lookup turns symbol sequences into IQ samples. Subclasses supply
 * the supported types, the default map builder and the oversampling policy. set_constellation_type
 * only updates the point count, so update_constellation must follow to rebuild the map. The static
 * helpers normalise, validate and move points between the map and arrays in ascending symbol
 * order.
 */
#include "lib_constellation_base.h"

#include "lib_common_type_cast.h"
#include "lib_normalization.h"
#include "lib_oversampling.h"
#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <set>

namespace dsq {
namespace common_lib {

namespace {

constexpr const char* k_class = "lib_constellation_base_t";
constexpr const char* k_validity_prefix = "lib_constellation_base_t::check_constellation_map_validity Report:\n";

bool points_coincide(const std::complex<fp64>& a, const std::complex<fp64>& b)
{
    // Each axis is tested on its own against k_zero_floor (a box, not a circle), and the
    // comparison is strict.
    return std::abs(a.real() - b.real()) < k_zero_floor && std::abs(a.imag() - b.imag()) < k_zero_floor;
}

// True when two points coincide. Sweeps the points in ascending I; the window holds the Q values
// of the points whose I lies within the tolerance of the current one, so each point is compared
// only with its near neighbours: O(N log N) instead of all pairs.
bool has_coincident_points(lib_iq_data_arr_t points)
{
    // points is taken by value, so sorting does not reorder the caller's data; the validity check
    // moves its scratch array in.
    std::sort(points.begin(), points.end(),
              [](const std::complex<fp64>& a, const std::complex<fp64>& b) { return a.real() < b.real(); });
    // A multiset, because several points in the window can share a Q value.
    std::multiset<fp64> window;
    std::size_t left = 0;
    for (std::size_t k = 0; k < points.size(); ++k) {
        const std::complex<fp64>& p = points[k];
        for (; left < k && !(p.real() - points[left].real() < k_zero_floor); ++left)
            window.erase(window.find(points[left].imag()));
        // Every window entry near p in Q, not only the nearest one on each side: an entry just at
        // the tolerance may hide a coincident one behind it. The band is twice the tolerance so
        // that rounding of its ends never drops a candidate; points_coincide decides.
        for (auto near = window.lower_bound(p.imag() - 2 * k_zero_floor);
             near != window.end() && *near <= p.imag() + 2 * k_zero_floor; ++near) {
            if (points_coincide(p, {p.real(), *near}))
                return true;
        }
        // Inserted after the search so a point is never compared with itself.
        window.insert(p.imag());
    }
    return false;
}

} // namespace

uint32 gray_encode(uint32 v)
{
    // Adjacent values differ in one bit after encoding: 2 becomes 3 and 3 becomes 2.
    return v ^ (v >> 1);
}

uint32 gray_decode(uint32 g)
{
    // Prefix XOR over shifts 1, 2, 4, 8 and 16 undoes gray_encode for all 32 bits; example: g = 2
    // gives 2 ^ 1 = 3, and the later shifts leave 3 unchanged.
    uint32 v = g;
    for (uint32 shift = 1; shift < 32; shift <<= 1)
        v ^= v >> shift;
    return v;
}

lib_constellation_base_t::lib_constellation_base_t(int32 type) : type_(type)
{
}

lib_constellation_base_t::~lib_constellation_base_t() = default;

bool lib_constellation_base_t::set_constellation(const lib_iq_data_arr_t& points, bool normalise)
{
    // This overload only rewrites the points of an existing map, so there must already be symbols
    // to assign to.
    if (map_.empty() || points.empty()) {
        report(k_class, "set_constellation", "Constellation IQ data array or Constellation Map is EMPTY!");
        return false;
    }
    if (points.size() != map_.size()) {
        report(k_class, "set_constellation", "Constellation IQ data array size NOT EQUAL!");
        return false;
    }
    // The symbol set is unchanged, so point_number_ and bits_per_symbol_ need no update.
    _points_to_map(points, map_);
    if (normalise)
        normalize(map_);
    return true;
}

bool lib_constellation_base_t::set_constellation(uint32 symbol, std::complex<fp64> point, bool normalise)
{
    // An unknown symbol is rejected rather than added, which keeps the map's size.
    const auto entry = map_.find(symbol);
    if (entry == map_.end()) {
        report(k_class, "set_constellation", "Symbol NOT FOUND!");
        return false;
    }
    // When normalising, every point in the map is rescaled, not only the new one.
    entry->second = point;
    if (normalise)
        normalize(map_);
    return true;
}

bool lib_constellation_base_t::set_constellation(const lib_constellation_map_t& map, bool normalise)
{
    // On failure map_ and the point count keep their previous values.
    if (check_constellation_map_validity(map) != k_map_valid) {
        report(k_class, "set_constellation", "Constellation data Map is ILLEGAL!");
        return false;
    }
    map_ = map;
    // The point count now follows the map, not the type code.
    _update_point_number_by_map();
    if (normalise)
        normalize(map_);
    return true;
}

bool lib_constellation_base_t::get_symbol_iq_data(const std::vector<uint32>& symbols,
                                                  lib_iq_data_arr_t& out) const
{
    out.clear();
    out.reserve(symbols.size());
    // A map of small symbols (every built-in one) is looked up through a table indexed by the
    // symbol instead of a tree search per symbol; absent symbols are marked.
    constexpr uint32 k_table_limit = 1u << 16;
    std::vector<std::complex<fp64>> table;
    std::vector<std::uint8_t> present;
    // The map is ordered, so rbegin holds the largest symbol; symbols 0 to 15 give a 16-entry
    // table, and one key of 65536 or more disables the table.
    if (!map_.empty() && map_.rbegin()->first < k_table_limit) {
        table.resize(std::size_t(map_.rbegin()->first) + 1);
        present.resize(table.size());
        for (const auto& entry : map_) {
            table[entry.first] = entry.second;
            present[entry.first] = 1;
        }
    }
    for (const uint32 symbol : symbols) {
        // A stop request discards the partial output and fails the whole call.
        if (stop_requested_at(out.size())) {
            out.clear();
            return false;
        }
        if (symbol < table.size() && present[symbol] != 0) {
            out.push_back(table[symbol]);
            continue;
        }
        // When the table exists it covers every key up to the largest, so a symbol it lacks is not
        // in the map and the tree search is skipped.
        const auto entry = table.empty() ? map_.find(symbol) : map_.end();
        if (entry == map_.end()) {
            report_line("lib_constellation_base_t::get_symbol_iq_data exception:", "map::at");
            out.clear();
            return false;
        }
        out.push_back(entry->second);
    }
    return true;
}

void lib_constellation_base_t::deal_oversampling(const lib_iq_data_arr_t& in, uint32 ratio,
                                                 lib_iq_data_arr_t& out) const
{
    // The type comes from the virtual hook, so each subclass's fill policy applies here.
    lib_oversampling_t::deal_oversampling(in, ratio, out, _get_oversampling_type());
}

void lib_constellation_base_t::clear_constellation_map()
{
    map_.clear();
}

bool lib_constellation_base_t::set_constellation_type(int32 type)
{
    // supported_types_ is filled by each subclass constructor; left empty, as in the base, it
    // rejects every type.
    if (!is_type_supported(type)) {
        report(k_class, "set_constellation_type", "constellation Type ", type, " Not supported!");
        return false;
    }
    type_ = type;
    // The map is not rebuilt here.
    _update_point_number_by_type();
    return true;
}

bool lib_constellation_base_t::is_type_supported(int32 type) const
{
    return std::find(supported_types_.begin(), supported_types_.end(), type) != supported_types_.end();
}

bool lib_constellation_base_t::update_constellation()
{
    // Virtual dispatch: the base version only clears the map, and the custom class returns false.
    return _generate_default_constellation();
}

bool lib_constellation_base_t::set_gray_code_enable(bool on)
{
    gray_ = on;
    return true;
}

void lib_constellation_base_t::copy_settings(const lib_constellation_base_t& other)
{
    // The type code and map are deliberately left alone.
    gray_ = other.gray_;
    filter_type_ = other.filter_type_;
}

bool lib_constellation_base_t::normalize(lib_constellation_map_t& map)
{
    if (map.empty()) {
        report(k_class, "normalize", "An EMPTY data map is to normalize!");
        return false;
    }
    lib_iq_data_arr_t points;
    // Array and map use the same ascending symbol order, so each scaled point returns to its own
    // symbol.
    _map_to_points(map, points);
    lib_normalization_t::rms_normalize(points);
    _points_to_map(points, map);
    return true;
}

bool lib_constellation_base_t::normalize_by_max(lib_constellation_map_t& map)
{
    if (map.empty()) {
        report(k_class, "normalize", "An EMPTY data map is to normalize!");
        return false;
    }
    lib_iq_data_arr_t points;
    _map_to_points(map, points);
    lib_normalization_t::max_normalize(points);
    _points_to_map(points, map);
    return true;
}

int32 lib_constellation_base_t::check_constellation_map_validity(const lib_constellation_map_t& map)
{
    const std::size_t count = map.size();
    // The power-of-2 test comes first, so 5000 points give -1 while 8192 give -5.
    if (count > UINT32_MAX || !plib_t::is_power_of_2(static_cast<uint32>(count))) {
        report_line(k_validity_prefix, "The number of constellation symbols must be the power of 2.\n"
                    "Current symbol number is ", count, ".");
        return k_map_size_not_power_of_2;
    }
    if (count > k_max_custom_points) {
        report_line(k_validity_prefix, "The number of constellation symbols must not exceed ",
                    k_max_custom_points, ".\nCurrent symbol number is ", count, ".");
        return k_map_too_large;
    }
    for (const auto& entry : map) {
        // Keys are unique, so N keys all below N mean the symbols are exactly 0 to N-1.
        if (entry.first >= count) {
            report_line(k_validity_prefix, "Error symbol definition: ", entry.first, ".");
            return k_map_symbol_out_of_range;
        }
    }
    for (const auto& entry : map) {
        // Non-finite values are rejected before the sort below, whose ordering comparisons would
        // be undefined with NaN.
        if (!std::isfinite(entry.second.real()) || !std::isfinite(entry.second.imag())) {
            report_line(k_validity_prefix, "Non-finite IQ value for symbol ", entry.first, ".");
            return k_map_point_not_finite;
        }
    }
    lib_iq_data_arr_t points;
    _map_to_points(map, points);
    if (has_coincident_points(std::move(points))) {
        report_line(k_validity_prefix, "Duplicate IQ value for different symbols!");
        return k_map_duplicate_point;
    }
    return k_map_valid;
}

void lib_constellation_base_t::_update_point_number_by_map()
{
    // A map of 2^k points gives k bits.
    point_number_ = static_cast<uint32>(map_.size());
    bits_per_symbol_ = _bits_for_points(point_number_);
}

void lib_constellation_base_t::_update_point_number_by_type()
{
    // The custom code and unknown codes give 0 points and therefore 0 bits, with a report from the
    // table lookup.
    point_number_ = lib_common_type_cast_t::get_constellation_point(static_cast<uint32>(type_));
    bits_per_symbol_ = _bits_for_points(point_number_);
}

bool lib_constellation_base_t::_generate_default_constellation()
{
    map_.clear();
    return true;
}

int32 lib_constellation_base_t::_get_oversampling_type() const
{
    // A gaussian filter needs held samples; the others expect zeros between symbols.
    return filter_type_ == 3 ? k_oversampling_sample_hold : k_oversampling_insert_zero;
}

int32 lib_constellation_base_t::_bits_for_points(uint32 count)
{
    // Rounds rather than truncates, unlike the type table helper: 6 points give 3 bits here but 2
    // there.
    return count == 0 ? 0 : static_cast<int32>(std::lround(std::log2(static_cast<fp64>(count))));
}

void lib_constellation_base_t::_map_to_points(const lib_constellation_map_t& map, lib_iq_data_arr_t& points)
{
    points.clear();
    points.reserve(map.size());
    for (const auto& entry : map)
        points.push_back(entry.second);
}

void lib_constellation_base_t::_points_to_map(const lib_iq_data_arr_t& points, lib_constellation_map_t& map)
{
    // Stops at the shorter side: surplus points are ignored, and surplus symbols keep their old
    // points.
    auto point = points.begin();
    for (auto& entry : map) {
        if (point == points.end())
            break;
        entry.second = *point++;
    }
}

} // namespace common_lib
} // namespace dsq
