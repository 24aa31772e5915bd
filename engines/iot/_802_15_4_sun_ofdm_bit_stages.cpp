// The bit stages of one SUN OFDM frame: PHR and PSDU bits, PN9 scrambling, the K = 7
// convolutional code with its rate-3/4 puncturing, the two-step interleaver, BPSK/QPSK/16-QAM
// mapping and the 2x and 4x frequency spreading.
#include "_802_15_4_sun_ofdm_modulation_parameters.h"

#include "files_io/arb_packet_helpers.h"
#include "lib_report.h"

#include <algorithm>
#include <array>
#include <utility>
#include <cmath>

namespace dsq {

namespace {

constexpr fp64 k_pi = 3.14159265358979323846;
constexpr fp64 k_qam16_scale = 0.31622776601683794; // 1/sqrt(10): unit mean power
constexpr std::size_t k_tail_bits = 6;

std::complex<fp64> rotation(fp64 quarter_turns)
{
    return std::exp(std::complex<fp64>(0.0, quarter_turns * k_pi / 2.0));
}

// The turns of the spread copies of an L-point symbol, made once for all symbols of a frame.
struct spread_rotations_t {
    lib_iq_data_arr_t odd;    // exp(j (2n + 1) pi / 2): the 2x copy, the first 4x copy
    lib_iq_data_arr_t second; // exp(j (3n + 2) pi / 2)
    lib_iq_data_arr_t last;   // exp(j n pi / 2)
};

spread_rotations_t make_rotations(std::size_t l, int repetition)
{
    spread_rotations_t r;
    for (std::size_t n = 0; n < l; ++n) {
        r.odd.push_back(rotation(fp64(2 * n + 1)));
        if (repetition == 4) {
            r.second.push_back(rotation(fp64(3 * n + 2)));
            r.last.push_back(rotation(fp64(n)));
        }
    }
    return r;
}

// 2x: rotated copy, then the values; 4x: two rotated copies, the values, a third copy.
void spread_in_place(lib_iq_data_arr_t& symbol, const spread_rotations_t& r, int repetition)
{
    const std::size_t l = symbol.size();
    if (r.odd.size() != l || (repetition != 2 && repetition != 4))
        return;
    symbol.resize(std::size_t(repetition) * l);
    const std::size_t plain = repetition == 2 ? l : 2 * l;
    std::copy(symbol.begin(), symbol.begin() + std::ptrdiff_t(l), symbol.begin() + std::ptrdiff_t(plain));
    for (std::size_t n = 0; n < l; ++n) {
        const std::complex<fp64> v = symbol[plain + n];
        symbol[n] = v * r.odd[n];
        if (repetition == 4) {
            symbol[l + n] = v * r.second[n];
            symbol[3 * l + n] = v * r.last[n];
        }
    }
}

// The stages on packed bits or on a byte per bit alike.
template <class bits_t>
void scramble_with(bits_t& bits, const std::vector<bool>& sequence)
{
    // XOR with the sequence from its first bit, cyclically.
    auto key = sequence.cbegin();
    for (auto bit = bits.begin(); bit != bits.end(); ++bit) {
        if (key == sequence.cend())
            key = sequence.cbegin();
        if (*key++)
            *bit = !*bit;
    }
}

// Written into coded (the caller's buffer), which then trades places with bits.
template <class bits_t>
void encode_with(bits_t& bits, bits_t& coded, std::uint8_t& state, bool puncture)
{
    if (puncture && bits.size() % 6 != 0) {
        report_line("The sequence length must be a multiple of 6");
        state = std::uint8_t(state & 0x3F);
        bits.clear();
        return;
    }
    const std::size_t n = bits.size();
    coded.resize(puncture ? n / 3 * 4 : 2 * n);
    uint32 d = state & 0x3Fu; // bit k: the input of k + 1 steps ago
    std::size_t o = 0;
    for (std::size_t k = 0; k < n; ++k) {
        const uint32 x = bits[k] ? 1u : 0u;
        const bool a = ((x ^ (d >> 1) ^ (d >> 2) ^ (d >> 4) ^ (d >> 5)) & 1u) != 0; // 133 octal
        const bool b = ((x ^ d ^ (d >> 1) ^ (d >> 2) ^ (d >> 5)) & 1u) != 0;        // 171 octal
        d = ((d << 1) | x) & 0x3Fu;
        // Punctured, per three inputs a0 b0 a1 b2: b1 and a2 are not sent.
        const std::size_t phase = k % 3;
        if (!puncture || phase != 2)
            coded[o++] = a;
        if (!puncture || phase != 1)
            coded[o++] = b;
    }
    state = std::uint8_t(d);
    bits.swap(coded);
}

// The permutation of one block of n bits; it depends on n, s and the columns alone, so it is
// made once per thread for each of the few a generation uses (the PHR's and the PSDU's
// alternate from frame to frame).
const std::vector<uint32>& interleaver_table(uint32 n, uint32 s, uint32 columns)
{
    using key_t = std::array<uint32, 3>;
    thread_local std::vector<std::pair<key_t, std::vector<uint32>>> tables;
    const key_t key{n, s, columns};
    auto table = std::find_if(tables.begin(), tables.end(), [&key](const auto& t) { return t.first == key; });
    if (table != tables.end())
        return table->second;
    if (tables.size() >= 8)
        tables.clear();
    std::vector<uint32> made(n);
    for (uint32 k = 0; k < n; ++k) {
        const uint32 i = (n / columns) * (k % columns) + k / columns;
        made[k] = s * (i / s) + (i + n - columns * i / n) % s;
    }
    tables.emplace_back(key, std::move(made));
    return tables.back().second;
}

template <class bits_t>
void interleave_with(bits_t& bits, bool interleaving, int32 option, int32 mcs)
{
    using params_t = _802_15_4_sun_ofdm_modulation_parameters_t;
    const sun_ofdm_mcs_params_t p = params_t::get_mcs_parameters(mcs);
    uint32 n = uint32(std::max(params_t::get_coded_bits_per_symbol(option, mcs), 0));
    if (interleaving)
        n *= p.repetition;
    if (n == 0 || bits.size() % n != 0) {
        report_line("The interleaving length must be a multiple of ", n);
        return;
    }
    const uint32 s = uint32(std::max(p.bits_per_subcarrier / 2, 1));
    const std::vector<uint32>& target = interleaver_table(n, s, 12u / p.repetition);
    thread_local std::vector<std::uint8_t> block;
    block.resize(n);
    for (auto at = bits.begin(); at != bits.end();) {
        auto from = at;
        for (uint32 k = 0; k < n; ++k, ++from)
            block[target[k]] = *from ? 1 : 0;
        for (uint32 k = 0; k < n; ++k, ++at)
            *at = block[k];
    }
}

// 00 -> -3, 01 -> -1, 11 -> +1, 10 -> +3.
fp64 qam16_level(bool first, bool second)
{
    return first ? (second ? 1.0 : 3.0) : (second ? -1.0 : -3.0);
}

template <class bits_t>
void map_16qam_bits(const bits_t& bits, lib_iq_data_arr_t& out)
{
    out.reserve(out.size() + bits.size() / 4);
    for (std::size_t k = 0; k + 3 < bits.size(); k += 4)
        out.emplace_back(qam16_level(bits[k], bits[k + 1]), qam16_level(bits[k + 2], bits[k + 3]));
}

} // namespace

void _802_15_4_sun_ofdm_modulation_parameters_t::build_phr_coded_bits(std::vector<bool>& out) const
{
    thread_local byte_bits_t bits;
    build_phr_coded_bits(bits);
    out.assign(bits.begin(), bits.end());
}

void _802_15_4_sun_ofdm_modulation_parameters_t::build_phr_coded_bits(byte_bits_t& bits) const
{
    // The stages run on a byte per bit: scattered and repeated writes to packed bits are slow.
    bits.clear();
    for (unsigned k = 0; k < 36; ++k)
        bits.push_back(std::uint8_t((phr_word >> k) & 1u));
    bits.resize(bits.size() + get_phr_frame_info().pad_bits, 0);
    const int32 m = phr_info.phr_mcs_level;
    std::uint8_t state = 0;
    convolutional_encode(bits, state, get_mcs_parameters(m).is_rate_3_4());
    interleave(bits, interleaving, ofdm_option.value, m);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::build_psdu_coded_bits(std::vector<bool>& out)
{
    thread_local byte_bits_t bits;
    bits.clear();
    build_psdu_coded_bits(bits);
    if (!bits.empty())
        out.assign(bits.begin(), bits.end());
}

void _802_15_4_sun_ofdm_modulation_parameters_t::build_psdu_coded_bits(byte_bits_t& bits)
{
    thread_local std::vector<std::uint8_t> mpdu;
    mpdu.clear();
    build_mpdu(mpdu);
    if (mpdu.empty())
        return;
    const sun_ofdm_frame_info_t f = get_psdu_frame_info();
    bits.clear();
    for (const std::uint8_t octet : mpdu) // first bit least significant
        for (int k = 0; k < 8; ++k)
            bits.push_back(std::uint8_t((octet >> k) & 1u));
    const std::size_t tail = bits.size();
    bits.resize(tail + k_tail_bits + f.pad_bits, 0);
    scramble(bits);
    // The tail returns the encoder to state 0: it is sent unscrambled.
    std::fill(bits.begin() + std::ptrdiff_t(tail), bits.begin() + std::ptrdiff_t(tail + k_tail_bits), 0);
    std::uint8_t state = 0;
    convolutional_encode(bits, state, get_mcs_parameters(mcs_level.value).is_rate_3_4());
    interleave(bits, interleaving, ofdm_option.value, mcs_level.value);
}

const std::vector<bool>& _802_15_4_sun_ofdm_modulation_parameters_t::_scrambling_sequence()
{
    std::uint16_t seed = sun_ofdm_scrambler_register(scrambler.value);
    if (seed != scrambler_sequence_seed || scrambler_sequence.empty()) {
        scrambler_sequence_seed = seed;
        make_pn9_sequence(scrambler_sequence, seed);
    }
    return scrambler_sequence;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::scramble(std::vector<bool>& bits)
{
    scramble_with(bits, _scrambling_sequence());
}

void _802_15_4_sun_ofdm_modulation_parameters_t::scramble(byte_bits_t& bits)
{
    scramble_with(bits, _scrambling_sequence());
}

void _802_15_4_sun_ofdm_modulation_parameters_t::convolutional_encode(std::vector<bool>& bits, std::uint8_t& state,
                                                                      bool puncture)
{
    thread_local std::vector<bool> coded;
    encode_with(bits, coded, state, puncture);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::convolutional_encode(byte_bits_t& bits, std::uint8_t& state,
                                                                      bool puncture)
{
    thread_local byte_bits_t coded;
    encode_with(bits, coded, state, puncture);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::interleave(std::vector<bool>& bits, bool interleaving, int32 option,
                                                            int32 mcs)
{
    interleave_with(bits, interleaving, option, mcs);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::interleave(byte_bits_t& bits, bool interleaving, int32 option,
                                                            int32 mcs)
{
    interleave_with(bits, interleaving, option, mcs);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::map_16qam(const std::vector<bool>& bits, lib_iq_data_arr_t& out)
{
    map_16qam_bits(bits, out);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::map_and_spread(const std::vector<bool>& bits,
                                                                std::vector<ofdm_symbol_t>& symbols,
                                                                const sun_ofdm_mcs_params_t& p,
                                                                const sun_ofdm_frame_info_t& f)
{
    if (bits.empty())
        return;
    symbols.clear();
    lib_iq_data_arr_t points;
    ofdm_symbol_t symbol;
    const byte_bits_t bytes(bits.begin(), bits.end());
    map_and_spread_each(bytes, p, f, points, symbol, [&symbols](const ofdm_symbol_t& s) { symbols.push_back(s); });
}

std::size_t _802_15_4_sun_ofdm_modulation_parameters_t::map_and_spread_each(
    const byte_bits_t& bits, const sun_ofdm_mcs_params_t& p, const sun_ofdm_frame_info_t& f,
    lib_iq_data_arr_t& points, ofdm_symbol_t& symbol, const std::function<void(const ofdm_symbol_t&)>& take)
{
    if (bits.empty())
        return 0;
    points.clear();
    if (p.bits_per_subcarrier == 1) {
        map_bpsk_bytes(bits, points);
    } else if (p.bits_per_subcarrier == 2) {
        map_qpsk_bytes(bits, points);
    } else if (p.bits_per_subcarrier == 4) {
        map_16qam_bits(bits, points);
        for (auto& point : points)
            point *= k_qam16_scale;
    }
    const std::size_t per_symbol = p.bits_per_subcarrier > 0 ? f.coded_bits_per_symbol / uint32(p.bits_per_subcarrier) : 0;
    if (per_symbol == 0)
        return 0;
    // Whole symbols only, should the bits not fill symbol_count of them.
    const std::size_t count = std::min<std::size_t>(f.symbol_count, points.size() / per_symbol);
    thread_local spread_rotations_t rotations;
    thread_local std::pair<std::size_t, int> rotations_made{0, 0};
    if (p.repetition > 1 && rotations_made != std::make_pair(per_symbol, int(p.repetition))) {
        rotations = make_rotations(per_symbol, p.repetition);
        rotations_made = {per_symbol, int(p.repetition)};
    }
    for (std::size_t i = 0; i < count; ++i) {
        const auto first = points.begin() + std::ptrdiff_t(i * per_symbol);
        symbol.reserve(per_symbol * p.repetition);
        symbol.assign(first, first + std::ptrdiff_t(per_symbol));
        if (p.repetition > 1)
            spread_in_place(symbol, rotations, p.repetition);
        take(symbol);
    }
    return count;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::spread_2x(ofdm_symbol_t& symbol)
{
    spread_in_place(symbol, make_rotations(symbol.size(), 2), 2);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::spread_4x(ofdm_symbol_t& symbol)
{
    spread_in_place(symbol, make_rotations(symbol.size(), 4), 4);
}

} // namespace dsq
