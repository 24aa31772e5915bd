// The SUN OFDM symbol assembly: preamble (STF, LTF), PHR and PSDU symbols with pilots and cyclic
// prefixes, transition windowing, idle samples, the frame filter and the normalisation.
#include "signal_lib/lib_common_signal_process.h"
#include "_802_15_4_sun_ofdm_modulation_parameters.h"
#include "iot_generation_common.h"

#include "lib_fft_plan_manager.h"
#include "lib_fftw_functions.h"
#include "lib_filter.h"
#include "lib_fir_filter_design.h"
#include "lib_fourier_transform.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_stop_request.h"
#include "lib_window_function.h"

#include <algorithm>

namespace dsq {

using common_lib::lib_common_signal_process_t;

namespace {

// Multiplied into the option's table scale in generate_stf after filtering, so the STF leaves at
// 1.25 times that scale.
constexpr fp64 k_stf_boost = 1.25;
// The STF low-pass gets k_stf_filter_span × R + 1 taps, e.g. 129 taps for R = 4.
constexpr uint32 k_stf_filter_span = 32;   // symbols of the STF low-pass
// Passed as the filter length to lib_filter_t together with the oversampling ratio R in
// apply_frame_filter.
constexpr uint32 k_frame_filter_span = 8;  // symbols of the frame filter

// Appends the whole of piece to the end of out; used to lay preamble bodies one after another.
void append(lib_iq_data_arr_t& out, const lib_iq_data_arr_t& piece)
{
    out.insert(out.end(), piece.begin(), piece.end());
}

// The class name that every report of this file gives as its source.
const char* const k_class = "_802_15_4_sun_ofdm_modulation_parameters_t";

// N centred subcarrier values into the N x R bins of a body's transform, which stay zero
// elsewhere: DC first, then the positive subcarriers, the zeros of the oversampled band, the
// negative ones.
void place_bins(const std::complex<fp64>* spectrum, std::size_t n, lib_iq_data_arr_t& bins)
{
    // Example N = 64, R = 4: spectrum[32..63] (DC, then the positive subcarriers) go to
    // bins[0..31], spectrum[0..31] (the negative ones) go to bins[224..255]; bins[32..223] are
    // never written here, so the caller must hand in zeros there.
    std::copy(spectrum + n / 2, spectrum + n, bins.begin());
    std::copy(spectrum, spectrum + n / 2, bins.end() - std::ptrdiff_t(n / 2));
}

} // namespace

bool _802_15_4_sun_ofdm_modulation_parameters_t::generate_waveform_data(lib_iq_data_arr_t& iq)
{
    static const iot_run_texts_t texts = {k_class, "SUN OFDM generate Waveform Data bad_alloc ", nullptr,
                                          k_sun_ofdm_peak_bytes_per_sample};
    request_pn_restart();
    // The predicted size from get_frame_sample_count is what _append_frame lays out, since
    // windowing works in place and a filter result of another length is refused.
    return run_iot_frames(iq, texts, get_frame_sample_count(), get_number_of_frames(), continuous_mode,
                          [this](lib_iq_data_arr_t& out) { return _append_frame(out); });
}

uint64 _802_15_4_sun_ofdm_modulation_parameters_t::get_frame_sample_count() const
{
    // Samples of one symbol with its cyclic prefix: N × 5 / 4 × R, multiplied before the division;
    // e.g. N = 64, R = 4 gives 80 × 4 = 320.
    const uint64 symbol = uint64(fft_size) * 5 / 4 * get_oversampling_ratio();
    return uint64(get_frame_symbol_count()) * symbol + get_idle_sample_count();
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::generate_frame(lib_iq_data_arr_t& out)
{
    // Unlike _append_frame, out holds only this frame afterwards.
    out.clear();
    return _append_frame(out);
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_append_frame(lib_iq_data_arr_t& out)
{
    // The STF and LTF caches must be current before they are copied; a failure here has not
    // touched out.
    if (!_refresh_preamble())
        return false;
    // count is the number of PHR and PSDU symbols whose subcarrier values now sit in work.spectra.
    const std::size_t count = _map_frame_spectra();
    // A frame to be filtered is laid out apart; any other straight into the output.
    const bool filtered = filter_type.value != k_ofdm_filter_none;
    // The size out had before this frame, restored on every failure so out stays as it was.
    const std::size_t first = out.size();
    lib_iq_data_arr_t& target = filtered ? work.frame : out;
    if (filtered)
        target.clear();
    // Where this frame starts in target: 0 in work.frame, the old end of out otherwise.
    const std::size_t at = target.size();
    target.insert(target.end(), stf_cache.begin(), stf_cache.end());
    target.insert(target.end(), ltf_cache.begin(), ltf_cache.end());
    // The largest |I| or |Q| of the symbol bodies, raised further by the junction sums.
    fp64 largest = 0.0;
    const std::size_t idle = get_idle_sample_count();
    if (!_modulate_symbols(count, target, largest) || !lib_common_signal_process_t::append_zeros_unless_stopped(target, idle)) {
        out.resize(first);
        return false;
    }
    std::complex<fp64>* frame = target.data() + at;
    const std::size_t total = target.size() - at;
    // Samples per data symbol with its prefix, e.g. 320 for N = 64, R = 4; 0 when there is no data
    // symbol, which avoids a division by zero.
    const std::size_t symbol = count != 0 ? (total - stf_cache.size() - ltf_cache.size() - idle) / count : 0;
    const uint32 w = windowing_length.value;
    // Without data symbols no pieces besides the preamble exist, so the frame is not windowed at
    // all.
    const bool windowed = w != 0 && count != 0;
    if (windowed)
        largest = std::max(largest, _window_laid_out_frame(frame, count, symbol, idle));
    if (filtered) {
        if (_append_filtered_frame(out))
            return true;
        out.resize(first);
        return false;
    }
    // Every sample is a body value, a preamble value or a junction sum, each of whose largest
    // is known by now, while the windows are no longer than the prefix: then every body value
    // also stays somewhere in its symbol (the prefix repeats the body's end).
    if (windowed && w > symbol / 5)
        largest = common_lib::lib_normalization_t::get_max_component(frame, total);
    else
        largest = std::max(largest, _preamble_largest(windowed ? w : 0));
    // Each pass over the whole frame starts only while the work was not asked to stop.
    if (stop_requested() || !common_lib::lib_normalization_t::max_normalize_range(frame, total, largest)) {
        // Rolls out back to its size before this frame.
        out.resize(first);
        return false;
    }
    return true;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_append_filtered_frame(lib_iq_data_arr_t& out)
{
    // A filter that a stop cut short may still say yes: its frame goes no further.
    if (stop_requested() || !apply_frame_filter(work.frame) || stop_requested())
        return false;
    // The filtered frame is measured afresh, as filtering changes every sample.
    common_lib::lib_normalization_t::max_normalize(work.frame);
    return lib_common_signal_process_t::append_unless_stopped(out, work.frame.data(), work.frame.size());
}

fp64 _802_15_4_sun_ofdm_modulation_parameters_t::_window_laid_out_frame(std::complex<fp64>* frame, std::size_t count,
                                                                        std::size_t symbol, std::size_t idle)
{
    // Samples before the first data symbol: the whole STF and LTF.
    const std::size_t head = stf_cache.size() + ltf_cache.size();
    std::vector<frame_piece_t>& pieces = work.pieces;
    // Prefix is a fifth of each piece: one body of the five-body STF, the half body that leads the
    // LTF, and for data symbols the quarter-body cyclic prefix.
    pieces.assign({{0, stf_cache.size(), stf_cache.size() / 5, true},
                   {stf_cache.size(), ltf_cache.size(), ltf_cache.size() / 5, false}});
    for (std::size_t k = 0; k < count; ++k)
        pieces.push_back({head + k * symbol, symbol, symbol / 5, false});
    return _window_frame(frame, pieces, idle);
}

fp64 _802_15_4_sun_ofdm_modulation_parameters_t::_preamble_largest(uint32 w)
{
    // The STF and LTF samples that no window reaches.
    if (preamble_largest_key != preamble_key || preamble_largest_w != w) {
        // Each junction rewrites W / 2 samples at both ends of a piece; e.g. W = 16 leaves out 8
        // at each end.
        const std::size_t half = w / 2;
        preamble_largest = 0.0;
        for (const lib_iq_data_arr_t* piece : {&stf_cache, &ltf_cache})
            if (piece->size() > 2 * half)
                preamble_largest = std::max(preamble_largest, common_lib::lib_normalization_t::get_max_component(
                                                                  piece->data() + half, piece->size() - 2 * half));
        preamble_largest_key = preamble_key;
        preamble_largest_w = w;
    }
    return preamble_largest;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_refresh_preamble()
{
    // Option in the low bits, R from bit 8, the STF filter flag at bit 40; bit 48 is always set,
    // so a valid key is never 0, the value that marks no valid preamble.
    const uint64 key = uint64(ofdm_option.value) | uint64(get_oversampling_ratio()) << 8 |
                       uint64(stf_filter_state ? 1 : 0) << 40 | uint64(1) << 48;
    if (key == preamble_key)
        return true;
    // Marked invalid first, so a failed or stopped rebuild forces a new attempt on the next frame.
    preamble_key = 0;
    // A step cut short by a stop may still say yes: a preamble made under a stop is not kept.
    if (!generate_stf(stf_cache) || !generate_ltf(ltf_cache) || stop_requested())
        return false;
    preamble_key = key;
    return true;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::generate_stf(lib_iq_data_arr_t& out) const
{
    const int32 option = ofdm_option.value;
    lib_iq_data_arr_t t;
    if (!_modulate_preamble(sun_ofdm_stf_sequence(option), t))
        return false;
    const std::size_t l = t.size();
    out.clear();
    // Five bodies of l samples each, e.g. 1280 for l = 256, which is four symbol durations of 320.
    out.reserve(5 * l);
    for (int n = 0; n < 5; ++n)
        append(out, t);
    // Only the second half of the fifth body is negated, e.g. samples 1152 to 1279 for l = 256.
    for (std::size_t i = 4 * l + l / 2; i < 5 * l; ++i)
        out[i] = -out[i];
    const uint32 r = get_oversampling_ratio();
    // The filter is designed anew on each rebuild; its output replaces out in place.
    if (stf_filter_state && r > 0) {
        common_lib::lib_fir_filter_design_t design;
        design.set_filter_type(common_lib::lib_fir_filter_design_t::k_lowpass);
        design.set_filter_length(int32(k_stf_filter_span * r + 1));
        design.set_window_type(common_lib::lib_window_function_t::k_blackman);
        design.set_cutoff_frequency(1.0 / fp64(r)); // half the OFDM base rate
        design.generate_filter_data();
        // On failure the STF is emptied so a half-filtered array never enters the cache.
        if (!common_lib::lib_filter_t::deal_filter(out, design.get_filter_data(), out, true)) {
            report(k_class, "generate_stf", "The STF filter could not be applied!");
            out.clear();
            return false;
        }
    }
    // Applied after the filter, so the filter sees the unscaled STF.
    const fp64 gain = sun_ofdm_stf_scale(option) * k_stf_boost;
    for (auto& sample : out)
        sample *= gain;
    return true;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::generate_ltf(lib_iq_data_arr_t& out) const
{
    lib_iq_data_arr_t t;
    if (!_modulate_preamble(sun_ofdm_ltf_sequence(ofdm_option.value), t))
        return false;
    const std::size_t l = t.size();
    out.clear();
    out.reserve(l / 2 + 2 * l);
    // The second half of the body serves as prefix, then two whole bodies: 2.5 × l samples, e.g.
    // 640 for l = 256, two symbol durations.
    out.insert(out.end(), t.begin() + std::ptrdiff_t(l / 2), t.end());
    append(out, t);
    append(out, t);
    return true;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_modulate_preamble(const lib_iq_data_arr_t& sequence,
                                                                    lib_iq_data_arr_t& body) const
{
    // sun_ofdm_stf_sequence or sun_ofdm_ltf_sequence returned nothing for this option.
    if (sequence.empty()) { // no table for the option
        report_line(" unknow OFDM PHY option ");
        return false;
    }
    if (modulate_symbol(sequence, body))
        return true;
    if (!stop_requested()) // a transform that a stop cut short is no failure to tell
        report(k_class, "_modulate_preamble", "The preamble transform failed!");
    body.clear();
    return false;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::generate_data_symbols(std::vector<ofdm_symbol_t>& out)
{
    out.clear();
    // Same spectra as a frame uses, so pilot values and sets match those of _append_frame.
    const std::size_t count = _map_frame_spectra();
    lib_iq_data_arr_t timed;
    fp64 largest = 0.0;
    // A failure or an empty frame leaves out empty.
    if (!_modulate_symbols(count, timed, largest) || count == 0)
        return;
    // Every symbol has the same length, prefix included, so equal slices cut timed into symbols.
    const std::size_t symbol = timed.size() / count;
    out.reserve(count);
    for (std::size_t k = 0; k < count; ++k)
        out.emplace_back(timed.begin() + std::ptrdiff_t(k * symbol), timed.begin() + std::ptrdiff_t((k + 1) * symbol));
}

std::size_t _802_15_4_sun_ofdm_modulation_parameters_t::_map_frame_spectra()
{
    // Rebuilt on every frame, as the PSDU content may change between frames.
    build_phr_coded_bits(work.phr_bits);
    work.psdu_bits.clear();
    build_psdu_coded_bits(work.psdu_bits);
    const std::vector<sun_ofdm_pilot_set_t>& sets = sun_ofdm_pilot_sets(ofdm_option.value);
    const std::size_t n = fft_size;
    std::size_t count = 0;
    // Each symbol gets n zeroed values at count × n, the zero background that map_subcarriers_into
    // requires.
    const auto take = [&](const ofdm_symbol_t& symbol) {
        work.spectra.resize((count + 1) * n);
        std::complex<fp64>* mapped = work.spectra.data() + count * n;
        std::fill(mapped, mapped + n, std::complex<fp64>());
        if (!sets.empty()) {
            // The pilot start advances by the pilots per symbol modulo 511, e.g. with 4 pilots
            // symbol 0 takes values 0 to 3 and symbol 1 takes 4 to 7; the set cycles by count.
            const auto p = uint32(sets.front().size());
            get_pilot_values(work.pilots, uint32((count * p) % 511), p);
            map_subcarriers_into(symbol, sets[count % sets.size()], work.pilots, mapped);
        } else {
            // Without pilot sets the first values of the symbol fill the spectrum directly, at
            // most n of them.
            std::copy(symbol.begin(), symbol.begin() + std::ptrdiff_t(std::min(n, symbol.size())), mapped);
        }
        ++count;
    };
    // The PHR uses its own MCS; both calls share take, so count and with it the pilots run on from
    // the PHR into the PSDU.
    map_and_spread_each(work.phr_bits, get_mcs_parameters(phr_info.phr_mcs_level), get_phr_frame_info(), work.points,
                        work.symbol, take);
    map_and_spread_each(work.psdu_bits, get_mcs_parameters(mcs_level.value), get_psdu_frame_info(), work.points,
                        work.symbol, take);
    return count;
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_transform_body(const std::complex<fp64>* spectrum, bool& scaled)
{
    const std::size_t n = fft_size;
    // N × R samples per body, with R taken as at least 1.
    const std::size_t length = n * std::max<uint32>(get_oversampling_ratio(), 1);
    // Zeroed only on a change of size; otherwise the middle bins stay zero, since place_bins
    // writes the same two edge ranges every time.
    if (work.bins.size() != length || work.bins_subcarriers != n) {
        work.bins.assign(length, std::complex<fp64>());
        work.bins_subcarriers = n;
    }
    work.body.resize(length);
    place_bins(spectrum, n, work.bins);
    scaled = false;
    // The unscaled transform is tried first; the caller then scales the body itself.
    if (common_lib::lib_fft_plan_manager_t::get_instance().deal_unscaled_transform(uint32(length), work.bins.data(),
                                                                                   work.body.data(), true))
        return true;
    scaled = true; // arrays FFTW cannot take directly: the scaled transform through its buffers
    // The fallback already scales, and scaled tells the caller not to scale twice.
    return common_lib::lib_fourier_transform_t::deal_ifft(work.bins, work.body, 0);
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::_modulate_symbols(std::size_t count, lib_iq_data_arr_t& out,
                                                                   fp64& largest)
{
    const std::size_t n = fft_size;
    const std::size_t length = n * std::max<uint32>(get_oversampling_ratio(), 1);
    // A quarter of the body, R × N / 4, e.g. 64 of 256 samples, capped at the body length.
    const std::size_t prefix = std::min(std::size_t(get_oversampling_ratio()) * n / 4, length);
    for (std::size_t k = 0; k < count; ++k) {
        bool scaled = false;
        // Checked once per symbol, so a stop ends a long frame without finishing it.
        if (stop_requested())
            return false;
        if (!_transform_body(work.spectra.data() + k * n, scaled)) {
            // A transform that a stop cut short is no failure to tell.
            if (!stop_requested())
                report(k_class, "generate_data_symbols", "The symbol transform failed!");
            return false;
        }
        // Scaled and measured while the body is in the cache, then written once with its prefix.
        std::complex<fp64>* body = work.body.data();
        if (!scaled)
            common_lib::scale_fftw_backward(body, uint32(length));
        largest = std::max(largest, common_lib::lib_normalization_t::get_max_component(body, length));
        // The last quarter of the body as cyclic prefix, then the body: e.g. 64 + 256 = 320
        // samples.
        out.insert(out.end(), body + (length - prefix), body + length);
        out.insert(out.end(), body, body + length);
    }
    return true;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::map_subcarriers_into(const ofdm_symbol_t& symbol,
                                                                      const sun_ofdm_pilot_set_t& set,
                                                                      const lib_iq_data_arr_t& values,
                                                                      std::complex<fp64>* mapped) const
{
    const std::size_t n = fft_size;
    const std::size_t centre = n / 2;
    // Pilot offsets are signed and taken from the centre, where DC sits in this centred order.
    for (std::size_t k = 0; k < set.size() && k < values.size(); ++k)
        mapped[std::size_t(std::ptrdiff_t(centre) + set[k])] = values[k];
    // Data from the lowest active subcarrier up, around DC and the pilots.
    std::size_t position = (n - std::min(n, symbol.size() + values.size())) / 2;
    for (const auto& value : symbol) {
        // Skips DC and every position already holding a nonzero value, that is, a pilot.
        while (position < n && (position == centre || mapped[position] != 0.0))
            ++position;
        // Data values beyond the last free position are dropped.
        if (position >= n)
            break;
        mapped[position++] = value;
    }
}

void _802_15_4_sun_ofdm_modulation_parameters_t::get_pilot_values(lib_iq_data_arr_t& out, uint32 start, uint32 count)
{
    // The index wraps at the sequence length, so any start value is valid.
    const lib_iq_data_arr_t& sequence = sun_ofdm_pilot_sequence();
    out.clear();
    out.reserve(count);
    for (uint32 k = 0; k < count; ++k)
        out.push_back(sequence[(std::size_t(start) + k) % sequence.size()]);
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::modulate_symbol(const lib_iq_data_arr_t& spectrum,
                                                                 lib_iq_data_arr_t& out) const
{
    // Works on a fresh zeroed array, so it needs none of the work state and can run from const
    // methods.
    const std::size_t n = spectrum.size();
    const std::size_t r = std::max<uint32>(get_oversampling_ratio(), 1);
    lib_iq_data_arr_t bins(n * r);
    place_bins(spectrum.data(), n, bins);
    return common_lib::lib_fourier_transform_t::deal_ifft(bins, out, 0);
}

fp64 _802_15_4_sun_ofdm_modulation_parameters_t::_window_frame(std::complex<fp64>* frame,
                                                               const std::vector<frame_piece_t>& pieces,
                                                               std::size_t idle)
{
    // Each junction spans W samples, half before and half after the boundary between two pieces.
    const uint32 w = windowing_length.value;
    const std::size_t half = w / 2;
    _refresh_window(w);
    work.junction.resize(w);
    std::complex<fp64>* sum = work.junction.data();
    fp64 largest = 0.0;
    // Copies a junction sum into the frame and raises largest by what it wrote.
    const auto put = [&largest, frame](const std::complex<fp64>* from, std::size_t count, std::size_t at) {
        std::copy(from, from + count, frame + at);
        largest = std::max(largest, common_lib::lib_normalization_t::get_max_component(from, count));
    };
    // Each junction reads only samples that no other junction writes, so they run in place.
    for (std::size_t k = 1; k < pieces.size(); ++k) {
        _window_junction(frame, &pieces[k - 1], &pieces[k], sum);
        put(sum, w, pieces[k].start - half);
    }
    const frame_piece_t& last = pieces.back();
    const std::size_t end = last.start + last.length;
    // The sum's first half overwrites the frame's last W / 2 samples and its second half the first
    // W / 2.
    if (idle == 0) { // the frame's end overlaps its own start
        _window_junction(frame, &last, &pieces.front(), sum);
        put(sum, half, end - half);
        put(sum + half, w - half, 0);
        return largest;
    }
    // Across the idle zeros: the last piece's continuation, then the STF's lead, kept in the
    // first idle samples when there are fewer than W.
    _window_junction(frame, &last, nullptr, sum);
    put(sum, half, end - half);
    put(sum + half, std::min(half, idle), end);
    // The STF's rising lead: its second half over the frame's first samples.
    _window_junction(frame, nullptr, &pieces.front(), sum);
    put(sum + half, w - half, 0);
    // With room, the lead's first half ends the idle samples; with fewer than W idle samples only
    // its first idle − W / 2 values follow the tail's continuation, e.g. W = 16, idle = 12 puts 4
    // there; with W / 2 or fewer idle samples the lead before the STF is dropped.
    if (idle >= w)
        put(sum, half, end + idle - half);
    else if (idle > half)
        put(sum, idle - half, end + half);
    return largest;
}

void _802_15_4_sun_ofdm_modulation_parameters_t::_window_junction(const std::complex<fp64>* frame,
                                                                  const frame_piece_t* earlier,
                                                                  const frame_piece_t* later,
                                                                  std::complex<fp64>* sum) const
{
    // The earlier piece continued cyclically past its end and the later one before its start,
    // both windowed; a missing piece is the idle zeros, which are not windowed.
    const std::size_t w = window.size() / 2;
    const std::size_t half = w / 2;
    for (std::size_t i = 0; i < w; ++i) {
        std::complex<fp64> tail;
        std::complex<fp64> lead;
        if (earlier) {
            const std::size_t end = earlier->start + earlier->length;
            // Before the boundary the earlier piece's last samples; after it its cyclic
            // continuation read from start + prefix on, which for a data symbol is the body start.
            tail = i < half ? frame[end - half + i] : frame[earlier->start + earlier->prefix + i - half];
            if (i >= half && earlier->negate_tail)
                tail = -tail;
            tail *= window[w + i];
        }
        if (later) {
            const std::size_t end = later->start + later->length;
            // After the boundary the later piece's first samples; before it the samples ahead of
            // end − prefix, which continue cyclically into the piece's start because the prefix
            // repeats the end.
            lead = i < half ? frame[end - later->prefix - half + i] : frame[later->start + i - half];
            lead *= window[i];
        }
        sum[i] = tail + lead;
    }
}

void _802_15_4_sun_ofdm_modulation_parameters_t::_refresh_window(uint32 w)
{
    // The 2W-point Hanning window is rebuilt only when W or the cached size changes.
    if (w == window_half_length && window.size() == 2 * std::size_t(w))
        return;
    window_half_length = w;
    common_lib::lib_window_function_t::get_hanning_window(window, 2 * w, false);
}

bool _802_15_4_sun_ofdm_modulation_parameters_t::apply_frame_filter(lib_iq_data_arr_t& frame) const
{
    using common_lib::lib_filter_t;
    common_lib::lib_filter_t filter;
    // With no filter the frame stays unchanged and the call succeeds.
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
        return true;
    }
    filter.set_filter_length(k_frame_filter_span);
    filter.set_oversampling_ratio(int32(get_oversampling_ratio()));
    lib_iq_data_arr_t shaped;
    // A result of another length is refused too, as it would break the predicted frame size.
    if (!filter.deal_pulse_shaping(frame, shaped, true) || shaped.size() != frame.size()) {
        report(k_class, "apply_frame_filter", "The frame filter could not be applied!");
        return false;
    }
    frame = std::move(shaped);
    return true;
}

uint32 _802_15_4_sun_ofdm_modulation_parameters_t::get_idle_sample_count() const
{
    // Microseconds to samples, truncated; e.g. 1000 µs at 2.4 MHz gives 2400 samples.
    return uint32(fp64(idle_interval.value) / 1e6 * sample_rate);
}

} // namespace dsq
