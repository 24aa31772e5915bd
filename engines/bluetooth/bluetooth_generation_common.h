#pragma once
// What the Bluetooth generators share beyond the GFSK helpers: the transmitter impairments of one
// burst, the rules of a dirty-transmitter list, the symbol train of a burst, and the finishing of
// a waveform (IQ mapping, ".ARB" header).
#include "lib_report.h"
#include "lib_types.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace dsq {

// Carrier drift of a generator: on or off, shape (0 linear, 1 sine), deviation and rate in Hz.
struct bluetooth_drift_t {
    bool state = false;
    int32 type = 0;
    int32 deviation = 0;
    int32 rate = 0;
};

// On the whole array: the frequency offset, the drift when it is on, then the symbol timing error
// when it is not 0. False when an impairment refuses the array or the work was asked to stop
// (lib_stop_request.h; the array is then to be discarded).
bool apply_transmitter_impairments(lib_iq_data_arr_t& iq, int32 frequency_offset, const bluetooth_drift_t& drift,
                                   int32 symbol_timing_error, fp64 sample_rate);

// Appends copies more copies of the samples from start to the end of out (a packet that
// repeats). False, fewer copies appended, when asked to stop.
bool repeat_samples_from(lib_iq_data_arr_t& out, std::size_t start, uint64 copies);

// A dirty-transmitter list holds exactly this many sets.
constexpr std::size_t k_dirty_transmitter_sets = 10;

struct dirty_set_limits_t {
    int32 max_offset;  // Hz, either sign
    fp64 min_index;
    fp64 max_index;
    int32 max_timing;  // ppm, either sign
};

// Clamps every set of a list of exactly ten into the limits (states unchanged). A list of another
// size, or one with a modulation index that is not a number, is reported and refused (false, the
// list untouched), so that no NaN reaches a sample.
template <typename set_t>
bool normalise_dirty_sets(std::vector<set_t>& sets, const char* class_name, const dirty_set_limits_t& limits)
{
    if (sets.size() != k_dirty_transmitter_sets) {
        report_line("error: Dirty Transmitter set number != 10");
        return false;
    }
    for (const set_t& set : sets) {
        if (std::isnan(set.modulation_index)) {
            report(class_name, "set_dirty_transmitter_params", "A modulation index is not a number!");
            return false;
        }
    }
    for (set_t& set : sets) {
        set.frequency_offset = std::clamp(set.frequency_offset, -limits.max_offset, limits.max_offset);
        set.modulation_index = std::clamp(set.modulation_index, limits.min_index, limits.max_index);
        set.symbol_timing_error = std::clamp(set.symbol_timing_error, -limits.max_timing, limits.max_timing);
    }
    return true;
}

template <typename set_t>
std::size_t count_enabled_sets(const std::vector<set_t>& sets)
{
    return std::size_t(std::count_if(sets.begin(), sets.end(), [](const set_t& s) { return s.state; }));
}

// Replaces symbols with leading zero symbols, +1 for every 1 bit and -1 for every 0 bit, then
// trailing zero symbols (a zero symbol carries no frequency deviation: the burst's settling and
// ramp time).
void build_burst_symbols(const std::vector<bool>& bits, std::size_t leading, std::size_t trailing,
                         std::vector<std::int8_t>& symbols);

// The ".ARB" header of a generator's waveform: file name waveform_name + ".ARB", or
// "CurrentSettings" without a name; the common fields of the protocol, "SampleRate" and
// "IQData". Writes "file_header = " and the header.
std::string sample_rate_arb_file_header(const std::string& waveform_name, int protocol_type, fp64 sample_rate);

// The generated samples handed out: Q negated (zeros become -0.0) when invert, then
// "iq_data.size() = " and the count written. False, the samples part negated and to be
// discarded, when asked to stop.
bool finish_iq_data(lib_iq_data_arr_t& iq, bool invert);

} // namespace dsq
