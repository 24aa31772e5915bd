// A SUN OFDM generation whose filter step fails fails as a whole, with the step's reason: the
// convolution is made to run out of memory through its test seam. With all memory the same
// settings give the recorded samples again. So does one whose symbol transforms fail.
#include "_802_15_4_sun_ofdm_waveform_parameters.h"
#include "cfg_802_15_4_sun_ofdm.h"
#include "failing_transforms.h"
#include "lib_convolution.h"
#include "sample_fingerprint.h"
#include "sun_ofdm_test_support.h"
#include "test_support.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

namespace {

using waveform_t = dsq::_802_15_4_sun_ofdm_waveform_parameters_t;
using iot_test::configure;
using iot_test::digest_row_t;

// The convolution fails while one of these lives.
struct convolution_memory_failure_t {
    convolution_memory_failure_t() { dsq::common_lib::lib_convolution_t::set_memory_failure_for_test(true); }
    ~convolution_memory_failure_t() { dsq::common_lib::lib_convolution_t::set_memory_failure_for_test(false); }
    convolution_memory_failure_t(const convolution_memory_failure_t&) = delete;
    convolution_memory_failure_t& operator=(const convolution_memory_failure_t&) = delete;
};

const char* const k_convolution_line =
    "lib_convolution_t::deal_fft_convolution Report: Not enough memory for the convolution!\n";
const char* const k_stf_line =
    "_802_15_4_sun_ofdm_modulation_parameters_t::generate_stf Report: The STF filter could not be applied!\n";
const char* const k_frame_filter_line =
    "_802_15_4_sun_ofdm_modulation_parameters_t::apply_frame_filter Report: The frame filter could not be applied!\n";

// A generation with the convolution failing: false, nothing produced, both lines reported.
void expect_failure(waveform_t& w, const char* step_line)
{
    dsq::lib_iq_data_arr_t iq;
    bool ok = true;
    std::string out;
    {
        convolution_memory_failure_t failing;
        out = brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    EXPECT_NE(out.find(k_convolution_line), std::string::npos) << out;
    EXPECT_NE(out.find(step_line), std::string::npos) << out;
}

// With all memory: the recorded samples (the digests of the identical-result table).
void expect_samples(waveform_t& w, const char* digest)
{
    dsq::lib_iq_data_arr_t iq;
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = w.get_iq_data(iq); });
    EXPECT_TRUE(ok);
    EXPECT_EQ(iq.size(), w.get_total_sample_points());
    EXPECT_EQ(fingerprint_test::sample_md5(iq), digest);
}

TEST(SunOfdmStepFailures, AFailedStfFilterFailsTheGeneration)
{
    // Option 1, MCS3, R 4, W 16, STF filter, no frame filter, 127 octets, idle 0, three frames.
    const digest_row_t row = {dsq::k_ofdm_option_1, dsq::k_ofdm_mcs3, 4, 16, true, dsq::k_ofdm_filter_none,
                              false, 127, 0, 3, true, "5e653a770937d3cd1c8e9f95f09b2126"};
    waveform_t w;
    configure(w, row);
    expect_failure(w, k_stf_line);
    expect_samples(w, row.digest);
}

TEST(SunOfdmStepFailures, AFailedFrameFilterFailsTheGeneration)
{
    // Option 2, MCS3, R 4, W 16, STF filter, Gaussian frame filter, 40 octets, idle 100 us, two
    // frames. First the STF filter fails; once the STF has been made, the frame filter.
    const digest_row_t row = {dsq::k_ofdm_option_2, dsq::k_ofdm_mcs3, 4, 16, true, dsq::k_ofdm_filter_gaussian,
                              false, 40, 100, 2, true, "d556f171fb23f8015fafb66db088f29e"};
    waveform_t w;
    configure(w, row);
    expect_failure(w, k_stf_line);
    expect_samples(w, row.digest);
    expect_failure(w, k_frame_filter_line);
    expect_samples(w, row.digest);
}

using cfg_t = dsq::cfg_802_15_4_sun_ofdm_t;

// A configuration made and set up quietly (its constructor and setters report what they derive).
std::unique_ptr<cfg_t> quiet_configuration(const std::function<void(cfg_t&)>& setup)
{
    std::unique_ptr<cfg_t> made;
    brimvale_test::capture_stdout([&] {
        made = std::make_unique<cfg_t>();
        setup(*made);
    });
    return made;
}

// A generation with the backward transforms (the symbols' and the preamble's) failing, and then
// also, still failing: false, nothing produced, reason the last failure and reported by function.
void expect_transform_failure(cfg_t& c, const std::string& function, const std::string& reason,
                              const std::function<void()>& also = [] {})
{
    dsq::lib_iq_data_arr_t iq(5);
    bool ok = true;
    std::string out;
    {
        const brimvale_test::failing_transforms_t failing(false, true);
        out = brimvale_test::capture_stdout([&] {
            ok = c.generate_iq_data(iq);
            also();
        });
    }
    EXPECT_FALSE(ok);
    EXPECT_TRUE(iq.empty());
    EXPECT_EQ(c.get_last_failure(), reason);
    EXPECT_NE(out.find("_802_15_4_sun_ofdm_modulation_parameters_t::" + function + " Report: " + reason + "\n"),
              std::string::npos)
        << out;
}

// The data symbols' transforms fail (as when their buffers cannot be allocated): no symbol may
// be dropped, the generation fails with that reason and nothing passes for a waveform, neither
// as samples nor as a file. The preamble was made by an earlier Update and is kept, so only the
// data symbols meet the failing transforms.
TEST(SunOfdmStepFailures, AFailedSymbolTransformFailsTheGeneration)
{
    const std::unique_ptr<cfg_t> made = quiet_configuration([](cfg_t& c) {
        c.set_number_of_frames(2);
        c.set_data_length(40);
    });
    cfg_t& c = *made;
    dsq::lib_iq_data_arr_t good;
    bool ok = false;
    brimvale_test::capture_stdout([&] { ok = c.generate_iq_data(good); });
    ASSERT_TRUE(ok);
    ASSERT_EQ(good.size(), c.get_total_sample_points());

    brimvale_test::temp_dir_t files;
    const std::string path = files.file("failed.ARB");
    bool saved = true;
    expect_transform_failure(c, "generate_data_symbols", "The symbol transform failed!",
                             [&] { saved = c.save_waveform_file(path); });
    EXPECT_FALSE(saved);
    EXPECT_FALSE(std::ifstream(path).good());

    dsq::lib_iq_data_arr_t iq;
    brimvale_test::capture_stdout([&] { ok = c.generate_iq_data(iq); });
    EXPECT_TRUE(ok);
    EXPECT_TRUE(iq == good);
}

// A fresh configuration makes its preamble at the first Update: a failed preamble transform fails
// the generation with that step named, instead of passing an empty preamble on to later steps.
TEST(SunOfdmStepFailures, AFailedPreambleTransformFailsTheGeneration)
{
    for (const bool stf_filter : {true, false}) {
        SCOPED_TRACE(stf_filter ? "STF filter on" : "STF filter off");
        const std::unique_ptr<cfg_t> made = quiet_configuration([stf_filter](cfg_t& c) {
            c.set_number_of_frames(1);
            c.set_data_length(20);
            c.set_stf_filter_state(stf_filter);
        });
        expect_transform_failure(*made, "_modulate_preamble", "The preamble transform failed!");
    }
}

} // namespace
