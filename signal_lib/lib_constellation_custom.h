#pragma once
// A user-defined constellation: the map comes only from set_constellation and survives every
// regeneration; lookups run the validity check first.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_custom_t : public lib_constellation_base_t {
public:
    lib_constellation_custom_t();

    bool get_symbol_iq_data(const std::vector<uint32>& symbols, lib_iq_data_arr_t& out) const override;

protected:
    void _update_point_number_by_type() override {}
    bool _generate_default_constellation() override { return false; }
};

} // namespace common_lib
} // namespace dsq
