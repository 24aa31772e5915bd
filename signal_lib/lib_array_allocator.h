#pragma once
// Allocators for large arrays. Large blocks are mappings of their own, aligned to a huge page and
// advised for huge pages where the system offers them: a generation that writes gigabytes then
// takes one fault per 2 MiB instead of one per 4 KiB, and those faults no longer keep the other
// threads' memory calls (the window's among them) waiting on the process's address-space lock.
// A tail no longer needed can be given back (shrink), and freeing gives everything back at once,
// in steps that never hold up other threads for long. Small blocks come from the usual heap.
//   lib_array_allocator_t   leaves elements uninitialised: for arrays written whole right after
//                           they are made (preview curves, spectrum work);
//   lib_sample_allocator_t  initialises them as std::allocator does: for sample arrays.
#include <cstddef>
#include <new>

namespace dsq {
namespace common_lib {

class lib_array_memory_t {
public:
    // From this size on, an allocation is a mapping of its own.
    static constexpr std::size_t k_mapping_bytes = std::size_t(1) << 20;
    // The huge page a large block starts on.
    static constexpr std::size_t k_huge_page_bytes = std::size_t(2) << 20;

    // bytes of memory aligned to at least 64 bytes (large ones to a huge page); null when there
    // is none.
    static void* allocate(std::size_t bytes);
    // Frees what allocate gave for the same byte count.
    static void free(void* memory, std::size_t bytes);
    // A block of new_bytes in place of a block of bytes, keeping what fits of its contents (a
    // mapping moves or grows without a copy); null, the old block still valid, when there is none.
    static void* resize(void* memory, std::size_t bytes, std::size_t new_bytes);
    // Gives back what lies beyond the first new_bytes of a block of bytes (as far as the system
    // allows); returns the byte count to free the block with from now on.
    static std::size_t shrink(void* memory, std::size_t bytes, std::size_t new_bytes);
    // Advises huge pages for the whole pages of a block of at least k_mapping_bytes, wherever it
    // came from, before it is written. Only a hint: nothing changes where it fails.
    static void prepare_pages(void* memory, std::size_t bytes);

    // Whether large blocks are aligned and advised for huge pages (on unless switched off): a
    // switch for measuring the difference, set while no large block is being made.
    static void set_huge_pages(bool enabled);
    static bool huge_pages();
};

template <class T, bool value_initialised>
class lib_mapped_allocator_t {
public:
    using value_type = T;
    template <class U>
    struct rebind {
        using other = lib_mapped_allocator_t<U, value_initialised>;
    };

    lib_mapped_allocator_t() = default;
    template <class U>
    lib_mapped_allocator_t(const lib_mapped_allocator_t<U, value_initialised>&) noexcept
    {
    }

    T* allocate(std::size_t n)
    {
        if (n > std::size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        void* memory = lib_array_memory_t::allocate(n * sizeof(T));
        if (memory == nullptr)
            throw std::bad_alloc();
        return static_cast<T*>(memory);
    }
    void deallocate(T* memory, std::size_t n) noexcept { lib_array_memory_t::free(memory, n * sizeof(T)); }

    // Default-initialised elements where the caller writes every one, else value-initialised.
    template <class U>
    void construct(U* place)
    {
        if constexpr (value_initialised)
            ::new (static_cast<void*>(place)) U();
        else
            ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
    }

    template <class U>
    bool operator==(const lib_mapped_allocator_t<U, value_initialised>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const lib_mapped_allocator_t<U, value_initialised>&) const noexcept
    {
        return false;
    }
};

template <class T>
using lib_array_allocator_t = lib_mapped_allocator_t<T, false>;
template <class T>
using lib_sample_allocator_t = lib_mapped_allocator_t<T, true>;

} // namespace common_lib
} // namespace dsq
