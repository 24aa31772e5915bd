/*
 * Turns a custom IQ generation record into the modulation settings of the IQ waveform builder,
 * copying fields across one by one and translating the modulation mode and constellation code
 * through the shared plib_func_t tables. The record is taken by value, so its custom constellation
 * and custom bits can be moved out rather than copied.
 */
#include "dp_main.h"

#include "files_io/plib_func.h"
#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_report.h"

#include <utility>

namespace dsq {

namespace {
// Modulation mode code that marks the multitone family.
constexpr int32 k_mode_multitone = 2;
} // namespace

common_lib::lib_modulation_config_t dp_main_t::_transfer_modulation_config(custom_iq_config_t record)
{
    using common_lib::plib_func_t;
    common_lib::lib_modulation_config_t config;
    config.custom_bit_arr.clear();
    config.custom_constellation.clear();
    // The early return leaves every other field of config at its default, with both lists empty.
    if (record.modulation_mode == k_mode_multitone) {
        report("dp_main_t", "_transfer_modulation_config", "Illegal modulatior type!");
        return config;
    }
    config.modulator_type = int32(plib_func_t::transfer_modulator_type(record.modulation_mode));
    config.symbol_rate = record.symbol_rate;
    config.oversampling_ratio = record.oversampling;
    config.constellation_type = int32(plib_func_t::transfer_constellation_type(uint32(record.constellation_code)));
    config.fsk_deviation = record.fsk_deviation;
    config.gray_code_enable = record.gray;
    // Only the custom constellation type carries a point map; for every other type it stays empty.
    if (config.constellation_type == int32(common_lib::k_const_custom))
        config.custom_constellation = std::move(record.custom_constellation);
    config.data_source_type = record.pn_type;
    config.symbol_length = int32(record.symbol_count);
    // The bits are moved whatever the data source type is, so a non-custom source still receives
    // them.
    config.custom_bit_arr = std::move(record.custom_bits);
    config.filter_type = record.filter_type;
    config.filter_alpha = record.filter_alpha;
    config.filter_length = record.filter_length;
    return config;
}

} // namespace dsq
