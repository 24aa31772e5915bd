/*
 * Helpers over standard containers and sample arrays: finding the maximum, splitting a key-ordered
 * map into key and value vectors and writing values back, detecting duplicates, merging int lists
 * without repeats, adding one waveform into another at an offset, and copying samples with
 * non-temporal stores. stream_copy and stream_fence belong together: the copy's streaming stores
 * are ordered for other threads only after the fence.
 */
#include "lib_common_container.h"

#include "lib_report.h"

#include <algorithm>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace dsq {
namespace common_lib {

uint32 lib_common_container_t::get_max_value(const std::vector<uint32>& values)
{
    return *std::max_element(values.begin(), values.end());
}

void lib_common_container_t::get_map_key_arr(const std::map<int, std::complex<fp64>>& map, std::vector<int>& keys)
{
    keys.clear();
    keys.reserve(map.size());
    for (const auto& entry : map)
        keys.push_back(entry.first);
}

// Values come out in ascending key order, the same order get_map_key_arr gives, so index k of both
// vectors describes one entry.
void lib_common_container_t::get_map_value_arr(const std::map<int, std::complex<fp64>>& map,
                                               std::vector<std::complex<fp64>>& values)
{
    values.clear();
    values.reserve(map.size());
    for (const auto& entry : map)
        values.push_back(entry.second);
}

bool lib_common_container_t::set_map_value_arr(const std::vector<std::complex<fp64>>& values,
                                               std::map<int, std::complex<fp64>>& map)
{
    if (values.size() != map.size()) {
        report("lib_common_container_t", "set_map_value_arr", "Value Array size is NOT EQUAL to data map!");
        return false;
    }
    // Values are written in ascending key order, so value k goes to the k-th smallest key.
    auto value = values.begin();
    for (auto& entry : map)
        entry.second = *value++;
    return true;
}

bool lib_common_container_t::has_repeated_value(const std::vector<uint32>& values)
{
    if (values.size() < 2)
        return false;
    // Sorted copy: equal values become neighbours, so one adjacent_find pass settles it without
    // touching the caller's vector.
    std::vector<uint32> sorted(values);
    std::sort(sorted.begin(), sorted.end());
    return std::adjacent_find(sorted.begin(), sorted.end()) != sorted.end();
}

void lib_common_container_t::append_missing_values(const std::vector<int>& source, std::vector<int>& destination)
{
    // Each value is looked up in the growing destination, so repeats inside source are appended
    // only once; cost is source size times destination size.
    for (int value : source) {
        if (std::find(destination.begin(), destination.end(), value) == destination.end())
            destination.push_back(value);
    }
}

bool lib_common_container_t::add_arr_at_offset(const lib_iq_data_arr_t& source, lib_iq_data_arr_t& target,
                                               std::size_t offset)
{
    // Written as a subtraction so offset plus source length cannot overflow: target 10, offset 8,
    // source 3 gives 2 < 3 and false.
    if (offset > target.size() || target.size() - offset < source.size())
        return false;
    for (std::size_t k = 0; k < source.size(); ++k)
        target[offset + k] += source[k];
    return true;
}

void lib_common_container_t::stream_copy(const std::complex<fp64>* source, std::size_t count,
                                         std::complex<fp64>* destination)
{
#if defined(__SSE2__)
    // A complex double is one 16-byte store; streaming needs 16-byte aligned addresses.
    if (reinterpret_cast<std::uintptr_t>(destination) % 16 == 0) {
        // The source is read with unaligned loads, so only the destination needs the 16-byte
        // check.
        const double* from = reinterpret_cast<const double*>(source);
        double* to = reinterpret_cast<double*>(destination);
        for (std::size_t k = 0; k < count; ++k)
            _mm_stream_pd(to + 2 * k, _mm_loadu_pd(from + 2 * k));
        return;
    }
#endif
    std::copy(source, source + count, destination);
}

void lib_common_container_t::stream_fence()
{
#if defined(__SSE2__)
    // Without SSE2 stream_copy used ordinary stores, so nothing needs ordering and this does
    // nothing.
    _mm_sfence();
#endif
}

} // namespace common_lib
} // namespace dsq
