// The SUN OFDM symbol assembly: preamble (STF, LTF), PHR and PSDU symbols with pilots and cyclic
// prefixes, transition windowing, idle samples, the frame filter and the normalisation.
#include "_802_15_4_sun_ofdm_modulation_parameters.h"
#include "iot_generation_common.h"

#include "lib_filter.h"
#include "lib_fir_filter_design.h"
#include "lib_fourier_transform.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_window_function.h"

#include <algorithm>

namespace dsq {

namespace {

constexpr fp64 k_stf_boost = 1.25;
constexpr uint32 k_stf_filter_span = 32;   // symbols of the STF low-pass
constexpr uint32 k_frame_filter_span = 8;  // symbols of the frame filter

void append(lib_iq_data_arr_t& out, const lib_iq_data_arr_t& piece)
{
    out.insert(out.end(), piece.begin(), piece.end());
}

const char* const k_class = "_802_15_4_sun_ofdm_modulation_parameters_t";

} // namespace

bool _802_15_4_sun_ofdm_modulation_parameters_t::generate_waveform_data(lib_iq_data_arr_t& iq)
{
    static const iot_run_texts_t texts = {k_class, "SUN OFDM generate Waveform Data bad_alloc ", nullptr,
                                          k_sun_ofdm_peak_bytes_per_sample};
    request_pn_restart();
    // One frame buffer for all frames: the filter and the normalisation work on the frame alone.
    lib_iq_data_arr_t frame;
    return run_iot_frames(iq, texts, get_frame_sample_count(), get_number_of_frames(), continuous_mode,
                          [this, &frame](lib_iq_data_arr_t& out) {
                              generate_frame(frame);
                              append(out, frame);
                              return true;
                          });
}

uint64 _802_15_4_sun_ofdm_modulation_parameters_t::get_frame_sample_count() const
{
    const uint64 symbol = uint64(fft_size) * 5 / 4 * get_oversampling_ratio();
    return uint64(get_frame_symbol_count()) * symbol + get_idle_sample_count();
}

void _802_15_4_sun_ofdm_modulation_parameters_t::generate_frame(lib_iq_data_arr_t& out)
{
    lib_iq_data_arr_t stf;
    lib_iq_data_arr_t ltf;
    std::vector<ofdm_symbol_t> symbols;
    generate_stf(stf);
    generate_ltf(ltf);
    generate_data_symbols(symbols);
    const uint32 idle = get_idle_sample_count();
    if (windowing_length.value != 0) {
        apply_windowing(stf, ltf, symbols);
        if (idle >= 1) {
            // The stub holds the two edge halves: the idle zeros go between them.
            ofdm_symbol_t& stub = symbols.back();
            const std::size_t n = stub.size();
            if (idle > n)
                stub.insert(stub.begin() + std::ptrdiff_t(n / 2), idle - n, {0.0, 0.0});
            else
                stub.resize(idle);
        }
    } else if (idle >= 1) {
        symbols.emplace_back(idle);
    }
    std::size_t total = stf.size() + ltf.size();
    for (const ofdm_symbol_t& symbol : symbols)
        total += symbol.size();
    out.clear();
    out.reserve(total);
    append(out, stf);
    append(out, ltf);
    for (const ofdm_symbol_t& symbol : symbols)
        append(out, symbol);
    if (filter_type.value != k_ofdm_filter_none)
        apply_frame_filter(out);
    common_lib::lib_normalization_t::max_normalize(out);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::generate_stf(lib_iq_data_arr_t& out) const
{
    const int32 option = ofdm_option.value;
    lib_iq_data_arr_t t;
    if (!_modulate_preamble(sun_ofdm_stf_sequence(option), t))
        return;
    const std::size_t l = t.size();
    out.clear();
    out.reserve(5 * l);
    for (int n = 0; n < 5; ++n)
        append(out, t);
    for (std::size_t i = 4 * l + l / 2; i < 5 * l; ++i)
        out[i] = -out[i];
    const uint32 r = get_oversampling_ratio();
    if (stf_filter_state && r > 0) {
        common_lib::lib_fir_filter_design_t design;
        design.set_filter_type(common_lib::lib_fir_filter_design_t::k_lowpass);
        design.set_filter_length(int32(k_stf_filter_span * r + 1));
        design.set_window_type(common_lib::lib_window_function_t::k_blackman);
        design.set_cutoff_frequency(1.0 / fp64(r)); // half the OFDM base rate
        design.generate_filter_data();
        common_lib::lib_filter_t::deal_filter(out, design.get_filter_data(), out, true);
    }
    const fp64 gain = sun_ofdm_stf_scale(option) * k_stf_boost;
    for (auto& sample : out)
        sample *= gain;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::generate_ltf(lib_iq_data_arr_t& out) const
{
    lib_iq_data_arr_t t;
    if (!_modulate_preamble(sun_ofdm_ltf_sequence(ofdm_option.value), t))
        return;
    const std::size_t l = t.size();
    out.clear();
    out.reserve(l / 2 + 2 * l);
    out.insert(out.end(), t.begin() + std::ptrdiff_t(l / 2), t.end());
    append(out, t);
    append(out, t);
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_modulate_preamble(const lib_iq_data_arr_t& sequence,
                                                                    lib_iq_data_arr_t& body) const
{
    if (sequence.empty()) { // no table for the option
        report_line(" unknow OFDM PHY option ");
        return false;
    }
    modulate_symbol(sequence, body);
    return true;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::generate_data_symbols(std::vector<ofdm_symbol_t>& out)
{
    std::vector<bool> bits;
    std::vector<ofdm_symbol_t> symbols;
    build_phr_coded_bits(bits);
    map_and_spread(bits, symbols, get_mcs_parameters(phr_info.phr_mcs_level), get_phr_frame_info());
    std::vector<bool> psdu_bits;
    std::vector<ofdm_symbol_t> psdu;
    build_psdu_coded_bits(psdu_bits);
    map_and_spread(psdu_bits, psdu, get_mcs_parameters(mcs_level.value), get_psdu_frame_info());
    symbols.insert(symbols.end(), std::make_move_iterator(psdu.begin()), std::make_move_iterator(psdu.end()));
    map_symbols(symbols);

    const std::size_t prefix = std::size_t(get_oversampling_ratio()) * fft_size / 4;
    out.clear();
    out.reserve(symbols.size());
    lib_iq_data_arr_t body;
    for (const ofdm_symbol_t& symbol : symbols) {
        modulate_symbol(symbol, body);
        ofdm_symbol_t timed;
        timed.reserve(prefix + body.size());
        timed.insert(timed.end(), body.end() - std::ptrdiff_t(std::min(prefix, body.size())), body.end());
        append(timed, body);
        out.push_back(std::move(timed));
    }
}

void _802_15_4_sun_ofdm_modulation_parameters_t::map_symbols(std::vector<ofdm_symbol_t>& symbols) const
{
    const std::vector<sun_ofdm_pilot_set_t>& sets = sun_ofdm_pilot_sets(ofdm_option.value);
    if (sets.empty())
        return;
    const auto p = uint32(sets.front().size());
    lib_iq_data_arr_t values;
    for (std::size_t i = 0; i < symbols.size(); ++i) {
        get_pilot_values(values, uint32((i * p) % 511), p);
        map_subcarriers(symbols[i], sets[i % sets.size()], values);
    }
}

void _802_15_4_sun_ofdm_modulation_parameters_t::map_subcarriers(ofdm_symbol_t& symbol, const sun_ofdm_pilot_set_t& set,
                                                                 const lib_iq_data_arr_t& values) const
{
    const std::size_t n = fft_size;
    const std::size_t centre = n / 2;
    ofdm_symbol_t mapped(n);
    for (std::size_t k = 0; k < set.size() && k < values.size(); ++k)
        mapped[std::size_t(std::ptrdiff_t(centre) + set[k])] = values[k];
    // Data from the lowest active subcarrier up, around DC and the pilots.
    std::size_t position = (n - std::min(n, symbol.size() + values.size())) / 2;
    for (const auto& value : symbol) {
        while (position < n && (position == centre || mapped[position] != 0.0))
            ++position;
        if (position >= n)
            break;
        mapped[position++] = value;
    }
    symbol = std::move(mapped);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::get_pilot_values(lib_iq_data_arr_t& out, uint32 start, uint32 count)
{
    const lib_iq_data_arr_t& sequence = sun_ofdm_pilot_sequence();
    out.clear();
    out.reserve(count);
    for (uint32 k = 0; k < count; ++k)
        out.push_back(sequence[(std::size_t(start) + k) % sequence.size()]);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::swap_spectrum_halves(lib_iq_data_arr_t& values)
{
    std::rotate(values.begin(), values.begin() + std::ptrdiff_t(values.size() / 2), values.end());
}

void _802_15_4_sun_ofdm_modulation_parameters_t::modulate_symbol(const lib_iq_data_arr_t& spectrum,
                                                                 lib_iq_data_arr_t& out) const
{
    // DC first, then the positive subcarriers, the zeros of the oversampled band, the negative ones.
    const std::size_t n = spectrum.size();
    const std::size_t r = std::max<uint32>(get_oversampling_ratio(), 1);
    lib_iq_data_arr_t bins(n * r);
    std::copy(spectrum.begin() + std::ptrdiff_t(n / 2), spectrum.end(), bins.begin());
    std::copy(spectrum.begin(), spectrum.begin() + std::ptrdiff_t(n / 2), bins.end() - std::ptrdiff_t(n / 2));
    common_lib::lib_fourier_transform_t::deal_ifft(bins, out, 0);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::apply_windowing(lib_iq_data_arr_t& stf, lib_iq_data_arr_t& ltf,
                                                                 std::vector<ofdm_symbol_t>& symbols)
{
    const uint32 w = windowing_length.value;
    if (w == 0 || symbols.empty())
        return;
    _refresh_window(w);
    window_stf(stf, w, uint32(stf.size() / 5));
    window_symbol(ltf, w, uint32(ltf.size() / 5));
    const auto prefix = uint32(std::size_t(get_oversampling_ratio()) * fft_size / 4);
    for (ofdm_symbol_t& symbol : symbols)
        window_symbol(symbol, w, prefix);
    if (get_idle_sample_count() >= 1)
        symbols.emplace_back(2 * std::size_t(w));
    // The frame's end overlaps its own start: repeated frames join without a seam.
    overlap_add(symbols.back(), stf, w);
    overlap_add(stf, ltf, w);
    overlap_add(ltf, symbols.front(), w);
    for (std::size_t i = 1; i < symbols.size(); ++i)
        overlap_add(symbols[i - 1], symbols[i], w);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::_refresh_window(uint32 w)
{
    if (w == window_half_length && window.size() == 2 * std::size_t(w))
        return;
    window_half_length = w;
    common_lib::lib_window_function_t::get_hanning_window(window, 2 * w, false);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::window_symbol(lib_iq_data_arr_t& piece, uint32 w, uint32 prefix)
{
    _extend_and_window(piece, w, prefix, false);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::window_stf(lib_iq_data_arr_t& stf, uint32 w, uint32 prefix)
{
    _extend_and_window(stf, w, prefix, true);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::_extend_and_window(lib_iq_data_arr_t& piece, uint32 w, uint32 prefix,
                                                                    bool negate_tail)
{
    const std::size_t half = w / 2;
    const std::size_t size = piece.size();
    if (size < prefix + half)
        return; // the symbol arithmetic never makes a piece this short
    // The cyclic continuation before the prefix and after the body.
    lib_iq_data_arr_t extended;
    extended.reserve(size + w);
    extended.insert(extended.end(), piece.end() - std::ptrdiff_t(prefix + half), piece.end() - std::ptrdiff_t(prefix));
    append(extended, piece);
    extended.insert(extended.end(), piece.begin() + std::ptrdiff_t(prefix), piece.begin() + std::ptrdiff_t(prefix + half));
    if (negate_tail) // the STF ends in its negated half: the continuation stays negated
        for (std::size_t i = extended.size() - half; i < extended.size(); ++i)
            extended[i] = -extended[i];
    if (window.size() >= 2 && window.size() == 2 * std::size_t(w) && extended.size() >= w) {
        for (std::size_t i = 0; i < w; ++i) {
            extended[i] *= window[i];
            extended[extended.size() - w + i] *= window[w + i];
        }
    }
    piece = std::move(extended);
}

void _802_15_4_sun_ofdm_modulation_parameters_t::overlap_add(lib_iq_data_arr_t& earlier, lib_iq_data_arr_t& later,
                                                             uint32 w)
{
    if (earlier.size() < w || later.size() < w)
        return; // every piece is longer than W
    const std::size_t half = w / 2;
    lib_iq_data_arr_t sum(w);
    for (std::size_t i = 0; i < w; ++i)
        sum[i] = earlier[earlier.size() - w + i] + later[i];
    earlier.resize(earlier.size() - w);
    earlier.insert(earlier.end(), sum.begin(), sum.begin() + std::ptrdiff_t(half));
    std::copy(sum.begin() + std::ptrdiff_t(half), sum.end(), later.begin() + std::ptrdiff_t(half));
    later.erase(later.begin(), later.begin() + std::ptrdiff_t(half));
}

void _802_15_4_sun_ofdm_modulation_parameters_t::apply_frame_filter(lib_iq_data_arr_t& frame) const
{
    using common_lib::lib_filter_t;
    common_lib::lib_filter_t filter;
    switch (filter_type.value) {
    case k_ofdm_filter_gaussian:
        filter.set_filter_type(lib_filter_t::k_filter_gaussian);
        filter.set_filter_alpha(gaussian_bt.value);
        break;
    case k_ofdm_filter_root_nyquist:
        filter.set_filter_type(lib_filter_t::k_filter_root_cosine);
        filter.set_filter_alpha(root_nyquist_alpha.value);
        break;
    case k_ofdm_filter_nyquist:
        filter.set_filter_type(lib_filter_t::k_filter_raised_cosine);
        filter.set_filter_alpha(nyquist_alpha.value);
        break;
    default:
        return;
    }
    filter.set_filter_length(k_frame_filter_span);
    filter.set_oversampling_ratio(int32(get_oversampling_ratio()));
    lib_iq_data_arr_t shaped;
    if (filter.deal_pulse_shaping(frame, shaped, true) && shaped.size() == frame.size())
        frame = std::move(shaped);
}

uint32 _802_15_4_sun_ofdm_modulation_parameters_t::get_idle_sample_count() const
{
    return uint32(fp64(idle_interval.value) / 1e6 * sample_rate);
}

} // namespace dsq
