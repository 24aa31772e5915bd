#pragma once
// Gaussian frequency-shift keying: bits to NRZ symbols, Gaussian pulse shaping, the phase
// modulator and the raised-sine burst ramp. Stateless; every function writes into an output
// given by the caller. Shared by the Bluetooth and the IEEE 802.15.4 / G.9959 generators.
#include "lib_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dsq {

struct gaussian_kernel_t;

// Unit phasors of the phase advance inside a symbol for every 9-symbol +1/-1 pattern and phase.
struct gfsk_phase_table_t {
    std::vector<std::complex<fp64>> rotation;
    std::vector<fp64> advance;
};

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

// gfsk_modulate for many bursts of one modulation: the filter and the phase tables are designed
// once and kept until the settings change.
class gfsk_modulator_t {
public:
    gfsk_modulator_t();
    ~gfsk_modulator_t();
    gfsk_modulator_t(const gfsk_modulator_t&) = delete;
    gfsk_modulator_t& operator=(const gfsk_modulator_t&) = delete;

    // Refuses what gfsk_modulate refuses (false, reported; the modulator keeps its settings).
    bool configure(fp64 h, unsigned ovs, fp64 bt, bool half_symbol_shift);
    // Appends the samples of the symbols as gfsk_modulate does; false before a configuration.
    bool modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& iq);

private:
    const gfsk_phase_table_t& phase_table(fp64 k);

    std::unique_ptr<gaussian_kernel_t> kernel_;
    std::unique_ptr<gfsk_phase_table_t> table_;
    fp64 h_ = 0.0;
    unsigned ovs_ = 0;
    fp64 bt_ = 0.0;
    bool shift_ = false;
};

// Scales the first and the last ramp values' worth of samples by the raised-sine ramp
// (sin(b) + 1) / 2, b = -pi/2 + k * pi / n, rising and falling. A length that is not positive
// and finite gives an empty ramp; a ramp longer than the array is reported and leaves it
// unchanged (false).
bool apply_sine_ramp(lib_iq_data_arr_t& iq, fp64 n);
// The same on size samples in place (one burst inside a longer waveform).
bool apply_sine_ramp(std::complex<fp64>* iq, std::size_t size, fp64 n);

} // namespace dsq
