#pragma once
// The process-wide FFT engine: one cached FFTW plan per transform length and direction, made on
// first use, and transforms that run on buffers of the calling thread, so any number of threads
// can transform at once with the same plans.
#include "lib_types.h"

#include <fftw3.h>

#include <atomic>
#include <map>
#include <mutex>
#include <tuple>
#include <unordered_map>

namespace dsq {
namespace common_lib {

struct lib_fft_plan_manager_probe_t;

// The shape of a batch of transforms over one array: count transforms of length points each,
// point i of transform b at b * distance + i * stride.
struct lib_fft_batch_t {
    uint32 length = 0;
    uint32 count = 0;
    uint32 stride = 1;
    uint32 distance = 0;

    bool operator<(const lib_fft_batch_t& other) const
    {
        return std::tie(length, count, stride, distance) <
               std::tie(other.length, other.count, other.stride, other.distance);
    }
};

class lib_fft_plan_manager_t {
public:
    static lib_fft_plan_manager_t& get_instance();

    // One transform of length n (input zero-padded at its end); output holds n samples on
    // success. The backward result is divided by n. Input and output may be the same array.
    bool deal_transform(uint32 n, const lib_iq_data_arr_t& input, lib_iq_data_arr_t& output, bool backward);
    // One unnormalised transform of length n straight between the caller's arrays (distinct, n
    // samples each). False, nothing written, when the plan cannot be made or either array lacks
    // the alignment of FFTW's own allocations.
    bool deal_unscaled_transform(uint32 n, const std::complex<fp64>* input, std::complex<fp64>* output, bool backward);
    // The batch of unnormalised transforms of that shape, in place in the caller's array (which
    // holds every point the shape names and has the alignment of FFTW's own allocations). Its
    // plan is cached per shape and direction like the single ones. False, nothing written, when
    // the plan cannot be made or the array lacks that alignment.
    bool deal_batched_transform(const lib_fft_batch_t& batch, std::complex<fp64>* data, bool backward);
    // Test seam: while set, every forward (or backward) transform on any thread fails as one
    // whose buffers cannot be allocated, with that report; both false restores them.
    static void set_failing_transforms(bool forward, bool backward);
    // Destroys every cached plan; refused while a transform is running.
    bool clear_up();
    // clear_up, then the planning buffers back at their initial size.
    void reset();

    lib_fft_plan_manager_t(const lib_fft_plan_manager_t&) = delete;
    lib_fft_plan_manager_t& operator=(const lib_fft_plan_manager_t&) = delete;

private:
    using plan_map_t = std::unordered_map<uint32, fftw_plan>;
    using batch_plan_map_t = std::map<std::pair<lib_fft_batch_t, bool>, fftw_plan>;
    static constexpr uint32 k_initial_scratch_size = 64;

    lib_fft_plan_manager_t();
    ~lib_fft_plan_manager_t();

    // Cached plan of that length and direction, made on first use; null when it cannot be made.
    fftw_plan _get_plan(uint32 n, bool backward);
    // True, reported, when the seam above fails transforms of this direction.
    static bool _injected_failure(bool backward);
    // The caller holds the mutex for these.
    void _create_forward_plan(uint32 n);
    void _create_backward_plan(uint32 n);
    void _create_plan(uint32 n, bool backward);
    void _create_plan_in(plan_map_t& plans, uint32 n, int sign);
    // Cached plan of that batch and direction, made on first use on the caller's array (the
    // estimating planner never touches it); null, reported, when it cannot be made.
    fftw_plan _get_batched_plan(const lib_fft_batch_t& batch, fftw_complex* data, bool backward);
    bool _reserve_buffer(uint32 size);
    bool _resize_buffer(uint32 size);
    void _free_buffer();
    void _init_buffer();

    // Plan of that length and direction from the calling thread's own cache, which is filled
    // from the shared maps and dropped whenever clear_up may have destroyed plans.
    fftw_plan _get_cached_plan(uint32 n, bool backward);
    // Runs the plan straight on the caller's arrays when they allow it; false to go through the
    // thread's buffers instead.
    bool _deal_in_place_of_caller(fftw_plan plan, uint32 n, const lib_iq_data_arr_t& input,
                                  lib_iq_data_arr_t& output, bool backward);
    // A value no manager has used, stored in plan_generation.
    void _advance_generation();
    // The calling thread's count of transforms in progress: only that thread changes it, so
    // the transforms of different threads share no cache line; clear_up reads every thread's.
    static std::atomic<int32>& _thread_busy_count();
    // True when some thread has a transform in progress.
    static bool _any_thread_busy();

    std::mutex mutex; // plan maps and scratch pair
    // Changes before clear_up looks at the busy counts: a transform that counted itself busy
    // afterwards sees the new value and so never uses a plan from a thread cache that is gone.
    std::atomic<uint64> plan_generation{0};
    uint32 scratch_capacity = 0;
    // Only planned on (FFTW_ESTIMATE never touches them); no transform runs on them.
    fftw_complex* scratch_in = nullptr;
    fftw_complex* scratch_out = nullptr;
    plan_map_t forward_plans;
    plan_map_t backward_plans;
    batch_plan_map_t batched_plans;

    friend struct lib_fft_plan_manager_probe_t; // lets the tests observe the cache
};

} // namespace common_lib
} // namespace dsq
