#include "lib_modulation_base.h"

#include "lib_common_type_cast.h"
#include "lib_normalization.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "plib.h"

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
        if (!_deal_shaping_stage(k_class))
            return false;
        _deal_output_normalization();
        return true;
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

bool lib_modulation_base_t::_deal_pulse_shaping(const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out)
{
    return filter_.deal_pulse_shaping(in, out, true);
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
    if (!_deal_pulse_shaping(oversampled_, in_place ? oversampled_ : output_)) {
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

void lib_modulation_base_t::_deal_output_normalization()
{
    lib_normalization_t::max_normalize(output_);
    // A pass over the whole waveform: shared among the library's workers like the convolution.
    const std::ptrdiff_t count = std::ptrdiff_t(output_.size());
    std::complex<fp64>* const samples = output_.data();
#pragma omp parallel for schedule(static) num_threads(plib_t::get_thread_number()) if (count > k_parallel_min)
    for (std::ptrdiff_t k = 0; k < count; ++k)
        samples[k] *= k_output_peak;
}

bool lib_modulation_base_t::_run_chain(const char* class_name, const std::function<bool()>& body)
{
    try {
        const uint64 expected = _expected_sample_count();
        fit_buffer(output_, expected);
        fit_buffer(oversampled_, expected);
        fit_buffer(points_, expected / oversampling_ratio_);
        if (!_check_constellation_inst())
            return false;
        if (expected == 0) {
            report(class_name, "deal_modulation", "No symbols to modulate!");
            return false;
        }
        // Refused before anything of the waveform's size is allocated.
        if (!is_within_sample_limit(expected)) {
            report(class_name, "deal_modulation", "The waveform of ", expected, " samples exceeds the limit of ",
                   max_waveform_samples(), " samples!");
            return false;
        }
        if (body())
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
