/*
 * Tests the shared FFT plan manager. Results are checked against a direct DFT, including zero
 * padding and in-place use. The tests cover refusals that leave the output untouched, one cached
 * plan per length and direction, growth of the scratch pair, and clear_up refused while a
 * transform is marked busy. They also cover threads that must match single-thread results exactly,
 * and batched transforms over strided sequences. A probe, a friend of the engine, reads its plan
 * maps and scratch capacity under the engine's mutex and adjusts its busy counter. The fixture
 * clears the cache before each test, so plan counts start from zero.
 */
#include "lib_fft_plan_manager.h"
#include "failing_transforms.h"
#include "signal_test_data.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <random>
#include <thread>

namespace dsq {
namespace common_lib {

// Read and steer the engine's cache from the tests (a friend of the engine).
struct lib_fft_plan_manager_probe_t {
    static lib_fft_plan_manager_t& engine() { return lib_fft_plan_manager_t::get_instance(); }
    static std::size_t plan_count(bool backward)
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        return backward ? engine().backward_plans.size() : engine().forward_plans.size();
    }
    static std::size_t batched_plan_count()
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        return engine().batched_plans.size();
    }
    static uint32 scratch_capacity()
    {
        std::lock_guard<std::mutex> lock(engine().mutex);
        return engine().scratch_capacity;
    }
    // Pretends a transform is running on another thread.
    static void add_busy(int delta) { lib_fft_plan_manager_t::_thread_busy_count() += delta; }
};

} // namespace common_lib
} // namespace dsq

namespace {

using signal_test::random_samples;

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using dsq::common_lib::lib_fft_plan_manager_t;
using probe = dsq::common_lib::lib_fft_plan_manager_probe_t;
using brimvale_test::capture_stdout;
using cplx = std::complex<double>;

constexpr double k_two_pi = 6.283185307179586476925286766559;

// Textbook DFT of x zero-padded to n samples, sign -1 (forward) or +1 (backward, unscaled).
lib_iq_data_arr_t direct_dft(const lib_iq_data_arr_t& x, std::size_t n, int sign)
{
    lib_iq_data_arr_t out(n);
    for (std::size_t k = 0; k < n; ++k) {
        cplx sum(0.0, 0.0);
        for (std::size_t i = 0; i < x.size(); ++i) {
            // Reducing k·i modulo n keeps the angle below 2π, which limits rounding for long
            // inputs. The exponential repeats every n, so the sum is unchanged.
            sum += x[i] * std::polar(1.0, sign * k_two_pi * static_cast<double>((k * i) % n) / static_cast<double>(n));
        }
        out[k] = sum;
    }
    return out;
}

void expect_near_arrays(const lib_iq_data_arr_t& actual, const lib_iq_data_arr_t& expected, double tolerance)
{
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < actual.size(); ++i) {
        EXPECT_NEAR(std::abs(actual[i] - expected[i]), 0.0, tolerance) << "at index " << i;
    }
}

bool transform(uint32 n, const lib_iq_data_arr_t& in, lib_iq_data_arr_t& out, bool backward)
{
    return lib_fft_plan_manager_t::get_instance().deal_transform(n, in, out, backward);
}

class LibFftPlanManager : public ::testing::Test {
protected:
    // Asserting here fails the test if a transform is still marked busy from an earlier test.
    void SetUp() override { ASSERT_TRUE(lib_fft_plan_manager_t::get_instance().clear_up()); }
};

TEST_F(LibFftPlanManager, MatchesDirectDftAndZeroPadsLongerLengths)
{
    struct case_t { std::size_t input; uint32 n; };
    // Where n exceeds the input length, the direct DFT over the short input equals the DFT of the
    // input zero-padded to n.
    for (const case_t c : {case_t{1, 1}, {7, 7}, {16, 16}, {3, 8}, {5, 12}, {100, 128}}) {
        const lib_iq_data_arr_t x = random_samples(c.input, 11);
        for (bool backward : {false, true}) {
            lib_iq_data_arr_t out;
            ASSERT_TRUE(transform(c.n, x, out, backward));
            lib_iq_data_arr_t expected = direct_dft(x, c.n, backward ? 1 : -1);
            if (backward) {
                // The manager's backward transform includes the 1/n scale, so the unscaled direct
                // result is divided by n.
                for (auto& v : expected) v /= static_cast<double>(c.n);
            }
            SCOPED_TRACE(testing::Message() << "input " << c.input << " n " << c.n << " backward " << backward);
            expect_near_arrays(out, expected, 1e-12);
        }
    }
}

TEST_F(LibFftPlanManager, ForwardThenBackwardReturnsInput)
{
    // Prime, odd, powers of two, and one length beyond what a thread keeps between calls.
    for (uint32 n : {1u, 2u, 17u, 1000u, 4096u, 1u << 21}) {
        // 1 << 21 gives 2097152 samples.
        const lib_iq_data_arr_t x = random_samples(n, n);
        lib_iq_data_arr_t spectrum;
        lib_iq_data_arr_t back;
        ASSERT_TRUE(transform(n, x, spectrum, false));
        ASSERT_TRUE(transform(n, spectrum, back, true));
        SCOPED_TRACE(n);
        expect_near_arrays(back, x, 1e-12);
    }
}

TEST_F(LibFftPlanManager, InputAndOutputMayBeTheSameArray)
{
    const lib_iq_data_arr_t x = random_samples(6, 3);
    lib_iq_data_arr_t data = x;
    // The same array serves as input and output. Its 6 samples are still read as padded to 8.
    ASSERT_TRUE(transform(8, data, data, false));
    expect_near_arrays(data, direct_dft(x, 8, -1), 1e-12);
}

TEST_F(LibFftPlanManager, RefusesShorterAndZeroLengthsLeavingOutputAlone)
{
    // Must survive every refusal unchanged.
    const lib_iq_data_arr_t sentinel{cplx(9.0, 9.0)};
    struct case_t { uint32 n; std::size_t input; const char* message; };
    for (const case_t c : {
             // An input longer than n is refused. Zero is refused whatever the input. 0x80000000
             // is refused with its value, 2147483648, printed.
             case_t{4, 5, "lib_fft_plan_manager_t::deal_transform Report : Input data length NOT match!\n"},
             {0, 0, "lib_fft_plan_manager_t::deal_transform Report : Illegal transform length: 0\n"},
             {0, 3, "lib_fft_plan_manager_t::deal_transform Report : Illegal transform length: 0\n"},
             {0x80000000u, 1, "lib_fft_plan_manager_t::deal_transform Report : Illegal transform length: 2147483648\n"},
         }) {
        lib_iq_data_arr_t out = sentinel;
        bool done = true;
        const std::string text = capture_stdout([&] { done = transform(c.n, random_samples(c.input, 1), out, false); });
        EXPECT_FALSE(done);
        EXPECT_EQ(text, c.message);
        EXPECT_EQ(out, sentinel);
    }
    // The mismatch was planned before it was refused; the illegal lengths never reached FFTW.
    EXPECT_EQ(probe::plan_count(false), 1u);
    EXPECT_EQ(probe::plan_count(true), 0u);
    EXPECT_TRUE(lib_fft_plan_manager_t::get_instance().clear_up());
}

TEST_F(LibFftPlanManager, ReusesOnePlanPerLengthAndDirection)
{
    const lib_iq_data_arr_t x = random_samples(100, 5);
    lib_iq_data_arr_t out;
    // Lengths 100, 128 and 300 each get one forward plan. Repeating them in later rounds reuses
    // those plans.
    for (int round = 0; round < 3; ++round) {
        for (uint32 n : {100u, 128u, 100u, 300u}) {
            ASSERT_TRUE(transform(n, x, out, false));
        }
        EXPECT_EQ(probe::plan_count(false), 3u);
        EXPECT_EQ(probe::plan_count(true), 0u);
    }
    // Backward needs its own plan; the second call reuses it.
    ASSERT_TRUE(transform(128, x, out, true));
    ASSERT_TRUE(transform(128, x, out, true));
    EXPECT_EQ(probe::plan_count(false), 3u);
    EXPECT_EQ(probe::plan_count(true), 1u);
}

TEST_F(LibFftPlanManager, ScratchPairGrowsToTheLongestPlanOnly)
{
    // Reset brings the scratch capacity back to 64. It grows only when a longer plan arrives: 32
    // keeps 64, 100 grows it, 80 keeps 100, and 200 grows it.
    lib_fft_plan_manager_t::get_instance().reset();
    EXPECT_EQ(probe::scratch_capacity(), 64u);
    lib_iq_data_arr_t out;
    const lib_iq_data_arr_t x = random_samples(10, 2);
    struct step_t { uint32 n; uint32 capacity; };
    for (const step_t s : {step_t{32, 64}, {100, 100}, {80, 100}, {200, 200}}) {
        ASSERT_TRUE(transform(s.n, x, out, false));
        EXPECT_EQ(probe::scratch_capacity(), s.capacity) << "after length " << s.n;
    }
}

TEST_F(LibFftPlanManager, ClearUpIsRefusedWhileATransformRuns)
{
    lib_iq_data_arr_t out;
    ASSERT_TRUE(transform(16, random_samples(16, 4), out, false));
    probe::add_busy(1);
    bool cleared = true;
    const std::string text = capture_stdout([&] { cleared = lib_fft_plan_manager_t::get_instance().clear_up(); });
    // Must be undone before the final clear_up, which is expected to succeed.
    probe::add_busy(-1);
    EXPECT_FALSE(cleared);
    EXPECT_EQ(text, "lib_fftw_plan_manager_t::clear_up Report: Try to clear fftw plan during calculation!\n");
    EXPECT_EQ(probe::plan_count(false), 1u);
    EXPECT_TRUE(lib_fft_plan_manager_t::get_instance().clear_up());
    EXPECT_EQ(probe::plan_count(false), 0u);
}

// Threads transforming mixed lengths at once (while another thread keeps trying to clear the
// cache) get exactly the single-thread results.
TEST_F(LibFftPlanManager, ConcurrentMixedLengthsMatchSingleThread)
{
    // A mix of sizes: 1, the prime 7, powers of two, 243 = 3^5, and other composite lengths.
    const std::vector<uint32> lengths{1, 7, 64, 100, 243, 1024, 4096, 6000};
    std::vector<lib_iq_data_arr_t> inputs;
    std::vector<lib_iq_data_arr_t> expected_forward(lengths.size());
    std::vector<lib_iq_data_arr_t> expected_backward(lengths.size());
    for (std::size_t i = 0; i < lengths.size(); ++i) {
        inputs.push_back(random_samples(lengths[i], static_cast<unsigned>(i)));
        // Reference results are computed single-threaded before any worker starts.
        ASSERT_TRUE(transform(lengths[i], inputs[i], expected_forward[i], false));
        ASSERT_TRUE(transform(lengths[i], inputs[i], expected_backward[i], true));
    }

    constexpr int k_threads = 6;
    constexpr int k_rounds = 20;
    std::atomic<int> mismatches{0};
    std::atomic<int> failures{0};
    // go releases all threads together. running counts finished workers so the cleaner knows when
    // to stop.
    std::atomic<bool> go{false};
    std::atomic<int> running{k_threads};
    std::vector<std::thread> workers;
    for (int t = 0; t < k_threads; ++t) {
        workers.emplace_back([&, t] {
            while (!go) std::this_thread::yield();
            lib_iq_data_arr_t out;
            for (int round = 0; round < k_rounds; ++round) {
                for (std::size_t k = 0; k < lengths.size(); ++k) {
                    // Each thread starts at a different length. Direction alternates by round and
                    // thread, so forward and backward plans of the same length are used at once.
                    const std::size_t i = (k + static_cast<std::size_t>(t)) % lengths.size(); // mixed order
                    const bool backward = (round + t) % 2 == 1;
                    if (!transform(lengths[i], inputs[i], out, backward)) {
                        ++failures;
                    } else if (out != (backward ? expected_backward[i] : expected_forward[i])) {
                        ++mismatches;
                    }
                }
            }
            --running;
        });
    }
    std::thread cleaner([&] {
        while (!go) std::this_thread::yield();
        while (running > 0) {
            lib_fft_plan_manager_t::get_instance().clear_up(); // refused or done, never unsafe
            std::this_thread::yield();
        }
    });
    // All output is captured while the threads run. The only lines allowed are clear_up refusals.
    const std::string text = capture_stdout([&] {
        go = true;
        for (auto& w : workers) w.join();
        cleaner.join();
    });
    EXPECT_EQ(failures, 0);
    EXPECT_EQ(mismatches, 0);
    for (const std::string& line : brimvale_test::split_lines(text)) {
        EXPECT_EQ(line, "lib_fftw_plan_manager_t::clear_up Report: Try to clear fftw plan during calculation!");
    }
}

TEST_F(LibFftPlanManager, BatchedTransformsMatchOneTransformPerSequence)
{
    // A 8 x 16 matrix of 128 points: columns (strided, next to each other), rows (one after the
    // other), a part of them, and one transform, forward and backward.
    struct batch_case_t {
        dsq::common_lib::lib_fft_batch_t batch;
        std::size_t offset;
    };
    // The batch values are read here as length, count, stride, distance, matching at(). For
    // example, {8, 16, 16, 1} is 16 columns of 8 samples 16 apart, reaching index 15 + 7·16 = 127.
    // The offsets pick columns 4 to 7 and rows 2 to 4.
    const batch_case_t cases[] = {{{8, 16, 16, 1}, 0}, {{8, 4, 16, 1}, 4}, {{16, 8, 1, 16}, 0},
                                  {{16, 3, 1, 16}, 32}, {{128, 1, 1, 0}, 0}};
    const lib_iq_data_arr_t x = random_samples(128, 5);
    for (const batch_case_t& c : cases) {
        for (const bool backward : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.batch.length << " x " << c.batch.count << " from " << c.offset
                                            << (backward ? " backward" : " forward"));
            lib_iq_data_arr_t data = x;
            ASSERT_TRUE(
                lib_fft_plan_manager_t::get_instance().deal_batched_transform(c.batch, data.data() + c.offset, backward));
            lib_iq_data_arr_t expected = x;
            for (uint32 b = 0; b < c.batch.count; ++b) {
                lib_iq_data_arr_t sequence;
                const auto at = [&](uint32 i) { return c.offset + b * c.batch.distance + i * c.batch.stride; };
                for (uint32 i = 0; i < c.batch.length; ++i)
                    sequence.push_back(x[at(i)]);
                const lib_iq_data_arr_t spectrum = direct_dft(sequence, c.batch.length, backward ? 1 : -1);
                for (uint32 i = 0; i < c.batch.length; ++i)
                    expected[at(i)] = spectrum[i];
            }
            expect_near_arrays(data, expected, 1e-12);
        }
    }
    // One plan per shape and direction, kept for the next batch of that shape, gone with clear_up.
    EXPECT_EQ(probe::batched_plan_count(), 2 * std::size(cases));
    lib_iq_data_arr_t data = x;
    ASSERT_TRUE(lib_fft_plan_manager_t::get_instance().deal_batched_transform({8, 16, 16, 1}, data.data(), false));
    EXPECT_EQ(probe::batched_plan_count(), 2 * std::size(cases));
    ASSERT_TRUE(lib_fft_plan_manager_t::get_instance().clear_up());
    EXPECT_EQ(probe::batched_plan_count(), 0u);
}

TEST_F(LibFftPlanManager, BatchedTransformsRefuseInjectedFailuresAndUnalignedArrays)
{
    const lib_iq_data_arr_t x = random_samples(64, 9);
    lib_iq_data_arr_t data = x;
    bool done = true;
    std::string text = capture_stdout([&] {
        // While this object is alive, the batched call fails with the allocation report and leaves
        // the data unchanged.
        const brimvale_test::failing_transforms_t failing(true, false);
        done = lib_fft_plan_manager_t::get_instance().deal_batched_transform({8, 8, 8, 1}, data.data(), false);
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(text, "lib_fft_plan_manager_t::deal_transform Report : Fail to memory allocation!\n");
    EXPECT_EQ(data, x);
    // Half a sample off: not the alignment the plans are made for.
    auto* unaligned = reinterpret_cast<cplx*>(reinterpret_cast<double*>(data.data()) + 1);
    text = capture_stdout([&] {
        // 7 columns keep the shifted range inside the array: the last sample used is index 62 plus
        // half a sample. The call is refused silently and no plan is kept.
        done = lib_fft_plan_manager_t::get_instance().deal_batched_transform({8, 7, 8, 1}, unaligned, false);
    });
    EXPECT_FALSE(done);
    EXPECT_EQ(text, "");
    EXPECT_EQ(data, x);
    EXPECT_EQ(probe::batched_plan_count(), 0u);
}

} // namespace
