/*
 * Bounds waveform size by file format and by machine memory. usable_memory_bytes takes the smaller
 * of MemAvailable (or physical memory where that line is absent) and the room left under
 * RLIMIT_AS. is_within_memory divides that room, plus storage the caller reuses, by the per-sample
 * cost, and check_generation_memory reports a refusal. max_waveform_samples is fixed once, from
 * physical memory.
 */
#include "lib_sample_limit.h"

#include "lib_report.h"

#include <algorithm>
#include <fstream>
#include <limits>
#include <string>
#include <sys/resource.h>
#include <unistd.h>

namespace dsq {

namespace {

std::uint64_t physical_memory_bytes()
{
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long page_size = sysconf(_SC_PAGE_SIZE);
    if (pages <= 0 || page_size <= 0)
        return 0;
    return std::uint64_t(pages) * std::uint64_t(page_size);
}

std::uint64_t available_memory_bytes()
{
    std::ifstream meminfo("/proc/meminfo");
    return meminfo_available_bytes(meminfo, physical_memory_bytes());
}

// What an address-space limit of the process leaves beyond what it maps now.
std::uint64_t address_space_room()
{
    rlimit limit{};
    // With no limit, or none readable, the minimum in usable_memory_bytes is left to the available
    // memory.
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return std::numeric_limits<std::uint64_t>::max();
    std::ifstream statm("/proc/self/statm");
    std::uint64_t pages = 0;
    // The first statm field is the total mapped size in pages; a failed read leaves 0, so the
    // whole limit counts as room.
    statm >> pages;
    const std::uint64_t mapped = pages * std::uint64_t(sysconf(_SC_PAGE_SIZE));
    return std::uint64_t(limit.rlim_cur) > mapped ? std::uint64_t(limit.rlim_cur) - mapped : 0;
}

} // namespace

std::uint64_t meminfo_available_bytes(std::istream& meminfo, std::uint64_t fallback)
{
    std::string key;
    std::uint64_t kib = 0;
    while (meminfo >> key >> kib) {
        if (key == "MemAvailable:")
            return kib * 1024;
        // Skips the rest of the line (its unit); a line that does not parse as a key and a number
        // ends the loop with the fallback.
        meminfo.ignore(std::numeric_limits<std::streamsize>::max(), '\n');
    }
    return fallback;
}

std::uint64_t usable_memory_bytes()
{
    return std::min(available_memory_bytes(), address_space_room());
}

bool is_within_memory(std::uint64_t count, std::uint64_t bytes_per_sample, std::uint64_t held_bytes)
{
    const std::uint64_t usable = usable_memory_bytes();
    const std::uint64_t room = usable > std::numeric_limits<std::uint64_t>::max() - held_bytes
                                   ? std::numeric_limits<std::uint64_t>::max()
                                   : usable + held_bytes;
    // Dividing keeps count times cost from overflowing: 960 bytes at 96 per sample admits 10
    // samples. A cost of 0 admits any count.
    return bytes_per_sample == 0 || count <= room / bytes_per_sample;
}

bool check_generation_memory(std::uint64_t count, std::uint64_t bytes_per_sample, const char* class_name,
                             const char* function, std::uint64_t held_bytes)
{
    if (is_within_memory(count, bytes_per_sample, held_bytes))
        return true;
    report(class_name, function, memory_refusal_text(count));
    return false;
}

std::string memory_refusal_text(std::uint64_t count)
{
    return "Waveform of " + std::to_string(count) + " samples needs more than the " +
           std::to_string(usable_memory_bytes()) + " bytes of memory available!";
}

std::uint64_t max_waveform_samples()
{
    static const std::uint64_t limit = [] {
        const std::uint64_t memory = physical_memory_bytes();
        if (memory == 0)
            return k_arb_max_samples;
        // Example: 8 GiB of physical memory / 96 gives 89478485, below the file bound of
        // 536854527, so that becomes the limit.
        return std::min(k_arb_max_samples, memory / k_generation_bytes_per_sample);
    }();
    return limit;
}

bool is_within_sample_limit(std::uint64_t count)
{
    return count <= max_waveform_samples();
}

} // namespace dsq
