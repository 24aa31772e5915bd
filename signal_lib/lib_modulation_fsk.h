#pragma once
// Frequency keying (constellation codes 26 to 30: 2FSK, MSK, 4FSK, 8FSK, 16FSK): the shaped
// symbol values drive a phase accumulator.
#include "lib_constellation_fsk.h"
#include "lib_modulation_base.h"

namespace dsq {
namespace common_lib {

class lib_modulation_fsk_t : public lib_modulation_base_t {
public:
    lib_modulation_fsk_t();

    // Gray numbering is refused (false, no report); turning it off is accepted.
    bool set_gray_code_enable(bool on) override;
    // No half-sine filter.
    bool set_filter_type(int32 type) override;
    // Symbols, frequency pulses, the frequency modulator, then the output normalisation.
    bool deal_modulation() override;

    bool is_msk() const;

    // Phase accumulator over the real parts of freq: a symbol of value v turns the phase by
    // v * 2pi * D / symbol rate. The net phase is spread back over the samples so that the
    // waveform ends where it began and can repeat. freq and out may be the same array. False when
    // the thread's stop request was raised (out is then left part made).
    bool _deal_fsk_modulation(const lib_iq_data_arr_t& freq, lib_iq_data_arr_t& out) const;

protected:
    void _set_constellation_inst() override;
    // Taps scaled to unit DC gain, so that each symbol's frequency pulse keeps its area.
    bool _shaping_taps(lib_iq_data_arr_t& taps) const override;

private:
    lib_constellation_fsk_t fsk_{int32(k_const_2fsk)};
};

} // namespace common_lib
} // namespace dsq
