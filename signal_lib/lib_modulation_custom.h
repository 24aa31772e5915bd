#pragma once
// A user-defined constellation map (constellation code 31).
#include "lib_constellation_custom.h"
#include "lib_modulation_base.h"

namespace dsq {
namespace common_lib {

class lib_modulation_custom_t : public lib_modulation_base_t {
public:
    lib_modulation_custom_t();

    // Only code 31; the symbol width follows the map (set_constellation with a map).
    bool set_constellation_type(int32 type) override;
    // No half-sine filter.
    bool set_filter_type(int32 type) override;

protected:
    void _set_constellation_inst() override;

private:
    lib_constellation_custom_t custom_;
};

} // namespace common_lib
} // namespace dsq
