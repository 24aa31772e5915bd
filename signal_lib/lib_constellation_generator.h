#pragma once
// Default constellation maps without a constellation object: by type code, or by family index.
#include "lib_constellation_base.h"

namespace dsq {
namespace common_lib {

// The default map of a type code with the given Gray numbering; empty for FSK and custom codes.
lib_constellation_map_t generate_default_constellation_map(uint32 type, bool gray);

class lib_constellation_generator_t {
public:
    // ASK index 0..3: 2, 4, 8, 16 points.
    static bool generate_default_ask_constellation(uint32 index, lib_constellation_map_t& map, bool gray);
    // PSK index 0..10: 2, 4, 8, 16 points (0 and 4: 2; 1, 5, 8: 4; 2, 6, 9: 8; 3, 7, 10: 16).
    static bool generate_default_psk_constellation(uint32 index, lib_constellation_map_t& map, bool gray);
    // QAM index 0..10: 4 * 2^index points.
    static bool generate_default_qam_constellation(uint32 index, lib_constellation_map_t& map, bool gray);
    // APSK index 0: 16, 1: 32 points.
    static bool generate_default_apsk_constellation(uint32 index, lib_constellation_map_t& map, bool gray);
    static bool generate_default_pr_ask_constellation(lib_constellation_map_t& map, fp64 depth);
    // FSK index 0 and 4: 2, 1: 4, 2: 8, 3: 16 points.
    static bool generate_default_fsk_constellation(uint32 index, lib_constellation_map_t& map, bool gray);
};

} // namespace common_lib
} // namespace dsq
