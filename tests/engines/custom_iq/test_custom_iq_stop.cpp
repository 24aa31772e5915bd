// A custom IQ generation asked to stop ends soon as if it had not run: no samples, no signal, no
// error callback, no failure, no report; the next generation gives what a fresh model gives.
#include "custom_iq.h"

#include "stop_test_support.h"
#include "test_support.h"

#include <QSignalSpy>
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <string>

using dsq::custom_iq_t;

namespace {

using configure_t = std::function<void(custom_iq_t&)>;

struct stop_kind_t {
    const char* name;
    configure_t configure;
};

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

const stop_kind_t k_kinds[] = {
    {"qam_rrc", [](custom_iq_t& m) { use_filter(m, custom_iq_t::k_filter_root_cosine); }},
    {"qam_raised_cosine_mirrored",
     [](custom_iq_t& m) {
         use_filter(m, custom_iq_t::k_filter_raised_cosine);
         m.set_mirror_spectrum_enable(true);
     }},
    {"qam_unfiltered", [](custom_iq_t& m) { m.set_filter_type(custom_iq_t::k_filter_none); }},
    {"oqpsk_half_sine",
     [](custom_iq_t& m) {
         m.set_apsk_qam_modulation(custom_iq_t::k_code_oqpsk);
         m.set_filter_type(custom_iq_t::k_filter_half_sine);
     }},
    {"mfsk_gaussian",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_mfsk);
         m.set_mfsk_modulation(28);
         use_filter(m, custom_iq_t::k_filter_gaussian);
     }},
    {"multitone",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_multitone);
         m.set_multitone_number(16);
     }},
    {"lfm",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_lfm);
         m.set_lfm_sweep_time(0.001);
     }},
    {"custom_constellation",
     [](custom_iq_t& m) {
         m.set_custom_constellation_data({{0, {1.0, 0.0}}, {1, {0.0, 1.0}}, {2, {-1.0, 0.0}}, {3, {0.0, -1.0}}});
         m.set_modulation_type(custom_iq_t::k_mode_custom);
     }},
};

void PrintTo(const stop_kind_t& kind, std::ostream* os)
{
    *os << kind.name;
}

class CustomIqStop : public ::testing::TestWithParam<stop_kind_t> {};

TEST_P(CustomIqStop, StoppedBeforeTheStartLeavesNothingAndTheNextGenerationIsAFreshOne)
{
    const configure_t& configure = GetParam().configure;
    const auto model = make_model(configure);
    ASSERT_FALSE(model->get_iq_data().empty()); // the preset's waveform
    int errors = 0;
    model->set_error_callback([&errors] { ++errors; });
    QSignalSpy updates(model.get(), &custom_iq_t::sig_update_waveform_data);

    const stopped_run_t stopped = run_with_stop_after([&] { return generate(*model); }, std::chrono::milliseconds(0));
    EXPECT_FALSE(stopped.result);
    EXPECT_EQ(stopped.output, "");
    EXPECT_TRUE(model->get_iq_data().empty());
    EXPECT_EQ(model->get_iq_sample_rate(), 0.0);
    EXPECT_EQ(model->get_iq_rms(), 0.0);
    EXPECT_EQ(model->get_last_failure().kind, custom_iq_t::failure_kind_t::none);
    EXPECT_EQ(updates.count(), 0);
    EXPECT_EQ(errors, 0);

    brimvale_test::capture_stdout([&] { model->generate_waveform(); });
    const auto fresh = make_model(configure);
    brimvale_test::capture_stdout([&] { fresh->generate_waveform(); });
    ASSERT_FALSE(fresh->get_iq_data().empty());
    EXPECT_TRUE(model->get_iq_data() == fresh->get_iq_data());
    EXPECT_EQ(model->get_iq_rms(), fresh->get_iq_rms());
    EXPECT_EQ(updates.count(), 1);
    EXPECT_EQ(errors, 0);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CustomIqStop, ::testing::ValuesIn(k_kinds),
                         [](const ::testing::TestParamInfo<stop_kind_t>& info) { return std::string(info.param.name); });

// 4 M symbols at ratio 2 (8 M samples, 128 MB a waveform): a second or more of work for a fresh
// model, within a few hundred MB.
void long_stream(custom_iq_t& m)
{
    m.set_symbol_length(100000);
    m.set_waveform_frame_number(40);
    m.set_oversampling(2);
}

const stop_kind_t k_long_kinds[] = {
    {"qam_rrc", long_stream},
    {"mfsk_gaussian",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_mfsk);
         m.set_mfsk_modulation(28);
         m.set_filter_type(custom_iq_t::k_filter_gaussian);
         long_stream(m);
     }},
    {"lfm",
     [](custom_iq_t& m) {
         m.set_modulation_type(custom_iq_t::k_mode_lfm);
         m.set_lfm_sweep_type(custom_iq_t::k_sweep_up);
         m.set_lfm_sample_rate(1e8);
         m.set_lfm_sweep_time(0.08);
     }},
};

class CustomIqLongStop : public ::testing::TestWithParam<stop_kind_t> {};

// Each generation on a fresh model, as after a page opens: a regeneration reuses its buffers.
TEST_P(CustomIqLongStop, EndsSoonAfterTheRequest)
{
    const configure_t& configure = GetParam().configure;
    double full = 0;
    {
        const auto model = make_model(configure);
        full = seconds_to_run([&] { return generate(*model); });
        ASSERT_FALSE(model->get_iq_data().empty());
    }
    const auto model = make_model(configure);
    const stopped_run_t stopped =
        run_with_stop_after([&] { return generate(*model); }, std::chrono::milliseconds(150));
    ASSERT_GE(stopped.seconds_after, 0.0) << "ended before the request; full run " << full << " s";
    EXPECT_FALSE(stopped.result);
    EXPECT_TRUE(model->get_iq_data().empty());
    EXPECT_LT(stopped.seconds_after, 0.25 * full) << "full run " << full << " s";
    EXPECT_LT(stopped.seconds_after, 0.5);
}

INSTANTIATE_TEST_SUITE_P(Kinds, CustomIqLongStop, ::testing::ValuesIn(k_long_kinds),
                         [](const ::testing::TestParamInfo<stop_kind_t>& info) { return std::string(info.param.name); });

} // namespace
