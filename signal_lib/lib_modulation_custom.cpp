/*
 * Binds the custom modulation to its one user-defined constellation, which the constructor syncs
 * with the filter and makes current. Constellation codes go straight to it, and the half-sine
 * filter is refused before the base class sees it.
 */
#include "lib_modulation_custom.h"

#include "lib_report.h"

namespace dsq {
namespace common_lib {

lib_modulation_custom_t::lib_modulation_custom_t() : lib_modulation_base_t(k_modulator_custom)
{
    _sync_filter_type(custom_);
    lib_modulation_custom_t::_set_constellation_inst();
    // Needs constellation_, which the line above sets.
    symbol_data_.set_bits_per_symbol(constellation_->get_bits_per_symbol());
}

bool lib_modulation_custom_t::set_constellation_type(int32 type)
{
    return custom_.set_constellation_type(type);
}

bool lib_modulation_custom_t::set_filter_type(int32 type)
{
    if (type == lib_filter_t::k_filter_half_sine) {
        report("lib_modulation_custom_t", "set_filter_type", "Custom Modulation DON'T support half-sine filter!");
        return false;
    }
    return lib_modulation_base_t::set_filter_type(type);
}

void lib_modulation_custom_t::_set_constellation_inst()
{
    constellation_ = &custom_;
}

} // namespace common_lib
} // namespace dsq
