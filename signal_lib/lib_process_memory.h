#pragma once
// How the process takes memory from the system, set once at its start. A large generation faults
// in gigabytes on its threads; every mapping call of another thread waits for the process's
// address-space lock meanwhile. The window's own allocations therefore stay off the system: its
// heap grows in large steps and is not trimmed back at once, and the sample arrays go on huge
// pages (lib_array_memory_t), whose faults are few.
namespace dsq {
namespace common_lib {

class lib_process_memory_t {
public:
    // Sets the heap's growth, trim and mapping thresholds and turns huge pages on; with false,
    // turns huge pages off and leaves the heap's own defaults (a benchmark's comparison). Call
    // before any other thread starts.
    static void set_up(bool held_heap_and_huge_pages = true);

    // The heap's thresholds set_up gives (bytes).
    static constexpr int k_top_pad_bytes = 64 << 20;
    static constexpr int k_trim_threshold_bytes = 256 << 20;
    static constexpr int k_mapping_threshold_bytes = 32 << 20;
};

} // namespace common_lib
} // namespace dsq
