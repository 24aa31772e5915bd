/*
 * Maps a protocol type code to a newly allocated configuration object of the matching class. It
 * returns null for the empty code, for codes above toolkit and for any code in range that the
 * switch does not list.
 */
#include "protocol_factory.h"

#include "engines/bluetooth/cfg_bluetooth_br_edr.h"
#include "engines/bluetooth/cfg_bluetooth_le.h"
#include "engines/custom_iq/cfg_custom_iq.h"
#include "engines/custom_ofdm/cfg_custom_ofdm.h"
#include "engines/iot/cfg_802_15_4_oqpsk_bpsk.h"
#include "engines/iot/cfg_802_15_4_sun_fsk.h"
#include "engines/iot/cfg_802_15_4_sun_ofdm.h"
#include "engines/iot/cfg_ITU_T_G_9959.h"
#include "engines/toolkit/cfg_toolkit.h"

#include <iostream>

namespace dsq {

std::unique_ptr<cfg_protocol_base_t> create_protocol_config(int protocol_type)
{
    // Negative codes compare as large unsigned numbers.
    if (static_cast<unsigned>(protocol_type) > static_cast<unsigned>(protocol_type::toolkit)) {
        // Only codes outside the range print this message; the null results inside the switch
        // print nothing here.
        std::cerr << "Unknown Protocol Type!" << std::endl;
        return nullptr;
    }
    // Only codes 0 to toolkit reach this point. The default catches any code in that range that
    // has no case.
    switch (protocol_type) {
    case protocol_type::empty:
        // Code 0 is not an error: it returns null with no message.
        return nullptr;
    case protocol_type::bluetooth_le:
        return std::make_unique<cfg_bluetooth_le_t>();
    case protocol_type::bluetooth_br_edr:
        return std::make_unique<cfg_bluetooth_br_edr_t>();
    case protocol_type::custom_ofdm:
        return std::make_unique<custom_ofdm_mod::cfg_custom_ofdm_t>();
    case protocol_type::ieee_802154_oqpsk_bpsk:
        return std::make_unique<cfg_802_15_4_oqpsk_bpsk_t>();
    case protocol_type::ieee_802154_sun_fsk:
        return std::make_unique<cfg_802_15_4_sun_fsk_t>();
    case protocol_type::ieee_802154_sun_ofdm:
        return std::make_unique<cfg_802_15_4_sun_ofdm_t>();
    case protocol_type::itu_t_g9959:
        return std::make_unique<cfg_ITU_T_G_9959_t>();
    case protocol_type::custom_iq:
        return std::make_unique<cfg_custom_iq_t>();
    case protocol_type::toolkit:
        return std::make_unique<cfg_toolkit_t>();
    default:
        return nullptr;
    }
}

} // namespace dsq
