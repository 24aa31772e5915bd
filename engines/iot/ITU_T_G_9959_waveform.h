#pragma once
// The G.9959 generator a configuration owns: the frame level under the shared waveform level
// (name, frames, oversampling ratio 2 to 64, default 8, markers, callback, counts, IQ samples and
// the ".ARB" header of protocol type 7).
#include "ITU_T_G_9959_parameters.h"
#include "iot_waveform_level.h"

namespace dsq {

class ITU_T_G_9959_waveform_t : public iot_waveform_level_t<ITU_T_G_9959_parameters_t> {
public:
    static constexpr int k_protocol_type = 7;
    static constexpr uint32 k_default_ratio = 8;

    ITU_T_G_9959_waveform_t() : iot_waveform_level_t(k_protocol_type, k_default_ratio) {}
};

} // namespace dsq
