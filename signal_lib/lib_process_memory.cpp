#include "lib_process_memory.h"

#include "lib_array_allocator.h"

#include <malloc.h>

namespace dsq {
namespace common_lib {

void lib_process_memory_t::set_up(bool held_heap_and_huge_pages)
{
    lib_array_memory_t::set_huge_pages(held_heap_and_huge_pages);
    if (!held_heap_and_huge_pages)
        return;
    // Grown by tens of megabytes at a time, so that a page, a dialog or a picture finds room
    // without asking the system.
    mallopt(M_TOP_PAD, k_top_pad_bytes);
    // Freed room is kept until this much lies unused at the top, not given back after every page.
    mallopt(M_TRIM_THRESHOLD, k_trim_threshold_bytes);
    // Blocks below this come from the heap (the largest fixed threshold the heap takes): the
    // window's pictures and models are reused there instead of being mapped and unmapped each
    // time. Sample arrays have mappings of their own either way.
    mallopt(M_MMAP_THRESHOLD, k_mapping_threshold_bytes);
}

} // namespace common_lib
} // namespace dsq
