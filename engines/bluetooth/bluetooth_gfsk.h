#pragma once
// Gaussian frequency-shift keying: bits to NRZ symbols, Gaussian pulse shaping, the phase
// modulator and the raised-sine burst ramp. Stateless; every function writes into an output
// given by the caller. Shared by the Bluetooth and the IEEE 802.15.4 / G.9959 generators.
#include "lib_types.h"

#include <cstdint>
#include <vector>

namespace dsq {

// Clears the taps and fills span * ovs + 1 Gaussian taps (unit sum, symmetric about the middle).
// An odd span * ovs, an ovs that is not positive or a BT that is not positive and finite is
// reported and leaves the taps as they were (false).
bool design_gaussian_filter(fp64 bt, int span, int ovs, std::vector<fp64>& taps);

// Appends +1 for every 1 bit and -1 for every 0 bit.
void bits_to_nrz(const std::vector<bool>& bits, std::vector<std::int8_t>& symbols);

// Appends every symbol, as a double, count times (zero-order hold).
void repeat_samples(const std::vector<std::int8_t>& symbols, std::vector<fp64>& samples, unsigned count);

// Replaces shaped with the symbol train held for ovs samples per symbol (rotated left by
// ovs / 2 samples with the half-symbol shift) and filtered by the 8-symbol Gaussian filter with
// the filter delay removed: symbols * ovs values. Refuses ovs 0 and a bad BT (false, shaped
// untouched).
bool gaussian_shape_nrz(const std::vector<std::int8_t>& symbols, std::vector<fp64>& shaped, unsigned ovs, fp64 bt,
                        bool half_symbol_shift);

// Appends one unit-magnitude sample per shaped sample: the phase is h * pi / ovs times the
// running sum of the shaped train. Nothing happens for no symbols; ovs 0 and an h or BT that is
// not positive and finite are refused (false, iq untouched).
bool gfsk_modulate(const std::vector<std::int8_t>& symbols, fp64 h, unsigned ovs, fp64 bt, lib_iq_data_arr_t& iq,
                   bool half_symbol_shift);

// Scales the first and the last ramp values' worth of samples by the raised-sine ramp
// (sin(b) + 1) / 2, b = -pi/2 + k * pi / n, rising and falling. A length that is not positive
// and finite gives an empty ramp; a ramp longer than the array is reported and leaves it
// unchanged (false).
bool apply_sine_ramp(lib_iq_data_arr_t& iq, fp64 n);

} // namespace dsq
