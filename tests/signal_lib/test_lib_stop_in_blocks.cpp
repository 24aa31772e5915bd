// The sample loops that generations run through end soon under a raised stop request, wherever it
// lands: false or an empty result and no report line; under a request never raised they give what they give
// without one.
#include "signal_lib/lib_common_signal_process.h"
#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_constellation_dpsk.h"
#include "signal_lib/lib_constellation_qam.h"
#include "signal_lib/lib_convolution.h"
#include "signal_lib/lib_crest_factor_reduce.h"
#include "signal_lib/lib_filter.h"
#include "signal_lib/lib_impairments.h"
#include "signal_lib/lib_modulation_fsk.h"
#include "signal_lib/lib_normalization.h"
#include "signal_lib/lib_oversampling.h"
#include "signal_lib/lib_polyphase_interpolator.h"
#include "signal_lib/lib_prbs_code.h"
#include "signal_lib/lib_resample.h"
#include "signal_lib/lib_stop_request.h"
#include "signal_lib/lib_symbol_data.h"
#include "signal_test_data.h"
#include "stop_test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace {

using dsq::lib_iq_data_arr_t;
using dsq::uint32;
using namespace dsq::common_lib;

constexpr std::size_t k_samples = 200000;

// A block run on fixed input: fills out, returns what the block returns (true for a block that
// returns nothing).
struct block_case_t {
    const char* name;
    std::function<bool(lib_iq_data_arr_t& out)> run;
};

const lib_iq_data_arr_t& input()
{
    static const lib_iq_data_arr_t samples = signal_test::random_samples(k_samples, 7);
    return samples;
}

lib_iq_data_arr_t rrc_taps()
{
    lib_iq_data_arr_t taps;
    lib_filter_t::_root_raised_cosine_filter(0.35, 16, 4, taps, true);
    return taps;
}

// Bits as samples, so that every case compares one kind of result.
lib_iq_data_arr_t as_samples(const std::vector<std::uint8_t>& values)
{
    return lib_iq_data_arr_t(values.begin(), values.end());
}

// The frame filter of a pulse-shaped frame: root raised cosine over 8 symbols at ratio 4.
lib_filter_t pulse_shaper()
{
    lib_filter_t filter;
    filter.set_filter_type(lib_filter_t::k_filter_root_cosine);
    filter.set_filter_alpha(0.5);
    filter.set_filter_length(8);
    filter.set_oversampling_ratio(4);
    return filter;
}

// Peak cancellation at 80 MHz down to a 3 dB peak-to-RMS ratio that noise never reaches: every
// pass runs.
lib_crest_factor_reduce_t crest_factor_reducer()
{
    lib_crest_factor_reduce_setting_t setting;
    setting.set_cfr_enable(true);
    setting.set_cfr_target(3.0);
    setting.set_cfr_iteration_max(4);
    setting.set_cfr_block_size(1000);
    EXPECT_TRUE(setting.init_filter_mask_data(40e6, 16e6));
    lib_crest_factor_reduce_t reducer;
    EXPECT_TRUE(reducer.set_crest_factor_reduce_setting(80e6, setting));
    return reducer;
}

// The steps that change a waveform in place, on out (a copy of the input).
bool frequency_offset(lib_iq_data_arr_t& out)
{
    return add_frequency_offset(out, 1234, 1e6);
}

// A slow drift spends half its time on the profile of a long period, a fast one all of it on the
// samples.
bool slow_frequency_drift(lib_iq_data_arr_t& out)
{
    return add_frequency_drift(out, k_drift_shape_sine, 5000, 1, 1e6);
}

bool fast_frequency_drift(lib_iq_data_arr_t& out)
{
    return add_frequency_drift(out, k_drift_shape_sine, 5000, 1000, 1e6);
}

// A fast clock compresses, a slow one expands.
bool fast_clock(lib_iq_data_arr_t& out)
{
    return add_symbol_timing_error(out, 1e6, 300);
}

bool slow_clock(lib_iq_data_arr_t& out)
{
    return add_symbol_timing_error(out, 1e6, -300);
}

bool crest_factor_reduction(lib_iq_data_arr_t& out)
{
    return crest_factor_reducer().deal_crest_factor_reduce(out);
}

bool frequency_shift(lib_iq_data_arr_t& out)
{
    return lib_common_signal_process_t::frequency_shift_unless_stopped(out, 0.01, 0.5);
}

// Oversampling by 4 in that mode (the step returns nothing).
std::function<bool(lib_iq_data_arr_t&)> oversampling(int mode)
{
    return [mode](lib_iq_data_arr_t& out) {
        lib_oversampling_t::deal_oversampling(input(), 4, out, mode);
        return true;
    };
}

// Symbols 0..3 in turn.
std::vector<uint32> symbol_stream()
{
    std::vector<uint32> symbols(k_samples);
    for (std::size_t k = 0; k < symbols.size(); ++k)
        symbols[k] = uint32(k % 4);
    return symbols;
}

const block_case_t k_blocks[] = {
    {"sizing",
     [](lib_iq_data_arr_t& out) {
         out.clear();
         return lib_common_signal_process_t::resize_unless_stopped(out, k_samples);
     }},
    {"filter", [](lib_iq_data_arr_t& out) { return lib_filter_t::deal_filter(input(), rrc_taps(), out, true); }},
    {"in-place filter",
     [](lib_iq_data_arr_t& out) {
         out = input();
         return lib_filter_t::deal_filter(out, rrc_taps(), out, true);
     }},
    {"pulse shaping", [](lib_iq_data_arr_t& out) { return pulse_shaper().deal_pulse_shaping(input(), out, true); }},
    {"convolution",
     [](lib_iq_data_arr_t& out) { return lib_convolution_t::deal_fft_convolution(input(), rrc_taps(), out, true); }},
    {"one-tap convolution",
     [](lib_iq_data_arr_t& out) {
         return lib_convolution_t::deal_fft_convolution(input(), {{0.5, 0.0}}, out, false);
     }},
    {"polyphase interpolator",
     [](lib_iq_data_arr_t& out) {
         return lib_polyphase_interpolator_t::deal_interpolation(input(), 4, rrc_taps(), out, true);
     }},
    {"insert-zero oversampling", oversampling(k_oversampling_insert_zero)},
    {"sample-hold oversampling", oversampling(k_oversampling_sample_hold)},
    {"offset oversampling", oversampling(k_oversampling_offset)},
    {"fsk phase",
     [](lib_iq_data_arr_t& out) {
         const lib_modulation_fsk_t fsk;
         return fsk._deal_fsk_modulation(input(), out) && !out.empty();
     }},
    {"resampler", [](lib_iq_data_arr_t& out) { return lib_resample_t::deal_resampling(input(), out, 3, 2); }},
    // In place: a stopped step leaves samples for the caller to discard, and says so.
    {"frequency offset", [](lib_iq_data_arr_t& out) { return frequency_offset(out = input()); }},
    {"slow frequency drift", [](lib_iq_data_arr_t& out) { return slow_frequency_drift(out = input()); }},
    {"fast frequency drift", [](lib_iq_data_arr_t& out) { return fast_frequency_drift(out = input()); }},
    {"fast symbol clock", [](lib_iq_data_arr_t& out) { return fast_clock(out = input()); }},
    {"slow symbol clock", [](lib_iq_data_arr_t& out) { return slow_clock(out = input()); }},
    {"crest factor reduction", [](lib_iq_data_arr_t& out) { return crest_factor_reduction(out = input()); }},
    {"frequency shift", [](lib_iq_data_arr_t& out) { return frequency_shift(out = input()); }},
    {"normaliser",
     [](lib_iq_data_arr_t& out) {
         // A stopped scaling leaves the samples as they were: the caller discards them.
         out = input();
         for (int workers : {1, 4})
             lib_normalization_t::scale_with_energy(out, 2.0, true, 0.5, workers);
         return true;
     }},
    {"constellation mapping",
     [](lib_iq_data_arr_t& out) {
         lib_constellation_qam_t qam(k_const_4qam);
         qam.update_constellation();
         return qam.get_symbol_iq_data(symbol_stream(), out);
     }},
    {"differential constellation mapping",
     [](lib_iq_data_arr_t& out) {
         lib_constellation_dpsk_t dpsk(k_const_dqpsk);
         dpsk.update_constellation();
         return dpsk.get_symbol_iq_data(symbol_stream(), out);
     }},
    {"stoppable bit stream",
     [](lib_iq_data_arr_t& out) {
         lib_prbs_code_t prbs;
         prbs.set_prbs_type(lib_prbs_code_t::k_pn23);
         std::vector<std::uint8_t> bits;
         const bool made = prbs.generate_prbs_bits(k_samples, bits, true);
         out = as_samples(bits);
         return made;
     }},
    {"symbol stream",
     [](lib_iq_data_arr_t& out) {
         std::vector<uint32> symbols;
         lib_symbol_data_t::_generate_symbol_arr_by_bit_arr(symbols, {1, 0, 1, 1, 0}, k_samples, 4, 0);
         out.assign(symbols.begin(), symbols.end());
         return true;
     }},
};

void PrintTo(const block_case_t& block, std::ostream* os)
{
    *os << block.name;
}

// Looks of each block's run on k_samples, at least one per block of samples in each of its
// passes (what it does today): a loop that no longer looks at the request lowers them.
std::uint64_t least_looks(const std::string& name);

class StopInBlocks : public ::testing::TestWithParam<block_case_t> {};

// Stopped before its start, at its first look, at looks spread over its run and at its last, a
// block gives false or an empty result without a report and looks at its request only its few
// unwinding times more; under a request never raised it gives what it gives without one.
TEST_P(StopInBlocks, EndsEmptyAndSilentWhenStoppedAndIsUnchangedOtherwise)
{
    const block_case_t& block = GetParam();
    lib_iq_data_arr_t plain;
    const bool plain_result = block.run(plain);
    ASSERT_FALSE(plain.empty());

    // Into an output of the right size, as a regeneration writes: its sizing has nothing to do.
    lib_iq_data_arr_t out = plain;
    const auto stoppable = [&] {
        const bool result = block.run(out);
        // The normaliser returns nothing: what it left is whole only when it is the plain result.
        return block.name == std::string("normaliser") ? out == plain : result && !out.empty();
    };
    const stopped_run_t full = run_counting_looks(stoppable);
    EXPECT_TRUE(full.result);
    EXPECT_EQ(full.output, "");
    EXPECT_GE(full.looks, least_looks(block.name));
    for (const std::uint64_t look : stop_looks(full.looks, 6)) {
        SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
        out = plain;
        const stopped_run_t stopped = run_with_stop_at_look(stoppable, look);
        EXPECT_TRUE(stopped_quietly(stopped));
        EXPECT_LE(stopped.looks_after, k_looks_after_stop_max);
    }

    // Under a request that stands but is never raised, the same samples as with no request.
    dsq::lib_stop_request_t never;
    const dsq::lib_stop_scope_t scope(&never);
    lib_iq_data_arr_t again;
    EXPECT_EQ(block.run(again), plain_result);
    EXPECT_EQ(again, plain);
}

std::uint64_t least_looks(const std::string& name)
{
    static const std::map<std::string, std::uint64_t> least = {
        {"sizing", 4}, {"filter", 1564}, {"in-place filter", 1568}, {"pulse shaping", 3127},
        {"convolution", 1563}, {"one-tap convolution", 4}, {"polyphase interpolator", 391},
        {"insert-zero oversampling", 17}, {"sample-hold oversampling", 4}, {"offset oversampling", 17},
        {"fsk phase", 8}, {"resampler", 9405}, {"frequency offset", 4}, {"slow frequency drift", 8},
        {"fast frequency drift", 5}, {"fast symbol clock", 8}, {"slow symbol clock", 12},
        {"crest factor reduction", 50833}, {"frequency shift", 4}, {"normaliser", 26},
        {"constellation mapping", 4}, {"differential constellation mapping", 3},
        {"stoppable bit stream", 4}, {"symbol stream", 4}};
    const auto found = least.find(name);
    EXPECT_NE(found, least.end()) << name;
    return found == least.end() ? 0 : found->second;
}

INSTANTIATE_TEST_SUITE_P(Blocks, StopInBlocks, ::testing::ValuesIn(k_blocks),
                         [](const ::testing::TestParamInfo<block_case_t>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A step that takes a large waveform (16 blocks of samples) in place, as a generation hands it on.
struct long_step_t {
    const char* name;
    std::function<bool(lib_iq_data_arr_t& samples)> run;
};

const long_step_t k_long_steps[] = {
    {"pulse shaping",
     [](lib_iq_data_arr_t& samples) {
         lib_iq_data_arr_t shaped;
         const bool made = pulse_shaper().deal_pulse_shaping(samples, shaped, true);
         samples.swap(shaped);
         return made && !samples.empty();
     }},
    {"filter",
     [](lib_iq_data_arr_t& samples) { return lib_filter_t::deal_filter(samples, rrc_taps(), samples, true); }},
    {"frequency offset", frequency_offset},
    {"slow frequency drift", slow_frequency_drift},
    {"fast frequency drift", fast_frequency_drift},
    {"fast symbol clock", fast_clock},
    {"slow symbol clock", slow_clock},
    {"crest factor reduction", crest_factor_reduction},
    {"frequency shift", frequency_shift},
};

void PrintTo(const long_step_t& step, std::ostream* os)
{
    *os << step.name;
}

class StopInLongSteps : public ::testing::TestWithParam<long_step_t> {};

// Stopped at looks spread over its run, a step ends false and silent, and writes no more than one
// block into the samples it was given after the look that raised the request: a loop that went
// on would write every block left.
TEST_P(StopInLongSteps, EndsSoonAfterTheRequest)
{
    constexpr std::size_t k_blocks_of_samples = 16;
    const long_step_t& step = GetParam();
    static const lib_iq_data_arr_t large = signal_test::random_samples(k_blocks_of_samples * k_stop_block_samples, 11);
    lib_iq_data_arr_t samples;
    const auto work = [&] { return step.run(samples); };
    samples = large;
    const stopped_run_t full = run_counting_looks(work);
    ASSERT_TRUE(full.result);
    ASSERT_GE(full.looks, k_blocks_of_samples);
    for (const std::uint64_t look : spread_looks(full.looks, 6)) {
        SCOPED_TRACE(testing::Message() << "stopped at look " << look << " of " << full.looks);
        samples = large;
        lib_iq_data_arr_t at_stop;
        const stopped_run_t run = run_with_stop_at_look(work, look, [&] { at_stop = samples; });
        EXPECT_TRUE(stopped_quietly(run));
        EXPECT_LE(run.looks_after, k_looks_after_stop_max);
        // A step that writes a new array hands over what it had, or nothing.
        if (at_stop.size() == samples.size()) {
            EXPECT_LE(changed_values(at_stop.data(), samples.data(), samples.size()), k_stop_block_samples);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Steps, StopInLongSteps, ::testing::ValuesIn(k_long_steps),
                         [](const ::testing::TestParamInfo<long_step_t>& info) {
                             std::string name;
                             for (const char c : std::string(info.param.name))
                                 name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
                             return name;
                         });

// A bit stream built for a table shared by every later generation is made whole even under a
// raised request: only a caller that discards the result asks for a stoppable one.
TEST(StopInBlocks, BitStreamIsWholeUnlessStoppable)
{
    dsq::lib_stop_request_t request;
    request.request();
    const dsq::lib_stop_scope_t scope(&request);
    lib_prbs_code_t prbs;
    prbs.set_prbs_type(lib_prbs_code_t::k_pn15);
    std::vector<std::uint8_t> bits;
    EXPECT_TRUE(prbs.generate_prbs_period(bits));
    EXPECT_EQ(bits.size(), 32767u);
}

} // namespace
