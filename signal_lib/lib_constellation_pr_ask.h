#pragma once
// Phase-reversal ASK: two levels (1 - depth and 1), every second symbol negated.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

class lib_constellation_pr_ask_t : public lib_constellation_base_t {
public:
    static constexpr fp64 k_default_depth = 0.9;

    explicit lib_constellation_pr_ask_t(int32 type);

    // Like the base lookup; the points at odd positions of the symbol array are negated.
    bool get_symbol_iq_data(const std::vector<uint32>& symbols, lib_iq_data_arr_t& out) const override;

    static bool generate_default_pr_ask_constellation(uint32 count, lib_constellation_map_t& map, bool gray,
                                                      fp64 depth);

protected:
    bool _generate_default_constellation() override;
};

} // namespace common_lib
} // namespace dsq
