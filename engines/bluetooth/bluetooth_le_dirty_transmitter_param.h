#pragma once
// One Dirty Transmitter set of the LE generator: the impairments one group of packets is sent
// with. With the state on it also carries the impairments of the normal run.
#include "lib_types.h"

namespace dsq {

struct bluetooth_le_dirty_transmitter_param_t {
    bool state = true;             // the set takes part when true
    int32 frequency_offset = 0;    // Hz, -100000..100000
    fp64 modulation_index = 0.5;   // 0.45..0.55
    int32 symbol_timing_error = 0; // ppm, -50..50
};

inline bool operator==(const bluetooth_le_dirty_transmitter_param_t& a, const bluetooth_le_dirty_transmitter_param_t& b)
{
    return a.state == b.state && a.frequency_offset == b.frequency_offset &&
           a.modulation_index == b.modulation_index && a.symbol_timing_error == b.symbol_timing_error;
}

} // namespace dsq
