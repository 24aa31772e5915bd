// Repeated Updates of the custom OFDM generator: the samples of a second Update are those of the
// first, and a change made between two Updates (through the setting, the manager or a block
// edited in place) gives exactly the samples of a new generator configured with that change. The
// digest of the unchanged frame was taken from the generator that rebuilt the grid every time.
#include "custom_ofdm_baseband_signal_process.h"
#include "edit_after_generation.h"
#include "failing_transforms.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using dsq::fp64;
using dsq::int32;
using dsq::lib_iq_data_arr_t;
using dsq::custom_ofdm_mod::custom_ofdm_baseband_signal_process_t;
using dsq::custom_ofdm_mod::custom_ofdm_resource_block_t;
using dsq::custom_ofdm_mod::custom_ofdm_setting_t;
namespace ofdm = dsq::custom_ofdm_mod;
using iq_t = std::complex<fp64>;

// FNV-1a over the samples' bytes, as 16 hex digits.
std::string digest(const lib_iq_data_arr_t& samples)
{
    // Uses the 64-bit FNV offset basis; each byte is XORed in before the multiply by the FNV
    // prime, which is the 1a order, so any change in any bit of any sample changes the digest.
    std::uint64_t hash = 0xcbf29ce484222325ull;
    // The byte count is size() × sizeof(iq_t), so the walk covers the buffer only while it holds
    // contiguous complex fp64 values.
    const auto* bytes = reinterpret_cast<const unsigned char*>(samples.data());
    for (std::size_t i = 0; i < samples.size() * sizeof(iq_t); ++i)
        hash = (hash ^ bytes[i]) * 0x100000001b3ull;
    char text[17];
    // Sixteen hex digits plus the terminator fill the 17-character buffer exactly.
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(hash));
    return text;
}

// Builds a block of the given type with one group spanning the given symbols and subcarriers;
// EXPECT is used since the helper returns a value and cannot ASSERT.
custom_ofdm_resource_block_t block(int32 type, std::vector<int32> symbols, std::vector<int32> subcarriers)
{
    custom_ofdm_resource_block_t b(type);
    ofdm::custom_ofdm_resource_group_t group;
    group.symbol_index_arr = std::move(symbols);
    group.subcarrier_index_arr = std::move(subcarriers);
    EXPECT_TRUE(b.set_resource_group_list({group}));
    return b;
}

// Inclusive from first to last, leaving out one value: range(-20, 20, 0) gives 40 subcarriers
// without 0, and a skip of -1 outside 1 to 11 leaves nothing out.
std::vector<int32> range(int32 first, int32 last, int32 skip)
{
    std::vector<int32> list;
    for (int32 k = first; k <= last; ++k)
        if (k != skip)
            list.push_back(k);
    return list;
}

// N 128 at ratio 2, 12 symbols, three frames, filter on: an IQ-valued preamble on symbol 0, PN9
// QPSK pilots and a 64QAM data block with DFT spreading.
void configure(custom_ofdm_setting_t& setting)
{
    setting.set_system_sample_frequency(1e6);
    setting.set_oversampling_ratio(2);
    setting.set_fft_length(128);
    setting.set_frame_symbol_number(12);
    setting.set_waveform_frame_number(3);
    setting.get_basic_setting().baseband_filter_enable = true;
    // The preamble covers 40 subcarriers, matched by the 40 values below so each cell has its own
    // value.
    custom_ofdm_resource_block_t preamble = block(ofdm::k_block_preamble, {0}, range(-20, 20, 0));
    preamble.set_payload_type(ofdm::k_payload_iq_value);
    lib_iq_data_arr_t values;
    for (int32 k = 0; k < 40; ++k)
        values.emplace_back(std::cos(0.3 * k), std::sin(0.7 * k));
    EXPECT_TRUE(preamble.set_payload_iq_data(values));
    custom_ofdm_resource_block_t pilots = block(ofdm::k_block_pilot, range(1, 11, -1), {-18, -6, 6, 18});
    EXPECT_TRUE(pilots.set_modulation_type(1));
    custom_ofdm_resource_block_t data = block(ofdm::k_block_data, range(1, 11, -1), range(-24, 24, 0));
    EXPECT_TRUE(data.set_modulation_type(5));
    data.dft_spread_enable = true;
    // The list order fixes the one-based indices the change cases use: block 1 is the preamble, 2
    // the pilots and 3 the data.
    setting.get_resource_manager().set_resource_block_list({preamble, pilots, data});
}

// Success is checked with EXPECT, so a failed generate still returns its waveform for the caller
// to compare.
lib_iq_data_arr_t generate(custom_ofdm_baseband_signal_process_t& generator)
{
    EXPECT_TRUE(generator.generate_baseband_signal());
    return generator.get_waveform();
}

using change_t = std::function<void(custom_ofdm_setting_t&)>;

ofdm::custom_ofdm_resource_manager_t& resources(custom_ofdm_setting_t& s)
{
    return s.get_resource_manager();
}

struct change_case_t {
    const char* name;
    change_t change;
};

// Each case changes one thing between two Updates: a block edited through a reference from the
// manager, a block removed, or a frame, filter, prefix, window or CFR setting on the setting.
const change_case_t k_changes[] = {
    {"data modulation in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).set_modulation_type(3); }},
    {"data boost in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).set_boost_level(2.0); }},
    {"pilot rotation in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(2).set_rotation_phase(45.0); }},
    {"pilot disabled in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(2).enable = false; }},
    {"data spreading off in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).dft_spread_enable = false; }},
    {"data pattern in place", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).set_bit_pattern_type(ofdm::k_pattern_pn15); }},
    {"preamble values in place",
     [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(1).set_payload_iq_data({iq_t(0.5, -0.5)}); }},
    {"data subcarriers in place",
     [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).set_subcarrier_index_list_string(128, "-30:30"); }},
    {"data symbols in place",
     [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).set_symbol_index_list_string(12, "2:9"); }},
    {"data user bits in place",
     [](custom_ofdm_setting_t& s) {
         custom_ofdm_resource_block_t& data = resources(s).get_resource_block(3);
         // The pattern is switched before the bits are set, since user bits are refused while a PN
         // pattern is selected.
         data.set_bit_pattern_type(ofdm::k_pattern_user_defined);
         data.set_payload_bit_data({1, 0, 1, 1, 0, 0, 1});
     }},
    {"block removed", [](custom_ofdm_setting_t& s) { resources(s).remove_resource_block(2); }},
    {"guard", [](custom_ofdm_setting_t& s) { s.set_guard_lower_subcarrier(50); }},
    {"symbol count", [](custom_ofdm_setting_t& s) { s.set_frame_symbol_number(10); }},
    {"FFT length", [](custom_ofdm_setting_t& s) { s.set_fft_length(256); }},
    {"frames", [](custom_ofdm_setting_t& s) { s.set_waveform_frame_number(2); }},
    {"mirror", [](custom_ofdm_setting_t& s) { s.set_mirror_spectrum_enable(true); }},
    {"oversampling ratio", [](custom_ofdm_setting_t& s) { s.set_oversampling_ratio(3); }},
    {"filter off", [](custom_ofdm_setting_t& s) { s.get_basic_setting().baseband_filter_enable = false; }},
    {"filter cutoff", [](custom_ofdm_setting_t& s) { s.get_basic_setting().set_baseband_filter_cutoff_frequency(3e5); }},
    {"cyclic prefix", [](custom_ofdm_setting_t& s) { s.get_basic_setting().set_cyclic_prefix_default_length(0.25); }},
    {"window", [](custom_ofdm_setting_t& s) { s.get_basic_setting().set_window_beta(0.05); }},
    {"idle interval", [](custom_ofdm_setting_t& s) { s.get_basic_setting().set_frame_idle_interval(2e-5); }},
    {"initial phase", [](custom_ofdm_setting_t& s) { s.get_basic_setting().set_initial_phase(30.0); }},
    {"half subcarrier shift",
     [](custom_ofdm_setting_t& s) { s.get_basic_setting().half_subcarrier_shift_enable = true; }},
    {"crest factor reduction",
     [](custom_ofdm_setting_t& s) {
         s.set_cfr_enable(true);
         s.set_cfr_target(6.0);
     }},
};

// Three Updates on one generator: the first must match the recorded digest, and the next two must
// equal it sample for sample, so anything kept between Updates has to reproduce the same output
// bit for bit.
TEST(CustomOfdmRepeatedUpdate, UnchangedUpdateKeepsTheRecordedSamples)
{
    custom_ofdm_baseband_signal_process_t generator;
    configure(generator.get_setting());
    const lib_iq_data_arr_t first = generate(generator);
    ASSERT_FALSE(first.empty());
    EXPECT_EQ(digest(first), "b3ab94dcd9df4949");
    EXPECT_TRUE(generate(generator) == first);
    EXPECT_TRUE(generate(generator) == first);
}

TEST(CustomOfdmRepeatedUpdate, ChangeBetweenUpdatesGivesTheSamplesOfANewGenerator)
{
    using generator_t = custom_ofdm_baseband_signal_process_t;
    std::vector<brimvale_test::setting_edit_t<generator_t>> edits;
    for (const change_case_t& c : k_changes)
        edits.push_back({c.name, [change = c.change](generator_t& g) { change(g.get_setting()); }});
    // The setup lambda configures each generator the same way, and generate is the step run for
    // each Update.
    brimvale_test::expect_edits_regenerate<generator_t>([](generator_t& g) { configure(g.get_setting()); }, generate,
                                                        edits);
}

// A step whose transform fails (the baseband filter's convolution, the data block's DFT
// spreading) fails the whole Update with its reason: no unfiltered or unspread samples pass for
// the waveform. The next Update with working transforms gives the recorded samples again.
TEST(CustomOfdmRepeatedUpdate, StepWhoseTransformFailsFailsTheUpdate)
{
    // Each case turns off the other failing step, so exactly one transform is left to fail: no
    // spreading leaves the filter, and no filter leaves the spreading.
    const struct {
        const char* name;
        change_t keep_only_the_step;
        const char* reason;
    } cases[] = {
        {"baseband filter", [](custom_ofdm_setting_t& s) { resources(s).get_resource_block(3).dft_spread_enable = false; },
         "Baseband Filter Failed!"},
        {"DFT spreading", [](custom_ofdm_setting_t& s) { s.get_basic_setting().baseband_filter_enable = false; },
         "Payload Mapping Error!"},
    };
    for (const auto& c : cases) {
        // A reference generator, run with working transforms, gives the samples the failed
        // generator must reach on its retry.
        custom_ofdm_baseband_signal_process_t reference;
        configure(reference.get_setting());
        c.keep_only_the_step(reference.get_setting());
        const lib_iq_data_arr_t good = generate(reference);
        ASSERT_FALSE(good.empty()) << c.name;
        // A first Update: a kept grid would not be spread again.
        custom_ofdm_baseband_signal_process_t generator;
        configure(generator.get_setting());
        c.keep_only_the_step(generator.get_setting());
        bool ok = true;
        // Output is captured so the failure reports do not reach the test log.
        brimvale_test::capture_stdout([&] {
            // The failing transforms live only inside this lambda, so only this one Update sees
            // them and the next generate works normally.
            const brimvale_test::failing_transforms_t failing(true, false); // the modulation's own are backward
            ok = generator.generate_baseband_signal();
        });
        EXPECT_FALSE(ok) << c.name;
        // After a failure the generator reports not generated, holds no waveform and names the
        // failed step.
        EXPECT_FALSE(generator.is_generated()) << c.name;
        EXPECT_TRUE(generator.get_waveform().empty()) << c.name;
        EXPECT_EQ(generator.get_last_failure(), c.reason) << c.name;
        // The retry must equal the reference exactly, so nothing left over from the failed Update
        // may reach the waveform.
        EXPECT_TRUE(generate(generator) == good) << c.name;
    }
}

} // namespace
