#pragma once
// Operations on standard containers shared by the library and the engines.
#include "lib_types.h"

#include <map>

namespace dsq {
namespace common_lib {

class lib_common_container_t {
public:
    // The largest element; the vector must not be empty.
    static uint32 get_max_value(const std::vector<uint32>& values);
    static void get_map_key_arr(const std::map<int, std::complex<fp64>>& map, std::vector<int>& keys);
    static void get_map_value_arr(const std::map<int, std::complex<fp64>>& map, std::vector<std::complex<fp64>>& values);
    static bool set_map_value_arr(const std::vector<std::complex<fp64>>& values, std::map<int, std::complex<fp64>>& map);
    static bool has_repeated_value(const std::vector<uint32>& values);
    static void append_missing_values(const std::vector<int>& source, std::vector<int>& destination);
    // Adds source sample k to target sample offset + k; false (target unchanged) when the
    // target is shorter than offset + the source's length.
    // Copies count samples to destination with streaming stores where the processor has them,
    // so that a large output is written without first being read into the cache. The caller
    // calls stream_fence before other threads read what it wrote.
    static void stream_copy(const std::complex<fp64>* source, std::size_t count, std::complex<fp64>* destination);
    static void stream_fence();
    static bool add_arr_at_offset(const lib_iq_data_arr_t& source, lib_iq_data_arr_t& target, std::size_t offset);
};

} // namespace common_lib
} // namespace dsq
