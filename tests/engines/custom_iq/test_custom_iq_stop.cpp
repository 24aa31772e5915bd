// A custom IQ generation asked to stop ends soon as if it had not run: no samples, no signal, no
// error callback, no failure, no report; the next generation gives what a fresh model gives. The
// stop lands at a counted look of the generation at its request: before the start, at the first
// look, at looks spread over the run and at the last one.
#include "custom_iq.h"
#include "signal_lib/lib_fourier_transform.h"

#include "stop_test_support.h"
#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

using dsq::custom_iq_t;

namespace {

using configure_t = std::function<void(custom_iq_t&)>;

struct stop_kind_t {
    const char* name;
    configure_t configure;
    // The whole blocks of 64k samples it generates: its loops look at the request once a block.
    std::uint64_t blocks;
    // Tone phases drawn anew at each generation: only the tones' bins repeat.
    bool random_phases = false;
};

constexpr std::uint64_t k_block_samples = std::uint64_t{1} << 16;

// The preset, then the kind's settings, without the output of either.
std::unique_ptr<custom_iq_t> make_model(const configure_t& configure)
{
    auto model = std::make_unique<custom_iq_t>();
    brimvale_test::capture_stdout([&] {
        model->preset();
        configure(*model);
    });
    return model;
}

bool generate(custom_iq_t& model)
{
    model.generate_waveform();
    return !model.get_iq_data().empty();
}

void use_filter(custom_iq_t& m, dsq::int32 type)
{
    m.set_filter_type(type);
    m.set_filter_length(8);
}

// 100 k symbols at ratio 2: 200 k samples, 3 blocks, a few MB.
void long_stream(custom_iq_t& m)
{
    m.set_symbol_length(50000);
    m.set_waveform_frame_number(2);
    m.set_oversampling(2);
}

const stop_kind_t k_kinds[] = {
    {"qam_rrc", [](custom_iq_t& m) { use_filter(m, custom_iq_t::k_filter_root_cosine); }, 0},
    {"qam_raised_cosine_mirrored",
     [](custom_iq_t& m) {
         use_filter(m, custom_iq_t::k_filter_raised_cosine);
         m.set_mirror_spectrum_enable(true);
     },
     0},
    {"qam_unfiltered", [](custom_iq_t& m) { m.set_filter_type(custom_iq_t::k_filter_none); }, 0},
    {"oqpsk_half_sine",
     [](custom_iq_t& m) {
         m.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk);
         m.set_filter_type(custom_iq_t::k_filter_half_sine);
     },
     0},
    {"mfsk_gaussian",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_mfsk);
         m.set_mfsk_modulation(28);
         use_filter(m, custom_iq_t::k_filter_gaussian);
     },
     0},
    {"multitone",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_multitone);
         m.set_multitone_number(16);
     },
     0, true},
    {"lfm",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_lfm);
         m.set_lfm_sweep_time(0.001);
     },
     3},
    {"custom_constellation",
     [](custom_iq_t& m) {
         m.set_custom_constellation_data({{0, {1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {-1.0, 0.0}}, {3, {0.0, -1.0}}});
         m.set_modulation_type(custom_iq_t::k_mode_custom);
     },
     0},
    // Several blocks: a loop that went on after the stop would write and look again at each.
    {"long_qam_rrc_mirrored",
     [](custom_iq_t& m) {
         long_stream(m);
         m.set_mirror_spectrum_enable(true);
     },
     3},
    {"long_mfsk_gaussian",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_mfsk);
         m.set_mfsk_modulation(28);
         m.set_filter_type(custom_iq_t::k_filter_gaussian);
         long_stream(m);
     },
     3},
    // 100 MHz for 4 ms: 400 k samples, 6 blocks, written into the model's samples as they come.
    {"long_lfm",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_lfm);
         m.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
         m.set_lfm_sample_rate(1e8);
         m.set_lfm_sweep_time(0.004);
     },
     6},
};

void PrintTo(const stop_kind_t& kind, std::ostream* os)
{
    *os << kind.name;
}

// What a model generates without a stop, from a fresh model.
struct reference_t {
    stopped_run_t run;
    dsq::lib_iq_data_arr_t samples;
    double rms = 0;
    double sample_rate = 0;
};

reference_t reference_of(const configure_t& configure)
{
    const auto model = make_model(configure);
    reference_t reference;
    reference.run = run_counting_looks([&] { return generate(*model); });
    reference.samples = model->get_iq_data();
    reference.rms = model->get_iq_rms();
    reference.sample_rate = model->get_iq_sample_rate();
    return reference;
}

// The spectrum's bins that hold a tone (the others are zero to rounding).
std::vector<std::size_t> occupied_bins(const dsq::lib_iq_data_arr_t& samples)
{
    dsq::lib_iq_data_arr_t spectrum;
    EXPECT_TRUE(dsq::common_lib::lib_fourier_transform_t::deal_fft(samples, spectrum, 0));
    double peak = 0;
    for (const auto& x : spectrum)
        peak = std::max(peak, std::abs(x));
    std::vector<std::size_t> bins;
    for (std::size_t k = 0; k < spectrum.size(); ++k)
        if (std::abs(spectrum[k]) > 1e-9 * peak)
            bins.push_back(k);
    return bins;
}

// The model's waveform is the reference's: the same samples, or with random phases the same tones.
void expect_reference_waveform(const stop_kind_t& kind, const custom_iq_t& model, const reference_t& reference)
{
    const dsq::lib_iq_data_arr_t& samples = model.get_iq_data();
    EXPECT_EQ(model.get_iq_sample_rate(), reference.sample_rate);
    if (!kind.random_phases) {
        EXPECT_TRUE(samples == reference.samples);
        EXPECT_EQ(model.get_iq_rms(), reference.rms);
        return;
    }
    ASSERT_EQ(samples.size(), reference.samples.size());
    EXPECT_EQ(occupied_bins(samples), occupied_bins(reference.samples));
}

// The stops of a run of total looks: before the start, the first, spread ones and the last.
std::vector<std::uint64_t> stop_looks(std::uint64_t total)
{
    std::vector<std::uint64_t> looks = spread_looks(total, 6);
    looks.insert(looks.begin(), 0);
    return looks;
}

// The model's samples at the looks of the generation's own thread, while it lives: how many they
// were at the look that raised the stop (which still sees it down), and the most they were at a
// look after it. The LFM generator writes into them as it goes, a block between two looks.
class samples_after_stop_t {
public:
    explicit samples_after_stop_t(const custom_iq_t& model)
    {
        const std::thread::id worker = std::this_thread::get_id();
        dsq::lib_stop_request_t::set_look_hook([this, &model, worker](const dsq::lib_stop_request_t& request) {
            if (std::this_thread::get_id() != worker)
                return;
            const std::size_t size = model.get_iq_data().size();
            if (request.is_raised())
                most_after_ = std::max(most_after_, size);
            else
                at_stop_ = size;
        });
    }
    ~samples_after_stop_t() { dsq::lib_stop_request_t::set_look_hook(nullptr); }
    samples_after_stop_t(const samples_after_stop_t&) = delete;
    samples_after_stop_t& operator=(const samples_after_stop_t&) = delete;

    std::size_t written() const { return most_after_ > at_stop_ ? most_after_ - at_stop_ : 0; }

private:
    std::size_t at_stop_ = 0;
    std::size_t most_after_ = 0;
};

class CustomIqStop : public ::testing::TestWithParam<stop_kind_t> {};

// Stopped before the start, at the first look, at looks spread over the run and at the last one
// (after the samples are complete): nothing left, nothing said, and it ends soon after the request,
// counted: after the raising look the generation answers "stop" at no more than its unwinding
// steps' own looks, and writes at most the block it was in. A loop that went on would write and
// look again at each block left.
TEST_P(CustomIqStop, StoppedAtAnyLookEndsSoonLeavesNothingAndTheNextGenerationIsAFreshOne)
{
    const stop_kind_t& kind = GetParam();
    const reference_t reference = reference_of(kind.configure);
    ASSERT_TRUE(reference.run.result);
    ASSERT_EQ(reference.run.output, "");
    ASSERT_FALSE(reference.run.requested);
    ASSERT_GE(reference.samples.size(), kind.blocks * k_block_samples);
    ASSERT_GE(reference.run.looks, std::max<std::uint64_t>(kind.blocks, 1));

    for (const std::uint64_t look : stop_looks(reference.run.looks)) {
        SCOPED_TRACE("stopped at look " + std::to_string(look) + " of " + std::to_string(reference.run.looks));
        // Each on a fresh model, as after a page opens: a regeneration reuses its buffers.
        const auto model = make_model(kind.configure);
        ASSERT_FALSE(model->get_iq_data().empty()); // the preset's waveform
        int errors = 0;
        model->set_error_callback([&errors] { ++errors; });
        QSignalSpy updates(model.get(), &custom_iq_t::sig_update_waveform_data);

        stopped_run_t stopped;
        std::size_t written_after = 0;
        {
            const samples_after_stop_t samples(*model);
            stopped = run_with_stop_at_look([&] { return generate(*model); }, look);
            written_after = samples.written();
        }
        EXPECT_TRUE(stopped.requested);
        EXPECT_GE(stopped.raised_at, look); // of looks racing on several threads, a later one may raise it
        EXPECT_FALSE(stopped.result);
        EXPECT_EQ(stopped.output, "");
        EXPECT_TRUE(model->get_iq_data().empty());
        EXPECT_EQ(model->get_iq_sample_rate(), 0.0);
        EXPECT_EQ(model->get_iq_rms(), 0.0);
        EXPECT_EQ(model->get_last_failure().kind, custom_iq_t::failure_kind_t::none);
        EXPECT_EQ(updates.count(), 0);
        EXPECT_EQ(errors, 0);
        if (look != 0) {
            EXPECT_LE(stopped.looks_after, k_looks_after_stop_max);
        }
        EXPECT_LE(written_after, k_block_samples);

        EXPECT_EQ(brimvale_test::capture_stdout([&] { EXPECT_TRUE(generate(*model)); }), "");
        expect_reference_waveform(kind, *model, reference);
        EXPECT_EQ(updates.count(), 1);
        EXPECT_EQ(errors, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Kinds, CustomIqStop, ::testing::ValuesIn(k_kinds),
                         [](const ::testing::TestParamInfo<stop_kind_t>& info) { return std::string(info.param.name); });

} // namespace
