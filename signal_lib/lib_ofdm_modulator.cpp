/*
 * Builds an OFDM frame from one array of subcarrier values per symbol. Each symbol comes from the
 * symbol generator with its cyclic prefix and suffix, placed after the symbols before it, and idle
 * zero samples fill the frame to its length. Without a window, parallel threads write the symbols
 * straight into the frame at the prefix sums of the symbol lengths. With a window, symbols are
 * made one at a time, lengthened by ramps that overlap their neighbours, and added into a zeroed
 * frame. What falls outside the frame is kept apart, and generate_ofdm_signal folds it back
 * cyclically. Every failure, a stop request included, returns false with an empty frame.
 */
#include "lib_ofdm_modulator.h"

#include "lib_common_container.h"
#include "lib_common_signal_process.h"
#include "lib_report.h"
#include "lib_sample_limit.h"
#include "lib_stop_request.h"
#include "lib_window_function.h"
#include "plib.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace dsq {
namespace common_lib {

bool lib_ofdm_modulator_t::set_fft_length(uint32 length)
{
    return symbol_generator.set_fft_length(length);
}

bool lib_ofdm_modulator_t::set_oversampling_ratio(uint32 ratio)
{
    if (ratio == 0)
        return false;
    symbol_generator.set_oversampling_ratio(ratio);
    return true;
}

bool lib_ofdm_modulator_t::set_symbol_number(uint32 count)
{
    if (count == 0)
        return false;
    symbol_generator.set_symbol_number(count);
    return true;
}

void lib_ofdm_modulator_t::set_window_length_factor(fp64 factor)
{
    // The negated test sends not a number to the minimum; larger factors stop at the maximum.
    if (!(factor >= window_factor_minimum))
        window_factor = window_factor_minimum;
    else
        window_factor = std::min(factor, window_factor_maximum);
}

bool lib_ofdm_modulator_t::set_cyclic_prefix_config(const lib_ofdm_cyclic_extension_t& prefix)
{
    return symbol_generator.set_cyclic_prefix_config(prefix);
}

bool lib_ofdm_modulator_t::set_cyclic_suffix_config(const lib_ofdm_cyclic_extension_t& suffix)
{
    return symbol_generator.set_cyclic_suffix_config(suffix);
}

uint64 lib_ofdm_modulator_t::get_frame_length() const
{
    // All symbol lengths, then the idle samples scaled by the oversampling ratio: symbols
    // totalling 4000 samples, ratio 4 and 100 idle samples give 4400.
    return get_symbol_offset(symbol_generator.get_symbol_number()) +
           uint64(symbol_generator.get_oversampling_ratio()) * uint64(idle_sample_number);
}

uint64 lib_ofdm_modulator_t::get_window_length() const
{
    // This is the ramp length W: an oversampled FFT length of 1024 and factor 0.05 give
    // round(51.2) = 51, and 0 turns windowing off.
    return uint64(std::round(fp64(symbol_generator.get_oversampled_fft_length()) * window_factor));
}

uint64 lib_ofdm_modulator_t::get_symbol_offset(uint32 symbol_count) const
{
    return lib_ofdm_cyclic_extension_t::get_total_length(symbol_count, symbol_generator.get_oversampled_fft_length(),
                                                         symbol_generator.get_cyclic_prefix_config(),
                                                         symbol_generator.get_cyclic_suffix_config());
}

bool lib_ofdm_modulator_t::check_payload_data(const lib_ofdm_payload_t& payload) const
{
    return !payload.empty() && _check_payload_data(payload);
}

bool lib_ofdm_modulator_t::_check_payload_data(const lib_ofdm_payload_t& payload) const
{
    // There must be one array per symbol, and every array must hold the same number of values,
    // between 1 and the FFT length.
    if (payload.size() != symbol_generator.get_symbol_number() || payload.empty())
        return false;
    const std::size_t count = payload.front().size();
    if (count == 0 || count > symbol_generator.get_fft_length())
        return false;
    return std::all_of(payload.begin(), payload.end(),
                       [count](const lib_iq_data_arr_t& symbol) { return symbol.size() == count; });
}

void lib_ofdm_modulator_t::_generate_window_data()
{
    rising_window.clear();
    falling_window.clear();
    const uint64 length = get_window_length();
    if (length == 0)
        return;
    // A Hanning window of 2W + 3 points without its two zero ends and its middle point gives
    // two complementary W-sample ramps.
    const std::size_t w = std::size_t(length);
    lib_iq_data_arr_t hanning;
    // W = 2 gives 7 points, 0 to 6: rising takes points 1 and 2 and falling takes 4 and 5, leaving
    // out ends 0 and 6 and middle 3.
    lib_window_function_t::get_hanning_window(hanning, uint32(2 * w + 3), false);
    rising_window.assign(hanning.begin() + 1, hanning.begin() + 1 + std::ptrdiff_t(w));
    falling_window.assign(hanning.begin() + std::ptrdiff_t(w + 2), hanning.begin() + std::ptrdiff_t(2 * w + 2));
}

bool lib_ofdm_modulator_t::_prepare_frame(lib_iq_data_arr_t& frame, std::size_t length, std::size_t first)
{
    constexpr std::size_t block = std::size_t{1} << 16;
    // Only samples from first on are zeroed; a buffer that must grow is emptied before reserving,
    // so all its samples then come from the appended zeros. For example, size 100, length 80 and
    // first 50 cut the frame to 80, zero 50 to 79 and append none.
    if (frame.size() > length)
        frame.resize(length);
    else if (frame.capacity() < length) {
        frame.clear(); // nothing of it is kept: no copy when the buffer grows
        frame.reserve(length);
    }
    // Zeroing in blocks of 65536 lets a stop request end the work between blocks, leaving the
    // frame partly cleared.
    for (std::size_t i = std::min(first, frame.size()); i < frame.size(); i += block) {
        if (stop_requested())
            return false;
        std::fill_n(frame.begin() + std::ptrdiff_t(i), std::min(block, frame.size() - i), std::complex<fp64>(0.0, 0.0));
    }
    return lib_common_signal_process_t::append_zeros_unless_stopped(frame, length - frame.size());
}

bool lib_ofdm_modulator_t::_multiply_arr_at_offset(lib_iq_data_arr_t& data, const lib_iq_data_arr_t& factors,
                                                   std::size_t offset)
{
    // offset is tested first so that data.size() - offset cannot wrap, and comparing the rest with
    // factors.size() avoids adding offset to a size.
    if (offset > data.size() || data.size() - offset < factors.size())
        return false;
    for (std::size_t k = 0; k < factors.size(); ++k)
        data[offset + k] *= factors[k];
    return true;
}

std::int64_t lib_ofdm_modulator_t::_deal_symbol_window(uint32 symbol_index, lib_iq_data_arr_t& samples) const
{
    const std::size_t w = rising_window.size();
    if (w == 0)
        return 0;
    // Index b holds the sample that cyclically follows the symbol's last sample.
    const std::size_t b = std::size_t(symbol_generator.get_cyclic_prefix_length(symbol_index) +
                                      symbol_generator.get_cyclic_suffix_length(symbol_index));
    const std::size_t length = samples.size();
    // When not centred, the w samples after the symbol's end are appended and faded by the falling
    // ramp; the symbol keeps its position and overlaps the next one.
    if (window_method != k_window_center_at_boundary) {
        const lib_iq_data_arr_t after(samples.begin() + std::ptrdiff_t(b), samples.begin() + std::ptrdiff_t(b + w));
        samples.insert(samples.end(), after.begin(), after.end());
        _multiply_arr_at_offset(samples, falling_window, samples.size() - w);
        return 0;
    }
    // When centred, lead samples go before the symbol and w - lead after it, so each ramp
    // straddles a boundary: w = 5 gives lead 3, 2 samples after and a shift of -3.
    const std::size_t lead = (w + 1) / 2;
    lib_iq_data_arr_t extended;
    extended.reserve(length + w);
    // The lead samples that cyclically precede the symbol's first sample, the symbol, then the
    // w - lead samples that follow its last one.
    extended.insert(extended.end(), samples.begin() + std::ptrdiff_t(length - b - lead),
                    samples.begin() + std::ptrdiff_t(length - b));
    extended.insert(extended.end(), samples.begin(), samples.end());
    extended.insert(extended.end(), samples.begin() + std::ptrdiff_t(b), samples.begin() + std::ptrdiff_t(b + w - lead));
    _multiply_arr_at_offset(extended, rising_window, 0);
    _multiply_arr_at_offset(extended, falling_window, extended.size() - w);
    samples.swap(extended);
    return -std::int64_t(lead);
}

bool lib_ofdm_modulator_t::_add_symbol_to_frame(uint32 symbol_index, uint64 boundary, lib_iq_data_arr_t& samples,
                                                lib_iq_data_arr_t& frame, lib_iq_data_arr_t& head_overflow,
                                                lib_iq_data_arr_t& tail_overflow) const
{
    // Samples that land before the frame's start, as for symbol 0 with a centred window, go to
    // head_overflow, which is replaced each time rather than summed.
    std::int64_t position = std::int64_t(boundary) + _deal_symbol_window(symbol_index, samples);
    if (position < 0) {
        const std::size_t ahead = std::min(std::size_t(-position), samples.size());
        head_overflow.assign(ahead, {0.0, 0.0});
        const lib_iq_data_arr_t part(samples.begin(), samples.begin() + std::ptrdiff_t(ahead));
        lib_common_container_t::add_arr_at_offset(part, head_overflow, 0);
        samples.erase(samples.begin(), samples.begin() + std::ptrdiff_t(ahead));
        position = 0;
    }
    const std::size_t start = std::size_t(position);
    // Samples past the frame's end are summed into tail_overflow from its start, so tails of
    // successive symbols accumulate: frame 1000, start 990 and 20 samples put 10 in the frame and
    // 10 in tail_overflow.
    if (start + samples.size() > frame.size()) {
        const std::size_t beyond = std::min(start + samples.size() - frame.size(), samples.size());
        if (tail_overflow.size() < beyond)
            tail_overflow.resize(beyond, {0.0, 0.0});
        const lib_iq_data_arr_t part(samples.end() - std::ptrdiff_t(beyond), samples.end());
        lib_common_container_t::add_arr_at_offset(part, tail_overflow, 0);
        samples.resize(samples.size() - beyond);
    }
    // Adding rather than writing lets overlapping ramps of neighbouring symbols sum, which is why
    // the frame is zeroed first.
    return lib_common_container_t::add_arr_at_offset(samples, frame, start);
}

bool lib_ofdm_modulator_t::_write_symbols_in_place(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame) const
{
    const uint32 symbols = symbol_generator.get_symbol_number();
    // starts holds prefix sums of the symbol lengths, so each symbol writes its own disjoint range
    // without locking. Zeroing begins at starts.back(), so only the idle tail is cleared.
    std::vector<uint64> starts(std::size_t(symbols) + 1, 0);
    for (uint32 i = 0; i < symbols; ++i)
        starts[i + 1] = starts[i] + symbol_generator.get_symbol_length(i);
    // A buffer of the right size from an earlier frame is overwritten, not zeroed first.
    if (!_prepare_frame(frame, std::size_t(get_frame_length()), std::size_t(starts.back())))
        return false;
    // The threads of the region have no stop scope of their own.
    const lib_stop_request_t* request = current_stop_request();
    const std::size_t bins_length = std::size_t(symbol_generator.get_oversampled_fft_length());
    bool failed = false;
#pragma omp parallel num_threads(plib_t::get_thread_number()) if (symbols > 1) reduction(|| : failed)
    {
        // Each thread has its own scratch bins and samples, reused for every symbol it writes.
        lib_iq_data_arr_t bins;
        lib_iq_data_arr_t samples;
        try {
            bins.assign(bins_length, {0.0, 0.0});
            samples.resize(bins_length);
        } catch (const std::bad_alloc&) {
            // The reduction gives each thread a private failed that starts false and ORs them all
            // at the end. This thread then skips its symbols while the others go on, and the call
            // still returns false.
            failed = true;
        }
        // Symbols go out in small batches: on a busy machine a preempted thread does not hold
        // back a fixed share of the frame.
#pragma omp for schedule(dynamic, 16)
        for (std::int64_t i = 0; i < std::int64_t(symbols); ++i) {
            try {
                // An omp for loop cannot break, so once failed, each remaining iteration of this
                // thread does nothing.
                if (!failed && is_stop_requested(request))
                    failed = true;
                if (!failed && !symbol_generator.write_symbol_data(uint32(i), payload[std::size_t(i)], bins, samples,
                                                                    frame.data() + starts[std::size_t(i)]))
                    failed = true;
            } catch (const std::bad_alloc&) {
                failed = true; // no exception may leave the parallel region
            }
        }
        lib_common_container_t::stream_fence();
    }
    return !failed;
}

bool lib_ofdm_modulator_t::deal_ofdm_modulation(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame,
                                                lib_iq_data_arr_t& head_overflow, lib_iq_data_arr_t& tail_overflow)
{
    // The frame's buffer is kept until the end, so that a frame of the same size reuses it.
    head_overflow.clear();
    tail_overflow.clear();
    if (!check_payload_data(payload)) {
        report_line("lib_ofdm_modulator_t::deal_ofdm_modulation Report : Payload Mapping Size Error!");
        frame.clear();
        return false;
    }
    const uint64 frame_length = get_frame_length();
    if (!is_within_sample_limit(frame_length)) {
        report("lib_ofdm_modulator_t", "deal_ofdm_modulation", "Frame of ", frame_length,
               " samples exceeds the sample limit of ", max_waveform_samples(), "!");
        frame.clear();
        return false;
    }
    _generate_window_data();
    // Without ramps no symbol reaches past its own range, so the parallel path needs no overflow
    // arrays and no fully zeroed frame.
    if (rising_window.empty()) {
        if (_write_symbols_in_place(payload, frame))
            return true;
        frame.clear();
        return false;
    }
    // first = 0 zeroes the whole frame, since symbols are added into it.
    if (!_prepare_frame(frame, std::size_t(frame_length), 0)) {
        frame.clear();
        return false;
    }
    uint64 boundary = 0;
    lib_iq_data_arr_t symbol;
    for (uint32 i = 0; i < symbol_generator.get_symbol_number(); ++i) {
        // Symbols are made one at a time here, because tail_overflow sums across symbols and each
        // ramp adds into its neighbour's samples.
        if (stop_requested() || !symbol_generator.generate_symbol_data(i, payload[i], symbol) ||
            !_add_symbol_to_frame(i, boundary, symbol, frame, head_overflow, tail_overflow)) {
            frame.clear();
            head_overflow.clear();
            tail_overflow.clear();
            return false;
        }
        // boundary is the unshifted start of the next symbol; the window shift is applied per
        // symbol in _add_symbol_to_frame.
        boundary += symbol_generator.get_symbol_length(i);
    }
    return true;
}

bool lib_ofdm_modulator_t::generate_ofdm_signal(const lib_ofdm_payload_t& payload, lib_iq_data_arr_t& frame)
{
    lib_iq_data_arr_t head_overflow;
    lib_iq_data_arr_t tail_overflow;
    if (!deal_ofdm_modulation(payload, frame, head_overflow, tail_overflow))
        return false;
    // What precedes the frame's start belongs to its end and the other way round.
    const bool folded = head_overflow.size() <= frame.size() &&
                        lib_common_container_t::add_arr_at_offset(head_overflow, frame,
                                                                  frame.size() - head_overflow.size()) &&
                        lib_common_container_t::add_arr_at_offset(tail_overflow, frame, 0);
    // The size test in folded runs first so that frame.size() - head_overflow.size() cannot wrap;
    // a head longer than the frame fails here.
    if (!folded) {
        report("lib_ofdm_modulator_t", "generate_ofdm_signal", "Window overflow longer than the frame!");
        frame.clear();
        return false;
    }
    return true;
}

} // namespace common_lib
} // namespace dsq
