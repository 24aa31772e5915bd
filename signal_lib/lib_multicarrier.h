#pragma once
// A multicarrier waveform from one baseband waveform: the sum of copies of it, each shifted by
// its own frequency offset, scaled by its own power offset and, on request, started at a random
// phase.
#include "lib_types.h"

#include <vector>

namespace dsq {
namespace common_lib {

class lib_multicarrier_t {
public:
    static constexpr std::size_t k_max_carrier_number = 32;

    // Both flags off, one carrier at 0 Hz and 0 dB.
    lib_multicarrier_t();

    void set_multicarrier_enable(bool enable) { multicarrier_enable = enable; }
    bool get_multicarrier_enable() const { return multicarrier_enable; }
    void set_phase_random_enable(bool enable) { phase_random_enable = enable; }
    bool get_phase_random_enable() const { return phase_random_enable; }

    // Hz, one per carrier; the first 32 are kept and the power list is made as long. An empty
    // list is refused.
    bool set_frequency_offset_arr(const std::vector<fp64>& offsets);
    const std::vector<fp64>& get_frequency_offset_arr() const { return frequency_offset_arr; }
    // dB; values above 0 become 0 and the list is made as long as the frequency list. An empty
    // list is refused.
    bool set_power_offset_arr(const std::vector<fp64>& offsets);
    const std::vector<fp64>& get_power_offset_arr() const { return power_offset_arr; }
    int get_carrier_number() const { return int(frequency_offset_arr.size()); }

    // Copies both flags and both lists.
    void set_multicarrier_setting(const lib_multicarrier_t& setting);
    const lib_multicarrier_t& get_multicarrier_setting() const { return *this; }

    // Off: output = input, true. On: the sum over the carriers of the input times
    // 10^(P/20) exp(j(2 pi f i / sample_rate + phase)); the random phases are whole radians
    // 0 to 6 from an engine of this call, seeded with the current time. An offset beyond half the
    // sample rate (or a sample rate that is not positive) is reported, gives false and
    // output = input. output may be the input itself. A stop request is looked at every block of
    // samples: a stop gives false, without a report, and output partly made.
    bool deal_multicarrier(fp64 sample_rate, const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output) const;

private:
    void _init_carrier_arr();
    // Pads the power list with copies of its last entry (0 when empty) or cuts it to the
    // frequency list's length.
    void _resize_power_offset_arr();

    bool multicarrier_enable = false;
    bool phase_random_enable = false;
    std::vector<fp64> frequency_offset_arr;
    std::vector<fp64> power_offset_arr;
};

} // namespace common_lib
} // namespace dsq
