#pragma once
// The largest waveform any generator may produce.
#include <cstdint>
#include <iosfwd>
#include <string>

namespace dsq {

// A waveform must fit one ".ARB" file and one download message (below 2 GiB at four bytes per
// I/Q pair, with room for the header), and the copies a generation makes must fit in memory.
constexpr std::uint64_t k_arb_header_reserve_bytes = 64 * 1024;
constexpr std::uint64_t k_arb_message_limit_bytes = (std::uint64_t{1} << 31) - 1;
constexpr std::uint64_t k_arb_max_samples =
    (k_arb_message_limit_bytes - k_arb_header_reserve_bytes) / 4;

// Bytes of working memory one output sample costs during a generation (several complex-double
// copies of the waveform are alive at once).
constexpr std::uint64_t k_generation_bytes_per_sample = 16 * 6;

// The shared limit: the file/message bound, lowered to what the machine's memory can hold.
std::uint64_t max_waveform_samples();

// True when count samples may be generated; otherwise false (the caller reports).
bool is_within_sample_limit(std::uint64_t count);

// The memory a generation may take now: what the system reports available (MemAvailable, or the
// physical memory where it reports nothing), within what an address-space limit leaves.
std::uint64_t usable_memory_bytes();

// The "MemAvailable:" value (kB) of a /proc/meminfo text in bytes: memory that can be had without
// swapping, the page cache included, where "MemFree:" counts only pages nobody uses. fallback
// when the text has no such line (kernels before 3.14). usable_memory_bytes reads it so.
std::uint64_t meminfo_available_bytes(std::istream& meminfo, std::uint64_t fallback);

// True when a generator whose peak is bytes_per_sample per output sample may make count samples
// in the memory available now; a generator checks this before it allocates. held_bytes: storage
// the generator already holds and uses again for them (its last output), which counts as free.
bool is_within_memory(std::uint64_t count, std::uint64_t bytes_per_sample, std::uint64_t held_bytes = 0);

// "Waveform of <count> samples needs more than the <bytes> bytes of memory available!"
std::string memory_refusal_text(std::uint64_t count);

// is_within_memory; when not, reports "Waveform of <count> samples needs more than the <bytes>
// bytes of memory available!" for class_name::function (the reason the page shows).
bool check_generation_memory(std::uint64_t count, std::uint64_t bytes_per_sample, const char* class_name,
                             const char* function, std::uint64_t held_bytes = 0);

} // namespace dsq
