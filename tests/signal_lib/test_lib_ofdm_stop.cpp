// The OFDM modulator (both of its symbol paths) and the multicarrier sum under a stop request:
// stopped at any of their looks, each returns false without a report, leaves no frame, and ends
// soon after the request; the next call without a stop gives what it gave before.
#include "lib_multicarrier.h"
#include "lib_ofdm_modulator.h"

#include "stop_test_support.h"

#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <vector>

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;

namespace {

// S symbols of N subcarrier values at FFT length N and ratio R, a quarter prefix; with the window
// the symbols go one by one, without it in parallel straight into the frame.
struct modulation_t {
    lib_ofdm_modulator_t modulator;
    lib_ofdm_payload_t payload;

    modulation_t(uint32 fft, uint32 ratio, uint32 symbols, bool windowed)
    {
        EXPECT_TRUE(modulator.set_fft_length(fft));
        EXPECT_TRUE(modulator.set_oversampling_ratio(ratio));
        EXPECT_TRUE(modulator.set_symbol_number(symbols));
        EXPECT_TRUE(modulator.set_cyclic_prefix_config(lib_ofdm_cyclic_extension_t(0.25)));
        modulator.set_window_length_factor(windowed ? 0.05 : 0.0);
        std::mt19937 engine(7);
        payload.assign(symbols, lib_iq_data_arr_t(fft));
        for (lib_iq_data_arr_t& symbol : payload)
            for (auto& value : symbol)
                value = {engine() % 2 ? 1.0 : -1.0, engine() % 2 ? 1.0 : -1.0};
    }

    bool generate(lib_iq_data_arr_t& frame) { return modulator.generate_ofdm_signal(payload, frame); }
};

struct path_t {
    const char* name;
    bool windowed;
};

const path_t k_paths[] = {{"windowed", true}, {"in place", false}};

// Stops the modulation into frame at look: it ends quietly and soon, and leaves no frame.
void expect_stopped(modulation_t& m, lib_iq_data_arr_t& frame, std::uint64_t look)
{
    const stopped_run_t run = run_with_stop_at_look([&] { return m.generate(frame); }, look);
    EXPECT_TRUE(stopped_quietly(run));
    EXPECT_TRUE(frame.empty());
    EXPECT_LE(run.looks_after, k_looks_after_stop_max);
}

// Into the buffer of the frame shown, as a regeneration writes: stopped anywhere, no frame is
// left, and the next modulation gives the same frame.
TEST(LibOfdmStop, AStoppedModulationLeavesNoFrameAndTheNextOneIsTheSame)
{
    constexpr uint32 k_symbols = 20;
    for (const path_t& path : k_paths) {
        SCOPED_TRACE(path.name);
        modulation_t m(64, 2, k_symbols, path.windowed);
        lib_iq_data_arr_t expected;
        ASSERT_TRUE(m.generate(expected));
        lib_iq_data_arr_t frame = expected;
        const stopped_run_t full = run_counting_looks([&] { return m.generate(frame); });
        ASSERT_TRUE(full.result);
        // At least one look per symbol: a symbol loop that no longer looks has fewer.
        ASSERT_GE(full.looks, k_symbols);
        for (const std::uint64_t look : stop_looks(full.looks, 8)) {
            SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
            frame = expected;
            expect_stopped(m, frame, look);
            ASSERT_TRUE(m.generate(frame));
            EXPECT_TRUE(frame == expected);
        }
    }
}

// 400 symbols of 5120 samples (2 M samples): a modulation stopped anywhere looks at its request
// only its few unwinding times more, where one that went on would look at every symbol left.
TEST(LibOfdmStop, ALargeModulationEndsSoonAfterTheRequest)
{
    constexpr uint32 k_symbols = 400;
    for (const path_t& path : k_paths) {
        SCOPED_TRACE(path.name);
        modulation_t m(1024, 4, k_symbols, path.windowed);
        lib_iq_data_arr_t frame;
        const stopped_run_t full = run_counting_looks([&] { return m.generate(frame); });
        ASSERT_TRUE(full.result);
        ASSERT_FALSE(frame.empty());
        ASSERT_GE(full.looks, k_symbols);
        for (const std::uint64_t look : spread_looks(full.looks, 6)) {
            SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
            lib_iq_data_arr_t().swap(frame); // the stopped run starts from nothing too
            expect_stopped(m, frame, look);
        }
    }
}

// In place on 16 blocks of samples: stopped anywhere, false without a report, and no more than
// one block written after the stop; the next sum gives what it gave before.
TEST(LibOfdmStop, AStoppedMulticarrierSumEndsSoonWithoutAReport)
{
    lib_multicarrier_t carriers;
    carriers.set_multicarrier_enable(true);
    ASSERT_TRUE(carriers.set_frequency_offset_arr({-3e6, -1e6, 1e6, 3e6, 5e6, 7e6, 9e6, -9e6}));
    const lib_iq_data_arr_t input(16 * k_stop_block_samples, {0.5, -0.25});
    lib_iq_data_arr_t output;
    const auto sum = [&] { return carriers.deal_multicarrier(8e7, input, output); };
    const stopped_run_t full = run_counting_looks(sum);
    ASSERT_TRUE(full.result);
    ASSERT_GE(full.looks, 16u);
    const lib_iq_data_arr_t expected = output;

    for (const std::uint64_t look : stop_looks(full.looks, 6)) {
        SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
        lib_iq_data_arr_t at_stop;
        const stopped_run_t run = run_with_stop_at_look(sum, look, [&] { at_stop = output; });
        EXPECT_TRUE(stopped_quietly(run));
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        if (look != 0) {
            ASSERT_EQ(at_stop.size(), output.size());
            EXPECT_LE(changed_values(at_stop.data(), output.data(), output.size()), k_stop_block_samples);
        }
        ASSERT_TRUE(sum());
        EXPECT_TRUE(output == expected);
    }
}

} // namespace
