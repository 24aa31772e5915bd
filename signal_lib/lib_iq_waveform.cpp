/*
 * Holds one modulation of each family (APSK/QAM, FSK, custom) and a pointer to the current one;
 * switching families copies the shared settings across. Generation swaps the waveform buffer into
 * the modulation, runs it and swaps it back. It then either resamples to the IQ rate and measures
 * the RMS, or derives the RMS from the modulation's output energy. The spectrum is computed
 * lazily, and spectrum_current_ tracks whether it matches the IQ data. generate_carrier_waveform
 * up-converts the IQ data to a real carrier, holding each IQ sample for waveform rate / output
 * rate carrier samples.
 */
#include "lib_iq_waveform.h"

#include "lib_fourier_transform.h"
#include "lib_report.h"
#include "lib_resample.h"
#include "lib_sample_limit.h"
#include "lib_window_function.h"
#include "plib.h"

#include <array>
#include <cmath>
#include <cstdint>
#include <exception>
#include <new>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_iq_waveform_t";
constexpr fp64 k_two_pi = 6.283185307179586476925286766559;
} // namespace

lib_iq_waveform_t::lib_iq_waveform_t() = default;

bool lib_iq_waveform_t::set_modulation_type(int32 type)
{
    // Reselecting the current type does nothing, so its settings are not copied onto themselves.
    if (current_ != nullptr && type == current_->get_modulator_type())
        return true;
    // Members are searched in this order, and the first whose modulator type matches becomes
    // current.
    const std::array<lib_modulation_base_t*, 3> members = {&apsk_qam_, &fsk_, &custom_};
    for (lib_modulation_base_t* member : members) {
        if (member->get_modulator_type() != type)
            continue;
        try {
            _copy_modulation_config(member);
        } catch (const std::bad_alloc&) {
            // Only the copy of the custom bits allocates; the previous modulation stays current.
            report(k_class, "set_modulation_type", "Not enough memory for the settings!");
            return false;
        }
        current_ = member;
        return true;
    }
    report(k_class, "set_modulation_type", "Illegal Modulation Type!");
    return false;
}

bool lib_iq_waveform_t::set_modulation_config(const lib_modulation_config_t& config)
{
    if (!set_modulation_type(config.modulator_type))
        return false;
    // The record's fields go to the modulation that is now current. On success the cached ratio
    // and symbol rate are refreshed from it, so the output rate and the resampling see the new
    // values.
    const bool done = current_->set_modulation_config(config);
    if (done)
        _update_rate_settings();
    return done;
}

bool lib_iq_waveform_t::generate_iq_waveform()
{
    try {
        if (_generate())
            return true;
        // A plain failure clears the contents but keeps the capacity for the next attempt. The
        // exception paths below release the buffers entirely by swapping with empty arrays.
        iq_data_.clear();
        spectrum_.clear();
        return false;
    } catch (const std::bad_alloc&) {
        report(k_class, "generate_iq_waveform", "Not enough memory for the waveform!");
    } catch (const std::exception& error) {
        report(k_class, "generate_iq_waveform", "Generation failed: ", error.what());
    }
    lib_iq_data_arr_t().swap(iq_data_);
    lib_iq_data_arr_t().swap(spectrum_);
    return false;
}

int32 lib_iq_waveform_t::get_modulator_type() const
{
    // -1 marks that no modulation is current.
    return _check_modulation_inst() ? current_->get_modulator_type() : -1;
}

bool lib_iq_waveform_t::_check_modulation_inst() const
{
    if (current_ != nullptr)
        return true;
    report(k_class, "_check_modulation_inst", "Null pointer Dereference Stopped!");
    return false;
}

bool lib_iq_waveform_t::set_rate_is_sample_rate(bool on)
{
    rate_is_sample_rate_ = on;
    return true;
}

bool lib_iq_waveform_t::set_iq_sample_rate(uint32 rate)
{
    if (rate == 0) {
        report(k_class, "set_iq_sample_rate", "IQ Sample Rate should NOT be zero!");
        return false;
    }
    iq_rate_ = rate;
    return true;
}

bool lib_iq_waveform_t::set_carrier_freq(fp64 frequency)
{
    // Written so that a NaN is refused as well.
    if (!(frequency >= 0.0) || std::fabs(frequency) < k_zero_floor || !std::isfinite(frequency)) {
        report(k_class, "set_carrier_freq", "Carrier wave frequency should be positive!");
        return false;
    }
    // Only a warning: the frequency is stored anyway. With the defaults the output rate is
    // 2,000,000 x 2 = 4,000,000, so 20 MHz passes silently.
    if (frequency < fp64(get_output_sample_rate()))
        report(k_class, "set_carrier_freq", "Carrier wave frequency is lower than IQ sample rate!");
    carrier_freq_ = frequency;
    return true;
}

bool lib_iq_waveform_t::set_waveform_sample_rate(uint32 rate)
{
    // With the defaults, 20 MHz against 400,000,000 passes. A carrier above the waveform rate is
    // refused and the old rate is kept.
    if (carrier_freq_ > fp64(rate)) {
        report(k_class, "set_waveform_sample_rate", "Waveform sample rate is lower than signal frequency!");
        return false;
    }
    waveform_sample_rate_ = rate;
    return true;
}

uint32 lib_iq_waveform_t::get_output_sample_rate() const
{
    if (rate_is_sample_rate_)
        return iq_rate_;
    // The multiplication is widened to 64 bits first, e.g. 2,000,000 x 2 = 4,000,000. A product
    // above UINT32_MAX saturates instead of wrapping.
    const uint64 rate = uint64(iq_rate_) * oversampling_ratio_;
    return rate > UINT32_MAX ? UINT32_MAX : uint32(rate);
}

bool lib_iq_waveform_t::set_iq_waveform_config(const lib_modulation_config_t& config)
{
    if (!set_modulation_config(config))
        return false;
    // Each setter runs even after an earlier one failed. The order matters: the carrier warning
    // reads the rate mode and IQ rate just set, and the waveform-rate check reads the carrier just
    // set.
    bool ok = set_rate_is_sample_rate(config.rate_is_sample_rate);
    ok &= set_iq_sample_rate(config.iq_rate);
    ok &= set_carrier_freq(config.carrier_freq);
    ok &= set_waveform_sample_rate(config.waveform_sample_rate);
    return ok;
}

bool lib_iq_waveform_t::generate_carrier_waveform()
{
    _update_rate_settings();
    const bool generated = generate_iq_waveform();
    try {
        // The up-conversion runs even when IQ generation failed. With the IQ data emptied, its
        // sample count is zero and it returns false.
        return _generate_modulated_signal() && generated;
    } catch (const std::bad_alloc&) {
        report(k_class, "generate_carrier_waveform", "Not enough memory for the carrier signal!");
    }
    lib_iq_data_arr_t().swap(carrier_signal_);
    return false;
}

void lib_iq_waveform_t::_update_rate_settings()
{
    if (current_ == nullptr)
        return;
    oversampling_ratio_ = current_->get_oversampling_ratio();
    symbol_rate_ = current_->get_symbol_rate();
}

void lib_iq_waveform_t::_copy_modulation_config(lib_modulation_base_t* target)
{
    if (current_ == nullptr || target == nullptr) {
        report(k_class, "_copy_modulation_config", "Null pointer dereference!");
        return;
    }
    // Refreshes the cached rates from the outgoing modulation before its settings are copied into
    // the target.
    _update_rate_settings();
    target->set_data_source_type(current_->get_data_source_type());
    target->set_symbol_length(current_->get_symbol_length());
    target->set_symbol_rate(current_->get_symbol_rate());
    // Custom bits are copied only when the source uses them; this is the one copy that allocates.
    if (current_->get_data_source_type() == lib_symbol_data_t::k_custom_bits)
        target->set_custom_bit_arr(current_->get_custom_bit_arr());
    target->set_gray_code_enable(current_->get_gray_code_enable());
    target->set_filter_type(current_->get_filter_type());
    target->set_filter_length(current_->get_filter_length());
    target->set_filter_alpha(current_->get_filter_alpha());
    target->set_oversampling_ratio(current_->get_oversampling_ratio());
}

bool lib_iq_waveform_t::_generate()
{
    // The RMS and spectrum are reset up front, so a failed run leaves neither stale. Setting
    // spectrum_current_ marks the empty spectrum as matching.
    iq_rms_ = 0.0;
    spectrum_.clear();
    spectrum_current_ = true;
    if (!_check_modulation_inst())
        return false; // the caller empties the IQ data
    _update_rate_settings();
    // The waveform is handed over instead of copied. The previous waveform's buffer (or a
    // recycled one) goes to the modulation as its output buffer, size and all, and comes back
    // holding the new waveform, so a regeneration of the same size allocates and fills nothing
    // and no spare waveform buffer is kept.
    if (!recycled_.empty()) {
        // A recycled buffer replaces the current IQ array, and the old IQ array is released.
        iq_data_.swap(recycled_);
        lib_iq_data_arr_t().swap(recycled_);
    }
    iq_data_.swap(current_->get_modulated_data());
    const bool modulated = current_->deal_modulation();
    iq_data_.swap(current_->get_modulated_data());
    current_->clear_output();
    // A failed or empty modulation is reported here, and generate_iq_waveform then clears the IQ
    // data.
    if (!modulated || iq_data_.empty()) {
        report(k_class, "generate_iq_waveform", "The modulation produced no waveform!");
        return false;
    }
    if (rate_is_sample_rate_) {
        // Resampling changes the length and the values, so the RMS is measured from the samples
        // rather than taken from the modulation's energy.
        if (!_deal_rate_conversion())
            return false;
        iq_rms_ = plib_t::get_complex_array_rms(iq_data_);
    } else {
        // The modulation added up the energy while it scaled its output.
        iq_rms_ = std::sqrt(current_->get_output_energy() / fp64(iq_data_.size()));
    }
    // Marks the spectrum stale; get_spectrum_data computes it on the next request.
    spectrum_current_ = false;
    return true;
}

void lib_iq_waveform_t::recycle_buffer(lib_iq_data_arr_t& buffer)
{
    // The caller's buffer goes to recycled_. Any earlier recycled buffer not yet used lands in the
    // caller's array and is released by the swap with an empty array.
    recycled_.swap(buffer);
    lib_iq_data_arr_t().swap(buffer);
}

void lib_iq_waveform_t::take_iq_data(lib_iq_data_arr_t& out)
{
    // out receives the waveform, and iq_data_ receives out's old buffer. clear keeps that buffer's
    // capacity for the next generation; iq_rms_ is left as it was.
    out.swap(iq_data_);
    iq_data_.clear();
    spectrum_.clear();
    spectrum_current_ = true;
}

const lib_iq_data_arr_t& lib_iq_waveform_t::get_spectrum_data()
{
    if (spectrum_current_)
        return spectrum_;
    // Set before the transform, so an allocation failure leaves an empty spectrum instead of
    // retrying on every call.
    spectrum_current_ = true;
    try {
        lib_fourier_transform_t::get_spectrum(iq_data_, spectrum_, true, lib_window_function_t::k_rectangle);
    } catch (const std::bad_alloc&) {
        report(k_class, "get_spectrum_data", "Not enough memory for the spectrum!");
        lib_iq_data_arr_t().swap(spectrum_);
    }
    return spectrum_;
}

bool lib_iq_waveform_t::_deal_rate_conversion()
{
    // The modulation's own rate, e.g. 5000 symbols/s x 2 = 10,000 Hz with the defaults, which is
    // resampled to iq_rate_.
    const uint64 source_rate = uint64(symbol_rate_) * oversampling_ratio_;
    if (source_rate == 0 || source_rate > UINT32_MAX) {
        report(k_class, "generate_iq_waveform", "A waveform at ", source_rate, " Hz cannot be resampled!");
        return false;
    }
    const std::size_t n = iq_data_.size();
    uint32 up = 1;
    uint32 down = 1;
    // Searches for an up/down pair for a length of n samples; true means the resulting length is
    // exact.
    const bool exact = lib_resample_t::_calc_resample_coef(uint32(n), uint32(source_rate), iq_rate_, up, down);
    // An inexact pair is used as found (the search bounds its length error to a fraction of a
    // sample); no pair at all would leave the waveform at the wrong rate.
    if (!exact && up == 1 && down == 1) {
        report(k_class, "generate_iq_waveform", "No resampling factors from ", source_rate, " Hz to ", iq_rate_,
               " Hz for ", n, " samples!");
        return false;
    }
    lib_iq_data_arr_t source;
    // The modulated samples move into a local source array, so the resampler writes straight into
    // iq_data_.
    source.swap(iq_data_);
    if (!lib_resample_t::deal_resampling(source, iq_data_, up, down))
        return false;
    // This is the ceiling of n x up / down, e.g. n = 1000, up = 200, down = 1 gives 200,000. Any
    // other length from the resampler fails the run.
    const uint64 expected = (uint64(n) * up + down - 1) / down;
    if (iq_data_.size() != expected) {
        report(k_class, "generate_iq_waveform", "Resampling produced ", iq_data_.size(), " of ", expected,
               " samples!");
        return false;
    }
    return true;
}

bool lib_iq_waveform_t::_generate_modulated_signal()
{
    carrier_signal_.clear();
    const uint32 output_rate = get_output_sample_rate();
    // Gives the whole number of carrier samples per IQ sample: with the defaults, 400,000,000 /
    // 4,000,000 = 100. A zero output rate is guarded before the division, and a waveform rate
    // below the output rate gives 0.
    const uint32 c = output_rate == 0 ? 0 : waveform_sample_rate_ / output_rate;
    if (c == 0) {
        report(k_class, "_generate_modulated_signal", "Carrier Wave Sampling Freqency is too low!");
        return false;
    }
    // A 64-bit product, so a long waveform times c cannot wrap before the sample-limit check.
    const uint64 count = uint64(c) * iq_data_.size();
    if (count == 0)
        return false;
    if (!is_within_sample_limit(count)) {
        report(k_class, "_generate_modulated_signal", "The carrier signal of ", count,
               " samples exceeds the limit of ", max_waveform_samples(), " samples!");
        return false;
    }
    carrier_signal_.reserve(std::size_t(count));
    for (uint64 i = 0; i < count; ++i) {
        // i / c holds each IQ sample for c consecutive carrier samples (a zero-order hold).
        const std::complex<fp64>& sample = iq_data_[std::size_t(i / c)];
        // The phase comes from the absolute carrier-sample index, so the carrier stays continuous
        // across held IQ samples.
        const fp64 phi = k_two_pi * carrier_freq_ * fp64(i) / fp64(waveform_sample_rate_);
        carrier_signal_.emplace_back(sample.real() * std::cos(phi) - sample.imag() * std::sin(phi), 0.0);
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
