// Large arrays: alignment for FFTW, a tail given back by shrink, detaching a spectrum's array.
#include "signal_lib/lib_array_allocator.h"
#include "signal_lib/lib_fourier_transform.h"
#include "signal_lib/lib_spectrum_work.h"

#include <gtest/gtest.h>

#include <complex>
#include <cstdint>
#include <cstring>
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
