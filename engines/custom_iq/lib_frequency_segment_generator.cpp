/*
 * Builds segmented linear FM sweeps. generate validates the stored rate and segments, bounds the
 * output with estimate_sample_count against the shared sample limit and reserves that many
 * samples. It then steps one running phase through each segment while the frequency climbs by a
 * fixed amount per sample. segment_sample_count uses the same floating-point running sum as the
 * loop's end test, so sample_count reports exactly the length that generate produces. Each of
 * these skips segments whose duration is not positive.
 */
#include "lib_frequency_segment_generator.h"

#include "signal_lib/lib_report.h"
#include "signal_lib/lib_sample_limit.h"
#include "signal_lib/lib_stop_request.h"

#include <cmath>
#include <limits>

namespace dsq {
namespace common_lib {

namespace {
constexpr const char* k_class = "lib_frequency_segment_generator_t";
constexpr fp64 k_two_pi = 6.283185307179586;
} // namespace

bool lib_frequency_segment_generator_t::is_valid_sample_rate(fp64 sample_rate)
{
    // Rejects NaN, both infinities, zero and negative rates.
    return std::isfinite(sample_rate) && sample_rate > 0.0;
}

bool lib_frequency_segment_generator_t::is_valid_segment_count(std::size_t count)
{
    return count != 0 && count <= k_max_segments;
}

bool lib_frequency_segment_generator_t::set_parameters(const fp64& sample_rate,
                                                       const std::vector<lfm_sweep_segment_t>& segments)
{
    // Both values are checked before either is stored, so a refusal leaves the old rate and
    // segments in place.
    if (!is_valid_sample_rate(sample_rate) || !is_valid_segment_count(segments.size()))
        return false;
    sample_rate_ = sample_rate;
    segments_ = segments;
    return true;
}

bool lib_frequency_segment_generator_t::set_sample_rate(fp64 sample_rate)
{
    if (!is_valid_sample_rate(sample_rate))
        return false;
    sample_rate_ = sample_rate;
    return true;
}

bool lib_frequency_segment_generator_t::set_segments(const std::vector<lfm_sweep_segment_t>& segments)
{
    if (!is_valid_segment_count(segments.size()))
        return false;
    segments_ = segments;
    return true;
}

std::uint64_t lib_frequency_segment_generator_t::estimate_sample_count(fp64 sample_rate,
                                                                       const std::vector<lfm_sweep_segment_t>& segments)
{
    // Returned whenever the total cannot be represented.
    constexpr std::uint64_t k_unbounded = std::numeric_limits<std::uint64_t>::max();
    std::uint64_t total = 0;
    for (const lfm_sweep_segment_t& segment : segments) {
        // Written as a negation so that a NaN duration is skipped as well.
        if (!(segment.duration > 0.0))
            continue;
        // The 2 extra samples cover drift in the running sum of steps. For example, 1 ms at 2 MHz
        // gives ceil(2000) + 2 = 2002, while the exact count is 2000 or 2001.
        const fp64 count = std::ceil(segment.duration * sample_rate) + 2.0;
        // 1.8e19 lies just below 2^64, so the cast below stays in range. The negated test also
        // catches NaN and infinity.
        if (!(count < 1.8e19))
            return k_unbounded;
        total += std::uint64_t(count);
        // Once the running total passes half the 64-bit range, the list is treated as unbounded.
        if (total > k_unbounded / 2)
            return k_unbounded;
    }
    return total;
}

bool lib_frequency_segment_generator_t::generate(lib_iq_data_arr_t& out) const
{
    out.clear();
    if (!is_valid_sample_rate(sample_rate_) || !is_valid_segment_count(segments_.size())) {
        report(k_class, "generate", "Illegal sample rate or segment count!");
        return false;
    }
    const std::uint64_t estimate = estimate_sample_count(sample_rate_, segments_);
    if (!is_within_sample_limit(estimate)) {
        report(k_class, "generate", "The waveform is too large to generate.");
        return false;
    }
    // The upper bound is reserved before any sample is written.
    out.reserve(std::size_t(estimate));

    const fp64 step = 1.0 / sample_rate_;
    fp64 phase = 0.0; // one running phase: no jump at segment borders
    for (const lfm_sweep_segment_t& segment : segments_) {
        const fp64 duration = segment.duration;
        if (!(duration > 0.0))
            continue;
        // Sweep slope in Hz per second. For example, 1 MHz to 2 MHz over 1 ms gives 1e9.
        const fp64 rate = (segment.stop_frequency - segment.start_frequency) / duration;
        // The frequency half a sample in: each phase step follows the exact integral of the sweep.
        fp64 frequency = segment.start_frequency + rate / (2.0 * sample_rate_);
        for (std::uint64_t n = segment_sample_count(duration, step); n > 0; --n) {
            // A stop request empties out and returns false without a report.
            if (stop_requested_at(out.size())) {
                out.clear();
                return false;
            }
            // Each sample is emitted before the phase advances, so the first sample of a segment
            // carries the phase where the previous segment ended.
            out.emplace_back(std::cos(phase), std::sin(phase));
            phase += k_two_pi * frequency * step;
            // With a slope of 1e9 at 2 MHz, the frequency rises 500 Hz per sample, starting 250 Hz
            // above the segment's start frequency.
            frequency += rate / sample_rate_;
        }
    }
    return true;
}

std::uint64_t lib_frequency_segment_generator_t::segment_sample_count(fp64 duration, fp64 step)
{
    // One sample, then one more while the running sum of steps stays below the duration: the sum
    // in floating point, as the sweep's time runs, so the count is exactly what is generated.
    std::uint64_t count = 0;
    fp64 t = 0.0;
    // The do-while always yields at least one sample. A duration shorter than one step, such as
    // 1e-7 s at a step of 5e-7 s, gives 1.
    do {
        ++count;
        t += step;
    } while (t < duration);
    return count;
}

std::uint64_t lib_frequency_segment_generator_t::sample_count(fp64 sample_rate,
                                                              const std::vector<lfm_sweep_segment_t>& segments)
{
    // A refused rate returns 0 before 1/sample_rate is ever computed.
    if (!is_valid_sample_rate(sample_rate))
        return 0;
    std::uint64_t total = 0;
    // Uses the same skip rule and the same per-segment count as generate.
    for (const lfm_sweep_segment_t& segment : segments)
        if (segment.duration > 0.0)
            total += segment_sample_count(segment.duration, 1.0 / sample_rate);
    return total;
}

} // namespace common_lib
} // namespace dsq
