// Large arrays: alignment for FFTW, a tail given back by shrink, detaching a spectrum's array;
// mappings of their own on huge pages, given back whole however many steps their freeing takes;
// sample arrays initialised, failures as bad_alloc; the process's heap held.
#include "signal_lib/lib_array_allocator.h"
#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/lib_process_memory.h"
#include "signal_lib/lib_spectrum_work.h"

#include <gtest/gtest.h>

#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>

#include <cerrno>
#include <complex>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

using dsq::common_lib::lib_array_memory_t;

TEST(LibArrayAllocator, BlocksAreAlignedAndShrinkKeepsTheirStart)
{
    const struct {
        std::size_t bytes;
        std::size_t shrunk;
        bool gives_back;
    } cases[] = {{100, 50, false},                       // heap block: kept whole
                 {std::size_t(8) << 20, std::size_t(3) << 20, true},
                 {std::size_t(8) << 20, 12345, true},    // never below one mapping's least size
                 {std::size_t(2) << 20, std::size_t(2) << 20, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.bytes);
        auto* memory = static_cast<unsigned char*>(lib_array_memory_t::allocate(c.bytes));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 64, 0u);
        std::memset(memory, 0x5A, c.bytes);
        const std::size_t held = lib_array_memory_t::shrink(memory, c.bytes, c.shrunk);
        if (c.gives_back) {
            EXPECT_LT(held, c.bytes);
            EXPECT_GE(held, std::max(c.shrunk, lib_array_memory_t::k_mapping_bytes));
        } else {
            EXPECT_EQ(held, c.bytes);
        }
        for (std::size_t i = 0; i < std::min(held, c.shrunk); i += 4093)
            ASSERT_EQ(memory[i], 0x5A) << i;
        lib_array_memory_t::free(memory, held);
    }
}

TEST(LibArrayAllocator, SpectrumLevelsDetachWithTheirArray)
{
    dsq::lib_iq_data_arr_t tone(1 << 17);
    for (std::size_t n = 0; n < tone.size(); ++n)
        tone[n] = std::polar(1.0, 0.25 * double(n));
    dsq::common_lib::lib_spectrum_work_t work;
    const double* levels = dsq::common_lib::lib_fourier_transform_t::get_spectrum_db(tone, 0, -240.0, 2, work);
    ASSERT_NE(levels, nullptr);
    const std::vector<double> expected(levels, levels + tone.size());
    const std::pair<void*, std::size_t> array = work.detach();
    EXPECT_EQ(array.first, static_cast<const void*>(levels));
    EXPECT_EQ(array.second, tone.size() * sizeof(std::complex<double>));
    EXPECT_EQ(work.get_length(), 0u);
    EXPECT_EQ(work.detach().first, nullptr); // nothing left to hand over
    const std::size_t held = lib_array_memory_t::shrink(array.first, array.second, tone.size() * sizeof(double));
    EXPECT_EQ(std::memcmp(array.first, expected.data(), expected.size() * sizeof(double)), 0);
    lib_array_memory_t::free(array.first, held);
}

namespace {

constexpr std::size_t k_mib = std::size_t(1) << 20;

// The mapping of this process that holds address, as /proc/self/smaps tells it: its range and
// its flags ("hg": advised for huge pages); found false when no mapping holds it.
struct mapping_t {
    bool found = false;
    std::uintptr_t start = 0;
    std::uintptr_t end = 0;
    std::string flags;
};

mapping_t mapping_of(const void* address)
{
    const std::uintptr_t at = reinterpret_cast<std::uintptr_t>(address);
    std::ifstream smaps("/proc/self/smaps");
    mapping_t mapping;
    std::string line;
    while (std::getline(smaps, line)) {
        std::uintptr_t start = 0;
        std::uintptr_t end = 0;
        char dash = 0;
        std::istringstream fields(line);
        if (fields >> std::hex >> start >> dash >> end && dash == '-' && line.find(':') > line.find(' ')) {
            mapping = mapping_t();
            mapping.found = at >= start && at < end;
            mapping.start = start;
            mapping.end = end;
        } else if (mapping.found && line.rfind("VmFlags:", 0) == 0) {
            mapping.flags = line.substr(8);
            return mapping;
        }
    }
    return mapping_t();
}

bool advised_for_huge_pages(const void* address)
{
    std::istringstream flags(mapping_of(address).flags);
    std::string flag;
    while (flags >> flag)
        if (flag == "hg")
            return true;
    return false;
}

// The kernel gives huge pages to advised memory: the advice can then be seen in the mapping.
bool system_offers_huge_pages()
{
    std::ifstream mode("/sys/kernel/mm/transparent_hugepage/enabled");
    std::string text;
    std::getline(mode, text);
    return !text.empty() && text.find("[never]") == std::string::npos;
}

// Huge pages as the case wants them while it lives; on again afterwards (the default).
class huge_pages_scope_t {
public:
    explicit huge_pages_scope_t(bool enabled) { lib_array_memory_t::set_huge_pages(enabled); }
    ~huge_pages_scope_t() { lib_array_memory_t::set_huge_pages(true); }
};

} // namespace

TEST(LibArrayAllocator, LargeBlocksAreMappingsOfTheirOwnOnHugePages)
{
    const struct {
        std::size_t bytes;
        bool huge_pages;
    } cases[] = {{lib_array_memory_t::k_mapping_bytes, true},
                 {3 * k_mib + 12345, true},
                 {64 * k_mib, true},
                 {3 * k_mib + 12345, false}};
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.bytes << (c.huge_pages ? " huge pages" : " plain"));
        const huge_pages_scope_t scope(c.huge_pages);
        auto* memory = static_cast<unsigned char*>(lib_array_memory_t::allocate(c.bytes));
        ASSERT_NE(memory, nullptr);
        const mapping_t mapping = mapping_of(memory);
        ASSERT_TRUE(mapping.found);
        EXPECT_LE(mapping.start, reinterpret_cast<std::uintptr_t>(memory));
        EXPECT_GE(mapping.end, reinterpret_cast<std::uintptr_t>(memory) + (c.bytes + page - 1) / page * page);
        if (c.huge_pages) {
            EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % lib_array_memory_t::k_huge_page_bytes, 0u);
        }
        if (system_offers_huge_pages()) {
            EXPECT_EQ(advised_for_huge_pages(memory), c.huge_pages);
        }
        for (std::size_t i = 0; i < c.bytes; i += 4093)
            memory[i] = static_cast<unsigned char>(i);
        for (std::size_t i = 0; i < c.bytes; i += 4093)
            ASSERT_EQ(memory[i], static_cast<unsigned char>(i)) << i;
        lib_array_memory_t::free(memory, c.bytes);
        EXPECT_FALSE(mapping_of(memory).found); // given back whole
    }
}

namespace {

// Allocates a block of bytes, writes every page of it (so it is resident), frees it and looks at
// each of its pages at once: exits 0 when none is mapped any more, else 1 after naming the first
// one still mapped. mincore fails with ENOMEM exactly for a page that is not mapped. Run in a
// fresh process of one thread, so that nothing else can map anew into the freed range before
// the look (a new mapping there would read as a page left behind).
[[noreturn]] void free_and_look_at_every_page(std::size_t bytes)
{
    auto* memory = static_cast<unsigned char*>(lib_array_memory_t::allocate(bytes));
    if (memory == nullptr) {
        std::fprintf(stderr, "no block of %zu bytes\n", bytes);
        std::_Exit(2);
    }
    std::memset(memory, 0x6B, bytes);
    lib_array_memory_t::free(memory, bytes);
    const std::size_t page = std::size_t(sysconf(_SC_PAGESIZE));
    std::size_t mapped = 0;
    std::size_t first = 0;
    for (std::size_t at = 0; at < bytes; at += page) {
        unsigned char resident = 0;
        if (mincore(memory + at, page, &resident) == 0 || errno != ENOMEM)
            first = mapped++ == 0 ? at : first;
    }
    if (mapped != 0)
        std::fprintf(stderr, "%zu of %zu pages still mapped, the first at byte %zu\n", mapped,
                     (bytes + page - 1) / page, first);
    std::_Exit(mapped == 0 ? 0 : 1);
}

} // namespace

// A block far larger than one step of unmapping, its last step a part one: every page of it goes.
TEST(LibArrayAllocator, FreeingALargeBlockUnmapsEveryPageOfIt)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe"); // no thread of an earlier test in the child
    const std::size_t bytes = 160 * k_mib + 3 * k_mib + 12345;
    for (const bool huge_pages : {true, false}) {
        SCOPED_TRACE(huge_pages ? "huge pages" : "plain");
        const huge_pages_scope_t scope(huge_pages);
        EXPECT_EXIT(free_and_look_at_every_page(bytes), testing::ExitedWithCode(0), "");
    }
}

TEST(LibArrayAllocator, SmallBlocksComeFromTheHeap)
{
    const std::size_t sizes[] = {0, 1, 100, lib_array_memory_t::k_mapping_bytes - 1};
    for (const std::size_t bytes : sizes) {
        SCOPED_TRACE(bytes);
        auto* memory = static_cast<unsigned char*>(lib_array_memory_t::allocate(bytes));
        ASSERT_NE(memory, nullptr);
        EXPECT_EQ(reinterpret_cast<std::uintptr_t>(memory) % 64, 0u);
        EXPECT_FALSE(advised_for_huge_pages(memory));
        std::memset(memory, 0x3C, bytes);
        for (std::size_t i = 0; i < bytes; i += 997)
            ASSERT_EQ(memory[i], 0x3C) << i;
        lib_array_memory_t::free(memory, bytes);
    }
}

TEST(LibArrayAllocator, SampleArraysAreValueInitialisedAndKeepTheirSamples)
{
    const std::size_t sizes[] = {7, 70000, (5 * k_mib) / sizeof(std::complex<double>) + 3};
    for (const std::size_t n : sizes) {
        SCOPED_TRACE(n);
        dsq::lib_iq_data_arr_t samples(n);
        for (const std::complex<double>& s : samples)
            ASSERT_EQ(s, std::complex<double>());
        for (std::size_t k = 0; k < n; ++k)
            samples[k] = {double(k), -double(k)};
        // Grown in place of the old storage: old samples kept, new ones zero.
        samples.resize(2 * n);
        for (std::size_t k = 0; k < 2 * n; k += 101)
            ASSERT_EQ(samples[k], k < n ? std::complex<double>(double(k), -double(k)) : std::complex<double>()) << k;
        // Storage reused: what comes back after a clear is zero again.
        samples.clear();
        samples.resize(n);
        for (std::size_t k = 0; k < n; k += 101)
            ASSERT_EQ(samples[k], std::complex<double>()) << k;
        const dsq::lib_iq_data_arr_t copy = samples;
        EXPECT_TRUE(copy == samples);
    }
    // Elements whose default is no value (a complex sample's is zero): still zero when reused.
    for (const std::size_t n : sizes) {
        SCOPED_TRACE(n);
        std::vector<double, dsq::common_lib::lib_sample_allocator_t<double>> values(n, 7.5);
        values.clear();
        values.resize(n);
        for (std::size_t k = 0; k < n; k += 101)
            ASSERT_EQ(values[k], 0.0) << k;
    }
}

TEST(LibArrayAllocator, MemoryThatIsNotThereIsBadAlloc)
{
    // A petabyte: more than any address space maps.
    const std::size_t too_many = (std::size_t(1) << 50) / sizeof(std::complex<double>);
    for (const bool huge_pages : {true, false}) {
        SCOPED_TRACE(huge_pages);
        const huge_pages_scope_t scope(huge_pages);
        EXPECT_EQ(lib_array_memory_t::allocate(std::size_t(1) << 50), nullptr);
        EXPECT_EQ(lib_array_memory_t::allocate(std::size_t(-1) - 4096), nullptr);
        dsq::lib_iq_data_arr_t samples(1000, {1.0, 2.0});
        EXPECT_THROW(samples.reserve(too_many), std::bad_alloc);
        EXPECT_THROW(samples.resize(too_many), std::bad_alloc);
        // The array is as it was.
        ASSERT_EQ(samples.size(), 1000u);
        EXPECT_EQ(samples[999], std::complex<double>(1.0, 2.0));
        // resize of a large block that cannot grow keeps the old one.
        void* block = lib_array_memory_t::allocate(4 * k_mib);
        ASSERT_NE(block, nullptr);
        std::memset(block, 0x11, 4 * k_mib);
        EXPECT_EQ(lib_array_memory_t::resize(block, 4 * k_mib, std::size_t(1) << 50), nullptr);
        EXPECT_EQ(static_cast<unsigned char*>(block)[4 * k_mib - 1], 0x11);
        lib_array_memory_t::free(block, 4 * k_mib);
    }
}

TEST(LibProcessMemory, HeapKeepsTheWindowsBlocksOffTheSystem)
{
    dsq::common_lib::lib_process_memory_t::set_up();
    EXPECT_TRUE(lib_array_memory_t::huge_pages());
    // A block below the mapping threshold comes from the heap, not from a mapping of its own, and
    // freeing it leaves the heap as large as it was (no trim after every free).
    const std::size_t before_mapped = mallinfo2().hblkhd;
    void* block = std::malloc(8 * k_mib);
    ASSERT_NE(block, nullptr);
    std::memset(block, 1, 8 * k_mib);
    EXPECT_EQ(mallinfo2().hblkhd, before_mapped);
    const std::size_t heap = mallinfo2().arena;
    std::free(block);
    EXPECT_EQ(mallinfo2().arena, heap);
}
