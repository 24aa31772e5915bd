#pragma once
// Conversion of a custom IQ generation record into the modulation settings of the IQ waveform
// builder (families APSK && QAM, MFSK and Custom).
#include "custom_iq_config.h"
#include "signal_lib/lib_modulation_config.h"

namespace dsq {

class dp_main_t {
public:
    // The multitone family has no modulation settings: a report and a record left at its defaults.
    static common_lib::lib_modulation_config_t _transfer_modulation_config(custom_iq_config_t record);
};

} // namespace dsq
