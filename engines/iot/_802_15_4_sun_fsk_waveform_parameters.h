#pragma once
// The SUN FSK generator a configuration owns: the PHY level under the shared waveform level
// (name, frames, oversampling ratio 2 to 64, default 8, markers, callback, counts, IQ samples and
// the ".ARB" header of protocol type 5).
#include "_802_15_4_sun_fsk_modulation_parameters.h"
#include "iot_waveform_level.h"

namespace dsq {

class _802_15_4_sun_fsk_waveform_parameters_t : public iot_waveform_level_t<_802_15_4_sun_fsk_modulation_parameters_t> {
public:
    static constexpr int k_protocol_type = 5;
    static constexpr uint32 k_default_ratio = 8;

    _802_15_4_sun_fsk_waveform_parameters_t() : iot_waveform_level_t(k_protocol_type, k_default_ratio) {}
};

} // namespace dsq
