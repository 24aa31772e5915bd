/*
 * Wraps the PRBS generator privately to hold an IoT PN type, a seed and a user bit pattern, which
 * is stored as a bit array and converted to and from text by the custom OFDM helpers. The free
 * functions map the IoT type codes onto generator types and produce one full period of the
 * sequence for a given type and seed.
 */
#include "lib_iot_prbs_code.h"

#include "engines/custom_ofdm/cfg_custom_ofdm_common.h"
#include "lib_report.h"

namespace dsq {
namespace common_lib {

using custom_ofdm_mod::cfg_custom_ofdm_common_t;

lib_iot_prbs_code_t::lib_iot_prbs_code_t(int32 pn_type) : pn_type_(pn_type)
{
}

void lib_iot_prbs_code_t::set_pn_seed(std::uint16_t seed)
{
    set_prbs_seed(seed);
}

void lib_iot_prbs_code_t::set_user_defined_bits(const std::string& text)
{
    std::vector<std::uint8_t> bits;
    cfg_custom_ofdm_common_t::string_to_bit_array(text, bits);
    if (!bits.empty())
        user_bits_ = std::move(bits);
}

std::string lib_iot_prbs_code_t::get_user_defined_bits() const
{
    std::string text;
    cfg_custom_ofdm_common_t::bit_array_to_string(user_bits_, text);
    return text;
}

void lib_iot_prbs_code_t::get_user_defined_bit_arr(std::vector<std::uint8_t>& out) const
{
    out = user_bits_;
}

uint32 parse_iot_prbs_type(int32 pn_type)
{
    switch (pn_type) {
    case lib_iot_prbs_code_t::k_iot_pn9:
        return lib_prbs_code_t::k_pn9;
    case lib_iot_prbs_code_t::k_iot_pn15:
        return lib_prbs_code_t::k_pn15;
    default:
        report_line("lib_user_defined_bits::parse_iot_prbs_type Report : Unknow PRBS Type!");
        return lib_prbs_code_t::k_pn9;
    }
}

void generate_iot_prbs_sequence(std::vector<std::uint8_t>& out, int32 pn_type, uint32 seed)
{
    out.clear();
    // Returns with out left empty because the User type has no generator sequence. The check comes
    // before the type mapping, which would otherwise report User as unknown and fall back to PN9.
    if (pn_type == lib_iot_prbs_code_t::k_iot_user)
        return;
    lib_prbs_code_t generator;
    generator.set_prbs_type(parse_iot_prbs_type(pn_type));
    if (seed != 0)
        generator.set_prbs_seed(seed);
    else
        generator.reset_prbs_seed();
    generator.generate_prbs_period(out);
}

} // namespace common_lib
} // namespace dsq
