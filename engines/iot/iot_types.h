#pragma once
// Enumerations shared by the IEEE 802.15.4 and G.9959 generators; the values are the same in
// every generator and are stored in state files as the words of iot_word_tables.h.
#include "lib_types.h"

namespace dsq {

// Either component of a QPSK point, 1/sqrt 2: the mapper and the O-QPSK block writer agree on it.
constexpr fp64 k_qpsk_level = 0.7071067811865476;

// Where a marker is put (stored and shown only: no generator writes marker data).
enum iot_marker_source_t : int32 { k_marker_waveform_start = 0, k_marker_frame_start = 1 };

// How the SUN FSK and G.9959 frames are ramped.
enum iot_ramp_mode_t : int32 { k_ramp_first_last = 0, k_ramp_center = 1, k_ramp_one = 2, k_ramp_zero = 3 };

// The MAC frame kind an IEEE 802.15.4 generator sends.
enum mpdu_frame_type_t : int32 {
    k_mpdu_general = 0,
    k_mpdu_beacon = 1,
    k_mpdu_data = 2,
    k_mpdu_ack = 3,
    k_mpdu_mac_command = 4,
};

} // namespace dsq
