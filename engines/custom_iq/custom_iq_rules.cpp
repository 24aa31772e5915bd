// The bound rules of the custom IQ model: each keeps the bounds of some parameters consistent
// with the values they depend on, re-clamps silently (no change callback) and tells the page.
#include "custom_iq.h"

#include "files_io/plib_func.h"
#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_constellation_fsk.h"
#include "signal_lib/lib_constellation_generator.h"
#include "signal_lib/lib_report.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace dsq {

namespace {

using common_lib::lib_common_type_cast_t;
using common_lib::plib_func_t;

// Symbol rate x oversampling never exceeds this sample rate.
constexpr fp64 k_max_sample_rate = 8e9;
// Lowest symbol rate. The symbol-rate bounds are reset only when 8e9 / oversampling reaches at
// least this value.
constexpr std::uint64_t k_min_symbol_rate = 250;
// The filter length never exceeds this value, nor the symbol length.
constexpr uint32 k_max_filter_length = 512;
// Candidate multitone FFT lengths, tried shortest first.
constexpr uint32 k_fft_lengths[] = {8192, 16384, 32768, 65536};

// None and Half Sine take no alpha and no length, so both parameters are disabled for them.
bool filter_without_shape(int32 type)
{
    return type == custom_iq_t::k_filter_none || type == custom_iq_t::k_filter_half_sine;
}

// A stored segment frequency that is not a number is clamped as the frequency setter would.
fp64 finite_frequency(fp64 frequency, fp64 half_rate)
{
    // Finite values pass unchanged, even beyond ±half_rate. +inf gives half_rate, while -inf and
    // NaN give -half_rate, because NaN > 0 is false.
    if (std::isfinite(frequency))
        return frequency;
    return frequency > 0.0 ? half_rate : -half_rate;
}

} // namespace

// Other modes allow 1 to 300 frames and clamp the current value into that range. The single-frame
// case keeps the parameter's enabled flag.
void custom_iq_t::_update_frame_number_bounds()
{
    // Multitone and LFM waveforms are one period: a single frame.
    if (modulation_type_ == k_mode_multitone || modulation_type_ == k_mode_lfm)
        frame_number_ = {1, 1, 1, frame_number_.enabled};
    else
        frame_number_.set_bounds(1, 300);
}

// Recomputes the waveform length in seconds for the current family and refreshes the page.
void custom_iq_t::_update_waveform_length()
{
    switch (modulation_type_) {
    case k_mode_apsk_qam:
    case k_mode_mfsk:
    case k_mode_custom:
        // For example, 1024 symbols x 2 frames at 1e6 symbols/s gives 2.048 ms.
        waveform_length_ = fp64(symbol_length_.value) * fp64(frame_number_.value) / fp64(symbol_rate_.value);
        break;
    case k_mode_multitone:
        // One multitone period is one FFT frame: 65536 samples at 1e8 samples/s give 0.65536 ms.
        waveform_length_ = fp64(_calc_multitone_fft_length()) / multitone_sample_rate_.value;
        break;
    case k_mode_lfm:
        // Segment mode uses the summed segment time; the plain sweep doubles its sweep time for a
        // triangle sweep.
        if (lfm_mode_)
            waveform_length_ = lfm_total_time_.value;
        else
            waveform_length_ = lfm_sweep_time_.value * (lfm_sweep_type_ == k_sweep_triangle ? 2.0 : 1.0);
        break;
    // Unknown modes keep the previous length but still refresh the page.
    default:
        break;
    }
    emit sig_update_ui();
}

// Tones are spaced evenly from start to stop inclusive, and those in [notch_start, notch_stop) are
// dropped. For example, 0..100 Hz with 5 tones gives 0, 25, 50, 75, 100; a notch of 20..60 leaves
// 0, 75, 100.
std::vector<fp64> custom_iq_t::_notched_tone_list(fp64 start, fp64 stop, uint32 tones, fp64 notch_start,
                                                  fp64 notch_stop)
{
    // Zero or one tone gives a single tone at start, which is never notched.
    if (tones <= 1)
        return {start};
    // A notch that covers the whole range leaves every tone in place.
    const bool covers_all = notch_start <= start && notch_stop > stop;
    std::vector<fp64> list;
    list.reserve(tones);
    for (uint32 k = 0; k < tones; ++k) {
        const fp64 f = start + k * (stop - start) / (tones - 1);
        if (covers_all || !(notch_start <= f && f < notch_stop))
            list.push_back(f);
    }
    return list;
}

uint32 custom_iq_t::_calc_multitone_fft_length() const
{
    const uint32 tones = multitone_number_.value;
    fp64 start = multitone_start_freq_.value;
    fp64 stop = multitone_stop_freq_.value;
    // Spacing mode makes stop half the spacing and start stop / tones, matching the range the
    // generator settings derive.
    if (!multitone_mode_) {
        stop = multitone_freq_spacing_.value / 2.0;
        start = stop / tones;
    }
    // The nominal spacing estimate is the span divided by twice the tone count.
    fp64 spacing = (stop - start) / (2.0 * tones);
    if (multitone_notch_enable_ && tones > 1) {
        const std::vector<fp64> list =
            _notched_tone_list(start, stop, tones, notch_start_freq_.value, notch_stop_freq_.value);
        // With a notch, the surviving tones' span and count replace the nominal estimate. Fewer
        // than two survivors keep the nominal value.
        if (list.size() >= 2) {
            const auto range = std::minmax_element(list.begin(), list.end());
            spacing = (*range.second - *range.first) / (2.0 * fp64(list.size()));
        }
    }
    // The same choice the multitone generator makes: bins no wider than a tenth of the spacing.
    const fp64 limit = std::min(30000.0, 0.1 * spacing);
    // Picks the first length whose bin width (rate / length) is within the limit. For example,
    // rate 1e8 with spacing 1e6 gives limit 30000; 1e8 / 8192 ≈ 12207 passes, so the result is
    // 8192.
    for (uint32 length : k_fft_lengths) {
        if (multitone_sample_rate_.value / length <= limit)
            return length;
    }
    // When no length is fine enough, the longest one is used.
    return 65536;
}

// The top is 8e9 / oversampling, truncated: oversampling 8 gives 1e9 symbols/s. If that top is
// below 250, the old bounds stay.
void custom_iq_t::_update_symbol_rate_bounds()
{
    const auto highest = std::uint64_t(k_max_sample_rate / oversampling_.value);
    if (highest >= k_min_symbol_rate)
        symbol_rate_.set_bounds(k_min_symbol_rate, highest);
    _update_waveform_length();
    emit sig_update_ui();
}

void custom_iq_t::_update_fsk_deviation_bounds()
{
    // The top deviation is symbol rate x 0.8 x oversampling; for example, 1e6 x 0.8 x 4 = 3.2e6
    // Hz.
    const fp64 highest = fp64(symbol_rate_.value) * 0.8 * fp64(oversampling_.value);
    if (highest >= 0.0)
        fsk_deviation_.set_bounds(0.0, highest);
    // MSK has its deviation fixed by the symbol rate.
    fsk_deviation_.enabled = modulation_type_ == k_mode_mfsk && mfsk_modulation_ != k_code_msk;
    // The default deviation table is rebuilt for the current MFSK order every time the bounds are
    // updated.
    _update_fsk_dev_table();
    emit sig_update_ui();
}

void custom_iq_t::_update_fsk_dev_table()
{
    // Point count of the MFSK constellation, found after translating the code into the library's
    // constellation type.
    const uint32 points = lib_common_type_cast_t::get_constellation_point(
        plib_func_t::transfer_constellation_type(uint32(mfsk_modulation_)));
    fsk_deviation_table_.clear();
    common_lib::lib_constellation_fsk_t::generate_default_fsk_constellation(points, fsk_deviation_table_, false);
    emit sig_update_fsk_dev_table_data();
}

// Builds the default map for the APSK/QAM code with the current gray setting; the custom map is
// not touched.
void custom_iq_t::_update_constellation_map()
{
    constellation_map_ = common_lib::generate_default_constellation_map(
        plib_func_t::transfer_constellation_type(uint32(apsk_qam_modulation_)), gray_enable_);
    emit sig_update_constellation();
}

// MSK goes through the filter setter, OQPSK goes through it only to leave Gaussian, and every
// other modulation replaces Half Sine with Root Cosine.
void custom_iq_t::_check_filter_type()
{
    if (_is_msk()) {
        set_filter_type(k_filter_root_cosine); // stored as Gaussian unless already Root Cosine
    } else if (_is_oqpsk()) {
        if (filter_type_ == k_filter_gaussian)
            set_filter_type(k_filter_root_cosine);
    } else if (filter_type_ == k_filter_half_sine) {
        // Assigned directly rather than through the setter, so the three bounds that depend on the
        // filter type are refreshed by hand below.
        filter_type_ = k_filter_root_cosine;
        _update_filter_alpha_bounds();
        _update_filter_length_bounds();
        _update_oversampling_bounds();
    }
}

// Only APSK/QAM, MFSK and custom modes have a bits-per-symbol value; other modes return at once
// and keep the old value.
void custom_iq_t::_update_bits_per_symbol()
{
    int32 code = k_code_custom;
    if (modulation_type_ == k_mode_apsk_qam)
        code = apsk_qam_modulation_;
    else if (modulation_type_ == k_mode_mfsk)
        code = mfsk_modulation_;
    else if (modulation_type_ != k_mode_custom)
        return;
    if (code != k_code_custom) {
        bits_per_symbol_ = lib_common_type_cast_t::get_bits_per_symbol(
            plib_func_t::transfer_constellation_type(uint32(code)), 0);
        emit sig_update_ui();
        return;
    }
    // An empty custom map keeps the old value and is only logged.
    if (custom_constellation_.empty()) {
        report_line("ConstellationData is null");
        return;
    }
    // For a custom map, the point count decides the bits per symbol.
    bits_per_symbol_ = lib_common_type_cast_t::get_bits_per_symbol(common_lib::k_const_custom,
                                                                   int32(custom_constellation_.size()));
    emit sig_update_ui();
}

void custom_iq_t::_update_multitone_frequency_bounds()
{
    const fp64 rate = multitone_sample_rate_.value;
    // Spacing may reach rate / 1.28, and start and stop rate / 2.56; at 1e8 that is 78.125 MHz and
    // 39.0625 MHz.
    multitone_freq_spacing_.set_bounds(0.0, rate / 1.28);
    multitone_start_freq_.set_bounds(0.0, rate / 2.56);
    multitone_stop_freq_.set_bounds(0.0, rate / 2.56);
    emit sig_update_ui();
}

// Bounds run from 0 to half the rate. A start above the stop is pulled down to the stop, so the
// start moves and the stop stays.
void custom_iq_t::_update_notch_start_bounds()
{
    notch_start_freq_.set_bounds(0.0, multitone_sample_rate_.value / 2.0);
    if (notch_start_freq_.value > notch_stop_freq_.value)
        notch_start_freq_.value = notch_start_freq_.clamp(notch_stop_freq_.value);
    emit sig_update_ui();
}

// Mirrors the start rule: the bounds are rebuilt, and a stop below the start is raised to the
// start.
void custom_iq_t::_update_notch_stop_bounds()
{
    notch_stop_freq_.set_bounds(0.0, multitone_sample_rate_.value / 2.0);
    if (notch_start_freq_.value > notch_stop_freq_.value)
        notch_stop_freq_.value = notch_stop_freq_.clamp(notch_start_freq_.value);
    emit sig_update_ui();
}

// Bandwidth runs from 100 Hz up to the LFM rate. The offset is then bounded by ±half the
// bandwidth, for example ±5e5 Hz for a 1e6 Hz bandwidth.
void custom_iq_t::_update_lfm_band_width_bounds()
{
    lfm_band_width_.set_bounds(100.0, lfm_sample_rate_.value);
    const fp64 half = lfm_band_width_.value / 2.0;
    lfm_freq_offset_.set_bounds(-half, half);
}

// Sums the durations and clamps the total into lfm_total_time_'s bounds. Only a changed total
// fires the update callback and a page refresh, but the waveform length is always recomputed.
void custom_iq_t::_update_lfm_total_time()
{
    fp64 total = 0.0;
    for (const lfm_sweep_segment_t& segment : lfm_sweep_data_)
        total += segment.duration;
    const fp64 value = lfm_total_time_.clamp(total);
    if (value != lfm_total_time_.value) {
        lfm_total_time_.value = value;
        _call_update_callback(true);
        emit sig_update_ui();
    }
    _update_waveform_length();
}

void custom_iq_t::_resize_lfm_segments()
{
    // New segments run from 0 Hz to 0 Hz for 1 ms; shrinking the count drops the tail segments.
    lfm_sweep_data_.resize(lfm_segments_.value, lfm_sweep_segment_t{0.0, 0.0, 0.001});
    _update_lfm_total_time();
}

void custom_iq_t::_reset_lfm_segments()
{
    // The default is three segments: 2 ms from -1 MHz to 1 MHz, 1 ms at 1 MHz, then 1 ms from 1
    // MHz to 0 Hz.
    lfm_segments_.value = lfm_segments_.clamp(3);
    lfm_sweep_data_ = {{-1e6, 1e6, 0.002}, {1e6, 1e6, 0.001}, {1e6, 0.0, 0.001}};
    _update_lfm_total_time();
}

// Disabling leaves the alpha value and its bounds unchanged.
void custom_iq_t::_update_filter_alpha_bounds()
{
    if (filter_without_shape(filter_type_)) {
        filter_alpha_.enabled = false;
    } else {
        if (filter_type_ == k_filter_gaussian)
            filter_alpha_.set_bounds(0.1, 5.0); // Gaussian: bandwidth-time product
        else
            filter_alpha_.set_bounds(0.01, 1.0); // roll-off factor
        filter_alpha_.enabled = true;
    }
    emit sig_update_ui();
}

// Length bounds run from 1 to min(symbol length, 512). With symbol length 0, the bounds and the
// enabled flag stay as they were.
void custom_iq_t::_update_filter_length_bounds()
{
    if (filter_without_shape(filter_type_)) {
        filter_length_.enabled = false;
        emit sig_update_ui();
        return;
    }
    const uint32 longest = std::min(symbol_length_.value, k_max_filter_length);
    if (longest > 0) {
        filter_length_.set_bounds(1, longest);
        filter_length_.enabled = true;
    }
}

// The range is 2..32 (8..32 for Half Sine), then its top is cut to trunc(8e9 / symbol rate). For
// example, 5e8 symbols/s gives 16, so 2..16. If that top falls below the minimum, the fixed range
// stays.
void custom_iq_t::_update_oversampling_bounds()
{
    oversampling_.set_bounds(2, 32);
    if (filter_type_ == k_filter_half_sine)
        oversampling_.set_bounds(8, 32);
    const fp64 ratio_limit = std::trunc(k_max_sample_rate / fp64(symbol_rate_.value));
    const uint32 highest = ratio_limit >= 32.0 ? 32 : uint32(ratio_limit);
    if (oversampling_.min <= highest)
        oversampling_.set_bounds(oversampling_.min, highest);
    emit sig_update_ui();
}

// ---- Recall -------------------------------------------------------------------------------------

int32 custom_iq_t::_allowed_filter_type(int32 requested) const
{
    // The filter setter's rules for the modulation; a refused type becomes Root Cosine, as a
    // change of modulation would make it.
    if (_is_msk())
        return requested == k_filter_root_cosine || requested == k_filter_gaussian ? requested : k_filter_gaussian;
    // OQPSK accepts every type but Gaussian.
    if (_is_oqpsk())
        return requested == k_filter_gaussian ? k_filter_root_cosine : requested;
    // Every other modulation accepts every type but Half Sine.
    return requested == k_filter_half_sine ? k_filter_root_cosine : requested;
}

// Restores stored values by clamping each one after its bounds are rebuilt, so an out-of-range
// stored value ends at the nearest bound.
void custom_iq_t::_restore_rates_and_filter(const custom_iq_values_t& v)
{
    symbol_length_.value = symbol_length_.clamp(v.symbol_length);
    // Oversampling and symbol rate bound each other: the ratio first within its fixed bounds,
    // then the symbol rate under 8e9 / ratio, then the ratio's bounds from that symbol rate.
    oversampling_.set_bounds(filter_type_ == k_filter_half_sine ? 8 : 2, 32);
    oversampling_.value = oversampling_.clamp(v.oversampling);
    // For example, oversampling 16 allows at most 5e8 symbols/s.
    const auto highest_rate = std::uint64_t(k_max_sample_rate / oversampling_.value);
    symbol_rate_.set_bounds(k_min_symbol_rate, highest_rate);
    symbol_rate_.value = symbol_rate_.clamp(v.symbol_rate);
    _update_oversampling_bounds();

    _update_frame_number_bounds();
    frame_number_.value = frame_number_.clamp(v.frame_number);

    // A filter without shape keeps the alpha and length of an earlier filter: the widest bounds
    // any filter gives them.
    filter_alpha_.set_bounds(0.01, 5.0);
    _update_filter_alpha_bounds();
    filter_alpha_.value = filter_alpha_.clamp(v.filter_alpha);
    filter_length_.set_bounds(1, k_max_filter_length);
    _update_filter_length_bounds();
    filter_length_.value = filter_length_.clamp(v.filter_length);

    // A deviation may have been set under the bound of a symbol rate that a later oversampling
    // change lowered; any value that such an earlier bound allowed comes back.
    _update_fsk_deviation_bounds();
    // 0.8 x 4e9 x oversampling; at oversampling 8 this gives 2.56e10 Hz.
    const fp64 earliest_bound = 0.8 * fp64(4000000000ULL) * fp64(oversampling_.value);
    // Only a stored deviation above the current top raises that top, and never beyond
    // earliest_bound.
    if (v.fsk_deviation > fsk_deviation_.max)
        fsk_deviation_.max = std::min(v.fsk_deviation, earliest_bound);
    fsk_deviation_.value = fsk_deviation_.clamp(v.fsk_deviation);
}

void custom_iq_t::_restore_multitone_and_lfm(const custom_iq_values_t& v)
{
    multitone_sample_rate_.value = multitone_sample_rate_.clamp(v.multitone_sample_rate);
    _update_multitone_frequency_bounds();
    multitone_freq_spacing_.value = multitone_freq_spacing_.clamp(v.multitone_freq_spacing);
    multitone_start_freq_.value = multitone_start_freq_.clamp(v.multitone_start_freq);
    // Start and stop share the same bounds, so the restored stop is never below the restored
    // start.
    multitone_stop_freq_.value = multitone_stop_freq_.clamp(std::max(v.multitone_stop_freq, v.multitone_start_freq));
    multitone_number_.value = multitone_number_.clamp(v.multitone_number);
    const fp64 half_rate = multitone_sample_rate_.value / 2.0;
    notch_start_freq_.set_bounds(0.0, half_rate);
    notch_stop_freq_.set_bounds(0.0, half_rate);
    notch_start_freq_.value = notch_start_freq_.clamp(v.multitone_notch_start_freq);
    // Likewise, the notch stop is never below the notch start, and both lie between 0 and half the
    // rate.
    notch_stop_freq_.value =
        notch_stop_freq_.clamp(std::max(v.multitone_notch_stop_freq, notch_start_freq_.value));

    lfm_sample_rate_.value = lfm_sample_rate_.clamp(v.lfm_sample_rate);
    lfm_band_width_.set_bounds(100.0, lfm_sample_rate_.value);
    lfm_band_width_.value = lfm_band_width_.clamp(v.lfm_band_width);
    const fp64 half_band = lfm_band_width_.value / 2.0;
    lfm_freq_offset_.set_bounds(-half_band, half_band);
    lfm_freq_offset_.value = lfm_freq_offset_.clamp(v.lfm_freq_offset);
    lfm_sweep_time_.value = lfm_sweep_time_.clamp(v.lfm_sweep_time);
    lfm_segments_.value = lfm_segments_.clamp(v.lfm_segments);

    // Durations are clamped to 10 ns .. 1 s; only clamp is used, so the value field plays no part.
    const custom_iq_param_t<fp64> durations{1e-8, 1.0, 0.0, true};
    const fp64 half_lfm_rate = lfm_sample_rate_.value / 2.0;
    lfm_sweep_data_.clear();
    // At most lfm_segments_ entries are copied. Frequencies are kept unless they are not finite,
    // and durations are clamped.
    for (std::size_t i = 0; i < v.lfm_sweep_data.size() && i < lfm_segments_.value; ++i) {
        const lfm_sweep_segment_t& segment = v.lfm_sweep_data[i];
        lfm_sweep_data_.push_back({finite_frequency(segment.start_frequency, half_lfm_rate),
                                   finite_frequency(segment.stop_frequency, half_lfm_rate),
                                   durations.clamp(segment.duration)});
    }
    _resize_lfm_segments(); // the list holds as many segments as the count says
}

} // namespace dsq
