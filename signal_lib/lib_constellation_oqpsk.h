#pragma once
// Offset QPSK: the QPSK map, oversampled with Q delayed by half a symbol.
#include "lib_constellation_psk.h"
#include "lib_oversampling.h"

namespace dsq {
namespace common_lib {

class lib_constellation_oqpsk_t : public lib_constellation_psk_t {
public:
    explicit lib_constellation_oqpsk_t(int32 type);

protected:
    int32 _get_oversampling_type() const override { return k_oversampling_offset; }
};

} // namespace common_lib
} // namespace dsq
