// The OFDM modulator (both of its symbol paths) and the multicarrier sum under a stop request:
// stopped, each returns false without a report, leaves no frame, and ends soon after the request;
// the next call without a stop gives what it gave before.
#include "lib_multicarrier.h"
#include "lib_ofdm_modulator.h"

#include "stop_test_support.h"

#include <gtest/gtest.h>

#include <chrono>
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
};

struct path_t {
    const char* name;
    bool windowed;
};

const path_t k_paths[] = {{"windowed", true}, {"in place", false}};

std::chrono::milliseconds milliseconds_of(double seconds)
{
    return std::chrono::milliseconds(std::max<long long>(1, static_cast<long long>(seconds * 1000.0)));
}

TEST(LibOfdmStop, AStoppedModulationLeavesNoFrameAndTheNextOneIsTheSame)
{
    for (const path_t& path : k_paths) {
        SCOPED_TRACE(path.name);
        modulation_t m(64, 2, 20, path.windowed);
        lib_iq_data_arr_t expected;
        ASSERT_TRUE(m.modulator.generate_ofdm_signal(m.payload, expected));
        lib_iq_data_arr_t frame = expected;
        const stopped_run_t run = run_with_stop_after(
            [&] { return m.modulator.generate_ofdm_signal(m.payload, frame); }, std::chrono::milliseconds(0));
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(frame.empty());
        ASSERT_TRUE(m.modulator.generate_ofdm_signal(m.payload, frame));
        EXPECT_TRUE(frame == expected);
    }
}

// About a second of symbols (3.3 M samples, 53 MB), stopped a third of the way.
TEST(LibOfdmStop, ALargeModulationEndsSoonAfterTheRequest)
{
    for (const path_t& path : k_paths) {
        SCOPED_TRACE(path.name);
        modulation_t m(4096, 8, 80, path.windowed);
        lib_iq_data_arr_t frame;
        const double full = seconds_to_run([&] { return m.modulator.generate_ofdm_signal(m.payload, frame); });
        ASSERT_FALSE(frame.empty());
        lib_iq_data_arr_t().swap(frame); // the stopped run starts from nothing too
        const stopped_run_t run = run_with_stop_after(
            [&] { return m.modulator.generate_ofdm_signal(m.payload, frame); }, milliseconds_of(full / 3));
        ASSERT_GE(run.seconds_after, 0.0) << "the run of " << full << " s ended before its request";
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(frame.empty());
        EXPECT_LT(run.seconds_after, 0.25 * full);
        EXPECT_LT(run.seconds_after, 0.5);
    }
}

TEST(LibOfdmStop, AStoppedMulticarrierSumEndsSoonWithoutAReport)
{
    lib_multicarrier_t carriers;
    carriers.set_multicarrier_enable(true);
    ASSERT_TRUE(carriers.set_frequency_offset_arr({-3e6, -1e6, 1e6, 3e6, 5e6, 7e6, 9e6, -9e6}));
    const lib_iq_data_arr_t input(std::size_t{1} << 22, {0.5, -0.25}); // 67 MB
    lib_iq_data_arr_t output;
    const double full = seconds_to_run([&] { return carriers.deal_multicarrier(8e7, input, output); });
    const lib_iq_data_arr_t expected = output;

    const stopped_run_t before =
        run_with_stop_after([&] { return carriers.deal_multicarrier(8e7, input, output); }, std::chrono::milliseconds(0));
    EXPECT_FALSE(before.result);
    EXPECT_EQ(before.output, "");
    const stopped_run_t midway =
        run_with_stop_after([&] { return carriers.deal_multicarrier(8e7, input, output); }, milliseconds_of(full / 3));
    ASSERT_GE(midway.seconds_after, 0.0) << "the run of " << full << " s ended before its request";
    EXPECT_FALSE(midway.result);
    EXPECT_LT(midway.seconds_after, 0.25 * full);
    ASSERT_TRUE(carriers.deal_multicarrier(8e7, input, output));
    EXPECT_TRUE(output == expected);
}

} // namespace
