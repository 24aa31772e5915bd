// The bits of one SUN FSK frame: SHR, PHR (or mode-switch PHR) and PSDU, with the rate-1/2 FEC
// (RSC or NRNSC, tail and pad bits), the pair interleaver and the PN9 data whitening.
#include "_802_15_4_sun_fsk_modulation_parameters.h"

#include "files_io/arb_packet_helpers.h"
#include "lib_report.h"

namespace dsq {

namespace {

const char* const k_class = "_802_15_4_sun_fsk_modulation_parameters_t";
// Interleaver block size in bits, which is 16 code-bit pairs. The coded PHR (2 x 16 bits) fills
// exactly one block. The pad bits make the coded PSDU fill whole blocks.
constexpr std::size_t k_interleaver_block = 32;

} // namespace

bool _802_15_4_sun_fsk_modulation_parameters_t::build_frame_bits(sun_fsk_bits_t& out)
{
    sun_fsk_bits_t shr;
    sun_fsk_bits_t phr;
    sun_fsk_bits_t psdu;
    build_shr_bits(shr);
    build_phr_bits(phr);
    // With mode switch on, the PSDU stays empty. With FEC it then holds only the coded tail and
    // pad bits.
    if (!mode_switch)
        build_psdu_bits(psdu);
    // Coding runs before whitening, so whitening (when on) acts on the coded, interleaved PSDU,
    // including its tail and pad bits. A refused interleave is the only failure.
    if (fec_type != k_sun_fsk_fec_none && !fec_encode(phr, psdu))
        return false;
    // Bit 4 of normal_phr is the Data Whitening flag. The mode-switch PHR has no PSDU to whiten.
    if (!mode_switch && (normal_phr & 0x0010) != 0)
        whiten_psdu(psdu);
    // Appends rather than replaces, so out may already hold earlier bits. generate_frame clears
    // the buffer first.
    out.reserve(out.size() + shr.size() + phr.size() + psdu.size());
    out.insert(out.end(), shr.begin(), shr.end());
    out.insert(out.end(), phr.begin(), phr.end());
    out.insert(out.end(), psdu.begin(), psdu.end());
    return true;
}

void _802_15_4_sun_fsk_modulation_parameters_t::build_shr_bits(sun_fsk_bits_t& out) const
{
    // Only whole patterns are sent.
    const std::size_t repetitions = preamble_sequence.empty() ? 0 : preamble_length.value / preamble_sequence.size();
    for (std::size_t n = 0; n < repetitions; ++n)
        out.insert(out.end(), preamble_sequence.begin(), preamble_sequence.end());
    out.insert(out.end(), sfd_sequence.begin(), sfd_sequence.end());
}

void _802_15_4_sun_fsk_modulation_parameters_t::build_phr_bits(sun_fsk_bits_t& out) const
{
    uint32 word = mode_switch_phr_tx;
    if (!mode_switch) {
        // The five flags go out first, then Frame Length most significant bit first.
        word = normal_phr & 0x1Fu;
        // Frame Length sits in bits 5 to 15 of normal_phr. Its bit k goes to word bit 15 - k, so
        // the length's bit 10 lands at bit 5 and is sent right after the flags. Example: length 3
        // sets word bits 15 and 14, the last two bits sent.
        const uint32 frame_length = uint32(normal_phr) >> 5;
        for (int k = 0; k < 11; ++k)
            word |= ((frame_length >> k) & 1u) << (15 - k);
    }
    // Sent least significant bit first. mode_switch_phr_tx already holds its fields in sending
    // order.
    for (int k = 0; k < 16; ++k)
        out.push_back(((word >> k) & 1u) != 0);
}

void _802_15_4_sun_fsk_modulation_parameters_t::build_psdu_bits(sun_fsk_bits_t& out)
{
    std::vector<std::uint8_t> mpdu;
    build_mpdu(mpdu);
    byte_arr_to_bit_arr(mpdu, out);
}

bool _802_15_4_sun_fsk_modulation_parameters_t::fec_encode(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu) const
{
    sun_fsk_bits_t pad;
    if (interleaving_state)
        pad = sun_fsk_pad_pattern(padding_bits);
    sun_fsk_bits_t tail;
    if (fec_type == k_sun_fsk_fec_rsc)
        rsc_encode_frame(phr, psdu, tail, pad);
    else
        nrnsc_encode_frame(phr, psdu, tail, pad);
    // Tail and pad were coded in place by the encoder, so each adds two bits per input bit to the
    // PSDU.
    psdu.insert(psdu.end(), tail.begin(), tail.end());
    psdu.insert(psdu.end(), pad.begin(), pad.end());
    if (!interleaving_state)
        return true;
    // PHR and PSDU are interleaved as separate lists, each in whole blocks.
    return interleave(phr) && interleave(psdu);
}

void _802_15_4_sun_fsk_modulation_parameters_t::rsc_encode_frame(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu,
                                                                 sun_fsk_bits_t& tail, sun_fsk_bits_t& pad)
{
    _encode_frame(&rsc_encode, sun_fsk_rsc_tail_table(), phr, psdu, tail, pad);
}

void _802_15_4_sun_fsk_modulation_parameters_t::nrnsc_encode_frame(sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu,
                                                                   sun_fsk_bits_t& tail, sun_fsk_bits_t& pad)
{
    _encode_frame(&nrnsc_encode, sun_fsk_nrnsc_tail_table(), phr, psdu, tail, pad);
}

void _802_15_4_sun_fsk_modulation_parameters_t::_encode_frame(void (*encode)(sun_fsk_bits_t&, std::uint8_t&),
                                                              const std::map<std::uint8_t, std::uint8_t>& tail_table,
                                                              sun_fsk_bits_t& phr, sun_fsk_bits_t& psdu,
                                                              sun_fsk_bits_t& tail, sun_fsk_bits_t& pad)
{
    // One encoder state runs from the PHR through the PSDU, the tail and the pad bits.
    std::uint8_t state = 0;
    encode(phr, state);
    encode(psdu, state);
    // The table maps the state left after the PSDU (low three bits) to the three input bits that
    // return the encoder to 0. The table's highest bit is sent first.
    const std::uint8_t t = tail_table.at(std::uint8_t(state & 0x7));
    tail = {((t >> 2) & 1u) != 0, ((t >> 1) & 1u) != 0, (t & 1u) != 0};
    encode(tail, state);
    encode(pad, state);
}

void _802_15_4_sun_fsk_modulation_parameters_t::rsc_encode(sun_fsk_bits_t& bits, std::uint8_t& state)
{
    bool r0 = (state & 1u) != 0;
    bool r1 = (state & 2u) != 0;
    bool r2 = (state & 4u) != 0;
    sun_fsk_bits_t coded;
    coded.reserve(2 * bits.size());
    for (const bool u : bits) {
        // w is the XOR of u with all three stages and enters r2, while r2 and r1 move down to r1
        // and r0.
        const bool w = (u ^ r0 ^ r1 ^ r2) != 0;
        coded.push_back(u != r2); // parity first, then the systematic bit
        coded.push_back(u);
        r0 = r1;
        r1 = r2;
        r2 = w;
    }
    bits.swap(coded);
    // r0, r1 and r2 are packed into bits 0 to 2, so the next call and the tail lookup continue
    // from them.
    state = std::uint8_t((r0 ? 1 : 0) | (r1 ? 2 : 0) | (r2 ? 4 : 0));
}

void _802_15_4_sun_fsk_modulation_parameters_t::nrnsc_encode(sun_fsk_bits_t& bits, std::uint8_t& state)
{
    bool u1 = (state & 1u) != 0;
    bool u2 = (state & 2u) != 0;
    bool u3 = (state & 4u) != 0;
    sun_fsk_bits_t coded;
    coded.reserve(2 * bits.size());
    for (const bool u : bits) {
        // Feed-forward: both outputs are inverted XORs of u with the past inputs u1 (newest), u2
        // and u3. Example: from state 0 with u = 1, both outputs are 0.
        coded.push_back((u ^ u2 ^ u3) == 0);
        coded.push_back((u ^ u1 ^ u2 ^ u3) == 0);
        u3 = u2;
        u2 = u1;
        u1 = u;
    }
    bits.swap(coded);
    state = std::uint8_t((u1 ? 1 : 0) | (u2 ? 2 : 0) | (u3 ? 4 : 0));
}

bool _802_15_4_sun_fsk_modulation_parameters_t::interleave(sun_fsk_bits_t& bits)
{
    if (bits.size() % k_interleaver_block != 0) {
        report(k_class, "interleave", "The coded bits must fill whole blocks of ", k_interleaver_block, " bits, not ",
               bits.size(), "!");
        return false;
    }
    for (std::size_t block = 0; block < bits.size(); block += k_interleaver_block) {
        // The block is copied before any write, so writes into bits cannot disturb pairs still to
        // be read.
        const sun_fsk_bits_t input(bits.begin() + std::ptrdiff_t(block),
                                   bits.begin() + std::ptrdiff_t(block + k_interleaver_block));
        for (std::size_t k = 0; k < 16; ++k) {
            // Output pair k takes input pair j = 15 - 4(k mod 4) - k/4. For example, k = 0 takes
            // pair 15, k = 1 takes pair 11 and k = 4 takes pair 14. Both bits of a pair move
            // together.
            const std::size_t j = 15 - 4 * (k % 4) - k / 4;
            bits[block + 2 * k] = input[2 * j];
            bits[block + 2 * k + 1] = input[2 * j + 1];
        }
    }
    return true;
}

void _802_15_4_sun_fsk_modulation_parameters_t::whiten_psdu(sun_fsk_bits_t& bits)
{
    const sun_fsk_bits_t& sequence = sun_fsk_whitening_sequence();
    for (std::size_t i = 0; i < bits.size(); ++i)
        bits[i] = bits[i] != sequence[i % sequence.size()];
}

} // namespace dsq
