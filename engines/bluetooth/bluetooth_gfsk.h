#pragma once
// Gaussian frequency-shift keying: bits to NRZ symbols, Gaussian pulse shaping, the phase
// modulator and the raised-sine burst ramp. Stateless; every function writes into an output
// given by the caller. Shared by the Bluetooth and the IEEE 802.15.4 / G.9959 generators.
// The shaping and modulating loops look at the thread's stop request (lib_stop_request.h) every
// few hundred symbols: a stopped call returns false and its output is to be discarded.
#include "lib_types.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace dsq {

struct gfsk_pulse_t;
struct gfsk_phase_table_t;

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
// untouched); false, shaped empty, when asked to stop.
bool gaussian_shape_nrz(const std::vector<std::int8_t>& symbols, std::vector<fp64>& shaped, unsigned ovs, fp64 bt,
                        bool half_symbol_shift);

// Appends one unit-magnitude sample per shaped sample: the phase is h * pi / ovs times the
// running sum of the shaped train. Nothing happens for no symbols; ovs 0 and an h or BT that is
// not positive and finite are refused (false, iq untouched); false, iq as before, when asked
// to stop.
bool gfsk_modulate(const std::vector<std::int8_t>& symbols, fp64 h, unsigned ovs, fp64 bt, lib_iq_data_arr_t& iq,
                   bool half_symbol_shift);

// The continuous-phase FSK modulator of every FSK and GFSK burst: the pulse and the phase tables
// are designed once and kept until the settings change. Inside a train the phase of a sample
// is a pattern of the few neighbouring symbols' levels, so each sample is the running phasor of
// its symbol times a tabled unit phasor; the running phasor is re-anchored on the accumulated
// phase every few symbols. No sine or cosine is taken per sample except at the ends of a
// train and for trains of more than four levels, which are shaped and modulated directly.
class gfsk_modulator_t {
public:
    gfsk_modulator_t();
    ~gfsk_modulator_t();
    gfsk_modulator_t(const gfsk_modulator_t&) = delete;
    gfsk_modulator_t& operator=(const gfsk_modulator_t&) = delete;

    // Refuses what gfsk_modulate refuses (false, reported; the modulator keeps its settings).
    bool configure(fp64 h, unsigned ovs, fp64 bt, bool half_symbol_shift);
    // The pulse alone, Gaussian with bt or held for a symbol (plain FSK); the phase step comes
    // from set_phase_step. Refuses ovs 0 and, for the Gaussian pulse, a bad BT (false, reported).
    bool configure_pulse(unsigned ovs, fp64 bt, bool gaussian);
    // Radians per sample per unit of shaped level.
    void set_phase_step(fp64 k);
    std::size_t samples(std::size_t symbols) const;

    // Appends the samples of the symbols as gfsk_modulate does; false before a configuration.
    // Each of these three is false when asked to stop (what it wrote is then to be discarded).
    bool modulate(const std::vector<std::int8_t>& symbols, lib_iq_data_arr_t& iq);
    // The sum of the shaped train: the phase of the last sample is the phase step times it.
    bool shaped_sum(const std::vector<std::int8_t>& symbols, fp64& sum);
    // Writes samples(symbols) samples to out: sample i has the phase k * (the shaped train summed
    // up to i) + slope * max(i, bend); top is the largest |I| or |Q| written. False before a
    // configuration.
    bool modulate_into(const std::vector<std::int8_t>& symbols, fp64 slope, std::size_t bend,
                       std::complex<fp64>* out, fp64& top);

private:
    void set_pulse(unsigned ovs, fp64 bt, bool gaussian, bool shift);
    const gfsk_phase_table_t* table_for(const std::vector<std::int8_t>& symbols, std::size_t min_symbols);
    // False when the work was asked to stop before every sample was written.
    bool write(const std::vector<std::int8_t>& symbols, fp64 slope, std::size_t bend, std::complex<fp64>* out,
               fp64& top, std::size_t min_table_symbols);

    std::unique_ptr<gfsk_pulse_t> pulse_;
    std::unique_ptr<gfsk_phase_table_t> table_;
    std::vector<fp64> shaped_;
    std::vector<std::int8_t> alphabet_;
    std::vector<std::complex<fp64>> ramp_step_;
    fp64 k_ = 0.0;
    unsigned ovs_ = 0;
    fp64 bt_ = 0.0;
    bool gaussian_ = true;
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
