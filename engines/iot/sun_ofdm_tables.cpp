#include "sun_ofdm_tables.h"

namespace dsq {

const std::map<std::uint8_t, std::string>& sun_ofdm_mcs_texts()
{
    static const std::map<std::uint8_t, std::string> table = {
        {0, "BPSK 1/2 rate coded and 4x frequency repetition"},
        {1, "BPSK 1/2 rate coded and 2x frequency repetition"},
        {2, "QPSK 1/2 rate coded and 2x frequency repetition"},
        {3, "QPSK 1/2 rate coded"},
        {4, "QPSK 3/4 rate coded"},
        {5, "16-QAM 1/2 rate coded"},
        {6, "16-QAM 3/4 rate coded"},
    };
    return table;
}

std::uint16_t sun_ofdm_scrambler_register(int32 seed_index)
{
    static const std::uint16_t k_registers[4] = {0x017, 0x01C, 0x177, 0x17C};
    return seed_index >= 0 && seed_index < 4 ? k_registers[seed_index] : k_registers[0];
}

} // namespace dsq
