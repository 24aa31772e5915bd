#include "lib_array_allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace dsq {
namespace common_lib {

namespace {
constexpr std::size_t k_small_alignment = 64;
// A multiple of every page size: the step of unmapping.
constexpr std::size_t k_unmap_step = std::size_t(32) << 20;

std::atomic<bool> huge_pages_enabled{true};

std::size_t page_bytes()
{
    static const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    return page;
}

std::size_t round_up(std::size_t bytes, std::size_t step)
{
    return (bytes + step - 1) / step * step;
}

// Huge pages where the system offers them (the kernel's "madvise" mode gives them only to memory
// advised so). Pages are not made present here: pre-faulting holds the address-space lock far
// longer than the faults of the first writes do, and the window's memory calls wait behind it.
void advise_huge_pages(void* memory, std::size_t bytes)
{
    if (huge_pages_enabled.load(std::memory_order_relaxed))
        madvise(memory, bytes, MADV_HUGEPAGE);
}

// A mapping of bytes starting on a huge page: one huge page more is mapped and the parts before
// the boundary and after the block are given back at once.
void* map_block(std::size_t bytes)
{
    if (!huge_pages_enabled.load(std::memory_order_relaxed)) {
        void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        return memory == MAP_FAILED ? nullptr : memory;
    }
    const std::size_t used = round_up(bytes, page_bytes());
    if (used < bytes || used > std::size_t(-1) - lib_array_memory_t::k_huge_page_bytes)
        return nullptr;
    const std::size_t mapped = used + lib_array_memory_t::k_huge_page_bytes;
    void* raw = mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    char* const first = static_cast<char*>(raw);
    const std::uintptr_t address = reinterpret_cast<std::uintptr_t>(first);
    char* const block = first + (round_up(address, lib_array_memory_t::k_huge_page_bytes) - address);
    if (block > first)
        munmap(first, std::size_t(block - first));
    char* const end = block + used;
    if (end < first + mapped)
        munmap(end, std::size_t(first + mapped - end));
    advise_huge_pages(block, used);
    return block;
}
} // namespace

void lib_array_memory_t::set_huge_pages(bool enabled)
{
    huge_pages_enabled.store(enabled, std::memory_order_relaxed);
}

bool lib_array_memory_t::huge_pages()
{
    return huge_pages_enabled.load(std::memory_order_relaxed);
}

void* lib_array_memory_t::allocate(std::size_t bytes)
{
    if (bytes < k_mapping_bytes) {
        // Rounded up, as aligned_alloc wants a multiple of the alignment.
        const std::size_t rounded = round_up(bytes, k_small_alignment);
        return std::aligned_alloc(k_small_alignment, rounded == 0 ? k_small_alignment : rounded);
    }
    return map_block(bytes);
}

void lib_array_memory_t::prepare_pages(void* memory, std::size_t bytes)
{
    if (memory == nullptr || bytes < k_mapping_bytes)
        return;
    // Only the pages that lie wholly inside the block: its neighbours' are not ours to advise.
    const std::size_t page = page_bytes();
    const std::size_t misalignment = reinterpret_cast<std::uintptr_t>(memory) % page;
    const std::size_t skip = misalignment == 0 ? 0 : page - misalignment;
    if (skip < bytes)
        advise_huge_pages(static_cast<char*>(memory) + skip, (bytes - skip) / page * page);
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
        // The advice travels with the mapping, grown part included.
        void* moved = mremap(memory, bytes, new_bytes, MREMAP_MAYMOVE);
        return moved == MAP_FAILED ? nullptr : moved;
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
    const std::size_t kept = std::max<std::size_t>(k_mapping_bytes, round_up(new_bytes, page_bytes()));
    if (kept >= bytes || munmap(static_cast<char*>(memory) + kept, bytes - kept) != 0)
        return bytes;
    return kept;
}

} // namespace common_lib
} // namespace dsq
