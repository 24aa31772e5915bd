#pragma once
// Code that absorbs std::bad_alloc to keep its own state valid notes it here, so that a caller
// running many such steps (a state section's load) can tell a step that ran out of memory from a
// value that was refused. Counted per thread. Header-only: the list-text library below
// signal_lib notes too.
#include <cstdint>

namespace dsq {

inline std::uint64_t& out_of_memory_notes()
{
    static thread_local std::uint64_t notes = 0;
    return notes;
}

inline void note_out_of_memory()
{
    ++out_of_memory_notes();
}

// Whether the current thread noted running out of memory since the watch was made.
class lib_out_of_memory_watch_t {
public:
    lib_out_of_memory_watch_t() : start(out_of_memory_notes()) {}
    bool seen() const { return out_of_memory_notes() != start; }

private:
    std::uint64_t start;
};

} // namespace dsq
