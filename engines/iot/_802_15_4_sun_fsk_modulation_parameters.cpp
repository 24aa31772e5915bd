/*
 * Keeps the SUN FSK PHY settings consistent with each other as they change. Setters validate or
 * clamp the new value and mostly return early on an ignored or unchanged one. They then re-derive
 * the dependent state, such as preamble pattern and length, SFD, Frame Length in the PHR, FCS
 * length, pad bits and sample rate, and call notify_changed. The constructor runs the same
 * derivations in dependency order, so the defaults agree from the start. The mode-switch PHR is
 * built with its BCH checksum and parity, both of which are also static helpers.
 */
#include "_802_15_4_sun_fsk_modulation_parameters.h"

#include "lib_report.h"

#include <algorithm>

namespace dsq {

namespace {

const char* const k_class = "_802_15_4_sun_fsk_modulation_parameters_t";

constexpr std::uint16_t k_phr_flag_mask = 0x001F;   // Mode Switch, reserved, FCS Type, Data Whitening
constexpr std::uint16_t k_phr_fcs_type = 0x0008;    // 1: 2-octet FCS, 0: 4-octet FCS
constexpr std::uint16_t k_phr_whitening = 0x0010;
constexpr int k_frame_length_shift = 5;

// The low `width` bits of value in reverse order.
uint32 reversed(uint32 value, int width)
{
    uint32 out = 0;
    for (int k = 0; k < width; ++k)
        out |= ((value >> k) & 1u) << (width - 1 - k);
    return out;
}

} // namespace

_802_15_4_sun_fsk_modulation_parameters_t::_802_15_4_sun_fsk_modulation_parameters_t()
{
    // The preamble is set first, so align_preamble_length later sees the standard pattern and its
    // bounds.
    apply_modulation_to_preamble();
    set_normal_phr(k_phr_whitening); // FCS Type 0 (4-octet FCS), Data Whitening on
    set_mode_switch_phr(1);
    align_preamble_length();
    select_standard_sfd();
    update_interleaving_for_fec();
    update_fcs_length_from_phr();
    // The FCS length is set before this call because Frame Length counts the FCS octets.
    update_data_length_range();
    // Called from here, get_oversampling_ratio resolves to this class's version, which returns 0.
    // The rate therefore stays 0 until a derived constructor recomputes it.
    update_sample_rate();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_data_rate(fp64 kbps)
{
    // A true result from set_clamped ends the call without touching the rate or the listeners.
    if (data_rate.set_clamped(kbps))
        return;
    update_sample_rate();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_modulation_type(int32 type)
{
    if (type == modulation_type || (type != k_sun_fsk_2fsk && type != k_sun_fsk_4fsk))
        return;
    modulation_type = type;
    // The standard preamble, its length bounds and the standard SFD all depend on the modulation,
    // so they are reset. Any custom SFD is replaced as well.
    apply_modulation_to_preamble();
    select_standard_sfd();
    update_sample_rate();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_modulation_index(fp64 index)
{
    set_clamped_and_notify(*this, modulation_index, index);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_idle_interval_us(uint32 microseconds)
{
    set_clamped_and_notify(*this, idle_interval_us, microseconds);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_ramp_symbols(std::uint8_t symbols)
{
    set_clamped_and_notify(*this, ramp_symbols, symbols);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_ramp_mode(int32 mode)
{
    if (mode == ramp_mode || mode < k_ramp_first_last || mode > k_ramp_zero)
        return;
    ramp_mode = mode;
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_preamble_sequence(const sun_fsk_bits_t& pattern)
{
    if (pattern.size() > k_max_preamble_pattern_bits) {
        report(k_class, "set_preamble_sequence", "A preamble pattern holds at most ", k_max_preamble_pattern_bits,
               " bits, not ", pattern.size(), "!");
        return;
    }
    if (pattern.empty()) {
        apply_modulation_to_preamble();
    } else {
        preamble_sequence = pattern;
        // Example: a 10-bit pattern is padded to 16 bits.
        preamble_sequence.resize((pattern.size() + 7) / 8 * 8, false);
    }
    // Runs after either branch, so the length becomes whole patterns of the pattern now in use.
    align_preamble_length();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_preamble_length(std::uint16_t bits)
{
    if (preamble_length.set_clamped(bits))
        return;
    // The requested length is rounded down to whole patterns (at least one), then clamped.
    align_preamble_length();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_sfd_index(bool second)
{
    if (second == sfd_index)
        return;
    sfd_index = second;
    select_standard_sfd();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_sfd_customized(bool on)
{
    sfd_customized = on;
    if (!on)
        select_standard_sfd();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_sfd_sequence(const sun_fsk_bits_t& sfd)
{
    if (!sfd_customized)
        return;
    const std::size_t length = modulation_type == k_sun_fsk_4fsk ? 32 : 16;
    // Example: under 2FSK, 20 bits given keep their first 16, and 10 bits get six 0 bits added.
    sfd_sequence.assign(sfd.begin(), sfd.begin() + std::ptrdiff_t(std::min(length, sfd.size())));
    sfd_sequence.resize(length, false);
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_mode_switch(bool on)
{
    if (on == mode_switch)
        return;
    mode_switch = on;
    // A mode-switch frame has no PSDU, so the pad count changes to 13 when interleaving.
    _refresh_padding_bits();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_normal_phr(std::uint16_t word)
{
    if (word == normal_phr)
        return;
    // Bits 5 to 15 (Frame Length) are kept and bits 0 to 2 are cleared. Only FCS Type and Data
    // Whitening come from word.
    normal_phr = std::uint16_t((normal_phr & ~k_phr_flag_mask) | (word & (k_phr_fcs_type | k_phr_whitening)));
    update_fcs_length_from_phr();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_mode_switch_phr(uint32 packed)
{
    // Packed layout: bits 1-2 hold the parameter and bit 3 the new-mode FEC. Bits 16-23 hold the
    // new-mode byte, with the page at bit 16, the scheme at 17-18 and the mode at 19-22. Bit 0 is
    // forced to 1.
    const auto new_mode_byte = std::uint8_t((packed >> 16) & 0xFF);
    if ((packed & 0xFFFF) == mode_switch_phr && new_mode_byte == new_mode)
        return;
    new_mode = new_mode_byte;
    const uint32 parameter = (packed >> 1) & 0x3;
    const uint32 new_mode_fec = (packed >> 3) & 0x1;
    const uint32 page = (packed >> 16) & 0x1;
    const uint32 scheme = (packed >> 17) & 0x3;
    const uint32 mode = (packed >> 19) & 0xF;
    // The stored form keeps the fields in natural bit order, with bits 16 to 22 of packed at bits
    // 4 to 10.
    const uint32 fields = 1u | parameter << 1 | new_mode_fec << 3 | ((packed >> 16) & 0x7F) << 4;
    // As sent, bit 0 first: the multi-bit fields go out most significant bit first.
    const uint32 sent = 1u | reversed(parameter, 2) << 1 | new_mode_fec << 3 | page << 4 | reversed(scheme, 2) << 5 |
                        reversed(mode, 4) << 7;
    // Checksum and parity are computed over the sent order. Example of the reversal: scheme 2
    // (binary 10) is sent as 1 (binary 01).
    const uint32 checksum = mode_switch_checksum(std::uint16_t(sent));
    const uint32 parity = parity_bit(std::uint16_t(sent)) ? 1u : 0u;
    // Two forms are kept. mode_switch_phr holds the checksum in natural order for
    // get_mode_switch_phr. mode_switch_phr_tx holds it reversed, as build_phr_bits sends it.
    mode_switch_phr = std::uint16_t(fields | checksum << 11 | parity << 15);
    mode_switch_phr_tx = std::uint16_t(sent | reversed(checksum, 4) << 11 | parity << 15);
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_fec_type(int32 type)
{
    if (type == fec_type || type < k_sun_fsk_fec_none || type > k_sun_fsk_fec_nrnsc)
        return;
    fec_type = type;
    // Coded and uncoded frames use different standard SFDs.
    select_standard_sfd();
    update_interleaving_for_fec();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_interleaving_state(bool on)
{
    if (on == interleaving_state)
        return;
    interleaving_state = on;
    // update_interleaving_for_fec may overrule the request. Off under NRNSC is turned back on, and
    // on without FEC back off. Listeners are notified either way.
    update_interleaving_for_fec();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_data_length(std::uint16_t octets)
{
    if (data_length.set_clamped(octets))
        return;
    // Frame Length, and with it the pad count, follows the payload length.
    update_phr_frame_length();
    notify_changed();
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_symbol_timing_error(int32 ppm)
{
    set_clamped_and_notify(*this, symbol_timing_error, ppm);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_frequency_offset(fp64 hz)
{
    set_clamped_and_notify(*this, frequency_offset, hz);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_frequency_deviation_scaling(fp64 factor)
{
    set_clamped_and_notify(*this, frequency_deviation_scaling, factor);
}

void _802_15_4_sun_fsk_modulation_parameters_t::set_gaussian_bt(fp64 bt)
{
    set_clamped_and_notify(*this, gaussian_bt, bt);
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_sample_rate()
{
    const fp64 symbols_per_bit = modulation_type == k_sun_fsk_4fsk ? 0.5 : 1.0;
    // Example: 100 kbps, 4FSK and R = 4 give 100 x 1000 x 0.5 x 4 = 200000 Hz.
    sample_rate = data_rate.value * 1000.0 * symbols_per_bit * fp64(get_oversampling_ratio());
}

void _802_15_4_sun_fsk_modulation_parameters_t::apply_modulation_to_preamble()
{
    preamble_sequence = sun_fsk_standard_preamble(modulation_type);
    const bool four = modulation_type == k_sun_fsk_4fsk;
    // The bounds are 32 to 8000 bits for 2FSK and 64 to 16000 for 4FSK.
    preamble_length.set_bounds(four ? 64 : 32, four ? 16000 : 8000);
    // The length falls back to the minimum, and the old value is pushed to history.
    if (preamble_length.value != preamble_length.minimum) {
        preamble_length.push_history();
        preamble_length.value = preamble_length.minimum;
    }
}

void _802_15_4_sun_fsk_modulation_parameters_t::align_preamble_length()
{
    const bool four = modulation_type == k_sun_fsk_4fsk;
    preamble_length.set_bounds(four ? 64 : 32, four ? 16000 : 8000);
    const std::size_t pattern = preamble_sequence.size();
    const std::size_t whole = preamble_length.value / pattern;
    // Rounded down to whole patterns, at least one. A 24-bit pattern with length 100 gives 96;
    // with length 10 it gives 24.
    const std::size_t target = pattern * std::max<std::size_t>(whole, 1);
    if (target == preamble_length.value)
        return;
    // The target is clamped into the modulation's bounds.
    const auto aligned = std::uint16_t(std::clamp<std::size_t>(target, preamble_length.minimum, preamble_length.maximum));
    if (aligned == preamble_length.value)
        return;
    preamble_length.push_history();
    preamble_length.value = aligned;
}

void _802_15_4_sun_fsk_modulation_parameters_t::select_standard_sfd()
{
    sfd_sequence = sun_fsk_standard_sfd(modulation_type, fec_type != k_sun_fsk_fec_none, sfd_index);
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_fcs_length_from_phr()
{
    // FCS Type 1 selects a 2-octet FCS, and 0 a 4-octet one.
    set_fcs_length((normal_phr & k_phr_fcs_type) != 0 ? 2 : 4);
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_phr_frame_length()
{
    // Counted as build_mpdu sends it, so that Frame Length is always the MPDU's length.
    const int32 frame_length = get_mhr_octets() + int32(data_length.value) + get_fcs_octets();
    // Example: 9 MHR octets, 20 data octets and 4 FCS octets give 33, stored as 33 << 5 = 1056
    // beside the five flags.
    normal_phr = std::uint16_t((uint32(frame_length) << k_frame_length_shift) | (normal_phr & k_phr_flag_mask));
    // The pad count depends on whether Frame Length is odd.
    _refresh_padding_bits();
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_data_length_range()
{
    bound_payload_length(data_length);
    update_phr_frame_length();
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_interleaving_for_fec()
{
    if (fec_type == k_sun_fsk_fec_none) {
        // Without FEC there is nothing to interleave or pad.
        interleaving_state = false;
        padding_bits = 0;
        return;
    }
    // NRNSC always interleaves, while RSC keeps the current choice.
    if (fec_type == k_sun_fsk_fec_nrnsc)
        interleaving_state = true;
    _refresh_padding_bits();
}

void _802_15_4_sun_fsk_modulation_parameters_t::_refresh_padding_bits()
{
    if (interleaving_state)
        update_padding_bits();
    else
        padding_bits = 0;
}

void _802_15_4_sun_fsk_modulation_parameters_t::update_padding_bits()
{
    const bool odd_length = ((normal_phr >> k_frame_length_shift) & 1u) != 0;
    // The coded PSDU is 2 x (8L + 3 + pad) bits, and 8L + 3 + pad must be a multiple of 16. An odd
    // L gives 8 + 3 + 5 = 16. An even L, or no PSDU at all, needs 3 + 13 = 16.
    padding_bits = !mode_switch && odd_length ? 5 : 13;
}

std::uint8_t _802_15_4_sun_fsk_modulation_parameters_t::mode_switch_checksum(std::uint16_t bits)
{
    uint32 d = 0;
    for (int k = 0; k < 11; ++k) {
        const uint32 b = (bits >> k) & 1u;
        // Each bit enters at the top. When it differs from the bit leaving d's bit 3, the
        // generator 0x13 (x^4 + x + 1) is XORed in, and the low four bits left are the remainder.
        d = (((d >> 3) & 1u) ^ b) != 0 ? (d << 1) ^ 0x13u : d << 1;
    }
    return std::uint8_t(d & 0xF);
}

bool _802_15_4_sun_fsk_modulation_parameters_t::parity_bit(std::uint16_t bits)
{
    // Only bits 0 to 10 count. For example, 0x005 has two ones and gives false.
    return (__builtin_popcount(bits & 0x7FFu) & 1) != 0;
}

} // namespace dsq
