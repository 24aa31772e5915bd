// The memory check every generator makes before it allocates, the reason a failed generation
// hands its caller, and the FFT engine's failure seam the generation tests use.
#include "lib_fourier_transform.h"
#include "lib_report.h"
#include "lib_sample_limit.h"

#include "failing_transforms.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>

namespace {

using brimvale_test::capture_stdout;

TEST(lib_sample_limit, memory_check_sees_an_address_space_limit)
{
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
    GTEST_SKIP() << "a sanitizer's shadow memory does not fit under an address-space limit";
#endif
    // 64 MB to spare: 1 M samples at 16 bytes fit, 16 M do not.
    const brimvale_test::child_outcome_t outcome = brimvale_test::run_with_address_space_headroom(64ull << 20, [] {
        return dsq::usable_memory_bytes() <= (64ull << 20) && dsq::is_within_memory(1u << 20, 16) &&
               !dsq::check_generation_memory(16u << 20, 16, "probe_t", "generate") &&
               dsq::check_generation_memory(1u << 20, 16, "probe_t", "generate") &&
               // storage already held for the output and used again counts as free
               dsq::is_within_memory(16u << 20, 16, 256ull << 20);
    });
    EXPECT_TRUE(outcome.exited);
    EXPECT_TRUE(outcome.result) << outcome.output;
    EXPECT_NE(outcome.output.find("probe_t::generate Report: Waveform of 16777216 samples needs more than the "),
              std::string::npos)
        << outcome.output;
    EXPECT_NE(outcome.output.find(" bytes of memory available!\n"), std::string::npos) << outcome.output;
}

// The memory counted as available is MemAvailable, which includes the page cache the kernel
// gives back on demand: a machine that has read many files shows little MemFree, and waveforms
// that fit must not be refused there. Without the line (older kernels) the fallback holds.
TEST(lib_sample_limit, available_memory_is_mem_available_of_meminfo)
{
    const std::uint64_t fallback = 777;
    const struct {
        const char* name;
        const char* meminfo;
        std::uint64_t bytes;
    } cases[] = {
        {"memory in the page cache",
         "MemTotal:       16303368 kB\nMemFree:          204800 kB\nMemAvailable:   12582912 kB\n"
         "Buffers:          524288 kB\nCached:         11534336 kB\n",
         12582912ull * 1024},
        {"little available, much free",
         "MemTotal:        8000000 kB\nMemFree:         6000000 kB\nMemAvailable:    1000000 kB\n",
         1000000ull * 1024},
        {"no MemAvailable line", "MemTotal:        8000000 kB\nMemFree:          100000 kB\nCached: 5000000 kB\n",
         fallback},
        {"counts without a unit before it", "HugePages_Total:       0\nMemAvailable:       2048 kB\n", 2048ull * 1024},
        {"empty", "", fallback},
    };
    for (const auto& c : cases) {
        std::istringstream meminfo(c.meminfo);
        EXPECT_EQ(dsq::meminfo_available_bytes(meminfo, fallback), c.bytes) << c.name;
    }
}

TEST(lib_sample_limit, refusal_text_names_the_count_and_the_memory)
{
    const std::string text = dsq::memory_refusal_text(12345);
    EXPECT_EQ(text.rfind("Waveform of 12345 samples needs more than the ", 0), 0u) << text;
    EXPECT_NE(text.find(" bytes of memory available!"), std::string::npos) << text;
}

// The first report inside a capture is the reason; what follows (its consequences) is not. An
// inner capture takes the messages while it lives; outside any capture nothing is kept.
TEST(report_capture, keeps_the_first_message_of_its_thread)
{
    capture_stdout([] {
        dsq::report("a_t", "f", "before any capture");
        const dsq::report_capture_t outer;
        EXPECT_TRUE(outer.get_reason().empty());
        dsq::report_line("a plain line says nothing");
        EXPECT_TRUE(outer.get_reason().empty());
        {
            const dsq::report_capture_t inner;
            dsq::report("a_t", "f", "Step ", 1, " failed!");
            dsq::report("a_t", "f", "Consequence!");
            EXPECT_EQ(inner.get_reason(), "Step 1 failed!");
        }
        EXPECT_TRUE(outer.get_reason().empty());
        dsq::note_failure_reason("Out of memory!");
        dsq::report("a_t", "f", "Later!");
        EXPECT_EQ(outer.get_reason(), "Out of memory!");
    });
    const std::string line = capture_stdout([] { dsq::report("a_t", "f", "x = ", 2.5); });
    EXPECT_EQ(line, "a_t::f Report: x = 2.5\n");
}

TEST(failing_transforms, fail_the_chosen_direction_only_while_they_live)
{
    const dsq::lib_iq_data_arr_t input(64, {1.0, 0.0});
    dsq::lib_iq_data_arr_t output;
    using dsq::common_lib::lib_fourier_transform_t;
    const std::string printed = capture_stdout([&] {
        const brimvale_test::failing_transforms_t failing(true, false);
        EXPECT_FALSE(lib_fourier_transform_t::deal_fft(input, output));
        EXPECT_TRUE(lib_fourier_transform_t::deal_ifft(input, output));
    });
    EXPECT_EQ(printed, "lib_fft_plan_manager_t::deal_transform Report : Fail to memory allocation!\n");
    EXPECT_TRUE(lib_fourier_transform_t::deal_fft(input, output));
}

} // namespace
