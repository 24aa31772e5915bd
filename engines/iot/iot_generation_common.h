#pragma once
// What every IEEE 802.15.4 and G.9959 generator does around its own frames: the impairment pair
// applied to each frame, and the frame run that checks the size, reserves, builds or copies the
// frames, keeps every exception inside the generator and ends early when the thread's stop
// request is raised (see lib_stop_request.h).
#include "lib_types.h"

#include <cstdint>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace dsq {

// The carrier offset (truncated toward zero to whole hertz), then the symbol timing error when it
// is not 0, on one frame whose sample 0 is the frame's first sample. False when an impairment
// refused the frame (reported by it) or the work was asked to stop (none then starts).
bool apply_iot_impairments(lib_iq_data_arr_t& frame, fp64 frequency_offset, int32 timing_error_ppm,
                           fp64 sample_rate);

namespace common_lib {
class lib_iot_prbs_code_t;
}

// Appends count payload octets of the source's sequence for pn_type (the user bits for the User
// type): 8 bits per octet from bit position on, cyclic, the first bit least or most significant.
// Without continuous, or with restart_pending (then cleared), the sequence starts at bit 0. An
// empty sequence gives zero octets and leaves the position.
void append_pn_payload_octets(const common_lib::lib_iot_prbs_code_t& source, int32 pn_type, uint32 count,
                              bool continuous, bool msb_first, bool& restart_pending, uint32& position,
                              std::vector<std::uint8_t>& out);

// exp(j phase): the sample of a phase, the last step of the FSK modulators.
inline std::complex<fp64> unit_phasor(fp64 phase)
{
    return {std::cos(phase), std::sin(phase)};
}

// The count samples of one frame normalised to a largest |I| or |Q| of 1. known_top: that
// largest, found while the samples were written; null measures it here. An empty frame is
// reported but passes. False when the frame could not be normalised or the work was asked to
// stop before.
bool normalize_iot_frame(std::complex<fp64>* frame, std::size_t count, const fp64* known_top);

// The lines a generator writes when its frame run fails; a null out_of_range_line reports a range
// error like any other exception. peak_bytes_per_sample: the most memory the generator holds at
// once per output sample, checked against the memory available before anything is allocated.
struct iot_run_texts_t {
    const char* class_name;
    const char* bad_alloc_line;
    const char* out_of_range_line;
    std::uint64_t peak_bytes_per_sample;
};

// Peak bytes per output sample, measured with bench_generation_memory (the larger of the heap
// peak and the resident-set peak of a one-frame waveform, impairments on, where the frame's own
// buffers weigh most: 66, 76, 64 and 84), with a margin of about a quarter.
constexpr std::uint64_t k_oqpsk_bpsk_peak_bytes_per_sample = 84;
constexpr std::uint64_t k_sun_fsk_peak_bytes_per_sample = 96;
constexpr std::uint64_t k_sun_ofdm_peak_bytes_per_sample = 80;
constexpr std::uint64_t k_g9959_peak_bytes_per_sample = 104;

// The frames of one waveform appended to out (cleared first): frame_samples samples per frame
// (the prediction the sample limit is checked against before anything is allocated), frames
// frames, each appended to out by build_frame; without continuous only the first frame is built
// and copied. False, out empty, when the prediction is over the limit or the memory available, a
// frame fails, any exception is thrown or the work was asked to stop (before a frame or a copy,
// or during a frame: a frame that ends while the request stands is not kept).
bool run_iot_frames(lib_iq_data_arr_t& out, const iot_run_texts_t& texts, std::uint64_t frame_samples, uint32 frames,
                    bool continuous, const std::function<bool(lib_iq_data_arr_t&)>& build_frame);

} // namespace dsq
