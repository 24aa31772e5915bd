/*
 * Turns one symbol's subcarrier values into time samples. The values are centred in L =
 * oversampling ratio x FFT length bins, rotated so that the middle bin comes first,
 * inverse-transformed and scaled, and then given a cyclic prefix (copied from the symbol's end)
 * and a suffix (copied from its start). generate_symbol_data builds this in fresh arrays.
 * write_symbol_data does the same work in the caller's two work arrays and streams the result
 * straight to its destination. Prefix and suffix lengths come per symbol from the two extension
 * records, which are limited to the symbol number whenever the count or a record is set.
 */
#include "lib_ofdm_symbol_data_generator.h"

#include "lib_common_container.h"
#include "lib_fft_plan_manager.h"

#include "lib_fourier_transform.h"
#include "lib_report.h"
#include "plib.h"

#include <algorithm>
#include <limits>

namespace dsq {
namespace common_lib {

bool lib_ofdm_symbol_data_generator_t::set_fft_length(uint32 length)
{
    if (!plib_t::is_power_of_2(length)) {
        report_line("lib_ofdm_symbol_data_generator_t::set_fft_length Report : FFT Points must be power of 2!");
        return false;
    }
    fft_length = length;
    return true;
}

void lib_ofdm_symbol_data_generator_t::set_symbol_number(uint32 count)
{
    symbol_number = count;
    // Both records are limited to the new count, in the same way _set_extension does when it takes
    // a record.
    cyclic_prefix._limit_extension_entry_arr(count);
    cyclic_suffix._limit_extension_entry_arr(count);
}

uint64 lib_ofdm_symbol_data_generator_t::get_oversampled_fft_length() const
{
    // Widened before multiplying, so that a ratio of 65536 and an FFT length of 65536 give 2^32
    // instead of wrapping to 0 in 32 bits.
    return uint64(oversampling_ratio) * uint64(fft_length);
}

uint64 lib_ofdm_symbol_data_generator_t::get_cyclic_prefix_length(uint32 symbol_index) const
{
    return cyclic_prefix.get_symbol_extension_length(symbol_index, get_oversampled_fft_length());
}

uint64 lib_ofdm_symbol_data_generator_t::get_cyclic_suffix_length(uint32 symbol_index) const
{
    return cyclic_suffix.get_symbol_extension_length(symbol_index, get_oversampled_fft_length());
}

uint64 lib_ofdm_symbol_data_generator_t::get_symbol_length(uint32 symbol_index) const
{
    return lib_ofdm_cyclic_extension_t::get_symbol_length(symbol_index, get_oversampled_fft_length(), cyclic_prefix,
                                                          cyclic_suffix);
}

bool lib_ofdm_symbol_data_generator_t::_set_extension(const lib_ofdm_cyclic_extension_t& source,
                                                      lib_ofdm_cyclic_extension_t& target) const
{
    // The record is checked before it is assigned, so a refused record leaves the stored one
    // unchanged.
    if (!source.check_cyclic_extension(symbol_number))
        return false;
    target = source;
    target._limit_extension_entry_arr(symbol_number);
    return true;
}

bool lib_ofdm_symbol_data_generator_t::set_cyclic_prefix_config(const lib_ofdm_cyclic_extension_t& prefix)
{
    return _set_extension(prefix, cyclic_prefix);
}

bool lib_ofdm_symbol_data_generator_t::set_cyclic_suffix_config(const lib_ofdm_cyclic_extension_t& suffix)
{
    return _set_extension(suffix, cyclic_suffix);
}

void lib_ofdm_symbol_data_generator_t::reset_cyclic_extension()
{
    cyclic_prefix = lib_ofdm_cyclic_extension_t(0.0);
    cyclic_suffix = lib_ofdm_cyclic_extension_t(0.0);
}

bool lib_ofdm_symbol_data_generator_t::generate_symbol_data(uint32 symbol_index, const lib_iq_data_arr_t& subcarriers,
                                                            lib_iq_data_arr_t& output) const
{
    // The && runs the extension only after the samples were made, and output is empty when making
    // them fails.
    output.clear();
    return _generate_symbol_sample_data(subcarriers, output) && _deal_cyclic_extension(symbol_index, output);
}

bool lib_ofdm_symbol_data_generator_t::write_symbol_data(uint32 symbol_index, const lib_iq_data_arr_t& subcarriers,
                                                         lib_iq_data_arr_t& bins, lib_iq_data_arr_t& samples,
                                                         std::complex<fp64>* destination) const
{
    const uint64 length = get_oversampled_fft_length();
    // bins and samples must already be exactly L long; only destination's room is left to the
    // caller.
    if (length == 0 || length > std::numeric_limits<uint32>::max() || subcarriers.size() > length ||
        bins.size() != length || samples.size() != length) {
        report("lib_ofdm_symbol_data_generator_t", "write_symbol_data", "Subcarrier number does not fit the FFT length!");
        return false;
    }
    // The values centred in L bins and rotated so that the middle bin comes first, as
    // _generate_symbol_sample_data lays them out; the normalised inverse transform times the
    // oversampling ratio is the unnormalised one of the values scaled by R / L.
    const std::size_t n = std::size_t(length);
    // With L = 8 and 4 values: lead = 2, first = (2 + 4) % 8 = 6. That is where fft_shift would
    // move index 2 in _generate_symbol_sample_data.
    const std::size_t first = (std::size_t((n - subcarriers.size()) / 2) + n / 2) % n;
    const fp64 scale = fp64(oversampling_ratio) / fp64(length);
    // Two straight runs: up to the end of the bins, then from bin 0.
    const std::size_t before_wrap = std::min(subcarriers.size(), n - first);
    const std::complex<fp64>* values = subcarriers.data();
    std::complex<fp64>* target = bins.data();
    for (std::size_t m = 0; m < before_wrap; ++m)
        target[first + m] = values[m] * scale;
    for (std::size_t m = before_wrap; m < subcarriers.size(); ++m)
        target[m - before_wrap] = values[m] * scale;
    if (!lib_fft_plan_manager_t::get_instance().deal_unscaled_transform(uint32(length), bins.data(), samples.data(), true)) {
        // Arrays FFTW cannot take directly: the normalised transform, scaled back by L.
        if (!lib_fourier_transform_t::deal_ifft(bins, samples, uint32(length)))
            return false;
        for (std::complex<fp64>& sample : samples)
            sample *= fp64(length);
    }
    // The symbol stays in the cache; the frame is written once, without being read.
    const std::size_t prefix = std::size_t(get_cyclic_prefix_length(symbol_index));
    const std::size_t suffix = std::size_t(get_cyclic_suffix_length(symbol_index));
    // Destination layout is prefix, L samples, then suffix. With L = 8, a prefix of 2 and a suffix
    // of 1, it gets samples 6, 7, 0 to 7, and 0: eleven in all, which is get_symbol_length.
    lib_common_container_t::stream_copy(samples.data() + (n - prefix), prefix, destination);
    lib_common_container_t::stream_copy(samples.data(), n, destination + prefix);
    lib_common_container_t::stream_copy(samples.data(), suffix, destination + prefix + n);
    return true;
}

bool lib_ofdm_symbol_data_generator_t::_generate_symbol_sample_data(const lib_iq_data_arr_t& subcarriers,
                                                                    lib_iq_data_arr_t& output) const
{
    const uint64 length = get_oversampled_fft_length();
    // The transform takes 32-bit lengths; a symbol that long is beyond any frame anyway.
    if (length == 0 || length > std::numeric_limits<uint32>::max() || subcarriers.size() > length) {
        report("lib_ofdm_symbol_data_generator_t", "_generate_symbol_sample_data",
               "Subcarrier number does not fit the FFT length!");
        output.clear();
        return false;
    }
    // Zero-filled, so the bins that get no value add nothing to the transform.
    lib_iq_data_arr_t frame(length, {0.0, 0.0});
    // With L = 8 and 4 values, lead = 2, so the values sit at indices 2 to 5 before the rotation.
    const std::size_t lead = std::size_t((length - subcarriers.size()) / 2);
    std::copy(subcarriers.begin(), subcarriers.end(), frame.begin() + lead);
    // fft_shift moves bin 0 to index floor(L/2), so the bin at index ceil(L/2) comes first.
    lib_fourier_transform_t::fft_shift(frame);
    if (!lib_fourier_transform_t::deal_ifft(frame, output, uint32(length))) {
        output.clear();
        return false;
    }
    // The normalised inverse transform divides by L = R x N, so multiplying by R leaves a division
    // by N. The symbol's amplitude is then independent of the oversampling ratio.
    const fp64 scale = fp64(oversampling_ratio);
    for (auto& sample : output)
        sample *= scale;
    return true;
}

bool lib_ofdm_symbol_data_generator_t::_deal_cyclic_extension(uint32 symbol_index, lib_iq_data_arr_t& samples) const
{
    const uint64 length = get_oversampled_fft_length();
    // The array must be exactly L long, un-extended; an already extended symbol is refused rather
    // than extended twice.
    if (samples.size() != length) {
        report_line("lib_ofdm_symbol_data_generator_t::_deal_cyclic_extension Report : Symbol Sample Data Length Error!");
        return false;
    }
    const std::size_t prefix = std::size_t(get_cyclic_prefix_length(symbol_index));
    const std::size_t suffix = std::size_t(get_cyclic_suffix_length(symbol_index));
    lib_iq_data_arr_t extended;
    extended.reserve(prefix + samples.size() + suffix);
    // The prefix is the last prefix samples and the suffix the first suffix samples. They are
    // built in a new array and swapped in, because samples is read while the extension is
    // assembled.
    extended.insert(extended.end(), samples.end() - std::ptrdiff_t(prefix), samples.end());
    extended.insert(extended.end(), samples.begin(), samples.end());
    extended.insert(extended.end(), samples.begin(), samples.begin() + std::ptrdiff_t(suffix));
    samples.swap(extended);
    return true;
}

} // namespace common_lib
} // namespace dsq
