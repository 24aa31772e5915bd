/*
 * Holds the O-QPSK/BPSK PHY settings and derives everything that depends on them. Each setter
 * clamps through bounded_value_t; when set_clamped returns true the setter stops, otherwise it
 * recomputes the values that depend on it (band bounds, sample rate, PHR) and calls
 * notify_changed. The chip tables are built once from their first words, and the rates come from
 * per-band tables indexed by the band code. From the PHR and the idle interval the class predicts
 * a frame's sample count, while build_ppdu assembles the preamble, SFD, PHR and the MAC's MPDU.
 */
#include "_802_15_4_oqpsk_bpsk_modulation_parameters.h"

#include "lib_report.h"

#include <cmath>

namespace dsq {

namespace {

// Word k < 8 is word 0 rotated right by k x step chips; word k + 8 is word k with its odd chips
// inverted. This builds the O-QPSK symbol-to-chip tables of IEEE 802.15.4 from their first word.
template <typename word_t, unsigned width>
constexpr std::array<word_t, 16> make_chip_table(word_t first, word_t odd_chips)
{
    std::array<word_t, 16> table{};
    constexpr unsigned step = width / 8;
    // Width 32 takes the full mask, since 1u << 32 is undefined for a 32-bit unsigned.
    constexpr uint32 mask = width == 32 ? 0xFFFFFFFFu : (1u << width) - 1u;
    for (unsigned k = 0; k < 8; ++k) {
        const unsigned shift = k * step;
        const uint32 w = uint32(first);
        // Shift 0 is handled apart because w << width would shift by the full width; for width 16
        // and k = 1, the two lowest chips move to the top.
        const uint32 rotated = shift == 0 ? w : ((w >> shift) | (w << (width - shift))) & mask;
        table[k] = word_t(rotated);
        // With c0 in the top bit, the set bits 14, 12, ..., 0 of 0x5555 are chips c1, c3, ...,
        // c15.
        table[k + 8] = word_t(rotated ^ uint32(odd_chips));
    }
    return table;
}

// Chip rates in chip/s by band; BPSK has only 868 and 915 MHz.
constexpr fp64 k_oqpsk_chip_rate[] = {1000000.0, 400000.0, 1000000.0, 2000000.0};
constexpr fp64 k_oqpsk_data_rate[] = {250000.0, 100000.0, 250000.0, 250000.0};
constexpr fp64 k_bpsk_chip_rate_868 = 300000.0;
constexpr fp64 k_bpsk_chip_rate_915 = 600000.0;
constexpr fp64 k_bpsk_data_rate_868 = 20000.0;
constexpr fp64 k_bpsk_data_rate_915 = 40000.0;

bool is_band(int32 band)
{
    return band >= k_band_780 && band <= k_band_2450;
}

} // namespace

const std::array<uint32, 16> _802_15_4_oqpsk_bpsk_modulation_parameters_t::k_chips_32 =
    make_chip_table<uint32, 32>(0xD9C3522Eu, 0x55555555u);
const std::array<std::uint16_t, 16> _802_15_4_oqpsk_bpsk_modulation_parameters_t::k_chips_16 =
    make_chip_table<std::uint16_t, 16>(0x3E25, 0x5555);
const std::array<std::uint16_t, 2> _802_15_4_oqpsk_bpsk_modulation_parameters_t::k_bpsk_chips = {0x7AC8, 0x0537};

_802_15_4_oqpsk_bpsk_modulation_parameters_t::_802_15_4_oqpsk_bpsk_modulation_parameters_t()
{
    // The MAC's record checks use these limits, so they are set before the length range. The
    // virtual get_oversampling_ratio called from a constructor resolves to this class's version,
    // which returns 0, so sample_rate starts at 0.
    set_mpdu_limits(k_max_psdu_octets, k_fcs_octets);
    update_data_length_range();
    update_frequency_band_range();
    update_sample_rate();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_phy_scheme(int32 scheme)
{
    // A true result ends the call unchanged; otherwise the band is pulled into the new scheme's
    // bounds before the sample rate reads it.
    if (phy_scheme.set_clamped(scheme))
        return;
    update_frequency_band_range();
    update_sample_rate();
    notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_frequency_band(int32 band)
{
    if (frequency_band.set_clamped(band))
        return;
    update_sample_rate();
    notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_idle_interval_time(fp64 seconds)
{
    if (!idle_interval_time.set_clamped(seconds))
        notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_data_length(std::uint16_t octets)
{
    if (data_length.set_clamped(octets))
        return;
    // The PHR carries the PSDU length, so it follows every payload change.
    update_phr();
    notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_symbol_timing_error(int32 ppm)
{
    if (!symbol_timing_error.set_clamped(ppm))
        notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::set_frequency_offset(fp64 hz)
{
    if (!frequency_offset.set_clamped(hz))
        notify_changed();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::update_data_length_range()
{
    // An acknowledgment carries no payload, so the range collapses to 0.
    if (mpdu_frame_type.value == k_mpdu_ack) {
        data_length.set_bounds(0, 0);
    } else {
        // One maximum from the MPDU limit: the header counts only when it is sent.
        const int32 header = mac_header_state ? get_header_length(mpdu_frame_type.value) : 0;
        // Example: an 11-octet MHR and a 2-octet FCS leave 127 - 11 - 2 = 114 octets; a negative
        // room gives a maximum of 0.
        const int32 room = int32(k_max_psdu_octets) - header - get_fcs_octets();
        data_length.set_bounds(0, std::uint16_t(room > 0 ? room : 0));
    }
    // The new bounds may have moved the length, so the PHR is recomputed.
    update_phr();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::update_phr()
{
    const int32 header = mac_header_state ? get_header_length(mpdu_frame_type.value) : 0;
    // MHR + payload + FCS, e.g. 11 + 20 + 2 = 33, kept within the 7-bit Frame Length.
    phr = std::uint8_t((header + data_length.value + get_fcs_octets()) & 0x7F);
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::update_frequency_band_range()
{
    if (phy_scheme.value == k_phy_oqpsk)
        frequency_band.set_bounds(k_band_780, k_band_2450);
    else
        frequency_band.set_bounds(k_band_868, k_band_915);
}

fp64 _802_15_4_oqpsk_bpsk_modulation_parameters_t::chip_rate() const
{
    const int32 band = frequency_band.value;
    if (phy_scheme.value == k_phy_oqpsk)
        return is_band(band) ? k_oqpsk_chip_rate[band] : 0.0;
    if (phy_scheme.value == k_phy_bpsk) {
        if (band == k_band_868)
            return k_bpsk_chip_rate_868;
        if (band == k_band_915)
            return k_bpsk_chip_rate_915;
    }
    return 0.0;
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::update_sample_rate()
{
    const fp64 chips = chip_rate();
    const fp64 ratio = fp64(get_oversampling_ratio());
    if (phy_scheme.value == k_phy_oqpsk) {
        // Chip pairs arrive at half the chip rate and each takes 2R samples, so the rate is R x
        // chip rate: 2450 MHz at R = 4 gives 8e6 samples/s.
        sample_rate = (2.0 * ratio) * (chips / 2.0);
    } else if (phy_scheme.value == k_phy_bpsk) {
        if (chips == 0.0)
            report_line("error,unexpected situation");
        // 915 MHz at R = 4 gives 2.4e6 samples/s; a band without a chip rate is reported and
        // yields 0.
        sample_rate = ratio * chips;
    } else {
        sample_rate = 0.0;
    }
}

fp64 _802_15_4_oqpsk_bpsk_modulation_parameters_t::get_data_rate() const
{
    const int32 band = frequency_band.value;
    if (phy_scheme.value == k_phy_bpsk)
        return band == k_band_868 ? k_bpsk_data_rate_868 : band == k_band_915 ? k_bpsk_data_rate_915 : 0.0;
    return is_band(band) ? k_oqpsk_data_rate[band] : 0.0;
}

uint32 _802_15_4_oqpsk_bpsk_modulation_parameters_t::get_chips_per_bit() const
{
    if (phy_scheme.value == k_phy_bpsk)
        return 15;
    if (phy_scheme.value != k_phy_oqpsk || !is_band(frequency_band.value))
        return 0;
    // 32 chips per 4-bit symbol is 8 chips per bit; 16 chips is 4.
    return frequency_band.value == k_band_2450 ? 8 : 4;
}

uint32 _802_15_4_oqpsk_bpsk_modulation_parameters_t::get_idle_interval_chips() const
{
    const uint32 ratio = get_oversampling_ratio();
    if (ratio == 0)
        return 0;
    // Whole microseconds times sample rate / 100, scaled by 1e-4: the chips of the count tables.
    const auto micros = uint32(std::llround(idle_interval_time.value * 1000000.0));
    const auto rate = uint32(std::llround(sample_rate / 100.0));
    const auto product = std::uint64_t(micros) * rate;
    const auto samples = uint32(std::uint64_t(fp64(product) * 0.0001));
    // One chip is R samples in both schemes. Example: 0.0001 s at 8e6 samples/s gives 100 x 80000
    // = 8e6, x 1e-4 = 800 samples, and / 4 = 200 chips.
    return samples / ratio;
}

std::uint64_t _802_15_4_oqpsk_bpsk_modulation_parameters_t::get_frame_sample_points() const
{
    const std::uint64_t ratio = get_oversampling_ratio();
    // The 6 counts the four preamble octets, the SFD and the PHR. PHR 33 at 2450 MHz gives 8 x 8 x
    // 39 = 2496 chips; at R = 4 with 200 idle chips that is 10784 samples.
    const std::uint64_t chips = std::uint64_t(get_chips_per_bit()) * 8u * (std::uint64_t(phr) + 6u);
    return ratio * chips + ratio * get_idle_interval_chips();
}

void _802_15_4_oqpsk_bpsk_modulation_parameters_t::build_ppdu(std::vector<std::uint8_t>& out)
{
    out.insert(out.end(), preamble.begin(), preamble.end());
    out.push_back(sfd);
    // The PHR comes from update_phr, which counts the same MHR, payload and FCS lengths that
    // build_mpdu appends next.
    out.push_back(phr);
    std::vector<std::uint8_t> mpdu;
    mpdu.reserve(k_max_psdu_octets);
    build_mpdu(mpdu);
    out.insert(out.end(), mpdu.begin(), mpdu.end());
}

} // namespace dsq
