#pragma once
// Amplitude and phase keying (constellation codes 0 to 25): ASK, PR-ASK, PSK, OQPSK, DPSK,
// pi/M-DPSK, APSK and QAM, with the offset rules of OQPSK.
#include "lib_constellation_apsk.h"
#include "lib_constellation_ask.h"
#include "lib_constellation_dpsk.h"
#include "lib_constellation_hdpsk.h"
#include "lib_constellation_oqpsk.h"
#include "lib_constellation_pr_ask.h"
#include "lib_constellation_psk.h"
#include "lib_constellation_qam.h"
#include "lib_modulation_base.h"

#include <array>

namespace dsq {
namespace common_lib {

class lib_modulation_apsk_qam_t : public lib_modulation_base_t {
public:
    lib_modulation_apsk_qam_t();

    // Switches to the member constellation that supports the type, carrying the Gray flag and
    // filter type over, then applies the OQPSK ratio and filter rules.
    bool set_constellation_type(int32 type) override;
    // Half sine is for OQPSK only, gaussian for everything but OQPSK.
    bool set_filter_type(int32 type) override;
    // OQPSK rounds an odd ratio up: its offset oversampling needs an even one.
    bool set_oversampling_ratio(uint32 ratio) override;

protected:
    void _set_constellation_inst() override;

private:
    void _apply_oqpsk_ratio_rule();
    void _apply_oqpsk_filter_rule();
    bool _is_oqpsk() const;
    // The member constellations in member order.
    std::array<lib_constellation_base_t*, 8> _members();

    lib_constellation_ask_t ask_{int32(k_const_2ask)};
    lib_constellation_pr_ask_t pr_ask_{int32(k_const_pr_ask)};
    lib_constellation_psk_t psk_{int32(k_const_bpsk)};
    lib_constellation_oqpsk_t oqpsk_{int32(k_const_oqpsk)};
    lib_constellation_dpsk_t dpsk_{int32(k_const_dbpsk)};
    lib_constellation_hdpsk_t hdpsk_{int32(k_const_pi4_dqpsk)};
    lib_constellation_apsk_t apsk_{int32(k_const_16apsk)};
    lib_constellation_qam_t qam_{int32(k_const_4qam + 1)}; // 8QAM
};

} // namespace common_lib
} // namespace dsq
