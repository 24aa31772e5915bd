// Generation of the custom IQ samples: a snapshot of the parameters, a sample-count check, then
// the family's generator (IQ waveform builder, multitone generator or LFM segment generator).
#include "custom_iq.h"

#include "dp_main.h"
#include "files_io/arb_file_writer.h"
#include "files_io/plib_func.h"
#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/plib.h"

#include <cmath>
#include <exception>
#include <fstream>

namespace dsq {

namespace {
// Class name passed to report() with every failure message from update_waveform.
constexpr const char* k_class = "custom_iq_t";
// Data-source codes whose bits come from custom_bits_; only these two copy the bit string into the
// record, and every other source carries no bits.
constexpr int32 k_source_user = 5;
constexpr int32 k_source_custom = 6;
// Fixed count used for the size check of a multitone waveform. It equals the largest FFT length
// the rules can choose, so the check covers the longest possible period.
constexpr std::uint64_t k_multitone_max_samples = 65536;
} // namespace

// Calls the update callback with false, then hands update_waveform a record built from the model
// at this moment, so edits made during generation do not reach it.
void custom_iq_t::generate_waveform()
{
    _call_update_callback(false);
    update_waveform(_build_generation_record());
}

custom_iq_config_t custom_iq_t::_build_generation_record() const
{
    using common_lib::plib_func_t;
    custom_iq_config_t record;
    // The data-source code is translated into the PRBS type code that the generator uses.
    record.pn_type = int32(plib_func_t::transfer_prbs_type(uint32(data_source_type_)));
    if (data_source_type_ == k_source_user || data_source_type_ == k_source_custom)
        record.custom_bits = plib_func_t::string_to_bit_arr(custom_bits_);
    // Total symbols, for example 1024 symbols x 3 frames = 3072. Multitone and LFM force a single
    // frame, so for them this is just the symbol length.
    record.symbol_count = symbol_length_.value * frame_number_.value;
    record.symbol_rate = uint32(symbol_rate_.value);
    record.modulation_mode = modulation_type_;
    // Only the fields of the active family are filled. The others keep their zero defaults, and an
    // unknown mode gets no family fields at all.
    switch (modulation_type_) {
    case k_mode_apsk_qam:
        record.constellation_code = apsk_qam_modulation_;
        break;
    case k_mode_mfsk:
        record.constellation_code = mfsk_modulation_;
        break;
    case k_mode_multitone:
        record.multitone_mode = multitone_mode_;
        record.multitone_sample_rate = multitone_sample_rate_.value;
        record.tone_number = multitone_number_.value;
        record.single_side = multitone_single_side_;
        record.tone_spacing = multitone_freq_spacing_.value;
        record.start_frequency = multitone_start_freq_.value;
        record.stop_frequency = multitone_stop_freq_.value;
        record.notch_enable = multitone_notch_enable_;
        record.notch_start = notch_start_freq_.value;
        record.notch_stop = notch_stop_freq_.value;
        break;
    case k_mode_custom:
        record.constellation_code = k_code_custom;
        record.custom_constellation = custom_constellation_;
        break;
    case k_mode_lfm:
        record.lfm_sample_rate = lfm_sample_rate_.value;
        // The segment list is stored in the record, so the LFM generator reads the record's
        // segments and not the model's.
        record.lfm_segments = get_lfm_sweep_data();
        break;
    default:
        break;
    }
    record.gray = gray_enable_;
    record.filter_alpha = filter_alpha_.value;
    // The deviation is kept as whole hertz: 1500.7 Hz becomes 1500 Hz.
    record.fsk_deviation = std::trunc(fsk_deviation_.value);
    record.filter_type = filter_type_;
    record.filter_length = filter_length_.value;
    record.oversampling = oversampling_.value;
    return record;
}

// Every exit path either emits sig_update_waveform_data with samples, rate and RMS set, or leaves
// all three cleared. The record arrives by value, so this run has its own copy.
void custom_iq_t::update_waveform(custom_iq_config_t record)
{
    // A modulated waveform is written into the storage of the previous one.
    if (record.modulation_mode != k_mode_multitone && record.modulation_mode != k_mode_lfm)
        iq_waveform_.recycle_buffer(iq_data_);
    iq_data_.clear(); // keeps its storage for the next result
    iq_sample_rate_ = 0.0;
    iq_rms_ = 0.0;
    // Any earlier failure is forgotten, so last_failure_ describes only this generation.
    last_failure_ = failure_t();
    try {
        // The count is estimated from the record before any buffer is filled, so an oversized
        // request fails before any sample is generated.
        const std::uint64_t expected = _expected_sample_count(record);
        if (!is_within_sample_limit(expected)) {
            _fail_generation("The waveform is too large to generate.", failure_kind_t::too_large);
            return;
        }
        // A count within the sample limit can still be refused by the memory check; the text from
        // memory_refusal_text becomes the failure message.
        if (!is_within_memory(expected, k_peak_bytes_per_sample)) {
            _fail_generation(memory_refusal_text(expected).c_str());
            return;
        }
        fp64 sample_rate = 0.0;
        // On every false return, _generate_by_family has already recorded the failure, so nothing
        // more is done here.
        if (!_generate_by_family(record, sample_rate))
            return;
        // A generator that reports success but yields no samples is still treated as a failure.
        if (iq_data_.empty()) {
            _fail_generation("No samples were generated.");
            return;
        }
        // Conjugating each sample mirrors the spectrum. The loop stops early on a stop request,
        // and the stop check below then discards the partial result.
        if (mirror_spectrum_) {
            for (std::size_t k = 0; k < iq_data_.size() && !stop_requested_at(k); ++k)
                iq_data_[k] = common_lib::plib_t::get_conjugate(iq_data_[k]);
        }
        // Rate and RMS travel with the samples: a later edit without regeneration cannot make a
        // saved or downloaded header claim a rate that the samples do not have.
        iq_sample_rate_ = sample_rate;
        // A modulation measured it on the way (a mirror leaves it as it is).
        const bool modulated = record.modulation_mode != k_mode_multitone && record.modulation_mode != k_mode_lfm;
        iq_rms_ = modulated ? iq_waveform_.get_iq_rms() : common_lib::plib_t::get_complex_array_rms(iq_data_);
        // A generation asked to stop ends as if it never ran, even one that got to the end.
        if (stop_requested()) {
            _clear_result();
            return;
        }
    } catch (const std::exception& error) {
        // Any standard exception from the steps above becomes an ordinary failure. The result is
        // cleared, reported and called back, and the message keeps what() after the fixed prefix.
        _fail_generation((std::string("dp_main_t exec error: ") + error.what()).c_str());
        return;
    }
    // Reached only with non-empty samples, the rate and RMS set, and no stop requested.
    emit sig_update_waveform_data();
}

// Clears the result first, so even a stopped generation leaves no samples, rate or RMS behind.
void custom_iq_t::_fail_generation(const char* message, failure_kind_t kind)
{
    _clear_result();
    // A step that failed because the generation was asked to stop is no failure: whoever asked
    // has gone, and nothing is recorded, reported or called back.
    if (stop_requested())
        return;
    // Keeps the kind the caller passed (too_large for the size refusals) together with the text.
    last_failure_ = {kind, message};
    report(k_class, "update_waveform", message);
    _call_error_callback();
}

void custom_iq_t::_clear_result()
{
    iq_data_.clear();
    iq_sample_rate_ = 0.0;
    iq_rms_ = 0.0;
}

// Multitone uses a fixed upper bound, LFM the segment generator's own estimate, and every other
// mode the symbol count with oversampling.
std::uint64_t custom_iq_t::_expected_sample_count(const custom_iq_config_t& record)
{
    switch (record.modulation_mode) {
    case k_mode_multitone:
        return k_multitone_max_samples; // one period of at most the longest FFT frame
    case k_mode_lfm:
        return common_lib::lib_frequency_segment_generator_t::estimate_sample_count(record.lfm_sample_rate,
                                                                                    record.lfm_segments);
    default:
        return _modulated_sample_count(record.symbol_count, record.oversampling);
    }
}

// On success it fills iq_data_ and sets sample_rate. On any refusal it has already called
// _fail_generation, so the caller only returns.
bool custom_iq_t::_generate_by_family(const custom_iq_config_t& record, fp64& sample_rate)
{
    if (record.modulation_mode == k_mode_multitone) {
        // The multitone generator gets fresh settings built from the record on every generation.
        if (!_set_multitone_config(record)) {
            _fail_generation("The multitone tone list was refused: tones must lie above 0 Hz and below "
                             "the sample rate / 1.2.");
            return false;
        }
        if (!multitone_generator_.generate_multitone()) {
            _fail_generation("The multitone waveform could not be generated.");
            return false;
        }
        const lib_iq_data_arr_t& tones = multitone_generator_.get_iq_data();
        // The generator's array is read through a const reference, so the samples are copied into
        // iq_data_.
        iq_data_.assign(tones.begin(), tones.end());
        sample_rate = multitone_generator_.get_sample_rate(); // after the generator's own clamps
        return true;
    }
    if (record.modulation_mode == k_mode_lfm) {
        // LFM gets its own duration-based cap here, in addition to the generic estimate that
        // update_waveform checked.
        if (!is_lfm_sample_count_valid(record.lfm_sample_rate, record.lfm_segments)) {
            _fail_generation("The waveform is too large to generate.", failure_kind_t::too_large);
            return false;
        }
        // The generator writes straight into iq_data_. A refused parameter set short-circuits, so
        // generate is not called.
        if (!set_lfm_generator_parameters(record.lfm_sample_rate, record.lfm_segments) ||
            !segment_generator_.generate(iq_data_)) {
            _fail_generation("The LFM sample rate or segment list was refused.");
            return false;
        }
        // The record's LFM rate is used as the sample rate of the result.
        sample_rate = record.lfm_sample_rate;
        return true;
    }
    if (!_generate_modulated_signal(record)) {
        _fail_generation("The modulation setting was refused.");
        return false;
    }
    const report_capture_t capture; // the modulation's own reason goes to the page
    if (!iq_waveform_.generate_iq_waveform()) {
        const std::string& reason = capture.get_reason();
        _fail_generation(reason.empty() ? "The modulated waveform could not be generated." : reason.c_str());
        return false;
    }
    iq_waveform_.take_iq_data(iq_data_);
    // The modulated rate is symbol rate x oversampling: 1e6 symbols/s at oversampling 8 gives 8e6
    // samples/s.
    sample_rate = fp64(record.symbol_rate) * fp64(record.oversampling);
    return true;
}

bool custom_iq_t::_generate_modulated_signal(const custom_iq_config_t& record)
{
    // dp_main_t converts the record into the modulation config that the waveform builder takes;
    // false means the builder refused it.
    return iq_waveform_.set_modulation_config(dp_main_t::_transfer_modulation_config(record));
}

// Only builds a settings object; nothing is generated here.
common_lib::lib_multitone_generator_t custom_iq_t::_build_multitone_generator(const custom_iq_config_t& record)
{
    common_lib::lib_multitone_generator_t settings;
    const uint32 tones = record.tone_number;
    fp64 start = record.start_frequency;
    fp64 stop = record.stop_frequency;
    // Spacing mode derives the range from the spacing. For example, spacing 1e6 Hz with 10 tones
    // gives start 50 kHz and stop 500 kHz.
    if (!record.multitone_mode) {
        start = record.tone_spacing / (2 * tones);
        stop = record.tone_spacing * 0.5;
    }
    // Rate first: the frequency clamps depend on it.
    settings.set_sample_rate(record.multitone_sample_rate);
    settings.set_tone_number(tones);
    settings.set_single_side_enable(record.single_side);
    settings.set_start_frequency(start);
    settings.set_stop_frequency(stop);
    settings.set_custom_frequency_enable(record.notch_enable);
    // The tone list is built only when the notch is on; with the notch off, the custom-frequency
    // flag is off as well.
    if (record.notch_enable) {
        // A refused list stays empty here, and the generator then refuses the settings.
        settings.set_custom_frequency_arr(_notched_tone_list(start, stop, tones, record.notch_start, record.notch_stop));
    }
    return settings;
}

bool custom_iq_t::_set_multitone_config(const custom_iq_config_t& record)
{
    return multitone_generator_.set_multitone_config(_build_multitone_generator(record));
}

// Runs two checks. First, total duration x rate is compared with k_lfm_max_samples; 0.004 s at 1e9
// gives 4e6. Then the estimated count must pass the general sample limit.
bool custom_iq_t::is_lfm_sample_count_valid(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments)
{
    fp64 total_time = 0.0;
    for (const lfm_sweep_segment_t& segment : segments)
        total_time += segment.duration;
    if (total_time * sample_rate > k_lfm_max_samples)
        return false;
    return is_within_sample_limit(
        common_lib::lib_frequency_segment_generator_t::estimate_sample_count(sample_rate, segments));
}

bool custom_iq_t::set_lfm_generator_parameters(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments)
{
    return segment_generator_.set_parameters(sample_rate, segments);
}

// Writes one "real,imag" text line per sample to a fixed relative path, replacing any earlier
// file. If the file cannot be opened, the failure is only reported.
void custom_iq_t::dump_iq_data(const lib_iq_data_arr_t& iq) const
{
    std::ofstream file("../../iq_data", std::ios::out | std::ios::trunc);
    if (!file) {
        report_line("waveform file output failed!");
        return;
    }
    for (const auto& sample : iq)
        file << sample.real() << "," << sample.imag() << "\n";
}

std::string custom_iq_t::build_arb_file_header() const
{
    // An unnamed waveform is labelled CurrentSettings with no extension; a named one gets .ARB
    // appended.
    const std::string file_name = waveform_name_.empty() ? "CurrentSettings" : waveform_name_ + ".ARB";
    // Rate and RMS come from the last result, so after a failure or a stop both read as zero.
    std::string header = dsq::get_arb_file_header(file_name, 8);
    header += "SampleRate," + double_to_string(iq_sample_rate_) + ",";
    header += "RMS," + double_to_string(iq_rms_) + ",";
    header += "IQData,";
    return header;
}

std::string custom_iq_t::get_arb_file_header() const
{
    // Returns the same header as build_arb_file_header and also logs it.
    const std::string header = build_arb_file_header();
    report_line("file_header = ", header);
    return header;
}

} // namespace dsq
