/*
 * Sums frequency-shifted, scaled copies of one baseband waveform into a multicarrier waveform. The
 * setters keep the two offset lists equally long. The frequency list is capped at 32 carriers and
 * is never empty from construction on, so deal_multicarrier can index both lists by carrier. That
 * call validates everything first, precomputes one phase, step and gain per carrier, and then
 * rebuilds each sample in place.
 */
#include "lib_multicarrier.h"

#include "lib_common_signal_process.h"
#include "lib_report.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <ctime>
#include <random>
#include <vector>

namespace dsq {
namespace common_lib {

lib_multicarrier_t::lib_multicarrier_t()
{
    _init_carrier_arr();
}

void lib_multicarrier_t::_init_carrier_arr()
{
    frequency_offset_arr.assign(1, 0.0);
    power_offset_arr.assign(1, 0.0);
}

void lib_multicarrier_t::_resize_power_offset_arr()
{
    // A shorter power list repeats its final value, e.g. powers {-3} with three frequencies become
    // {-3, -3, -3}.
    const fp64 fill = power_offset_arr.empty() ? 0.0 : power_offset_arr.back();
    power_offset_arr.resize(frequency_offset_arr.size(), fill);
}

bool lib_multicarrier_t::set_frequency_offset_arr(const std::vector<fp64>& offsets)
{
    if (offsets.empty())
        return false;
    const std::size_t count = std::min(offsets.size(), k_max_carrier_number);
    frequency_offset_arr.assign(offsets.begin(), offsets.begin() + std::ptrdiff_t(count));
    _resize_power_offset_arr();
    return true;
}

bool lib_multicarrier_t::set_power_offset_arr(const std::vector<fp64>& offsets)
{
    if (offsets.empty())
        return false;
    // Positive dB would lift a carrier above the input, so each power is capped at 0 dB, e.g. {2,
    // -6} becomes {0, -6}.
    power_offset_arr = offsets;
    for (auto& offset : power_offset_arr) {
        if (offset > 0.0)
            offset = 0.0;
    }
    _resize_power_offset_arr();
    return true;
}

void lib_multicarrier_t::set_multicarrier_setting(const lib_multicarrier_t& setting)
{
    *this = setting;
}

bool lib_multicarrier_t::deal_multicarrier(fp64 sample_rate, const lib_iq_data_arr_t& input,
                                           lib_iq_data_arr_t& output) const
{
    if (!multicarrier_enable) {
        if (&output != &input)
            output = input;
        return true;
    }
    if (!(sample_rate > 0.0) || !std::isfinite(sample_rate)) {
        report("lib_multicarrier_t", "deal_multicarrier", "Sample rate must be positive!");
        if (&output != &input)
            output = input;
        return false;
    }
    // Every offset is checked before any work; the first one out of range fails the call.
    for (fp64 offset : frequency_offset_arr) {
        // Written negated so that a NaN offset fails too, e.g. at a 1 MHz sample rate the offsets
        // from -500 kHz to +500 kHz pass.
        if (!(std::fabs(offset) <= 0.5 * sample_rate)) {
            report_line("lib_multicarrier_t::deal_multicarrier Report : Carrier Freq Offset Out of Range!");
            if (&output != &input)
                output = input;
            return false;
        }
    }
    std::mt19937 engine(static_cast<std::mt19937::result_type>(std::time(nullptr)));
    std::vector<fp64> phases;
    std::vector<fp64> steps;
    std::vector<fp64> gains;
    for (std::size_t k = 0; k < frequency_offset_arr.size(); ++k) {
        // A whole number of radians, 0 to 6.
        phases.push_back(phase_random_enable ? fp64((engine() % 6283) / 1000) : 0.0);
        steps.push_back(lib_common_signal_process_t::shift_step(frequency_offset_arr[k] / sample_rate));
        // Linear amplitude from dB, e.g. -6 dB gives about 0.5.
        gains.push_back(plib_t::db_to_amplitude(power_offset_arr[k]));
    }
    // Sample by sample, in place: each output sample needs only its own input sample, so no
    // copy of the waveform is made.
    if (&output != &input)
        output = input;
    for (std::size_t i = 0; i < output.size(); ++i) {
        if (stop_requested_at(i))
            return false;
        const std::complex<fp64> x = output[i];
        std::complex<fp64> sum(0.0, 0.0);
        for (std::size_t k = 0; k < phases.size(); ++k)
            sum += gains[k] * (x * lib_common_signal_process_t::shift_phasor(i, steps[k], phases[k]));
        output[i] = sum;
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
