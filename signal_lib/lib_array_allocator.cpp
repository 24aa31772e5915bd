#include "lib_array_allocator.h"

#include "lib_stop_request.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace dsq {
namespace common_lib {

namespace {
constexpr std::size_t k_small_alignment = 64;
// A multiple of every page size (the step of unmapping and of making pages present).
constexpr std::size_t k_unmap_step = std::size_t(32) << 20;
#ifndef MADV_POPULATE_WRITE
#define MADV_POPULATE_WRITE 23 // Linux 5.14; older kernels refuse it and pages fault in on touch
#endif

// Every array here is written whole right after it is made, so its pages are made present at once:
// huge pages where the system offers them (one fault per 2 MiB instead of per 4 KiB: a fault costs
// microseconds, tens of them on a virtual machine, and a fresh spectrum of millions of points took
// longer to fault in than to transform), the rest in one call rather than one fault each. Both are
// hints: a system without them faults the pages in as they are written.
void populate(void* memory, std::size_t from, std::size_t to)
{
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    from = (from + page - 1) / page * page;
    if (from >= to)
        return;
    char* start = static_cast<char*>(memory) + from;
    madvise(start, to - from, MADV_HUGEPAGE);
    // In steps: making a gigabyte present takes a good part of a second, and work asked to stop
    // leaves the rest to fault in (if it is written at all).
    for (std::size_t done = 0; done < to - from && !stop_requested(); done += k_unmap_step)
        madvise(start + done, std::min(k_unmap_step, to - from - done), MADV_POPULATE_WRITE);
}
} // namespace

void* lib_array_memory_t::allocate(std::size_t bytes)
{
    if (bytes < k_mapping_bytes) {
        // Rounded up, as aligned_alloc wants a multiple of the alignment.
        const std::size_t rounded = (bytes + k_small_alignment - 1) / k_small_alignment * k_small_alignment;
        return std::aligned_alloc(k_small_alignment, rounded == 0 ? k_small_alignment : rounded);
    }
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (memory == MAP_FAILED)
        return nullptr;
    populate(memory, 0, bytes);
    return memory;
}

void lib_array_memory_t::prepare_pages(void* memory, std::size_t bytes)
{
    if (memory == nullptr || bytes < k_mapping_bytes)
        return;
    // Only the pages that lie wholly inside the block: its neighbours' are not ours to touch.
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(memory) % page;
    const std::size_t skip = misalignment == 0 ? 0 : page - misalignment;
    if (skip < bytes)
        populate(static_cast<char*>(memory) + skip, 0, (bytes - skip) / page * page);
}

void lib_array_memory_t::free(void* memory, std::size_t bytes)
{
    if (memory == nullptr)
        return;
    if (bytes < k_mapping_bytes) {
        std::free(memory);
        return;
    }
    // Unmapping holds the process's memory map locked: a gigabyte at once stalls every other
    // thread that maps or faults meanwhile (the window's painting among them), so it goes in steps.
    char* start = static_cast<char*>(memory);
    for (std::size_t done = 0; done < bytes; done += k_unmap_step)
        munmap(start + done, std::min(k_unmap_step, bytes - done));
}

void* lib_array_memory_t::resize(void* memory, std::size_t bytes, std::size_t new_bytes)
{
    if (memory == nullptr)
        return allocate(new_bytes);
    if (bytes >= k_mapping_bytes && new_bytes >= k_mapping_bytes) {
        void* moved = mremap(memory, bytes, new_bytes, MREMAP_MAYMOVE);
        if (moved == MAP_FAILED)
            return nullptr;
        populate(moved, bytes, new_bytes);
        return moved;
    }
    void* fresh = allocate(new_bytes);
    if (fresh == nullptr)
        return nullptr;
    std::memcpy(fresh, memory, std::min(bytes, new_bytes));
    free(memory, bytes);
    return fresh;
}

std::size_t lib_array_memory_t::shrink(void* memory, std::size_t bytes, std::size_t new_bytes)
{
    // A heap block keeps its size; a mapping gives its whole pages beyond the new end back.
    if (memory == nullptr || bytes < k_mapping_bytes || new_bytes >= bytes)
        return bytes;
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    const std::size_t kept = std::max<std::size_t>(k_mapping_bytes, (new_bytes + page - 1) / page * page);
    if (kept >= bytes || munmap(static_cast<char*>(memory) + kept, bytes - kept) != 0)
        return bytes;
    return kept;
}

} // namespace common_lib
} // namespace dsq
