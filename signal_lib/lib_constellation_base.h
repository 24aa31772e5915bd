#pragma once
// Common base of every constellation: the symbol map (symbol index -> complex point), the type
// code with its point count and bits per symbol, the Gray flag and the map operations.
#include "lib_types.h"

#include <map>

namespace dsq {

// Symbol index to point, iterated (and converted to arrays) in ascending symbol order.
using lib_constellation_map_t = std::map<uint32, std::complex<fp64>>;

namespace common_lib {

uint32 gray_encode(uint32 v);
uint32 gray_decode(uint32 g);

class lib_constellation_base_t {
public:
    // Largest map a user may define; the largest built-in map (4096QAM) has as many points.
    static constexpr std::size_t k_max_custom_points = 4096;

    // Results of check_constellation_map_validity.
    enum : int32 {
        k_map_valid = 0,
        k_map_size_not_power_of_2 = -1,
        k_map_symbol_out_of_range = -2,
        k_map_point_not_finite = -3,
        k_map_duplicate_point = -4,
        k_map_too_large = -5,
    };

    explicit lib_constellation_base_t(int32 type);
    virtual ~lib_constellation_base_t();
    lib_constellation_base_t(const lib_constellation_base_t&) = default;
    lib_constellation_base_t& operator=(const lib_constellation_base_t&) = default;

    // Replaces the points of the map in ascending symbol order, keeping its symbols.
    virtual bool set_constellation(const lib_iq_data_arr_t& points, bool normalise);
    virtual bool set_constellation(uint32 symbol, std::complex<fp64> point, bool normalise);
    // Replaces the whole map when it passes the validity check.
    virtual bool set_constellation(const lib_constellation_map_t& map, bool normalise);
    // One point per symbol. A symbol missing from the map fails the whole lookup: false, empty out.
    virtual bool get_symbol_iq_data(const std::vector<uint32>& symbols, lib_iq_data_arr_t& out) const;
    virtual void deal_oversampling(const lib_iq_data_arr_t& in, uint32 ratio, lib_iq_data_arr_t& out) const;
    virtual void clear_constellation_map();
    // How deal_oversampling fills the samples between symbols (a lib_oversampling_type_t).
    int32 get_oversampling_type() const { return _get_oversampling_type(); }

    bool set_constellation_type(int32 type);
    bool is_type_supported(int32 type) const;
    // Rebuilds the default map for the current type, point count and Gray flag.
    bool update_constellation();
    int32 get_constellation_type() const { return type_; }
    uint32 get_point_number() const { return point_number_; }
    int32 get_bits_per_symbol() const { return bits_per_symbol_; }
    bool set_gray_code_enable(bool on);
    bool get_gray_code_enable() const { return gray_; }
    void set_filter_type(int32 type) { filter_type_ = type; }
    int32 get_filter_type() const { return filter_type_; }
    // Copies the Gray flag and the filter type.
    void copy_settings(const lib_constellation_base_t& other);
    const lib_constellation_map_t& get_constellation_map() const { return map_; }

    // RMS magnitude of the points becomes 1.
    static bool normalize(lib_constellation_map_t& map);
    // Largest |I| or |Q| of the points becomes 1.
    static bool normalize_by_max(lib_constellation_map_t& map);
    // 0 for a map of 2^k distinct points (at most k_max_custom_points) with the symbols 0..N-1,
    // else one of the negative codes above, with a report.
    static int32 check_constellation_map_validity(const lib_constellation_map_t& map);

protected:
    virtual void _update_point_number_by_map();
    virtual void _update_point_number_by_type();
    virtual bool _generate_default_constellation();
    virtual int32 _get_oversampling_type() const;

    // Symbol of the i-th point of a default map: Gray-numbered when asked.
    static uint32 _symbol_key(uint32 i, bool gray) { return gray ? gray_encode(i) : i; }
    // Bits per symbol of a point count: round(log2(count)), 0 for no points.
    static int32 _bits_for_points(uint32 count);
    // The points of the map in ascending symbol order.
    static void _map_to_points(const lib_constellation_map_t& map, lib_iq_data_arr_t& points);
    static void _points_to_map(const lib_iq_data_arr_t& points, lib_constellation_map_t& map);

    int32 type_;
    uint32 point_number_ = 2;
    int32 bits_per_symbol_ = 1;
    bool gray_ = false;
    int32 filter_type_ = 0;
    std::vector<int32> supported_types_;
    lib_constellation_map_t map_;
};

} // namespace common_lib
} // namespace dsq
