#pragma once
// The settings record with which a modulation, or the IQ waveform builder, is configured for one
// generation. A modulation reads the fields up to the filter length; the last four belong to the
// waveform builder.
#include "lib_common_type_cast.h"
#include "lib_constellation_base.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace common_lib {

// Modulator type codes: the library's own numbering of the three modulation families.
enum : int32 {
    k_modulator_apsk_qam = 0,
    k_modulator_fsk = 1,
    k_modulator_custom = 2,
};

struct lib_modulation_config_t {
    int32 modulator_type = k_modulator_apsk_qam;
    uint32 symbol_rate = 5000;
    uint32 oversampling_ratio = 2;
    int32 data_source_type = 1;              // 0..5 PN type, 6 custom bits
    int32 symbol_length = 512;
    std::vector<std::uint8_t> custom_bit_arr; // used with data source 6
    int32 constellation_type = 0;
    bool gray_code_enable = false;           // modulator type 0 only
    fp64 fsk_deviation = 100.0;              // Hz, modulator type 1 only
    lib_constellation_map_t custom_constellation; // constellation type 31 only
    int32 filter_type = 2;
    fp64 filter_alpha = 0.5;
    uint32 filter_length = 32;               // in symbols
    fp64 carrier_freq = 20000000.0;          // Hz
    uint32 waveform_sample_rate = 400000000; // Hz, of the carrier signal
    bool rate_is_sample_rate = false;
    uint32 iq_rate = 2000000;                // Hz
};

} // namespace common_lib
} // namespace dsq
