#pragma once
// The custom IQ vocabulary: five immutable code-to-text tables (data source, modulation type,
// filter, modulation family, LFM sweep shape), the code transfers to the library's own codes and
// the text forms of "lfmSweepData" and "customConstellationData". Stateless.
#include "lfm_sweep_segment.h"
#include "signal_lib/lib_constellation_base.h"
#include "signal_lib/lib_types.h"

#include <QVector>

#include <complex>
#include <cstdint>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace dsq {
namespace common_lib {

// The tables, built on first use and never changed (safe to read from any thread and from other
// static initialisers).
const std::map<int, std::string>& prbs_type_names();        // 0 "PN7" ... 6 "CUSTOM"
const std::map<int, std::string>& modulation_type_names();   // 0 "2ASK" ... 31 "Multitone2"
const std::map<int, std::string>& filter_type_names();       // 0 "None" ... 4 "Half Sine"
const std::map<int, std::string>& modulation_mode_names();   // 0 "APSK && QAM" ... 4 "LFM"
const std::map<int, std::string>& lfm_sweep_type_names();    // 0 "Triangle", 1 "Up", 2 "Down"

class plib_func_t {
public:
    // Configuration modulation type code of the user's custom constellation (no text).
    static constexpr int k_custom_modulation_type = 32;

    // Code to text; a code without text gives "" and a report (never throws).
    static std::string get_prbs_type_name(int code);
    static std::string get_modulation_type_name(int code);
    static std::string get_filter_type_name(int code);
    static std::string get_modulation_mode_name(int code);
    static std::string get_lfm_sweep_type_name(int code);

    // Text to code: the smallest code whose text is equal; 0 when none is.
    static int get_prbs_type_by_name(const std::string& text);
    static int get_modulation_type_by_name(const std::string& text);
    static int get_filter_type_by_name(const std::string& text);

    // Configuration PN code 0..6 to the symbol-data source code: 0,1,3,4,5,6,6; anything else 6.
    static uint32 transfer_prbs_type(uint32 code);
    // Modulation family to IQ-builder modulator code: 0->0, 1->1, 3->2, others 0 with a report.
    static uint32 transfer_modulator_type(int mode);
    // 0..30 unchanged, 32 -> 31 (custom), others 0 with a report.
    static uint32 transfer_constellation_type(uint32 code);
    // 0..25 -> 0, 26..30 -> 1, 31 -> 2, 32 and above -> 3.
    static int get_modulation_mode_by_type(uint32 code);

    // One element per character: 0 for '0', 1 for any other character.
    static std::vector<std::uint8_t> string_to_bit_arr(const std::string& text);

    // "start,stop,duration,..." with 17 significant digits, so the values read back exactly.
    static std::string lfm_sweep_data_to_string(const std::vector<lfm_sweep_segment_t>& segments);
    // Reads any precision. False, segments unchanged, for a malformed text (field count not a
    // multiple of three, a field that is not a number).
    static bool string_to_lfm_sweep_data(const std::string& text, std::vector<lfm_sweep_segment_t>& segments);

    // "index,<point>,index,<point>..." in ascending symbol order.
    static std::string constellation_map_to_string(const lib_constellation_map_t& map);
    // False, map unchanged, for a malformed text (index not a number or outside 32 bits, point text
    // unreadable). Fewer than two fields give an empty map; an odd last field is ignored.
    static bool string_to_constellation_map(const std::string& text, lib_constellation_map_t& map);

    // "%f" real part, then the imaginary part with its own '-' or after '+', then 'j'.
    static std::string complex_to_string(const std::complex<fp64>& point);
    // Reads "a+bj", "a-bj", "+bj", "-bj" or a plain real number; false, point unchanged, otherwise.
    static bool string_to_complex(const std::string& text, std::complex<fp64>& point);

    // (smallest, largest); an empty array gives (largest finite double, its negative).
    static std::pair<fp64, fp64> get_min_max(const QVector<fp64>& values);
    // Indices of the elements of a monotonic array that enclose value: (k, k) on an exact hit,
    // (k, k+1) otherwise, true. Outside the range (or NaN): both at the nearer end, false.
    static bool find_bracket_indices(const QVector<fp64>& values, fp64 value, int& low_index, int& high_index);
};

} // namespace common_lib
} // namespace dsq
