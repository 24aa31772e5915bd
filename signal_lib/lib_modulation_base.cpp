#include "lib_modulation_base.h"

#include "lib_common_type_cast.h"
#include "lib_normalization.h"
#include "lib_oversampling.h"
#include "lib_polyphase_interpolator.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"
#include "plib.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <exception>
#include <new>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_modulation_base_t";
// Below this many samples a parallel pass costs more than it saves.
constexpr std::ptrdiff_t k_parallel_min = std::ptrdiff_t(1) << 16;

// Empties a working array; one kept from a much larger run is released rather than held on to.
void fit_buffer(lib_iq_data_arr_t& buffer, uint64 needed)
{
    buffer.clear();
    if (buffer.capacity() / 2 > needed)
        lib_iq_data_arr_t().swap(buffer);
}

// The same for the output, whose size is kept: every sample of it is overwritten, and sizing it
// to the same length again costs no fill.
void fit_output_buffer(lib_iq_data_arr_t& buffer, uint64 needed)
{
    if (buffer.capacity() / 2 > needed)
        lib_iq_data_arr_t().swap(buffer);
}
} // namespace

lib_modulation_base_t::lib_modulation_base_t(int32 modulator_type) : modulator_type_(modulator_type)
{
}

bool lib_modulation_base_t::set_constellation_type(int32 type)
{
    if (!_check_constellation_inst())
        return false;
    const bool done = constellation_->set_constellation_type(type);
    if (done)
        symbol_data_.set_bits_per_symbol(constellation_->get_bits_per_symbol());
    return done;
}

bool lib_modulation_base_t::set_gray_code_enable(bool on)
{
    if (!_check_constellation_inst())
        return false;
    constellation_->set_gray_code_enable(on);
    return true;
}

bool lib_modulation_base_t::set_filter_type(int32 type)
{
    const bool done = filter_.set_filter_type(type);
    if (_check_constellation_inst())
        constellation_->set_filter_type(type);
    return done;
}

bool lib_modulation_base_t::set_oversampling_ratio(uint32 ratio)
{
    if (ratio < 2) {
        report(k_class, "set_oversampling_ratio", "Oversampling Ratio must be NOT samller than 2.");
        return false;
    }
    // The filter keeps the ratio as a signed value; a ratio it cannot hold is refused here so
    // that the two never disagree.
    if (ratio > uint32(INT_MAX)) {
        report(k_class, "set_oversampling_ratio", "Oversampling Ratio ", ratio, " is too large.");
        return false;
    }
    oversampling_ratio_ = ratio;
    return filter_.set_oversampling_ratio(int32(ratio));
}

bool lib_modulation_base_t::deal_modulation()
{
    return _run_chain(k_class, [this] {
        if (!_deal_symbols_to_samples())
            return false;
        return _deal_shaping_stage(k_class) && _deal_output_normalization(shaped_peak_);
    });
}

bool lib_modulation_base_t::set_modulation_config(const lib_modulation_config_t& config)
{
    if (config.modulator_type != modulator_type_) {
        report(k_class, "set_modulation_config", "Modulation Type Configuration Error!");
        return false;
    }
    try {
        return _apply_modulation_config(config);
    } catch (const std::bad_alloc&) {
        // Only the copies of the custom bits and of the custom map allocate.
        report(k_class, "set_modulation_config", "Not enough memory for the settings!");
        return false;
    }
}

bool lib_modulation_base_t::_apply_modulation_config(const lib_modulation_config_t& config)
{
    symbol_rate_ = config.symbol_rate;
    // Every step runs even after an earlier one failed. The constellation type goes before the
    // ratio it bounds: an odd ratio meant for the new type is not rounded up by an OQPSK left
    // over from the previous configuration.
    bool ok = set_data_source_type(config.data_source_type);
    ok &= set_symbol_length(config.symbol_length);
    if (get_data_source_type() == lib_symbol_data_t::k_custom_bits)
        ok &= set_custom_bit_arr(config.custom_bit_arr);
    ok &= set_constellation_type(config.constellation_type);
    ok &= set_oversampling_ratio(config.oversampling_ratio);
    if (modulator_type_ == k_modulator_apsk_qam)
        ok &= set_gray_code_enable(config.gray_code_enable);
    if (modulator_type_ == k_modulator_fsk)
        ok &= set_fsk_deviation(config.fsk_deviation);
    if (config.constellation_type == int32(k_const_custom))
        ok &= set_constellation(config.custom_constellation, false);
    ok &= set_filter_type(config.filter_type);
    ok &= filter_.set_filter_alpha(config.filter_alpha);
    ok &= filter_.set_filter_length(config.filter_length);
    return ok;
}

bool lib_modulation_base_t::_check_constellation_inst() const
{
    if (constellation_ != nullptr)
        return true;
    report(k_class, "_check_constellation_inst", "Null pointer Dereference Stopped!");
    return false;
}

bool lib_modulation_base_t::set_symbol_rate(uint32 rate)
{
    symbol_rate_ = rate;
    return true;
}

bool lib_modulation_base_t::set_fsk_deviation(fp64 deviation)
{
    if (!(deviation > 0.0 && deviation > k_zero_floor && std::isfinite(deviation)))
        return false;
    fsk_deviation_ = deviation;
    return true;
}

int32 lib_modulation_base_t::get_constellation_type() const
{
    return _check_constellation_inst() ? constellation_->get_constellation_type() : -1;
}

bool lib_modulation_base_t::get_gray_code_enable() const
{
    return _check_constellation_inst() && constellation_->get_gray_code_enable();
}

int32 lib_modulation_base_t::get_bits_per_symbol() const
{
    return _check_constellation_inst() ? constellation_->get_bits_per_symbol() : 0;
}

const lib_constellation_map_t& lib_modulation_base_t::get_constellation_map() const
{
    static const lib_constellation_map_t k_empty;
    return _check_constellation_inst() ? constellation_->get_constellation_map() : k_empty;
}

bool lib_modulation_base_t::set_constellation(const lib_iq_data_arr_t& points, bool normalise)
{
    return _check_constellation_inst() && constellation_->set_constellation(points, normalise);
}

bool lib_modulation_base_t::set_constellation(uint32 symbol, std::complex<fp64> point, bool normalise)
{
    return _check_constellation_inst() && constellation_->set_constellation(symbol, point, normalise);
}

bool lib_modulation_base_t::set_constellation(const lib_constellation_map_t& map, bool normalise)
{
    if (!_check_constellation_inst() || !constellation_->set_constellation(map, normalise))
        return false;
    symbol_data_.set_bits_per_symbol(constellation_->get_bits_per_symbol());
    return true;
}

bool lib_modulation_base_t::_shaping_taps(lib_iq_data_arr_t& taps) const
{
    return filter_._generate_filter(taps) && !taps.empty();
}

bool lib_modulation_base_t::_deal_pulse_shaping(const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out)
{
    if (filter_.get_filter_type() == lib_filter_t::k_filter_none) {
        if (&out != &in)
            out = in;
        return true;
    }
    lib_iq_data_arr_t taps;
    if (!_shaping_taps(taps)) {
        if (&out != &in)
            out.clear();
        return false;
    }
    return lib_filter_t::deal_filter(in, taps, out, true);
}

bool lib_modulation_base_t::_shapes_points_directly() const
{
    if (filter_.get_filter_type() == lib_filter_t::k_filter_none)
        return false;
    const int32 type = constellation_->get_oversampling_type();
    return type == k_oversampling_insert_zero || (type == k_oversampling_offset && oversampling_ratio_ % 2 == 0);
}

void lib_modulation_base_t::_sync_filter_type(lib_constellation_base_t& constellation) const
{
    constellation.set_filter_type(filter_.get_filter_type());
}

uint64 lib_modulation_base_t::_expected_sample_count() const
{
    const int32 length = symbol_data_.get_symbol_length();
    return length > 0 ? uint64(length) * oversampling_ratio_ : 0;
}

bool lib_modulation_base_t::_deal_symbols_to_samples()
{
    symbol_data_.generate_symbol_arr();
    const std::vector<uint32>& symbols = symbol_data_.get_symbol_arr();
    const uint64 symbol_count = _expected_sample_count() / oversampling_ratio_;
    if (symbols.size() != symbol_count) {
        report(k_class, "deal_modulation", "Only ", symbols.size(), " of ", symbol_count, " symbols generated!");
        return false;
    }
    // The custom constellation keeps the user's map and reports false here by design.
    constellation_->update_constellation();
    if (!constellation_->get_symbol_iq_data(symbols, points_) || points_.size() != symbols.size()) {
        report(k_class, "deal_modulation", "Symbols could not be mapped onto the constellation!");
        return false;
    }
    if (_shapes_points_directly()) {
        if (constellation_->get_oversampling_type() == k_oversampling_offset) {
            // Q half a symbol after I: a stream of 2S points at half the ratio.
            oversampled_.resize(2 * points_.size());
            for (std::size_t k = 0; k < points_.size(); ++k) {
                oversampled_[2 * k] = {points_[k].real(), 0.0};
                oversampled_[2 * k + 1] = {0.0, points_[k].imag()};
            }
        }
        return true;
    }
    constellation_->deal_oversampling(points_, oversampling_ratio_, oversampled_);
    if (oversampled_.size() != _expected_sample_count()) {
        report(k_class, "deal_modulation", "Oversampling produced ", oversampled_.size(), " of ",
               _expected_sample_count(), " samples!");
        return false;
    }
    return true;
}

bool lib_modulation_base_t::_deal_shaping_stage(const char* class_name)
{
    // Filtering in place would make the filter work through a fresh array; without a filter
    // the shaping is a copy, done in place, and the two arrays trade buffers instead.
    const bool in_place = filter_.get_filter_type() == lib_filter_t::k_filter_none;
    bool shaped = false;
    shaped_peak_ = -1.0;
    if (_shapes_points_directly()) {
        const bool offset = constellation_->get_oversampling_type() == k_oversampling_offset;
        lib_iq_data_arr_t taps;
        shaped = _shaping_taps(taps)
                 && lib_polyphase_interpolator_t::deal_interpolation(offset ? oversampled_ : points_,
                                                                     offset ? oversampling_ratio_ / 2
                                                                            : oversampling_ratio_,
                                                                     taps, output_, true, &shaped_peak_);
    } else {
        shaped = _deal_pulse_shaping(oversampled_, in_place ? oversampled_ : output_);
    }
    if (!shaped) {
        report(class_name, "deal_modulation", "Pulse shaping failed!");
        return false;
    }
    if (in_place)
        output_.swap(oversampled_);
    if (output_.size() != _expected_sample_count()) {
        report(class_name, "deal_modulation", "Pulse shaping produced ", output_.size(), " of ",
               _expected_sample_count(), " samples!");
        return false;
    }
    return true;
}

bool lib_modulation_base_t::_deal_output_normalization(fp64 peak)
{
    // Largest component d (unless the shaping found it), then x / d * k_output_peak in one pass
    // (the operations of a peak normalisation followed by the scaling, so the values are the
    // same), shared among the library's workers like the convolution; the energy comes with it.
    const std::ptrdiff_t count = std::ptrdiff_t(output_.size());
    const std::complex<fp64>* const samples = output_.data();
    const int workers = int(plib_t::get_thread_number());
    fp64 d = peak;
    if (d < 0.0) {
        d = 0.0;
#pragma omp parallel for schedule(static) num_threads(workers) if (count > k_parallel_min) reduction(max : d)
        for (std::ptrdiff_t k = 0; k < count; ++k)
            d = std::max({d, std::fabs(samples[k].real()), std::fabs(samples[k].imag())});
    }
    const bool divide = lib_normalization_t::check_max_divisor(output_, d);
    output_energy_ = lib_normalization_t::scale_with_energy(output_, d, divide, k_output_peak,
                                                            count > k_parallel_min ? workers : 1);
    return !stop_requested();
}

bool lib_modulation_base_t::_run_chain(const char* class_name, const std::function<bool()>& body)
{
    try {
        const uint64 expected = _expected_sample_count();
        fit_output_buffer(output_, expected);
        fit_buffer(oversampled_, expected);
        fit_buffer(points_, expected / oversampling_ratio_);
        if (expected == 0 && _check_constellation_inst())
            report(class_name, "deal_modulation", "No symbols to modulate!");
        // Refused before anything of the waveform's size is allocated.
        else if (expected != 0 && !is_within_sample_limit(expected))
            report(class_name, "deal_modulation", "The waveform of ", expected, " samples exceeds the limit of ",
                   max_waveform_samples(), " samples!");
        else if (expected != 0 && _check_constellation_inst() && body())
            return true;
        output_.clear();
    } catch (const std::bad_alloc&) {
        for (lib_iq_data_arr_t* buffer : {&output_, &oversampled_, &points_})
            lib_iq_data_arr_t().swap(*buffer);
        report(class_name, "deal_modulation", "Not enough memory for the waveform!");
    } catch (const std::exception& error) {
        lib_iq_data_arr_t().swap(output_);
        report(class_name, "deal_modulation", "Modulation failed: ", error.what());
    }
    return false;
}

} // namespace common_lib
} // namespace dsq
