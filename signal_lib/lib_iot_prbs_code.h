#pragma once
// Payload bit source of the IEEE 802.15.4 and G.9959 engines: a PN type (1 PN9, 3 PN15, 6 User),
// a 16-bit seed and a user bit pattern typed as text.
#include "lib_prbs_code.h"

#include <string>

namespace dsq {
namespace common_lib {

class lib_iot_prbs_code_t : private lib_prbs_code_t {
public:
    enum : int32 { k_iot_pn9 = 1, k_iot_pn15 = 3, k_iot_user = 6 };

    explicit lib_iot_prbs_code_t(int32 pn_type);

    void set_pn_type(int32 pn_type) { pn_type_ = pn_type; }
    int32 get_pn_type() const { return pn_type_; }
    void set_pn_seed(std::uint16_t seed);
    uint64 get_pn_seed() const { return get_prbs_seed(); }

    // Keeps the "0" and "1" characters of the text; a text without any keeps the stored bits.
    void set_user_defined_bits(const std::string& text);
    std::string get_user_defined_bits() const;
    void get_user_defined_bit_arr(std::vector<std::uint8_t>& out) const;

private:
    int32 pn_type_;
    std::vector<std::uint8_t> user_bits_;
};

// Generator type of an IoT PN type: 1 -> PN9, 3 -> PN15, anything else reported and PN9.
uint32 parse_iot_prbs_type(int32 pn_type);

// One period of the IoT PN type from the seed (seed 0: all ones); empty for the User type.
void generate_iot_prbs_sequence(std::vector<std::uint8_t>& out, int32 pn_type, uint32 seed);

} // namespace common_lib
} // namespace dsq
