// Preparing the previews of a waveform, as a page's job does, ends soon after a stop request and
// then gives nothing: no curve, no spectrum, no report.
#include "signal_lib/lib_fourier_transform.h"
#include "stop_test_support.h"
#include "test_support.h"
#include "ui_fft_spectrum_view.h"
#include "ui_iq_waveform_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <complex>
#include <cstring>
#include <memory>

namespace {

dsq::lib_iq_data_arr_t waveform(std::size_t count)
{
    dsq::lib_iq_data_arr_t iq(count);
    for (std::size_t n = 0; n < count; ++n)
        iq[n] = {0.7 * std::cos(0.3 * double(n)), std::sin(0.011 * double(n * n % 9973))};
    return iq;
}

// Whether two curves hold the same samples, bit for bit, over the same axis and bounds.
bool same_curve(const std::shared_ptr<const vchart_curve_data_t>& a, const std::shared_ptr<const vchart_curve_data_t>& b)
{
    if (!a || !b || a->size() != b->size() || a->axis().scale != b->axis().scale ||
        a->axis().divisor != b->axis().divisor || a->axis().offset != b->axis().offset)
        return false;
    return std::memcmp(a->data(), b->data(), a->size() * sizeof(double)) == 0 && a->y_bounds() == b->y_bounds();
}

// Both previews, in the order the page's job prepares them.
struct previews_t {
    ui_fft_spectrum_view_t::prepared_t spectrum;
    ui_iq_waveform_view_t::prepared_t iq;

    bool empty() const { return !spectrum.levels && !iq.i && !iq.q; }
};

previews_t prepare(const dsq::lib_iq_data_arr_t& iq, ui_fft_spectrum_view_t::prepared_t recycled = {})
{
    previews_t previews;
    previews.spectrum =
        ui_fft_spectrum_view_t::prepare_fft_wave(iq, 1e-3, dsq::uint32(iq.size()), std::move(recycled));
    previews.iq = ui_iq_waveform_view_t::prepare_iq_wave(iq);
    return previews;
}

TEST(PreviewStop, StoppedPreparationGivesNothingAndTheNextIsAFreshOne)
{
    // Sizes below and above the ones that the passes spread over threads.
    for (const std::size_t count : {std::size_t(1000), std::size_t(300000)}) {
        SCOPED_TRACE(count);
        const dsq::lib_iq_data_arr_t iq = waveform(count);
        previews_t earlier = prepare(iq);
        ASSERT_TRUE(earlier.spectrum.levels);
        previews_t stopped;
        const stopped_run_t run = run_with_stop_after(
            [&] {
                // The earlier spectrum's array is handed over, as the page recycles it.
                stopped = prepare(iq, std::move(earlier.spectrum));
                return !stopped.empty();
            },
            std::chrono::milliseconds(0));
        EXPECT_FALSE(run.result);
        EXPECT_EQ(run.output, "");
        EXPECT_TRUE(stopped.empty());

        const previews_t again = prepare(iq);
        const previews_t fresh = prepare(iq);
        EXPECT_TRUE(same_curve(again.spectrum.levels, fresh.spectrum.levels));
        EXPECT_TRUE(same_curve(again.iq.i, fresh.iq.i));
        EXPECT_TRUE(same_curve(again.iq.q, fresh.iq.q));
    }
}

TEST(PreviewStop, LongWaveformEndsSoonAfterTheRequest)
{
    // 8 M samples: a spectrum of 16 M points (256 MB of work) and two curves of 64 MB each.
    const dsq::lib_iq_data_arr_t iq = waveform((std::size_t(1) << 23) + 1);
    const auto work = [&] { return !prepare(iq).empty(); };
    const double full = seconds_to_run(work);
    // Its spectrum is transformed in four steps, which stop between pieces as the passes do.
    ASSERT_GE(dsq::common_lib::lib_fourier_transform_t::spectrum_length(iq.size()),
              dsq::common_lib::lib_fourier_transform_t::four_step_length());

    const stopped_run_t run = run_with_stop_after(work, std::chrono::milliseconds(100));
    ASSERT_GE(run.seconds_after, 0.0) << "ended before the request; full run " << full << " s";
    EXPECT_FALSE(run.result);
    EXPECT_EQ(run.output, "");
    EXPECT_LT(run.seconds_after, 0.25 * full) << "full run " << full << " s";
    EXPECT_LT(run.seconds_after, 0.5);

    // A spectrum asked to stop before it starts never gets to its transform.
    const auto spectrum = [&] {
        return ui_fft_spectrum_view_t::prepare_fft_wave(iq, 1e-3, dsq::uint32(iq.size())).levels != nullptr;
    };
    const double spectrum_full = seconds_to_run(spectrum);
    const stopped_run_t early = run_with_stop_after(spectrum, std::chrono::milliseconds(0));
    EXPECT_FALSE(early.result);
    EXPECT_LT(early.seconds_after, 0.25 * spectrum_full) << "full spectrum " << spectrum_full << " s";
}

} // namespace
