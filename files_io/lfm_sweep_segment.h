#pragma once
// One segment of an LFM sweep, the element of the "lfmSweepData" list.
namespace dsq {

struct lfm_sweep_segment_t {
    double start_frequency = 0.0;  // Hz
    double stop_frequency = 0.0;   // Hz
    double duration = 0.0;         // s
};

inline bool operator==(const lfm_sweep_segment_t& a, const lfm_sweep_segment_t& b)
{
    return a.start_frequency == b.start_frequency && a.stop_frequency == b.stop_frequency &&
           a.duration == b.duration;
}

} // namespace dsq
