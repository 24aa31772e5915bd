#pragma once
// The PN setup of an IEEE 802.15.4 or G.9959 configuration: the PN type, seed and user bits of
// its generator's PN source with change notification, and the state-file element "PnSetupNode"
// that holds them. The configuration creates it over its generator and deletes it first.
#include "files_io/cfg_protocol_base.h"
#include "lib_iot_prbs_code.h"

#include <pugixml.hpp>

#include <cstddef>
#include <string>

namespace dsq {

class cfg_pn_setup_facet_t {
public:
    // The longest user-bit text taken, as on the Bluetooth pages.
    static constexpr std::size_t k_max_user_bits = 8388608;

    explicit cfg_pn_setup_facet_t(common_lib::lib_iot_prbs_code_t* source);

    int32 get_pn_type() const { return pn_source->get_pn_type(); }
    // 1 PN9, 3 PN15 or 6 User; another code changes nothing (reported).
    void set_pn_type(int32 pn_type);
    // The register seed; callers use its low 16 bits.
    uint64 get_pn_seed() const { return pn_source->get_pn_seed(); }
    // Only the low 16 bits count; 0 stands for the all-ones register.
    void set_pn_seed(uint64 seed);
    // Keeps the '0' and '1' characters of the text (a text without any keeps the bits) and
    // notifies; a text longer than k_max_user_bits is refused (false, reported, no notification).
    bool set_user_defined_bits(const std::string& text);
    void get_user_defined_bits(std::string& text) const { text = pn_source->get_user_defined_bits(); }
    void set_callback(const change_callback_t& callback) { change_callback = callback; }

    // Appends "PnSetupNode" with "PnType", "PnSeed" and "UserDefinedBits".
    bool save_pn_setup_node(pugi::xml_node parent) const;
    // Applies the first "PnSetupNode" of parent through the setters (missing elements read empty).
    bool load_pn_setup_node(pugi::xml_node parent);

private:
    void _notify();

    common_lib::lib_iot_prbs_code_t* pn_source;
    change_callback_t change_callback;
};

} // namespace dsq
