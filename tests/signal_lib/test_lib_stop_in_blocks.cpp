// The sample loops that generations run through end at once under a raised stop request: false or
// an empty result and no report line; under a request never raised they give what they give
// without one.
#include "signal_lib/lib_common_signal_process.h"
#include "signal_lib/lib_common_type_cast.h"
#include "signal_lib/lib_constellation_dpsk.h"
#include "signal_lib/lib_constellation_qam.h"
#include "signal_lib/lib_convolution.h"
#include "signal_lib/lib_filter.h"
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

#include <cctype>
#include <functional>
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
    {"insert-zero oversampling",
     [](lib_iq_data_arr_t& out) {
         lib_oversampling_t::deal_oversampling(input(), 4, out, k_oversampling_insert_zero);
         return true;
     }},
    {"sample-hold oversampling",
     [](lib_iq_data_arr_t& out) {
         lib_oversampling_t::deal_oversampling(input(), 4, out, k_oversampling_sample_hold);
         return true;
     }},
    {"offset oversampling",
     [](lib_iq_data_arr_t& out) {
         lib_oversampling_t::deal_oversampling(input(), 4, out, k_oversampling_offset);
         return true;
     }},
    {"fsk phase",
     [](lib_iq_data_arr_t& out) {
         const lib_modulation_fsk_t fsk;
         return fsk._deal_fsk_modulation(input(), out) && !out.empty();
     }},
    {"resampler", [](lib_iq_data_arr_t& out) { return lib_resample_t::deal_resampling(input(), out, 3, 2); }},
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

class StopInBlocks : public ::testing::TestWithParam<block_case_t> {};

TEST_P(StopInBlocks, EndsEmptyAndSilentWhenStoppedAndIsUnchangedOtherwise)
{
    const block_case_t& block = GetParam();
    lib_iq_data_arr_t plain;
    const bool plain_result = block.run(plain);
    ASSERT_FALSE(plain.empty());

    // Into an output of the right size, as a regeneration writes: its sizing has nothing to do.
    lib_iq_data_arr_t out = plain;
    const stopped_run_t stopped = run_with_stop_after(
        [&] {
            const bool result = block.run(out);
            // The normaliser reports through its samples: unscaled ones are what was left.
            return block.name == std::string("normaliser") ? result && out != input() : result && !out.empty();
        },
        std::chrono::milliseconds(0));
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.output, "");

    // Under a request that stands but is never raised, the same samples as with no request.
    dsq::lib_stop_request_t never;
    const dsq::lib_stop_scope_t scope(&never);
    lib_iq_data_arr_t again;
    EXPECT_EQ(block.run(again), plain_result);
    EXPECT_EQ(again, plain);
}

INSTANTIATE_TEST_SUITE_P(Blocks, StopInBlocks, ::testing::ValuesIn(k_blocks),
                         [](const ::testing::TestParamInfo<block_case_t>& info) {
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
