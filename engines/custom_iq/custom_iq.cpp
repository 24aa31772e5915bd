/*
 * Implements the custom IQ model's setters, its preset, the sample counts and names derived from
 * the parameters, and the snapshot and recall of every stored value. Most setters go through
 * _set_param, which clamps, or _set_plain, which does not. Both return false on a request equal to
 * the stored value. On a change they call the change callback with true and emit sig_update_ui,
 * and the setter then runs the bound rules that depend on that value. restore_values skips the
 * setters: it assigns the codes, rates, multitone and LFM values in that order, then recomputes
 * the derived values once. The LFM sample count is cached under a mutex because it costs a pass
 * over the samples.
 */
#include "custom_iq.h"

#include "files_io/plib_func.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace dsq {

namespace {

// Equal only when both maps have the same size and every entry matches in key and in the real and
// imaginary parts of its point.
bool same_map(const lib_constellation_map_t& a, const lib_constellation_map_t& b)
{
    // Needed before std::equal: its three-iterator form reads as many entries of b as a has, so a
    // shorter b would be read past its end.
    if (a.size() != b.size())
        return false;
    return std::equal(a.begin(), a.end(), b.begin(), [](const auto& x, const auto& y) {
        // Compared with ==, so a NaN part never matches and a map holding one always counts as
        // changed.
        return x.first == y.first && x.second.real() == y.second.real() && x.second.imag() == y.second.imag();
    });
}

// Removes every comma, wherever it is: "Test,A,B" becomes "TestAB".
std::string without_commas(std::string text)
{
    text.erase(std::remove(text.begin(), text.end(), ','), text.end());
    return text;
}

} // namespace

// Computes the oversampling and LFM bandwidth bounds from the member defaults, so the ranges are
// valid before any setter or getter runs.
custom_iq_t::custom_iq_t()
{
    _update_oversampling_bounds();
    _update_lfm_band_width_bounds();
    // The default family shows its constellation before the first change of type.
    _update_constellation_map();
}

custom_iq_t::~custom_iq_t() = default;

void custom_iq_t::set_update_callback(update_callback_t callback)
{
    update_callback_ = std::move(callback);
}

void custom_iq_t::set_error_callback(error_callback_t callback)
{
    error_callback_ = std::move(callback);
}

// Setters pass true after a stored value changed; an empty callback is skipped.
void custom_iq_t::_call_update_callback(bool changed)
{
    if (update_callback_)
        update_callback_(changed);
}

void custom_iq_t::_call_error_callback()
{
    if (error_callback_)
        error_callback_();
}

// Lets code outside the class ask the page to re-read the model without changing anything.
void custom_iq_t::update_ui()
{
    emit sig_update_ui();
}

void custom_iq_t::update_waveform_data()
{
    emit sig_update_waveform_data();
}

template <typename value_t>
bool custom_iq_t::_set_param(custom_iq_param_t<value_t>& param, value_t requested)
{
    // The request, not its clamped form, is compared: a request clamped back to the stored value
    // still runs the dependent steps.
    if (requested == param.value)
        return false;
    // The clamp can land on the old value and still return true. Example: 300 frames stored with a
    // bound of 1 to 300; a request of 500 clamps to 300, yet the callback fires and the caller
    // runs its dependent steps.
    param.value = param.clamp(requested);
    _call_update_callback(true);
    emit sig_update_ui();
    return true;
}

// No bounds: it serves texts, codes and flags, and returns true only when the value really
// changes.
template <typename value_t>
bool custom_iq_t::_set_plain(value_t& stored, const value_t& requested)
{
    if (requested == stored)
        return false;
    stored = requested;
    _call_update_callback(true);
    emit sig_update_ui();
    return true;
}

bool custom_iq_t::_is_oqpsk() const
{
    // Both the family and the code must match, so an OQPSK code left over while another family is
    // active does not count.
    return modulation_type_ == k_mode_apsk_qam && apsk_qam_modulation_ == k_code_oqpsk;
}

bool custom_iq_t::_is_msk() const
{
    return modulation_type_ == k_mode_mfsk && mfsk_modulation_ == k_code_msk;
}

// ---- Basic settings and data source -------------------------------------------------------------

void custom_iq_t::set_waveform_name(const std::string& name)
{
    _set_plain(waveform_name_, name);
}

void custom_iq_t::set_waveform_frame_number(uint32 frames)
{
    // The frame count feeds the waveform length only; its own range stays as the bound rules last
    // set it.
    if (_set_param(frame_number_, frames))
        _update_waveform_length();
}

void custom_iq_t::set_mirror_spectrum_enable(bool enable)
{
    _set_plain(mirror_spectrum_, enable);
}

void custom_iq_t::set_data_source_type(int32 type)
{
    _set_plain(data_source_type_, type);
}

void custom_iq_t::set_symbol_length(uint32 symbols)
{
    if (!_set_param(symbol_length_, symbols))
        return;
    // The symbol count bounds the filter length, so that bound is refreshed before the length is
    // recomputed.
    _update_filter_length_bounds();
    _update_waveform_length();
}

void custom_iq_t::set_symbol_rate(std::uint64_t rate)
{
    if (!_set_param(symbol_rate_, rate))
        return;
    // The symbol rate also bounds the FSK deviation, unlike the symbol count.
    _update_filter_length_bounds();
    _update_fsk_deviation_bounds();
    _update_waveform_length();
}

void custom_iq_t::set_custom_bits(const std::string& bits)
{
    _set_plain(custom_bits_, bits);
}

// ---- Modulation ---------------------------------------------------------------------------------

void custom_iq_t::set_modulation_type(int32 mode)
{
    if (!_set_plain(modulation_type_, mode))
        return;
    // Each family refreshes only what it shows. APSK/QAM rebuilds the default constellation, MFSK
    // rebuilds the deviation table, and Custom only asks the page to redraw its own map. Multitone
    // and LFM refresh neither.
    if (mode == k_mode_apsk_qam)
        _update_constellation_map();
    else if (mode == k_mode_mfsk)
        _update_fsk_dev_table();
    else if (mode == k_mode_custom)
        emit sig_update_constellation();
    _update_frame_number_bounds();
    _update_waveform_length();
    _update_fsk_deviation_bounds();
    // The filter rules depend on the family, so the filter is checked again after every change of
    // family.
    _check_filter_type();
    _update_bits_per_symbol();
}

void custom_iq_t::set_apsk_qam_modulation(int32 code)
{
    if (!_set_plain(apsk_qam_modulation_, code))
        return;
    // The code picks the default map, can make OQPSK active for the filter rule, and sets the bits
    // per symbol.
    _update_constellation_map();
    _check_filter_type();
    _update_bits_per_symbol();
}

void custom_iq_t::set_gray_enable(bool enable)
{
    // Gray coding changes only the labels of the default map, so only the map is rebuilt.
    if (_set_plain(gray_enable_, enable))
        _update_constellation_map();
}

void custom_iq_t::set_mfsk_modulation(int32 code)
{
    if (!_set_plain(mfsk_modulation_, code))
        return;
    // The MSK code forces a Gaussian filter in set_filter_type, so the filter is checked again
    // here.
    _update_fsk_deviation_bounds();
    _check_filter_type();
    _update_bits_per_symbol();
}

void custom_iq_t::set_fsk_deviation(fp64 deviation)
{
    const fp64 before = fsk_deviation_.value;
    // _set_param can return true without moving the value. Example: bound 400, stored 400, request
    // 600 clamps back to 400, so the table is not rebuilt.
    if (_set_param(fsk_deviation_, deviation) && fsk_deviation_.value != before)
        _update_fsk_dev_table();
}

void custom_iq_t::set_custom_constellation_data(const lib_constellation_map_t& map)
{
    // The custom map applies whatever the active family is; an identical map changes nothing.
    if (same_map(map, custom_constellation_))
        return;
    custom_constellation_ = map;
    _call_update_callback(true);
    emit sig_update_ui();
    // Bits per symbol follow from the size of the custom map, so they are recomputed before the
    // redraw.
    _update_bits_per_symbol();
    emit sig_update_constellation();
}

void custom_iq_t::set_custom_constellation_name(const std::string& name)
{
    // Commas would break the comma-separated texts the name travels in.
    custom_constellation_name_ = without_commas(name);
    // The name is stored and the page refreshed even when it is unchanged, and the change callback
    // is not called.
    emit sig_update_ui();
}

void custom_iq_t::set_show_constellation_symbol(bool show)
{
    // A display flag only: it redraws the constellation without calling the change callback.
    if (show == show_constellation_symbol_)
        return;
    show_constellation_symbol_ = show;
    emit sig_update_ui();
    emit sig_update_constellation();
}

// ---- Multitone ----------------------------------------------------------------------------------

void custom_iq_t::set_multitone_mode(bool band)
{
    if (_set_plain(multitone_mode_, band))
        _update_waveform_length();
}

void custom_iq_t::set_multitone_sample_rate(fp64 rate)
{
    // The sample rate bounds the tone frequencies and both notch edges, so all of them are
    // refreshed before the length.
    if (!_set_param(multitone_sample_rate_, rate))
        return;
    _update_multitone_frequency_bounds();
    _update_notch_stop_bounds();
    _update_notch_start_bounds();
    _update_waveform_length();
}

void custom_iq_t::set_multitone_freq_spacing(fp64 spacing)
{
    if (_set_param(multitone_freq_spacing_, spacing))
        _update_waveform_length();
}

void custom_iq_t::set_multitone_start_freq(fp64 frequency)
{
    if (!_set_param(multitone_start_freq_, frequency))
        return;
    // A start above the stop pulls the stop up. Example: stop 2e6 and a new start of 3e6 give a
    // stop of 3e6, within the stop's own bound.
    if (multitone_start_freq_.value > multitone_stop_freq_.value)
        _set_param(multitone_stop_freq_, multitone_start_freq_.value);
    _update_waveform_length();
}

void custom_iq_t::set_multitone_stop_freq(fp64 frequency)
{
    // Unlike the other setters, an equal value still runs the order check and the length.
    _set_param(multitone_stop_freq_, frequency);
    // A stop below the start pulls the start down to it, so start never exceeds stop after this
    // setter.
    if (multitone_start_freq_.value > multitone_stop_freq_.value)
        _set_param(multitone_start_freq_, multitone_stop_freq_.value);
    _update_waveform_length();
}

void custom_iq_t::set_multitone_number(uint32 tones)
{
    if (_set_param(multitone_number_, tones))
        _update_waveform_length();
}

void custom_iq_t::set_multitone_single_side(bool enable)
{
    _set_plain(multitone_single_side_, enable);
}

void custom_iq_t::set_multitone_notch_enable(bool enable)
{
    if (_set_plain(multitone_notch_enable_, enable))
        _update_waveform_length();
}

void custom_iq_t::set_multitone_notch_start_freq(fp64 frequency)
{
    if (!_set_param(notch_start_freq_, frequency))
        return;
    // Each notch edge bounds the other: a new start refreshes the stop's range, and a new stop
    // refreshes the start's.
    _update_notch_stop_bounds();
    _update_waveform_length();
}

void custom_iq_t::set_multitone_notch_stop_freq(fp64 frequency)
{
    if (!_set_param(notch_stop_freq_, frequency))
        return;
    _update_notch_start_bounds();
    _update_waveform_length();
}

// ---- LFM ----------------------------------------------------------------------------------------

void custom_iq_t::set_lfm_mode(bool segments)
{
    if (_set_plain(lfm_mode_, segments))
        _update_waveform_length();
}

void custom_iq_t::set_lfm_sample_rate(fp64 rate)
{
    if (rate == lfm_sample_rate_.value)
        return;
    // The dependent bounds first, so that the page re-reads consistent values.
    lfm_sample_rate_.value = lfm_sample_rate_.clamp(rate);
    _update_lfm_band_width_bounds();
    // The segment list is refit to the new rate before the length, which depends on it, is
    // recomputed.
    _resize_lfm_segments();
    _update_waveform_length();
    _call_update_callback(true);
    emit sig_update_ui();
}

void custom_iq_t::set_lfm_sweep_time(fp64 seconds)
{
    if (_set_param(lfm_sweep_time_, seconds))
        _update_waveform_length();
}

void custom_iq_t::set_lfm_band_width(fp64 band_width)
{
    if (!_set_param(lfm_band_width_, band_width))
        return;
    const fp64 half = lfm_band_width_.value / 2.0;
    // The offset may move the sweep by at most half the bandwidth either way. Example: 5e7 gives a
    // range of -2.5e7 to 2.5e7.
    lfm_freq_offset_.set_bounds(-half, half);
    // A second refresh after _set_param's, so the page re-reads the new offset range.
    emit sig_update_ui();
}

void custom_iq_t::set_lfm_freq_offset(fp64 offset)
{
    _set_param(lfm_freq_offset_, offset);
}

void custom_iq_t::set_lfm_sweep_type(int32 type)
{
    if (_set_plain(lfm_sweep_type_, type))
        _update_waveform_length();
}

void custom_iq_t::set_lfm_segments(uint32 count)
{
    if (!_set_param(lfm_segments_, count))
        return;
    // A change of count resizes the segment list.
    _resize_lfm_segments();
    emit sig_update_ui();
}

void custom_iq_t::set_lfm_segment_frequency(uint32 index, fp64 frequency, int32 which)
{
    // An index past the list is reported and nothing changes.
    if (index >= lfm_sweep_data_.size()) {
        report_line("set_frequency para err");
        return;
    }
    const fp64 half_rate = lfm_sample_rate_.value / 2.0;
    // NaN counts as below the range, as in every other clamp of the model.
    const bool clamped = !(frequency >= -half_rate) || frequency > half_rate;
    // Clamped to ±half the LFM sample rate. Example: at 1e8, a request of 7e7 gives 5e7 and one of
    // -9e7 gives -5e7.
    const fp64 value = !(frequency >= -half_rate) ? -half_rate : std::min(frequency, half_rate);
    lfm_sweep_segment_t& segment = lfm_sweep_data_[index];
    fp64& stored = which == 0 ? segment.start_frequency : segment.stop_frequency;
    if (value != stored) {
        stored = value;
        _call_update_callback(true);
        emit sig_update_ui();
    }
    // A clamped request leaves the page showing the typed value even when the stored one did not
    // move, so the page is refreshed to show the stored value.
    if (clamped)
        emit sig_update_ui();
}

void custom_iq_t::set_lfm_segment_duration(uint32 index, fp64 duration)
{
    if (index >= lfm_sweep_data_.size()) {
        report_line("set_duration_time para err");
        return;
    }
    // A temporary parameter holding the duration bounds of 1e-8 to 1 s, used only for its clamp.
    const custom_iq_param_t<fp64> bounds{1e-8, 1.0, 0.0, true};
    const fp64 value = bounds.clamp(duration);
    const bool clamped = value != duration;
    if (value != lfm_sweep_data_[index].duration) {
        lfm_sweep_data_[index].duration = value;
        _call_update_callback(true);
        emit sig_update_ui();
        // The total sweep time is recomputed only when a duration really changed.
        _update_lfm_total_time();
    }
    if (clamped)
        emit sig_update_ui();
}

void custom_iq_t::set_lfm_sweep_data(const std::vector<lfm_sweep_segment_t>& segments)
{
    // Replaces the list as given and recomputes its total time. It does not compare, call the
    // change callback or emit a signal.
    lfm_sweep_data_ = segments;
    _update_lfm_total_time();
}

// ---- Filter -------------------------------------------------------------------------------------

void custom_iq_t::set_filter_type(int32 type)
{
    if (type == filter_type_)
        return;
    // With OQPSK active, Gaussian is refused; otherwise half-sine is. Example: APSK/QAM with
    // another code and half-sine is refused, and the refresh puts the page's selection back to the
    // stored type.
    const bool refused = _is_oqpsk() ? type == k_filter_gaussian : type == k_filter_half_sine;
    if (refused) {
        emit sig_update_ui();
        return;
    }
    // MSK is Gaussian-filtered whatever was asked.
    filter_type_ = _is_msk() ? k_filter_gaussian : type;
    _call_update_callback(true);
    // The filter type sets the ranges of alpha, length and oversampling. The change callback fires
    // here, but only the bound rules can refresh the page.
    _update_filter_alpha_bounds();
    _update_filter_length_bounds();
    _update_oversampling_bounds();
}

void custom_iq_t::set_filter_alpha(fp64 alpha)
{
    _set_param(filter_alpha_, alpha);
}

void custom_iq_t::set_filter_length(uint32 symbols)
{
    _set_param(filter_length_, symbols);
}

void custom_iq_t::set_oversampling(uint32 ratio)
{
    // An equal ratio returns before the bounds are refreshed. An odd ratio refused under OQPSK
    // still refreshes them.
    if (ratio == oversampling_.value)
        return;
    // OQPSK offsets Q by half a symbol: only even ratios are accepted.
    if (!(_is_oqpsk() && ratio % 2 != 0))
        _set_param(oversampling_, ratio);
    // The deviation bound sees the symbol rate before the symbol-rate rule may lower it.
    _update_fsk_deviation_bounds();
    _update_symbol_rate_bounds();
}

// ---- Preset and derived values ------------------------------------------------------------------

void custom_iq_t::preset()
{
    // Every value goes through its setter, so each change runs its bound rules and signals. A
    // value already at its default is skipped by the setter, together with its dependent steps.
    set_waveform_name("");
    set_waveform_frame_number(1);
    set_mirror_spectrum_enable(false);
    set_data_source_type(1);
    set_symbol_length(512);
    set_symbol_rate(1000000);
    set_modulation_type(k_mode_apsk_qam);
    set_apsk_qam_modulation(17);
    set_gray_enable(false);
    set_show_constellation_symbol(false);
    set_mfsk_modulation(26);
    set_fsk_deviation(600000.0);
    set_multitone_mode(false);
    set_multitone_sample_rate(1e7);
    set_multitone_freq_spacing(5e6);
    // Start before stop at the same frequency, so neither order check moves the other edge.
    set_multitone_start_freq(2e6);
    set_multitone_stop_freq(2e6);
    set_multitone_number(2);
    set_multitone_single_side(false);
    set_multitone_notch_enable(false);
    set_multitone_notch_start_freq(0.0);
    set_multitone_notch_stop_freq(0.0);
    set_lfm_mode(false);
    set_lfm_sample_rate(1e8);
    set_lfm_sweep_time(0.001);
    set_lfm_band_width(5e7);
    set_lfm_freq_offset(0.0);
    set_lfm_sweep_type(k_sweep_triangle);
    // The segment list is reset directly rather than through a setter.
    _reset_lfm_segments();
    // The filter length after the filter type, so that its bound is already min(512, 512).
    set_filter_type(k_filter_root_cosine);
    set_filter_alpha(0.5);
    set_filter_length(32);
    set_oversampling(2);
    // The preset ends with a generation, so the samples match the defaults.
    generate_waveform();
    emit sig_update_ui();
}

std::uint64_t custom_iq_t::get_total_sample_points() const
{
    // Counted in integers as the generation counts them: rate x (symbols / rate) in floating point
    // can fall just short of the whole count and show one sample less than is produced.
    switch (modulation_type_) {
    case k_mode_apsk_qam:
    case k_mode_mfsk:
    case k_mode_custom:
        // The symbol count is widened to 64 bits before multiplying. Example: 512 symbols x 1
        // frame x ratio 2 = 1024 samples.
        return _modulated_sample_count(std::uint64_t(symbol_length_.value) * frame_number_.value,
                                       oversampling_.value);
    case k_mode_multitone:
        return _calc_multitone_fft_length(); // one period: one FFT frame
    case k_mode_lfm:
        return _lfm_sample_count();
    default:
        // An unknown family has no samples.
        return 0;
    }
}

std::uint64_t custom_iq_t::_lfm_sample_count() const
{
    const fp64 rate = lfm_sample_rate_.value;
    const std::vector<lfm_sweep_segment_t> segments = get_lfm_sweep_data();
    using common_lib::lib_frequency_segment_generator_t;
    // The estimate is checked first, so an oversized list is never counted sample by sample.
    if (!is_within_sample_limit(lib_frequency_segment_generator_t::estimate_sample_count(rate, segments))) {
        // Never generated: the length's worth of samples says how far beyond the limit it is.
        const fp64 points = waveform_length_ * rate;
        // Zero, negative or NaN products give 0.
        if (!(points >= 1.0))
            return 0;
        // 1.8e19 lies just below 2^64, so the conversion stays in range and anything larger
        // saturates to UINT64_MAX.
        return points < 1.8e19 ? std::uint64_t(points) : UINT64_MAX;
    }
    // The segment generator's own count: its sweep time is a running sum of sample periods.
    const std::lock_guard<std::mutex> lock(lfm_count_mutex_);
    lfm_count_cache_t& cache = lfm_count_cache_;
    // The count is redone only when the rate or any segment differs from the last request.
    if (cache.sample_rate != rate || cache.segments != segments) {
        cache.count = lib_frequency_segment_generator_t::sample_count(rate, segments);
        cache.sample_rate = rate;
        cache.segments = segments;
    }
    return cache.count;
}

std::uint64_t custom_iq_t::_modulated_sample_count(std::uint64_t symbols, uint32 oversampling)
{
    return symbols * oversampling;
}

const lib_constellation_map_t& custom_iq_t::get_constellation_data() const
{
    // Returns a reference to a member; it changes when the map is rebuilt or replaced.
    return modulation_type_ == k_mode_custom ? custom_constellation_ : constellation_map_;
}

std::string custom_iq_t::get_modulation_name() const
{
    using common_lib::plib_func_t;
    switch (modulation_type_) {
    case k_mode_apsk_qam:
        return plib_func_t::get_modulation_type_name(apsk_qam_modulation_);
    case k_mode_mfsk:
        return plib_func_t::get_modulation_type_name(mfsk_modulation_);
    case k_mode_multitone:
        // Multitone has no code of its own in the model, so a fixed code names it. LFM and unknown
        // families give an empty name.
        return plib_func_t::get_modulation_type_name(31);
    case k_mode_custom:
        return custom_constellation_name_;
    default:
        return "";
    }
}

std::vector<lfm_sweep_segment_t> custom_iq_t::get_lfm_sweep_data() const
{
    // Returned by value: the segment list in segment mode, else a sweep derived from bandwidth,
    // offset and time.
    return lfm_mode_ ? lfm_sweep_data_ : _generate_lfm_sweep_segments();
}

std::vector<lfm_sweep_segment_t> custom_iq_t::_generate_lfm_sweep_segments() const
{
    const fp64 half = lfm_band_width_.value / 2.0;
    const fp64 offset = lfm_freq_offset_.value;
    const fp64 time = lfm_sweep_time_.value;
    // Example: bandwidth 5e7, offset 0 and time 0.001 give up from -2.5e7 to 2.5e7 and down the
    // reverse; a triangle holds both, 2 ms in all.
    const lfm_sweep_segment_t up{offset - half, offset + half, time};
    const lfm_sweep_segment_t down{offset + half, offset - half, time};
    switch (lfm_sweep_type_) {
    case k_sweep_triangle:
        return {up, down};
    case k_sweep_up:
        return {up};
    case k_sweep_down:
        return {down};
    default:
        return {};
    }
}

fp64 custom_iq_t::get_sample_rate() const
{
    if (modulation_type_ == k_mode_multitone)
        return multitone_sample_rate_.value;
    if (modulation_type_ == k_mode_lfm)
        return lfm_sample_rate_.value;
    // Multiplied in 64-bit integers before converting. Example: 1e6 x 2 = 2e6, and the largest,
    // 4e9 x 32, fits easily.
    return fp64(symbol_rate_.value * std::uint64_t(oversampling_.value));
}

// ---- Values for the state section ---------------------------------------------------------------

custom_iq_values_t custom_iq_t::get_values() const
{
    // Copies only the stored parameters. Bits per symbol, waveform length, tables and the total
    // sweep time are derived and not copied.
    custom_iq_values_t v;
    v.waveform_name = waveform_name_;
    v.frame_number = frame_number_.value;
    v.mirror_spectrum = mirror_spectrum_;
    v.data_source_type = data_source_type_;
    v.symbol_length = symbol_length_.value;
    v.symbol_rate = symbol_rate_.value;
    v.custom_bits = custom_bits_;
    v.modulation_type = modulation_type_;
    v.apsk_qam_modulation = apsk_qam_modulation_;
    v.gray_enable = gray_enable_;
    v.mfsk_modulation = mfsk_modulation_;
    v.fsk_deviation = fsk_deviation_.value;
    v.multitone_mode = multitone_mode_;
    v.multitone_sample_rate = multitone_sample_rate_.value;
    v.multitone_freq_spacing = multitone_freq_spacing_.value;
    v.multitone_start_freq = multitone_start_freq_.value;
    v.multitone_stop_freq = multitone_stop_freq_.value;
    v.multitone_number = multitone_number_.value;
    v.multitone_single_side = multitone_single_side_;
    v.multitone_notch_enable = multitone_notch_enable_;
    v.multitone_notch_start_freq = notch_start_freq_.value;
    v.multitone_notch_stop_freq = notch_stop_freq_.value;
    v.custom_constellation = custom_constellation_;
    v.custom_constellation_name = custom_constellation_name_;
    v.show_constellation_symbol = show_constellation_symbol_;
    v.lfm_mode = lfm_mode_;
    v.lfm_sample_rate = lfm_sample_rate_.value;
    v.lfm_sweep_time = lfm_sweep_time_.value;
    v.lfm_band_width = lfm_band_width_.value;
    v.lfm_freq_offset = lfm_freq_offset_.value;
    v.lfm_sweep_type = lfm_sweep_type_;
    v.lfm_segments = lfm_segments_.value;
    v.lfm_sweep_data = lfm_sweep_data_;
    v.filter_type = filter_type_;
    v.filter_alpha = filter_alpha_.value;
    v.filter_length = filter_length_.value;
    v.oversampling = oversampling_.value;
    return v;
}

void custom_iq_t::restore_values(const custom_iq_values_t& v)
{
    // Codes, flags and texts first: they bound nothing numeric by themselves.
    waveform_name_ = v.waveform_name;
    mirror_spectrum_ = v.mirror_spectrum;
    data_source_type_ = v.data_source_type;
    custom_bits_ = v.custom_bits;
    modulation_type_ = v.modulation_type;
    apsk_qam_modulation_ = v.apsk_qam_modulation;
    gray_enable_ = v.gray_enable;
    mfsk_modulation_ = v.mfsk_modulation;
    custom_constellation_ = v.custom_constellation;
    custom_constellation_name_ = without_commas(v.custom_constellation_name);
    show_constellation_symbol_ = v.show_constellation_symbol;
    multitone_mode_ = v.multitone_mode;
    multitone_single_side_ = v.multitone_single_side;
    multitone_notch_enable_ = v.multitone_notch_enable;
    lfm_mode_ = v.lfm_mode;
    lfm_sweep_type_ = v.lfm_sweep_type;
    // The family and codes are already in place, so the filter rule sees the recalled modulation.
    filter_type_ = _allowed_filter_type(v.filter_type);

    // Rates and filter come before multitone and LFM because their values set bounds those depend
    // on.
    _restore_rates_and_filter(v);
    _restore_multitone_and_lfm(v);

    // Both tables are rebuilt whatever the family, so switching family after a recall shows
    // current data.
    _update_constellation_map();
    _update_fsk_dev_table();
    // Multitone and LFM keep the count of the last constellation family, which a state does not
    // hold: they show that of the APSK/QAM code, as after a preset.
    const int32 mode = modulation_type_;
    if (mode == k_mode_multitone || mode == k_mode_lfm)
        modulation_type_ = k_mode_apsk_qam;
    _update_bits_per_symbol();
    // The recalled family is put back once the count is computed.
    modulation_type_ = mode;
    _update_waveform_length();
    // Restoring bypasses the setters, so the change is reported once here rather than once per
    // field.
    _call_update_callback(true);
    emit sig_update_ui();
}

} // namespace dsq
