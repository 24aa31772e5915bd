#include "lib_prefaulted_allocator.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>

namespace dsq {
namespace common_lib {

namespace {
constexpr std::size_t k_small_alignment = 64;
} // namespace

void* lib_prefaulted_memory_t::allocate(std::size_t bytes)
{
    if (bytes < k_mapping_bytes) {
        // Rounded up, as aligned_alloc wants a multiple of the alignment.
        const std::size_t rounded = (bytes + k_small_alignment - 1) / k_small_alignment * k_small_alignment;
        return std::aligned_alloc(k_small_alignment, rounded == 0 ? k_small_alignment : rounded);
    }
#ifdef MAP_POPULATE
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
#else
    void* memory = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
#endif
    return memory == MAP_FAILED ? nullptr : memory;
}

void lib_prefaulted_memory_t::free(void* memory, std::size_t bytes)
{
    if (memory == nullptr)
        return;
    if (bytes < k_mapping_bytes)
        std::free(memory);
    else
        munmap(memory, bytes);
}

std::size_t lib_prefaulted_memory_t::shrink(void* memory, std::size_t bytes, std::size_t new_bytes)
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
