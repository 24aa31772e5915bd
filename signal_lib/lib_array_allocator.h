#pragma once
// An allocator for large arrays that are written whole right after they are made (preview curves,
// spectrum work): elements are left uninitialised, so no zeroing pass runs before the real one.
// Large arrays are mappings of their own, so a tail no longer needed can be given back (shrink)
// and freeing gives everything back at once, in steps that never hold up other threads' memory
// calls for long; small arrays come from the usual heap.
#include <cstddef>
#include <new>

namespace dsq {
namespace common_lib {

class lib_array_memory_t {
public:
    // From this size on, an allocation is a mapping of its own.
    static constexpr std::size_t k_mapping_bytes = std::size_t(1) << 20;

    // bytes of memory aligned to at least 64 bytes (large ones to a page); null when there is none.
    static void* allocate(std::size_t bytes);
    // Frees what allocate gave for the same byte count.
    static void free(void* memory, std::size_t bytes);
    // A block of new_bytes in place of a block of bytes, keeping what fits of its contents (a
    // mapping moves or grows without a copy); null, the old block still valid, when there is none.
    static void* resize(void* memory, std::size_t bytes, std::size_t new_bytes);
    // Gives back what lies beyond the first new_bytes of a block of bytes (as far as the system
    // allows); returns the byte count to free the block with from now on.
    static std::size_t shrink(void* memory, std::size_t bytes, std::size_t new_bytes);
    // Makes the pages of a block about to be written whole present at once (huge pages where the
    // system offers them) rather than one fault per page as it is written; for any block of at
    // least k_mapping_bytes, wherever it came from. Only a hint: nothing changes where it fails.
    static void prepare_pages(void* memory, std::size_t bytes);
};

template <class T>
class lib_array_allocator_t {
public:
    using value_type = T;

    lib_array_allocator_t() = default;
    template <class U>
    lib_array_allocator_t(const lib_array_allocator_t<U>&) noexcept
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

    // Default-initialised elements: the caller writes every one.
    template <class U>
    void construct(U* place) noexcept
    {
        ::new (static_cast<void*>(place)) U;
    }
    template <class U, class... Args>
    void construct(U* place, Args&&... args)
    {
        ::new (static_cast<void*>(place)) U(static_cast<Args&&>(args)...);
    }

    template <class U>
    bool operator==(const lib_array_allocator_t<U>&) const noexcept
    {
        return true;
    }
    template <class U>
    bool operator!=(const lib_array_allocator_t<U>&) const noexcept
    {
        return false;
    }
};

} // namespace common_lib
} // namespace dsq
