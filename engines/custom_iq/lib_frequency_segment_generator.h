#pragma once
// Linear frequency sweeps made of segments: a unit-magnitude complex exponential whose frequency
// runs linearly from start to stop within each segment, with a continuous phase across borders.
#include "files_io/lfm_sweep_segment.h"
#include "signal_lib/lib_types.h"

#include <cstdint>
#include <vector>

namespace dsq {
namespace common_lib {

class lib_frequency_segment_generator_t {
public:
    static constexpr std::size_t k_max_segments = 100;

    lib_frequency_segment_generator_t() = default;

    // Each setter refuses (false, nothing stored) what generate would refuse: a rate that is not a
    // positive finite number, an empty list or one of more than 100 segments.
    bool set_parameters(const fp64& sample_rate, const std::vector<lfm_sweep_segment_t>& segments);
    bool set_sample_rate(fp64 sample_rate);
    bool set_segments(const std::vector<lfm_sweep_segment_t>& segments);

    fp64 get_sample_rate() const { return sample_rate_; }
    const std::vector<lfm_sweep_segment_t>& get_segments() const { return segments_; }

    // Fills out with the sweep. False, out emptied, with a report when the settings are refused
    // or the waveform would exceed the shared sample limit, and without one when the thread's
    // stop request was raised.
    bool generate(lib_iq_data_arr_t& out) const;

    // Samples a segment list yields at most (each segment ends with the running sum of 1/fs
    // crossing its duration): an upper bound used before anything is allocated.
    static std::uint64_t estimate_sample_count(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments);
    // Samples a segment list yields, exactly; 0 for a refused rate. Takes a pass of additions over
    // the samples: for lists whose estimate is within the shared limit.
    static std::uint64_t sample_count(fp64 sample_rate, const std::vector<lfm_sweep_segment_t>& segments);
    // Samples of one segment at the sample period step: the running sum of steps crossing the
    // duration ends it.
    static std::uint64_t segment_sample_count(fp64 duration, fp64 step);
    static bool is_valid_sample_rate(fp64 sample_rate);
    static bool is_valid_segment_count(std::size_t count);

private:
    fp64 sample_rate_ = 2e6;
    std::vector<lfm_sweep_segment_t> segments_;
};

} // namespace common_lib
} // namespace dsq
