#pragma once
// One dirty-transmitter set of the BR/EDR generator: the impairments one group of packets is
// sent with. With the state forced on it also carries the single impairment set of a waveform
// without dirty transmitter.
#include "lib_types.h"

namespace dsq {

struct br_edr_dirty_transmitter_set_t {
    bool state = true;            // the set takes part when true
    int32 frequency_offset = 0;   // Hz
    fp64 modulation_index = 0.32;
    int32 symbol_timing_error = 0; // ppm
};

inline bool operator==(const br_edr_dirty_transmitter_set_t& a, const br_edr_dirty_transmitter_set_t& b)
{
    return a.state == b.state && a.frequency_offset == b.frequency_offset &&
           a.modulation_index == b.modulation_index && a.symbol_timing_error == b.symbol_timing_error;
}

} // namespace dsq
