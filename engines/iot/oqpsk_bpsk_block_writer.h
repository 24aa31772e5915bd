#pragma once
// The unimpaired O-QPSK (half-sine) and BPSK (raised cosine 1.0) frames written straight into the
// waveform, already normalised. A half-sine O-QPSK chip pair is one of eight blocks of 2R samples
// (its I and Q chips and the Q chip before it), copied whole; a BPSK chip's R samples are one of
// 512 tabled patterns of the 9 chips its pulse sums. The values are those of the general path
// (pulse shaping, quadrature delay, normalisation by the largest |I| or |Q|) to the bit: the
// same products and sums in the same order, divided by the same peak.
#include "iot_types.h"
#include "lib_types.h"

#include <complex>
#include <cstdint>
#include <vector>

namespace dsq {

class oqpsk_bpsk_block_writer_t {
public:
    // The raised-cosine pulse of the general path: its span in chips and the BPSK roll-off.
    static constexpr uint32 k_raised_cosine_span = 8;
    static constexpr fp64 k_bpsk_roll_off = 1.0;

    // The chip words of the 16 data symbols, width chips each (c0 the top bit), for the PPDU's
    // nibbles (low first); Q one chip later, wrapped round within the frame when circular,
    // otherwise delayed into R extra samples. idle_samples zeros follow. False, out unchanged,
    // for R = 0 or an empty PPDU or when asked to stop first; false, out partly written, when asked
    // to stop in the zeros.
    bool write_oqpsk(const std::vector<std::uint8_t>& ppdu, const std::uint32_t* words, unsigned width, uint32 ratio,
                     bool circular, std::size_t idle_samples, lib_iq_data_arr_t& out);
    // The differentially encoded PPDU, 15 chips per bit (words[bit], c0 the top bit), each
    // octet least significant bit first; idle_samples zeros follow. False, out unchanged, for
    // R = 0 or an empty PPDU or when asked to stop first; false, out partly written, when asked
    // to stop in the zeros.
    bool write_bpsk(const std::vector<std::uint8_t>& encoded, const std::uint32_t* words, uint32 ratio,
                    std::size_t idle_samples, lib_iq_data_arr_t& out);

private:
    // False, nothing kept, when the work was asked to stop.
    bool build_oqpsk_blocks(uint32 ratio);
    bool build_bpsk_table(uint32 ratio);
    fp64 bpsk_sum(std::ptrdiff_t m, std::size_t r) const;
    // visit(m, r, value) for every kept sample of a chip whose pulse reaches past the frame.
    template <typename visit_t>
    void visit_bpsk_edges(visit_t visit) const;
    // visit(m, pattern) for every chip whose samples come from the table.
    template <typename visit_t>
    void visit_bpsk_patterns(visit_t visit) const;

    std::vector<std::int8_t> chips_;     // the frame's chips (0/1 for O-QPSK, +1/-1 for BPSK)
    uint32 blocks_ratio_ = 0;
    std::vector<fp64> arch_;             // half-sine taps, 2 R
    std::vector<std::complex<fp64>> blocks_; // block b at b * 2 R, normalised
    fp64 blocks_peak_ = 0.0;             // the divisor of the blocks
    uint32 table_ratio_ = 0;
    std::vector<fp64> taps_;             // raised cosine, 8 R + 1
    std::vector<fp64> table_;            // pattern p, phase r at p * R + r
    std::vector<fp64> pattern_peak_;     // largest |value| of each pattern
    std::vector<fp64> scaled_;           // table_ / scaled_peak_
    fp64 scaled_peak_ = 0.0;
};

} // namespace dsq
