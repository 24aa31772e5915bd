#pragma once
// Reading and writing the list texts of the OFDM engine: index lists (a, a:b, a:s:b, a:s:b:n,
// a:s:b:n:f), value and frequency lists, complex lists and bit texts. Stateless; every output
// argument is cleared before it is filled. Nothing here depends on the rest of the OFDM engine.
#include "signal_lib/lib_types.h"

#include <complex>
#include <cstddef>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace dsq {
namespace common_lib {

// Appends value when the vector does not hold it yet; true when it was appended.
bool append_if_absent(std::vector<std::int32_t>& values, std::int32_t value);

} // namespace common_lib

namespace custom_ofdm_mod {

// Unit words of frequency texts with their factors, longest words first.
extern const std::vector<std::pair<std::string, double>> freq_unit_table;

class cfg_custom_ofdm_common_t {
public:
    // Significant digits of the short (display) and the full (storage) number forms.
    static constexpr int k_freq_display_precision = 3;
    static constexpr int k_complex_display_precision = 2;
    static constexpr int k_full_precision = 17;
    // Most values one list text may expand to; longer series are refused before allocating.
    static constexpr std::size_t k_max_list_values = 4000000;

    static void _split_string(const std::string& text, std::vector<std::string>& pieces, char delimiter);
    static void _join_string(const std::vector<std::string>& pieces, std::string& text, char delimiter);
    static bool _string_to_int(const std::string& text, std::int32_t& value);
    static bool _string_to_double(const std::string& text, double& value);
    static bool _string_to_freq(const std::string& text, double& hertz);
    static bool _is_not_blank(const std::string& text);

    static bool _get_integer_list(const std::string& token, std::vector<std::int32_t>& indices);
    static bool _get_float_list(const std::string& token, std::vector<double>& values);
    static bool _get_freq_list(const std::string& token, std::vector<double>& values);

    static void get_unique_index_list(const std::string& text, std::vector<std::int32_t>& indices,
                                      std::string& normalised);
    static void get_bounded_index_list(const std::string& text, std::vector<std::int32_t>& indices,
                                       std::string& normalised, std::int32_t lowest, std::int32_t highest);
    static void index_list_to_string(const std::vector<std::int32_t>& indices, std::string& text);
    static bool to_unsigned_index_list(const std::vector<std::int32_t>& indices, std::vector<std::uint32_t>& out);

    static void get_float_list(const std::string& text, std::vector<double>& values);
    static void get_freq_list(const std::string& text, std::vector<double>& values);
    static bool get_complex_list(const std::string& text, lib_iq_data_arr_t& values);

    static void float_list_to_string(const std::vector<double>& values, std::string& text, int precision);
    static void freq_list_to_string(const std::vector<double>& values, std::string& text,
                                    int precision = k_freq_display_precision);
    static void complex_list_to_string(const lib_iq_data_arr_t& values, std::string& text,
                                       int precision = k_complex_display_precision);

    static void bit_array_to_string(const std::vector<std::uint8_t>& bits, std::string& text);
    static void string_to_bit_array(const std::string& text, std::vector<std::uint8_t>& bits);

private:
    struct index_series_t;

    static bool _parse_index_token(const std::string& token, index_series_t& series);
    static bool _expand_index_series(const index_series_t& series, bool bounded, std::int64_t lowest,
                                     std::int64_t highest, std::size_t max_count,
                                     std::vector<std::int32_t>& values);
    static void _read_index_list(const std::string& text, bool bounded, std::int32_t lowest,
                                 std::int32_t highest, std::vector<std::int32_t>& indices,
                                 std::string& normalised);
    static std::string _clip_index_token(const index_series_t& series, std::vector<std::int32_t> kept);
    static std::size_t _get_arithmetic_run(const std::vector<std::int32_t>& values, std::size_t first);
    static bool _get_number_list(const std::string& token, bool frequency, std::size_t max_count,
                                 std::vector<double>& values);
    static void _read_number_list(const std::string& text, bool frequency, std::vector<double>& values);
    static void _freq_to_string(double value, std::string& text, int precision);
};

} // namespace custom_ofdm_mod
} // namespace dsq
