/*
 * Derives the SUN OFDM configuration's dependent values from its settings: the FFT size, the
 * sample rate, the windowing range, the PHR word with its HCS, the Frame Length, and the symbol
 * and pad counts of the PHR and the PSDU. Each setter returns early when set_clamped returns true.
 * Otherwise it refreshes what depends on the changed value and calls notify_changed. Order
 * matters: the PSDU counts read phr_info.frame_length, so update_frame_length runs before
 * update_psdu_symbol_info, and the sample rate and windowing range read fft_size, so
 * update_fft_size comes first.
 */
#include "_802_15_4_sun_ofdm_modulation_parameters.h"

#include "lib_report.h"

#include <algorithm>
#include <cmath>
#include <iomanip>

namespace dsq {

namespace {

// The PHR length before padding; the PHR pad bits are the PHR data bits minus these 36.
constexpr uint32 k_phr_bits = 36;
constexpr int32 k_stf_ltf_symbols = 6;      // four STF and two LTF symbol durations
constexpr fp64 k_symbol_duration_s = 0.00012; // one OFDM symbol with its cyclic prefix

// Coded bits per symbol of option 1, by MCS.
constexpr int32 k_option1_coded_bits[7] = {24, 48, 96, 192, 192, 384, 384};
// Read through the fallback row {1, 0, 1, 1} as bits per subcarrier, rate numerator, rate
// denominator and repetition; for example MCS0 is 1 bit, rate 1/2, 4x repetition.
const sun_ofdm_mcs_params_t k_mcs_rows[7] = {
    {1, 1, 2, 4}, {1, 1, 2, 2}, {2, 1, 2, 2}, {2, 1, 2, 1}, {2, 3, 4, 1}, {4, 1, 2, 1}, {4, 3, 4, 1},
};

// Out-of-range levels are reported, and callers then fall back to 0 coded bits or the zero-rate
// row.
bool is_known_mcs(int32 mcs)
{
    if (mcs >= 0 && mcs <= 6)
        return true;
    report_line(" unknow mcs_level ");
    return false;
}

// Writes the low `width` bits of value into word from bit `first` on, most significant bit first.
void put_field(std::uint64_t& word, unsigned first, unsigned width, uint32 value)
{
    // The most significant bit lands at the lowest word position: width 5, value 3 (00011) at
    // first 0 sets word bits 3 and 4.
    for (unsigned k = 0; k < width; ++k)
        if (((value >> (width - 1 - k)) & 1u) != 0)
            word |= std::uint64_t(1) << (first + k);
}

} // namespace

_802_15_4_sun_ofdm_modulation_parameters_t::_802_15_4_sun_ofdm_modulation_parameters_t()
{
    // The SUN OFDM defaults of the MAC level: header off, 4-octet FCS, the 23-octet general frame.
    mac_header_state = false;
    mpdu_frame_type.set_clamped(k_mpdu_general);
    continuous_mode = true;
    fcs_state = true;
    fcs_length = 4;
    general_mac_frame.header = {"21CC", "01", "3412", "010000000048CDAB", "2143", "010000000048DEAC", ""};
    general_mac_frame.ies = {"", ""};
    general_header_length = 23;

    // The FFT size comes first because the sample rate and the windowing range derive from it.
    update_fft_size();
    modulation_coding = _mcs_text(mcs_level.value);
    update_phr_info();
    update_data_length_range();
    update_psdu_symbol_info();
}

const std::string& _802_15_4_sun_ofdm_modulation_parameters_t::_mcs_text(int32 mcs)
{
    return sun_ofdm_mcs_texts().at(std::uint8_t(mcs));
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_option(sun_ofdm_option_t option)
{
    // The PHR MCS and symbol count depend on the option, so the PHR is refreshed before the PSDU
    // counts.
    if (ofdm_option.set_clamped(option))
        return;
    update_fft_size();
    update_phr_info();
    update_psdu_symbol_info();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_idle_interval(uint32 microseconds)
{
    if (idle_interval.set_clamped(microseconds))
        return;
    update_sample_points();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_windowing_length(uint32 samples)
{
    // Clamped first: raising 0xFFFFFFFF by one would wrap to 0 and switch windowing off. The
    // maximum is even, so the raised value stays within it.
    uint32 w = std::clamp(samples, windowing_length.minimum, windowing_length.maximum);
    if (w % 2 != 0)
        ++w;
    if (windowing_length.set_clamped(w))
        return;
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_stf_filter_state(bool on)
{
    stf_filter_state = on;
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_filter_type(sun_ofdm_filter_type_t type)
{
    if (filter_type.set_clamped(type))
        return;
    notify_changed();
}

// Only the parameter of the current filter type takes the value; other filter types ignore the
// call.
void _802_15_4_sun_ofdm_modulation_parameters_t::set_filter_alpha(fp64 alpha)
{
    bounded_value_t<fp64>* target = nullptr;
    switch (filter_type.value) {
    case k_ofdm_filter_gaussian:
        target = &gaussian_bt;
        break;
    case k_ofdm_filter_root_nyquist:
        target = &root_nyquist_alpha;
        break;
    case k_ofdm_filter_nyquist:
        target = &nyquist_alpha;
        break;
    default:
        return;
    }
    if (target->set_clamped(alpha))
        return;
    notify_changed();
}

fp64 _802_15_4_sun_ofdm_modulation_parameters_t::get_filter_alpha() const
{
    switch (filter_type.value) {
    case k_ofdm_filter_gaussian:
        return gaussian_bt.value;
    case k_ofdm_filter_root_nyquist:
        return root_nyquist_alpha.value;
    case k_ofdm_filter_nyquist:
        return nyquist_alpha.value;
    default:
        return 0.0;
    }
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_mcs_level(sun_ofdm_mcs_t mcs)
{
    if (mcs_level.set_clamped(mcs))
        return;
    modulation_coding = _mcs_text(mcs_level.value);
    update_phr_info();
    update_psdu_symbol_info();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_scrambler(sun_ofdm_scrambler_seed_t seed_index)
{
    if (scrambler.set_clamped(seed_index))
        return;
    update_phr_info();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_interleaving(bool on)
{
    if (on == interleaving)
        return;
    interleaving = on;
    update_phr_info();
    update_psdu_symbol_info();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_fcs_type(sun_ofdm_fcs_type_t type)
{
    if (fcs_type.set_clamped(type))
        return;
    set_fcs_length(fcs_type.value == k_ofdm_fcs_4_octets ? 4 : 2);
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::set_data_length(std::uint16_t octets)
{
    if (data_length.set_clamped(octets))
        return;
    update_frame_length();
    update_psdu_symbol_info();
    notify_changed();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_fft_size()
{
    static const std::uint8_t k_fft_sizes[4] = {128, 64, 32, 16};
    const int32 option = ofdm_option.value;
    if (option >= 1 && option <= 4)
        fft_size = k_fft_sizes[option - 1];
    update_sample_rate();
    update_windowing_length_range();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_sample_rate()
{
    const uint32 n = fft_size;
    // Integer (5n)/4 counts the samples of a symbol with its cyclic prefix: n = 128 gives 160
    // samples per 120 us, 1,333,333.33 Hz before oversampling; n = 16 gives 20, 166,666.67 Hz.
    const fp64 x = fp64((5 * n) / 4) / k_symbol_duration_s * fp64(get_oversampling_ratio());
    sample_rate = std::floor(x * 1e6 + 0.5) / 1e6; // to the micro-hertz
    report_line(" m_sample_rate = ", std::setprecision(8), sample_rate);
    update_sample_points();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_windowing_length_range()
{
    // For example fft_size 128 allows up to 64 times the ratio; the value and the default are
    // pulled down to the new maximum.
    const uint32 maximum = get_oversampling_ratio() * fft_size / 2;
    windowing_length.minimum = 0;
    windowing_length.maximum = maximum;
    windowing_length.value = std::min(windowing_length.value, maximum);
    windowing_length.default_value = std::min(windowing_length.default_value, maximum);
}

int32 _802_15_4_sun_ofdm_modulation_parameters_t::get_coded_bits_per_symbol(int32 option, int32 mcs)
{
    if (!is_known_mcs(mcs))
        return 0;
    // Each option step halves the option 1 count: MCS3 has 192 at option 1 and 24 at option 4;
    // MCS0 at option 4 has 3.
    return int32(fp64(k_option1_coded_bits[mcs]) / std::pow(2.0, fp64(option - 1)));
}

sun_ofdm_mcs_params_t _802_15_4_sun_ofdm_modulation_parameters_t::get_mcs_parameters(int32 mcs)
{
    // The zero rate numerator makes the data bits 0, so the frame-info methods stop after the
    // coded bits.
    if (!is_known_mcs(mcs))
        return {1, 0, 1, 1};
    return k_mcs_rows[mcs];
}

sun_ofdm_frame_info_t _802_15_4_sun_ofdm_modulation_parameters_t::get_phr_frame_info() const
{
    const int32 m = phr_info.phr_mcs_level;
    const sun_ofdm_mcs_params_t p = get_mcs_parameters(m);
    const int32 c = get_coded_bits_per_symbol(ofdm_option.value, m);
    const uint32 d = uint32(c) * p.rate_numerator / p.rate_denominator;
    sun_ofdm_frame_info_t f;
    f.coded_bits_per_symbol = std::uint16_t(c);
    f.data_bits_per_symbol = fp64(d);
    if (d == 0)
        return f;
    const uint32 block = interleaving ? d * p.repetition : d; // the PHR fills whole interleaver blocks
    // Option 1, PHR MCS0 (d = 12, 4x): with interleaving, block 48 gives 4 * ceil(36 / 48) = 4
    // symbols, 48 data bits and 12 pad bits; without it, 3 symbols and no padding.
    f.symbol_count = std::uint16_t((interleaving ? p.repetition : 1u) * ((k_phr_bits + block - 1) / block));
    f.data_bits = std::uint16_t(d * f.symbol_count);
    f.pad_bits = std::uint16_t(f.data_bits - k_phr_bits);
    return f;
}

sun_ofdm_frame_info_t _802_15_4_sun_ofdm_modulation_parameters_t::get_psdu_frame_info() const
{
    const int32 m = mcs_level.value;
    const sun_ofdm_mcs_params_t p = get_mcs_parameters(m);
    const int32 c = get_coded_bits_per_symbol(ofdm_option.value, m);
    const fp64 d = fp64(c) * p.rate_numerator / p.rate_denominator; // 1.5 at option 4 MCS0
    const uint32 length = phr_info.frame_length;
    // A zero frame length gives no PSDU bits and so zero symbols.
    const fp64 b = length == 0 ? 0.0 : 8.0 * length + 6.0;       // PSDU and tail bits
    sun_ofdm_frame_info_t f;
    f.coded_bits_per_symbol = std::uint16_t(c);
    f.data_bits_per_symbol = d;
    if (d <= 0.0)
        return f;
    fp64 count = 0.0;
    fp64 data_bits = 0.0;
    if (interleaving) {
        // Option 4 MCS0, 10 octets: b = 86 and blocks of trunc(1.5 * 4) = 6 give 4 * 15 = 60
        // symbols, 90 data bits and 4 pad bits.
        count = p.repetition * std::ceil(b / std::trunc(d * p.repetition));
        data_bits = std::trunc(d * count);
    } else {
        // Without interleaving, 11 octets (b = 94, d = 1.5) give 63 symbols and h = 94.5, so the
        // data bits become 96 over 64 symbols, with 2 pad bits.
        count = std::ceil(b / d);
        const fp64 h = count * d;
        data_bits = h;
        if (h != std::trunc(h)) {
            // Half a bit per symbol: an even count carries whole bits.
            data_bits = std::trunc(h) + 2.0;
            count = std::ceil(data_bits / d);
        }
    }
    f.symbol_count = std::uint16_t(count);
    f.data_bits = std::uint16_t(data_bits);
    f.pad_bits = std::uint16_t(data_bits - b);
    return f;
}

uint32 _802_15_4_sun_ofdm_modulation_parameters_t::get_frame_symbol_count() const
{
    // The 6 STF and LTF symbol durations are added to the PHR and PSDU symbols.
    return uint32(get_phr_frame_info().symbol_count) + get_psdu_frame_info().symbol_count + k_stf_ltf_symbols;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_data_length_range()
{
    bound_payload_length(data_length); // 2047, the largest PSDU of the 11-bit Frame Length field
    update_frame_length();
    update_psdu_symbol_info();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_frame_length()
{
    // Counted as build_mpdu sends it, so that Frame Length is always the MPDU's length.
    phr_info.frame_length = std::uint16_t(get_mhr_octets() + int32(data_length.value) + get_fcs_octets());
    build_phr_word();
}

// Layout of the 36-bit word: MCS in bits 0 to 4, Frame Length in bits 6 to 16, scrambler in bits
// 19 and 20, HCS in bits 22 to 29, each field most significant bit first; unwritten bits stay
// zero. The HCS covers bits 0 to 21.
void _802_15_4_sun_ofdm_modulation_parameters_t::build_phr_word()
{
    std::uint64_t word = 0;
    put_field(word, 0, 5, uint32(mcs_level.value));
    put_field(word, 6, 11, phr_info.frame_length);
    put_field(word, 19, 2, uint32(scrambler.value));
    std::vector<bool> header(22);
    for (unsigned k = 0; k < 22; ++k)
        header[k] = ((word >> k) & 1u) != 0;
    const auto hcs = std::uint8_t(calc_hcs(header, 0xFF) & 0xFF);
    put_field(word, 22, 8, hcs);
    phr_word = word;
    phr_info.hcs = hcs;
}

uint32 _802_15_4_sun_ofdm_modulation_parameters_t::calc_hcs(const std::vector<bool>& bits, int32 r)
{
    // This is a CRC-8 with polynomial x^8 + x^2 + x + 1, seeded with r, fed each bit against the
    // register's bit 7, and returned inverted. The register grows past 8 bits as it shifts, so the
    // caller keeps only the low byte.
    auto reg = uint32(r);
    for (const bool b : bits) {
        const bool top = ((reg >> 7) & 1u) != 0;
        reg <<= 1;
        if (top != b)
            reg ^= 0x07u;
    }
    return ~reg;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_phr_info()
{
    const int32 option = ofdm_option.value;
    // The PHR uses MCS1 at option 3, MCS2 at option 4 and MCS0 otherwise.
    phr_info.phr_mcs_level = option == k_ofdm_option_3 ? 1 : option == k_ofdm_option_4 ? 2 : 0;
    phr_info.phr_modulation_coding = _mcs_text(phr_info.phr_mcs_level);
    const sun_ofdm_frame_info_t f = get_phr_frame_info();
    phr_info.phr_padding_bits = std::uint8_t(f.pad_bits);
    // The sample points are recomputed only when the PHR symbol count changes.
    if (f.symbol_count != phr_info.phr_number_of_ofdm_symbols) {
        phr_info.phr_number_of_ofdm_symbols = std::uint8_t(f.symbol_count);
        update_sample_points();
    }
    // The PHR word carries the MCS and the scrambler, so this rebuild is why set_mcs_level and
    // set_scrambler call update_phr_info.
    update_frame_length();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::update_psdu_symbol_info()
{
    const sun_ofdm_frame_info_t f = get_psdu_frame_info();
    padding_bits = f.pad_bits;
    if (f.symbol_count != number_of_ofdm_symbols) {
        number_of_ofdm_symbols = f.symbol_count;
        update_sample_points();
    }
}

} // namespace dsq
